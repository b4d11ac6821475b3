// The input, screen and sound menus on their own menu files and item definitions: keys go
// through the window's real pump into the input slots, the switches are the real registry's,
// and the sound layer's recording shows what was played and where the listener went.

#include "ui/CMenuInputMenu.h"
#include "ui/CMenuScreenMenu.h"
#include "ui/CMenuSoundMenu.h"

#include "engine/CCheat.h"
#include "engine/CForceManager.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CInputDevices.h"
#include "engine/CSoundEffect.h"
#include "engine/CStateManager.h"
#include "mission/CItemManager.h"
#include "platform/input/InputBackend.h"
#include "platform/sound/CSoundRecording.h"
#include "platform/window/CAppWindow.h"
#include "platform/window/CSdlWindow.h"
#include "platform/window/ClockForTests.h"
#include "render/CCamera.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/PlayedSounds.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/PushedInputOnly.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/SoundTestWave.h"
#include "tests/support/TestFiles.h"

#include <AL/al.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace {

// Sounds go to OpenAL Soft's null back end; the recording tells what was played.
class SettingsEnvironment : public ProgramFolderEnvironment {
public:
    void SetUp() override
    {
        ProgramFolderEnvironment::SetUp();
        ::setenv("ALSOFT_DRIVERS", "null", 1);
    }
};

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new SettingsEnvironment);

std::string Scenario()
{
    return ProgramFolderEnvironment::Folder() + "/settings";
}

// One item per group, so a menu line of that group makes a ring whose selected item is it.
// The bare shadow item has no option texts.
const char kItems[] =
    "gamma, gamma, _a_box:, 1.0, , GAMMA, Gamma, \"Screen brightness\", \"Gamma/Bright/Dark\"\r\n"
    "shadow, shadow, _a_box:, 1.0, , SHADOW, Shadows, \"Shadows\", \"Shadows/On/Off\"\r\n"
    "bare, bare, _a_box:, 1.0, , SHADOW, Shadows, \"Shadows\"\r\n"
    "video, video, _a_box:, 1.0, , VIDEODEVICE, Display, \"Display settings\"\r\n"
    "se, se, _a_box:, 1.0, , SEVOLUME, Effects, \"Effect volume\"\r\n"
    "bgm, bgm, _a_box:, 1.0, , BGMVOLUME, Music, \"Music volume\"\r\n"
    "listener, listener, _a_box:, 1.0, , LISTENER, Listener, \"Who hears\", \"Listener/Player/Camera\"\r\n"
    "origin, origin, _a_box:, 1.0, , INPUTORIGIN, Movement, \"Move by\", \"Movement/Screen/Character\"\r\n"
    "force, force, _a_box:, 1.0, , FORCEFEEDBACK, Rumble, \"Pad rumble\", \"Force feedback/On/Off\"\r\n";

// Two curves that the force-feedback item reads again.
const char kImpact[] =
    "// the pad's knock\r\n"
    "[AddForce], Low, 0, 1, 0, 0.5\r\n"
    "[AddForce], High, 0.25, 0.75, 0, 0.125\r\n";

const char* const kSoundNames[] = {"test.wav", "input_apply.wav", "input_cancel.wav", "menu_open.wav",
                                   "menu_change.wav", "menu_rotate.wav"};

enum class Key { Apply, Cancel, Left, Right, Fore, Back };

SDL_Scancode ScancodeOf(Key key)
{
    switch (key) {
    case Key::Apply: return SDL_SCANCODE_RETURN;
    case Key::Cancel: return SDL_SCANCODE_ESCAPE;
    case Key::Left: return SDL_SCANCODE_LEFT;
    case Key::Right: return SDL_SCANCODE_RIGHT;
    case Key::Fore: return SDL_SCANCODE_UP;
    case Key::Back: return SDL_SCANCODE_DOWN;
    }
    return SDL_SCANCODE_UNKNOWN;
}

const char* NameOf(Key key)
{
    const char* const names[] = {"apply", "cancel", "left", "right", "fore", "back"};
    return names[static_cast<int>(key)];
}

enum class MenuKind { Input, Screen, Sound };

class SettingsMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string root = ProgramFolderEnvironment::Folder();
        for (const char* name : kSoundNames)
            Touch(root + "/__common/sound/" + name, MakeWaveBytes(1, 16, 22050, 2205, 440.0, 0.5));
        Touch(root + "/__common/forcefeedback/impact.txt", kImpact);
        Touch(Scenario() + "/item_define.txt", kItems);
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("settings");
        general->SetMapFolder("stage");
        general->SetModFolder("");
        ResetGameSingletons();
        CItemManager::GetInstance()->Load();
        ASSERT_EQ(CItemManager::GetInstance()->GetItemCount(), 9);

        CSoundRecording::Enable(true);
        ASSERT_TRUE(CSoundEffect::GetInstance()->Create(nullptr));
        CSoundRecording::Clear();

        SetInputBackendForTests(nullptr);
        SetClockForTests([this] { return m_now; });
        ASSERT_NO_FATAL_FAILURE(CreateKeyWindow(m_window));
        // Other tests' windows share the display: once focused, the window stays so.
        m_input = std::make_unique<PushedInputOnly>();
        ASSERT_EQ(CInput::GetInstance()->Create(m_window.GetHwnd()), 0);
        Focus();
        Poll();
        CInput::GetInstance()->Flush();
    }

    void TearDown() override
    {
        CSoundEffect::GetInstance()->Release();
        CSoundRecording::Enable(false);
        ResetGameSingletons();
        CInputDevices::GetInstance()->RemoveAllDevices();
        m_window.Destroy();
        SetClockForTests({});
    }

    void Focus() { PushFocusGained(m_window.Sdl().GetWindow()); }

    void Push(Key key, bool down)
    {
        const SDL_Scancode scancode = ScancodeOf(key);
        PushKey(SDL_GetKeyFromScancode(scancode), scancode, down, false, m_window.Sdl().GetWindow());
    }

    // The events and the input poll of one frame.
    void Poll()
    {
        m_now += 16;
        m_window.PumpEvents();
        CInput::GetInstance()->Poll();
    }

    // One frame as the game runs a menu: the poll, then the update, whose answer comes back.
    int Frame(CMenuBaseMenu& menu)
    {
        Poll();
        return menu.Update(0.016f);
    }

    // The key goes down in one frame and up in the next; answers the first frame's update.
    // A menu that closed is not updated again, as the game deletes it.
    int Tap(Key key, CMenuBaseMenu& menu)
    {
        Push(key, true);
        const int answer = Frame(menu);
        Push(key, false);
        if (answer == 0)
            EXPECT_EQ(Frame(menu), 0) << NameOf(key) << " released";
        else
            Poll();
        return answer;
    }

    // A menu of the kind whose file has one line, for the items of `group`; null for no file.
    static std::unique_ptr<CMenuBaseMenu> MakeMenu(MenuKind kind, const char* group)
    {
        const char* file = kind == MenuKind::Input ? "menu_input.txt"
                           : kind == MenuKind::Screen ? "menu_screen.txt"
                                                       : "menu_sound.txt";
        std::remove((Scenario() + "/" + file).c_str());
        if (group)
            WriteBytes(Scenario() + "/" + file, std::string("// one ring\r\n") + group + ", FALSE, \"Settings\"\r\n");
        switch (kind) {
        case MenuKind::Input: return std::make_unique<CMenuInputMenu>();
        case MenuKind::Screen: return std::make_unique<CMenuScreenMenu>();
        case MenuKind::Sound: return std::make_unique<CMenuSoundMenu>();
        }
        return nullptr;
    }

    DWORD m_now = 10000;
    CAppWindow m_window;
    std::unique_ptr<PushedInputOnly> m_input;
};

