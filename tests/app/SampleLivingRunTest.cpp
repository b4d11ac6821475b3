// The real program on the bundled sample's first stage (its opening scene left out, the
// door and the lift held still), with keys and a game pad pushed through the real event
// pump. The player, born half a unit over the stone, lands there with the stone's clang at
// its feet; walking leaves a step sound at its feet every 0.4 seconds; walking into the
// block by the left wall starts a climb, and Up climbs it and over its top. A jump at the
// block hangs from its edge and Jump pulls the player up; walking into the crate pushes it
// to the wall; the icy slope slides the player down; steps and a landing on grass raise
// dust, steps on stone do not; a jump landing on stone throws sparks, clangs and rumbles
// the pad; Action beside the switch post lights the lamp again.
// The eye is put far behind the stage and only the look-at follows the player, so that the
// arrow keys keep their directions on screen. Positions, actions, the objects' places and
// glows, the effects' billboards and the pad's rumble come from the program's per-frame
// entity trace, sounds from its sound-layer recording.

#include "tests/support/EntityTrace.h"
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

// A placed object's line of the trace: where it stands and its glow.
struct Placed {
    double x = 0, y = 0, z = 0;
    double glowSize = 0, red = 0, green = 0, blue = 0;
};

// frame -> the named object's line
std::map<int, Placed> ReadObjectTrace(const std::string& path, const std::string& object)
{
    std::map<int, Placed> lines;
    std::istringstream in(ReadBytes(path));
    for (std::string line; std::getline(in, line);) {
        int frame = 0;
        char name[64] = {};
        Placed p;
        if (std::sscanf(line.c_str(), "%d object \"%63[^\"]\" %lf %lf %lf %lf %lf %lf %lf", &frame, name, &p.x, &p.y,
                        &p.z, &p.glowSize, &p.red, &p.green, &p.blue) == 9 &&
            object == name)
            lines[frame] = p;
    }
    return lines;
}

struct Billboard {
    int frame = 0;
    std::string texture;
    double x = 0, y = 0, z = 0;
};

// Every billboard line of the trace, in order.
std::vector<Billboard> ReadBillboardTrace(const std::string& path)
{
    std::vector<Billboard> billboards;
    std::istringstream in(ReadBytes(path));
    for (std::string line; std::getline(in, line);) {
        char texture[64] = {};
        Billboard b;
        if (std::sscanf(line.c_str(), "%d billboard \"%63[^\"]\" %lf %lf %lf", &b.frame, texture, &b.x, &b.y, &b.z) ==
            5) {
            b.texture = texture;
            billboards.push_back(b);
        }
    }
    return billboards;
}

// frame -> the pad's low motor (0..65535), from its "pad" lines.
std::map<int, int> ReadPadTrace(const std::string& path)
{
    std::map<int, int> low;
    std::istringstream in(ReadBytes(path));
    for (std::string line; std::getline(in, line);) {
        int frame = 0;
        int strength = 0;
        int high = 0;
        if (std::sscanf(line.c_str(), "%d pad %d %d", &frame, &strength, &high) == 3)
            low[frame] = strength;
    }
    return low;
}

// The first frame from `from` on whose action is `action`; 0 when none.
int FirstFrameIn(const std::map<int, Pose>& poses, int from, const std::string& action)
{
    for (auto it = poses.lower_bound(from); it != poses.end(); ++it) {
        if (it->second.action == action)
            return it->first;
    }
    return 0;
}

class SampleLivingRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CopySampleProgram("stage1"));
        ASSERT_NO_FATAL_FAILURE(LeaveOutSampleOpening(m_folder.path));
        ASSERT_NO_FATAL_FAILURE(HoldSampleDoorAndLiftStill(m_folder.path));
        ASSERT_NO_FATAL_FAILURE(KeepSampleEyeStill(m_folder.path));
        ASSERT_NO_FATAL_FAILURE(PutEyeAt("-3, 2, -60"));
    }

    // Moves the start's eye (kept still) to "x, y, z".
    void PutEyeAt(const std::string& place)
    {
        const std::string path = m_folder.path + "/sample/stage1/stage.mapmission";
        std::string text = ReadBytes(path);
        const std::string eye = "<Camera>, [EyePos], " + m_eye;
        const size_t at = text.find(eye);
        ASSERT_NE(at, std::string::npos) << MissingSampleText(path, eye);
        text.replace(at, eye.size(), "<Camera>, [EyePos], " + place);
        WriteBytes(path, text);
        m_eye = place;
    }

    void BearPlayerAt(const std::string& placement) { BearSamplePlayerAt(m_folder.path, placement); }

    std::string Path(const char* name) const { return m_folder.path + "/" + name; }

    std::string m_eye = "0.0000, 1.0000, -2.5000";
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
    const std::map<int, Pose> poses = ReadLivingTrace(trace, "Player");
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

// Born before the block's face (x -7), Left walks it up to the face and Jump leaps at it:
// it catches the top edge (y 1.2) and hangs there, head level with the top, until Jump
// pulls it up onto the top.
TEST_F(SampleLivingRunTest, AJumpAtTheBlockHangsFromItsEdgeAndJumpPullsItUp)
{
    ASSERT_NO_FATAL_FAILURE(BearPlayerAt("-6, -1, 2"));
    // Near enough to see it hang, looking along +z.
    ASSERT_NO_FATAL_FAILURE(PutEyeAt("-6, 0.5, -3"));
    const std::string trace = Path("trace.txt");
    ASSERT_EQ(0, RunProgram(260, "TARVIN_ENTITY_TRACE='" + trace + "' TARVIN_SCREENSHOT='190:" + Path("hang.ppm") +
                                     ",255:" + Path("up.ppm") +
                                     "' TARVIN_GAME_INPUT='100:+Left 104:Left_Ctrl 130:-Left 200:Left_Ctrl'"))
        << Output();
    const std::map<int, Pose> poses = ReadLivingTrace(trace, "Player");
    ASSERT_TRUE(poses.count(99) && poses.count(255)) << Output();
    EXPECT_EQ(poses.at(99).action, "ActionIdle");
    EXPECT_NEAR(poses.at(99).y, -1.0, 1e-3);

    const int jump = FirstFrameIn(poses, 100, "ActionJump");
    EXPECT_GE(jump, 104);
    EXPECT_LE(jump, 106);
    const int hang = FirstFrameIn(poses, 100, "ActionHang");
    ASSERT_GT(hang, jump) << "no ledge caught";
    EXPECT_LT(hang, 170);
    // Hanging still: the head (1.75 over its feet) at the top, the box against the face.
    for (int frame : {hang + 20, 199}) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(poses.at(frame).action, "ActionHang");
        EXPECT_NEAR(poses.at(frame).y + 1.75, 1.2, 0.01);
        EXPECT_NEAR(poses.at(frame).x, -6.75, 0.01);
    }

    // Jump pulls it up: it stands on the top, beyond the face.
    const int up = FirstFrameIn(poses, 200, "ActionIdle");
    EXPECT_GE(up, 200);
    EXPECT_LE(up, 202);
    const Pose& top = poses.at(255);
    EXPECT_EQ(top.action, "ActionIdle");
    EXPECT_NEAR(top.y, 1.2, 0.01);
    EXPECT_LT(top.x, -7.0);
    EXPECT_GT(top.x, -8.0);
}

