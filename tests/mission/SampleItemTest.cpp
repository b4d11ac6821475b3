// The sample scenario's gem: defined in its item_define.txt, one given by the scenario's
// start, its count shown in the overlay's text once the opening is over, one more picked up
// from the first stage's pickup object by a living walking into it (the overlay shows the
// new count), and used by the player, whose action runner plays the item's short act. The
// guide's letter, whose use shows a note. The in-game menus' files: the title's and the
// stages' game menus with their rings, the goals that move the route on, the settings menus
// with their own actions, the on/off ones with their three option texts, the stage jumps
// naming stages of the table, and the scenario's start giving the save slots.

#include "core/CDoubleVector.h"
#include "core/DataLine.h"
#include "core/DataPath.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "engine/CStage.h"
#include "engine/CStageManager.h"
#include "engine/CStateManager.h"
#include "entity/CAction.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "mission/CFramedMessage.h"
#include "mission/CItem.h"
#include "mission/CItemManager.h"
#include "mission/CMissionManager.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CStdioFile.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/world/FieldTestSupport.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"
#include "world/CObjPartsManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr float kFrame = 1.0f / 60.0f;

std::string Str(const CString& text)
{
    return text.GetString();
}

void RunMissions(int frames)
{
    for (int i = 0; i < frames; ++i) {
        for (CMissionManager* missions : {CMissionManager::GetStageInstance(), CMissionManager::GetScenarioInstance()}) {
            missions->CheckAllConditions(kFrame);
            missions->RunAllEvents(kFrame);
        }
        CFramedMessage::GetInstance()->FrameMove(kFrame);
    }
}

class SampleItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::filesystem::path folder = ProgramFolderEnvironment::Folder();
        for (const char* name : {"sample", "__common"}) {
            // Copied, not linked: the program reads nothing through a link out of its folder.
            if (!std::filesystem::exists(folder / name))
                std::filesystem::copy(std::filesystem::path(TARVIN_DATA) / name, folder / name,
                                      std::filesystem::copy_options::recursive);
        }
        CGeneral::GetInstance()->SetScenarioFolder("sample");
        CGeneral::GetInstance()->SetMapFolder("stage1");
        field_test::ResetWorld();
        Clear();
    }
    void TearDown() override
    {
        CSceneManager::GetInstance()->WaitForLoaders();
        Clear();
    }

    static void Clear()
    {
        ResetGameSingletons();
        CFramedMessage::GetInstance()->Reset();
    }
};

TEST_F(SampleItemTest, TheGemIsGivenShownPickedUpAndUsed)
{
    CItemManager* items = CItemManager::GetInstance();
    items->Load();
    const CItem* gem = items->FindItem("gem");
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(Str(gem->GetGroup()), "ring");
    EXPECT_EQ(Str(gem->GetLabel()), "宝石");

    // The scenario's start gives one; the count is shown whole once the opening is done.
    CMissionManager* scenario = CMissionManager::GetScenarioInstance();
    ASSERT_TRUE(scenario->Load((std::string(TARVIN_DATA) + "/sample/scenario.mapmission").c_str()));
    ExecuteEventLine("<Mission>, \"[Enable]\", \"__startup\", TRUE");
    RunMissions(2);
    EXPECT_EQ(Str(CStateManager::GetInstance()->GetState("gem")), "1.0000");
    EXPECT_EQ(items->GetCount("gem"), 1);
    EXPECT_EQ(Str(CFramedMessage::GetInstance()->GetText()).find(" x "), std::string::npos);
    CStateManager::GetInstance()->SetBool("opening_done", TRUE);
    RunMissions(3);
    EXPECT_TRUE(CFramedMessage::GetInstance()->IsFrameVisible());
    EXPECT_EQ(Str(CFramedMessage::GetInstance()->GetText()), "宝石 x 1");

    // The first stage's pickup: a living walking into it gets one, once; the pickup hides.
    const std::string stage = std::string(TARVIN_DATA) + "/sample/stage1/";
    CObjPartsManager::GetInstance()->LoadStageDefine((stage + "obj_define.txt").c_str());
    CCompositeField::GetInstance()->LoadObjectFile((stage + "stage.map").c_str());
    CObjParts* pickup = CCompositeField::GetInstance()->FindObject("gem_pickup");
    ASSERT_NE(pickup, nullptr);
    ASSERT_TRUE(pickup->IsVisible());

    auto* player = new CEntityLiving;
    player->SetName("Player");
    player->SetBox(CDoubleVector(-0.25, 0.0, -0.25), CDoubleVector(0.5, 1.6, 0.5));
    player->SetFixedPosition(CDoubleVector(2.9, -1.0, 0.9) * 4096.0);
    CEntityManager::GetInstance()->Add(player);
    for (int i = 0; i < 3; ++i) {
        player->CallAreaHitFunctions(kFrame);
        CCompositeField::GetInstance()->FrameMoveObjects(CDoubleVector(0, 0, 0), 4096.0f, kFrame);
    }
    EXPECT_EQ(items->GetCount("gem"), 2);
    EXPECT_FALSE(pickup->IsVisible());
    // The pickup shows the count again.
    RunMissions(2);
    EXPECT_EQ(Str(CFramedMessage::GetInstance()->GetText()), "宝石 x 2");

    // Used by the player: its runner plays the short act of holding it up, with its light on
    // the right arm.
    items->UseItem("gem", "Player");
    EXPECT_EQ(items->GetCount("gem"), 2) << "using it keeps the count";
    const CAction* runner = player->GetAction();
    EXPECT_EQ(Str(runner->GetActionName()), "ActionDemo");
    ASSERT_EQ(runner->GetDemoEffects().size(), 1u);
    EXPECT_EQ(Str(runner->GetDemoEffects()[0].strName), "gem");
    EXPECT_EQ(Str(runner->GetDemoEffects()[0].strPartName), "walker:armr");
}

