// Script lines as the editors write them read back as the category and text they were
// written with, for every category, with an empty text, and for the bare "@" macro line: the
// mission file and living.txt, from command objects and from rows added through the line
// forms of the mission and living control dialogs.

#include "editor/CEventPropertyDlg.h"
#include "editor/CLivingActionControlDlg.h"
#include "editor/CLivingControlConditionPropertyDlg.h"
#include "editor/CLivingControlEventPropertyDlg.h"
#include "editor/CMissionPropertyDlg.h"
#include "engine/CCondition.h"
#include "engine/CEvent.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/dialog/CDialogItem.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "tests/support/LivingEditorTestSupport.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Strings = std::vector<std::string>;

// The texts a line may carry: empty, a keyword with arguments, a quoted message with a
// comma, a label, semicolons, Shift-JIS (one character with a 0x5C trail byte) and a macro call.
const char* const kTexts[] = {
    "",
    "[Wait], 1.0000",
    "\"Hello, traveller\"",
    ":top:",
    "[SetStateString], a; b, \"c, d\"",
    "\x93\xfa\x96\x7b\x8c\xea\x83\\, \"\x83\\\"",
    "@m, 3",
};

// Every tag the mission factories know, an older spelling, a macro tag and one they do not know.
const char* const kMissionTags[] = {"<Item>",   "<State>",  "<Mission>",     "<Living>", "<Enemy>",
                                    "<Cheat>",  "<Camera>", "<Frame>",       "<Furniture>", "<Object>",
                                    "<MissionFile>", "<Macro>", "@m",         "<----->",  "<Unknown>"};

// "C category|text" of every condition, then "E category|text" of every event.
Strings Lines(const CMission& mission)
{
    Strings lines;
    for (int i = 0; i < mission.GetConditionCount(); ++i) {
        const CCondition* c = mission.GetCondition(i);
        lines.push_back("C " + std::string(c->GetCategory().GetString()) + "|" + c->GetText().GetString());
    }
    for (int i = 0; i < mission.GetEventCount(); ++i) {
        const CEvent* e = mission.GetEvent(i);
        lines.push_back("E " + std::string(e->GetCategory().GetString()) + "|" + e->GetText().GetString());
    }
    return lines;
}

// The missions written to a file and read back from it: the file's bytes and what was read.
std::string SaveAndLoad(const CMissionManager& missions, CMissionManager& read, const TempFolder& folder,
                        const char* name)
{
    const std::string path = folder.path + "/" + name;
    EXPECT_TRUE(missions.Save(path.c_str()));
    EXPECT_TRUE(read.Load(path.c_str()));
    return ReadBytes(path);
}

// The first mission of a file written from `mission` and read back.
Strings ReadBack(const CMission& mission, const TempFolder& folder)
{
    CMissionManager missions;
    auto* copy = new CMission;
    copy->CopyFrom(mission);
    missions.AddMission(copy);
    CMissionManager read;
    SaveAndLoad(missions, read, folder, "round.mapmission");
    EXPECT_EQ(read.GetCount(), 1);
    return read.GetCount() > 0 ? Lines(*read.GetMission(0)) : Strings{};
}

}  // namespace

TEST(EventLineRoundTripTest, MissionLinesOfEveryCategoryAndTextReadBackAsWritten)
{
    TempFolder folder;
    CMission mission;
    mission.SetName("every line");
    for (const char* tag : kMissionTags) {
        for (const char* text : kTexts) {
            CCondition* condition = CreateCondition(tag);
            condition->SetText(text);
            mission.AddCondition(condition);
            CEvent* event = CreateEvent(tag);
            event->SetText(text);
            mission.AddEvent(event);
        }
    }
    const Strings made = Lines(mission);
    ASSERT_EQ(made.size(), 2 * std::size(kMissionTags) * std::size(kTexts));
    EXPECT_EQ(ReadBack(mission, folder), made);
}

TEST(EventLineRoundTripTest, AnEmptyTextAndABareMacroLineKeepTheirCategoryOverSaves)
{
    TempFolder folder;
    const std::string path = folder.path + "/hand.mapmission";
    WriteBytes(path,
               "\"m\"\r\n\"\"\r\nCONDITION:\r\n<State>, \r\nEVENT:\r\n"
               "@\r\n@@m\r\n<Camera>, \r\n<Living>,\r\n<----->, \r\n\r\n");
    CMissionManager first;
    ASSERT_TRUE(first.Load(path.c_str()));
    ASSERT_EQ(first.GetCount(), 1);
    const Strings expected = {"C <State>|", "E <Macro>|", "E <Macro>|@m", "E <Camera>|", "E <Living>|", "E <----->|"};
    EXPECT_EQ(Lines(*first.GetMission(0)), expected);

    // Saved, read, saved again: the same missions and the same bytes each time.
    CMissionManager second;
    const std::string written = SaveAndLoad(first, second, folder, "first.mapmission");
    EXPECT_EQ(written, "\"m\"\r\n\"\"\r\nCONDITION:\r\n<State>, \r\nEVENT:\r\n"
                       "<Macro>, \r\n<Macro>, @m\r\n<Camera>, \r\n<Living>, \r\n<----->, \r\n\r\n");
    ASSERT_EQ(second.GetCount(), 1);
    EXPECT_EQ(Lines(*second.GetMission(0)), expected);
    CMissionManager third;
    EXPECT_EQ(SaveAndLoad(second, third, folder, "second.mapmission"), written);
}

