// The map editor's panel buttons in the real program on the sample, started as main() starts
// it and with no dialog host installed by the test: the console's MAPEDITMENU and the menu key
// open the editor with the built-in layout at 640 x 480. A button drawn over the caret pad
// takes a click anywhere on it; the Return that answers a dialog opened from a panel button,
// still held as the dialog closes (a finger lets go a few frames later), does not press that
// button again. Clicks and keys travel the event pump through TARVIN_GAME_INPUT and
// TARVIN_DIALOG_INPUT ("+return" keeps Return down after the dialog it answered; the game
// input lets go of it later).

#include "tests/support/EditorRunTest.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace built_in_layout;

// Every file of the copied scenario by its path, with its bytes.
std::map<std::string, std::string> ScenarioFiles(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files[entry.path().string()] = ReadBytes(entry.path().string());
    }
    return files;
}

ino_t Inode(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class MapEditPanelRunTest : public EditorRunTest {
protected:
    // The files of the scenario after the run against those before it: the same files, each
    // with the same bytes (a file saved unchanged may be a new file on disk).
    void ExpectFilesAsBefore(const std::map<std::string, std::string>& before)
    {
        const std::map<std::string, std::string> after = ScenarioFiles(File("sample"));
        ASSERT_EQ(after.size(), before.size());
        for (const auto& [path, bytes] : before) {
            SCOPED_TRACE(path);
            const auto found = after.find(path);
            ASSERT_NE(found, after.end());
            EXPECT_TRUE(found->second == bytes) << "the file changed";
        }
    }

    std::vector<std::string> Dialogs() const { return LinesStarting("dialog "); }
};

// Mission->, the map's Save: Return saves over the proposed file and Return, held as the
// overwrite question closes, answers it. The file is written once, as it was, and no second
// "Save As" opens.
TEST_F(MapEditPanelRunTest, TheReturnThatAnswersSaveDoesNotPressSaveAgain)
{
    const std::string missions = File("sample/stage1/stage.mapmission");
    const std::map<std::string, std::string> before = ScenarioFiles(File("sample"));
    const ino_t startInode = Inode(missions);
    ASSERT_NE(startInode, 0u);

    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    script.Click(kMissionGroup.Click(), 20);
    script.Click(kMissionSaveMap.Click(), 10);
    script.At("-Return", 20);
    ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_GAME_INPUT='" + script.Text() +
                                             "' TARVIN_DIALOG_INPUT='return +return escape'"),
              0)
        << Output();

    const std::vector<std::string> dialogs = Dialogs();
    ASSERT_EQ(dialogs.size(), 2u) << Report();
    EXPECT_EQ(dialogs[0].rfind("dialog CFilePickerDialog \"Save As\"", 0), 0u) << dialogs[0];
    EXPECT_EQ(dialogs[1].rfind("dialog CMessageBoxDialog ", 0), 0u) << dialogs[1];
    // Written through a new file renamed over the old one, with the same bytes.
    EXPECT_NE(Inode(missions), startInode) << "the missions were not saved";
    ExpectFilesAsBefore(before);
}

// Map->, New: Return, held as "Map New?" closes, empties the map; the question is not asked
// again and nothing is written. The window's close then asks about the emptied map, and No
// leaves the file as it was.
TEST_F(MapEditPanelRunTest, TheReturnThatAnswersMapNewDoesNotAskAgain)
{
    const std::map<std::string, std::string> before = ScenarioFiles(File("sample"));

    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    script.Click(kMapGroup.Click(), 20);
    const int beforeFrame = script.Frame();
    script.Click(kMapNew.Click(), 10);
    script.At("-Return", 20);
    const int lastFrame = script.Frame();
    const std::string trace = File("trace.txt");
    ASSERT_EQ(RunProgram(lastFrame, "TARVIN_GAME_INPUT='" + script.Text() +
                                        "' TARVIN_DIALOG_INPUT='+return click:" +
                                        MapQuestionButton("sample\\stage1\\stage.map", IDNO) +
                                        "' TARVIN_ENTITY_TRACE='" + trace + "'"),
              0)
        << Output();

    const std::vector<std::string> dialogs = Dialogs();
    ASSERT_EQ(dialogs.size(), 2u) << Report();
    EXPECT_EQ(dialogs[0].rfind("dialog CMessageBoxDialog ", 0), 0u) << dialogs[0];
    EXPECT_EQ(dialogs[1].rfind("dialog CMessageBoxDialog ", 0), 0u) << dialogs[1];
    EXPECT_EQ(std::stoi(Field(dialogs[1], "game_frames")), lastFrame) << dialogs[1];
    const std::string traced = ReadBytes(trace);
    EXPECT_FALSE(editor_run::TracedObjects(traced, beforeFrame).empty()) << "no objects before the new map";
    ASSERT_FALSE(editor_run::CameraAt(traced, lastFrame - 1).empty()) << "frame " << lastFrame - 1 << " not traced";
    EXPECT_TRUE(editor_run::TracedObjects(traced, lastFrame - 1).empty()) << "the map was not emptied";
    ExpectFilesAsBefore(before);
}

// Mission->, the map's Edit clicked in its middle, where the caret pad's detail button and
// backdrop lie under it: the stage's mission list opens; Escape closes it.
TEST_F(MapEditPanelRunTest, TheMapsMissionEditDrawnOverTheCaretPadOpensTheMissionList)
{
    const std::map<std::string, std::string> before = ScenarioFiles(File("sample"));

    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    script.Click(kMissionGroup.Click(), 20);
    script.Click(kMissionEditMap.Click(), 10);
    ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='escape'"), 0)
        << Output();

    const std::vector<std::string> dialogs = Dialogs();
    ASSERT_EQ(dialogs.size(), 1u) << Report();
    EXPECT_EQ(dialogs[0].rfind("dialog CMissionEntryDlg \"Mission Entry\"", 0), 0u) << dialogs[0];
    // The caret stayed where the editor opened.
    EXPECT_EQ(LineStarting("state \"@EditCaret(x)\" "), "state \"@EditCaret(x)\" \"0.000\"") << Report();
    EXPECT_EQ(LineStarting("state \"@EditCaret(y)\" "), "state \"@EditCaret(y)\" \"0.000\"");
    EXPECT_EQ(LineStarting("state \"@EditCaret(z)\" "), "state \"@EditCaret(z)\" \"0.000\"");
    ExpectFilesAsBefore(before);
}

}  // namespace
