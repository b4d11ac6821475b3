// The game menu on a scenario of its own: each item's action chosen with Return through the
// window's real pump and the real input slots, run by the real game scene, which turns the
// menu's result into switches and scene requests; the child menus it opens and closes with
// it, a stage without a menu file, and an item whose stage jump names no stage.

#include "ui/CMenuGameMenu.h"

#include "app/CSceneGame.h"
#include "editor/CMenuHighEditScenerioEdit.h"
#include "engine/CCheat.h"
#include "engine/CEvent.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CInputDevices.h"
#include "engine/CSceneManager.h"
#include "engine/CSoundEffect.h"
#include "engine/CStageManager.h"
#include "engine/CStateManager.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "mission/CItemManager.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/input/InputBackend.h"
#include "platform/sound/CSoundRecording.h"
#include "platform/window/CAppWindow.h"
#include "platform/window/CSdlWindow.h"
#include "platform/window/ClockForTests.h"
#include "tests/support/AddedMessageLines.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/PlayedSounds.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/SoundTestWave.h"
#include "tests/support/TestFiles.h"
#include "ui/CMenuInputMenu.h"
#include "ui/CMenuLoadMenu.h"
#include "ui/CMenuScreenMenu.h"
#include "ui/CMenuSoundMenu.h"
#include "ui/CRingMenuManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr float kStep = 1.0f / 60.0f;

CCheat* Cheat() { return CCheat::GetInstance(); }
CSceneManager* Scenes() { return CSceneManager::GetInstance(); }

std::string Str(const CString& text)
{
    return text.GetString();
}

std::string ScenarioFolder()
{
    return ProgramFolderEnvironment::Folder() + "/gamemenu";
}

// Two stages: "play", whose game menu is "menu_game.txt" on "paper.bmp", and "target", the
// stage the jump item names, whose menu file does not exist.
const char kScenario[] =
    "\"__scenario\", \"Menu test\", play\r\n"
    "play, \"Play\", loading.bmp, stage, obj.txt, obj.txt, map.txt, sc.txt, st.txt, fm.txt, menu_game.txt, paper.bmp\r\n"
    "target, \"Target\", loading.bmp, stage, obj.txt, obj.txt, map.txt, sc.txt, st.txt, fm.txt, no_such_menu.txt, paper.bmp\r\n";

// One item per action, each in a group of its own, so that a menu line of that group makes a
// ring whose only item is selected.
const char kItems[] =
    "g_record, record, _a_box:, 1, t.bmp, MESSAGERECORD, Record, d\r\n"
    "g_screen, screen, _a_box:, 1, t.bmp, SCREENSETTING, Screen, d\r\n"
    "g_sound, sound, _a_box:, 1, t.bmp, SOUNDSETTING, Sound, d\r\n"
    "g_input, input, _a_box:, 1, t.bmp, INPUTSETTING, Input, d\r\n"
    "g_title, title, _a_box:, 1, t.bmp, TITLE, Title, d\r\n"
    "g_edit, edit, _a_box:, 1, t.bmp, SCENARIOEDIT, Edit, d\r\n"
    "g_select, select, _a_box:, 1, t.bmp, SCENARIOSELECT, Select, d\r\n"
    "g_jump, jump, _a_box:, 1, t.bmp, \"SEQUENCE(target)\", Jump, d\r\n"
    "g_load, load, _a_box:, 1, t.bmp, LOADGAME, Load, d\r\n"
    "g_exit, exit, _a_box:, 1, t.bmp, EXIT, Exit, d\r\n"
    "g_use, potion, _a_box:, 1, t.bmp, drink, Potion, d\r\n"
    "g_open, broken, _a_box:, 1, t.bmp, \"SEQUENCE(target\", Broken, d\r\n"
    "g_empty, blank, _a_box:, 1, t.bmp, \"SEQUENCE()\", Blank, d\r\n"
    "g_both, title2, _a_box:, 1, t.bmp, TITLE, Title, d\r\n"
    "g_both, select2, _a_box:, 1, t.bmp, SCENARIOSELECT, Select, d\r\n";

