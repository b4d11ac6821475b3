// The exit report's checkpoints on a fixture scenario whose stage completes itself, which
// starts it again: the frame that starts the load leaves the mission state to the stage
// loader thread, so a checkpoint named there is read after the loaded stage's first frame
// and never shows the state the load throws away.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 100;

class RunCheckpointTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CopyProgramInto(m_folder.path));
        fs::copy(fs::path(TARVIN_FIXTURES) / "stagestart", m_folder.path, fs::copy_options::recursive);
        // 0.7 s of fixed steps: the stage starts again about every 42 frames. "completed" is
        // set on the very frame that asks for the restart.
        WriteBytes(m_folder.path + "/story/opening/stage.mapmission",
                   "\"__startup\"\r\n\"Start\"\r\nCONDITION:\r\nEVENT:\r\n"
                   "<State>, [SetStateBool], stage_started, TRUE\r\n"
                   "<Mission>, [Enable], \"complete\", TRUE\r\n\r\n"
                   "\"complete\"\r\n\"Completes the stage\"\r\nCONDITION:\r\nEVENT:\r\n"
                   "<Frame>, [TimeWait], 0.5000\r\n"
                   "<State>, [SetStateBool], completing, TRUE\r\n"
                   "<Frame>, [TimeWait], 0.2000\r\n"
                   "<State>, [SetStateBool], completed, TRUE\r\n"
                   "<Cheat>, [SetParam], STAGECOMPLETE\r\n");
        WriteBytes(m_folder.path + "/cheat.txt", "XFLEXIBLEFPS\r\n");
    }
};

TEST_F(RunCheckpointTest, ACheckpointAtAStageLoadIsReadOnceTheLoadedStageHasRun)
{
    // Every frame, and requests that are no frame or name one twice.
    std::string frames;
    for (int frame = 1; frame <= kFrames; ++frame)
        frames += std::to_string(frame) + ",";
    ASSERT_EQ(RunProgram(kFrames, "TARVIN_CHECKPOINTS='" + frames + "0,x,50'"), 0) << Output();
    EXPECT_NE(Output().find("TARVIN_CHECKPOINTS: expected a frame number of 1 or more, got \"0\""), std::string::npos)
        << Output();
    EXPECT_NE(Output().find("got \"x\""), std::string::npos) << Output();
    EXPECT_EQ(LinesStarting("checkpoint 50 read_at=").size(), 1u);
    EXPECT_EQ(StageKey(), "opening");

    int deferred = 0;
    int lastCompleting = 0;
    int freshAfterCompleting = 0;
    for (int frame = 1; frame <= kFrames; ++frame) {
        SCOPED_TRACE("checkpoint " + std::to_string(frame));
        const RunCheckpoint checkpoint = Checkpoint(frame);
        ASSERT_NE(checkpoint.readAt, 0) << Report();
        EXPECT_TRUE(checkpoint.readAt == frame || checkpoint.readAt == frame + 1) << checkpoint.readAt;
        deferred += checkpoint.readAt != frame ? 1 : 0;
        EXPECT_EQ(checkpoint.stageKey, "opening");
        EXPECT_EQ(checkpoint.State("scenario_started"), checkpoint.State("stage_started"));
        EXPECT_EQ(checkpoint.states.count("completed"), 0u) << "the state of a stage being thrown away";
        if (checkpoint.State("completing") == "TRUE")
            lastCompleting = frame;
        else if (lastCompleting > 0 && freshAfterCompleting == 0)
            freshAfterCompleting = frame;
    }
    // The stage was started again within the run, and the checkpoints saw it.
    EXPECT_GT(lastCompleting, 0);
    EXPECT_GT(freshAfterCompleting, 0);
    EXPECT_LE(deferred, 3);
}

}  // namespace
