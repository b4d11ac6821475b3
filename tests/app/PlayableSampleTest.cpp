// The real program on the bundled sample's first stage (its opening scene left out), with
// keys pushed through the real event pump: the start mission bears the player, which
// falls onto the floor and stands; the arrow keys walk and turn it the way the camera
// looks, Left Ctrl makes it jump; the enemy turns to face it; stepping onto the marked spot
// plays its demo action (a clang at the player) and returns it to "ActionIdle"; walking up
// to the door opens it (its clang at the door), with the player in the middle of the kept
// frames all the way. A game pad plugged in during play (a virtual SDL pad, its changes
// turned into events by the real pump) walks, turns and jumps it the same way. The start
// hands the camera to the player: born with its back to the wall beside the start, the
// player's chase camera stays in front of the wall while the player stands and while it
// walks off. Positions, facings, actions and the camera's eye and look-at come from the
// program's per-frame entity trace, sounds from its sound-layer recording, pictures from
// kept frames.

#include "tests/support/EntityTrace.h"
#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Point {
    double x = 0, y = 0, z = 0;
};

struct CameraPose {
    Point eye, lookAt;
};

// frame -> the camera's eye and look-at
std::map<int, CameraPose> ReadCameraTrace(const std::string& path)
{
    std::map<int, CameraPose> cameras;
    std::istringstream in(ReadBytes(path));
    for (std::string line; std::getline(in, line);) {
        int frame = 0;
        CameraPose pose;
        if (std::sscanf(line.c_str(), "%d camera %lf %lf %lf %lf %lf %lf", &frame, &pose.eye.x, &pose.eye.y,
                        &pose.eye.z, &pose.lookAt.x, &pose.lookAt.y, &pose.lookAt.z) == 7)
            cameras[frame] = pose;
    }
    return cameras;
}

// An axis-aligned box, min and max corners.
struct Box {
    Point min, max;
};

// TRUE when the segment from a to b passes through the box.
bool SegmentCrossesBox(const Point& a, const Point& b, const Box& box)
{
    const double from[3] = {a.x, a.y, a.z};
    const double to[3] = {b.x, b.y, b.z};
    const double low[3] = {box.min.x, box.min.y, box.min.z};
    const double high[3] = {box.max.x, box.max.y, box.max.z};
    double enter = 0.0;
    double leave = 1.0;
    for (int i = 0; i < 3; ++i) {
        const double d = to[i] - from[i];
        if (std::fabs(d) < 1e-12) {
            if (from[i] < low[i] || from[i] > high[i])
                return false;
            continue;
        }
        double t0 = (low[i] - from[i]) / d;
        double t1 = (high[i] - from[i]) / d;
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave)
            return false;
    }
    return true;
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
int FirstFrameIn(const LivingTrace& poses, int from, const std::string& action)
{
    for (const auto& [frame, names] : poses) {
        const auto it = names.find("Player");
        if (frame > from && it != names.end() && it->second.action == action)
            return frame;
    }
    return 0;
}

// The player's highest y from frame `from` to frame `to`.
double HighestY(const LivingTrace& poses, int from, int to)
{
    double highest = -1e9;
    for (const auto& [frame, names] : poses) {
        const auto it = names.find("Player");
        if (frame >= from && frame <= to && it != names.end())
            highest = std::max(highest, it->second.y);
    }
    return highest;
}

// Where the player shows in a kept frame: the walker's flat greys are the only pixels of
// the stage whose three channels are equal (the textured stage always tints a little), the
// text line at the top and the gauge at the bottom left out. The count and the mean
// position of those pixels.
struct Figure {
    int count = 0;
    double x = 0, y = 0;
};

Figure WalkerPixels(const PpmImage& picture)
{
    Figure figure;
    for (int y = 60; y < picture.height - 60; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const unsigned char* p = picture.At(x, y);
            if (p[0] == p[1] && p[1] == p[2] && p[0] > 30 && p[0] < 230) {
                ++figure.count;
                figure.x += x;
                figure.y += y;
            }
        }
    }
    if (figure.count > 0) {
        figure.x /= figure.count;
        figure.y /= figure.count;
    }
    return figure;
}

class PlayableSampleTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CopySampleProgram("stage1"));
        ASSERT_NO_FATAL_FAILURE(LeaveOutSampleOpening(m_folder.path));
    }

    void BearPlayerAt(const std::string& placement) { BearSamplePlayerAt(m_folder.path, placement); }
};

