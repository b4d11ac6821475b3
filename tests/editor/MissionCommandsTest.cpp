// The map editor's mission commands with the scripted host: Edit runs the mission list on a
// copy of the set, Load and Save go through the file dialog to the mission file, and a save
// that cannot be written says so and leaves the old file.

#include "editor/CMissionEntryDlg.h"
#include "editor/CMissionPropertyDlg.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "tests/support/EditorCommandsTestSupport.h"
#include "tests/support/ResetGameSingletons.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Runs the editor's edit, load and save commands against the two process-wide mission managers,
// scenario and stage. One table holds a row per manager, and each test walks it, so both sets face
// the same checks. The fixture fills the managers from small files; a test then scripts the dialog
// answers on m_host, calls a command through its member pointer and compares mission sets as saved
// text. Answers have to be queued before the command that uses them.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using namespace editor_commands_test;
using Strings = std::vector<std::string>;

// Description and pattern alternate between single bars, and the double bar ends the list.
constexpr const char* kFilter = "テキストMAPミッション(*.mapmission)|*.mapmission|すべてのファイル(*.*)|*.*||";

// The manager getter is static, so it is a plain function pointer; the three commands are member
// pointers and need an editor object, as in (Editor().*c.edit)().
struct Commands {
    const char* set;
    CMissionManager* (*missions)();
    void (CMapEditor::*edit)();
    void (CMapEditor::*load)();
    void (CMapEditor::*save)();
    const char* folder;     // below the program folder, as the dialog is given it
    const char* fileName;   // proposed by the save dialog
};

const Commands kCommands[] = {
    {"scenario", &CMissionManager::GetScenarioInstance, &CMapEditor::EditScenarioMissions,
     &CMapEditor::LoadScenarioMissions, &CMapEditor::SaveScenarioMissions, "\\story", "scenario.mapmission"},
    {"map", &CMissionManager::GetStageInstance, &CMapEditor::EditMapMissions, &CMapEditor::LoadMapMissions,
     &CMapEditor::SaveMapMissions, "\\story\\room", "stage.mapmission"},
};

// The text has to match what a save writes byte for byte, CRLF and blank last line included,
// because the load test compares a saved manager with the raw file.
std::string MissionText(const char* name)
{
    return std::string("\"") + name + "\"\r\n\"\"\r\nCONDITION:\r\n<Mission>, [OneShot]\r\nEVENT:\r\n"
           "<State>, [SetStateString], \"" + name + "\", \"done\"\r\n\r\n";
}

std::string Saved(const CMissionManager& missions)
{
    // The qualification is required: the one-argument Saved above hides the helper of the same
    // name.
    return editor_commands_test::Saved(missions, "compare.mapmission");
}

class MissionCommandsTest : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        // Two missions go to the scenario and one to the stage, so the sets differ in both content
        // and count.
        WriteBytes(Path("a.mapmission"), MissionText("alpha") + MissionText("beta"));
        WriteBytes(Path("b.mapmission"), MissionText("gamma"));
        ASSERT_TRUE(CMissionManager::GetScenarioInstance()->Load(Path("a.mapmission").c_str()));
        ASSERT_TRUE(CMissionManager::GetStageInstance()->Load(Path("b.mapmission").c_str()));
    }
    void TearDown() override
    {
        CommandsTest::TearDown();
        // The managers outlive the fixture, so loaded missions would otherwise reach the next
        // test.
        ResetGameSingletons();
    }
};

