// The real program on copies of the two-room fixture scenario, one of its files damaged as a
// save gone wrong leaves it: random bytes in the stage's or the scenario's mission file or in
// the stage map, the item file saved as UTF-8 or with many short lines, a mission file and a
// map saved as UTF-16. Each file is named in one message line, on screen (the exit report
// lists the lines) and on standard error, instead of nothing or hundreds of lines; the game
// plays on and no file of the scenario is changed.

#include "tests/support/ProgramRunTest.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

// `text` (Shift-JIS) in another encoding, as an editor that saved it so would write it.
std::string Recoded(const std::string& text, const char* encoding)
{
    iconv_t convert = iconv_open(encoding, "CP932");
    EXPECT_NE(convert, reinterpret_cast<iconv_t>(-1)) << encoding;
    std::string out(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* to = out.data();
    size_t outLeft = out.size();
    EXPECT_NE(iconv(convert, &in, &inLeft, &to, &outLeft), static_cast<size_t>(-1)) << encoding;
    iconv_close(convert);
    out.resize(out.size() - outLeft);
    return out;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

struct Case {
    const char* name;  // of the test
    const char* what;
    const char* file;  // in the scenario folder
    std::string (*damage)(const std::string& original);
    // The line naming it; one ending " : " goes on with "<n> of <n> lines", every line
    // unusable.
    const char* line;
};

// What ctest shows of a case.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.what;
}

const Case kCases[] = {
    {"RandomStageMissionFile", "random bytes for the stage's mission file", "stage1/stage.mapmission",
     [](const std::string&) { return NoiseBytes(5000, 2026); }, "Mission file not usable : stage.mapmission : "},
    {"RandomScenarioMissionFile", "random bytes for the scenario's mission file", "scenario.mapmission",
     [](const std::string&) { return NoiseBytes(5000, 2026); }, "Mission file not usable : scenario.mapmission : "},
    {"RandomStageMap", "random bytes for the stage map", "stage1/stage.map", [](const std::string&) { return NoiseBytes(20000, 2026); },
     "Map not usable : stage.map : "},
    {"Utf8ItemFile", "the item file saved as UTF-8", "item_define.txt",
     [](const std::string& original) { return Recoded(original, "UTF-8"); },
     "Item file not Shift-JIS : item_define.txt : UTF-8"},
    {"Utf16MissionFile", "the stage's mission file saved as UTF-16", "stage1/stage.mapmission",
     [](const std::string& original) { return "\xFF\xFE" + Recoded(original, "UTF-16LE"); },
     "Mission file not Shift-JIS : stage.mapmission : UTF-16"},
    {"Utf16MapWithoutMark", "the stage map saved as UTF-16 without a byte order mark", "stage1/stage.map",
     [](const std::string& original) { return Recoded(original, "UTF-16BE"); },
     "Map not Shift-JIS : stage.map : UTF-16"},
    // Ten lines of one field each after the fixture's 24 items: gathered, not ten lines.
    {"ManyShortItemLines", "ten short lines in the item file", "item_define.txt",
     [](const std::string& original) {
         std::string text = original;
         for (int i = 0; i < 10; ++i)
             text += "short line\r\n";
         return text;
     },
     "Item lines not usable : item_define.txt : 10 of 34 lines, first line 36"},
};

// One run per case, so that the runs can go side by side.
class DamagedContentRunTest : public ProgramRunTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.path.empty());
        ASSERT_NO_FATAL_FAILURE(CopyProgramInto(m_folder.path));
        CopyTwoRoomsInto(m_folder.path);
    }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : m_report) {
            if (line.rfind("message ", 0) == 0)
                lines.push_back(line.substr(8));
        }
        return lines;
    }
};

TEST_P(DamagedContentRunTest, TheFileIsNamedInOneLineAndNoFileIsChanged)
{
    const Case& c = GetParam();
    SCOPED_TRACE(c.what);
    const std::string path = m_folder.path + "/sample/" + c.file;
    WriteBytes(path, c.damage(ReadBytes(path)));
    const std::map<std::string, std::string> before = ProgramFolderFiles(m_folder.path);

    ASSERT_EQ(RunProgram(60, ""), 0) << Output();
    EXPECT_EQ(m_report[0], "frames=60 width=640 height=480") << Report();

    // One line, the file's; nothing else, and no line for each of its lines.
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 1u) << Report();
    const std::string& line = messages[0];
    const std::string expected = c.line;
    if (expected.back() == ' ') {
        ASSERT_EQ(line.rfind(expected, 0), 0u) << line;
        int unusable = 0;
        int lines = 0;
        ASSERT_EQ(std::sscanf(line.c_str() + expected.size(), "%d of %d lines", &unusable, &lines), 2) << line;
        EXPECT_EQ(line, expected + std::to_string(lines) + " of " + std::to_string(lines) + " lines");
        EXPECT_GT(lines, 10) << line;
    } else {
        EXPECT_EQ(line, expected);
    }
    EXPECT_EQ(Count(Output(), line + "\n"), 1u) << Output();

    // Nothing was written back over the damaged file, or any other.
    const std::map<std::string, std::string> after = ProgramFolderFiles(m_folder.path);
    for (const auto& [name, bytes] : before) {
        const auto found = after.find(name);
        ASSERT_NE(found, after.end()) << name;
        EXPECT_TRUE(found->second == bytes) << name << " changed";
    }
    for (const auto& [name, bytes] : after)
        EXPECT_EQ(before.count(name), 1u) << name << " was written";
}

// Shift-JIS text an old editor saved: half-width kana whose bytes also pair up as UTF-8, and
// the end-of-file mark (Ctrl+Z) after the last line. No line names these files.
class OldEditorContentRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.path.empty());
        ASSERT_NO_FATAL_FAILURE(CopyProgramInto(m_folder.path));
        CopyTwoRoomsInto(m_folder.path);
    }
};

TEST_F(OldEditorContentRunTest, HalfWidthKanaAndAnEndOfFileMarkAreNamedNowhere)
{
    // A map object named in two half-width kana ("te su"), in a map of no other bytes beyond
    // ASCII; the stage's mission file ends in the mark.
    const std::string map = m_folder.path + "/sample/stage1/stage.map";
    std::string text = ReadBytes(map);
    const size_t name = text.find("\"floor_0_0\"");
    ASSERT_NE(name, std::string::npos);
    text.replace(name, 11, "\"floor_\xC3\xBD\"");
    WriteBytes(map, text);
    const std::string missions = m_folder.path + "/sample/stage1/stage.mapmission";
    WriteBytes(missions, ReadBytes(missions) + "\x1A");
    const std::map<std::string, std::string> before = ProgramFolderFiles(m_folder.path);

    ASSERT_EQ(RunProgram(60, ""), 0) << Output();
    EXPECT_EQ(m_report[0], "frames=60 width=640 height=480") << Report();
    EXPECT_EQ(LinesStarting("message "), std::vector<std::string>{}) << Report();
    EXPECT_EQ(Output().find("Shift-JIS"), std::string::npos) << Output();
    EXPECT_EQ(Output().find("not usable"), std::string::npos) << Output();
    EXPECT_TRUE(ProgramFolderFiles(m_folder.path) == before) << "a file was written";
}

INSTANTIATE_TEST_SUITE_P(Damaged, DamagedContentRunTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
