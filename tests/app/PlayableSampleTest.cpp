// The real program on the bundled sample's first stage (its opening scene left out), with
// keys pushed through the real event pump: the start mission bears the player, which
// falls onto the floor and stands; the arrow keys walk and turn it the way the camera
// looks, Left Ctrl makes it jump; the enemy turns to face it; stepping onto the marked spot
// plays its demo action (a clang at the player) and returns it to "ActionIdle". A game pad
// plugged in during play (a virtual SDL pad, its changes turned into events by the real
// pump) walks, turns and jumps it the same way. Positions, facings and actions come from
// the program's per-frame entity trace, sounds from its sound-layer recording.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Pose {
    double x = 0, y = 0, z = 0;
    double fx = 0, fz = 0;  // facing
    std::string action;
};

// frame -> name -> pose
using Trace = std::map<int, std::map<std::string, Pose>>;

Trace ReadTrace(const std::string& path)
{
    Trace trace;
    std::istringstream in(ReadBytes(path));
    for (std::string line; std::getline(in, line);) {
        int frame = 0;
        char name[64] = {};
        char action[64] = {};
        Pose pose;
        if (std::sscanf(line.c_str(), "%d \"%63[^\"]\" %lf %lf %lf %lf %lf \"%63[^\"]\"", &frame, name, &pose.x,
                        &pose.y, &pose.z, &pose.fx, &pose.fz, action) == 8) {
            pose.action = action;
            trace[frame][name] = pose;
        }
    }
    return trace;
}

// The facing's agreement with the direction from `from` to `to` (1: straight at it).
double Facing(const Pose& from, const Pose& to)
{
    const double dx = to.x - from.x;
    const double dz = to.z - from.z;
    const double length = std::sqrt(dx * dx + dz * dz);
    return length > 0 ? (from.fx * dx + from.fz * dz) / length : 0.0;
}

// The first frame after `from` in which the player is in `action`; 0 when none.
int FirstFrameIn(const Trace& poses, int from, const std::string& action)
{
    for (const auto& [frame, names] : poses) {
        const auto it = names.find("Player");
        if (frame > from && it != names.end() && it->second.action == action)
            return frame;
    }
    return 0;
}

// The player's highest y from frame `from` to frame `to`.
double HighestY(const Trace& poses, int from, int to)
{
    double highest = -1e9;
    for (const auto& [frame, names] : poses) {
        const auto it = names.find("Player");
        if (frame >= from && frame <= to && it != names.end())
            highest = std::max(highest, it->second.y);
    }
    return highest;
}

class PlayableSampleTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CopyProgramInto(m_folder.path));
        CopySampleInto(m_folder.path);
        LeaveOutSampleOpening(m_folder.path);
    }
};

TEST_F(PlayableSampleTest, PlayerWalksTurnsAndPlaysItsDemoOnTheSpot)
{
    const std::string trace = m_folder.path + "/trace.txt";
    const std::string sound = m_folder.path + "/sound.txt";
    // Right from frame 120 carries the player (born at x 0, z 2) onto the spot at x 2..3,
    // z 0.5..1.5; the demo holds it there, so the key may be held a while (a frame's step
    // follows the clock: on a busy machine 30 frames take it from x 1.9 to 2.4). After the
    // demo, Up walks it away from the camera.
    ASSERT_EQ(0, RunProgram(330, "TARVIN_ENTITY_TRACE='" + trace + "' TARVIN_SOUND_RECORDING='" + sound +
                                     "' TARVIN_GAME_INPUT='120:+Right 165:-Right 260:+Up 280:-Up'"))
        << Output();
    const Trace poses = ReadTrace(trace);
    ASSERT_TRUE(poses.count(100) && poses.at(100).count("Player") && poses.at(100).count("Enemy")) << Output();

    // Born half a unit up, it has landed on the floor (top y = -1) and stands.
    const Pose standing = poses.at(100).at("Player");
    EXPECT_NEAR(-1.0, standing.y, 1e-3);
    EXPECT_EQ("ActionIdle", standing.action);
    EXPECT_NEAR(-1.0, standing.fz, 1e-3) << "born facing -z";

    // Right walks it to +x and turns it that way.
    const Pose walking = poses.at(135).at("Player");
    EXPECT_EQ("ActionWalk", walking.action);
    EXPECT_GT(walking.x - standing.x, 0.5);
    EXPECT_GT(walking.fx, 0.7);
    EXPECT_NEAR(-1.0, walking.y, 1e-2) << "it walks on the floor";

    // The spot starts the demo; it ends back in "ActionIdle".
    int demoStart = 0;
    int demoEnd = 0;
    for (const auto& [frame, names] : poses) {
        const auto it = names.find("Player");
        if (it == names.end())
            continue;
        if (it->second.action == "ActionDemo" && demoStart == 0)
            demoStart = frame;
        if (demoStart != 0 && demoEnd == 0 && it->second.action == "ActionIdle")
            demoEnd = frame;
    }
    ASSERT_GT(demoStart, 120) << "no demo on the spot";
    EXPECT_GT(demoEnd, demoStart + 30) << "the demo's motion and wait take a while";
    const Pose onSpot = poses.at(demoStart).at("Player");
    EXPECT_TRUE(onSpot.x >= 2.0 && onSpot.x <= 3.0 && onSpot.z >= 0.5 && onSpot.z <= 1.5)
        << onSpot.x << " " << onSpot.z;
    // Its clang sounds where the player stands (the door's own clang sounds at the door).
    const std::string sounds = ReadBytes(sound);
    const size_t at = sounds.find("Set3D clang.wav pos=(2.");
    ASSERT_NE(std::string::npos, at) << sounds;
    EXPECT_NE(std::string::npos, sounds.find("Play clang.wav", at));

    // After the demo, Up walks it away from the camera (+z).
    const Pose after = poses.at(255).at("Player");
    const Pose away = poses.at(280).at("Player");
    EXPECT_EQ("ActionIdle", after.action);
    EXPECT_GT(away.z - after.z, 0.5);

    // The enemy, born facing -z, has turned to face the player.
    EXPECT_LT(std::fabs(Facing(poses.at(1).at("Enemy"), poses.at(1).at("Player"))), 0.5);
    EXPECT_GT(Facing(poses.at(320).at("Enemy"), poses.at(320).at("Player")), 0.95);
}

