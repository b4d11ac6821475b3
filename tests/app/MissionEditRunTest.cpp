// An author removes a mission in the real program on the sample, started as main() starts it
// and with no dialog host installed by the test: the console's MAPEDITMENU and the menu key
// open the map editor; the stage's mission list is opened from Mission->, "greeting" is
// removed and the list committed; the stage's missions are saved over stage 1's mission file
// through the window's file dialog and its overwrite question. The written file lacks only
// that mission, and a second run in the same folder plays the stage without it. Event lines
// opened in the event form and confirmed are saved as the form builds them, or byte for byte
// when the form could not lay them out and nothing was edited.
// Clicks and keys travel the event pump through TARVIN_GAME_INPUT and TARVIN_DIALOG_INPUT.

#include "editor/CEventPropertyDlg.h"
#include "editor/CMissionPropertyDlg.h"
#include "tests/support/DialogPlaces.h"
#include "tests/support/EditorRunTest.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace built_in_layout;

// The text of a mission file without the mission `name` (its lines up to the blank line that
// ends it).
std::string WithoutMission(const std::string& text, const std::string& name)
{
    const std::string head = "\"" + name + "\"\r\n";
    const size_t at = text.find(head);
    if (at == std::string::npos || (at != 0 && text.compare(at - 2, 2, "\r\n") != 0))
        return {};
    const size_t end = text.find("\r\n\r\n", at);
    if (end == std::string::npos)
        return {};
    return text.substr(0, at) + text.substr(end + 4);
}

// Every file below `folder` (paths relative to it) with its bytes.
std::map<std::string, std::string> FilesBelow(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = ReadBytes(entry.path().string());
    }
    return files;
}

// Dialog places on the 640 x 480 window, where both large dialogs are drawn scaled down:
// "Mission Property"'s event list (its third row), and "MissionEvent Property"'s first
// string slot, clicked right of its text.
// `lines` written into stage 1's mission file `missions` after the third event of its first
// mission, "__startup"; the file's new bytes ("" and a failure when the sample lacks either).
std::string InsertAfterStartupsThirdEvent(const std::string& missions, const std::string& lines)
{
    std::string text = ReadBytes(missions);
    const std::string third = "<State>, [SetStateBool], stage_started, TRUE\r\n";
    const size_t at = text.find(third);
    if (at == std::string::npos || text.find("\"__startup\"\r\n") != 0) {
        ADD_FAILURE() << MissingSampleText(missions, at == std::string::npos ? third : "\"__startup\"");
        return {};
    }
    text.insert(at + third.size(), lines);
    WriteBytes(missions, text);
    return text;
}

const std::string kThirdEvent = [] {
    CMissionPropertyDlg dialog;
    return dialog_place::ListRow(dialog, CControlPropertyDlg::IDC_EVENTS, 2, 300);
}();
const std::string kFourthEvent = [] {
    CMissionPropertyDlg dialog;
    return dialog_place::ListRow(dialog, CControlPropertyDlg::IDC_EVENTS, 3, 300);
}();
const std::string kFifthEvent = [] {
    CMissionPropertyDlg dialog;
    return dialog_place::ListRow(dialog, CControlPropertyDlg::IDC_EVENTS, 4, 300);
}();
const std::string kFirstString = [] {
    CEventPropertyDlg dialog;
    return dialog_place::ControlAt(dialog, CCommonPropertyDlg::kStringIds[0], 140);
}();

using MissionEditRunTest = EditorRunTest;

