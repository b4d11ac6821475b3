// The action slots read from scripted devices through the real DirectInput stand-in, and
// from the SDL keyboard through the window's real event pump.

#include "engine/CInput.h"
#include "engine/CInputDevices.h"
#include "platform/input/CScriptedInputBackend.h"
#include "platform/input/InputBackend.h"
#include "platform/window/CAppWindow.h"
#include "platform/window/CSdlWindow.h"
#include "platform/window/ClockForTests.h"
#include "tests/support/KeyEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

// A non-null handle with no window behind it. The scripted backend needs no real window, but
// foreground devices refuse a null one.
HWND FakeWindow()
{
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000));
}

// Collects all slots with the flag instead of testing one, so a comparison also fails when a key
// reaches a slot it should not.
std::set<int> PressedSlots()
{
    std::set<int> out;
    for (int i = 0; i < ActionSlot::COUNT; ++i) {
        if (IsActionPressed(static_cast<BYTE>(i)))
            out.insert(i);
    }
    return out;
}

// Like a press, a release shows for the one poll that read it.
std::set<int> ReleasedSlots()
{
    std::set<int> out;
    for (int i = 0; i < ActionSlot::COUNT; ++i) {
        if (IsActionReleased(static_cast<BYTE>(i)))
            out.insert(i);
    }
    return out;
}

// The state after the latest poll, apart from the two change flags: a key tapped within one poll
// is in the pressed and released sets but not in this one.
std::set<int> DownSlots()
{
    std::set<int> out;
    for (int i = 0; i < ActionSlot::COUNT; ++i) {
        if (IsActionDown(static_cast<BYTE>(i)))
            out.insert(i);
    }
    return out;
}

// Tests script the keyboard and pads of m_backend, and CInput reads them back at the next Poll.
// The backend is installed in SetUp, but the devices are created only by Start, so a test can add
// pads or set failures first.
class CInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_backend = std::make_shared<CScriptedInputBackend>();
        m_keyboard = m_backend->AddKeyboard();
        SetInputBackendForTests(m_backend);
    }

    void TearDown() override
    {
        // Devices go before the backend they were created from is taken out.
        CInputDevices::GetInstance()->RemoveAllDevices();
        SetInputBackendForTests(nullptr);
    }

    // Creates the devices and then flushes, so a test begins with all slots up. The ASSERT leaves
    // this helper only; the calling test would run on.
    void Start()
    {
        ASSERT_EQ(CInput::GetInstance()->Create(FakeWindow()), 0);
        CInput::GetInstance()->Flush();
    }

    // No poll comes between the two changes, so the next one finds both in the buffer.
    void Tap(int dik)
    {
        m_keyboard->SetKey(dik, true);
        m_keyboard->SetKey(dik, false);
    }

    static void Poll() { CInput::GetInstance()->Poll(); }

    std::shared_ptr<CScriptedInputBackend> m_backend;
    std::shared_ptr<CInputDeviceCore> m_keyboard;
};