// The crate (x -5.6 to -4.8, z 3 to 3.8) stands in the way of a player walking Left at
// z 3.4: the player pushes it along x to the left wall (x -8), where both stop.
TEST_F(SampleLivingRunTest, WalkingIntoTheCratePushesItToTheWall)
{
    ASSERT_NO_FATAL_FAILURE(BearPlayerAt("-3.9, -1, 3.4"));
    const std::string trace = Path("trace.txt");
    ASSERT_EQ(0, RunProgram(300, "TARVIN_ENTITY_TRACE='" + trace + "' TARVIN_GAME_INPUT='100:+Left 290:-Left'"))
        << Output();
    const std::map<int, Pose> poses = ReadLivingTrace(trace, "Player");
    const std::map<int, Placed> crate = ReadObjectTrace(trace, "crate");
    ASSERT_TRUE(poses.count(99) && poses.count(299) && crate.count(99) && crate.count(299)) << Output();

    const Placed start = crate.at(99);
    EXPECT_NEAR(start.x, -5.6, 1e-3);
    // A second in, it has gone left on its floor: along x, but for the little the walk
    // strays with the view, which looks a little sideways this far left.
    const Placed pushed = crate.at(160);
    EXPECT_LT(pushed.x, start.x - 0.5);
    EXPECT_NEAR(pushed.y, start.y, 1e-3);
    EXPECT_LT(std::fabs(pushed.z - start.z), 0.2 * (start.x - pushed.x));
    // The player follows it, its box front within the push reach of the crate's right face.
    const double gap = (poses.at(160).x - 0.25) - (pushed.x + 0.8);
    EXPECT_GE(gap, -1e-3);
    EXPECT_LT(gap, 0.4);

    // At the wall it stops, and so does the player, Left still held.
    EXPECT_NEAR(crate.at(270).x, -8.0, 0.01);
    EXPECT_NEAR(crate.at(289).x, -8.0, 0.01);
    EXPECT_NEAR(poses.at(289).x, poses.at(270).x, 1e-3);
    EXPECT_EQ(poses.at(289).action, "ActionWalk");
}

// Let go over the icy slope (rising from y -1 at z 4 to -0.5 at z 8, steeper than ice holds),
// the player slides down off its foot with no key pressed, and stands on the flat floor.
TEST_F(SampleLivingRunTest, TheIcySlopeSlidesThePlayerDown)
{
    ASSERT_NO_FATAL_FAILURE(BearPlayerAt("-6, -0.6, 6"));
    const std::string trace = Path("trace.txt");
    ASSERT_EQ(0, RunProgram(200, "TARVIN_ENTITY_TRACE='" + trace + "'")) << Output();
    const std::map<int, Pose> poses = ReadLivingTrace(trace, "Player");
    ASSERT_FALSE(poses.empty()) << Output();
    ASSERT_TRUE(poses.count(199)) << Output();

    const Pose& born = poses.begin()->second;
    EXPECT_NEAR(born.z, 6.0, 0.05);
    const Pose& end = poses.at(199);
    EXPECT_LT(end.z, 4.0) << "slid off the foot of the slope";
    EXPECT_NEAR(end.y, -1.0, 0.01);
    EXPECT_NEAR(end.x, -6.0, 0.05) << "straight down the slope";
    for (const auto& [frame, pose] : poses)
        EXPECT_NE(pose.action, "ActionWalk") << frame;
    // Off the ice it stands.
    EXPECT_NEAR(poses.at(170).z, end.z, 1e-3);
}

