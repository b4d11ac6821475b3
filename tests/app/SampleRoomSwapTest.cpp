// The real program started on the sample's second stage, whose mission drives its objects:
// the door opens on cue ("[MissionFunction]") and the mission waits for it ("[ActionWait]");
// a crate is made ("[TempCreate]") and thrown onto a shelf ("[Inertia]"); the store room's
// contents are hidden ("[HideOnArea]"); then the room is swapped for a hall ("[LoadMap]").
// The frame limiter's fixed step (FLEXIBLEFPS off) makes kept frame n show the stage n/60
// seconds after it started:
//   0.5 s  door shut, shelves standing;
//   3.3 s  door open, the crate on the first shelf;
//   4.3 s  the store room empty;
//   7.0 s  the hall's pillars.
// The mission marks each step in the state store, read at checkpoints between them (the door
// opens near 2.6 s, the store room empties near 3.5 s, the room is swapped near 5.5 s).

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Region {
    int left, top, right, bottom;
};
// Where the shut door stands (it swings edge-on, out of this box), where the crate lands on
// the first shelf, the shelves' faces, and where the hall's first pillar stands.
constexpr Region kDoor{165, 210, 210, 300};
constexpr Region kCrate{398, 162, 432, 192};
constexpr Region kShelves{380, 205, 415, 290};
constexpr Region kPillar{366, 180, 396, 300};

// The share of the region's pixels darker than the brick wall and the floors behind it.
double Dark(const PpmImage& picture, const Region& region)
{
    int dark = 0;
    int count = 0;
    for (int y = region.top; y < region.bottom; ++y) {
        for (int x = region.left; x < region.right; ++x) {
            const unsigned char* p = picture.At(x, y);
            if (p[0] + p[1] + p[2] < 270)
                ++dark;
            ++count;
        }
    }
    return static_cast<double>(dark) / count;
}

class SampleRoomSwapTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.path.empty());
        ASSERT_NO_FATAL_FAILURE(CopyProgramInto(m_folder.path));
        CopySampleInto(m_folder.path);
        ASSERT_NO_FATAL_FAILURE(SetSampleStartKey(m_folder.path, "stage2"));
        ASSERT_NO_FATAL_FAILURE(FixSampleFrameTime(m_folder.path));
    }

    std::string Path(const std::string& name) const { return m_folder.path + "/" + name; }
};

TEST_F(SampleRoomSwapTest, TheMissionOpensTheDoorThrowsTheCrateHidesTheStoreAndSwapsTheRoom)
{
    const std::string environment = "TARVIN_SCREENSHOT='30:" + Path("shut.ppm") + ",200:" + Path("thrown.ppm") +
                                    ",260:" + Path("hidden.ppm") + ",420:" + Path("swapped.ppm") +
                                    "' TARVIN_CHECKPOINTS=30,180,260,5000";
    ASSERT_EQ(RunProgram(425, environment), 0) << Output();
    EXPECT_EQ(LineStarting("state \"stage_number\""), "state \"stage_number\" \"2.0000\"") << Report();
    for (const char* key : {"door_opened", "store_hidden", "room_swapped"})
        EXPECT_EQ(LineStarting(std::string("state \"") + key + "\""), std::string("state \"") + key + "\" \"TRUE\"")
            << Report();
    EXPECT_EQ(StageKey(), "stage2") << Report();

    // Each checkpoint holds the steps taken by its frame and none of the later ones.
    const struct {
        int frame;
        const char* doorOpened;
        const char* storeHidden;
    } steps[] = {{30, "", ""}, {180, "TRUE", ""}, {260, "TRUE", "TRUE"}};
    for (const auto& step : steps) {
        SCOPED_TRACE("checkpoint " + std::to_string(step.frame));
        const RunCheckpoint checkpoint = Checkpoint(step.frame);
        EXPECT_EQ(checkpoint.readAt, step.frame) << Report();
        EXPECT_EQ(checkpoint.stageKey, "stage2");
        EXPECT_EQ(checkpoint.State("stage_number"), "2.0000");
        EXPECT_EQ(checkpoint.State("door_opened"), step.doorOpened);
        EXPECT_EQ(checkpoint.State("store_hidden"), step.storeHidden);
        EXPECT_EQ(checkpoint.states.count("room_swapped"), 0u);
        EXPECT_EQ(checkpoint.Switch("FLEXIBLEFPS"), "0 -1");
        EXPECT_EQ(checkpoint.Switch("MENUENABLE"), "1 -1");
    }
    // A frame the run never reached has no checkpoint.
    EXPECT_EQ(Checkpoint(5000).readAt, 0);
    EXPECT_TRUE(Checkpoint(5000).states.empty());

    PpmImage shut, thrown, hidden, swapped;
    ASSERT_TRUE(ReadPpm(Path("shut.ppm"), shut)) << Output();
    ASSERT_TRUE(ReadPpm(Path("thrown.ppm"), thrown)) << Output();
    ASSERT_TRUE(ReadPpm(Path("hidden.ppm"), hidden)) << Output();
    ASSERT_TRUE(ReadPpm(Path("swapped.ppm"), swapped)) << Output();

    EXPECT_GT(Dark(shut, kDoor), 0.9);
    EXPECT_LT(Dark(shut, kCrate), 0.1);
    EXPECT_GT(Dark(shut, kShelves), 0.9);

    EXPECT_LT(Dark(thrown, kDoor), 0.1);
    EXPECT_GT(Dark(thrown, kCrate), 0.9);
    EXPECT_GT(Dark(thrown, kShelves), 0.9);

    // Shelves, box and crate gone; the wall shows through.
    EXPECT_LT(Dark(hidden, kCrate), 0.1);
    EXPECT_LT(Dark(hidden, kShelves), 0.1);
    EXPECT_LT(Dark(hidden, kPillar), 0.1);

    // The new map: a pillar where the store room stood, and no door.
    EXPECT_GT(Dark(swapped, kPillar), 0.9);
    EXPECT_LT(Dark(swapped, kDoor), 0.1);
}

}  // namespace