const char* const kSounds[] = {"input_apply.wav", "input_cancel.wav", "input_fail.wav", "menu_open.wav",
                               "menu_change.wav", "menu_rotate.wav"};

// The kind of a menu, by its class.
std::string Kind(const CMenuBaseMenu* menu)
{
    if (menu == nullptr)
        return "none";
    if (dynamic_cast<const CMenuScreenMenu*>(menu))
        return "screen";
    if (dynamic_cast<const CMenuSoundMenu*>(menu))
        return "sound";
    if (dynamic_cast<const CMenuInputMenu*>(menu))
        return "input";
    if (dynamic_cast<const CMenuLoadMenu*>(menu))
        return "load";
    if (dynamic_cast<const CMenuGameMenu*>(menu))
        return "game";
    if (dynamic_cast<const CMenuHighEditScenerioEdit*>(menu))
        return "scenario edit";
    return typeid(*menu).name();
}

// A stage mission of one event that is there to be enabled: the target of an item's use.
void AddDisabledMission(const char* name)
{
    auto* mission = new CMission;
    mission->SetName(name);
    CEvent* event = CreateEvent("<State>");
    event->SetText("[SetStateString], drunk, yes");
    mission->AddEvent(event);
    mission->SetEnabled(FALSE);
    CMissionManager::GetStageInstance()->AddMission(mission);
}

class GameMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string root = ProgramFolderEnvironment::Folder();
        for (const char* name : kSounds)
            Touch(root + "/__common/sound/" + name, MakeWaveBytes(1, 16, 22050, 441));
        Touch(ScenarioFolder() + "/scenario.txt", kScenario);
        Touch(ScenarioFolder() + "/item_define.txt", kItems);
        CGeneral* general = CGeneral::GetInstance();
        general->SetModFolder("");
        general->SetScenarioFolder("gamemenu");
        general->SetMapFolder("stage");

        // The scene manager starts the model loader when it is first built.
        Scenes()->WaitForLoaders();
        ASSERT_TRUE(CStageManager::GetInstance()->Load());
        CItemManager::GetInstance()->Load();
        ASSERT_EQ(CItemManager::GetInstance()->GetItemCount(), 15);
        Scenes()->SetStageName("play");
        Scenes()->SetRequest(0, 9);
        for (int id : {CheatId::MESSAGERECORD, CheatId::OPENMENU, CheatId::SCENARIOEDITMENU, CheatId::MAPEDITMENU})
            Cheat()->SetEnabled(id, FALSE);
        Cheat()->SetEnabled(CheatId::MENUENABLE, TRUE);
        Cheat()->StoreValue(CheatId::GOTOTITLE, 7);
        CGeneral::SetMenuApplyDelay(FALSE);
        ResetGameSingletons();

        SetInputBackendForTests(nullptr);
        SetClockForTests([this] { return m_now; });
        ASSERT_TRUE(m_window.Create(64, 64, FALSE)) << SDL_GetError();
        ASSERT_EQ(CInput::GetInstance()->Create(m_window.GetHwnd()), 0);
        Focus();
        Poll();
        CInput::GetInstance()->Flush();

        ASSERT_TRUE(CSoundEffect::GetInstance()->Create(m_window.GetHwnd()));
        CSoundRecording::Enable(true);
        CSoundRecording::Clear();
    }

    void TearDown() override
    {
        CSoundRecording::Enable(false);
        CSoundRecording::Clear();
        CSoundEffect::GetInstance()->Release();
        CInputDevices::GetInstance()->RemoveAllDevices();
        m_window.Destroy();
        SetClockForTests({});
        ResetGameSingletons();
        Cheat()->SetEnabled(CheatId::MESSAGERECORD, FALSE);
        CGeneral::SetMenuApplyDelay(FALSE);
        Scenes()->SetRequest(0, 0);
    }

    // The game menu file of stage "play": one menu line per group.
    static void WriteMenu(const std::vector<std::string>& groups)
    {
        std::string text = "// the game menu\r\n";
        for (const std::string& group : groups)
            text += group + ", FALSE, \"Ring " + group + "\"\r\n";
        WriteBytes(ScenarioFolder() + "/menu_game.txt", text);
    }

    void Push(SDL_Scancode scancode, bool down) { PushScancode(scancode, down, false, m_window.Sdl().GetWindow()); }

    void Focus() { PushFocusGained(m_window.Sdl().GetWindow()); }

    // The events and the input poll of one frame.
    void Poll()
    {
        m_now += 16;
        m_window.PumpEvents();
        CInput::GetInstance()->Poll();
    }

    // One frame of the game scene as the frame loop runs it.
    void Frame(CSceneGame& scene)
    {
        Poll();
        scene.FrameMove(kStep);
    }

    // One update of a menu of our own, after the frame's poll; answers the update's answer.
    int Frame(CMenuBaseMenu& menu)
    {
        Poll();
        return menu.Update(kStep);
    }

    DWORD m_now = 10000;
    CAppWindow m_window;
};