TEST_F(PlayableSampleTest, PlayerWalksTurnsAndPlaysItsDemoOnTheSpot)
{
    const std::string trace = m_folder.path + "/trace.txt";
    const std::string sound = m_folder.path + "/sound.txt";
    // Right from frame 120 to 170 carries the player (born at x 0, z 2) onto the spot at
    // x 2..3, z 0.5..1.5; after the demo, Up walks it away from the camera. The eye stays
    // where the start puts it, so that Right keeps meaning +x while the player turns.
    ASSERT_NO_FATAL_FAILURE(KeepSampleEyeStill(m_folder.path));
    ASSERT_EQ(0, RunProgram(420, "TARVIN_ENTITY_TRACE='" + trace + "' TARVIN_SOUND_RECORDING='" + sound +
                                     "' TARVIN_GAME_INPUT='120:+Right 170:-Right 330:+Up 360:-Up'"))
        << Output();
    const LivingTrace poses = ReadLivingTrace(trace);
    ASSERT_TRUE(poses.count(100) && poses.at(100).count("Player") && poses.at(100).count("Enemy")) << Output();

    // Born half a unit up, it has landed on the floor (top y = -1) and stands.
    const Pose standing = poses.at(100).at("Player");
    EXPECT_NEAR(-1.0, standing.y, 1e-3);
    EXPECT_EQ("ActionIdle", standing.action);
    EXPECT_NEAR(1.0, standing.fz, 1e-3) << "born facing +z, into the room";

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
    const Pose after = poses.at(320).at("Player");
    const Pose away = poses.at(365).at("Player");
    EXPECT_EQ("ActionIdle", after.action);
    EXPECT_GT(away.z - after.z, 0.5);

    // The enemy, born facing -z, has turned to face the player.
    EXPECT_LT(std::fabs(Facing(poses.at(1).at("Enemy"), poses.at(1).at("Player"))), 0.5);
    EXPECT_GT(Facing(poses.at(400).at("Enemy"), poses.at(400).at("Player")), 0.95);
}

TEST_F(PlayableSampleTest, ThePlayerWalksUpToTheDoorWhichOpensWithThePlayerKeptInTheMiddle)
{
    const std::string trace = m_folder.path + "/trace.txt";
    const std::string sound = m_folder.path + "/sound.txt";
    struct Shot {
        int frame;
        const char* name;
    };
    // Standing, walking up the ramp's edge, at the door.
    const Shot shots[] = {{100, "standing"}, {180, "walking"}, {290, "at_door"}};
    std::string keep;
    for (const Shot& shot : shots)
        keep += (keep.empty() ? "" : ",") + std::to_string(shot.frame) + ":" + m_folder.path + "/" + shot.name + ".ppm";
    // Up from frame 100 to 260 walks the player (born at x 0, z 2) away from the camera, up
    // the ramp's edge to the door (x -1.4..-0.2, z 9, on the platform), whose function area
    // reaches 2.5 before it. The eye stays where the start puts it and the look-at follows
    // the player, so Up keeps meaning away from the eye.
    ASSERT_NO_FATAL_FAILURE(KeepSampleEyeStill(m_folder.path));
    ASSERT_EQ(0, RunProgram(300, "TARVIN_ENTITY_TRACE='" + trace + "' TARVIN_SOUND_RECORDING='" + sound +
                                     "' TARVIN_SCREENSHOT='" + keep + "' TARVIN_GAME_INPUT='100:+Up 260:-Up'"))
        << Output();
    const LivingTrace poses = ReadLivingTrace(trace);
    ASSERT_TRUE(poses.count(290) && poses.at(290).count("Player")) << Output();
    const Pose atDoor = poses.at(290).at("Player");
    EXPECT_GT(atDoor.z, 6.5) << "inside the door's area";
    EXPECT_NEAR(-0.5, atDoor.y, 2e-2) << "up on the platform";

    // The door's function has played its clang at the door, once.
    const std::string sounds = ReadBytes(sound);
    const size_t at = sounds.find("Set3D clang.wav pos=(-0.8,");
    ASSERT_NE(std::string::npos, at) << sounds;
    EXPECT_NE(std::string::npos, sounds.find("Play clang.wav", at));
    EXPECT_EQ(std::string::npos, sounds.find("Play clang.wav", sounds.find("Play clang.wav", at) + 1)) << sounds;

    // The look-at follows the player's centre: in every kept frame the walker is there, in the
    // middle of the picture, however far it has walked.
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        PpmImage picture;
        ASSERT_TRUE(ReadPpm(m_folder.path + "/" + shot.name + ".ppm", picture)) << Output();
        const Figure walker = WalkerPixels(picture);
        EXPECT_GT(walker.count, 500);
        EXPECT_NEAR(walker.x, picture.width / 2.0, 30.0);
        EXPECT_NEAR(walker.y, picture.height / 2.0, 30.0);
    }
}

