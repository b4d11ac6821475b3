// GetAsyncKeyState fed by SDL events through the window's real event pump.

#include "platform/window/CAppWindow.h"
#include "platform/window/CKeyStateTable.h"
#include "platform/window/WinWindow.h"
#include "tests/support/KeyEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Pushes key, mouse and focus events into SDL's queue and checks the 16-bit answer for a virtual
// key: bit 0x8000 while the key is down, bit 0x0001 if it was pressed since that code was last
// queried. An event counts only once the window has pumped it, so a test pushes, pumps and then
// queries. A query uses up the press bit, which makes the order and number of queries part of what
// is tested. The key state is a singleton that outlives a case, so the table-driven tests reset it
// before each row.
class WindowKeyStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion inside a helper only leaves the helper; this wrapper stops SetUp too,
        // and gtest then skips the test body instead of pumping a window that was not created.
        ASSERT_NO_FATAL_FAILURE(CreateKeyWindow(m_window));
    }

    void Pump() { m_window.PumpEvents(); }

    CAppWindow m_window;
};

// One step of a script: push a key event (and pump) or query a virtual key.
struct Step {
    enum Kind { Press, Release, Repeat, Query } kind;
    SDL_Keycode sym;
    SDL_Scancode scancode;
    int vk;           // for Query
    int expected;     // for Query: the 16-bit answer
};

// Steps run in order on one key state, so a query sees what the earlier steps left, including
// latches that earlier queries used up.
struct Script {
    const char* name;
    std::vector<Step> steps;
};

Step Press(SDL_Keycode s, SDL_Scancode c) { return {Step::Press, s, c, 0, 0}; }
Step Release(SDL_Keycode s, SDL_Scancode c) { return {Step::Release, s, c, 0, 0}; }
Step Repeat(SDL_Keycode s, SDL_Scancode c) { return {Step::Repeat, s, c, 0, 0}; }
// The key fields are fillers here: the runner reads only vk and expected for a Query.
Step Query(int vk, int expected) { return {Step::Query, 0, SDL_SCANCODE_UNKNOWN, vk, expected}; }

constexpr SDL_Scancode kA = SDL_SCANCODE_A;
constexpr SDL_Scancode kLS = SDL_SCANCODE_LSHIFT;
constexpr SDL_Scancode kRS = SDL_SCANCODE_RSHIFT;

TEST_F(WindowKeyStateTest, LatchScripts)
{
    // In the left and right row, one press of left Shift latches VK_SHIFT and VK_LSHIFT
    // separately, so querying the first leaves 0x8001 for the second, and asking VK_SHIFT again
    // gives 0x8000. In the last row 0x100 | 'A' is 0x141, whose low byte 0x41 is 'A'; that query
    // uses up the latch of 'A' itself.
    const std::vector<Script> scripts = {
        {"press, query twice, release, query",
         {Press(SDLK_a, kA), Query('A', 0x8001), Query('A', 0x8000), Release(SDLK_a, kA), Query('A', 0x0000)}},
        {"press and release between two queries still report the press once",
         {Query('A', 0), Press(SDLK_a, kA), Release(SDLK_a, kA), Query('A', 0x0001), Query('A', 0x0000)}},
        {"release after the query: the press was already consumed",
         {Press(SDLK_a, kA), Query('A', 0x8001), Release(SDLK_a, kA), Query('A', 0x0000)}},
        {"key repeats neither latch again nor change the down bit",
         {Press(SDLK_a, kA), Query('A', 0x8001), Repeat(SDLK_a, kA), Repeat(SDLK_a, kA), Query('A', 0x8000),
          Release(SDLK_a, kA), Query('A', 0)}},
        {"two presses between queries report one press",
         {Press(SDLK_a, kA), Release(SDLK_a, kA), Press(SDLK_a, kA), Release(SDLK_a, kA), Query('A', 1),
          Query('A', 0)}},
        {"a query of one key leaves another key's press alone",
         {Press(SDLK_a, kA), Press(SDLK_b, SDL_SCANCODE_B), Query('B', 0x8001), Query('A', 0x8001),
          Query('B', 0x8000)}},
        {"a release without a press is no press",
         {Release(SDLK_a, kA), Query('A', 0)}},
        {"left and right codes answer with their generic code, each with its own latch",
         {Press(SDLK_LSHIFT, kLS), Query(VK_SHIFT, 0x8001), Query(VK_LSHIFT, 0x8001), Query(VK_RSHIFT, 0),
          Query(VK_SHIFT, 0x8000)}},
        {"the generic code stays down while either side is held",
         {Press(SDLK_LSHIFT, kLS), Press(SDLK_RSHIFT, kRS), Release(SDLK_LSHIFT, kLS), Query(VK_SHIFT, 0x8001),
          Query(VK_LSHIFT, 0x0001), Query(VK_RSHIFT, 0x8001), Release(SDLK_RSHIFT, kRS), Query(VK_SHIFT, 0)}},
        {"only the low 8 bits of the code count",
         {Press(SDLK_a, kA), Query(0x100 | 'A', 0x8001), Query('A', 0x8000)}},
    };

    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        // Both calls are needed, as some scripts end with a key down (the last one leaves A held)
        // and clearing the latches alone keeps held keys down. A leftover key would change the
        // next script's answers.
        CKeyStateTable::GetInstance().ReleaseAll();
        ClearKeyLatches();
        for (size_t i = 0; i < script.steps.size(); ++i) {
            const Step& s = script.steps[i];
            switch (s.kind) {
            case Step::Press: PushKey(s.sym, s.scancode, true); Pump(); break;
            case Step::Release: PushKey(s.sym, s.scancode, false); Pump(); break;
            // A repeat is a second key-down with the repeat flag set, with no key-up before it.
            case Step::Repeat: PushKey(s.sym, s.scancode, true, true); Pump(); break;
            case Step::Query:
                // GetAsyncKeyState returns a signed SHORT, so 0x8001 would widen to -32767 and
                // never equal the int 0x8001; the cast to USHORT keeps it at 32769.
                EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState(s.vk)), s.expected) << "step " << i;
                break;
            }
        }
    }
}