TEST_F(SettingsMenuTest, LevelBarsStepTheirSwitchesAndGoBackToTheSavedLevelOnCancel)
{
    struct Step {
        Key key;
        int value;      // the switch's value afterwards
        BOOL shown;     // the bar is up
        int level;
    };
    struct Case {
        const char* name;
        MenuKind kind;
        const char* group;
        int id;
        int start;
        std::vector<Step> steps;
        int saved;   // the level a cancel goes back to, at the end
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        {"gamma: right twice, then cancel", MenuKind::Screen, "gamma", CheatId::VISIBLEGAMMA, 100,
         {{Key::Apply, 100, TRUE, 5}, {Key::Right, 120, TRUE, 6}, {Key::Right, 140, TRUE, 7},
          {Key::Cancel, 100, FALSE, 7}},
         5, {}},
        {"gamma: a confirmed level is the one a later cancel returns to", MenuKind::Screen, "gamma",
         CheatId::VISIBLEGAMMA, 110,
         {{Key::Apply, 110, TRUE, 5}, {Key::Left, 80, TRUE, 4}, {Key::Apply, 80, FALSE, 4},
          {Key::Apply, 80, TRUE, 4}, {Key::Right, 100, TRUE, 5}, {Key::Cancel, 80, FALSE, 5}},
         4, {}},
        {"effects 55: a confirm stores 50", MenuKind::Sound, "se", CheatId::SOUNDVOLUME, 55,
         {{Key::Apply, 55, TRUE, 5}, {Key::Apply, 50, FALSE, 5}},
         5, {"test.wav"}},
        {"music 55: a confirm keeps 55", MenuKind::Sound, "bgm", CheatId::MUSICVOLUME, 55,
         {{Key::Apply, 55, TRUE, 5}, {Key::Apply, 55, FALSE, 5}},
         5, {}},
        {"music 7: left at level 0 sets 0", MenuKind::Sound, "bgm", CheatId::MUSICVOLUME, 7,
         {{Key::Apply, 7, TRUE, 0}, {Key::Left, 0, TRUE, 0}, {Key::Left, 0, TRUE, 0}},
         0, {}},
        {"effects 100: right at level 10 stays", MenuKind::Sound, "se", CheatId::SOUNDVOLUME, 100,
         {{Key::Apply, 100, TRUE, 10}, {Key::Right, 100, TRUE, 10}, {Key::Left, 90, TRUE, 9},
          {Key::Cancel, 100, FALSE, 9}},
         10, {"test.wav", "test.wav"}},
        {"effects 150: the bar opens at level 10", MenuKind::Sound, "se", CheatId::SOUNDVOLUME, 150,
         {{Key::Apply, 150, TRUE, 10}, {Key::Left, 90, TRUE, 9}, {Key::Right, 100, TRUE, 10},
          {Key::Right, 100, TRUE, 10}, {Key::Cancel, 150, FALSE, 10}},
         15, {"test.wav", "test.wav", "test.wav"}},
        {"music -20: the bar opens at level 0", MenuKind::Sound, "bgm", CheatId::MUSICVOLUME, -20,
         {{Key::Apply, -20, TRUE, 0}, {Key::Right, 10, TRUE, 1}},
         -2, {}},
    };
    CCheat* cheat = CCheat::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cheat->SetValue(c.id, c.start);
        std::unique_ptr<CMenuBaseMenu> menu = MakeMenu(c.kind, c.group);
        ASSERT_EQ(menu->GetRings().GetSelectedName(), c.group);
        CSoundRecording::Clear();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            SCOPED_TRACE(std::to_string(i) + ": " + NameOf(s.key));
            // No key closes the menu while the bar is up, nor opening or closing it.
            EXPECT_EQ(Tap(s.key, *menu), 0);
            EXPECT_EQ(cheat->GetValue(c.id), s.value);
            EXPECT_EQ(menu->IsLevelBarShown(), s.shown);
            EXPECT_EQ(menu->GetLevel(), s.level);
            EXPECT_EQ(menu->GetResult(), static_cast<WORD>(s.level));
            EXPECT_TRUE(menu->IsOpen());
        }
        int saved = 0;
        if (c.kind == MenuKind::Screen)
            saved = static_cast<CMenuScreenMenu&>(*menu).GetSavedGamma();
        else if (c.id == CheatId::SOUNDVOLUME)
            saved = static_cast<CMenuSoundMenu&>(*menu).GetSavedSe();
        else
            saved = static_cast<CMenuSoundMenu&>(*menu).GetSavedBgm();
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(PlayedSounds(), c.sounds);

        // With the bar down, a cancel closes the menu.
        if (!menu->IsLevelBarShown()) {
            CSoundRecording::Clear();
            EXPECT_EQ(Tap(Key::Cancel, *menu), 1);
            EXPECT_FALSE(menu->IsOpen());
            EXPECT_EQ(PlayedSounds(), std::vector<std::string>{"input_cancel.wav"});
        }
    }
    cheat->SetValue(CheatId::VISIBLEGAMMA, 100);
    cheat->SetValue(CheatId::SOUNDVOLUME, 100);
    cheat->SetValue(CheatId::MUSICVOLUME, 100);
}