// Left Ctrl, the keyboard's jump: the player leaves the floor, comes down and stands again.
TEST_F(PlayableSampleTest, LeftCtrlJumps)
{
    const std::string trace = m_folder.path + "/trace.txt";
    ASSERT_EQ(0, RunProgram(200, "TARVIN_ENTITY_TRACE='" + trace + "' TARVIN_GAME_INPUT='100:Left_Ctrl'")) << Output();
    const LivingTrace poses = ReadLivingTrace(trace);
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
    ASSERT_NO_FATAL_FAILURE(KeepSampleEyeStill(m_folder.path));
    const std::string trace = m_folder.path + "/trace.txt";
    ASSERT_EQ(0, RunProgram(300, "TARVIN_ENTITY_TRACE='" + trace +
                                     "' TARVIN_GAME_INPUT='120:Pad.leftx=-32768 150:Pad.leftx=0 "
                                     "170:Pad.lefty=-32768 190:Pad.lefty=0 220:Pad.b'"))
        << Output();
    const LivingTrace poses = ReadLivingTrace(trace);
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

// The wall beside the start spans x -3..-2.7, y -1..1, z 0..1.9. The player, born at
// (-2.3, z 1.4) facing (0.8, -0.6), has its back to it: the chase camera's place 3 behind
// lies beyond the wall, so the camera comes in front of it, higher and looking down, and
// stays there; Up walks the player off, and the eye never ends behind the wall.
TEST_F(PlayableSampleTest, TheCameraHandedToThePlayerStaysInFrontOfTheWallBesideIt)
{
    ASSERT_NO_FATAL_FAILURE(BearPlayerAt("-2.3, -0.5, 1.4, [EntityPosture], 0, -53.13, 0"));
    const std::string trace = m_folder.path + "/trace.txt";
    ASSERT_EQ(0, RunProgram(200, "TARVIN_ENTITY_TRACE='" + trace + "' TARVIN_GAME_INPUT='100:+Up 120:-Up'"))
        << Output();
    const LivingTrace poses = ReadLivingTrace(trace);
    const std::map<int, CameraPose> cameras = ReadCameraTrace(trace);
    ASSERT_TRUE(poses.count(90) && poses.at(90).count("Player") && cameras.count(90)) << Output();
    ASSERT_TRUE(poses.count(199) && poses.at(199).count("Player") && cameras.count(199)) << Output();

    const Box wall{{-3.0, -1.0, 0.0}, {-2.7, 1.0, 1.9}};
    // The camera's sweeps move a cube of edge 0.125: the wall as they meet it.
    const Box swept{{-3.0625, -1.0625, -0.0625}, {-2.6375, 1.0625, 1.9625}};
    // Half the player's box height above its position.
    const double centreHeight = 0.875;

    // Standing on the floor, facing as born.
    const Pose standing = poses.at(90).at("Player");
    EXPECT_NEAR(-1.0, standing.y, 1e-3);
    EXPECT_NEAR(0.8, standing.fx, 1e-3);
    EXPECT_NEAR(-0.6, standing.fz, 1e-3);
    const Point centre{standing.x, standing.y + centreHeight, standing.z};
    const Point free{centre.x - 3 * standing.fx, centre.y + 1.0, centre.z - 3 * standing.fz};
    EXPECT_TRUE(SegmentCrossesBox(centre, free, swept)) << "the place 3 behind lies beyond the wall";

    // The camera is the player's: it looks at the player from close in front of the wall,
    // raised, and looks down at a point raised more than the free 0.5.
    const CameraPose pulled = cameras.at(90);
    EXPECT_NEAR(pulled.lookAt.x, centre.x, 1e-3);
    EXPECT_NEAR(pulled.lookAt.z, centre.z, 1e-3);
    EXPECT_GT(pulled.lookAt.y - centre.y, 0.6);
    EXPECT_GT(pulled.eye.y, pulled.lookAt.y);
    EXPECT_LT(std::hypot(pulled.eye.x - centre.x, pulled.eye.z - centre.z), 1.0);
    EXPECT_GT(pulled.eye.x, wall.max.x);

    // Up walks it off along its facing.
    const Pose walked = poses.at(199).at("Player");
    EXPECT_GT((walked.x - standing.x) * standing.fx + (walked.z - standing.z) * standing.fz, 0.5);
    EXPECT_NEAR(cameras.at(199).lookAt.x, walked.x, 1e-3);
    EXPECT_NEAR(cameras.at(199).lookAt.z, walked.z, 1e-3);

    // From the hand-over on, the eye is never behind the wall, nor in it.
    int checked = 0;
    for (const auto& [frame, camera] : cameras) {
        const Box inside{{wall.min.x + 1e-3, wall.min.y + 1e-3, wall.min.z + 1e-3},
                         {wall.max.x - 1e-3, wall.max.y - 1e-3, wall.max.z - 1e-3}};
        ASSERT_FALSE(SegmentCrossesBox(camera.lookAt, camera.eye, inside))
            << "frame " << frame << ": eye " << camera.eye.x << " " << camera.eye.y << " " << camera.eye.z;
        ++checked;
    }
    EXPECT_GT(checked, 190);
}

}  // namespace
