// The DirectInput stand-in on SDL: keyboard events and a virtual game controller pushed
// through the window's real event pump.

#include "platform/input/DInput.h"
#include "platform/window/CAppWindow.h"
#include "platform/window/CSdlWindow.h"
#include "platform/window/ClockForTests.h"
#include "platform/window/WinWindow.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/VirtualPad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// App data of the test map: the letters A..J are 0..9, left Ctrl 20, the genre controls
// 100 and up.
std::vector<DIACTION> TestActions()
{
    // The key codes are not consecutive (DIK_A is 0x1E, DIK_B is 0x30), so the letters are listed
    // and the position in the list becomes the app data.
    const int letters[] = {DIK_A, DIK_B, DIK_C, DIK_D, DIK_E, DIK_F, DIK_G, DIK_H, DIK_I, DIK_J};
    std::vector<DIACTION> actions;
    for (UINT i = 0; i < 10; ++i) {
        DIACTION a{};
        a.uAppData = i;
        // The key code goes into the low byte of the semantic: for DIK_A this gives 0x8100041E.
        a.dwSemantic = 0x81000400u | static_cast<DWORD>(letters[i]);
        a.lptszActionName = "key";
        actions.push_back(a);
    }
    DIACTION ctrl{};
    ctrl.uAppData = 20;
    ctrl.dwSemantic = 0x81000400u | static_cast<DWORD>(DIK_LCONTROL);
    ctrl.lptszActionName = "modifier";
    actions.push_back(ctrl);
    // The order matters: entry i reports as app data 100 + i, and the expected values of the game
    // pad test rely on it. The sixth and seventh entries are the stick axes there, 105 and 106.
    const DWORD genre[] = {0x09000401, 0x09000406, 0x09000405, 0x09000402, 0x090004FD, 0x09008201, 0x09010202};
    for (UINT i = 0; i < 7; ++i) {
        DIACTION a{};
        a.uAppData = 100 + i;
        a.dwSemantic = genre[i];
        a.lptszActionName = "genre";
        actions.push_back(a);
    }
    return actions;
}

// The two fields of a buffered change that the tests compare. Offset, time stamp and sequence are
// left out so that expectations can be written as plain pairs.
struct Entry {
    UINT app;
    DWORD data;
    bool operator==(const Entry& o) const { return app == o.app && data == o.data; }
};

// Lets gtest print an entry when a comparison fails. Data is shown in hex, so an axis value of
// -100 appears as 0xffffff9c; the stream is put back to decimal for whatever is printed next.
std::ostream& operator<<(std::ostream& os, const Entry& e)
{
    return os << "{" << e.app << ", 0x" << std::hex << e.data << std::dec << "}";
}

