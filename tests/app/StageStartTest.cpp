// The real program started on a fixture scenario, watched only through its exit report: the
// start stage loads on the stage loader thread, its "__startup" sets the mission state and
// the switches, a mission waiting on a value another mission sets fires, and a close sent
// while the stage loads is refused until the load is over.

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

TEST_F(StageStartTest, ACloseDuringTheLoadIsRefusedAndTheNextOneEndsTheProgram)
{
    // The loader sends the close and holds the load until the main thread, pumping events,
    // has refused it; the close after 20 frames of play then ends the program.
    ASSERT_EQ(Run(20, "TARVIN_CLOSE_DURING_LOAD=1"), 0) << Output();
    ASSERT_FALSE(m_report.empty()) << Output();
    EXPECT_EQ(m_report[0], "frames=20 width=640 height=480");
    EXPECT_TRUE(Has("refused_closes=1")) << Report();
    // The load that was running when the close came finished.
    EXPECT_TRUE(Has("state \"stage_name\" \"opening\"")) << Report();
    EXPECT_TRUE(Has("state \"watcher_saw\" \"scenario\"")) << Report();
}

}  // namespace
