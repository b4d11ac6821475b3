// The real program on stage 1 of the sample, played with the keys a player has: walking onto
// the save point on the platform opens the save menu, whose first slot Return saves (the slot
// files are written and the point's variable holds the slot's number); walking onto the goal's
// pad in the far right corner gives the item that leads to stage 2 and opens the game menu,
// whose opening the stage's "__menu_open" notes.
//
// Each run starts the player a step short of its spot, with the opening left out and the eye
// held still, so that Up walks away from the eye, over the spot.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct PlayerAt {
    int frame = 0;
    double x = 0.0, y = 0.0, z = 0.0;
};

// A box of the floor plan, in world units, as a mission's position condition watches it.
struct Spot {
    double x0, z0, x1, z1;
    bool Holds(const PlayerAt& at) const { return at.x >= x0 && at.x <= x1 && at.z >= z0 && at.z <= z1; }
};

class SampleSavePointAndGoalRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CopySampleProgram("stage1"));
        ASSERT_NO_FATAL_FAILURE(LeaveOutSampleOpening(m_folder.path));
        ASSERT_NO_FATAL_FAILURE(KeepSampleEyeStill(m_folder.path));
    }

    std::string File(const std::string& name) const { return m_folder.path + "/" + name; }

    // Runs 130 frames: Up held from frame 30 to 80, then `key` pressed at frame 100, with
    // checkpoints after frames 25, 95 and 120.
    int WalkUpThenPress(const char* key)
    {
        const std::string input =
            std::string("30:+Up 80:-Up 100:+") + key + " 104:-" + key;
        return RunProgram(130, "TARVIN_GAME_INPUT='" + input + "' TARVIN_CHECKPOINTS=25,95,120 TARVIN_ENTITY_TRACE='" +
                                   File("trace.txt") + "'");
    }

    std::vector<PlayerAt> Player() const
    {
        std::vector<PlayerAt> lines;
        for (const std::string& line : Lines(ReadBytes(File("trace.txt")))) {
            PlayerAt at;
            if (std::sscanf(line.c_str(), "%d \"Player\" %lf %lf %lf", &at.frame, &at.x, &at.y, &at.z) == 4)
                lines.push_back(at);
        }
        return lines;
    }

    // The player reached `spot` while Up was down, and from then on stood still although Up
    // stayed down until frame 80: a menu had taken over from the play. Answers the frame it
    // got there.
    int ReachedAndHeld(const Spot& spot)
    {
        const std::vector<PlayerAt> player = Player();
        size_t reached = 0;
        while (reached < player.size() && !spot.Holds(player[reached]))
            ++reached;
        if (reached == player.size()) {
            ADD_FAILURE() << "the player never reached the spot";
            return 0;
        }
        EXPECT_GT(player[reached].frame, 30);
        EXPECT_LT(player[reached].frame, 80);
        for (size_t i = reached + 1; i < player.size() && player[i].frame <= 95; ++i) {
            EXPECT_NEAR(player[i].x, player[reached].x, 0.1) << "frame " << player[i].frame;
            EXPECT_NEAR(player[i].z, player[reached].z, 0.1) << "frame " << player[i].frame;
        }
        return player[reached].frame;
    }
};

TEST_F(SampleSavePointAndGoalRunTest, WalkingOntoTheSavePointOpensTheSaveMenuAndReturnSavesTheFirstSlot)
{
    // On the platform, a step before the point's box (x -3.75..-2.5, z 10.5..11.75).
    ASSERT_NO_FATAL_FAILURE(BearSamplePlayerAt(m_folder.path, "-3, -0.3, 9.6"));
    ASSERT_EQ(WalkUpThenPress("Return"), 0) << Output();

    EXPECT_EQ(Checkpoint(25).State("save_slot"), "") << Report();
    ReachedAndHeld({-3.75, 10.5, -2.5, 11.75});
    const RunCheckpoint saved = Checkpoint(120);
    EXPECT_EQ(saved.stageKey, "stage1");
    EXPECT_EQ(saved.State("save_slot"), "01") << Report();
    EXPECT_TRUE(std::filesystem::exists(File("sample/__SaveSlot01.sav")));
    EXPECT_TRUE(std::filesystem::exists(File("sample/__SaveSlot01.savbin")));
    EXPECT_FALSE(std::filesystem::exists(File("sample/__SaveSlot02.sav")));
}

TEST_F(SampleSavePointAndGoalRunTest, WalkingOntoTheGoalGivesTheWayToStageTwoAndOpensTheGameMenu)
{
    // On the floor before the pad, a step short of the goal's box (x 5.25..6.75, z 8.75..10.25).
    ASSERT_NO_FATAL_FAILURE(BearSamplePlayerAt(m_folder.path, "6, -0.5, 8.2"));
    ASSERT_EQ(WalkUpThenPress("Escape"), 0) << Output();

    const RunCheckpoint before = Checkpoint(25);
    EXPECT_EQ(before.State("To stage 2"), "") << Report();
    EXPECT_EQ(before.State("goal_reached"), "");
    ReachedAndHeld({5.25, 8.75, 6.75, 10.25});
    // The menu is open: the item is owned, the request to open it was taken.
    const RunCheckpoint atGoal = Checkpoint(95);
    EXPECT_EQ(atGoal.State("To stage 2"), "1.0000") << Report();
    EXPECT_EQ(atGoal.State("goal_reached"), "TRUE");
    EXPECT_EQ(atGoal.Switch("OPENMENU"), "0 -1");
    // Escape closed it; the stage noted the menu's opening and stays.
    const RunCheckpoint after = Checkpoint(120);
    EXPECT_EQ(after.State("menu_opened"), "TRUE");
    EXPECT_EQ(after.State("To stage 2"), "1.0000");
    EXPECT_EQ(after.stageKey, "stage1");
}

}  // namespace
