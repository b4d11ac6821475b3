// A map with many placed objects of a definition without a model, in the real program on
// stage 1 of the sample, started as main() starts it: in play and in the map editor (opened
// from the console's MAPEDITMENU and the menu key) they are reported in one line with their
// count, on screen and on standard error, not one line an object.

#include "tests/support/EditorRunTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using ModellessObjectsRunTest = EditorRunTest;

constexpr int kObjects = 300;

TEST_F(ModellessObjectsRunTest, ManyObjectsWithoutAModelAreOneLineWithTheirCount)
{
    // Small boxes of a definition without a model (the crate's, renamed, its model taken
    // away), in the cube of the crate beside the start.
    const std::string defines = File("sample/stage1/obj_define.txt");
    std::string defineText = ReadBytes(defines);
    const size_t crate = defineText.find("[Profile], \"crate\", \"\", [Model], \"_a_box:\"");
    ASSERT_NE(crate, std::string::npos) << MissingSampleText(defines, "crate");
    std::string dotDefine = defineText.substr(crate, defineText.find('\n', crate) + 1 - crate);
    dotDefine.replace(dotDefine.find("\"crate\""), 7, "\"dotdef\"");
    dotDefine.replace(dotDefine.find("\"_a_box:\""), 9, "\"\"");
    WriteBytes(defines, defineText + dotDefine);
    std::string map = ReadBytes(File("sample/stage1/stage.map"));
    char line[160];
    for (int i = 0; i < kObjects; ++i) {
        std::snprintf(line, sizeof line, "[Profile], \"dot%d\", \"dotdef\", [Position], %.4f, -0.5000, %.4f, \r\n", i,
                      -6.0 + (i % 20 + 0.5) / 20.0, 3.0 + (i / 20 + 0.5) / 20.0);
        map += line;
    }
    WriteBytes(File("sample/stage1/stage.map"), map);

    GameInputScript script(30);
    script.OpenMapEditorFromConsole(30);
    ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_GAME_INPUT='" + script.Text() + "'"), 0) << Output();

    const std::string gathered = "Invalid Data : " + std::to_string(kObjects) + " objects of dotdef []";
    // Added again every frame they are in view, always as the one line.
    const std::vector<std::string> reported = LinesStarting("message Invalid Data");
    ASSERT_FALSE(reported.empty()) << Report();
    for (const std::string& message : reported)
        EXPECT_EQ(message, "message " + gathered);
    // Standard error names it once.
    std::vector<std::string> written;
    for (const std::string& text : Lines(Output())) {
        if (text.find("Invalid Data") != std::string::npos)
            written.push_back(text);
    }
    EXPECT_EQ(written, std::vector<std::string>{gathered}) << Output();
}

}  // namespace