TEST_F(GameMenuTest, TheStagesMenuFileGivesTheRingsAndItsWallpaper)
{
    WriteMenu({"g_title", "g_nothing", "g_both"});
    CMenuGameMenu menu;
    const CRingMenuManager& rings = menu.GetRings();
    EXPECT_EQ(Str(rings.GetWallpaper()), "paper.bmp");
    // A line whose group has no item leaves no ring.
    ASSERT_EQ(rings.GetRingCount(), 2);
    EXPECT_EQ(Str(rings.GetSelectedName()), "title");
    EXPECT_EQ(menu.GetResult(), 0);
    EXPECT_EQ(menu.GetChild(), nullptr);
    EXPECT_TRUE(menu.IsOpen());
}

// Each action chosen with Return in the running scene: what the menu answers, what it opened
// and what the scene made of its result.
TEST_F(GameMenuTest, EachActionChosenWithApply)
{
    struct Case {
        const char* group;
        std::vector<std::string> sounds;
        const char* menuAfter;   // the scene's menu after the frame
        const char* child;       // the game menu's child, while it stays open
        int result;              // the game menu's result, while it stays open
        int request;
        int argument;
        const char* stageKey;
        BOOL applyDelay;
        BOOL messageRecord;
        BOOL scenarioEditMenu;
    };
    const Case cases[] = {
        {"g_record", {"input_apply.wav"}, "none", "", 0, 0, 9, "play", FALSE, TRUE, FALSE},
        {"g_screen", {"menu_open.wav"}, "game", "screen", 0, 0, 9, "play", FALSE, FALSE, FALSE},
        {"g_sound", {"menu_open.wav"}, "game", "sound", 0, 0, 9, "play", FALSE, FALSE, FALSE},
        {"g_input", {"menu_open.wav"}, "game", "input", 0, 0, 9, "play", FALSE, FALSE, FALSE},
        {"g_title", {"menu_open.wav"}, "none", "", 0, CSceneManager::RequestStartScenario, 9, "play", FALSE, FALSE,
         FALSE},
        // The scene opens the scenario-edit menu at once, with the menu sound.
        {"g_edit", {"input_apply.wav", "menu_open.wav"}, "scenario edit", "", 0, 0, 9, "play", FALSE, FALSE, TRUE},
        {"g_select", {"input_apply.wav"}, "none", "", 0, CSceneManager::RequestScenarioSelect, 9, "play", TRUE,
         FALSE, FALSE},
        {"g_jump", {"input_apply.wav"}, "none", "", 0, CSceneManager::RequestRestartStage, 0, "target", TRUE, FALSE,
         FALSE},
        {"g_load", {"menu_open.wav"}, "game", "load", 1, 0, 9, "play", FALSE, FALSE, FALSE},
        // No window here to post the close to; it closes the menu without a sound.
        {"g_exit", {}, "none", "", 0, 0, 9, "play", FALSE, FALSE, FALSE},
        {"g_use", {}, "none", "", 0, 0, 9, "play", FALSE, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        Scenes()->SetStageName("play");
        Scenes()->SetRequest(0, 9);
        Cheat()->SetEnabled(CheatId::MESSAGERECORD, FALSE);
        Cheat()->SetEnabled(CheatId::SCENARIOEDITMENU, FALSE);
        CGeneral::SetMenuApplyDelay(FALSE);
        CMissionManager::GetStageInstance()->Clear();
        AddDisabledMission("drink");
        WriteMenu({c.group});

        CSceneGame scene;
        scene.OpenMenu(CSceneGame::kMenuGame);
        auto* menu = dynamic_cast<CMenuGameMenu*>(scene.GetMenu());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->GetRings().GetRingCount(), 1);
        CSoundRecording::Clear();

        Push(SDL_SCANCODE_RETURN, true);
        Frame(scene);

        EXPECT_EQ(PlayedSounds(), c.sounds);
        EXPECT_EQ(Kind(scene.GetMenu()), c.menuAfter);
        if (scene.GetMenu() == menu) {
            EXPECT_EQ(Kind(menu->GetChild()), c.child);
            EXPECT_EQ(menu->GetResult(), c.result);
            EXPECT_EQ(scene.GetSubState(), CSceneGame::kGameMenu);
        }
        EXPECT_EQ(Scenes()->GetRequestCode(), c.request);
        EXPECT_EQ(Scenes()->GetRequestArgument(), c.argument);
        EXPECT_EQ(Str(Scenes()->GetStageName()), c.stageKey);
        EXPECT_EQ(CGeneral::IsMenuApplyDelay(), c.applyDelay);
        EXPECT_EQ(Cheat()->IsEnabled(CheatId::MESSAGERECORD), c.messageRecord);
        EXPECT_EQ(Cheat()->IsEnabled(CheatId::SCENARIOEDITMENU), c.scenarioEditMenu);
        // The record lets go of the key that chose it, so the overlay does not take it too;
        // other items leave it held (a child menu may read the devices afresh).
        if (c.messageRecord) {
            EXPECT_EQ(IsActionDown(ActionSlot::APPLY), 0);
        } else if (std::string(c.child).empty()) {
            EXPECT_EQ(IsActionDown(ActionSlot::APPLY), 1);
        }
        // Only the item's use enables its mission.
        const CMission* drink = CMissionManager::GetStageInstance()->FindMission("drink");
        ASSERT_NE(drink, nullptr);
        EXPECT_EQ(drink->IsEnabled(), std::string(c.group) == "g_use");

        Push(SDL_SCANCODE_RETURN, false);
        Poll();
    }
}