TEST_F(SettingsMenuTest, SavedLevelsStartFromTheSwitches)
{
    CCheat* cheat = CCheat::GetInstance();
    cheat->SetValue(CheatId::VISIBLEGAMMA, 139);
    cheat->SetValue(CheatId::SOUNDVOLUME, 79);
    cheat->SetValue(CheatId::MUSICVOLUME, 31);
    auto screen = MakeMenu(MenuKind::Screen, "gamma");
    auto sound = MakeMenu(MenuKind::Sound, "se");
    EXPECT_EQ(static_cast<CMenuScreenMenu&>(*screen).GetSavedGamma(), 6);
    EXPECT_EQ(static_cast<CMenuSoundMenu&>(*sound).GetSavedSe(), 7);
    EXPECT_EQ(static_cast<CMenuSoundMenu&>(*sound).GetSavedBgm(), 3);
    EXPECT_EQ(screen->GetRings().GetWallpaper(), "menu_screen.bmp");
    EXPECT_EQ(sound->GetRings().GetWallpaper(), "menu_sound.bmp");
    EXPECT_EQ(MakeMenu(MenuKind::Input, "origin")->GetRings().GetWallpaper(), "menu_input.bmp");
    cheat->SetValue(CheatId::VISIBLEGAMMA, 100);
    cheat->SetValue(CheatId::SOUNDVOLUME, 100);
    cheat->SetValue(CheatId::MUSICVOLUME, 100);
}

TEST_F(SettingsMenuTest, OnOffRadioButtonsSetTheirSwitchesAndForceFeedbackReadsItsCurvesAgain)
{
    struct Case {
        const char* name;
        MenuKind kind;
        const char* group;
        int id;
        BOOL before;
        std::vector<std::string> texts;   // the radio texts once open
        int preset;                       // the index they open with
        std::vector<Key> keys;            // after the apply that opens them
        BOOL after;
        std::vector<std::string> sounds;
        bool reloads;                     // "impact.txt" read again
    };
    const Case cases[] = {
        {"shadows on: back, apply turns them off", MenuKind::Screen, "shadow", CheatId::VISIBLESHADOW, TRUE,
         {"Shadows", "On", "Off"}, 0, {Key::Back, Key::Apply}, FALSE,
         {"menu_open.wav", "menu_change.wav", "input_apply.wav"}, false},
        {"listener off: fore, apply turns it on", MenuKind::Sound, "listener", CheatId::PLAYERLISTENER, FALSE,
         {"Listener", "Player", "Camera"}, 1, {Key::Fore, Key::Apply}, TRUE,
         {"menu_open.wav", "menu_change.wav", "input_apply.wav"}, false},
        {"screen movement on: a cancel keeps it", MenuKind::Input, "origin", CheatId::SCREENMOVE, TRUE,
         {"Movement", "Screen", "Character"}, 0, {Key::Back, Key::Cancel}, TRUE,
         {"menu_open.wav", "menu_change.wav", "input_cancel.wav"}, false},
        {"force feedback on: a cancel keeps it and reads the curves", MenuKind::Input, "force",
         CheatId::FORCEFEEDBACK, TRUE, {"Force feedback", "On", "Off"}, 0, {Key::Back, Key::Cancel}, TRUE,
         {"menu_open.wav", "menu_change.wav", "input_cancel.wav"}, true},
        {"force feedback off: turned on", MenuKind::Input, "force", CheatId::FORCEFEEDBACK, FALSE,
         {"Force feedback", "On", "Off"}, 1, {Key::Back, Key::Apply}, TRUE,
         {"menu_open.wav", "menu_change.wav", "input_apply.wav"}, true},
        {"force feedback on: turned off", MenuKind::Input, "force", CheatId::FORCEFEEDBACK, TRUE,
         {"Force feedback", "On", "Off"}, 0, {Key::Fore, Key::Apply}, FALSE,
         {"menu_open.wav", "menu_change.wav", "input_apply.wav"}, true},
        {"an item without option texts: on stays on", MenuKind::Screen, "bare", CheatId::VISIBLESHADOW, TRUE,
         {}, 0, {Key::Apply}, TRUE, {"menu_open.wav", "input_apply.wav"}, false},
        {"an item without option texts: off stays off", MenuKind::Screen, "bare", CheatId::VISIBLESHADOW, FALSE,
         {}, 1, {Key::Apply}, FALSE, {"menu_open.wav", "input_apply.wav"}, false},
    };
    CCheat* cheat = CCheat::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cheat->SetEnabled(c.id, c.before);
        CForceManager::GetInstance()->RemoveAll();
        std::unique_ptr<CMenuBaseMenu> menu = MakeMenu(c.kind, c.group);
        ASSERT_EQ(menu->GetRings().GetSelectedName(), c.group);
        CSoundRecording::Clear();

        EXPECT_EQ(Tap(Key::Apply, *menu), 0);
        EXPECT_TRUE(menu->IsRadioMode());
        EXPECT_EQ(menu->GetRadioIndex(), c.preset);
        std::vector<std::string> texts;
        for (int i = 0; i < menu->GetRadioTexts().GetSize(); ++i)
            texts.push_back(menu->GetRadioTexts()[i].GetString());
        EXPECT_EQ(texts, c.texts);
        for (Key key : c.keys) {
            SCOPED_TRACE(NameOf(key));
            // Until the last key the buttons stay up and the switch as it was.
            EXPECT_TRUE(menu->IsRadioMode());
            EXPECT_EQ(cheat->IsEnabled(c.id), c.before);
            // No key closes the menu, a cancel neither on its press nor on its release.
            EXPECT_EQ(Tap(key, *menu), 0);
        }
        EXPECT_EQ(Frame(*menu), 0);
        EXPECT_FALSE(menu->IsRadioMode());
        EXPECT_TRUE(menu->IsOpen());
        EXPECT_EQ(cheat->IsEnabled(c.id), c.after);
        EXPECT_EQ(PlayedSounds(), c.sounds);

        const std::list<TForce>& forces = CForceManager::GetInstance()->GetForces();
        if (c.reloads) {
            ASSERT_EQ(forces.size(), 2u);
            EXPECT_EQ(forces.front().nMotor, 0);
            EXPECT_FLOAT_EQ(forces.front().fTo, 0.0f);
            EXPECT_FLOAT_EQ(forces.front().fLength, 0.5f);
            EXPECT_EQ(forces.back().nMotor, 1);
            EXPECT_FLOAT_EQ(forces.back().fStart, 0.25f);
            EXPECT_FLOAT_EQ(forces.back().fFrom, 0.75f);
        } else {
            EXPECT_TRUE(forces.empty());
        }

        // With the buttons gone a cancel closes the menu.
        EXPECT_EQ(Tap(Key::Cancel, *menu), 1);
    }
    cheat->SetEnabled(CheatId::FORCEFEEDBACK, FALSE);
}

