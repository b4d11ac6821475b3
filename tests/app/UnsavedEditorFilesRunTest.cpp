// Unsaved mission edits in the real program on a copy of the sample, started as main() starts
// it, with no test host: the console's MAPEDITMENU and the menu key open stage 1's editor;
// Mission-> (stage) Edit, "__startup" duplicated and the list committed with OK, nothing
// saved. The window's close then asks, naming stage 1's mission file: Cancel keeps the
// program running (the list opens again), Yes saves the missions to that file, with the copy
// and nothing else changed, and No ends the program without writing anything. Keys and clicks
// travel the event pump through TARVIN_GAME_INPUT and TARVIN_DIALOG_INPUT.

#include "editor/CCommonEntryDlg.h"
#include "editor/CMissionEntryDlg.h"
#include "tests/support/DialogPlaces.h"
#include "tests/support/EditorRunTest.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace built_in_layout;

const std::string kQuestion =
    "The stage's missions have changes that are not saved.\nSave them to sample\\stage1\\stage.mapmission?";

// The list's Duplicate button.
const std::string kDuplicate = [] {
    CMissionEntryDlg dialog;
    return dialog_place::Control(dialog, CCommonEntryDlg::IDC_DUPLICATE);
}();

// The first mission of a mission file (its lines up to the blank line that ends it, that
// line included).
std::string FirstMission(const std::string& text)
{
    const size_t end = text.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : text.substr(0, end + 4);
}

class UnsavedEditorFilesRunTest : public EditorRunTest {
protected:
    // Stage 1's editor, Mission-> (stage) Edit: the list's steps are the dialog input's. The
    // window closes at the frame answered; `again` opens the list once more 30 frames later.
    int Script(GameInputScript& script, bool again)
    {
        script.OpenMapEditorFromConsole();
        script.Click(kMissionGroup.Click(), 20);
        script.Click(kMissionEditMap.Click(), 20);
        const int closeFrame = script.Frame();
        if (again) {
            script.Wait(30);
            script.Click(kMissionEditMap.Click(), 20);
        }
        return closeFrame;
    }
    // "__startup" (the first row) selected, Duplicate, OK.
    static std::string DuplicateStartup()
    {
        return "click:" + EntryListRow(0) + " click:" + kDuplicate + " click:" + kEntryListOk;
    }
};

TEST_F(UnsavedEditorFilesRunTest, TheCloseNamesTheMissionFileCancelGoesOnAndYesSavesTheCopy)
{
    const std::string missions = File("sample/stage1/stage.mapmission");
    const std::string shipped = ReadBytes(missions);
    const std::string startup = FirstMission(shipped);
    ASSERT_EQ(startup.rfind("\"__startup\"\r\n", 0), 0u) << MissingSampleText(missions, "\"__startup\"");
    std::map<std::string, std::string> before = ProgramFolderFiles(m_folder.path);

    GameInputScript script(8);
    const int closeFrame = Script(script, true);
    // The list: the copy taken over. The close's question: Cancel. The list again: the
    // window's close box, which cancels it and closes the window once more. The question:
    // Yes.
    const std::string steps = DuplicateStartup() + " click:" + QuestionButton(kQuestion, IDCANCEL) + " close click:" +
                              QuestionButton(kQuestion, IDYES);
    m_timeLimit = 180;
    ASSERT_EQ(RunProgram(closeFrame, "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" + steps + "'"), 0)
        << Output();

    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    const std::vector<std::string> expected = {"CMissionEntryDlg \"Mission Entry\"", "CMessageBoxDialog ",
                                               "CMissionEntryDlg \"Mission Entry\"", "CMessageBoxDialog "};
    ASSERT_EQ(dialogs.size(), expected.size()) << Report();
    for (size_t i = 0; i < dialogs.size(); ++i)
        EXPECT_EQ(dialogs[i].rfind("dialog " + expected[i], 0), 0u) << dialogs[i];
    // Cancel kept the program running: the list opened again after the close.
    const size_t at = dialogs[2].find("game_frames=");
    ASSERT_NE(at, std::string::npos) << dialogs[2];
    EXPECT_GE(std::stoi(dialogs[2].substr(at + 12)), closeFrame + 30) << dialogs[2];

    // The file holds the copy in front of "__startup" (named as the list names a copy), then
    // every shipped line as it was.
    const std::string saved = ReadBytes(missions);
    const std::string copy = "\"__startup(copy)\"" + startup.substr(startup.find("\r\n"));
    EXPECT_EQ(FirstMission(saved), copy);
    EXPECT_EQ(saved, copy + shipped);

    // Nothing else was written.
    std::map<std::string, std::string> after = ProgramFolderFiles(m_folder.path);
    EXPECT_EQ(after.erase("sample/stage1/stage.mapmission"), 1u);
    before.erase("sample/stage1/stage.mapmission");
    EXPECT_TRUE(after == before);
}

TEST_F(UnsavedEditorFilesRunTest, NoEndsTheProgramWithoutWriting)
{
    const std::map<std::string, std::string> before = ProgramFolderFiles(m_folder.path);
    GameInputScript script(8);
    const int closeFrame = Script(script, false);
    const std::string steps = DuplicateStartup() + " click:" + QuestionButton(kQuestion, IDNO);
    m_timeLimit = 120;
    ASSERT_EQ(RunProgram(closeFrame, "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" + steps + "'"), 0)
        << Output();
    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    ASSERT_EQ(dialogs.size(), 2u) << Report();
    EXPECT_EQ(dialogs[1].rfind("dialog CMessageBoxDialog ", 0), 0u) << dialogs[1];
    EXPECT_TRUE(ProgramFolderFiles(m_folder.path) == before);
}

}  // namespace
