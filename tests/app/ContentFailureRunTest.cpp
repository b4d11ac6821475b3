// The real program on copies of the two-room fixture scenario, each broken as a modder might
// break it: a living type that living.txt does not define, the first stage's map or folder
// missing, its map empty (or of blank lines only) or a folder, a jump to a label the mission does not hold, and a field material line whose
// numbers are all huge. Each is named by a message line (once), and the game goes on: the
// other livings are borne, the script runs on past the failed jump, and the huge line plays
// about as fast as the unbroken scenario does. Checked in the exit report, the entity trace
// and the run's wall time.

#include "tests/support/LittleEndianBytes.h"
#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Replaces the first `from` in a file of the copied scenario. Fails the test, naming the text,
// when the scenario does not hold it. Call inside ASSERT_NO_FATAL_FAILURE.
void ReplaceInCopy(const std::string& path, const std::string& from, const std::string& to)
{
    std::string text = ReadBytes(path);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << path << " does not hold: " << from;
    text.replace(at, from.size(), to);
    WriteBytes(path, text);
}

// Seconds on a steady clock.
double Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The names of the entities the trace shows, over the whole run.
std::set<std::string> TracedNames(const std::string& path)
{
    std::set<std::string> names;
    std::istringstream in(ReadBytes(path));
    for (std::string line; std::getline(in, line);) {
        const size_t open = line.find(" \"");
        if (open == std::string::npos || line.find_first_not_of("0123456789") != open)
            continue;
        const size_t close = line.find('"', open + 2);
        if (close != std::string::npos)
            names.insert(line.substr(open + 2, close - open - 2));
    }
    return names;
}

class ContentFailureRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.path.empty());
        ASSERT_NO_FATAL_FAILURE(CopyProgramInto(m_folder.path));
        CopyTwoRoomsInto(m_folder.path);
    }

    std::string Path(const std::string& name) const { return m_folder.path + "/" + name; }

    // The report's message lines, in order.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : m_report) {
            if (line.rfind("message ", 0) == 0)
                lines.push_back(line.substr(8));
        }
        return lines;
    }

    int CountMessage(const std::string& text) const
    {
        const std::vector<std::string> lines = Messages();
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }
};

TEST_F(ContentFailureRunTest, AnUndefinedLivingTypeIsNamedAndNotBorneWhileTheGameGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(ReplaceInCopy(Path("sample/stage1/stage.mapmission"),
                                          "<Living>, [Born], \"Player\", \"0\", \"-0.5\", \"2\", [LivingType], \"Player\",",
                                          "<Living>, [Born], \"Player\", \"0\", \"-0.5\", \"2\", [LivingType], \"Nobody\","));
    ASSERT_EQ(RunProgram(60, "TARVIN_ENTITY_TRACE='" + Path("trace.txt") + "'"), 0) << Output();
    EXPECT_EQ(m_report[0], "frames=60 width=640 height=480") << Report();
    EXPECT_EQ(CountMessage("Living type not found : living.txt : Nobody"), 1) << Report();

    // The start mission went on past the refused line: the enemy after it was borne.
    const std::set<std::string> names = TracedNames(Path("trace.txt"));
    EXPECT_EQ(names.count("Player"), 0u) << "no frozen, unseen player";
    EXPECT_EQ(names.count("Enemy"), 1u);
}

// The window icon the scenario names is a .bmp whose header claims 4194304 x 4194304 pixels:
// the program starts without that icon and plays on (SDL used to be asked for a surface of
// terabytes first).
TEST_F(ContentFailureRunTest, AnIconFileClaimingAHugeSizeIsLeftOutAndTheGameStarts)
{
    ASSERT_NO_FATAL_FAILURE(ReplaceInCopy(Path("sample/scenario.txt"), "\"stage1\"\r\n", "\"stage1\", \"icon.bmp\"\r\n"));
    std::string bmp = "BM";
    Put32(bmp, 54 + 16);
    Put32(bmp, 0);
    Put32(bmp, 54);
    Put32(bmp, 40);
    Put32(bmp, 0x400000);
    Put32(bmp, 0x400000);
    Put16(bmp, 1);
    Put16(bmp, 24);
    for (int i = 0; i < 6; ++i)
        Put32(bmp, 0);
    bmp += std::string(16, '\x40');
    WriteBytes(Path("sample/icon.bmp"), bmp);
    ASSERT_EQ(RunProgram(30, ""), 0) << Output();
    EXPECT_EQ(m_report[0], "frames=30 width=640 height=480") << Report();
    EXPECT_EQ(ReadBytes(Path("sample/icon.bmp")), bmp);
}