TEST_F(WindowKeyStateTest, DownBitTestsTrueAsTheGameTestsIt)
{
    // The game tests the SHORT result with & 0x8000; a sign error would hide the bit.
    PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE, true);
    Pump();
    // Queried once and kept: a second call would find the press bit used up, and the check of
    // 0x0001 would fail.
    const SHORT state = GetAsyncKeyState(VK_SPACE);
    EXPECT_TRUE(state & 0x8000);
    EXPECT_TRUE(state & 0x0001);
    // Bit 15 is the sign bit of a SHORT, so a caller may also test for a negative result.
    EXPECT_LT(state, 0);
}

TEST_F(WindowKeyStateTest, KeysMapToVirtualKeyCodes)
{
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        int vk;
    };
    // Codes may share a key and keys may share a code: both Enter keys answer VK_RETURN, and right
    // Alt answers VK_MENU and VK_RMENU, checked by a row each because every row presses afresh.
    const Case cases[] = {
        {SDLK_a, SDL_SCANCODE_A, 'A'},
        {SDLK_z, SDL_SCANCODE_Z, 'Z'},
        {SDLK_0, SDL_SCANCODE_0, '0'},
        {SDLK_9, SDL_SCANCODE_9, '9'},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, VK_RETURN},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, VK_RETURN},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, VK_ESCAPE},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, VK_SPACE},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, VK_BACK},
        {SDLK_TAB, SDL_SCANCODE_TAB, VK_TAB},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, VK_LEFT},
        {SDLK_UP, SDL_SCANCODE_UP, VK_UP},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, VK_RIGHT},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, VK_DOWN},
        {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, VK_PRIOR},
        {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, VK_NEXT},
        {SDLK_HOME, SDL_SCANCODE_HOME, VK_HOME},
        {SDLK_END, SDL_SCANCODE_END, VK_END},
        {SDLK_INSERT, SDL_SCANCODE_INSERT, VK_INSERT},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, VK_DELETE},
        {SDLK_PAUSE, SDL_SCANCODE_PAUSE, VK_PAUSE},
        {SDLK_F1, SDL_SCANCODE_F1, VK_F1},
        {SDLK_F12, SDL_SCANCODE_F12, VK_F12},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, VK_NUMPAD0},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, VK_NUMPAD9},
        {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, VK_ADD},
        {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
        {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
        {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, VK_CONTROL},
        {SDLK_RALT, SDL_SCANCODE_RALT, VK_MENU},
        {SDLK_RALT, SDL_SCANCODE_RALT, VK_RMENU},
        {SDLK_COMMA, SDL_SCANCODE_COMMA, VK_OEM_COMMA},
        // The layout decides a letter: the key at the Q position that types 'a' is 'A'.
        {SDLK_a, SDL_SCANCODE_Q, 'A'},
        // A digits-row key whose keycode is no digit (an accented letter) falls back to its place.
        {0xE9, SDL_SCANCODE_2, '2'},
        // A non-Latin letter falls back to the key's position.
        {0x0444, SDL_SCANCODE_A, 'A'},
    };
    for (const Case& c : cases) {
        // std::hex stays in force for the whole message, so the first row reads "sym 0x61 vk
        // 0x41".
        SCOPED_TRACE(testing::Message() << "sym 0x" << std::hex << c.sym << " vk 0x" << c.vk);
        CKeyStateTable::GetInstance().ReleaseAll();
        ClearKeyLatches();
        PushKey(c.sym, c.scancode, true);
        Pump();
        // This query also uses up the latch; without it the answer after the release would be
        // 0x0001, not 0.
        EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState(c.vk)), 0x8001);
        PushKey(c.sym, c.scancode, false);
        Pump();
        EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState(c.vk)), 0x0000);
    }
}

