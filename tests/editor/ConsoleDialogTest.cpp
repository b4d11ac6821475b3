// The console switches that open editor dialogs, applied through CCheat::ApplySwitch on the
// scripted dialog host over the real managers: MISSIONSTATE sets the state store,
// MISSIONLIST shows the running missions, VISIBLEPROFILE picks the profile target and
// ITEMUSE uses the picked item on the player.

#include "engine/CCheat.h"

#include "core/DataLine.h"
#include "editor/CActiveMissionListDlg.h"
#include "editor/CCheatMissionStateListDlg.h"
#include "editor/CEntityListDlg.h"
#include "editor/CItemListDlg.h"
#include "editor/CStatePropertyDlg.h"
#include "engine/CCondition.h"
#include "engine/CEvent.h"
#include "engine/CGeneral.h"
#include "engine/CStateManager.h"
#include "entity/CAction.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "mission/CItemManager.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Tests modal dialogs from the inside: a responder is queued on the host with Expect, then
// ApplySwitch opens the dialog and the responder plays the user until it closes. A responder
// therefore has to be queued before the call that opens its dialog, and one that opens a picker
// queues the picker's responder from within itself. AddMission and Bear fill the managers, while
// Rows and RowOf read the list dialogs back as plain strings. The managers are singletons shared
// by the tests, so the fixture resets them before and after each one.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// Has to name the same folder that SetUp gives to CGeneral as "scenario", or the files written
// here would not be the ones the managers load.
std::string Scenario()
{
    return ProgramFolderEnvironment::Folder() + "/scenario";
}

std::string Str(const CString& text)
{
    return text.GetString();
}

// The cast is unchecked, so the dialog must be one that has a list control under CStringListDlg's
// IDC_LIST.
CListCtrl& List(CDialog& dialog)
{
    return *static_cast<CListCtrl*>(dialog.GetDlgItem(CStringListDlg::IDC_LIST));
}

// Each row's texts joined with "|".
std::vector<std::string> Rows(CDialog& dialog, int columns)
{
    // The number of columns comes from the caller, and an empty cell still gets its separator: an
    // entity with two blank columns reads "Player|Player|||1.0000|...".
    std::vector<std::string> rows;
    CListCtrl& list = List(dialog);
    for (int r = 0; r < list.GetItemCount(); ++r) {
        std::string row;
        for (int c = 0; c < columns; ++c)
            row += (c ? "|" : "") + Str(list.GetItemText(r, c));
        rows.push_back(row);
    }
    return rows;
}

// The row of that column-0 text, or -1.
int RowOf(CDialog& dialog, const char* name)
{
    CListCtrl& list = List(dialog);
    for (int r = 0; r < list.GetItemCount(); ++r) {
        if (list.GetItemText(r, 0) == name)
            return r;
    }
    return -1;
}

// Builds a mission with one event and, unless `condition` is null, one condition. The line's first
// field, such as "<State>", selects the class to create, and the text after that tag is handed to
// the new object. The manager receives the mission by pointer and nothing here deletes it.
CMission* AddMission(CMissionManager* manager, const char* name, const char* comment, BOOL enabled,
                     const char* condition)
{
    auto* mission = new CMission;
    mission->SetName(name);
    mission->SetComment(comment);
    if (condition) {
        CStringArray fields;
        SplitFields(condition, fields, ",", TRUE);
        CCondition* made = CreateCondition(fields[0]);
        made->SetText(GetCommandTextAfterTag(condition));
        mission->AddCondition(made);
    }
    const char* line = "<State>, [SetStateString], ran, yes";
    CStringArray fields;
    SplitFields(line, fields, ",", TRUE);
    CEvent* event = CreateEvent(fields[0]);
    event->SetText(GetCommandTextAfterTag(line));
    mission->AddEvent(event);
    mission->SetEnabled(enabled);
    manager->AddMission(mission);
    return mission;
}

// `x` counts units of 4096, the scale in which the entity list shows positions: -2.5 is stored as
// -10240 and listed as "-2.5000". The z coordinate is fixed at 2.5 units. The action is set
// explicitly because the item test reads the script name through GetAction.
CEntityLiving* Bear(const char* name, const char* kind, double x)
{
    auto* living = new CEntityLiving;
    living->SetName(name);
    living->SetKind(kind);
    living->SetAction(&living->GetActionLiving());
    living->SetFixedPosition(CDoubleVector(x * 4096.0, 0.0, 2.5 * 4096.0));
    CEntityManager::GetInstance()->Add(living);
    return living;
}

class ConsoleDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sort direction is static, so a header click in one test would otherwise carry over
        // into the next.
        CStringListDlg::SetSortAscending(1);
        // Emptied first, so that no item or animation file from an earlier test can be loaded.
        std::filesystem::remove_all(Scenario());
        std::filesystem::create_directories(Scenario());
        CGeneral::GetInstance()->SetScenarioFolder("scenario");
        ResetGameSingletons();
    }
    void TearDown() override
    {
        // A responder still queued means a dialog the test expected never opened.
        EXPECT_EQ(host.PendingResponders(), 0u);
        ResetGameSingletons();
        CStringListDlg::SetSortAscending(1);
    }

    // Made anew with the fixture for each test, so the dialog counts below start from zero.
    CScriptedDialogHost host;
    CCheat cheat;
};

TEST_F(ConsoleDialogTest, MissionStateSetsTheStoreOnOkAndPicksKeysWithTheirValues)
{
    CStateManager* store = CStateManager::GetInstance();
    // Duplicate codes and a lone byte that no trip through Unicode keeps.
    const std::string odd = "\x87\x9A\xFA\x5B\xED\x40\x80";
    // Five entries are seeded. Two keys hold the reference %door%, which is stored unexpanded and
    // resolved only on reading.
    store->SetState("odd", odd.c_str());
    store->SetState("door", "open");
    store->SetState("shelf_%door%", "x");
    store->SetState("shelf_open", "dusty");
    store->SetState("lamp_%door%", "y");

    host.Expect<CStatePropertyDlg>([&](CDialog& dialog) {
        // An empty key keeps the dialog open and the store as it was.
        dialog.ClickButton(IDOK);
        EXPECT_FALSE(dialog.IsEnded());
        dialog.SetDlgItemText(CStatePropertyDlg::IDC_KEY, "lamp");
        dialog.SetDlgItemText(CStatePropertyDlg::IDC_VALUE, "lit");
        dialog.ClickButton(IDOK);
    });
    cheat.ApplySwitch(CheatId::MISSIONSTATE);
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs()[0].className, CScriptedDialogHost::ClassNameOf(typeid(CStatePropertyDlg)));
    EXPECT_EQ(host.Dialogs()[0].caption, "MissionState");
    EXPECT_EQ(host.Dialogs()[0].result, IDOK);
    EXPECT_EQ(Str(store->GetState("lamp")), "lit");
    // The five seeded entries plus "lamp"; the refused empty key added none.
    EXPECT_EQ(store->GetCount(), 6);
    // The switch acts once and does not stay on after its dialog closes.
    EXPECT_FALSE(cheat.IsEnabled(CheatId::MISSIONSTATE));

    // A double quote in the key or the value would break the saved line: refused, the focus
    // left on the field, the store unchanged.
    host.Expect<CStatePropertyDlg>([&](CDialog& dialog) {
        // One field is bad at a time, first the value and then the key, so the focus and the
        // message each show which field was refused.
        dialog.SetDlgItemText(CStatePropertyDlg::IDC_KEY, "sign");
        dialog.SetDlgItemText(CStatePropertyDlg::IDC_VALUE, "say \"hi\"");
        dialog.ClickButton(IDOK);
        EXPECT_FALSE(dialog.IsEnded());
        EXPECT_EQ(dialog.GetFocusId(), CStatePropertyDlg::IDC_VALUE);
        dialog.SetDlgItemText(CStatePropertyDlg::IDC_KEY, "\"sign");
        dialog.SetDlgItemText(CStatePropertyDlg::IDC_VALUE, "hi");
        dialog.ClickButton(IDOK);
        EXPECT_FALSE(dialog.IsEnded());
        EXPECT_EQ(dialog.GetFocusId(), CStatePropertyDlg::IDC_KEY);
        dialog.PressKey(VK_ESCAPE);
    });
    cheat.ApplySwitch(CheatId::MISSIONSTATE);
    EXPECT_EQ(host.MessageTexts(), (std::vector<std::string>{"The character \" cannot be used here.\n\nValue: say \"hi\"",
                                                             "The character \" cannot be used here.\n\nKey: \"sign"}));
    EXPECT_EQ(store->GetCount(), 6);

    // Ref... lists the store; a pick fills the key and the key's value as the store gives
    // it: references in the key expanded, the expanded key itself when it holds nothing.
    struct Row {
        const char* key;
        std::string value;
    };
    // With door = "open", "shelf_%door%" reads shelf_open and gives "dusty". "lamp_%door%" becomes
    // lamp_open, which has no entry, so that name itself is the value.
    const Row rows[] = {{"shelf_%door%", "dusty"}, {"lamp_%door%", "lamp_open"}, {"odd", odd}};
    // Return after the pick confirms the dialog, which stores the value shown.
    std::vector<std::string> stored = {"door|open", "lamp|lit", "lamp_%door%|y", "odd|" + odd, "shelf_%door%|x",
                                       "shelf_open|dusty"};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        host.Expect<CStatePropertyDlg>([&](CDialog& dialog) {
            // Queued while the outer dialog is already running, and before the Ref... click that
            // opens the picker.
            host.Expect<CCheatMissionStateListDlg>([&](CDialog& picker) {
                // The store's keys in its order, each with its value as stored.
                EXPECT_EQ(Rows(picker, 2), stored);
                picker.DoubleClickListRow(CStringListDlg::IDC_LIST, RowOf(picker, row.key));
            });
            dialog.ClickButton(CStatePropertyDlg::IDC_REF);
            CString key, value;
            dialog.GetDlgItemText(CStatePropertyDlg::IDC_KEY, key);
            dialog.GetDlgItemText(CStatePropertyDlg::IDC_VALUE, value);
            EXPECT_EQ(Str(key), row.key);
            EXPECT_EQ(Str(value), row.value);
            // Stores under the key as shown, unexpanded: the entry "shelf_%door%" changes from "x"
            // to "dusty", and shelf_open is left alone.
            dialog.PressKey(VK_RETURN);
        });
        cheat.ApplySwitch(CheatId::MISSIONSTATE);
        // Reading expands the key again, so this alone does not show what the unexpanded entry
        // holds. The next round's picker rows do.
        EXPECT_EQ(Str(store->GetState(row.key)), row.value);
        // Keeps the expected rows in step with the store for the next round. The "|" in the prefix
        // makes the whole key match, so "lamp" could not be taken for "lamp_%door%".
        for (std::string& line : stored) {
            if (line.rfind(std::string(row.key) + "|", 0) == 0)
                line = std::string(row.key) + "|" + row.value;
        }
    }
    EXPECT_EQ(Str(store->GetState("odd")), odd) << "the bytes stay as they were";

    // A picker ended with nothing picked changes neither field; Cancel changes nothing.
    host.Expect<CStatePropertyDlg>([&](CDialog& dialog) {
        dialog.SetDlgItemText(CStatePropertyDlg::IDC_KEY, "kept");
        // Return with no row selected ends the picker without a pick.
        host.Expect<CCheatMissionStateListDlg>([](CDialog& picker) { picker.PressKey(VK_RETURN); });
        dialog.ClickButton(CStatePropertyDlg::IDC_REF);
        CString key;
        dialog.GetDlgItemText(CStatePropertyDlg::IDC_KEY, key);
        EXPECT_EQ(Str(key), "kept");
        dialog.PressKey(VK_ESCAPE);
    });
    cheat.ApplySwitch(CheatId::MISSIONSTATE);
    EXPECT_FALSE(store->HasState("kept"));
}

