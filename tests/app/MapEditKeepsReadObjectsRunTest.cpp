// The map editor's Ctrl+S in the real program on stage 1 of the sample, started as main()
// starts it, with no test host: the console's MAPEDITMENU and the menu key open the editor.
// The stage's map holds two lines an author may write: an object named with a leading "@",
// and one whose "[Profile]" names no definition; the stage's start-up mission makes an
// object named with a leading "@" too. The save writes the map back byte for byte: both
// lines kept, the mission's object left out, no other file of the program folder changed.

#include "tests/support/EditorRunTest.h"
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using MapEditKeepsReadObjectsRunTest = EditorRunTest;

// `line` (a map line of the sample) with its instance and definition names replaced.
std::string Renamed(const std::string& line, const std::string& from, const std::string& name,
                    const std::string& define)
{
    const std::string profile = "[Profile], \"" + from + "\", ";
    const size_t end = line.find(", [Position]");
    EXPECT_EQ(line.rfind(profile, 0), 0u) << line;
    EXPECT_NE(end, std::string::npos) << line;
    return "[Profile], \"" + name + "\", \"" + define + "\"" + line.substr(end);
}

TEST_F(MapEditKeepsReadObjectsRunTest, AnAtNamedObjectAndOneWithoutDefinitionKeepTheirLines)
{
    const std::string mapPath = File("sample/stage1/stage.map");
    std::vector<std::string> lines = CrLfLinesOf(ReadBytes(mapPath));
    ASSERT_GT(lines.size(), 40u);
    ASSERT_EQ(lines[4].rfind("[Profile], \"left_wall_0\", \"wall/4x4_11\", ", 0), 0u) << lines[4];
    // In the middle of the map, in the form the editor writes.
    lines.insert(lines.begin() + 10, Renamed(lines[4], "left_wall_0", "@marker", "wall/4x4_11"));
    lines.insert(lines.begin() + 20, Renamed(lines[4], "left_wall_0", "ghost", ""));
    std::string map;
    for (const std::string& line : lines)
        map += line;
    WriteBytes(mapPath, map);

    // The start-up mission makes "@made" beside the stage's own objects.
    const std::string missionPath = File("sample/stage1/stage.mapmission");
    std::string missions = ReadBytes(missionPath);
    const std::string anchor = "<Mission>, [Enable], \"save_point\", TRUE\r\n";
    const size_t at = missions.find(anchor);
    ASSERT_NE(at, std::string::npos) << MissingSampleText(missionPath, anchor);
    missions.insert(at + anchor.size(), "<Object>, [TempCreate], \"@made\", \"crate\", -6, -1, 10\r\n");
    WriteBytes(missionPath, missions);
    std::map<std::string, std::string> before = ProgramFolderFiles(m_folder.path);

    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    const int saveFrame = script.Frame();
    script.At("+Left_Ctrl", 2).At("S", 2).At("-Left_Ctrl", 6);
    ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_ENTITY_TRACE='" +
                                             File("trace.txt") + "'"),
              0)
        << Output();
    EXPECT_EQ(LineStarting("switch MAPEDITMENU "), "switch MAPEDITMENU 1 -1") << Report();

    // All three were in the stage when it was saved.
    std::vector<std::string> traced;
    for (const editor_run::Placed& object : editor_run::TracedObjects(ReadBytes(File("trace.txt")), saveFrame))
        traced.push_back(object.name);
    for (const char* name : {"@marker", "ghost", "@made"})
        EXPECT_NE(std::find(traced.begin(), traced.end(), name), traced.end()) << name;

    const std::string saved = ReadBytes(mapPath);
    EXPECT_TRUE(saved == map) << saved;
    EXPECT_EQ(saved.find("@made"), std::string::npos);
    EXPECT_EQ(LinesStarting("message Map saved"), std::vector<std::string>{"message Map saved : sample\\stage1\\stage.map"})
        << Report();
    std::map<std::string, std::string> after = ProgramFolderFiles(m_folder.path);
    after.erase("trace.txt");
    EXPECT_TRUE(after == before);
}

}  // namespace
