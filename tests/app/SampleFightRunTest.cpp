// The real program on the bundled sample's first stage, started by its key with its opening
// left out: the player is born a step short of the enemy's reach, facing it, with 4 hit points
// instead of 10 so that two of the enemy's strikes fell it. Left Shift (the "Draw" slot)
// swings the player's fist into the enemy; a step forward brings the player into the enemy's
// reach, where the stage's mission has the enemy strike; the HP gauge shows the loss; the
// second strike fells the player, the stage's death mission completes the stage and the
// stage starts again as it began. Actions and places come from the program's entity trace,
// hit points and the death from the mission state at checkpoints (the livings write their
// hit points there as "hp(<name>)" when hurt, and "dead(<name>)" when they fall).

#include "tests/support/EntityTrace.h"
#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

namespace {

// The frames from `from` to `to` in which `who` was in `action`.
int FramesIn(const std::map<int, Pose>& poses, int from, int to, const std::string& action)
{
    int count = 0;
    for (auto it = poses.lower_bound(from); it != poses.end() && it->first <= to; ++it)
        count += it->second.action == action ? 1 : 0;
    return count;
}

// The pixels of the HUD's strip at the bottom left that the player's HP gauge fills (green,
// or cyan once it is low): as many as the share of hit points left.
int GaugeGreen(const PpmImage& picture)
{
    int count = 0;
    for (int y = picture.height - 40; y < picture.height; ++y) {
        for (int x = 0; x < picture.width / 2; ++x) {
            const unsigned char* p = picture.At(x, y);
            if (p[1] > 200 && p[0] < 100)
                ++count;
        }
    }
    return count;
}

class SampleFightRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CopySampleProgram("stage1"));
        ASSERT_NO_FATAL_FAILURE(LeaveOutSampleOpening(m_folder.path));
        // Facing +x, 1.1 units short of the enemy at x 6: its strikes begin at x 5.
        ASSERT_NO_FATAL_FAILURE(BearSamplePlayerAt(m_folder.path, "\"4.9\", \"-0.5\", \"1.5\", [EntityPosture], 0, 270, 0"));
        ASSERT_NO_FATAL_FAILURE(GiveThePlayerHitPoints("4"));
    }

    // The player's birth (the start mission's birth ends its line with its hit points, then
    // the start hands the player the input) with `hp` hit points.
    void GiveThePlayerHitPoints(const std::string& hp)
    {
        const std::string path = m_folder.path + "/sample/stage1/stage.mapmission";
        std::string text = ReadBytes(path);
        const std::string birthEnd = "[HPType], 10, \r\n<Living>, [TargetPlayer], \"Player\"";
        const size_t at = text.find(birthEnd);
        ASSERT_NE(at, std::string::npos) << MissingSampleText(path, birthEnd);
        text.replace(at, birthEnd.size(), "[HPType], " + hp + ", \r\n<Living>, [TargetPlayer], \"Player\"");
        WriteBytes(path, text);
    }

    std::string Path(const char* name) const { return m_folder.path + "/" + name; }
};

TEST_F(SampleFightRunTest, TheFistHurtsTheEnemyWhoseStrikesFellThePlayerAndTheStageStartsAgain)
{
    const std::string trace = Path("trace.txt");
    ASSERT_EQ(0, RunProgram(460, "TARVIN_ENTITY_TRACE='" + trace +
                                     "' TARVIN_CHECKPOINTS=75,150,250,450 TARVIN_GAME_INPUT='30:Left_Shift 80:+Up "
                                     "90:-Up' TARVIN_SCREENSHOT='75:" +
                                     Path("whole.ppm") + ",175:" + Path("hurt.ppm") + "'"))
        << Output();
    const std::map<int, Pose> player = ReadLivingTrace(trace, "Player");
    const std::map<int, Pose> enemy = ReadLivingTrace(trace, "Enemy");
    ASSERT_TRUE(player.count(29) && player.count(450) && enemy.count(75)) << Output();

    // The swing: Left Shift puts the player into its attack; the fist lands twice on the
    // enemy (1 each), which flinches; the enemy strikes nobody out of its reach.
    EXPECT_EQ(player.at(29).action, "ActionIdle");
    EXPECT_EQ(player.at(31).action, "ActionAttack");
    EXPECT_GT(FramesIn(enemy, 31, 75, "ActionDamage"), 0);
    const RunCheckpoint swung = Checkpoint(75);
    EXPECT_EQ(swung.State("hp(Enemy)"), "8.0000") << Report();
    EXPECT_EQ(swung.State("hp(Player)"), "") << Report();
    EXPECT_EQ(FramesIn(player, 1, 75, "ActionDamage"), 0);

    // In reach: the enemy's strike (two frames of its fist, 1 each) takes half the player's
    // hit points, and the HP gauge shows half its length.
    EXPECT_GT(player.at(100).x, 5.0);
    EXPECT_GT(FramesIn(player, 91, 150, "ActionDamage"), 0);
    EXPECT_EQ(Checkpoint(150).State("hp(Player)"), "2.0000") << Report();
    PpmImage whole;
    PpmImage hurt;
    ASSERT_TRUE(ReadPpm(Path("whole.ppm"), whole));
    ASSERT_TRUE(ReadPpm(Path("hurt.ppm"), hurt));
    const int full = GaugeGreen(whole);
    EXPECT_GT(full, 500);
    EXPECT_NEAR(GaugeGreen(hurt), full / 2, full / 10);

    // The second strike fells the player, which the missions see.
    const RunCheckpoint fallen = Checkpoint(250);
    EXPECT_EQ(fallen.stageKey, "stage1");
    EXPECT_EQ(fallen.State("dead(Player)"), "TRUE") << Report();
    EXPECT_EQ(fallen.State("hp(Player)"), "0.0000");
    EXPECT_EQ(player.at(250).action, "ActionDead");

    // The death mission completed the stage, which started again: the same stage, its state
    // store new, the player born where it was and idle, out of the enemy's reach.
    const RunCheckpoint again = Checkpoint(450);
    EXPECT_EQ(again.readAt, 450);
    EXPECT_EQ(again.stageKey, "stage1");
    EXPECT_EQ(again.State("stage_started"), "TRUE");
    for (const char* gone : {"dead(Player)", "hp(Player)", "hp(Enemy)"})
        EXPECT_EQ(again.State(gone), "") << gone;
    EXPECT_NEAR(player.at(450).x, 4.9, 1e-3);
    EXPECT_NEAR(player.at(450).y, -1.0, 1e-3);
    EXPECT_NEAR(player.at(450).z, 1.5, 1e-3);
    EXPECT_EQ(player.at(450).action, "ActionIdle");
    ASSERT_TRUE(enemy.count(450));
    EXPECT_EQ(enemy.at(450).action, "ActionIdle");
}

}  // namespace