TEST_F(ConsoleDialogTest, MissionListShowsTheStageAndScenarioMissionsWithTheirState)
{
    AddMission(CMissionManager::GetStageInstance(), "intro", "first", TRUE, nullptr);
    AddMission(CMissionManager::GetStageInstance(), "waiting", "", TRUE, "<State>, [GetStateBool], go, TRUE");
    AddMission(CMissionManager::GetScenarioInstance(), "intro", "", FALSE, nullptr);
    // Only the stage's missions are checked. "intro" has no condition and gets a number in the
    // third column; "waiting" needs the state "go", which is never set, and keeps "-", as does the
    // unchecked scenario mission.
    CMissionManager::GetStageInstance()->CheckAllConditions(0.0f);

    host.Expect<CActiveMissionListDlg>([](CDialog& dialog) {
        // Stage missions come first, then the scenario's, so two missions named "intro" can both
        // be listed. The status texts are read from the missions rather than spelled out here.
        EXPECT_EQ(Rows(dialog, 4), (std::vector<std::string>{
                                       "intro|TRUE|0|" + Str(CMissionManager::GetStageInstance()->GetMission(0)->GetStatus()),
                                       "waiting|TRUE|-|" + Str(CMissionManager::GetStageInstance()->GetMission(1)->GetStatus()),
                                       "intro|FALSE|-|" + Str(CMissionManager::GetScenarioInstance()->GetMission(0)->GetStatus()),
                                   }));
        dialog.DoubleClickListRow(CStringListDlg::IDC_LIST, 0);
    });
    cheat.ApplySwitch(CheatId::MISSIONLIST);
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs()[0].className, CScriptedDialogHost::ClassNameOf(typeid(CActiveMissionListDlg)));
    EXPECT_EQ(host.Dialogs()[0].caption, "Active Mission List");
    EXPECT_FALSE(cheat.IsEnabled(CheatId::MISSIONLIST));
}