TEST_F(MissionEditRunTest, AMissionRemovedInTheListAndSavedIsGoneFromTheFileAndTheNextRun)
{
    const std::string missions = File("sample/stage1/stage.mapmission");
    const std::string started = ReadBytes(missions);
    const std::string expected = WithoutMission(started, "greeting");
    ASSERT_FALSE(expected.empty()) << MissingSampleText(missions, "\"greeting\"\r\n");

    // The console: MAPEDITMENU typed and applied, then closed; the menu key opens the editor.
    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    // Mission->, Edit of the map's missions; then Save of the map's missions.
    script.EditSaveAndQuit(kMissionGroup.Click(), kMissionEditMap.Click(), kMissionSaveMap.Click());

    // The list: "greeting" (stage 1's fourth mission) selected and removed, the question
    // answered OK with Return, the list committed. The save dialog proposes the file: Return
    // saves, and Return answers its overwrite question.
    const std::string dialogSteps = "click:" + EntryListRow(3) + " click:" + kEntryListRemove + " return click:" + kEntryListOk +
                                    " return return";
    m_timeLimit = 120;
    ASSERT_EQ(RunProgram(script.Frame(),
                         "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" + dialogSteps + "'"),
              0)
        << Output();

    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    ASSERT_EQ(dialogs.size(), 4u) << Report();
    EXPECT_EQ(dialogs[0].rfind("dialog CMissionEntryDlg \"Mission Entry\"", 0), 0u) << dialogs[0];
    EXPECT_EQ(dialogs[1].rfind("dialog CMessageBoxDialog ", 0), 0u) << dialogs[1];
    EXPECT_EQ(dialogs[2].rfind("dialog CFilePickerDialog ", 0), 0u) << dialogs[2];
    EXPECT_EQ(dialogs[3].rfind("dialog CMessageBoxDialog ", 0), 0u) << dialogs[3];
    // The greeting ran before the edit.
    EXPECT_NE(LineStarting("state \"greeting\" "), "") << Report();

    EXPECT_EQ(ReadBytes(missions), expected);

    // Started again in the same folder, the stage runs without it.
    m_report.clear();
    ASSERT_EQ(RunProgram(60, ""), 0) << Output();
    EXPECT_NE(LineStarting("state \"stage_name\" "), "") << Report();
    EXPECT_EQ(LineStarting("state \"greeting\" "), "") << Report();
}

// An event of a keyword the game reads and the editor once did not lay out: "__startup"'s
// "[SetStateBool], stage_started, TRUE" opens with its variable in the labelled Key slot;
// the variable renamed and every dialog confirmed with Return, the map's missions are saved
// over stage 1's file. The file differs in that line alone, and no other file changes.
TEST_F(MissionEditRunTest, AStateBoolEventOpensLaidOutAndItsEditIsSaved)
{
    const std::string missions = File("sample/stage1/stage.mapmission");
    const std::string shipped = ReadBytes(missions);
    const std::string before = "<State>, [SetStateBool], stage_started, TRUE\r\n";
    const size_t at = shipped.find(before);
    ASSERT_NE(at, std::string::npos) << MissingSampleText(missions, before);
    // The third event of the file's first mission, "__startup".
    ASSERT_EQ(shipped.find("\"__startup\"\r\n"), 0u) << MissingSampleText(missions, "\"__startup\"");
    ASSERT_EQ(at, shipped.find("<State>, [SetStateFloat]") + std::string("<State>, [SetStateFloat], stage_number, 1\r\n").size());
    std::string expected = shipped;
    expected.replace(at, before.size(), "<State>, [SetStateBool], stage_begun, TRUE\r\n");
    std::map<std::string, std::string> files = FilesBelow(File("sample"));

    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    script.EditSaveAndQuit(kMissionGroup.Click(), kMissionEditMap.Click(), kMissionSaveMap.Click());

    // "__startup" double clicked; its third event double clicked; the Key slot emptied and
    // typed; Return on the event, on the mission and OK on the list; the save dialog's
    // proposal taken with Return and the overwrite confirmed with Return.
    const std::string dialogSteps = "double:" + EntryListRow(0) + " double:" + kThirdEvent + " click:" + kFirstString +
                                    " end backspace*20 text:stage_begun return return click:" + kEntryListOk +
                                    " return return";
    m_timeLimit = 120;
    ASSERT_EQ(RunProgram(script.Frame(),
                         "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" + dialogSteps + "'"),
              0)
        << Output();

    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    ASSERT_EQ(dialogs.size(), 5u) << Report();
    EXPECT_EQ(dialogs[0].rfind("dialog CMissionEntryDlg ", 0), 0u) << dialogs[0];
    EXPECT_EQ(dialogs[1].rfind("dialog CMissionPropertyDlg ", 0), 0u) << dialogs[1];
    EXPECT_EQ(dialogs[2].rfind("dialog CEventPropertyDlg \"MissionEvent Property\"", 0), 0u) << dialogs[2];
    EXPECT_EQ(dialogs[3].rfind("dialog CFilePickerDialog ", 0), 0u) << dialogs[3];
    EXPECT_EQ(dialogs[4].rfind("dialog CMessageBoxDialog ", 0), 0u) << dialogs[4];

    EXPECT_EQ(ReadBytes(missions), expected);
    std::map<std::string, std::string> after = FilesBelow(File("sample"));
    ASSERT_EQ(after.count("stage1/stage.mapmission"), 1u);
    after["stage1/stage.mapmission"] = files["stage1/stage.mapmission"];
    EXPECT_TRUE(after == files) << "a file of the sample other than stage 1's missions changed";
}

