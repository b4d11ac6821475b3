// The real program on a copy of the sample, started in its first stage with one of the
// stage's files deleted, emptied or cut in half: the stage's mission file, the scenario's
// mission file, the field material file, the object definitions. The stage loads as it did
// (no player, no save slots, no steps, no objects), and the file is named in one message line,
// where it is looked for, on screen (the exit report lists the lines) and on standard error.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

enum class Damage { Deleted, Emptied, CutInHalf };

struct Case {
    const char* name;  // of the test
    const char* file;  // in the sample folder
    Damage damage;
    const char* line;
    const char* named;  // what every line naming the file holds
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.file << (c.damage == Damage::Deleted ? " deleted" : c.damage == Damage::Emptied ? " emptied" : " cut");
}

const Case kCases[] = {
    {"StageMissionFileDeleted", "stage1/stage.mapmission", Damage::Deleted,
     "Mission file not found : stage1\\stage.mapmission", "stage.mapmission"},
    // The scenario's mission file is looked for in the scenario's folder, and named there.
    {"ScenarioMissionFileDeleted", "scenario.mapmission", Damage::Deleted,
     "Mission file not found : sample\\scenario.mapmission", "scenario.mapmission"},
    {"ScenarioMissionFileEmptied", "scenario.mapmission", Damage::Emptied,
     "Mission file empty : sample\\scenario.mapmission", "scenario.mapmission"},
    // The file ends inside an event of the "opening_camera" mission; the missions before it load.
    {"StageMissionFileCut", "stage1/stage.mapmission", Damage::CutInHalf,
     "Mission line not usable : stage.mapmission line 73 : cut short", "stage.mapmission"},
    {"FieldMaterialFileEmptied", "stage1/fieldmaterial.txt", Damage::Emptied,
     "Field material file empty : fieldmaterial.txt", "fieldmaterial.txt"},
    // The map's objects find no definition; one line names them with the file.
    {"ObjectDefinitionFileDeleted", "stage1/obj_define.txt", Damage::Deleted,
     "Object definition file not found : stage1\\obj_define.txt : climb_block, ledge_block, crate and 11 more",
     "obj_define.txt"},
};

class StageFilesMissingRunTest : public ProgramRunTest, public ::testing::WithParamInterface<Case> {};

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_P(StageFilesMissingRunTest, TheFileIsNamedInOneLine)
{
    const Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(CopySampleProgram("stage1"));
    const std::string path = m_folder.path + "/sample/" + c.file;
    if (c.damage == Damage::Deleted) {
        ASSERT_EQ(std::remove(path.c_str()), 0) << path;
    } else {
        const std::string bytes = ReadBytes(path);
        WriteBytes(path, c.damage == Damage::Emptied ? std::string() : bytes.substr(0, bytes.size() / 2));
    }

    ASSERT_EQ(RunProgram(60, ""), 0) << Output();
    EXPECT_EQ(StageKey(), "stage1") << Report();

    // Distinct lines: the line about the objects the stage draws is added again every frame,
    // and stays one line on screen.
    std::vector<std::string> naming;
    for (const std::string& line : LinesStarting("message ")) {
        if (line.find(c.named) != std::string::npos &&
            std::find(naming.begin(), naming.end(), line.substr(8)) == naming.end())
            naming.push_back(line.substr(8));
    }
    ASSERT_EQ(naming.size(), 1u) << Report();
    EXPECT_EQ(naming[0], c.line);
    EXPECT_EQ(Count(Output(), std::string(c.line) + "\n"), 1u) << Output();
}

INSTANTIATE_TEST_SUITE_P(Stage, StageFilesMissingRunTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
