// The map editor's Ctrl+S in the real program on stage 1 of the sample, started as main()
// starts it, with no test host: the console's MAPEDITMENU and the menu key open the editor.
// A map whose lines stand in another order than the tree would walk them is written back in
// its own order, byte for byte, although the stage ran first: the lamp's function has lit its
// glow, and the map keeps the lamp as it was placed. A message line names the file written;
// no other file of the program folder changes. A Save As onto a folder that does not exist
// fails and leaves the map file as it was: the Ctrl+S after it writes the stage's map.

#include "tests/support/EditorRunTest.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace built_in_layout;

using MapEditSaveOrderRunTest = EditorRunTest;

// The places where two texts' lines differ, with both lines.
std::string LinesApart(const std::vector<std::string>& actual, const std::vector<std::string>& wanted)
{
    std::string text;
    for (size_t i = 0; i < std::max(actual.size(), wanted.size()); ++i) {
        const std::string a = i < actual.size() ? actual[i] : "(none)";
        const std::string w = i < wanted.size() ? wanted[i] : "(none)";
        if (a != w)
            text += "line " + std::to_string(i + 1) + ": " + a + " / wanted " + w + "\n";
    }
    return text;
}

TEST_F(MapEditSaveOrderRunTest, AnUnchangedMapInReversedOrderIsSavedByteForByte)
{
    const std::string mapPath = File("sample/stage1/stage.map");
    std::vector<std::string> lines = CrLfLinesOf(ReadBytes(mapPath));
    ASSERT_GT(lines.size(), 40u);
    ASSERT_EQ(lines.back().substr(lines.back().size() - 2), "\r\n");
    std::reverse(lines.begin(), lines.end());
    std::string reversed;
    for (const std::string& line : lines)
        reversed += line;
    WriteBytes(mapPath, reversed);
    const std::string lampLine = "[Profile], \"lamp\", \"lamp\", ";
    ASSERT_NE(reversed.find(lampLine), std::string::npos);
    ASSERT_NE(reversed.find("[VisibleEx], FALSE, TRUE, FALSE, ", reversed.find(lampLine)), std::string::npos);
    std::map<std::string, std::string> before = ProgramFolderFiles(m_folder.path);

    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    script.At("+Left_Ctrl", 2).At("S", 2).At("-Left_Ctrl", 6);
    ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_ENTITY_TRACE='" +
                                             File("trace.txt") + "'"),
              0)
        << Output();
    EXPECT_EQ(LineStarting("switch MAPEDITMENU "), "switch MAPEDITMENU 1 -1") << Report();

    // The lamp glowed while the editor was open: its function had run.
    const std::string trace = ReadBytes(File("trace.txt"));
    bool glowed = false;
    for (const std::string& line : Lines(trace)) {
        float size = 0.0f;
        glowed = glowed || (std::sscanf(line.c_str(), "%*d object \"lamp\" %*f %*f %*f %f", &size) == 1 && size > 0.0f);
    }
    EXPECT_TRUE(glowed) << "the lamp's function did not run";

    const std::string saved = ReadBytes(mapPath);
    EXPECT_EQ(saved.size(), reversed.size());
    EXPECT_TRUE(saved == reversed) << LinesApart(CrLfLinesOf(saved), lines);
    EXPECT_EQ(LinesStarting("message Map saved"), std::vector<std::string>{"message Map saved : sample\\stage1\\stage.map"})
        << Report();
    // Nothing else was written.
    std::map<std::string, std::string> after = ProgramFolderFiles(m_folder.path);
    after.erase("trace.txt");
    EXPECT_TRUE(after == before);
}

TEST_F(MapEditSaveOrderRunTest, AFailedSaveAsLeavesCtrlSWritingTheStagesMap)
{
    const std::string mapPath = File("sample/stage1/stage.map");
    const std::string map = ReadBytes(mapPath);
    struct stat before {};
    ASSERT_EQ(stat(mapPath.c_str(), &before), 0);
    const std::string unwritable = File("missing/stage.map");
    std::map<std::string, std::string> files = ProgramFolderFiles(m_folder.path);

    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    script.Click(kMapGroup.Click(), 8);
    script.Click(kMapSave.Click(), 10);
    script.At("+Left_Ctrl", 2).At("S", 2).At("-Left_Ctrl", 6);
    // The save dialog's file name, clicked right of its text, takes a path in a folder that
    // does not exist; Return closes the box that says it could not be written.
    const std::string steps = "click:430:362 end backspace*200 text:" + unwritable + " return return";
    ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" + steps + "'"),
              0)
        << Output();

    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    ASSERT_EQ(dialogs.size(), 2u) << Report();
    EXPECT_EQ(dialogs[0].rfind("dialog CFilePickerDialog \"Save As\"", 0), 0u) << dialogs[0];
    EXPECT_EQ(dialogs[1].rfind("dialog CMessageBoxDialog ", 0), 0u) << dialogs[1];
    EXPECT_FALSE(std::filesystem::exists(File("missing")));
    // Ctrl+S wrote the stage's map (through a new file put in its place), with the same bytes.
    EXPECT_EQ(LinesStarting("message Map saved"), std::vector<std::string>{"message Map saved : sample\\stage1\\stage.map"})
        << Report();
    struct stat after {};
    ASSERT_EQ(stat(mapPath.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "the stage's map was not written";
    EXPECT_TRUE(ReadBytes(mapPath) == map);
    EXPECT_TRUE(ProgramFolderFiles(m_folder.path) == files);
}

}  // namespace
