// SDL events through the window's pump become the events the shell handles; the modal
// hook and the idle loop.

#include "platform/window/CAppWindow.h"
#include "platform/window/CSdlWindow.h"
#include "platform/window/IWindowEventSink.h"
#include "platform/window/WinWindow.h"
#include "tests/support/KeyEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Puts hand-made SDL events into SDL's queue, runs the window's pump and compares what reaches a
// recording sink with the expected events, in order. The fixture gives each test a fresh
// CAppWindow with that sink attached. Modal hooks, watchers and held closes are reached through
// the CSdlWindow behind it, and the key table is read with GetAsyncKeyState. Because some events
// wait for a later pump, the number and place of the pump calls are part of what is checked.
class RecordingSink : public IWindowEventSink {
public:
    void OnWindowEvent(const WindowEvent& event) override { events.push_back(event); }
    // Grows across pumps until a test clears it, so a check on one pump needs a clear just before
    // it.
    std::vector<WindowEvent> events;
};

// SDL_PushEvent copies the event into the queue and returns 1 only when it was added; 0 means an
// event filter dropped it, which fails here too. The fatal assertion leaves only this helper, so
// the calling test goes on.
void Push(SDL_Event e)
{
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

SDL_Event MouseButton(bool down, Uint8 button, Uint8 clicks, int x, int y)
{
    // Zeroed fields leave the window ID at 0, so these events name no particular window.
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    return e;
}

class WindowEventTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can rely on a created
    // window. The sink goes in after creation and does not record what happens during it.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CreateKeyWindow(m_window));
        m_window.SetEventSink(&m_sink);
    }

    // Events of the given types only: the X server may add its own (expose, focus).
    std::vector<WindowEvent> Only(std::initializer_list<WindowEventType> types) const
    {
        // The outer loop runs over the events, so the result keeps arrival order whatever the
        // order of the types. A type listed twice would return its events twice.
        std::vector<WindowEvent> out;
        for (const WindowEvent& e : m_sink.events)
            for (WindowEventType t : types)
                if (e.type == t)
                    out.push_back(e);
        return out;
    }

    CAppWindow m_window;
    RecordingSink m_sink;
};

TEST_F(WindowEventTest, MouseButtonsAndDoubleClicksFollowWindowsOrder)
{
    // A triple click: Windows sends down, up, double-click, up, down, up.
    Push(MouseButton(true, SDL_BUTTON_LEFT, 1, 10, 20));
    Push(MouseButton(false, SDL_BUTTON_LEFT, 1, 10, 20));
    Push(MouseButton(true, SDL_BUTTON_LEFT, 2, 10, 20));
    Push(MouseButton(false, SDL_BUTTON_LEFT, 2, 10, 20));
    // The third press carries a click count of 3 and is expected as a plain LButtonDown, not as a
    // second double-click.
    Push(MouseButton(true, SDL_BUTTON_LEFT, 3, 10, 20));
    Push(MouseButton(false, SDL_BUTTON_LEFT, 3, 10, 20));
    // No earlier right press was pushed: the click count of 2 alone makes this an RButtonDblClk.
    Push(MouseButton(true, SDL_BUTTON_RIGHT, 2, 5, 6));
    Push(MouseButton(false, SDL_BUTTON_RIGHT, 2, 5, 6));
    Push(MouseButton(true, SDL_BUTTON_MIDDLE, 1, 7, 8));
    // Releases that follow their press in one batch wait for later pumps; each button keeps
    // its own order.
    for (int i = 0; i < 4; ++i)
        m_window.PumpEvents();
    // Four pumps are just enough for the left button: down; up and double-click; up and down; up.
    // With fewer, the last release would still be held back.
    EXPECT_EQ(m_window.Sdl().GetHeldBackCount(), 0u);

    using T = WindowEventType;
    const std::vector<T> left = {T::LButtonDown, T::LButtonUp, T::LButtonDblClk, T::LButtonUp,
                                 T::LButtonDown, T::LButtonUp};
    const std::vector<T> right = {T::RButtonDblClk, T::RButtonUp};
    // Each button is compared by itself, since held-back releases change how the buttons
    // interleave.
    auto gotLeft = Only({T::LButtonDown, T::LButtonUp, T::LButtonDblClk});
    // RButtonDown is in the filter so that a plain press sent beside the double-click would show
    // up as a wrong count.
    auto gotRight = Only({T::RButtonDown, T::RButtonUp, T::RButtonDblClk});
    ASSERT_EQ(gotLeft.size(), left.size());
    for (size_t i = 0; i < left.size(); ++i)
        EXPECT_EQ(gotLeft[i].type, left[i]) << i;
    ASSERT_EQ(gotRight.size(), right.size());
    for (size_t i = 0; i < right.size(); ++i)
        EXPECT_EQ(gotRight[i].type, right[i]) << i;
    EXPECT_EQ(Only({T::MButtonDown}).size(), 1u);
    EXPECT_EQ(gotLeft[0].x, 10);
    EXPECT_EQ(gotLeft[0].y, 20);
    EXPECT_EQ(gotRight[0].x, 5);
    EXPECT_EQ(gotRight[0].y, 6);
}