TEST_F(SettingsMenuTest, TheDialogItemsHoldTheirSlotsAndAMenuWithoutItsOwnItemClosesOnCancel)
{
    // A screen menu whose only item is the display settings.
    auto screen = MakeMenu(MenuKind::Screen, "video");
    ASSERT_EQ(screen->GetRings().GetSelectedName(), "video");
    Push(Key::Apply, true);
    EXPECT_EQ(Frame(*screen), 0);
    EXPECT_EQ(IsActionDown(ActionSlot::CONFIGDISPLAY), 1);
    EXPECT_EQ(IsActionDown(ActionSlot::CONFIGINPUT), 0);
    Push(Key::Apply, false);
    Poll();
    EXPECT_TRUE(PlayedSounds().empty());
    EXPECT_EQ(Tap(Key::Cancel, *screen), 1);
    EXPECT_EQ(PlayedSounds(), std::vector<std::string>{"input_cancel.wav"});

    // The input configuration item is never listed here (the system is too new), so its
    // handler runs on its own.
    auto menu = MakeMenu(MenuKind::Input, nullptr);
    CMenuInputMenu& input = static_cast<CMenuInputMenu&>(*menu);
    CSoundRecording::Clear();
    Push(Key::Apply, true);
    Poll();
    EXPECT_EQ(input.HandleActionMap(), 1);
    EXPECT_EQ(IsActionDown(ActionSlot::CONFIGINPUT), 1);
    EXPECT_EQ(PlayedSounds(), std::vector<std::string>{"input_apply.wav"});
    Push(Key::Apply, false);
    Push(Key::Cancel, true);
    Poll();
    EXPECT_EQ(input.HandleActionMap(), 0);
    Push(Key::Cancel, false);
    Poll();

    // No menu file, or an item the menu has no handler for: apply does nothing, cancel closes.
    struct Case {
        const char* name;
        MenuKind kind;
        const char* group;
    };
    const Case cases[] = {
        {"no menu file", MenuKind::Sound, nullptr},
        {"gamma in the sound menu", MenuKind::Sound, "gamma"},
        {"effects in the screen menu", MenuKind::Screen, "se"},
    };
    CCheat* cheat = CCheat::GetInstance();
    cheat->SetValue(CheatId::VISIBLEGAMMA, 100);
    cheat->SetValue(CheatId::SOUNDVOLUME, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto menu = MakeMenu(c.kind, c.group);
        CSoundRecording::Clear();
        EXPECT_EQ(Tap(Key::Apply, *menu), 0);
        EXPECT_FALSE(menu->IsLevelBarShown());
        EXPECT_FALSE(menu->IsRadioMode());
        EXPECT_EQ(Tap(Key::Right, *menu), 0);
        EXPECT_EQ(cheat->GetValue(CheatId::VISIBLEGAMMA), 100);
        EXPECT_EQ(cheat->GetValue(CheatId::SOUNDVOLUME), 100);
        EXPECT_TRUE(PlayedSounds().empty());
        EXPECT_EQ(Tap(Key::Cancel, *menu), 1);
        EXPECT_EQ(PlayedSounds(), std::vector<std::string>{"input_cancel.wav"});
    }
}