TEST_F(ContentFailureRunTest, AMissingEmptyOrUnreadableStageMapOrFolderIsNamedOnce)
{
    struct Case {
        const char* what;
        void (*breakIt)(const std::string& folder);
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"the map removed",
         [](const std::string& folder) { std::filesystem::remove(folder + "/sample/stage1/stage.map"); },
         {"Map not found : stage.map"}},
        // A map that places nothing leaves a white void and an endless fall, as a missing one.
        {"the map emptied", [](const std::string& folder) { WriteBytes(folder + "/sample/stage1/stage.map", ""); },
         {"Map is empty : stage.map"}},
        {"the map of blank lines only",
         [](const std::string& folder) { WriteBytes(folder + "/sample/stage1/stage.map", "\r\n  \r\n\t\r\n"); },
         {"Map is empty : stage.map"}},
        {"the map a folder",
         [](const std::string& folder) {
             std::filesystem::remove(folder + "/sample/stage1/stage.map");
             std::filesystem::create_directory(folder + "/sample/stage1/stage.map");
         },
         {"Map not readable : stage.map"}},
        {"the stage's folder renamed in the table",
         [](const std::string& folder) {
             ReplaceInCopy(folder + "/sample/scenario.txt", "\"splash.bmp\", \"stage1\",", "\"splash.bmp\", \"nothere\",");
         },
         {"Invalid stage folder : nothere", "Map not found : stage.map"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CopyTwoRoomsInto(m_folder.path);
        ASSERT_NO_FATAL_FAILURE(c.breakIt(m_folder.path));
        ASSERT_EQ(RunProgram(30, ""), 0) << Output();
        EXPECT_EQ(m_report[0], "frames=30 width=640 height=480") << Report();
        for (const std::string& message : c.messages) {
            EXPECT_EQ(CountMessage(message), 1) << message << "\n" << Report();
            EXPECT_NE(Output().find(message + "\n"), std::string::npos) << message << "\n" << Output();
        }
        // The scenario's stage folder is whole again for the next case.
        std::filesystem::remove_all(m_folder.path + "/sample");
    }
}

// The opening shows its frame, then jumps to a label it does not hold: the lines after the
// jump run (they hide the frame again and set a value), instead of the jump holding the
// script, and its frame, for good.
TEST_F(ContentFailureRunTest, AJumpToAMissingLabelIsNamedAndTheScriptGoesOn)
{
    const std::string shown = "<Frame>, [FrameVisible], TRUE, TRUE, TRUE\r\n";
    ASSERT_NO_FATAL_FAILURE(ReplaceInCopy(Path("sample/stage1/stage.mapmission"), shown,
                                          shown + "<Frame>, :Jump, Skip\r\n"
                                                  "<Frame>, [FrameVisible], FALSE, FALSE, FALSE\r\n"
                                                  "<State>, [SetStateBool], after_jump, TRUE\r\n"
                                                  "<Frame>, [TimeWait], 1000\r\n"));
    ASSERT_EQ(RunProgram(60, ""), 0) << Output();
    EXPECT_EQ(CountMessage("Label not found : Skip (sample\\stage1\\stage.mapmission) [opening]"), 1) << Report();
    EXPECT_EQ(LineStarting("state \"after_jump\" "), "state \"after_jump\" \"TRUE\"") << Report();
}

// Every number of the stone's landing sparks 4294967296: the count is clamped and named, and
// 150 frames take about as long as the unbroken scenario's (they took ten times as long before).
TEST_F(ContentFailureRunTest, AHugeEffectLineIsClampedAndPlaysAtTheSamplesPace)
{
    const auto timed = [this] {
        const double start = Now();
        EXPECT_EQ(RunProgram(150, ""), 0) << Output();
        return Now() - start;
    };
    const double sample = timed();
    EXPECT_EQ(m_report[0], "frames=150 width=640 height=480") << Report();
    EXPECT_EQ(CountMessage("Effect count clamped to 1024 : stone, land, [Tinkerbell]"), 0) << Report();

    const std::string huge = "4294967296";
    ASSERT_NO_FATAL_FAILURE(ReplaceInCopy(
        Path("sample/stage1/fieldmaterial.txt"),
        "\"stone\", \"land\", [Tinkerbell], \"spark.dds\", 0.2000, 1.0000, 0.6000, 5, 0.5000, 1.0000, TRUE",
        "\"stone\", \"land\", [Tinkerbell], \"spark.dds\", " + huge + ", " + huge + ", " + huge + ", " + huge + ", " +
            huge + ", " + huge + ", TRUE"));
    const double broken = timed();
    EXPECT_EQ(m_report[0], "frames=150 width=640 height=480") << Report();
    EXPECT_EQ(CountMessage("Effect count clamped to 1024 : stone, land, [Tinkerbell]"), 1) << Report();
    EXPECT_LT(broken, sample * 2.5) << "unbroken it took " << sample << " s, the huge line " << broken
                                    << " s";
}

}  // namespace