// A tap whose press and release come in one batch: the press reaches the game in this pump,
// the release in the next, so the frame between sees the button down. The key table follows
// the real button at once.
TEST_F(WindowEventTest, AReleaseInThePressBatchWaitsForTheNextPump)
{
    using T = WindowEventType;
    // Entry i of perPump lists what pump i must deliver, counting from 0. The empty last entry
    // proves that nothing is left over or sent twice.
    struct Case {
        const char* what;
        std::vector<SDL_Event> batch;
        std::vector<std::vector<T>> perPump;
    };
    // In the double-click case the first release waits behind its press, and the second press
    // waits behind that release to keep the order. Pump 1 therefore gives both, and the second
    // release, now in the batch of its own press, waits again for pump 2. A left release does not
    // wait for a right press.
    const Case cases[] = {
        {"tap", {MouseButton(true, SDL_BUTTON_LEFT, 1, 1, 1), MouseButton(false, SDL_BUTTON_LEFT, 1, 1, 1)},
         {{T::LButtonDown}, {T::LButtonUp}, {}}},
        {"release alone",
         {MouseButton(false, SDL_BUTTON_LEFT, 1, 1, 1)},
         {{T::LButtonUp}, {}}},
        {"right tap beside a left release",
         {MouseButton(false, SDL_BUTTON_LEFT, 1, 1, 1), MouseButton(true, SDL_BUTTON_RIGHT, 1, 1, 1),
          MouseButton(false, SDL_BUTTON_RIGHT, 1, 1, 1)},
         {{T::LButtonUp, T::RButtonDown}, {T::RButtonUp}, {}}},
        {"double click in one batch",
         {MouseButton(true, SDL_BUTTON_LEFT, 1, 1, 1), MouseButton(false, SDL_BUTTON_LEFT, 1, 1, 1),
          MouseButton(true, SDL_BUTTON_LEFT, 2, 1, 1), MouseButton(false, SDL_BUTTON_LEFT, 2, 1, 1)},
         {{T::LButtonDown}, {T::LButtonUp, T::LButtonDblClk}, {T::LButtonUp}, {}}},
    };
    // The cases share one window and sink, so each must drain its held-back events before the next
    // begins.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const SDL_Event& e : c.batch)
            Push(e);
        for (size_t pump = 0; pump < c.perPump.size(); ++pump) {
            m_sink.events.clear();
            m_window.PumpEvents();
            if (pump == 0 && std::string(c.what) == "tap") {
                // The sink has seen only the press at this point, yet the held-down bit 0x8000 is
                // already clear. The low bit is masked off, as it may still report the recent
                // press.
                EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState(VK_LBUTTON)) & 0x8000, 0);
            }
            auto got = Only({T::LButtonDown, T::LButtonUp, T::LButtonDblClk, T::RButtonDown, T::RButtonUp});
            ASSERT_EQ(got.size(), c.perPump[pump].size()) << "pump " << pump;
            for (size_t i = 0; i < got.size(); ++i)
                EXPECT_EQ(got[i].type, c.perPump[pump][i]) << "pump " << pump << " event " << i;
        }
    }
}

