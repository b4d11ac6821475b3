// The real program started on the sample's second stage, whose mission drives its objects:
// the door opens on cue ("[MissionFunction]") and the mission waits for it ("[ActionWait]");
// a crate is made ("[TempCreate]") and thrown onto a shelf ("[Inertia]"); the store room's
// contents are hidden ("[HideOnArea]"); then the room is swapped for a hall ("[LoadMap]").
// The player is born at the start with the chase camera behind it, so the room is seen over
// its shoulder. The frame limiter's fixed step (FLEXIBLEFPS off) makes kept frame n show the
// stage n/60 seconds after it started:
//   0.5 s  door shut, shelves standing;
//   3.3 s  door open, the crate on the first shelf;
//   4.3 s  the store room empty;
//   7.0 s  the hall's pillars.
// The mission marks each step in the state store, read at checkpoints between them (the door
// opens near 2.6 s, the store room empties near 3.5 s, the room is swapped near 5.5 s).
// A second run plays the way out: stage 2 reached from stage 1 with the game menu's keys, the
// closing message with the play time once the room is swapped, the item that leads to the
// title, and that item chosen from the menu the stage opens by itself.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Region {
    int left, top, right, bottom;
};
// Where the shut door stands left of the player (it swings edge-on, out of this box), where
// the crate lands on the first shelf, the shelves' faces, and where the hall's first pillar
// stands, right of the player.
constexpr Region kDoor{210, 180, 250, 255};
constexpr Region kCrate{428, 124, 460, 152};
constexpr Region kShelves{402, 165, 445, 250};
constexpr Region kPillar{398, 150, 425, 255};
// The player's back, between them.
constexpr Region kPlayer{300, 225, 340, 295};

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

// Adds `line` to the events of the "__startup" mission of a copied stage's mission file, first.
void AddToStartup(const std::string& path, const std::string& line)
{
    std::string text = ReadBytes(path);
    const size_t startup = text.find("\"__startup\"\r\n");
    const size_t events = startup == std::string::npos ? startup : text.find("EVENT:\r\n", startup);
    if (events == std::string::npos)
        FAIL() << MissingSampleText(path, "\"__startup\" ... EVENT:");
    text.insert(events + 8, line + "\r\n");
    WriteBytes(path, text);
}

// The play time "hh:mm'ss" at the end of `text`, in seconds; -1 when the text ends otherwise.
int PlayTimeAtEnd(const std::string& text)
{
    int hours = 0, minutes = 0, seconds = 0;
    char tail = 0;
    const size_t at = text.size() >= 8 ? text.size() - 8 : 0;
    if (std::sscanf(text.c_str() + at, "%2d:%2d'%2d%c", &hours, &minutes, &seconds, &tail) != 3)
        return -1;
    return hours * 3600 + minutes * 60 + seconds;
}

class SampleRoomSwapTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CopySampleProgram("stage2"));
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
    EXPECT_GT(Dark(shut, kPlayer), 0.9);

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
    EXPECT_GT(Dark(swapped, kPlayer), 0.9);
}

// Stage 2 reached from stage 1 with the keys a player has: the menu key, the previous-ring key
// to the "Goal" ring (the stage menu's last), Return on "To stage 2" (handed over by stage 1's
// start in this copy, as its goal would). Once the room is swapped the closing message shows the play time, the item
// "To the title" is owned and the game menu opens by itself; the previous-ring key and Return
// choose that item, and the scenario starts again at its start key.
TEST_F(SampleRoomSwapTest, TheEndShowsThePlayTimeAndItsItemLeadsBackToTheStart)
{
    const std::string& folder = m_folder.path;
    ASSERT_NO_FATAL_FAILURE(SetSampleStartKey(folder, "stage1"));
    ASSERT_NO_FATAL_FAILURE(LeaveOutSampleOpening(folder));
    ASSERT_NO_FATAL_FAILURE(AddToStartup(folder + "/sample/stage1/stage.mapmission", "<Item>, [Get], \"To stage 2\""));
    const std::string startKey = "stage1";

    // Stage 2 starts at frame 81; its room is swapped by 460, the closing message shows by
    // 540 and the menu opens by itself by 600.
    const std::string environment =
        "TARVIN_GAME_INPUT='40:Escape 60:Down 80:Return 615:Down 635:Return' TARVIN_SCREENSHOT='460:" +
        Path("swapped.ppm") + ",540:" + Path("closing.ppm") + "' TARVIN_CHECKPOINTS=79,90,460,540,655";
    ASSERT_EQ(RunProgram(660, environment), 0) << Output();

    const RunCheckpoint first = Checkpoint(79);
    EXPECT_EQ(first.stageKey, "stage1") << Report();
    EXPECT_EQ(first.State("To stage 2"), "1.0000");

    const RunCheckpoint arrived = Checkpoint(90);
    EXPECT_EQ(arrived.stageKey, "stage2") << Report();
    EXPECT_EQ(arrived.State("To stage 2"), "") << "the state store is emptied at every stage start";

    const RunCheckpoint swapped = Checkpoint(460);
    EXPECT_EQ(swapped.stageKey, "stage2");
    EXPECT_EQ(swapped.State("room_swapped"), "TRUE");
    EXPECT_EQ(swapped.State("To the title"), "");

    const RunCheckpoint closing = Checkpoint(540);
    EXPECT_EQ(closing.stageKey, "stage2");
    EXPECT_EQ(closing.State("To the title"), "1.0000") << Report();
    EXPECT_EQ(closing.State("ending_shown"), "TRUE");
    // The play time as the message shows it: the stage has run between 6 and 10 seconds.
    const std::string playTime = closing.State("play_time");
    EXPECT_GE(PlayTimeAtEnd(playTime), 6) << playTime;
    EXPECT_LE(PlayTimeAtEnd(playTime), 10) << playTime;
    // The time is the stage's own ("[Statistics]" counts from the stage's start), and the
    // message says so.
    bool shown = false;
    for (const auto& line : OverlayLines())
        shown = shown || line.second == "この部屋での時間 " + playTime;
    EXPECT_TRUE(shown) << "no message line reads the stage's time \"" << playTime << "\"\n" << Report();

    // The framed message: a blue box at the bottom with white text, over the floor seen
    // before it.
    PpmImage before, message;
    ASSERT_TRUE(ReadPpm(Path("swapped.ppm"), before)) << Output();
    ASSERT_TRUE(ReadPpm(Path("closing.ppm"), message)) << Output();
    const Mean box = Measure(message, 420, 345, 160, 90);
    EXPECT_GT(box.b, box.r + 40) << Describe(box);
    EXPECT_GT(WhitePixels(message, 50, 390, 280, 40), 200);
    EXPECT_LT(WhitePixels(before, 50, 390, 280, 40), 20);

    // Back at the start: the start key's stage, without the item.
    const RunCheckpoint back = Checkpoint(655);
    EXPECT_EQ(back.stageKey, startKey) << Report();
    EXPECT_EQ(back.State("To the title"), "");
    EXPECT_EQ(StageKey(), startKey);
}

}  // namespace