// Walking Left at z 2.5 from the stone flag (x -4 to 0) onto the grass one (x -8 to -4): a
// step sound every 0.4 seconds on both, dust only where the steps fall on the grass. A
// jump on the way lands on the grass: a bigger cloud of dust there, no clang, no sparks.
TEST_F(SampleLivingRunTest, StepsAndALandingOnGrassRaiseDustStepsOnStoneDoNot)
{
    ASSERT_NO_FATAL_FAILURE(BearPlayerAt("-2, -1, 2.5"));
    const std::string trace = Path("trace.txt");
    const std::string sound = Path("sound.txt");
    ASSERT_EQ(0, RunProgram(220, "TARVIN_ENTITY_TRACE='" + trace + "' TARVIN_SOUND_RECORDING='" + sound +
                                     "' TARVIN_GAME_INPUT='100:+Left 160:Left_Ctrl 190:-Left'"))
        << Output();
    const std::map<int, Pose> poses = ReadLivingTrace(trace, "Player");
    ASSERT_TRUE(poses.count(219)) << Output();
    EXPECT_LT(poses.at(219).x, -5.5) << "walked onto the grass";
    EXPECT_EQ(poses.at(219).action, "ActionIdle");

    std::vector<Billboard> dust;
    std::vector<Billboard> sparks;
    for (const Billboard& b : ReadBillboardTrace(trace)) {
        if (b.texture == "dust.dds")
            dust.push_back(b);
        else if (b.texture == "spark.dds" && b.x < -3.5)
            sparks.push_back(b);
    }
    ASSERT_FALSE(dust.empty()) << "no dust at all";
    const auto offGrass = std::find_if(dust.begin(), dust.end(), [](const Billboard& b) { return b.x >= -3.5; });
    EXPECT_TRUE(offGrass == dust.end()) << "dust off the grass at x " << offGrass->x << ", frame " << offGrass->frame;
    EXPECT_TRUE(sparks.empty()) << "sparks on the grass, frame " << sparks.front().frame;

    // Steps a little off the flags' edge could be either; the others are sorted by floor.
    int onStone = 0;
    int onGrass = 0;
    const std::vector<Sound> sounds = PlacedSounds(ReadBytes(sound));
    for (const Sound& step : sounds) {
        if (step.name != "step.wav")
            continue;
        EXPECT_NEAR(step.y, -1.0, 0.01);
        const bool dusty = std::any_of(dust.begin(), dust.end(), [&](const Billboard& b) {
            return std::hypot(b.x - step.x, b.z - step.z) < 0.8;
        });
        if (step.x > -3.7) {
            ++onStone;
            EXPECT_FALSE(dusty) << "dust at a step on stone, x " << step.x;
        } else if (step.x < -4.3) {
            ++onGrass;
            EXPECT_TRUE(dusty) << "no dust at a step on grass, x " << step.x;
        }
    }
    EXPECT_GE(onStone, 1);
    EXPECT_GE(onGrass, 1);

    // The jump lands on the grass: a cloud of dust at its feet at once, and no clang.
    const int jump = FirstFrameIn(poses, 160, "ActionJump");
    ASSERT_GT(jump, 0);
    const int landed = FirstFrameIn(poses, FirstFrameIn(poses, jump, "ActionFall"), "ActionIdle");
    ASSERT_GT(landed, jump) << "it lands";
    const Pose& feet = poses.at(landed);
    EXPECT_LT(feet.x, -4.3) << "on the grass";
    const long cloud = std::count_if(dust.begin(), dust.end(), [&](const Billboard& b) {
        return b.frame == landed && std::hypot(b.x - feet.x, b.z - feet.z) < 1.0;
    });
    EXPECT_GE(cloud, 6) << "the landing's cloud";
    for (const Sound& s : sounds)
        EXPECT_NE(s.name, "clang.wav") << "at x " << s.x;
}

// A jump from the stone, with a game pad plugged in: the landing throws sparks at the
// player's feet, plays the clang there and rumbles the pad's low motor, which had been
// still, from full strength down to nothing in half a second.
TEST_F(SampleLivingRunTest, AJumpLandingOnStoneSparksClangsAndRumblesThePad)
{
    ASSERT_NO_FATAL_FAILURE(BearPlayerAt("3, -0.5, 3"));
    const std::string trace = Path("trace.txt");
    const std::string sound = Path("sound.txt");
    ASSERT_EQ(0, RunProgram(240, "TARVIN_ENTITY_TRACE='" + trace + "' TARVIN_SOUND_RECORDING='" + sound +
                                     "' TARVIN_GAME_INPUT='2:Pad.leftx=0 150:Left_Ctrl'"))
        << Output();
    const std::map<int, Pose> poses = ReadLivingTrace(trace, "Player");
    const std::map<int, int> rumble = ReadPadTrace(trace);
    ASSERT_TRUE(poses.count(149) && poses.count(239)) << Output();
    ASSERT_FALSE(rumble.empty()) << "no pad rumbled: " << Output();

    const int jump = FirstFrameIn(poses, 150, "ActionJump");
    ASSERT_GT(jump, 0);
    const int landed = FirstFrameIn(poses, FirstFrameIn(poses, jump, "ActionFall"), "ActionIdle");
    ASSERT_GT(landed, jump) << "it lands";
    // It lands as the stone comes within its step height, and settles on it.
    const Pose& feet = poses.at(landed);
    EXPECT_LT(feet.y, -0.5);
    EXPECT_NEAR(poses.at(landed + 10).y, -1.0, 1e-3);

    // The pad is still before the jump, at full strength as it lands and still again after.
    for (int frame = 120; frame < jump; ++frame)
        EXPECT_EQ(rumble.count(frame) ? rumble.at(frame) : -1, 0) << frame;
    int strongest = 0;
    for (int frame = landed - 2; frame <= landed + 2; ++frame)
        strongest = std::max(strongest, rumble.count(frame) ? rumble.at(frame) : 0);
    EXPECT_GT(strongest, 60000);
    EXPECT_EQ(rumble.count(landed + 40) ? rumble.at(landed + 40) : -1, 0);

    // Sparks on the stone at its feet as it lands, none there before.
    int sparks = 0;
    for (const Billboard& b : ReadBillboardTrace(trace)) {
        if (b.texture != "spark.dds" || std::hypot(b.x - feet.x, b.z - feet.z) > 1.0 || b.frame < 120)
            continue;
        EXPECT_GE(b.frame, landed) << "sparks before the landing";
        if (b.frame == landed + 1) {
            EXPECT_NEAR(b.y, -1.0, 0.3);
        }
        ++sparks;
    }
    EXPECT_GT(sparks, 0);

    // Its clang at its feet: one for the landing at its birth, one for this landing.
    int clangs = 0;
    for (const Sound& s : PlacedSounds(ReadBytes(sound))) {
        if (s.name == "clang.wav" && std::hypot(s.x - feet.x, s.z - feet.z) < 0.5)
            ++clangs;
    }
    EXPECT_EQ(clangs, 2);
}

