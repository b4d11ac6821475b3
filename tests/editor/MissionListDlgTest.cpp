// The mission list and the mission property dialog in sessions on the scripted host: every
// nested dialog runs through DoModal and is answered by a responder, as a user would.

#include "editor/CConditionPropertyDlg.h"
#include "editor/CEventPropertyDlg.h"
#include "editor/CMissionEntryDlg.h"
#include "editor/CMissionListDlg.h"
#include "editor/CMissionPropertyDlg.h"
#include "engine/CCondition.h"
#include "engine/CEvent.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "platform/win32/MessageBox.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Strings = std::vector<std::string>;
using Entry = CMissionEntryDlg;
using Property = CMissionPropertyDlg;

// The stage's missions: conditions and events of several categories, one of them a
// category with no condition class and one an old name of the living events.
constexpr const char* kStageText =
    "\"gate\"\r\n\"opens the gate\"\r\n"
    "CONDITION:\r\n"
    "<State>, [GetStateBool], \"gate_key\", TRUE\r\n"
    "<Stage>, [Time], 5, Less\r\n"
    "EVENT:\r\n"
    "<Frame>, \"The gate opens, slowly.\"\r\n"
    "<Enemy>, [Born], \"guard\"\r\n"
    "<State>, [SetStateString], \"gate\", \"open\"\r\n"
    "\r\n"
    "\"well\"\r\n\"Door, then well\"\r\nCONDITION:\r\n<Mission>, [OneShot]\r\nEVENT:\r\n<Frame>, :top:\r\n\r\n"
    "\"tower\"\r\n\"\"\r\nCONDITION:\r\nEVENT:\r\n\r\n";
constexpr const char* kScenarioText =
    "\"intro\"\r\n\"\"\r\nCONDITION:\r\nEVENT:\r\n\r\n\"__startup\"\r\n\"\"\r\nCONDITION:\r\nEVENT:\r\n\r\n";

std::string Path(const char* name)
{
    return ProgramFolderEnvironment::Folder() + "/" + name;
}

// The file a mission set saves to.
std::string Saved(const CMissionManager& missions)
{
    const std::string path = Path("saved.mapmission");
    EXPECT_TRUE(missions.Save(path.c_str()));
    return ReadBytes(path);
}

Strings Names(const CMissionManager& missions)
{
    Strings names;
    for (int i = 0; i < missions.GetCount(); ++i)
        names.push_back(missions.GetMission(i)->GetName().GetString());
    return names;
}

// "category|mark|text" of every condition, then of every event.
Strings Lines(const CMission& mission)
{
    Strings lines;
    for (int i = 0; i < mission.GetConditionCount(); ++i) {
        const CCondition* c = mission.GetCondition(i);
        lines.push_back("C " + std::string(c->GetCategory().GetString()) + "|" + (c->IsSkipped() ? "x" : "o") + "|" +
                        c->GetText().GetString());
    }
    for (int i = 0; i < mission.GetEventCount(); ++i) {
        const CEvent* e = mission.GetEvent(i);
        lines.push_back("E " + std::string(e->GetCategory().GetString()) + "|" + (e->IsSkipped() ? "x" : "o") + "|" +
                        e->GetText().GetString());
    }
    return lines;
}

// The rows of a list control as "category|mark|text".
Strings Rows(CDialog& d, int id)
{
    Strings rows;
    const CDialogItem* list = d.FindItem(id);
    for (size_t r = 0; r < list->rows.size(); ++r)
        rows.push_back(std::string(list->RowText(static_cast<int>(r), 0).GetString()) + "|" +
                       list->RowText(static_cast<int>(r), 1).GetString() + "|" +
                       list->RowText(static_cast<int>(r), 2).GetString());
    return rows;
}

std::string Text(CDialog& d, int id)
{
    return d.FindItem(id)->text.GetString();
}

class MissionListDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteBytes(Path("stage.mapmission"), kStageText);
        WriteBytes(Path("scenario.mapmission"), kScenarioText);
        ASSERT_TRUE(Stage()->Load(Path("stage.mapmission").c_str()));
        ASSERT_TRUE(Scenario()->Load(Path("scenario.mapmission").c_str()));
        m_stageBefore = Saved(*Stage());
        m_scenarioBefore = Saved(*Scenario());
    }
    void TearDown() override
    {
        // The dialogs edit copies: the live sets are as they were, whatever happened.
        EXPECT_EQ(Saved(*Stage()), m_stageBefore);
        EXPECT_EQ(Saved(*Scenario()), m_scenarioBefore);
        EXPECT_EQ(m_host.PendingResponders(), 0u);
        Stage()->Clear();
        Scenario()->Clear();
    }
    static CMissionManager* Stage() { return CMissionManager::GetStageInstance(); }
    static CMissionManager* Scenario() { return CMissionManager::GetScenarioInstance(); }

    // Runs the list over a copy of the stage's missions.
    int RunList(Entry& dlg, std::function<void(CDialog&)> user)
    {
        dlg.m_missions.CopyFrom(*Stage());
        dlg.SetEditedSet(Stage());
        m_host.Expect<Entry>(std::move(user));
        return static_cast<int>(dlg.DoModal());
    }
    // The next mission property dialog: `user` acts on it.
    void ExpectProperty(std::function<void(CDialog&)> user) { m_host.Expect<Property>(std::move(user)); }
    // The next mission property dialog is named `name` and confirmed.
    void ExpectRename(const char* name)
    {
        ExpectProperty([name](CDialog& d) {
            d.TypeText(Property::IDC_NAME, name);
            d.ClickButton(IDOK);
        });
    }

    CScriptedDialogHost m_host;
    std::string m_stageBefore;
    std::string m_scenarioBefore;
};