// The guide's letter: given by the scenario's start beside the gem, its action is a mission of
// the scenario, so using it (from the menu's Items ring) shows the guide's note in the
// framed message, as often as it is used, and keeps the letter.
TEST_F(SampleItemTest, TheLettersActionShowsTheGuidesNoteEachTimeItIsUsed)
{
    CItemManager* items = CItemManager::GetInstance();
    items->Load();
    const CItem* letter = items->FindItem("hint_letter");
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(Str(letter->GetGroup()), Str(items->FindItem("gem")->GetGroup()));

    CMissionManager* scenario = CMissionManager::GetScenarioInstance();
    ASSERT_TRUE(scenario->Load((std::string(TARVIN_DATA) + "/sample/scenario.mapmission").c_str()));
    ExecuteEventLine("<Mission>, \"[Enable]\", \"__startup\", TRUE");
    RunMissions(2);
    EXPECT_EQ(items->GetCount("hint_letter"), 1);
    CFramedMessage* message = CFramedMessage::GetInstance();
    EXPECT_FALSE(message->IsFrameVisible());

    for (int use = 0; use < 2; ++use) {
        SCOPED_TRACE(use);
        items->UseItem("hint_letter", "Player");
        RunMissions(2);
        EXPECT_TRUE(message->IsFrameVisible());
        EXPECT_NE(Str(message->GetText()).find("印のある所まで進めば"), std::string::npos) << Str(message->GetText());
        // Three seconds later the note has closed.
        RunMissions(200);
        EXPECT_FALSE(message->IsFrameVisible());
        EXPECT_EQ(items->GetCount("hint_letter"), 1);
    }
}

// The menu lines of a menu file as the menus read it: lines of exactly three fields.
std::vector<std::vector<std::string>> MenuLines(const char* name)
{
    std::vector<std::vector<std::string>> lines;
    const CString path = ResolveRootDataPath(name);
    CStdioFile file;
    if (path.IsEmpty() || !file.Open(path, CFile::modeRead | CFile::typeText))
        return lines;
    CString line;
    while (ReadDataLine(file, line, TRUE)) {
        CStringArray fields;
        if (SplitFields(line, fields, ",", TRUE) == 3)
            lines.push_back({Str(fields[0]), Str(fields[1]), Str(fields[2])});
    }
    return lines;
}

// The actions of the items a menu file's lines show, in file order.
std::vector<std::string> MenuActions(const char* name)
{
    std::vector<std::string> actions;
    const CItemManager* items = CItemManager::GetInstance();
    for (const std::vector<std::string>& line : MenuLines(name)) {
        int shown = 0;
        for (int i = 0; i < items->GetItemCount(); ++i) {
            const CItem* item = items->GetItem(i);
            if (Str(item->GetGroup()) != line[0])
                continue;
            ++shown;
            actions.push_back(Str(item->GetAction()));
        }
        EXPECT_GT(shown, 0) << name << ": no item of the group " << line[0];
    }
    return actions;
}