TEST(EventLineRoundTripTest, LivingLinesOfEveryCategoryAndTextReadBackAsWritten)
{
    using namespace living_test;
    Strings conditions;
    for (const char* tag : {"<Target>", "<Owner>", "<MissionState>", "<LivingState>", "<Input>"})
        for (const char* text : kTexts)
            conditions.push_back(std::string(tag) + "|" + text);
    Strings events;
    for (const char* tag : {"<Target>", "<Owner>", "<Move>", "<MissionState>", "<LivingState>", "<Cheat>", "<Effect>"})
        for (const char* text : kTexts)
            events.push_back(std::string(tag) + "|" + text);
    CLivingManager livings;
    livings.InsertAt(0, MakeDefine("Enemy", {MakeAction("ActionIdle", {MakeControl("every line", conditions, events)})}));
    const std::string described = Describe(livings);
    ASSERT_NE(described.find("    E <Effect>|o|@m, 3\n"), std::string::npos);

    TempFolder folder;
    const std::string path = folder.path + "/living.txt";
    ASSERT_TRUE(livings.Save(path.c_str()));
    CLivingManager read;
    read.LoadFrom(path.c_str());
    EXPECT_EQ(Describe(read), described);
}

// Rows added through the line forms with a category and nothing else: the mission and the
// control hold them under that category, and so does the file they are saved to.
class EventLineDialogTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(m_host.PendingResponders(), 0u); }

    // One Add per entry of the form's Target list, each confirmed with no request.
    template <class Form>
    Strings AddEveryTarget(CDialog& d, int addButton, int targets)
    {
        Strings added;
        for (int i = 0; i < targets; ++i) {
            m_host.Expect<Form>([&added, i](CDialog& form) {
                form.ChooseComboEntry(CCommonPropertyDlg::IDC_TARGET, i);
                added.push_back(static_cast<Form&>(form).m_target.GetString());
                form.ClickButton(IDOK);
            });
            d.ClickButton(addButton);
        }
        return added;
    }
    // The number of entries in the Target list of a form opened on nothing.
    template <class Form>
    int TargetCount()
    {
        Form form;
        int count = 0;
        m_host.Expect<Form>([&count](CDialog& d) {
            count = static_cast<int>(d.FindItem(CCommonPropertyDlg::IDC_TARGET)->entries.size());
            d.ClickButton(IDCANCEL);
        });
        form.DoModal();
        return count;
    }

    CScriptedDialogHost m_host;
};

TEST_F(EventLineDialogTest, MissionEventsAddedWithACategoryOnlyKeepItInTheFile)
{
    const int targets = TargetCount<CEventPropertyDlg>();
    ASSERT_EQ(targets, 10);
    Strings added;
    CMissionPropertyDlg dlg;
    m_host.Expect<CMissionPropertyDlg>([&](CDialog& d) {
        d.TypeText(CMissionPropertyDlg::IDC_NAME, "categories");
        added = AddEveryTarget<CEventPropertyDlg>(d, CMissionPropertyDlg::kEventButtons[CMissionPropertyDlg::kAdd],
                                                  targets);
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // Each row goes in below the one selected (at the top while none is) and is selected:
    // the rows stand in the order they were added.
    Strings expected;
    for (const std::string& category : added)
        expected.push_back("E " + category + "|");
    EXPECT_EQ(Lines(dlg.m_mission), expected);
    TempFolder folder;
    EXPECT_EQ(ReadBack(dlg.m_mission, folder), expected);
}

TEST_F(EventLineDialogTest, LivingLinesAddedWithACategoryOnlyKeepItInTheFile)
{
    using namespace living_test;
    using Dlg = CLivingActionControlDlg;
    const int conditionTargets = TargetCount<CLivingControlConditionPropertyDlg>();
    const int eventTargets = TargetCount<CLivingControlEventPropertyDlg>();
    ASSERT_EQ(conditionTargets, 5);
    ASSERT_EQ(eventTargets, 7);
    std::unique_ptr<CLivingDefine> define(MakeDefine("Enemy", {MakeAction("ActionIdle")}));
    Strings conditions, events;
    Dlg dlg;
    dlg.m_pLivingDefine = define.get();
    m_host.Expect<Dlg>([&](CDialog& d) {
        d.TypeText(Dlg::IDC_NAME, "categories");
        conditions = AddEveryTarget<CLivingControlConditionPropertyDlg>(d, Dlg::kConditionButtons[Dlg::kAdd],
                                                                        conditionTargets);
        events = AddEveryTarget<CLivingControlEventPropertyDlg>(d, Dlg::kEventButtons[Dlg::kAdd], eventTargets);
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    std::string expected = "  control categories / \n";
    for (const std::string& category : conditions)
        expected += "    C " + category + "|o|\n";
    for (const std::string& category : events)
        expected += "    E " + category + "|o|\n";
    EXPECT_EQ(Describe(dlg.m_control), expected);

    define->GetAction(0)->AddControl(dlg.m_control.Clone());
    CLivingManager livings;
    livings.InsertAt(0, define.release());
    TempFolder folder;
    const std::string path = folder.path + "/living.txt";
    ASSERT_TRUE(livings.Save(path.c_str()));
    CLivingManager read;
    read.LoadFrom(path.c_str());
    ASSERT_EQ(read.GetCount(), 1);
    ASSERT_EQ(read.GetAt(0)->GetAction(0)->GetControlCount(), 1);
    EXPECT_EQ(Describe(*read.GetAt(0)->GetAction(0)->GetControl(0)), expected);
}