TEST_F(WindowKeyStateTest, LayoutLetterDoesNotAlsoPressThePositionLetter)
{
    PushKey(SDLK_a, SDL_SCANCODE_Q, true);
    Pump();
    // Zero means Q is neither down nor latched, so the position is not reported beside the letter.
    EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState('Q')), 0);
    EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState('A')), 0x8001);
}

TEST_F(WindowKeyStateTest, MouseButtonsAnswerTheirCodes)
{
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    // SDL copies the event into its queue, so the same variable can be changed and pushed again.
    // Any result but 1 means it was not queued, and the checks below would mean nothing.
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    Pump();
    // Down and up arrive in one pump, so only the latch is left. SDL numbers the right button 3
    // while VK_RBUTTON is 2, so the number cannot be passed through unchanged.
    EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState(VK_RBUTTON)), 0x0001);
    EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState(VK_LBUTTON)), 0);
}

TEST_F(WindowKeyStateTest, ClearKeyLatchesForgetsPressesButKeepsHeldKeys)
{
    PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, true);
    PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, false);
    PushKey(SDLK_b, SDL_SCANCODE_B, true);
    Pump();
    // Enter was tapped and would read 0x0001 without this call; B is still held and loses only its
    // press bit, going from 0x8001 to 0x8000.
    ClearKeyLatches();
    EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState(VK_RETURN)), 0);
    EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState('B')), 0x8000);
    // Later presses latch again.
    PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, true);
    Pump();
    EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState(VK_RETURN)), 0x8001);
}

// As a modal loop ends, the keys still held read as up until they are released; a side of a
// modifier held back keeps its generic code back only while no fresh press holds the other.
TEST_F(WindowKeyStateTest, KeysHeldAsAModalLoopEndsReadUpUntilReleased)
{
    PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, true);
    PushKey(SDLK_LSHIFT, kLS, true);
    Pump();
    // The pump before this call matters: both keys must already count as held for it to hold them
    // back.
    ForgetModalKeys();
    EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState(VK_RETURN)), 0);
    EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState(VK_SHIFT)), 0);
    EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState(VK_LSHIFT)), 0);
    // A repeat of the held key is no new press.
    PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, true, true);
    PushKey(SDLK_RSHIFT, kRS, true);
    Pump();
    EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState(VK_RETURN)), 0);
    // Right Shift is a fresh press, so the generic code answers for it although left Shift is
    // still held back.
    EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState(VK_SHIFT)), 0x8001);
    EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState(VK_LSHIFT)), 0);
    // Released and pressed again, the key counts.
    PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, false);
    PushKey(SDLK_RSHIFT, kRS, false);
    Pump();
    EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState(VK_RETURN)), 0);
    // Left Shift has not been released yet, so with the right side up the generic code falls back
    // to 0.
    EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState(VK_SHIFT)), 0);
    PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, true);
    PushKey(SDLK_LSHIFT, kLS, false);
    Pump();
    EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState(VK_RETURN)), 0x8001);
    // Releasing the held-back side ends its suppression without counting as a press.
    EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState(VK_SHIFT)), 0);
}

TEST_F(WindowKeyStateTest, FocusLossReleasesHeldKeys)
{
    PushKey(SDLK_a, SDL_SCANCODE_A, true);
    Pump();
    // The press is pumped before the focus goes, so the key is down at that moment. Losing the
    // focus drops the down bit but keeps the unread press, hence 0x0001 below.
    PushWindowChange(SDL_WINDOWEVENT_FOCUS_LOST);
    Pump();
    // The key-up would go to another window: without this the key would stay down.
    EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState('A')), 0x0001);
}

}