// When the last dialog ends, the game gets both buttons released: one pressed to open it went
// up where only the dialog saw it.
TEST_F(WindowEventTest, TheLastDialogEndingReleasesBothButtons)
{
    using T = WindowEventType;
    CSdlWindow& sdl = m_window.Sdl();
    // Only the left button is pressed, and the game sees it before any dialog opens.
    Push(MouseButton(true, SDL_BUTTON_LEFT, 1, 3, 4));
    m_window.PumpEvents();
    sdl.PushModalHook([](const SDL_Event&) {});
    sdl.PushModalHook([](const SDL_Event&) {});
    // This release goes to the hook, so without the later correction the game would believe the
    // button is still down.
    Push(MouseButton(false, SDL_BUTTON_LEFT, 1, 3, 4));
    m_window.PumpEvents();
    sdl.PopModalHook();
    // Drops the first press as well, so the counts below cover only what the end of the dialogs
    // causes.
    m_sink.events.clear();
    m_window.PumpEvents();
    EXPECT_TRUE(Only({T::LButtonUp, T::RButtonUp}).empty()) << "a dialog is still open";
    sdl.PopModalHook();
    m_window.PumpEvents();
    auto got = Only({T::LButtonDown, T::LButtonUp, T::RButtonDown, T::RButtonUp});
    // The right button is released too, although it was never pressed: the pair does not depend on
    // which button was down.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].type, T::LButtonUp);
    EXPECT_EQ(got[1].type, T::RButtonUp);
    m_sink.events.clear();
    m_window.PumpEvents();
    EXPECT_TRUE(Only({T::LButtonUp, T::RButtonUp}).empty()) << "sent once";
}

TEST_F(WindowEventTest, MouseCoordinatesAreSigned16Bit)
{
    struct Case {
        int x, y;
        int wantX, wantY;
    };
    // Values outside the 16-bit range are clamped, not wrapped: 40000 gives 32767, where cutting
    // it to 16 bits would give -25536.
    const Case cases[] = {{3, 4, 3, 4}, {-5, -1, -5, -1}, {40000, -40000, 32767, -32768}};
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = c.x;
        e.motion.y = c.y;
        Push(e);
    }
    m_window.PumpEvents();
    auto moves = Only({WindowEventType::MouseMove});
    // Three motions in one pump must stay three events; merging them would break the pairing by
    // index below.
    ASSERT_EQ(moves.size(), std::size(cases));
    for (size_t i = 0; i < moves.size(); ++i) {
        EXPECT_EQ(moves[i].x, cases[i].wantX) << i;
        EXPECT_EQ(moves[i].y, cases[i].wantY) << i;
    }
}

TEST_F(WindowEventTest, KeysWheelAndWindowChanges)
{
    // Alt is taken from the modifier state in the key event itself; no Alt key press is pushed.
    SDL_Event altReturn = KeyEvent(SDLK_RETURN, SDL_SCANCODE_RETURN, true);
    altReturn.key.keysym.mod = KMOD_LALT;
    Push(altReturn);
    Push(KeyEvent(SDLK_RETURN, SDL_SCANCODE_RETURN, true, true));
    Push(KeyEvent(SDLK_RETURN, SDL_SCANCODE_RETURN, false));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    Push(wheel);
    Push(WindowChangeEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(WindowChangeEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    Push(WindowChangeEvent(SDL_WINDOWEVENT_MINIMIZED));
    Push(WindowChangeEvent(SDL_WINDOWEVENT_RESTORED));
    Push(WindowChangeEvent(SDL_WINDOWEVENT_EXPOSED));
    m_window.PumpEvents();

    using T = WindowEventType;
    auto keys = Only({T::KeyDown, T::KeyUp});
    // Press, repeat and release all arrive in one pump: keys are not held back as mouse buttons
    // are.
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].type, T::KeyDown);
    EXPECT_EQ(keys[0].vk, VK_RETURN);
    EXPECT_TRUE(keys[0].alt);
    EXPECT_FALSE(keys[0].repeat);
    EXPECT_EQ(keys[1].type, T::KeyDown);
    EXPECT_TRUE(keys[1].repeat);
    EXPECT_EQ(keys[2].type, T::KeyUp);

    auto wheels = Only({T::MouseWheel});
    ASSERT_EQ(wheels.size(), 1u);
    // SDL counts wheel notches and Windows counts WHEEL_DELTA, 120, for each, so -2 becomes -240.
    EXPECT_EQ(wheels[0].wheelDelta, -2 * WHEEL_DELTA);

    auto changes = Only({T::KillFocus, T::SetFocus, T::Minimize, T::Restore});
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].type, T::KillFocus);
    EXPECT_EQ(changes[1].type, T::SetFocus);
    EXPECT_EQ(changes[2].type, T::Minimize);
    EXPECT_EQ(changes[3].type, T::Restore);
    // Checked only for presence, because the X server may add exposures of its own.
    EXPECT_FALSE(Only({T::Paint}).empty());
    // Minimize and restore came in the same pump; the state must follow the later one.
    EXPECT_FALSE(m_window.IsMinimized());
}