TEST_F(MissionListDlgTest, ListEditsItsWorkingCopy)
{
    ExpectProperty([](CDialog& d) {
        EXPECT_EQ(Text(d, Property::IDC_NAME), "(new Mission)");
        EXPECT_TRUE(Rows(d, Property::IDC_CONDITIONS).empty());
        EXPECT_TRUE(Rows(d, Property::IDC_EVENTS).empty());
        d.TypeText(Property::IDC_NAME, "cellar");
        d.TypeText(Property::IDC_DESCRIPTION, "under the well");
        d.ClickButton(IDOK);
    });
    ExpectProperty([](CDialog& d) { d.ClickButton(IDCANCEL); });   // a second insert, cancelled
    ExpectRename("tower top");
    m_host.QueueMessageBoxAnswer(IDCANCEL);
    m_host.QueueMessageBoxAnswer(IDOK);
    Entry dlg;
    const int result = RunList(dlg, [](CDialog& d) {
        EXPECT_EQ(d.FindItem(Entry::IDC_LIST)->columns.at(0).heading, "Name");
        EXPECT_EQ(d.FindItem(Entry::IDC_LIST)->columns.at(0).width, 200);
        d.ClickListRow(Entry::IDC_LIST, 1);             // well
        d.ClickButton(Entry::IDC_INSERT);               // cellar before it
        d.ClickButton(Entry::IDC_INSERT);               // cancelled: nothing
        d.DoubleClickListRow(Entry::IDC_LIST, 3);       // tower renamed
        d.ClickListRow(Entry::IDC_LIST, 0);
        d.ClickButton(Entry::IDC_DUPLICATE);            // gate(copy) above gate
        d.ClickListRow(Entry::IDC_LIST, 1);
        d.ClickButton(Entry::IDC_DOWN);                 // gate below cellar
        d.ClickListRow(Entry::IDC_LIST, 3);
        d.ClickButton(Entry::IDC_REMOVE);               // well: answered Cancel
        d.ClickButton(Entry::IDC_REMOVE);               // answered OK
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_host.Dialogs().front().caption, "Mission Entry");
    EXPECT_EQ(Names(dlg.m_missions), (Strings{"gate(copy)", "cellar", "gate", "tower top"}));
    ASSERT_EQ(m_host.MessageBoxes().size(), 2u);
    for (const auto& box : m_host.MessageBoxes()) {
        EXPECT_EQ(box.text, "Mission Remove?");
        EXPECT_EQ(box.type & 0xF, MB_OKCANCEL);
    }
    const CMission* cellar = dlg.m_missions.GetMission(1);
    EXPECT_EQ(cellar->GetComment(), "under the well");
    EXPECT_EQ(cellar->GetConditionCount() + cellar->GetEventCount(), 0);
    // The copy is a whole mission of its own.
    const CMission* copy = dlg.m_missions.GetMission(0);
    const CMission* gate = dlg.m_missions.GetMission(2);
    EXPECT_EQ(Lines(*copy), Lines(*gate));
    EXPECT_EQ(copy->GetComment(), "opens the gate");
    EXPECT_NE(copy->GetEvent(0), gate->GetEvent(0));
}

TEST_F(MissionListDlgTest, CancelKeepsNothingOfTheSession)
{
    ExpectRename("renamed");
    m_host.QueueMessageBoxAnswer(IDOK);
    Entry dlg;
    const int result = RunList(dlg, [](CDialog& d) {
        d.DoubleClickListRow(Entry::IDC_LIST, 0);
        d.ClickListRow(Entry::IDC_LIST, 2);
        d.ClickButton(Entry::IDC_REMOVE);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
}

// A name is refused when another mission of the list (as it stands) has it, or a mission of
// the other live set has it, unless it is one each set keeps for itself ("__startup"). The
// picker offers the list as it stands with the other set, descriptions whole.
TEST_F(MissionListDlgTest, NamesAreUniqueInTheListAndAcrossTheSets)
{
    ExpectProperty([](CDialog& d) { d.ClickButton(IDOK); });   // gate kept as it is
    ExpectProperty([](CDialog& d) {
        d.TypeText(Property::IDC_NAME, "intro");             // a scenario mission's
        d.ClickButton(IDOK);
        EXPECT_FALSE(d.IsEnded());
        d.TypeText(Property::IDC_NAME, "");
        d.ClickButton(IDOK);
        EXPECT_FALSE(d.IsEnded());
        d.TypeText(Property::IDC_NAME, "well");              // another of the list
        d.ClickButton(IDOK);
        EXPECT_FALSE(d.IsEnded());
        d.TypeText(Property::IDC_NAME, "Gate");              // names compare exactly
        d.ClickButton(IDOK);
    });
    ExpectProperty([](CDialog& d) {
        d.TypeText(Property::IDC_NAME, "tower");             // given up in the list
        d.ClickButton(IDOK);
    });
    ExpectProperty([](CDialog& d) {
        d.TypeText(Property::IDC_NAME, "tower");             // now taken again
        d.ClickButton(IDOK);
        EXPECT_FALSE(d.IsEnded());
        d.ClickButton(Property::IDC_NAME_REF);
        EXPECT_EQ(Text(d, Property::IDC_NAME), "__startup");
        d.ClickButton(IDOK);                                 // the stage keeps its own
    });
    m_host.Expect<CMissionListDlg>([](CDialog& d) {
        const CDialogItem* list = d.FindItem(CStringListDlg::IDC_LIST);
        Strings rows;
        for (size_t r = 0; r < list->rows.size(); ++r)
            rows.push_back(std::string(list->RowText(static_cast<int>(r), 0).GetString()) + "|" +
                           list->RowText(static_cast<int>(r), 1).GetString());
        // The stage's list as it stands (tower removed, the new tower in), then the scenario's.
        EXPECT_EQ(rows, (Strings{"Gate|opens the gate", "tower|", "well|Door, then well", "intro|", "__startup|"}));
        d.DoubleClickListRow(CStringListDlg::IDC_LIST, 4);
    });
    m_host.QueueMessageBoxAnswer(IDOK);   // Mission Remove?
    Entry dlg;
    RunList(dlg, [](CDialog& d) {
        d.DoubleClickListRow(Entry::IDC_LIST, 0);
        d.DoubleClickListRow(Entry::IDC_LIST, 0);
        d.ClickListRow(Entry::IDC_LIST, 2);
        d.ClickButton(Entry::IDC_REMOVE);
        d.ClickButton(Entry::IDC_INSERT);
        d.ClickButton(Entry::IDC_INSERT);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(m_host.MessageTexts(), (Strings{"intro is Already Exists.", "Name is Empty.", "well is Already Exists.",
                                              "Mission Remove?", "tower is Already Exists."}));
    EXPECT_EQ(Names(dlg.m_missions), (Strings{"Gate", "__startup", "tower", "well"}));
}

// Duplicate gives the copy a name free in the list and in the other set.
TEST_F(MissionListDlgTest, DuplicateNamesTheCopyFreely)
{
    Entry dlg;
    RunList(dlg, [](CDialog& d) {
        d.ClickListRow(Entry::IDC_LIST, 1);
        d.ClickButton(Entry::IDC_DUPLICATE);
        d.ClickListRow(Entry::IDC_LIST, 2);
        d.ClickButton(Entry::IDC_DUPLICATE);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(Names(dlg.m_missions), (Strings{"gate", "well(copy)", "well(copy)(copy)", "well", "tower"}));
}

// The property dialog shows each line as (category as its command reports it, mark, text),
// edits it in the condition or the event dialog and rebuilds the mission from the rows.
TEST_F(MissionListDlgTest, PropertyRowsGoThroughTheLineDialogsAndBack)
{
    Stage()->GetMission(0)->GetEvent(2)->SetSkip(TRUE);
    m_stageBefore = Saved(*Stage());
    ExpectProperty([this](CDialog& d) {
        EXPECT_EQ(Text(d, Property::IDC_NAME), "gate");
        EXPECT_EQ(Text(d, Property::IDC_DESCRIPTION), "opens the gate");
        // No condition class for "<Stage>"; "<Enemy>" events are living events.
        EXPECT_EQ(Rows(d, Property::IDC_CONDITIONS),
                  (Strings{"<State>|o|[GetStateBool], \"gate_key\", TRUE", "|o|[Time], 5, Less"}));
        EXPECT_EQ(Rows(d, Property::IDC_EVENTS),
                  (Strings{"<Frame>|o|\"The gate opens, slowly.\"", "<Living>|o|[Born], \"guard\"",
                           "<State>|x|[SetStateString], \"gate\", \"open\""}));
        // The "<Stage>" line is given its category again in the condition dialog.
        m_host.Expect<CConditionPropertyDlg>([](CDialog& c) {
            EXPECT_EQ(Text(c, CCommonPropertyDlg::IDC_TYPE), "(unknown)");
            c.ChooseComboEntry(CCommonPropertyDlg::IDC_TARGET, 1);    // <Stage>
            c.ChooseComboEntry(CCommonPropertyDlg::IDC_REQUEST, 0);   // [Time]: read from the line, its bytes kept
            c.ClickButton(IDOK);
        });
        d.DoubleClickListRow(Property::IDC_CONDITIONS, 1);
        // A condition of a category no class has: the line it has no keyword for is kept
        // under the category typed.
        m_host.Expect<CConditionPropertyDlg>([](CDialog& c) {
            c.TypeText(CCommonPropertyDlg::IDC_TARGET, "<Weather>");
            c.TypeText(CCommonPropertyDlg::IDC_REQUEST, "[GetStateBool]");
            c.ClickButton(IDOK);
        });
        d.ClickListRow(Property::IDC_CONDITIONS, 0);
        d.ClickButton(Property::kConditionButtons[Property::kComment]);
        d.ClickButton(Property::kConditionButtons[Property::kDuplicate]);
        d.ClickListRow(Property::IDC_CONDITIONS, 1);
        d.ClickButton(Property::kConditionButtons[Property::kEdit]);
        EXPECT_EQ(Rows(d, Property::IDC_CONDITIONS),
                  (Strings{"<State>|x|[GetStateBool], \"gate_key\", TRUE",
                           "<Weather>|x|[GetStateBool], \"gate_key\", TRUE", "<Stage>|o|[Time], 5, Less"}));

        // A message line opened and confirmed comes back as it was; a new event starts on
        // the category of the frame events.
        m_host.Expect<CEventPropertyDlg>([](CDialog& e) {
            auto& line = static_cast<CCommonPropertyDlg&>(e);
            EXPECT_EQ(line.m_categoryIn, "<Frame>");
            EXPECT_EQ(line.m_lineIn, "\"The gate opens, slowly.\"");
            e.ClickButton(IDOK);
        });
        m_host.Expect<CEventPropertyDlg>([](CDialog& e) {
            EXPECT_EQ(static_cast<CCommonPropertyDlg&>(e).m_categoryIn, "<Frame>");
            EXPECT_EQ(static_cast<CCommonPropertyDlg&>(e).m_lineIn, "");
            e.ClickButton(IDCANCEL);
        });
        d.DoubleClickListRow(Property::IDC_EVENTS, 0);
        d.ClickButton(Property::kEventButtons[Property::kAdd]);
        d.ClickListRow(Property::IDC_EVENTS, 1);
        d.ClickButton(Property::kEventButtons[Property::kComment]);
        d.ClickButton(IDOK);
    });
    Entry dlg;
    RunList(dlg, [](CDialog& d) {
        d.DoubleClickListRow(Entry::IDC_LIST, 0);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(Lines(*dlg.m_missions.GetMission(0)),
              (Strings{"C <State>|x|[GetStateBool], \"gate_key\", TRUE",
                       "C |x|[GetStateBool], \"gate_key\", TRUE",
                       "C |o|[Time], 5, Less",
                       "E <Frame>|o|\"The gate opens, slowly.\"",
                       "E <Living>|x|[Born], \"guard\"",
                       "E <State>|x|[SetStateString], \"gate\", \"open\""}));
}

}  // namespace
