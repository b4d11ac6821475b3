// The real program started on a fixture scenario, watched only through its exit report: the
// start stage loads on the stage loader thread, its "__startup" sets the mission state and
// the switches, a mission waiting on a value another mission sets fires, and a close sent
// while the stage loads is refused until the load is over, then carried out.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Enough placed objects that the stage takes a while to load.
constexpr int kLongMapLines = 4000;

class StageStartTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CopyProgramInto(m_folder.path));
        fs::copy(fs::path(TARVIN_FIXTURES) / "stagestart", m_folder.path, fs::copy_options::recursive);
    }

    // Runs the program until `frames` frames of play have run and a close was sent; `extra`
    // is more of the environment. Answers the exit status and keeps the report's lines.
    int Run(int frames, const std::string& extra = {})
    {
        return RunProgram(frames, extra);
    }

    bool Has(const std::string& line) const
    {
        return std::find(m_report.begin(), m_report.end(), line) != m_report.end();
    }
};

TEST_F(StageStartTest, TheStartStageLoadsOnTheLoaderThreadAndItsMissionsRun)
{
    ASSERT_EQ(Run(30), 0) << Output();
    ASSERT_FALSE(m_report.empty()) << Output();
    EXPECT_EQ(m_report[0], "frames=30 width=640 height=480");

    const std::string threads = LineStarting("main_thread=");
    const std::string main = Field(threads, "main_thread");
    const std::string loader = Field(threads, "stage_loader_thread");
    EXPECT_FALSE(main.empty()) << threads;
    EXPECT_NE(loader, "none") << "no stage was loaded";
    EXPECT_FALSE(loader.empty()) << threads;
    EXPECT_NE(loader, main) << "the stage loaded on the main thread";
    EXPECT_TRUE(Has("refused_closes=0")) << Report();

    // What "__startup" of the start stage (the second row) and of the scenario set.
    for (const char* line : {
             "state \"stage_name\" \"opening\"",
             "state \"lives\" \"3.0000\"",
             "state \"stage_started\" \"TRUE\"",
             "state \"scenario_started\" \"TRUE\"",
             // The watcher waited for the scenario's gate and saw who opened it.
             "state \"watcher_saw\" \"scenario\"",
             // The stage switches were reset before the load, then set by the missions.
             "switch STAGEFOGR 1 35",
             "switch GRAVITYFACTOR 1 80",
             "switch TRANSPARENTFOG 1 -1",
             "switch VISIBLEFOGMAX 0 -1",
             "switch VISIBLEFOGMIN 1 12",
         }) {
        EXPECT_TRUE(Has(line)) << line << "\n" << Report();
    }
    // A mission waiting on a value nobody sets, and one nothing enabled, never ran.
    EXPECT_EQ(LineStarting("state \"never_fired\""), "") << Report();
    EXPECT_EQ(LineStarting("state \"not_enabled_ran\""), "") << Report();
}

TEST_F(StageStartTest, ACloseDuringALongLoadIsRefusedAndCarriedOutWhenTheLoadEnds)
{
    // A long load: a map of many placed objects, and a system save read at the load's very
    // end, which tells that the load ran to its end.
    std::string map;
    for (int i = 0; i < kLongMapLines; ++i) {
        map += "[Profile], \"floor_" + std::to_string(i) + "\", \"floor/4x4_11\", [Position], " +
               std::to_string(i % 64 * 4) + ".0000, -2.0000, " + std::to_string(i / 64 * 4) + ".0000\r\n";
    }
    WriteBytes(m_folder.path + "/story/opening/stage.map", map);
    WriteBytes(m_folder.path + "/story/__SystemSaveSlot.sav", "<MissionState>, \"loaded_to_the_end\", \"TRUE\"\r\n");

    // The loader sends the close as it starts on the stage's files and holds until the main
    // thread, pumping events, has refused it. The program ends by itself when the load ends:
    // no frame of play runs, long before the close after 300 frames would come.
    ASSERT_EQ(Run(300, "TARVIN_CLOSE_DURING_LOAD=1"), 0) << Output();
    ASSERT_FALSE(m_report.empty()) << Output();
    EXPECT_EQ(m_report[0], "frames=0 width=0 height=0");
    EXPECT_TRUE(Has("refused_closes=1")) << Report();
    EXPECT_TRUE(Has("state \"loaded_to_the_end\" \"TRUE\"")) << Report();
}

}  // namespace