TEST_F(WindowEventTest, TypedTextArrivesAsUtf8AndShiftJis)
{
    m_window.StartTextInput();
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "a\xE3\x81\x82");   // "a" and HIRAGANA A
    Push(e);
    m_window.PumpEvents();
    m_window.StopTextInput();
    auto chars = Only({WindowEventType::Char});
    // One SDL text event gives one Char event with the whole string, not one for each character.
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].text, "a\xE3\x81\x82");
    // The kana takes three bytes in UTF-8 and two, 82 A0, in Shift-JIS; the letter is the same
    // byte in both.
    EXPECT_EQ(chars[0].textSjis, "a\x82\xA0");
}

TEST_F(WindowEventTest, CloseIsARequestTheSinkDecides)
{
    Push(WindowChangeEvent(SDL_WINDOWEVENT_CLOSE));
    m_window.PumpEvents();
    EXPECT_EQ(Only({WindowEventType::Close}).size(), 1u);
    // With a sink attached, the close is only reported; quitting is left to the sink.
    EXPECT_FALSE(m_window.IsQuitRequested());

    // Without a listener the window closes as the default handler would.
    m_window.SetEventSink(nullptr);
    Push(WindowChangeEvent(SDL_WINDOWEVENT_CLOSE));
    // The pump returns false once a quit has been requested.
    EXPECT_FALSE(m_window.PumpEvents());
    EXPECT_TRUE(m_window.IsQuitRequested());
}

TEST_F(WindowEventTest, ModalHookTakesEventsAwayFromTheGameButKeysStillRelease)
{
    Push(KeyEvent(SDLK_a, SDL_SCANCODE_A, true));
    m_window.PumpEvents();
    // 0x8000 means down now and 0x0001 pressed since the last query. The cast matters: as a signed
    // SHORT this value is negative and would not equal 0x8001.
    EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState('A')), 0x8001);

    std::vector<Uint32> hooked;
    CSdlWindow& sdl = m_window.Sdl();
    sdl.PushModalHook([&](const SDL_Event& e) { hooked.push_back(e.type); });
    m_sink.events.clear();
    // 'A' is let go while the dialog is up; Enter closes the dialog. The window's close is
    // not the dialog's: it waits for the game.
    Push(KeyEvent(SDLK_a, SDL_SCANCODE_A, false));
    Push(KeyEvent(SDLK_RETURN, SDL_SCANCODE_RETURN, true));
    Push(WindowChangeEvent(SDL_WINDOWEVENT_CLOSE));
    sdl.PumpEvents();
    EXPECT_TRUE(sdl.IsCloseHeld());
    sdl.PopModalHook();
    // Wipes the pressed-since-last-query bits, which is why Enter reads 0x8000 below and not
    // 0x8001.
    ClearKeyLatches();

    EXPECT_TRUE(m_sink.events.empty());
    // Counted by type, since the hook may also be handed events that the test did not push.
    EXPECT_EQ(std::count(hooked.begin(), hooked.end(), Uint32(SDL_KEYUP)), 1);
    EXPECT_EQ(std::count(hooked.begin(), hooked.end(), Uint32(SDL_KEYDOWN)), 1);
    EXPECT_EQ(std::count(hooked.begin(), hooked.end(), Uint32(SDL_WINDOWEVENT)), 0);
    EXPECT_FALSE(sdl.IsQuitRequested());
    // The key table is updated even while the hook takes the events, so 'A' does not stay stuck
    // down.
    EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState('A')), 0);
    // Held, but the press that closed the dialog does not reach the game.
    EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState(VK_RETURN)), 0x8000);

    // Back to the game's sink, the close with it; the sink decides what it does.
    Push(KeyEvent(SDLK_RETURN, SDL_SCANCODE_RETURN, false));
    m_window.PumpEvents();
    EXPECT_EQ(Only({WindowEventType::KeyUp}).size(), 1u);
    EXPECT_EQ(Only({WindowEventType::Close}).size(), 1u);
    EXPECT_FALSE(sdl.IsCloseHeld());
    EXPECT_FALSE(m_window.IsQuitRequested());
    // A second pump shows that the held close was handed over once and then forgotten.
    m_window.PumpEvents();
    EXPECT_EQ(Only({WindowEventType::Close}).size(), 1u);
}