TEST_F(ConsoleDialogTest, VisibleProfilePicksTheTargetAndAnEmptyPickKeepsIt)
{
    Bear("Player", "Player", 1.0);
    Bear("Enemy", "Enemy", -2.5);
    // A value no entity has, so the pick below must be what replaces it.
    cheat.SetProfileTarget("before");

    host.Expect<CEntityListDlg>([](CDialog& dialog) {
        EXPECT_EQ(Rows(dialog, 7), (std::vector<std::string>{"Player|Player|||1.0000|0.0000|2.5000",
                                                               "Enemy|Enemy|||-2.5000|0.0000|2.5000"}));
        // Sorting by name puts Enemy above Player, so row 1 is now Player. Without the sort it
        // would be Enemy, and the target check below would fail.
        dialog.ClickListHeader(CStringListDlg::IDC_LIST, 0);
        dialog.DoubleClickListRow(CStringListDlg::IDC_LIST, 1);
    });
    cheat.ApplySwitch(CheatId::VISIBLEPROFILE);
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs()[0].className, CScriptedDialogHost::ClassNameOf(typeid(CEntityListDlg)));
    EXPECT_EQ(host.Dialogs()[0].caption, "Entity List ()");
    EXPECT_EQ(Str(cheat.GetProfileTarget()), "Player");

    host.Expect<CEntityListDlg>([](CDialog& dialog) { dialog.PressKey(VK_RETURN); });
    cheat.ApplySwitch(CheatId::VISIBLEPROFILE);
    // The dialog ends with OK, not Cancel, so the target is kept because the pick is empty.
    EXPECT_EQ(host.Dialogs().back().result, IDOK);
    EXPECT_EQ(Str(cheat.GetProfileTarget()), "Player") << "nothing picked";
}

TEST_F(ConsoleDialogTest, ItemUseRaisesThePickedItemsCountAndUsesItOnThePlayer)
{
    // The quoted last field contains a comma and has to come back as one column, "Shines, a
    // little". The sixth field of the second item names the script file written below.
    WriteBytes(Scenario() + "/item_define.txt",
               "ring, gem, p, 1, t, gem_action, \"Gem\", \"Shines, a little\"\r\n"
               "ring, wave, p, 1, t, wave.txt, \"Wave\", \"Waves a hand\"\r\n");
    Touch(Scenario() + "/animation/wave.txt", "<State>, [SetStateString], waved, yes\r\nTimeWait, 1\r\n");
    // Loading has to follow the writing of the files, since the definitions are read from the
    // scenario folder.
    CItemManager::GetInstance()->Load();
    CEntityLiving* player = Bear("Player", "Player", 0.0);
    // The name given to Bear does not by itself mark the living as the player; the entity manager
    // is told separately.
    CEntityManager::GetInstance()->SetPlayerName("Player");
    CStateManager* store = CStateManager::GetInstance();

    host.Expect<CItemListDlg>([](CDialog& dialog) {
        EXPECT_EQ(Rows(dialog, 3), (std::vector<std::string>{"gem|Gem|Shines, a little", "wave|Wave|Waves a hand"}));
        dialog.PressKey(VK_ESCAPE);
    });
    // Leaving with Escape must use nothing: no state appears and the player's action has no
    // script.
    cheat.ApplySwitch(CheatId::ITEMUSE);
    EXPECT_FALSE(store->HasState("wave"));
    EXPECT_TRUE(Str(player->GetAction()->GetScriptName()).empty());

    // Row 1 is "wave", the item whose definition names a script file.
    host.Expect<CItemListDlg>([](CDialog& dialog) { dialog.DoubleClickListRow(CStringListDlg::IDC_LIST, 1); });
    cheat.ApplySwitch(CheatId::ITEMUSE);
    ASSERT_EQ(host.Dialogs().size(), 2u);
    EXPECT_EQ(host.Dialogs()[1].className, CScriptedDialogHost::ClassNameOf(typeid(CItemListDlg)));
    EXPECT_EQ(host.Dialogs()[1].caption, "Item List ()");
    // The item had not been given to the player before, so the count of 1 comes from the switch
    // itself.
    EXPECT_EQ(CItemManager::GetInstance()->GetCount("wave"), 1);
    EXPECT_EQ(Str(player->GetAction()->GetScriptName()), "wave.txt");
    EXPECT_FALSE(cheat.IsEnabled(CheatId::ITEMUSE));
}

}  // namespace