// Holds a real window, an action map and the devices of one test. SetUp stops short of opening
// devices, so that a test can plug in a pad first and then call OpenDevices. From there a test
// pushes SDL events, pumps the window and compares what Read returns.
class InputDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_window.Create(64, 64, FALSE)) << SDL_GetError();
        m_window.PumpEvents();
        m_actions = TestActions();
        m_format = {};
        m_format.dwSize = sizeof(m_format);
        m_format.dwActionSize = sizeof(DIACTION);
        // Four bytes of data per action: 18 actions (10 letters, Ctrl, 7 genre controls) make 72.
        m_format.dwDataSize = static_cast<DWORD>(m_actions.size() * 4);
        m_format.dwNumActions = static_cast<DWORD>(m_actions.size());
        // The format keeps a bare pointer into m_actions, so the vector must not grow or be
        // replaced while m_format is in use.
        m_format.rgoAction = m_actions.data();
        m_format.dwGenre = 0x09000000;
        // The overflow test counts on exactly this size: its twenty changes fill the sixteen
        // places and lose four.
        m_format.dwBufferSize = 16;
        m_format.lAxisMin = -100;
        m_format.lAxisMax = 100;

        void* di = nullptr;
        ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &di, nullptr), DI_OK);
        m_di = static_cast<IDirectInput8*>(di);
        // The devices are opened as foreground devices, and Acquire is refused while the window
        // has no focus, so the focus is given before any test body runs.
        SetFocus(true);
    }

    void TearDown() override
    {
        // Devices go first, then the DirectInput object, then the window whose handle the devices
        // were given. TearDown also runs after a failed SetUp, which is why m_di may still be
        // null.
        ReleaseDevices();
        if (m_di)
            m_di->Release();
        m_window.Destroy();
    }

    // Gives back the references that Collect took. Both lists are emptied together because
    // m_types[i] describes m_devices[i]. OpenDevices calls this too, so a second enumeration
    // starts from nothing.
    void ReleaseDevices()
    {
        for (IDirectInputDevice8* d : m_devices)
            d->Release();
        m_devices.clear();
        m_types.clear();
    }

    // Enumeration callback. It is static to fit the C-style signature, so the fixture comes in
    // through ref. The device is kept after the callback returns and therefore needs its own
    // reference, which ReleaseDevices drops.
    static BOOL Collect(LPCDIDEVICEINSTANCE inst, IDirectInputDevice8* device, DWORD, DWORD, void* ref)
    {
        auto* self = static_cast<InputDeviceTest*>(ref);
        device->AddRef();
        self->m_devices.push_back(device);
        self->m_types.push_back(GET_DIDEVICE_TYPE(inst->dwDevType));
        return DIENUM_CONTINUE;
    }

    // Enumerates, maps and acquires every device.
    void OpenDevices()
    {
        ReleaseDevices();
        ASSERT_EQ(m_di->EnumDevicesBySemantics(nullptr, &m_format, &Collect, this, 0), DI_OK);
        for (IDirectInputDevice8* d : m_devices) {
            // The cooperative level, the properties and the action map are all set before Acquire:
            // an acquired device answers a new cooperative level or buffer size with
            // DIERR_ACQUIRED.
            ASSERT_EQ(d->SetCooperativeLevel(m_window.GetHwnd(), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
            DIPROPDWORD dz{};
            dz.diph.dwSize = sizeof(dz);
            dz.diph.dwHeaderSize = sizeof(dz.diph);
            dz.diph.dwHow = DIPH_DEVICE;
            // Dead zones are given in ten-thousandths of the range, so 500 is 5 percent, or about
            // 1638 of a stick's 32767. The first game pad step, at 1000, lies inside it.
            dz.dwData = 500;
            ASSERT_EQ(d->SetProperty(DIPROP_DEADZONE, &dz.diph), DI_OK);
            // Any success code will do here, since BuildActionMap can succeed with a code other
            // than DI_OK.
            ASSERT_TRUE(SUCCEEDED(d->BuildActionMap(&m_format, nullptr, 0)));
            ASSERT_EQ(d->SetActionMap(&m_format, nullptr, 0), DI_OK);
            ASSERT_EQ(d->Acquire(), DI_OK);
        }
    }

    // The tests expect the keyboard to be enumerated first. With no device open, at() throws
    // instead of reading past the end.
    IDirectInputDevice8* Keyboard() { return m_devices.at(0); }

    void PushKey(SDL_Keycode sym, SDL_Scancode scancode, bool down, bool repeat = false)
    {
        ::PushKey(sym, scancode, down, repeat, m_window.Sdl().GetWindow());
    }

    // One tap is two buffered changes, a press and a release, which is what the counts in the
    // tests are based on.
    void Tap(SDL_Scancode scancode) { PushScancodeTap(scancode, m_window.Sdl().GetWindow()); }

    // Pumps at once, so key events pushed before the call are handled ahead of the focus change,
    // in the order they were queued.
    void SetFocus(bool focus)
    {
        ASSERT_NO_FATAL_FAILURE(PushWindowChange(focus ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST,
                                                 m_window.Sdl().GetWindow()));
        m_window.PumpEvents();
    }

    // Reads up to max entries; hr gets the result.
    std::vector<Entry> Read(IDirectInputDevice8* device, DWORD max, HRESULT* hr = nullptr)
    {
        // Room for 32 entries, so max must not be larger: the device is told it may write that
        // many.
        DIDEVICEOBJECTDATA data[32] = {};
        // Goes in as the room available and comes back as the number of entries delivered.
        DWORD n = max;
        const HRESULT r = device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), data, &n, 0);
        if (hr)
            *hr = r;
        std::vector<Entry> out;
        // DI_BUFFEROVERFLOW counts as success, so the entries that survived are still returned. A
        // failure gives an empty list, the same as no input; tests that must tell them apart pass
        // hr.
        if (SUCCEEDED(r)) {
            EXPECT_LE(n, max);
            for (DWORD i = 0; i < n; ++i)
                out.push_back({data[i].uAppData, data[i].dwData});
        }
        return out;
    }

    CAppWindow m_window;
    IDirectInput8* m_di = nullptr;
    std::vector<DIACTION> m_actions;
    DIACTIONFORMAT m_format{};
    std::vector<IDirectInputDevice8*> m_devices;
    std::vector<DWORD> m_types;
};