TEST_F(MissionCommandsTest, EditRunsTheListOnACopyThatOnlyOkPutsBack)
{
    for (const Commands& c : kCommands) {
        SCOPED_TRACE(c.set);
        CMissionManager& live = *c.missions();
        const std::string before = Saved(live);
        const std::string newName = std::string("renamed ") + c.set;
        // Cancel comes first: it must leave the live set equal to before, which the OK pass then
        // starts from.
        for (const bool ok : {false, true}) {
            std::string edited;
            m_host.Expect<CMissionEntryDlg>([&](CDialog& d) {
                auto& list = static_cast<CMissionEntryDlg&>(d);
                // The list holds the live set's missions, as copies.
                EXPECT_EQ(Saved(list.m_missions), before);
                EXPECT_NE(list.m_missions.GetMission(0), live.GetMission(0));
                // Registered inside the list's handler, ahead of the double-click that opens the
                // property form.
                m_host.Expect<CMissionPropertyDlg>([&](CDialog& p) {
                    p.TypeText(CMissionPropertyDlg::IDC_NAME, newName.c_str());
                    p.ClickButton(IDOK);
                });
                d.DoubleClickListRow(CMissionEntryDlg::IDC_LIST, 0);
                // Taken before the button is pressed, so the cancelled pass also proves there was
                // an edit to discard.
                edited = Saved(list.m_missions);
                d.ClickButton(ok ? IDOK : IDCANCEL);
            });
            (Editor().*c.edit)();
            EXPECT_NE(edited, before);
            EXPECT_EQ(Saved(live), ok ? edited : before);
        }
        EXPECT_EQ(std::string(live.GetMission(0)->GetName().GetString()), newName);
    }
    // Each command edits its own set only.
    EXPECT_EQ(CMissionManager::GetScenarioInstance()->GetCount(), 2);
    EXPECT_EQ(CMissionManager::GetStageInstance()->GetCount(), 1);
}

TEST_F(MissionCommandsTest, LoadAndSaveGoThroughTheFileDialog)
{
    for (const Commands& c : kCommands) {
        SCOPED_TRACE(c.set);
        CMissionManager& live = *c.missions();
        // Picks the file the manager does not hold yet: the scenario goes from alpha and beta to
        // gamma alone, which shows that loading replaces the set instead of adding to it.
        const std::string other = c.missions == &CMissionManager::GetStageInstance ? "a.mapmission" : "b.mapmission";
        // The host's request list keeps growing over the loop, so this marks where the current
        // row's requests begin.
        const size_t requests = m_host.FileRequests().size();

        // Cancelled dialogs change nothing and write nothing.
        const std::string before = Saved(live);
        m_host.QueueFilePath("");
        (Editor().*c.load)();
        m_host.QueueFilePath("");
        (Editor().*c.save)();
        EXPECT_EQ(Saved(live), before);

        m_host.QueueFilePath(Path(other));
        (Editor().*c.load)();
        EXPECT_EQ(Saved(live), ReadBytes(Path(other)));

        const std::string written = Path(std::string(c.set) + "-out.mapmission");
        m_host.QueueFilePath(written);
        (Editor().*c.save)();
        EXPECT_EQ(ReadBytes(written), Saved(live));

        ExpectLoadSaveRequests(m_host, requests, {kFilter, c.folder, c.folder, "", c.fileName});
    }
    EXPECT_TRUE(m_host.MessageTexts().empty());
}

TEST_F(MissionCommandsTest, AFailedSaveIsShownAndKeepsTheOldFile)
{
    for (const Commands& c : kCommands) {
        SCOPED_TRACE(c.set);
        const std::string target = Path(c.fileName);
        // Differs from the live missions, so an overwrite would show.
        const std::string old = "\"old\"\r\n\"kept\"\r\nCONDITION:\r\nEVENT:\r\n\r\n";
        WriteBytes(target, old);
        SaveWithFailingCommits(target, [&] { (Editor().*c.save)(); });
        EXPECT_EQ(ReadBytes(target), old);
        // Stops here if no message came, since back() on an empty list is undefined.
        ASSERT_FALSE(m_host.MessageTexts().empty());
        EXPECT_EQ(m_host.MessageTexts().back(), "Cannot write " + target + ".");
    }
    // One message for each of the two rows.
    EXPECT_EQ(m_host.MessageTexts().size(), 2u);
}

}  // namespace