TEST_F(SettingsMenuTest, TheInputMenuStartsWithTheInputSlotsCleared)
{
    // The game menu makes the input menu in the frame whose apply chose it: that apply must
    // not open the first item's radio buttons too.
    CCheat::GetInstance()->SetEnabled(CheatId::SCREENMOVE, TRUE);
    Push(Key::Apply, true);
    Poll();
    ASSERT_EQ(IsActionPressed(ActionSlot::APPLY), 1);
    auto menu = MakeMenu(MenuKind::Input, "origin");
    ASSERT_EQ(menu->GetRings().GetSelectedName(), "origin");
    EXPECT_EQ(IsActionPressed(ActionSlot::APPLY), 0);
    EXPECT_EQ(IsActionDown(ActionSlot::APPLY), 0);
    EXPECT_EQ(menu->Update(0.016f), 0);
    EXPECT_FALSE(menu->IsRadioMode());
    Push(Key::Apply, false);
    Poll();
}

TEST_F(SettingsMenuTest, TheEffectVolumeMovesTheListenerEveryFrameThatKeepsTheMenuOpen)
{
    CCamera* camera = CCamera::GetInstance();
    camera->SetLookAt(CDoubleVector(3.0, 4.0, 5.0));
    CCheat::GetInstance()->SetValue(CheatId::SOUNDVOLUME, 70);
    auto menu = MakeMenu(MenuKind::Sound, "se");

    // Each key and the frame after it, with the listener's z in the game's frame.
    struct Step {
        Key key;
        float z;   // 5 - 2 x (10 - level)
    };
    const Step steps[] = {
        {Key::Left, -15.0f},    // bar down: the level field is still 0
        {Key::Apply, -1.0f},    // level 7
        {Key::Right, 1.0f},     // 8
        {Key::Left, -1.0f},     // 7
        {Key::Cancel, -1.0f},   // bar down, the level stays 7
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(NameOf(s.key));
        CSoundRecording::Clear();
        Push(s.key, true);
        EXPECT_EQ(Frame(*menu), 0);
        Push(s.key, false);
        EXPECT_EQ(Frame(*menu), 0);
        char line[128];
        std::snprintf(line, sizeof line, "Listener pos=(3,4,%g) vel=(0,0,0) front=(0,0,1) top=(0,1,0)", s.z);
        const std::vector<std::string> placed = CSoundRecording::LinesStartingWith("Listener ");
        ASSERT_EQ(placed.size(), 2u);
        EXPECT_EQ(placed[0].substr(0, std::strlen(line)), line);
        EXPECT_EQ(placed[1].substr(0, std::strlen(line)), line);
        // OpenAL's frame is right-handed.
        ALfloat x = 0, y = 0, z = 0;
        alGetListener3f(AL_POSITION, &x, &y, &z);
        EXPECT_FLOAT_EQ(x, 3.0f);
        EXPECT_FLOAT_EQ(y, 4.0f);
        EXPECT_FLOAT_EQ(z, -s.z);
    }

    // The frame that closes the menu leaves the listener where it was.
    CSoundRecording::Clear();
    Push(Key::Cancel, true);
    EXPECT_EQ(Frame(*menu), 1);
    Push(Key::Cancel, false);
    Poll();
    EXPECT_TRUE(CSoundRecording::LinesStartingWith("Listener ").empty());
    CCheat::GetInstance()->SetValue(CheatId::SOUNDVOLUME, 100);
}

}  // namespace
