// An author removes a mission in the real program on the sample, started as main() starts it
// and with no dialog host installed by the test: the console's MAPEDITMENU and the menu key
// open the map editor; the stage's mission list is opened from Mission->, "greeting" is
// removed and the list committed; the stage's missions are saved over stage 1's mission file
// through the window's file dialog and its overwrite question. The written file lacks only
// that mission, and a second run in the same folder plays the stage without it.
// Clicks and keys travel the event pump through TARVIN_GAME_INPUT and TARVIN_DIALOG_INPUT.

#include "tests/support/EditorRunTest.h"

#include <gtest/gtest.h>

#include <cmath>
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
    script.Click(kMissionGroup.Click(), 20);
    script.Click(kMissionEditMap.Click(), 10);
    script.Click(kMissionSaveMap.Click(), 10);
    script.Click(kQuit.Click(), 10);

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

}  // namespace