TEST_F(InputDeviceTest, KeyboardBuffersChangesOnlyByKeyPosition)
{
    OpenDevices();
    ASSERT_GE(m_devices.size(), 1u);
    EXPECT_EQ(m_types[0], DI8DEVTYPE_KEYBOARD);

    // On a French layout the key at Q's position types 'a': the position counts.
    PushKey(SDLK_a, SDL_SCANCODE_Q, true);
    PushKey(SDLK_a, SDL_SCANCODE_Q, false);
    PushKey(SDLK_q, SDL_SCANCODE_A, true);
    PushKey(SDLK_q, SDL_SCANCODE_A, true, true);   // repeats
    PushKey(SDLK_q, SDL_SCANCODE_A, true, true);
    PushKey(SDLK_z, SDL_SCANCODE_Z, true);         // not in the map
    PushKey(SDLK_q, SDL_SCANCODE_A, false);
    PushKey(SDLK_b, SDL_SCANCODE_B, false);        // a release without a press is no change
    m_window.PumpEvents();

    HRESULT hr = E_FAIL;
    const std::vector<Entry> got = Read(Keyboard(), 10, &hr);
    EXPECT_EQ(hr, DI_OK);
    // Only the key at A's position is mapped and really changed: one press and one release under
    // app data 0. Q and Z have no action, and the repeats add nothing.
    EXPECT_EQ(got, (std::vector<Entry>{{0, 0x80}, {0, 0}}));

    // The entry itself: offset is the key code, 20 bytes each, in sequence.
    Tap(SDL_SCANCODE_C);
    m_window.PumpEvents();
    DIDEVICEOBJECTDATA data[2] = {};
    DWORD n = 2;
    ASSERT_EQ(Keyboard()->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), data, &n, 0), DI_OK);
    ASSERT_EQ(n, 2u);
    EXPECT_EQ(data[0].dwOfs, static_cast<DWORD>(DIK_C));
    EXPECT_EQ(data[0].uAppData, 2u);
    EXPECT_LT(data[0].dwSequence, data[1].dwSequence);
    // The previous call overwrote n with its count, so it is set again; the only thing wrong with
    // the next call is then the entry size.
    n = 2;
    EXPECT_EQ(Keyboard()->GetDeviceData(24, data, &n, 0), DIERR_INVALIDPARAM);
}

TEST_F(InputDeviceTest, ReadsTakeAtMostWhatTheCallerAsks)
{
    OpenDevices();
    for (int i = 0; i < 6; ++i)
        Tap(SDL_SCANCODE_D);   // twelve changes
    m_window.PumpEvents();
    HRESULT hr = E_FAIL;
    EXPECT_EQ(Read(Keyboard(), 10, &hr).size(), 10u);
    EXPECT_EQ(hr, DI_OK);
    const std::vector<Entry> rest = Read(Keyboard(), 10, &hr);
    EXPECT_EQ(hr, DI_OK);
    // Twelve changes fit the buffer of sixteen, so nothing is lost: ten go with the first read and
    // the last tap of D, app data 3, stays for the second.
    EXPECT_EQ(rest, (std::vector<Entry>{{3, 0x80}, {3, 0}}));
    EXPECT_TRUE(Read(Keyboard(), 10).empty());
}

TEST_F(InputDeviceTest, AFullBufferKeepsTheOldestAndReportsTheOverflowOnce)
{
    OpenDevices();
    // Twenty changes over ten keys: the buffer holds sixteen, the last four are lost.
    const SDL_Scancode keys[] = {SDL_SCANCODE_A, SDL_SCANCODE_B, SDL_SCANCODE_C, SDL_SCANCODE_D, SDL_SCANCODE_E,
                                 SDL_SCANCODE_F, SDL_SCANCODE_G, SDL_SCANCODE_H, SDL_SCANCODE_I, SDL_SCANCODE_J};
    for (SDL_Scancode k : keys)
        Tap(k);
    m_window.PumpEvents();

    HRESULT hr = E_FAIL;
    const std::vector<Entry> first = Read(Keyboard(), 10, &hr);
    EXPECT_EQ(hr, DI_BUFFEROVERFLOW);
    ASSERT_EQ(first.size(), 10u);
    EXPECT_EQ(first.front(), (Entry{0, 0x80}));
    const std::vector<Entry> second = Read(Keyboard(), 10, &hr);
    EXPECT_EQ(hr, DI_OK);
    ASSERT_EQ(second.size(), 6u);
    EXPECT_EQ(second.back(), (Entry{7, 0})) << "H's release is the sixteenth change";

    // Room again: new changes are buffered.
    Tap(SDL_SCANCODE_J);
    m_window.PumpEvents();
    EXPECT_EQ(Read(Keyboard(), 10, &hr), (std::vector<Entry>{{9, 0x80}, {9, 0}}));
    EXPECT_EQ(hr, DI_OK);
}

