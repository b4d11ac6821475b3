// The real program on the bundled sample's stages, each started by its key (the first without
// its opening scene), played with the keys a player has: a turn, then Up held until the
// player walks off an open edge of the room. The stage's mission sees the player below the
// floor and takes the path of a player who falls down: a moment's pause, then the stage
// starts again with the player where it was born, so the fall has an end. Places and actions
// come from the program's entity trace, the stage from the last checkpoint.

#include "tests/support/EntityTrace.h"
#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>

namespace {

enum class Edge { Front, Right };

struct FallCase {
    const char* name;
    const char* stageKey;
    const char* keys;  // TARVIN_GAME_INPUT
    Edge edge;
    double bornX, bornZ;  // the player's birth in the stage's start mission
};

// Both rooms' floors run from x -8 to 8 and from z 0 (the front, towards the camera) to 12,
// at y -1; the first room has walls on three sides, the second only at the back. The player
// is born facing the back wall; Left or Right held for a few frames turns it (the chase
// camera swings round behind it) before Up walks it off.
const FallCase kCases[] = {
    {"Stage1OpenFront", "stage1", "30:+Left 46:-Left 75:+Up 200:-Up", Edge::Front, 0.0, 2.0},
    {"Stage2OpenFront", "stage2", "30:+Left 46:-Left 75:+Up 200:-Up", Edge::Front, -0.5, 1.5},
    {"Stage2OpenRightSide", "stage2", "30:+Right 39:-Right 75:+Up 300:-Up", Edge::Right, -0.5, 1.5},
};

// A case by its name in a failure's message.
void PrintTo(const FallCase& c, std::ostream* out)
{
    *out << c.name;
}

constexpr int kFrames = 480;

class SampleFallRunTest : public ProgramRunTest, public ::testing::WithParamInterface<FallCase> {
protected:
    // Every file of the copied scenario by its path, with its bytes.
    std::map<std::string, std::string> ScenarioFiles() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder.path + "/sample")) {
            if (entry.is_regular_file())
                files[entry.path().string()] = ReadBytes(entry.path().string());
        }
        return files;
    }
};

TEST_P(SampleFallRunTest, APlayerWhoWalksOffAnOpenEdgeFallsAndTheStageStartsAgain)
{
    const FallCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(CopySampleProgram(c.stageKey));
    if (std::string(c.stageKey) == "stage1") {
        ASSERT_NO_FATAL_FAILURE(LeaveOutSampleOpening(m_folder.path));
    }
    const std::map<std::string, std::string> before = ScenarioFiles();
    const std::string trace = m_folder.path + "/trace.txt";
    ASSERT_EQ(RunProgram(kFrames, "TARVIN_ENTITY_TRACE='" + trace + "' TARVIN_CHECKPOINTS=" +
                                      std::to_string(kFrames - 1) + " TARVIN_GAME_INPUT='" + c.keys + "'"),
              0)
        << Output();
    const std::map<int, Pose> player = ReadLivingTrace(trace, "Player");
    ASSERT_FALSE(player.empty()) << Output();

    // Off the edge: the first frame that finds the player falling below the floor, past the
    // room's open side.
    auto fell = player.begin();
    while (fell != player.end() && fell->second.y > -3.0)
        ++fell;
    ASSERT_NE(fell, player.end()) << "the player never fell below the floor";
    EXPECT_EQ(fell->second.action, "ActionFall");
    if (c.edge == Edge::Front)
        EXPECT_LT(fell->second.z, 0.0);
    else
        EXPECT_GT(fell->second.x, 8.0);

    // Born again where the stage's start puts it, after the pause of a player who falls down
    // and the stage's load: the fall ended well short of the run's end.
    auto back = fell;
    const auto atBirth = [&c](const Pose& p) {
        return std::abs(p.x - c.bornX) < 1e-3 && std::abs(p.z - c.bornZ) < 1e-3;
    };
    while (back != player.end() && !atBirth(back->second))
        ++back;
    ASSERT_NE(back, player.end()) << "the stage did not start again";
    EXPECT_LE(back->first - fell->first, 150);
    double lowest = 0.0;
    for (auto it = fell; it != back; ++it)
        lowest = std::min(lowest, it->second.y);
    EXPECT_GT(lowest, -100.0);
    for (auto it = back; it != player.end(); ++it)
        EXPECT_GT(it->second.y, -1.01) << "frame " << it->first;
    const Pose& last = player.rbegin()->second;
    EXPECT_GE(player.rbegin()->first, kFrames - 1);
    EXPECT_NEAR(last.x, c.bornX, 1e-3);
    EXPECT_NEAR(last.y, -1.0, 1e-3);
    EXPECT_NEAR(last.z, c.bornZ, 1e-3);
    EXPECT_EQ(last.action, "ActionIdle");

    // The same stage; no message line, and no file of the scenario written.
    EXPECT_EQ(Checkpoint(kFrames - 1).stageKey, c.stageKey) << Report();
    EXPECT_TRUE(OverlayLines().empty()) << Report();
    EXPECT_TRUE(ScenarioFiles() == before);
}

INSTANTIATE_TEST_SUITE_P(Edges, SampleFallRunTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FallCase>& info) { return std::string(info.param.name); });

}  // namespace