// A quit (SDL's for SIGTERM and SIGINT) under modal hooks waits, as a close does, until the
// last hook has gone, then reaches the game once as a close.
TEST_F(WindowEventTest, AQuitUnderNestedModalHooksReachesTheGameAsACloseOnceTheLastGoes)
{
    CSdlWindow& sdl = m_window.Sdl();
    int hooked = 0;
    sdl.PushModalHook([&](const SDL_Event&) { ++hooked; });
    sdl.PushModalHook([&](const SDL_Event&) { ++hooked; });
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    sdl.PumpEvents();
    EXPECT_TRUE(sdl.IsCloseHeld());
    sdl.PopModalHook();
    sdl.PumpEvents();
    // One hook is still in place, so the quit stays held through this pump.
    EXPECT_TRUE(m_sink.events.empty());
    sdl.PopModalHook();
    sdl.PumpEvents();
    // Neither hook is ever shown the quit.
    EXPECT_EQ(hooked, 0);
    EXPECT_EQ(Only({WindowEventType::Close}).size(), 1u);
    EXPECT_FALSE(sdl.IsCloseHeld());
}

TEST_F(WindowEventTest, EventWatchersSeeEverythingAndCanBeRemoved)
{
    int seen = 0;
    CSdlWindow& sdl = m_window.Sdl();
    // Counts key presses only, so stray window events cannot disturb the totals.
    const int id = sdl.AddEventWatcher([&](const SDL_Event& e) {
        if (e.type == SDL_KEYDOWN)
            ++seen;
    });
    sdl.PushModalHook([](const SDL_Event&) {});
    // The modal hook takes this press from the game, but the watcher must still count it.
    Push(KeyEvent(SDLK_x, SDL_SCANCODE_X, true));
    sdl.PumpEvents();
    sdl.PopModalHook();
    Push(KeyEvent(SDLK_y, SDL_SCANCODE_Y, true));
    sdl.PumpEvents();
    EXPECT_EQ(seen, 2);
    sdl.RemoveEventWatcher(id);
    Push(KeyEvent(SDLK_z, SDL_SCANCODE_Z, true));
    sdl.PumpEvents();
    EXPECT_EQ(seen, 2);
}

// Frames run while idle; none while minimized; the loop ends on a quit request.
TEST_F(WindowEventTest, MessageLoopRunsFramesOnlyWhileNotMinimized)
{
    class Sink : public IWindowEventSink {
    public:
        void OnWindowEvent(const WindowEvent& e) override
        {
            if (e.type == WindowEventType::Restore)
                framesAtRestore = frames;
        }
        int frames = 0;
        // -1 tells a restore that never came from one that came before the first frame.
        int framesAtRestore = -1;
    } sink;
    m_window.SetEventSink(&sink);

    std::thread restorer;
    m_window.RunMessageLoop([&] {
        ++sink.frames;
        if (sink.frames == 3) {
            // The loop must pump this before another frame runs, or the frame count at the restore
            // would be more than 3.
            Push(WindowChangeEvent(SDL_WINDOWEVENT_MINIMIZED));
            restorer = std::thread([window = m_window.Sdl().GetWindow()] {
                // Gives the loop time in which it would run extra frames if it ignored the
                // minimized state.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                SDL_Event e = WindowChangeEvent(SDL_WINDOWEVENT_RESTORED, window);
                SDL_PushEvent(&e);
            });
        }
        if (sink.frames == 5)
            m_window.RequestQuit();
    });
    // A std::thread destroyed while joinable ends the program. The thread exists only because
    // frame 3 ran.
    restorer.join();
    EXPECT_EQ(sink.framesAtRestore, 3);
    EXPECT_EQ(sink.frames, 5);
}

}