// The lamp's light turns its glow cold 4.5 s into the stage and warm again only at 7.5 s.
// Action away from the switch post does nothing; Up walks the player into the post's area
// (from z 2.6), where Action clicks the switch and starts the lamp's warm glow at once.
TEST_F(SampleLivingRunTest, ActionBesideTheSwitchLightsTheLamp)
{
    ASSERT_NO_FATAL_FAILURE(BearPlayerAt("-1.2, -1, 2.3"));
    // Placed objects run their functions only within sight of the eye: a player's view.
    ASSERT_NO_FATAL_FAILURE(PutEyeAt("-1.2, 0.5, -1.5"));
    const std::string trace = Path("trace.txt");
    const std::string sound = Path("sound.txt");
    ASSERT_EQ(0, RunProgram(360, "TARVIN_ENTITY_TRACE='" + trace + "' TARVIN_SOUND_RECORDING='" + sound +
                                     "' TARVIN_SCREENSHOT='338:" + Path("cold.ppm") + ",355:" + Path("lit.ppm") +
                                     "' TARVIN_GAME_INPUT='300:Left_Alt 310:+Up 322:-Up 340:Left_Alt'"))
        << Output();
    const std::map<int, Pose> poses = ReadLivingTrace(trace, "Player");
    const std::map<int, Placed> lamp = ReadObjectTrace(trace, "lamp");
    ASSERT_TRUE(poses.count(339) && lamp.count(299) && lamp.count(359)) << Output();

    // Cold before, and still cold after Action away from the post.
    for (int frame : {299, 305, 338}) {
        SCOPED_TRACE(frame);
        EXPECT_NEAR(lamp.at(frame).glowSize, 1.2, 1e-3);
        EXPECT_NEAR(lamp.at(frame).red, 0.4, 1e-3);
    }
    EXPECT_GT(poses.at(339).z + 0.25, 2.6) << "within the switch's area";

    // Beside it, Action lights the warm glow.
    for (int frame : {345, 359}) {
        SCOPED_TRACE(frame);
        EXPECT_NEAR(lamp.at(frame).glowSize, 1.5, 1e-3);
        EXPECT_NEAR(lamp.at(frame).red, 1.0, 1e-3);
    }
    // The switch clicked once, at the post.
    int clicks = 0;
    for (const Sound& s : PlacedSounds(ReadBytes(sound))) {
        if (s.name == "input_key.wav") {
            ++clicks;
            EXPECT_NEAR(s.x, -1.5, 0.5);
            EXPECT_NEAR(s.z, 3.1, 0.5);
        }
    }
    EXPECT_EQ(clicks, 1);
}

}  // namespace
