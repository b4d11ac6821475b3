// The map editor's Ctrl+S in the real program on stage 1 of the sample, started as main()
// starts it, with no test host: the console's MAPEDITMENU and the menu key open the editor.
// A map whose lines stand in another order than the tree would walk them is written back in
// its own order, byte for byte.

#include "tests/support/EditorRunTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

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
    // The lamp's function changes its light as the stage runs, and its map line carries the
    // light it has: held still, every line is as the stage read it.
    ASSERT_NO_FATAL_FAILURE(TakeSampleStageOneFunctions(m_folder.path, {"[Profile], \"lamp\""}));

    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    script.At("+Left_Ctrl", 2).At("S", 2).At("-Left_Ctrl", 6);
    ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_GAME_INPUT='" + script.Text() + "'"), 0) << Output();
    EXPECT_EQ(LineStarting("switch MAPEDITMENU "), "switch MAPEDITMENU 1 -1") << Report();

    const std::string saved = ReadBytes(mapPath);
    EXPECT_EQ(saved.size(), reversed.size());
    EXPECT_TRUE(saved == reversed) << LinesApart(CrLfLinesOf(saved), lines);
}

}  // namespace