TEST_F(SampleItemTest, TheMenuFilesShowTheItemsOfEveryActionTheMenusHandle)
{
    CItemManager* items = CItemManager::GetInstance();
    items->Load();
    CStageManager* stages = CStageManager::GetInstance();
    ASSERT_TRUE(stages->LoadFile((std::string(TARVIN_DATA) + "/sample/scenario.txt").c_str()));
    EXPECT_EQ(Str(stages->GetStartStageKey()), "title");

    // The title opens its own game menu; both stages share one; each over a wallpaper that
    // is there.
    const struct {
        const char* key;
        const char* menu;
    } rows[] = {{"title", "menu_title.txt"}, {"stage1", "menu_stage.txt"}, {"stage2", "menu_stage.txt"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        const CStage* stage = stages->FindStage(row.key, 0);
        ASSERT_NE(stage, nullptr);
        EXPECT_EQ(Str(stage->GetMenuDefine()), row.menu);
        EXPECT_STRNE(ResolveTexturePath(stage->GetMenuWallPaper()).GetString(), "");
    }

    // The title's one ring shows everything a player starts with, the first stage first, so
    // that the menu opens on it.
    EXPECT_EQ(MenuLines("menu_title.txt"), (std::vector<std::vector<std::string>>{{"start", "FALSE", "Start"}}));
    EXPECT_EQ(MenuActions("menu_title.txt"),
              (std::vector<std::string>{"SEQUENCE(stage1)", "LOADGAME", "SCREENSETTING", "SOUNDSETTING",
                                        "INPUTSETTING", "SCENARIOEDIT", "EXIT"}));

    // The stages' menu: the system ring, then the player's own items and the goals, each
    // shown only once owned.
    EXPECT_EQ(MenuLines("menu_stage.txt"),
              (std::vector<std::vector<std::string>>{
                  {"system", "FALSE", "System"}, {"ring", "TRUE", "Items"}, {"goal", "TRUE", "Goal"}}));
    const std::vector<std::string> actions = MenuActions("menu_stage.txt");
    const std::vector<std::string> system = {"MESSAGERECORD", "LOADGAME", "SCREENSETTING",
                                             "SOUNDSETTING",  "INPUTSETTING", "TITLE",
                                             "SCENARIOSELECT", "SCENARIOEDIT", "EXIT"};
    ASSERT_GE(actions.size(), system.size());
    EXPECT_EQ(std::vector<std::string>(actions.begin(), actions.begin() + system.size()), system);

    // The goals by the names the stages' missions give them, each moving the route on.
    const struct {
        const char* name;
        const char* action;
    } goals[] = {{"To stage 2", "SEQUENCE(stage2)"}, {"To the title", "TITLE"}};
    for (const auto& goal : goals) {
        SCOPED_TRACE(goal.name);
        const CItem* item = items->FindItem(goal.name);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(Str(item->GetGroup()), "goal");
        EXPECT_EQ(Str(item->GetAction()), goal.action);
    }
    // Every stage jump names a stage of the table.
    for (int i = 0; i < items->GetItemCount(); ++i) {
        const std::string action = Str(items->GetItem(i)->GetAction());
        if (action.rfind("SEQUENCE(", 0) != 0)
            continue;
        const std::string key = action.substr(9, action.find(')') - 9);
        EXPECT_EQ(action, "SEQUENCE(" + key + ")");
        EXPECT_NE(stages->FindStage(key.c_str(), 0), nullptr) << action;
    }

    // Each settings menu shows its own actions; an on/off one carries a caption and the texts
    // of its two choices.
    struct SettingsRow {
        const char* file;
        std::vector<std::string> actions;
    };
    const SettingsRow settings[] = {
        {"menu_input.txt", {"INPUTORIGIN", "FORCEFEEDBACK", "ACTIONMAP"}},
        {"menu_screen.txt", {"GAMMA", "SHADOW", "VIDEODEVICE"}},
        {"menu_sound.txt", {"SEVOLUME", "BGMVOLUME", "LISTENER"}},
    };
    const std::set<std::string> onOff = {"INPUTORIGIN", "FORCEFEEDBACK", "SHADOW", "LISTENER"};
    for (const SettingsRow& row : settings) {
        SCOPED_TRACE(row.file);
        EXPECT_EQ(MenuActions(row.file), row.actions);
        for (int i = 0; i < items->GetItemCount(); ++i) {
            const CItem* item = items->GetItem(i);
            if (onOff.count(Str(item->GetAction())) == 0)
                continue;
            CStringArray texts;
            EXPECT_EQ(SplitFields(item->GetExtra(), texts, "/", TRUE), 3) << Str(item->GetName());
        }
    }

    // The scenario's start gives the three save slots, which only the load and save menus
    // list, and the words of their texts.
    CMissionManager* scenario = CMissionManager::GetScenarioInstance();
    ASSERT_TRUE(scenario->Load((std::string(TARVIN_DATA) + "/sample/scenario.mapmission").c_str()));
    ExecuteEventLine("<Mission>, \"[Enable]\", \"__startup\", TRUE");
    RunMissions(2);
    for (const char* slot : {"__SaveSlot01", "__SaveSlot02", "__SaveSlot03"}) {
        SCOPED_TRACE(slot);
        ASSERT_NE(items->FindItem(slot), nullptr);
        EXPECT_EQ(items->GetCount(slot), 1);
    }
    CStateManager* states = CStateManager::GetInstance();
    EXPECT_EQ(Str(states->GetState("LastUpdateGuide")), "最終更新");
    EXPECT_EQ(Str(states->GetState("NoDataGuide")), "(記録なし)");
}

}  // namespace