TEST_F(CInputTest, KeysAndPadButtonsReachTheirSlots)
{
    auto pad = m_backend->AddPad("Pad");
    Start();

    struct Case {
        const char* name;
        int dik;                       // 0: a pad button instead
        InputPadButton button;
        std::set<int> slots;           // pressed, then released
        BOOL anyAction;
    };
    // Keyboard cases leave the button at its empty value, which is ignored while dik is not 0. The
    // last column is FALSE for slots 11 to 16, the window and save commands, which do not count as
    // game actions.
    const Case cases[] = {
        {"Escape is menu and cancel", DIK_ESCAPE, {}, {8, 10}, TRUE},
        {"left Alt is action, and apply with it", DIK_LMENU, {}, {0, 9}, TRUE},
        {"Enter alone is apply", DIK_RETURN, {}, {9}, TRUE},
        {"left Ctrl is jump", DIK_LCONTROL, {}, {1}, TRUE},
        {"left Shift is draw", DIK_LSHIFT, {}, {2}, TRUE},
        {"Z is view", DIK_Z, {}, {3}, TRUE},
        {"Up is fore", DIK_UP, {}, {4}, TRUE},
        {"Down is back", DIK_DOWN, {}, {5}, TRUE},
        {"Left is left", DIK_LEFT, {}, {6}, TRUE},
        {"Right is right", DIK_RIGHT, {}, {7}, TRUE},
        {"F2 is display configuration", DIK_F2, {}, {11}, FALSE},
        {"F3 is input configuration", DIK_F3, {}, {12}, FALSE},
        {"F5 is fullscreen", DIK_F5, {}, {13}, FALSE},
        {"F4 is window size", DIK_F4, {}, {14}, FALSE},
        {"F12 is quick save", DIK_F12, {}, {15}, FALSE},
        {"F9 is quick load", DIK_F9, {}, {16}, FALSE},
        {"an unmapped key is nothing", DIK_Q, {}, {}, FALSE},
        {"pad A is action and apply", 0, InputPadButton::South, {0, 9}, TRUE},
        {"pad B is jump", 0, InputPadButton::East, {1}, TRUE},
        {"pad X is draw", 0, InputPadButton::West, {2}, TRUE},
        {"pad Y is view", 0, InputPadButton::North, {3}, TRUE},
        {"pad Start is menu and cancel", 0, InputPadButton::Start, {8, 10}, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the flags left by the case before, such as its release.
        CInput::GetInstance()->Flush();
        if (c.dik)
            m_keyboard->SetKey(c.dik, true);
        else
            pad->SetPadButton(c.button, true);
        Poll();
        EXPECT_EQ(PressedSlots(), c.slots);
        EXPECT_EQ(CInput::GetInstance()->IsAnyActionPressed(), c.anyAction);
        EXPECT_EQ(IsAnyActionDown(), c.anyAction);

        Poll();
        EXPECT_TRUE(PressedSlots().empty()) << "a held key is pressed once";

        if (c.dik)
            m_keyboard->SetKey(c.dik, false);
        else
            pad->SetPadButton(c.button, false);
        // Escape, for example, gives pressed {8, 10} at the first poll, nothing new at the second
        // and released {8, 10} here, with no slot left down.
        Poll();
        EXPECT_EQ(ReleasedSlots(), c.slots);
        EXPECT_TRUE(DownSlots().empty());
    }
}

// The key is up before and after the poll, so comparing the two states would miss the tap. The
// press has to come from the buffered changes, which is why pressed and released are both set
// while down is 0.
TEST_F(CInputTest, PressAndReleaseBetweenTwoPollsCountsAsAPress)
{
    Start();
    Tap(DIK_LCONTROL);
    Poll();
    EXPECT_EQ(IsActionPressed(ActionSlot::JUMP), 1);
    EXPECT_EQ(IsActionReleased(ActionSlot::JUMP), 1);
    EXPECT_EQ(IsActionDown(ActionSlot::JUMP), 0);
    Poll();
    EXPECT_EQ(IsActionPressed(ActionSlot::JUMP), 0);
    EXPECT_EQ(IsActionReleased(ActionSlot::JUMP), 0);

    // The menu's mirror follows the same reading.
    Tap(DIK_ESCAPE);
    Poll();
    EXPECT_EQ(PressedSlots(), (std::set<int>{8, 10}));
    EXPECT_EQ(DownSlots(), std::set<int>{});
}

// A D-pad pushed and let go between two polls comes back to the centre in one poll: the push
// is still a press, as a key's is.
TEST_F(CInputTest, ADpadTappedBetweenTwoPollsCountsAsAPress)
{
    auto pad = m_backend->AddPad("Pad");
    Start();
    const struct {
        InputPadButton button;
        int slot;
    } cases[] = {{InputPadButton::DpadLeft, ActionSlot::LEFT},
                 {InputPadButton::DpadRight, ActionSlot::RIGHT},
                 {InputPadButton::DpadUp, ActionSlot::FORE},
                 {InputPadButton::DpadDown, ActionSlot::BACK}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        pad->SetPadButton(c.button, true);
        pad->SetPadButton(c.button, false);
        Poll();
        EXPECT_EQ(PressedSlots(), std::set<int>{c.slot});
        EXPECT_EQ(DownSlots(), std::set<int>{});
        Poll();
        EXPECT_EQ(PressedSlots(), std::set<int>{});
    }
    // A stick held over, moving further, is no new press.
    pad->SetPadAxis(InputPadAxis::LeftX, -16384);
    // Half way to the left is beyond the dead zone, so the direction goes down here. Going on to
    // the full -32768 changes the axis value but not the direction, so it must not set pressed
    // again.
    Poll();
    EXPECT_EQ(PressedSlots(), std::set<int>{ActionSlot::LEFT});
    pad->SetPadAxis(InputPadAxis::LeftX, -32768);
    Poll();
    EXPECT_EQ(PressedSlots(), std::set<int>{});
    EXPECT_EQ(DownSlots(), std::set<int>{ActionSlot::LEFT});
}

// A key let go while a dialog ran over the game could not be buffered then; it is let go at
// the next poll, so that its next press reads as a press.
TEST_F(CInputTest, AKeyLetGoUnderADialogIsLetGoAfterIt)
{
    auto pad = m_backend->AddPad("Pad");
    Start();
    m_keyboard->SetKey(DIK_RETURN, true);
    pad->SetPadButton(InputPadButton::South, true);
    Poll();
    // South gives both slots and Enter gives apply alone, so apply is held from two devices at
    // once and both have to let go of it.
    ASSERT_EQ(DownSlots(), (std::set<int>{ActionSlot::ACTION, ActionSlot::APPLY}));

    // While the modal state is on, key and button changes are not buffered, so the releases below
    // have to be found in another way than from the buffer.
    m_backend->SetModal(true);
    m_keyboard->SetKey(DIK_RETURN, false);
    pad->SetPadButton(InputPadButton::South, false);
    m_backend->SetModal(false);
    Poll();
    EXPECT_EQ(DownSlots(), std::set<int>{});
    EXPECT_EQ(ReleasedSlots(), (std::set<int>{ActionSlot::ACTION, ActionSlot::APPLY}));

    // If apply had stayed down after the dialog, this press would bring no change and pressed
    // would stay empty.
    m_keyboard->SetKey(DIK_RETURN, true);
    Poll();
    EXPECT_EQ(PressedSlots(), std::set<int>{ActionSlot::APPLY});

    // A key held all through the dialog stays held.
    m_backend->SetModal(true);
    m_backend->SetModal(false);
    Poll();
    EXPECT_EQ(DownSlots(), std::set<int>{ActionSlot::APPLY});
    EXPECT_EQ(ReleasedSlots(), std::set<int>{});
}

TEST_F(CInputTest, AStickPushedOwnsItsDirectionsUntilCentred)
{
    auto pad = m_backend->AddPad("Pad");
    Start();

    m_keyboard->SetKey(DIK_LEFT, true);
    Poll();
    pad->SetPadAxis(InputPadAxis::LeftX, -32768);
    Poll();
    EXPECT_FLOAT_EQ(CInput::GetInstance()->GetAnalogX(), -1.0f);
    // The keys now say right while the stick still says left. Over three polls the stick wins in
    // both directions: the released Left key does not lift LEFT, and the Right key does not set
    // RIGHT.
    m_keyboard->SetKey(DIK_LEFT, false);
    m_keyboard->SetKey(DIK_RIGHT, true);
    for (int i = 0; i < 3; ++i) {
        Poll();
        EXPECT_EQ(IsActionDown(ActionSlot::LEFT), 1) << "poll " << i;
        EXPECT_EQ(IsActionDown(ActionSlot::RIGHT), 0) << "poll " << i;
    }

    // Centred: the stick lets go of both directions, and the keys decide again.
    pad->SetPadAxis(InputPadAxis::LeftX, 0);
    Poll();
    EXPECT_FLOAT_EQ(CInput::GetInstance()->GetAnalogX(), 0.0f);
    EXPECT_EQ(IsActionDown(ActionSlot::LEFT), 0);
    EXPECT_EQ(IsActionReleased(ActionSlot::LEFT), 1);
    // Both keys change before the one poll, so it has to clear RIGHT and press LEFT together.
    m_keyboard->SetKey(DIK_RIGHT, false);
    m_keyboard->SetKey(DIK_LEFT, true);
    Poll();
    EXPECT_EQ(IsActionPressed(ActionSlot::LEFT), 1);
    EXPECT_EQ(IsActionDown(ActionSlot::RIGHT), 0);

    // Up on the stick is fore, down is back.
    pad->SetPadAxis(InputPadAxis::LeftY, -32768);
    Poll();
    EXPECT_EQ(IsActionDown(ActionSlot::FORE), 1);
    // The stick jumps from full up to full down without a poll at the centre, so one poll has to
    // release fore and set back.
    pad->SetPadAxis(InputPadAxis::LeftY, 32767);
    Poll();
    EXPECT_EQ(IsActionDown(ActionSlot::FORE), 0);
    EXPECT_EQ(IsActionDown(ActionSlot::BACK), 1);
}

TEST_F(CInputTest, StickDeadZoneAndDpad)
{
    auto pad = m_backend->AddPad("Pad");
    Start();

    struct Case {
        int raw;
        float analog;
    };
    // 5 % dead zone; the travel beyond it is stretched over the range -100..100.
    const Case cases[] = {{1000, 0.0f}, {-1600, 0.0f}, {16384, 0.47f}, {32767, 1.0f}, {-32768, -1.0f}, {0, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        pad->SetPadAxis(InputPadAxis::LeftX, c.raw);
        Poll();
        EXPECT_FLOAT_EQ(CInput::GetInstance()->GetAnalogX(), c.analog);
    }

    // The D-pad feeds the same analog values as the stick, at full travel. The stick was left at 0
    // by the last case, so the value comes from the D-pad alone.
    pad->SetPadButton(InputPadButton::DpadRight, true);
    Poll();
    EXPECT_FLOAT_EQ(CInput::GetInstance()->GetAnalogX(), 1.0f);
    EXPECT_EQ(IsActionDown(ActionSlot::RIGHT), 1);
    pad->SetPadButton(InputPadButton::DpadRight, false);
    // Right is let go and up pushed before a single poll: X must return to 0 in the same poll that
    // takes Y to -1, which is up.
    pad->SetPadButton(InputPadButton::DpadUp, true);
    Poll();
    EXPECT_FLOAT_EQ(CInput::GetInstance()->GetAnalogX(), 0.0f);
    EXPECT_FLOAT_EQ(CInput::GetInstance()->GetAnalogY(), -1.0f);
    EXPECT_EQ(IsActionDown(ActionSlot::RIGHT), 0);
    EXPECT_EQ(IsActionDown(ActionSlot::FORE), 1);
}

TEST_F(CInputTest, FlushWithAHeldKeyReadsUpUntilPressedAgain)
{
    Start();
    m_keyboard->SetKey(DIK_UP, true);
    Poll();
    ASSERT_EQ(IsActionDown(ActionSlot::FORE), 1);

    // The key stays physically down. Flush clears the slot, and the polls after it follow changes
    // only, so the held key does not raise it again.
    CInput::GetInstance()->Flush();
    EXPECT_EQ(IsActionDown(ActionSlot::FORE), 0);
    Poll();
    EXPECT_EQ(IsActionDown(ActionSlot::FORE), 0);
    EXPECT_EQ(IsActionPressed(ActionSlot::FORE), 0);

    // The slot is already up, so letting go of the key reports no release; only the press after
    // that counts.
    m_keyboard->SetKey(DIK_UP, false);
    Poll();
    EXPECT_EQ(IsActionReleased(ActionSlot::FORE), 0);
    m_keyboard->SetKey(DIK_UP, true);
    Poll();
    EXPECT_EQ(IsActionPressed(ActionSlot::FORE), 1);
}

TEST_F(CInputTest, FocusLossFlushesAndIgnoresKeysUntilFocusReturns)
{
    Start();
    m_keyboard->SetKey(DIK_UP, true);
    Poll();
    ASSERT_EQ(IsActionDown(ActionSlot::FORE), 1);

    // The window's focus loss flushes the slots, as the shell does.
    m_backend->SetForeground(false);
    // The scripted backend only stops the input; the slots are cleared by this call, without which
    // fore would stay down while the window is in the background.
    CInput::GetInstance()->Flush();
    EXPECT_TRUE(DownSlots().empty());

    m_keyboard->SetKey(DIK_Z, true);
    Poll();
    EXPECT_TRUE(DownSlots().empty()) << "keys are not read in the background";

    m_backend->SetForeground(true);
    Poll();
    EXPECT_TRUE(DownSlots().empty()) << "a key pressed in the background is no change";
    // Z was already down when the focus came back, so it needs a release and a new press, both
    // read by the next poll.
    m_keyboard->SetKey(DIK_Z, false);
    m_keyboard->SetKey(DIK_Z, true);
    Poll();
    EXPECT_EQ(IsActionPressed(ActionSlot::VIEW), 1);
}

// A poll reads at most ten changes and leaves the rest for the next one. Twelve also stay below
// the buffer size of 16 in the action format, so none is lost on the way.
TEST_F(CInputTest, TenChangesArePolledAtATime)
{
    Start();
    // Six taps are twelve changes: ten this poll, two the next.
    for (int i = 0; i < 6; ++i)
        Tap(DIK_Z);
    Poll();
    // Ten changes are five whole taps: pressed is set, and the last change read is a release, so
    // the slot is up.
    EXPECT_EQ(IsActionPressed(ActionSlot::VIEW), 1);
    EXPECT_EQ(IsActionDown(ActionSlot::VIEW), 0);
    Poll();
    EXPECT_EQ(IsActionPressed(ActionSlot::VIEW), 1) << "the last tap arrives with the next poll";
    Poll();
    EXPECT_EQ(IsActionPressed(ActionSlot::VIEW), 0);
}

TEST_F(CInputTest, FlushDropsTheChangesAPollLeavesBuffered)
{
    Start();
    // Twelve changes: a poll reads ten of them, the flush forgets the other two as well.
    for (int i = 0; i < 6; ++i)
        Tap(DIK_RETURN);
    CInput::GetInstance()->Flush();
    // The two changes beyond the first ten are one whole tap, so a flush that stopped at ten would
    // let apply read as pressed here.
    Poll();
    EXPECT_TRUE(PressedSlots().empty());
    EXPECT_TRUE(DownSlots().empty());
    // What comes after the flush is read.
    Tap(DIK_RETURN);
    Poll();
    EXPECT_EQ(IsActionPressed(ActionSlot::APPLY), 1);
}

TEST_F(CInputTest, NamesAndLetters)
{
    struct LetterCase {
        char letter;
        int slot;
    };
    // Letters count in upper case only, and 17, one past the last slot, is the answer for a letter
    // without a slot. Menu has none, so 'M' gives 17 as well.
    const LetterCase letters[] = {{'A', 0}, {'J', 1}, {'D', 2}, {'V', 3}, {'F', 4}, {'B', 5}, {'L', 6},
                                  {'R', 7}, {'a', 17}, {'j', 17}, {'M', 17}, {'\0', 17}};
    for (const LetterCase& c : letters)
        EXPECT_EQ(ActionSlotByLetter(c.letter), c.slot) << "letter " << static_cast<int>(c.letter);

    struct NameCase {
        const char* name;
        int slot;
    };
    // Names ignore case but must match in full: "jump " with a trailing space gives 17, as do the
    // empty text and a null pointer.
    const NameCase names[] = {{"action", 0}, {"JUMP", 1}, {"draw", 2}, {"View", 3}, {"fore", 4},
                              {"back", 5},   {"left", 6}, {"RIGHT", 7}, {"menu", 8}, {"apply", 9},
                              {"cancel", 10}, {"x", 17},  {"", 17},     {"jump ", 17}, {nullptr, 17}};
    for (const NameCase& c : names)
        EXPECT_EQ(ActionSlotByName(c.name), c.slot) << (c.name ? c.name : "(null)");
}

TEST_F(CInputTest, SlotsOutOfRangeReadZeroAndIgnoreWrites)
{
    Start();
    // 17 is the first number beyond the slots and 255 the largest a BYTE holds. Writes to them
    // must be dropped, and reads of them answer 0.
    SetActionDown(17, 1);
    SetActionDown(255, 1);
    for (int slot : {17, 200, 255}) {
        EXPECT_EQ(IsActionDown(static_cast<BYTE>(slot)), 0);
        EXPECT_EQ(IsActionPressed(static_cast<BYTE>(slot)), 0);
        EXPECT_EQ(IsActionReleased(static_cast<BYTE>(slot)), 0);
    }
    EXPECT_TRUE(DownSlots().empty());

    // A menu command writes a slot; the next poll sees it go down.
    SetActionDown(ActionSlot::FULLSCREEN, 1);
    Poll();
    EXPECT_EQ(IsActionDown(ActionSlot::FULLSCREEN), 1);
    EXPECT_FALSE(IsAnyActionDown()) << "window commands are no game actions";
    // Seen without a poll, because IsAnyActionDown looks at the slots as they are now.
    SetActionDown(ActionSlot::CANCEL, 1);
    EXPECT_TRUE(IsAnyActionDown());
}

TEST_F(CInputTest, ActionFormat)
{
    Start();
    const DIACTIONFORMAT& f = CInput::GetInstance()->GetActionFormat();
    // A device's data is one DWORD for each action, so 23 actions need 23 * 4 = 92 bytes. The two
    // numbers have to change together.
    EXPECT_EQ(f.dwNumActions, 23u);
    EXPECT_EQ(f.dwDataSize, 92u);
    EXPECT_EQ(f.dwGenre, 0x09000000u);
    EXPECT_EQ(f.dwBufferSize, 16u);
    // Axis values arrive as whole numbers from -100 to 100, which is why the analog readings move
    // in steps of 0.01.
    EXPECT_EQ(f.lAxisMin, -100);
    EXPECT_EQ(f.lAxisMax, 100);
    EXPECT_STREQ(f.tszActionMap, "Corvale!");
    const GUID expected{0x418F8403, 0x3A29, 0x49B1, {0xB9, 0xB9, 0x1C, 0xE6, 0x46, 0xEB, 0x10, 0xF9}};
    EXPECT_TRUE(IsEqualGUID(f.guidActionMap, expected));
    // Stops the test before the entries are read through a null pointer.
    ASSERT_NE(f.rgoAction, nullptr);
    EXPECT_EQ(f.rgoAction[18].dwSemantic, 0x8100043Du);
    // DIA_APPFIXED marks an action that the user cannot assign to another control.
    EXPECT_EQ(f.rgoAction[18].dwFlags, DIA_APPFIXED);
    EXPECT_STREQ(f.rgoAction[18].lptszActionName, "Configure Input");
    // Entry 4 carries 9, so an entry's index in the table and its uAppData are different numbers.
    EXPECT_EQ(f.rgoAction[4].uAppData, 9u);
    EXPECT_EQ(f.rgoAction[4].dwSemantic, 0x09010202u);
}

// A global, because the callback is a plain function whose param is already taken by the CInput
// object.
int g_callbacks = 0;

// Counts the call and passes it on to the real callback, so the devices are set up just as they
// are in the game.
HRESULT CountingCallback(TDeviceInfo* info, const DIDEVICEINSTANCE* instance, void* param)
{
    ++g_callbacks;
    return CInput::OnDeviceCreated(info, instance, param);
}

// DirectInput wants both sizes filled in before the call, and DIPH_DEVICE asks for the device as a
// whole, with the object number left at 0. Dead zones are in ten-thousandths, so 500 is 5 %.
DWORD DeadZoneOf(IDirectInputDevice8* device)
{
    DIPROPDWORD p{};
    p.diph.dwSize = sizeof(p);
    p.diph.dwHeaderSize = sizeof(p.diph);
    p.diph.dwHow = DIPH_DEVICE;
    EXPECT_EQ(device->GetProperty(DIPROP_DEADZONE, &p.diph), DI_OK);
    return p.dwData;
}

TEST_F(CInputTest, KeyboardAndTwoPadsAreThreeDevices)
{
    m_backend->AddPad("First Pad", true);
    m_backend->AddPad("Second Pad");
    Start();

    // The keyboard comes first and the pads follow in the order they were added, which the indices
    // below rely on.
    const std::vector<TInputDevice>& list = CInput::GetInstance()->GetDevices();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_TRUE(list[0].bKeyboard);
    EXPECT_FALSE(list[1].bKeyboard);
    EXPECT_EQ(list[1].strInstanceName, "First Pad");
    EXPECT_TRUE(list[1].bForceFeedback);
    EXPECT_EQ(list[2].strInstanceName, "Second Pad");
    EXPECT_FALSE(list[2].bForceFeedback);
    EXPECT_FALSE(IsEqualGUID(list[1].guidInstance, list[2].guidInstance));

    // The manager calls back once for each device, and each gets the dead zone and a
    // zeroed state block.
    g_callbacks = 0;
    CInputDevices* manager = CInputDevices::GetInstance();
    // Start has already created these devices once. Creating them again must replace the list, so
    // it ends at three entries, not six.
    ASSERT_EQ(manager->Create(FakeWindow(), nullptr, &CInput::GetInstance()->GetActionFormat(), &CountingCallback,
                              CInput::GetInstance()),
              S_OK);
    EXPECT_EQ(g_callbacks, 3);
    ASSERT_EQ(manager->GetDevices().size(), 3u);
    for (const TDeviceInfo& info : manager->GetDevices()) {
        EXPECT_EQ(DeadZoneOf(info.pdidDevice), 500u);
        ASSERT_NE(info.pdwParam, nullptr);
        // The block holds one DWORD for each action, and all of them have to be cleared.
        for (int i = 0; i < CInput::ACTION_COUNT; ++i)
            EXPECT_EQ(info.pdwParam[i], 0u);
    }
}

TEST_F(CInputTest, AFailingDeviceIsLeftOutAndTheOthersStay)
{
    auto broken = m_backend->AddPad("Broken Pad");
    m_backend->AddPad("Good Pad");
    // Has to be set before Start, because the cooperative level is asked for while the devices are
    // being created.
    broken->SetCooperativeLevelFailure(E_FAIL);
    Start();

    CInputDevices* manager = CInputDevices::GetInstance();
    // The keyboard and the good pad remain; a failure of one pad does not stop the enumeration.
    ASSERT_EQ(manager->GetDevices().size(), 2u);
    ASSERT_EQ(CInput::GetInstance()->GetDevices().size(), 2u);
    EXPECT_EQ(CInput::GetInstance()->GetDevices()[1].strInstanceName, "Good Pad");

    // Added by hand, the broken pad answers the failure and the devices stay in place.
    struct Ctx {
        CInputDevices* manager;
        std::vector<HRESULT> results;
    } ctx{manager, {}};
    // Copying the struct alone would still point at the manager's own action table. The actions
    // are copied too, so the enumeration works on a private array.
    DIACTIONFORMAT format = manager->GetActionFormat();
    std::vector<DIACTION> actions(format.rgoAction, format.rgoAction + format.dwNumActions);
    format.rgoAction = actions.data();
    auto callback = [](const DIDEVICEINSTANCE* inst, IDirectInputDevice8* device, DWORD, DWORD, void* ref) -> BOOL {
        auto* c = static_cast<Ctx*>(ref);
        if (std::string(inst->tszInstanceName) == "Broken Pad")
            c->results.push_back(c->manager->AddDevice(inst, device));
        return DIENUM_CONTINUE;
    };
    ASSERT_EQ(manager->GetDirectInput()->EnumDevicesBySemantics(nullptr, &format, callback, &ctx, 0), DI_OK);
    ASSERT_EQ(ctx.results.size(), 1u);
    // AddDevice passes on the very code that the cooperative level gave and does not add a
    // half-made entry to the list.
    EXPECT_EQ(ctx.results[0], E_FAIL);
    EXPECT_EQ(manager->GetDevices().size(), 2u);
    EXPECT_EQ(manager->AddDevice(nullptr, nullptr), E_INVALIDARG);

    // The keyboard still works.
    m_keyboard->SetKey(DIK_LMENU, true);
    Poll();
    EXPECT_EQ(IsActionPressed(ActionSlot::ACTION), 1);
}

TEST_F(CInputTest, HotPlugRenewsTheDevicesButNotTheMenuList)
{
    Start();
    CInputDevices* manager = CInputDevices::GetInstance();
    ASSERT_EQ(manager->GetDevices().size(), 1u);

    // Key and new pad both come before one poll, which has to read the old devices' changes first
    // and renew the devices after that.
    m_keyboard->SetKey(DIK_UP, true);
    auto pad = m_backend->AddPad("Late Pad");
    Poll();
    EXPECT_EQ(IsActionPressed(ActionSlot::FORE), 1) << "the keyboard's changes are read before the renewal";
    EXPECT_EQ(manager->GetDevices().size(), 2u);
    // CInput's own list, the one for the menu, still holds the keyboard alone, although the
    // manager now has two devices.
    EXPECT_EQ(CInput::GetInstance()->GetDevices().size(), 1u);
    EXPECT_EQ(DeadZoneOf(manager->GetDevices()[1].pdidDevice), 500u);

    pad->SetPadButton(InputPadButton::South, true);
    m_keyboard->SetKey(DIK_UP, false);
    Poll();
    // The press proves that the pad found during play is acquired and mapped. The release of Up
    // proves that a renewal by Poll keeps the slots, unlike ReenumerateDevices below, which
    // flushes them.
    EXPECT_EQ(IsActionPressed(ActionSlot::ACTION), 1);
    EXPECT_EQ(IsActionReleased(ActionSlot::FORE), 1) << "a key held over the renewal still reports its release";

    // Pulled out with the stick pushed: the player does not keep walking.
    pad->SetPadAxis(InputPadAxis::LeftX, -32768);
    Poll();
    ASSERT_EQ(IsActionDown(ActionSlot::LEFT), 1);
    // A pad that is gone can send no centring change, so the poll that drops it has to clear its
    // direction and the analog value itself.
    m_backend->Remove(pad);
    Poll();
    EXPECT_EQ(manager->GetDevices().size(), 1u);
    EXPECT_EQ(IsActionDown(ActionSlot::LEFT), 0);
    EXPECT_FLOAT_EQ(CInput::GetInstance()->GetAnalogX(), 0.0f);
    Poll();
    EXPECT_EQ(IsActionDown(ActionSlot::LEFT), 0);

    // The input menu's re-enumeration renews the devices too, with the slots flushed.
    m_keyboard->SetKey(DIK_LCONTROL, true);
    Poll();
    auto another = m_backend->AddPad("Menu Pad");
    CInput::GetInstance()->ReenumerateDevices();
    // The keyboard and "Menu Pad", since the late pad was removed before. Left Ctrl is still held,
    // and jump reads up because of the flush.
    EXPECT_EQ(manager->GetDevices().size(), 2u);
    EXPECT_EQ(IsActionDown(ActionSlot::JUMP), 0);
    EXPECT_EQ(CInput::GetInstance()->GetDevices().size(), 1u);
    // A key pressed before the next poll is not lost: the new devices buffer at once.
    m_keyboard->SetKey(DIK_Z, true);
    Poll();
    EXPECT_EQ(IsActionPressed(ActionSlot::VIEW), 1);
}

TEST_F(CInputTest, ConfigurationScreenIsNotAvailable)
{
    Start();
    CInputDevices* manager = CInputDevices::GetInstance();
    EXPECT_TRUE(FAILED(manager->ConfigureDevices(FakeWindow(), nullptr, nullptr, DICD_EDIT, nullptr)));
    EXPECT_EQ(manager->GetDevices().size(), 1u) << "a failed configuration keeps the devices";
    Poll();   // the devices were unacquired; the poll acquires them again
    // Pressed only after the poll above: a key that goes down while the devices are unacquired is
    // not buffered.
    m_keyboard->SetKey(DIK_Z, true);
    Poll();
    EXPECT_EQ(IsActionPressed(ActionSlot::VIEW), 1);
}

TEST_F(CInputTest, SetFocusRetargetsTheDevices)
{
    Start();
    CInputDevices* manager = CInputDevices::GetInstance();
    // Changing the window leaves the devices unacquired until the next poll, so the first press of
    // Z is not seen and has to be repeated.
    EXPECT_EQ(manager->SetFocus(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x2000))), S_OK);
    m_keyboard->SetKey(DIK_Z, true);
    Poll();
    EXPECT_EQ(IsActionDown(ActionSlot::VIEW), 0) << "unacquired devices buffer nothing";
    m_keyboard->SetKey(DIK_Z, false);
    m_keyboard->SetKey(DIK_Z, true);
    Poll();
    EXPECT_EQ(IsActionPressed(ActionSlot::VIEW), 1);
    // Foreground devices need a window.
    EXPECT_TRUE(FAILED(manager->SetFocus(nullptr)));
}