TEST_F(InputDeviceTest, OnlyTheFocusedWindowOutsideModalLoopsBuffersKeys)
{
    OpenDevices();
    PushKey(SDLK_a, SDL_SCANCODE_A, true);
    m_window.PumpEvents();

    SetFocus(false);
    HRESULT hr = S_OK;
    Read(Keyboard(), 10, &hr);
    EXPECT_EQ(hr, DIERR_NOTACQUIRED) << "focus loss drops the acquisition";
    EXPECT_EQ(Keyboard()->Acquire(), DIERR_OTHERAPPHASPRIO);
    Tap(SDL_SCANCODE_B);
    m_window.PumpEvents();

    SetFocus(true);
    ASSERT_EQ(Keyboard()->Acquire(), DI_OK);
    // This covers both the tap of B made without focus and the press of A that was buffered but
    // not read before the focus went.
    EXPECT_TRUE(Read(Keyboard(), 10).empty()) << "nothing from the background";
    // A, held since before the focus loss, is no new press; its release is a change.
    PushKey(SDLK_a, SDL_SCANCODE_A, true);
    m_window.PumpEvents();
    EXPECT_TRUE(Read(Keyboard(), 10).empty());
    PushKey(SDLK_a, SDL_SCANCODE_A, false);
    PushKey(SDLK_a, SDL_SCANCODE_A, true);
    m_window.PumpEvents();
    EXPECT_EQ(Read(Keyboard(), 10), (std::vector<Entry>{{0, 0}, {0, 0x80}}));

    // A modal loop takes the keys for itself.
    m_window.Sdl().PushModalHook([](const SDL_Event&) {});
    Tap(SDL_SCANCODE_C);
    m_window.PumpEvents();
    m_window.Sdl().PopModalHook();
    Tap(SDL_SCANCODE_D);
    m_window.PumpEvents();
    EXPECT_EQ(Read(Keyboard(), 10), (std::vector<Entry>{{3, 0x80}, {3, 0}}));
}