// Left Ctrl, the keyboard's jump: the player leaves the floor, comes down and stands again.
TEST_F(PlayableSampleTest, LeftCtrlJumps)
{
    const std::string trace = m_folder.path + "/trace.txt";
    ASSERT_EQ(0, RunProgram(200, "TARVIN_ENTITY_TRACE='" + trace + "' TARVIN_GAME_INPUT='100:Left_Ctrl'")) << Output();
    const Trace poses = ReadTrace(trace);
    ASSERT_TRUE(poses.count(99) && poses.at(99).count("Player")) << Output();
    EXPECT_EQ("ActionIdle", poses.at(99).at("Player").action);
    EXPECT_NEAR(-1.0, poses.at(99).at("Player").y, 1e-3);

    // The key goes down before frame 100 runs: no jump before it, one at once after it.
    const int jump = FirstFrameIn(poses, 0, "ActionJump");
    EXPECT_GE(jump, 100) << "no jump before the key";
    EXPECT_LE(jump, 102) << "the jump follows the key at once";
    // Up, over the top into the fall, and down onto the floor, where it stands again.
    const int fall = FirstFrameIn(poses, jump, "ActionFall");
    ASSERT_GT(fall, jump);
    const int landed = FirstFrameIn(poses, fall, "ActionIdle");
    ASSERT_GT(landed, fall) << "it lands";
    EXPECT_GT(HighestY(poses, jump, landed) - (-1.0), 0.3) << "it leaves the floor";
    ASSERT_TRUE(poses.count(landed + 10));
    EXPECT_NEAR(-1.0, poses.at(landed + 10).at("Player").y, 1e-3);
    EXPECT_EQ("ActionIdle", poses.at(199).at("Player").action);
}

// A game pad plugged in during play: its left stick walks and turns the player, its jump
// button (east) makes it jump.
TEST_F(PlayableSampleTest, AGamePadWalksTurnsAndJumps)
{
    const std::string trace = m_folder.path + "/trace.txt";
    ASSERT_EQ(0, RunProgram(300, "TARVIN_ENTITY_TRACE='" + trace +
                                     "' TARVIN_GAME_INPUT='120:Pad.leftx=-32768 150:Pad.leftx=0 "
                                     "170:Pad.lefty=-32768 190:Pad.lefty=0 220:Pad.b'"))
        << Output();
    const Trace poses = ReadTrace(trace);
    ASSERT_TRUE(poses.count(119) && poses.count(299) && poses.at(299).count("Player")) << Output();

    // Left on the stick walks to -x and turns the player that way.
    const Pose standing = poses.at(119).at("Player");
    const Pose left = poses.at(148).at("Player");
    EXPECT_EQ("ActionIdle", standing.action);
    EXPECT_EQ("ActionWalk", left.action);
    EXPECT_LT(left.x - standing.x, -0.5);
    EXPECT_LT(left.fx, -0.7);
    EXPECT_NEAR(-1.0, left.y, 1e-2);
    // Back to the centre, it stands.
    EXPECT_EQ("ActionIdle", poses.at(165).at("Player").action);

    // Up (negative y on the stick) walks it away from the camera (+z).
    const Pose up = poses.at(188).at("Player");
    EXPECT_EQ("ActionWalk", up.action);
    EXPECT_GT(up.z - poses.at(165).at("Player").z, 0.3);
    EXPECT_GT(up.fz, 0.7);

    // The east button jumps, and only it: the stick never did.
    const int jump = FirstFrameIn(poses, 0, "ActionJump");
    EXPECT_GE(jump, 220) << "no jump before the button";
    EXPECT_LE(jump, 222);
    const int landed = FirstFrameIn(poses, FirstFrameIn(poses, jump, "ActionFall"), "ActionIdle");
    ASSERT_GT(landed, jump) << "it lands";
    EXPECT_GT(HighestY(poses, jump, landed) - (-1.0), 0.3) << "it leaves the floor";
    EXPECT_NEAR(-1.0, poses.at(299).at("Player").y, 1e-3);
}

}  // namespace