// The slots fed by the SDL keyboard, with events pushed through the window's pump in the
// order SDL sends them, and a poll per frame as the frame loop does.
class CInputSdlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Takes out any scripted backend, so the keyboard is read through SDL.
        SetInputBackendForTests(nullptr);
        // The window and the input read m_now in place of the real time, so delays can be scripted
        // to the millisecond.
        SetClockForTests([this] { return m_now; });
        ASSERT_TRUE(m_window.Create(64, 64, FALSE)) << SDL_GetError();
        ASSERT_EQ(CInput::GetInstance()->Create(m_window.GetHwnd()), 0);
        // The window needs the focus before a frame can acquire the devices; the flush after that
        // frame starts the test with all slots up.
        Focus(SDL_WINDOWEVENT_FOCUS_GAINED);
        Frame();
        CInput::GetInstance()->Flush();
    }

    void TearDown() override
    {
        // Devices go before the window they were created for. The clock is reset as well, because
        // its function reads m_now of this fixture, which is about to be destroyed.
        CInputDevices::GetInstance()->RemoveAllDevices();
        m_window.Destroy();
        SetClockForTests({});
    }

    // Only queues the event; it reaches the devices when the window pumps its events, in Frame or
    // by a direct call.
    void Push(SDL_Scancode scancode, bool down, bool repeat = false)
    {
        PushScancode(scancode, down, repeat, m_window.Sdl().GetWindow());
    }

    void Focus(SDL_WindowEventID event) { PushWindowChange(static_cast<Uint8>(event), m_window.Sdl().GetWindow()); }

    // Events first, as the message loop does, then the frame's poll.
    void Frame()
    {
        // 16 ms is about one frame at 60 frames a second.
        m_now += 16;
        m_window.PumpEvents();
        CInput::GetInstance()->Poll();
    }

    DWORD m_now = 10000;
    CAppWindow m_window;
};