TEST_F(InputDeviceTest, AKeyHeldThroughAFocusChangeIsNoNewPress)
{
    // What SDL sends on X11 when a key is held while another window takes the focus and
    // gives it back: the key-up SDL makes up before the focus loss, the focus gain, then the
    // held modifiers at once, or the held key's autorepeat as a fresh key-down.
    DWORD now = 5000;
    // The clock reads the local variable, so each change to now moves the time. It is reset at the
    // end of the test because the lambda refers to that local.
    SetClockForTests([&now] { return now; });
    struct Case {
        const char* what;
        SDL_Scancode held;   // down when the focus goes
        SDL_Scancode down;   // goes down after the focus is back,
        DWORD after;         // this many ms after
        bool pressed;        // and reads as a press
    };
    // The rows bracket two time limits after the focus returns. A held letter going down is
    // ignored at 450 ms and counts at 600; a held modifier is ignored at 0 ms and counts at 100. A
    // key that was not held counts at once.
    const Case cases[] = {
        {"the held key's autorepeat", SDL_SCANCODE_A, SDL_SCANCODE_A, 40, false},
        {"a slow autorepeat", SDL_SCANCODE_A, SDL_SCANCODE_A, 450, false},
        {"the held modifier read back", SDL_SCANCODE_LCTRL, SDL_SCANCODE_LCTRL, 0, false},
        {"a key pressed again later than any autorepeat", SDL_SCANCODE_A, SDL_SCANCODE_A, 600, true},
        {"a modifier pressed again after the read-back", SDL_SCANCODE_LCTRL, SDL_SCANCODE_LCTRL, 100, true},
        {"another key at once", SDL_SCANCODE_A, SDL_SCANCODE_B, 0, true},
        {"another modifier at once", SDL_SCANCODE_A, SDL_SCANCODE_LCTRL, 0, true},
    };
    OpenDevices();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SDL_Keycode held = SDL_GetKeyFromScancode(c.held);
        const SDL_Keycode down = SDL_GetKeyFromScancode(c.down);
        // SDL scancodes run on from A, so the distance from A is the app data given in
        // TestActions: B gives 1.
        const UINT app = c.down == SDL_SCANCODE_LCTRL ? 20 : c.down - SDL_SCANCODE_A;
        const int vk = c.down == SDL_SCANCODE_LCTRL ? VK_LCONTROL : 'A' + (c.down - SDL_SCANCODE_A);
        PushKey(held, c.held, true);
        PushKey(held, c.held, true, true);
        m_window.PumpEvents();
        ASSERT_EQ(Read(Keyboard(), 10).size(), 1u);

        PushKey(held, c.held, false);
        SetFocus(false);
        now += 2000;
        SetFocus(true);
        ASSERT_EQ(Keyboard()->Acquire(), DI_OK);
        now += c.after;
        PushKey(down, c.down, true);
        PushKey(down, c.down, true, true);
        m_window.PumpEvents();
        // The key-up pushed before the focus loss must not show up either, so the list holds the
        // new press or nothing.
        const std::vector<Entry> expected = c.pressed ? std::vector<Entry>{{app, 0x80}} : std::vector<Entry>{};
        EXPECT_EQ(Read(Keyboard(), 10), expected);
        EXPECT_NE(GetAsyncKeyState(vk) & 0x8000, 0) << "the key reads down all the same";

        // Released and pressed again, it is a press in every case.
        now += 1000;
        PushKey(down, c.down, false);
        PushKey(down, c.down, true);
        PushKey(down, c.down, false);
        m_window.PumpEvents();
        // The release is reported even where the press before it was held back, so each case reads
        // the same three changes from here.
        EXPECT_EQ(Read(Keyboard(), 10), (std::vector<Entry>{{app, 0}, {app, 0x80}, {app, 0}}));
        now += 1000;
    }
    SetClockForTests({});
}