// Two event lines the form cannot lay out whole, written into "__startup" after its third
// event: a keyword cut short (it begins "[SetStateBool]") and a frame area short of its
// fields (the game skips both). Each is opened in its form and confirmed with Return
// without an edit, the mission and the list are confirmed and the map's missions saved over
// stage 1's file: the file is the one the run started with, byte for byte.
TEST_F(MissionEditRunTest, EventLinesTheFormCannotLayOutAreSavedAsTheyStood)
{
    const std::string missions = File("sample/stage1/stage.mapmission");
    const std::string started = InsertAfterStartupsThirdEvent(
        missions, "<State>, [SetStateBoo, stage_started, TRUE\r\n<Frame>, [FrameArea], 0.0500, 0.0400\r\n");
    ASSERT_FALSE(started.empty());

    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    script.EditSaveAndQuit(kMissionGroup.Click(), kMissionEditMap.Click(), kMissionSaveMap.Click());

    const std::string dialogSteps = "double:" + EntryListRow(0) + " double:" + kFourthEvent + " return double:" +
                                    kFifthEvent + " return return click:" + kEntryListOk + " return return";
    m_timeLimit = 120;
    ASSERT_EQ(RunProgram(script.Frame(),
                         "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" + dialogSteps + "'"),
              0)
        << Output();

    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    ASSERT_EQ(dialogs.size(), 6u) << Report();
    EXPECT_EQ(dialogs[0].rfind("dialog CMissionEntryDlg ", 0), 0u) << dialogs[0];
    EXPECT_EQ(dialogs[1].rfind("dialog CMissionPropertyDlg ", 0), 0u) << dialogs[1];
    EXPECT_EQ(dialogs[2].rfind("dialog CEventPropertyDlg \"MissionEvent Property\"", 0), 0u) << dialogs[2];
    EXPECT_EQ(dialogs[3].rfind("dialog CEventPropertyDlg \"MissionEvent Property\"", 0), 0u) << dialogs[3];
    EXPECT_EQ(dialogs[4].rfind("dialog CFilePickerDialog ", 0), 0u) << dialogs[4];
    EXPECT_EQ(dialogs[5].rfind("dialog CMessageBoxDialog ", 0), 0u) << dialogs[5];

    EXPECT_EQ(ReadBytes(missions), started);
}

// A macro event line "@ hello" in "__startup" after its third event (the reader keeps all
// after the "@", the blank too, as the event's text). Mission->'s Save of the map's missions,
// untouched, over stage 1's file: the save dialog and its overwrite question come, no box
// refuses the file, and the file is the one the run started with, byte for byte; a second run
// reads the line back as the same event and saves it the same.
TEST_F(MissionEditRunTest, AMacroLineWithABlankAfterItsAtIsSavedAsItStood)
{
    const std::string missions = File("sample/stage1/stage.mapmission");
    const std::string started = InsertAfterStartupsThirdEvent(missions, "@ hello\r\n");
    ASSERT_FALSE(started.empty());

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        GameInputScript script(8);
        script.OpenMapEditorFromConsole().Click(kMissionGroup.Click(), 20).Click(kMissionSaveMap.Click(), 10);
        script.Click(kQuit.Click(), 10);
        m_report.clear();
        m_timeLimit = 120;
        ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_GAME_INPUT='" + script.Text() +
                                                 "' TARVIN_DIALOG_INPUT='return return'"),
                  0)
            << Output();

        const std::vector<std::string> dialogs = LinesStarting("dialog ");
        ASSERT_EQ(dialogs.size(), 2u) << Report();
        EXPECT_EQ(dialogs[0].rfind("dialog CFilePickerDialog ", 0), 0u) << dialogs[0];
        EXPECT_EQ(dialogs[1].rfind("dialog CMessageBoxDialog ", 0), 0u) << dialogs[1];
        EXPECT_EQ(ReadBytes(missions), started);
    }
}

}  // namespace