TEST_F(CInputSdlTest, AKeyHeldThroughAFocusChangeReadsUpUntilPressedAgain)
{
    struct Case {
        const char* what;
        SDL_Scancode key;
        BYTE slot;
        DWORD back;   // ms from the focus gain to the key-down SDL sends for the held key
    };
    // Left and Escape return 40 ms after the focus, left Ctrl in the same pump as the focus
    // itself. Both ways have to end with the slot up.
    const Case cases[] = {
        {"Left, back through the autorepeat", SDL_SCANCODE_LEFT, ActionSlot::LEFT, 40},
        {"left Ctrl, read back with the focus", SDL_SCANCODE_LCTRL, ActionSlot::JUMP, 0},
        {"Escape, on menu and cancel", SDL_SCANCODE_ESCAPE, ActionSlot::MENU, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Push(c.key, true);
        Frame();
        ASSERT_EQ(IsActionPressed(c.slot), 1);
        Push(c.key, true, true);
        Frame();
        ASSERT_EQ(IsActionDown(c.slot), 1);

        // Another window takes the focus: SDL lets go of the key, then reports the loss,
        // and the frame window flushes the slots.
        Push(c.key, false);
        Focus(SDL_WINDOWEVENT_FOCUS_LOST);
        m_window.PumpEvents();
        // Called here in place of the frame window, and after the pump, so that the events of the
        // focus loss are already handled when the slots are cleared.
        CInput::GetInstance()->Flush();
        m_now += 3000;

        // The focus comes back with the key still held. A modifier is read back with the
        // gain; the autorepeat of another key comes after the next frame has acquired the
        // devices again.
        Focus(SDL_WINDOWEVENT_FOCUS_GAINED);
        if (c.back == 0)
            Push(c.key, true);
        Frame();
        if (c.back != 0) {
            m_now += c.back;
            // Not marked as a repeat: SDL let go of the key at the focus loss, so it reports the
            // held key as a new key-down. It must still not be taken for a press by the player.
            Push(c.key, true);
        }
        // Four frames of autorepeat, to see that the slot does not come up late either.
        for (int frame = 0; frame < 4; ++frame) {
            Push(c.key, true, true);
            Frame();
            EXPECT_EQ(IsActionDown(c.slot), 0) << "frame " << frame;
            EXPECT_EQ(IsActionPressed(c.slot), 0) << "frame " << frame;
            EXPECT_EQ(CInput::GetInstance()->IsAnyActionPressed(), FALSE) << "frame " << frame;
        }
        // Escape drives two slots while the case names only menu, so cancel is checked on its own.
        EXPECT_EQ(IsActionDown(ActionSlot::CANCEL), 0);

        Push(c.key, false);
        Frame();
        // The slot was already up from the flush, so the real release of the key is no release for
        // the game.
        EXPECT_EQ(IsActionReleased(c.slot), 0);
        Push(c.key, true);
        Frame();
        EXPECT_EQ(IsActionPressed(c.slot), 1) << "released and pressed again";
        EXPECT_EQ(IsActionDown(c.slot), 1);
        // Leaves the key up and the slot clear for the next case.
        Push(c.key, false);
        Frame();
        EXPECT_EQ(IsActionReleased(c.slot), 1);
    }
}

}