// Return acts on the item in front of the current ring: after a turn of the ring, and after a
// change of ring.
TEST_F(GameMenuTest, ApplyActsOnTheItemTurnedTo)
{
    struct Case {
        const char* what;
        std::vector<std::string> groups;
        SDL_Scancode key;
    };
    // The title comes first each time; the scenario selection is turned to.
    const Case cases[] = {
        {"ring turned right", {"g_both"}, SDL_SCANCODE_RIGHT},
        {"next ring", {"g_title", "g_select"}, SDL_SCANCODE_UP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scenes()->SetRequest(0, 9);
        WriteMenu(c.groups);
        CMenuGameMenu menu;
        ASSERT_EQ(Frame(menu), 0);
        Push(c.key, true);
        EXPECT_EQ(Frame(menu), 0);
        Push(c.key, false);
        EXPECT_EQ(Frame(menu), 0);
        EXPECT_NE(Str(menu.GetRings().GetSelectedName()).find("select"), std::string::npos);

        Push(SDL_SCANCODE_RETURN, true);
        EXPECT_EQ(Frame(menu), 1);
        EXPECT_EQ(menu.GetResult(), 8);
        EXPECT_EQ(Scenes()->GetRequestCode(), 0);   // the title's request was not made
        Push(SDL_SCANCODE_RETURN, false);
        Poll();
    }
}

// In a stage (its player in the field) the scenario-edit menu the edit item leads to closes in
// its own first update and leaves the game menus usable: the menu key opens the game menu again.
TEST_F(GameMenuTest, TheScenarioEditMenuClosesAtOnceAndTheGameMenuOpensAgain)
{
    WriteMenu({"g_edit"});
    auto* player = new CEntityLiving;
    player->SetName("Hero");
    CEntityManager::GetInstance()->Add(player);
    CEntityManager::GetInstance()->SetPlayerName("Hero");
    CSceneGame scene;
    scene.OpenMenu(CSceneGame::kMenuGame);
    Cheat()->SetEnabled(CheatId::MENUENABLE, FALSE);   // as a stage may have it
    Push(SDL_SCANCODE_RETURN, true);
    Frame(scene);
    Push(SDL_SCANCODE_RETURN, false);
    ASSERT_EQ(Kind(scene.GetMenu()), "scenario edit");
    CGeneral::SetMenuApplyDelay(TRUE);
    CSoundRecording::Clear();

    Frame(scene);
    EXPECT_EQ(Kind(scene.GetMenu()), "none");
    EXPECT_EQ(scene.GetSubState(), CSceneGame::kPlaying);
    EXPECT_FALSE(Cheat()->IsEnabled(CheatId::SCENARIOEDITMENU));
    EXPECT_FALSE(CGeneral::IsMenuApplyDelay());
    EXPECT_TRUE(Cheat()->IsEnabled(CheatId::MENUENABLE));
    EXPECT_EQ(Cheat()->GetValue(CheatId::GOTOTITLE), 0);
    EXPECT_FALSE(Cheat()->IsEnabled(CheatId::GOTOTITLE));
    EXPECT_EQ(Scenes()->GetRequestCode(), 0);   // the game goes on where it was
    EXPECT_EQ(PlayedSounds(), std::vector<std::string>{"input_cancel.wav"});

    Push(SDL_SCANCODE_ESCAPE, true);
    Frame(scene);
    Push(SDL_SCANCODE_ESCAPE, false);
    Poll();
    EXPECT_EQ(Kind(scene.GetMenu()), "game");
    EXPECT_EQ(PlayedSounds(), (std::vector<std::string>{"input_cancel.wav", "menu_open.wav"}));
    CEntityManager::GetInstance()->RemoveAll();
    CEntityManager::GetInstance()->SetPlayerName("");
}

// Closing the child closes the game menu in the same update, with result 0 (the load menu
// had set 1).
TEST_F(GameMenuTest, CancellingTheChildMenuClosesBothInOneUpdate)
{
    for (const char* group : {"g_sound", "g_load"}) {
        SCOPED_TRACE(group);
        WriteMenu({group});
        CMenuGameMenu menu;
        Push(SDL_SCANCODE_RETURN, true);
        EXPECT_EQ(Frame(menu), 0);
        Push(SDL_SCANCODE_RETURN, false);
        ASSERT_NE(menu.GetChild(), nullptr);
        EXPECT_EQ(Frame(menu), 0);   // the child takes the frames now
        ASSERT_NE(menu.GetChild(), nullptr);
        CSoundRecording::Clear();

        Push(SDL_SCANCODE_ESCAPE, true);
        EXPECT_EQ(Frame(menu), 1);
        EXPECT_EQ(menu.GetChild(), nullptr);
        EXPECT_EQ(menu.GetResult(), 0);
        Push(SDL_SCANCODE_ESCAPE, false);
        Poll();
    }
}

// Apply and cancel in one frame on a settings item: the child is made, the game menu closes
// anyway, and the scene deletes it with its child (the leak check sees to the child).
TEST_F(GameMenuTest, ApplyAndCancelInOneFrameCloseTheMenuWithItsNewChild)
{
    WriteMenu({"g_screen"});
    CMenuGameMenu probe;
    Push(SDL_SCANCODE_RETURN, true);
    Push(SDL_SCANCODE_ESCAPE, true);
    EXPECT_EQ(Frame(probe), 1);
    EXPECT_EQ(Kind(probe.GetChild()), "screen");
    EXPECT_FALSE(probe.IsOpen());
    Push(SDL_SCANCODE_RETURN, false);
    Push(SDL_SCANCODE_ESCAPE, false);
    Poll();

    CSceneGame scene;
    scene.OpenMenu(CSceneGame::kMenuGame);
    Push(SDL_SCANCODE_RETURN, true);
    Push(SDL_SCANCODE_ESCAPE, true);
    Frame(scene);
    EXPECT_EQ(scene.GetMenu(), nullptr);
    EXPECT_EQ(scene.GetSubState(), CSceneGame::kPlaying);
    EXPECT_EQ(Scenes()->GetRequestCode(), 0);
    Push(SDL_SCANCODE_RETURN, false);
    Push(SDL_SCANCODE_ESCAPE, false);
    Poll();
}

// A stage whose menu file is missing, and one that names no menu file: no ring, Return does
// nothing, Escape closes.
TEST_F(GameMenuTest, WithoutAMenuFileApplyDoesNothingAndCancelCloses)
{
    WriteBytes(ScenarioFolder() + "/scenario.txt",
               std::string(kScenario) +
                   "bare, \"Bare\", loading.bmp, stage, obj.txt, obj.txt, map.txt, sc.txt, st.txt, fm.txt, , \r\n");
    ASSERT_TRUE(CStageManager::GetInstance()->Load());
    // An item line too short to name its item defines one with an empty name.
    WriteBytes(ScenarioFolder() + "/item_define.txt", std::string(kItems) + "short line\r\n");
    CItemManager::GetInstance()->Load();
    for (const char* stage : {"target", "bare", "unknown"}) {
        SCOPED_TRACE(stage);
        Scenes()->SetStageName(stage);
        CMenuGameMenu menu;
        EXPECT_EQ(menu.GetRings().GetRingCount(), 0);
        CSoundRecording::Clear();

        Push(SDL_SCANCODE_RETURN, true);
        EXPECT_EQ(Frame(menu), 0);
        Push(SDL_SCANCODE_RETURN, false);
        EXPECT_EQ(Frame(menu), 0);
        EXPECT_TRUE(menu.IsOpen());
        EXPECT_EQ(menu.GetChild(), nullptr);
        EXPECT_EQ(menu.GetResult(), 0);
        EXPECT_EQ(Scenes()->GetRequestCode(), 0);
        EXPECT_TRUE(PlayedSounds().empty());

        Push(SDL_SCANCODE_ESCAPE, true);
        EXPECT_EQ(Frame(menu), 1);
        EXPECT_FALSE(menu.IsOpen());
        Push(SDL_SCANCODE_ESCAPE, false);
        Poll();
    }
}

// A stage jump that names no stage is refused: the fail sound, the menu stays, no request,
// the stage key kept, one message line naming the item.
TEST_F(GameMenuTest, AStageJumpWithoutAStageIsRefused)
{
    struct Case {
        const char* group;
        const char* item;
    };
    const Case cases[] = {{"g_open", "broken"}, {"g_empty", "blank"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        WriteMenu({c.group});
        CSceneGame scene;
        scene.OpenMenu(CSceneGame::kMenuGame);
        auto* menu = dynamic_cast<CMenuGameMenu*>(scene.GetMenu());
        ASSERT_NE(menu, nullptr);
        CSoundRecording::Clear();
        AddedMessageLines lines;

        Push(SDL_SCANCODE_RETURN, true);
        Frame(scene);
        Push(SDL_SCANCODE_RETURN, false);

        EXPECT_EQ(scene.GetMenu(), menu);
        EXPECT_TRUE(menu->IsOpen());
        EXPECT_EQ(menu->GetResult(), 0);
        EXPECT_EQ(PlayedSounds(), std::vector<std::string>{"input_fail.wav"});
        EXPECT_EQ(Scenes()->GetRequestCode(), 0);
        EXPECT_FALSE(CGeneral::IsMenuApplyDelay());
        EXPECT_EQ(Str(Scenes()->GetStageName()), "play");
        ASSERT_EQ(lines.Count(), 1);
        EXPECT_NE(lines.Lines()[0].find(c.item), std::string::npos) << lines.Lines()[0];

        // The menu goes on: Escape still closes it.
        Push(SDL_SCANCODE_ESCAPE, true);
        Frame(scene);
        EXPECT_EQ(scene.GetMenu(), nullptr);
        Push(SDL_SCANCODE_ESCAPE, false);
        Poll();
    }
}

}  // namespace
