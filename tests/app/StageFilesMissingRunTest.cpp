// The real program on a copy of the sample, started in its first stage with one of the
// stage's files deleted or emptied: the stage's mission file, the scenario's mission file, the
// field material file. The stage loads as it did (no player, no save slots, no steps), and the
// file is named in one message line, on screen (the exit report lists the lines) and on
// standard error.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Case {
    const char* name;  // of the test
    const char* file;  // in the sample folder
    bool remove;       // deleted, else emptied
    const char* line;
    const char* named;  // what every line naming the file holds
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.file << (c.remove ? " deleted" : " emptied");
}

const Case kCases[] = {
    {"StageMissionFileDeleted", "stage1/stage.mapmission", true, "Mission file not found : stage1\\stage.mapmission",
     "stage.mapmission"},
    {"ScenarioMissionFileEmptied", "scenario.mapmission", false, "Mission file empty : sample\\scenario.mapmission",
     "scenario.mapmission"},
    {"FieldMaterialFileEmptied", "stage1/fieldmaterial.txt", false, "Field material file empty : fieldmaterial.txt",
     "fieldmaterial.txt"},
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
    if (c.remove)
        ASSERT_EQ(std::remove(path.c_str()), 0) << path;
    else
        WriteBytes(path, "");

    ASSERT_EQ(RunProgram(60, ""), 0) << Output();
    EXPECT_EQ(StageKey(), "stage1") << Report();

    std::vector<std::string> naming;
    for (const std::string& line : LinesStarting("message ")) {
        if (line.find(c.named) != std::string::npos)
            naming.push_back(line.substr(8));
    }
    ASSERT_EQ(naming.size(), 1u) << Report();
    EXPECT_EQ(naming[0], c.line);
    EXPECT_EQ(Count(Output(), std::string(c.line) + "\n"), 1u) << Output();
}

INSTANTIATE_TEST_SUITE_P(Stage, StageFilesMissingRunTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
