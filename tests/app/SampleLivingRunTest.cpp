// The real program on the bundled sample's first stage (its opening scene left out, the
// door and the lift held still), with arrow keys pushed through the real event pump: the
// player, born half a unit over the stone, lands there with the stone's clang at its feet;
// walking leaves a step sound at its feet every 0.4 seconds; walking into the block by the
// left wall starts a climb, and Up climbs it and over its top, where the player stands.
// The eye is put far behind the stage and only the look-at follows the player, so that the
// arrow keys keep their directions on screen. Positions and actions come from the program's
// per-frame entity trace, sounds from its sound-layer recording.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Pose {
    double x = 0, y = 0, z = 0;
    std::string action;
};

// frame -> the player's pose
std::map<int, Pose> ReadPlayerTrace(const std::string& path)
{
    std::map<int, Pose> poses;
    std::istringstream in(ReadBytes(path));
    for (std::string line; std::getline(in, line);) {
        int frame = 0;
        char name[64] = {};
        char action[64] = {};
        double fx = 0, fz = 0;
        Pose pose;
        if (std::sscanf(line.c_str(), "%d \"%63[^\"]\" %lf %lf %lf %lf %lf \"%63[^\"]\"", &frame, name, &pose.x,
                        &pose.y, &pose.z, &fx, &fz, action) == 8 &&
            std::string(name) == "Player") {
            pose.action = action;
            poses[frame] = pose;
        }
    }
    return poses;
}

struct Sound {
    std::string name;
    double x = 0, y = 0, z = 0;
};

// The 3D sounds placed, in order: "Set3D <name> pos=(x,y,z) ...".
std::vector<Sound> PlacedSounds(const std::string& recording)
{
    std::vector<Sound> sounds;
    for (const std::string& line : Lines(recording)) {
        char name[64] = {};
        Sound sound;
        if (std::sscanf(line.c_str(), "Set3D %63s pos=(%lf,%lf,%lf)", name, &sound.x, &sound.y, &sound.z) == 4) {
            sound.name = name;
            sounds.push_back(sound);
        }
    }
    return sounds;
}

class SampleLivingRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CopyProgramInto(m_folder.path));
        CopySampleInto(m_folder.path);
        LeaveOutSampleOpening(m_folder.path);
        HoldSampleDoorAndLiftStill(m_folder.path);
        // One frame is 1/60 s of game time, however long it takes to draw.
        const std::string cheat = m_folder.path + "/cheat.txt";
        WriteBytes(cheat, ReadBytes(cheat) + "XFLEXIBLEFPS\r\n");
        KeepSampleEyeStill(m_folder.path);
        const std::string path = m_folder.path + "/sample/stage1/stage.mapmission";
        std::string text = ReadBytes(path);
        const std::string eye = "<Camera>, [EyePos], 0, 1, -2.5";
        const size_t at = text.find(eye);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, eye.size(), "<Camera>, [EyePos], -3, 2, -60");
        WriteBytes(path, text);
    }
};

TEST_F(SampleLivingRunTest, ThePlayerLandsWalksAndClimbsOverTheBlock)
{
    const std::string trace = m_folder.path + "/trace.txt";
    const std::string sound = m_folder.path + "/sound.txt";
    // Born at (0, -0.5, 2): Up to z 2.7, Left past the camera wall, Down to z 2, Left into
    // the block's face (x -7), then Up until it is over the top.
    ASSERT_EQ(0, RunProgram(480, "TARVIN_ENTITY_TRACE='" + trace + "' TARVIN_SOUND_RECORDING='" + sound +
                                     "' TARVIN_GAME_INPUT='80:+Up 95:-Up 100:+Left 160:-Left 165:+Down 180:-Down "
                                     "185:+Left 300:-Left 305:+Up 350:-Up'"))
        << Output();
    const std::map<int, Pose> poses = ReadPlayerTrace(trace);
    ASSERT_TRUE(poses.count(70) && poses.count(470)) << Output();

    // Landed on the stone and standing.
    EXPECT_NEAR(poses.at(70).y, -1.0, 1e-3);
    EXPECT_EQ(poses.at(70).action, "ActionIdle");

    // The landing's clang at its feet (the floor probe's corner, a quarter off the centre).
    const std::vector<Sound> sounds = PlacedSounds(ReadBytes(sound));
    ASSERT_FALSE(sounds.empty()) << ReadBytes(sound);
    EXPECT_EQ(sounds.front().name, "clang.wav");
    EXPECT_NEAR(sounds.front().x, -0.25, 0.01);
    EXPECT_NEAR(sounds.front().y, -1.0, 0.01);
    EXPECT_NEAR(sounds.front().z, 1.75, 0.01);

    // Steps while it walks: each at the floor along its path (or on the block's top, y 1.2,
    // where it may take a step), at least one every 0.4 s of the 3.4 s of walking.
    int steps = 0;
    for (const Sound& s : sounds) {
        if (s.name != "step.wav")
            continue;
        ++steps;
        EXPECT_TRUE(std::fabs(s.y + 1.0) < 0.01 || std::fabs(s.y - 1.2) < 0.01) << s.y;
        EXPECT_LT(s.x, 0.1);
        EXPECT_GT(s.x, -8.0);
    }
    EXPECT_GE(steps, 8);

    // It climbs the block's face and ends standing on its top (y 1.2) beyond the face.
    int climbing = 0;
    for (const auto& [frame, pose] : poses) {
        if (pose.action == "ActionClimb")
            ++climbing;
    }
    EXPECT_GT(climbing, 30);
    const Pose& end = poses.at(470);
    EXPECT_EQ(end.action, "ActionIdle");
    EXPECT_NEAR(end.y, 1.2, 0.01);
    EXPECT_LT(end.x, -7.0);
    EXPECT_GT(end.x, -8.0);
}

}  // namespace