TEST_F(InputDeviceTest, CooperativeLevelAndPropertiesAreChecked)
{
    OpenDevices();
    IDirectInputDevice8* kb = Keyboard();
    EXPECT_EQ(kb->SetCooperativeLevel(m_window.GetHwnd(), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DIERR_ACQUIRED);
    ASSERT_EQ(kb->Unacquire(), DI_OK);
    // In turn: no flags, no foreground or background choice, both exclusive and nonexclusive, both
    // foreground and background, and a bit that is not accepted. The device was unacquired first,
    // otherwise DIERR_ACQUIRED would hide these answers.
    const DWORD bad[] = {0, DISCL_NONEXCLUSIVE, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND,
                         DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_BACKGROUND, 0x100 | DISCL_NONEXCLUSIVE | DISCL_BACKGROUND};
    for (DWORD flags : bad)
        EXPECT_EQ(kb->SetCooperativeLevel(m_window.GetHwnd(), flags), DIERR_INVALIDPARAM) << flags;
    EXPECT_EQ(kb->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DIERR_INVALIDPARAM);

    DIPROPDWORD p{};
    p.diph.dwSize = sizeof(p);
    p.diph.dwHeaderSize = sizeof(p.diph);
    p.diph.dwHow = DIPH_DEVICE;
    // One above 10000, the largest dead zone.
    p.dwData = 10001;
    EXPECT_EQ(kb->SetProperty(DIPROP_DEADZONE, &p.diph), DIERR_INVALIDPARAM);
    p.dwData = 2;
    ASSERT_EQ(kb->SetProperty(DIPROP_BUFFERSIZE, &p.diph), DI_OK);
    ASSERT_EQ(kb->Acquire(), DI_OK);
    p.dwData = 8;
    EXPECT_EQ(kb->SetProperty(DIPROP_BUFFERSIZE, &p.diph), DIERR_ACQUIRED);
    Tap(SDL_SCANCODE_A);
    Tap(SDL_SCANCODE_B);
    m_window.PumpEvents();
    HRESULT hr = S_OK;
    // With room for two changes, A's press and release fill the buffer and both of B's are lost.
    EXPECT_EQ(Read(Keyboard(), 10, &hr), (std::vector<Entry>{{0, 0x80}, {0, 0}}));
    EXPECT_EQ(hr, DI_BUFFEROVERFLOW);

    DIDEVCAPS caps{};
    caps.dwSize = sizeof(caps);
    ASSERT_EQ(kb->GetCapabilities(&caps), DI_OK);
    EXPECT_TRUE(caps.dwFlags & DIDC_ATTACHED);
    EXPECT_EQ(m_di->ConfigureDevices(nullptr, nullptr, DICD_EDIT, nullptr), DIERR_UNSUPPORTED);
}

TEST_F(InputDeviceTest, GamePadThroughSdlWithHotPlug)
{
    // The hidden test window never has the system's focus, and SDL would drop pad events.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The tests look at the difference from this count, so earlier device changes do not matter.
    const DWORD before = GetInputDeviceChangeCount();
    VirtualPad pad;
    ASSERT_TRUE(pad.IsOk()) << SDL_GetError();
    m_window.PumpEvents();
    EXPECT_EQ(GetInputDeviceChangeCount(), before + 1) << "plugging in is noticed";

    OpenDevices();
    ASSERT_EQ(m_devices.size(), 2u);
    EXPECT_EQ(m_types[1], DI8DEVTYPE_GAMEPAD);
    IDirectInputDevice8* dev = m_devices[1];

    struct Step {
        const char* name;
        int axis;           // -1: a button
        int button;
        int value;          // axis value or button state
        std::vector<Entry> expected;
    };
    // The steps build on each other: the pad keeps its state from row to row. Half right gives 47
    // because the range is stretched from the edge of the dead zone: (16384 - 1638) / (32767 -
    // 1638) is about 0.47 of 100. The last row returns to 47 because the stick has not moved
    // since.
    const Step steps[] = {
        {"inside the dead zone is the centre", SDL_CONTROLLER_AXIS_LEFTX, 0, 1000, {}},
        {"full left", SDL_CONTROLLER_AXIS_LEFTX, 0, -32768, {{105, static_cast<DWORD>(-100)}}},
        {"the same again is no change", SDL_CONTROLLER_AXIS_LEFTX, 0, -32768, {}},
        {"half right, stretched past the dead zone", SDL_CONTROLLER_AXIS_LEFTX, 0, 16384, {{105, 47}}},
        {"a right stick is not mapped", SDL_CONTROLLER_AXIS_RIGHTX, 0, 32767, {}},
        {"up is negative", SDL_CONTROLLER_AXIS_LEFTY, 0, -32768, {{106, static_cast<DWORD>(-100)}}},
        {"south button is genre button 1", -1, SDL_CONTROLLER_BUTTON_A, 1, {{100, 0x80}}},
        {"east is 6", -1, SDL_CONTROLLER_BUTTON_B, 1, {{101, 0x80}}},
        {"west is 5", -1, SDL_CONTROLLER_BUTTON_X, 1, {{102, 0x80}}},
        {"north is 2", -1, SDL_CONTROLLER_BUTTON_Y, 1, {{103, 0x80}}},
        {"start is the menu", -1, SDL_CONTROLLER_BUTTON_START, 1, {{104, 0x80}}},
        {"released", -1, SDL_CONTROLLER_BUTTON_A, 0, {{100, 0}}},
        {"the d-pad wins over the stick", -1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1, {{105, static_cast<DWORD>(-100)}}},
        {"and gives it back", -1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, {{105, 47}}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.axis >= 0)
            pad.Axis(static_cast<SDL_GameControllerAxis>(s.axis), static_cast<Sint16>(s.value));
        else
            pad.Button(static_cast<SDL_GameControllerButton>(s.button), s.value != 0);
        m_window.PumpEvents();
        EXPECT_EQ(Read(dev, 10), s.expected);
    }

    pad.Detach();
    m_window.PumpEvents();
    EXPECT_EQ(GetInputDeviceChangeCount(), before + 2) << "pulling out is noticed";
    HRESULT hr = S_OK;
    Read(dev, 10, &hr);
    // The device object outlives the pad: reading reports lost input, acquiring reports it
    // unplugged, and its capabilities can still be queried, now without the attached flag.
    EXPECT_EQ(hr, DIERR_INPUTLOST);
    EXPECT_EQ(dev->Acquire(), DIERR_UNPLUGGED);
    DIDEVCAPS caps{};
    caps.dwSize = sizeof(caps);
    ASSERT_EQ(dev->GetCapabilities(&caps), DI_OK);
    EXPECT_FALSE(caps.dwFlags & DIDC_ATTACHED);

    // Enumerating again drops the fixture's reference to the pulled pad, so dev must not be used
    // after this.
    OpenDevices();
    EXPECT_EQ(m_devices.size(), 1u) << "only the keyboard is left";
}

}
