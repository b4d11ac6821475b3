// The real program on the bundled sample: Return on the title starts stage 1, and Escape and
// Return pressed at once after it open the game menu and its first item, the message record,
// before the opening has shown its first line. The record's view says that there is no
// message yet, on its first line over its background, instead of standing empty.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class EmptyMessageRecordRunTest : public ProgramRunTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(CopySampleProgram()); }
};

TEST_F(EmptyMessageRecordRunTest, TheRecordOpenedBeforeAnyMessageSaysSo)
{
    // Stage 1's first frame is 212: its play has not run when Escape opens the menu at 213.
    const std::string shot = m_folder.path + "/record.ppm";
    ASSERT_EQ(RunProgram(230, "TARVIN_GAME_INPUT='211:Return 213:Escape 216:Return' TARVIN_CHECKPOINTS=212,220 "
                              "TARVIN_SCREENSHOT='225:" + shot + "'"),
              0)
        << Output();
    EXPECT_EQ(Checkpoint(212).stageKey, "stage1") << Report();
    EXPECT_EQ(Checkpoint(212).Switch("MESSAGERECORD"), "0 -1") << Report();
    EXPECT_EQ(Checkpoint(220).Switch("MESSAGERECORD"), "1 -1") << Report();
    // No line of the opening had been shown.
    for (const auto& line : OverlayLines())
        EXPECT_GT(line.first, 225) << line.second;

    // The text stands in white on the view's first line (from 1/20 of the height down), and
    // nothing else is written on the dark background.
    PpmImage picture;
    ASSERT_TRUE(ReadPpm(shot, picture));
    const int row = picture.height / 20;
    EXPECT_GT(WhitePixels(picture, 0, row, picture.width / 2, row), 200);
    EXPECT_EQ(WhitePixels(picture, 0, 0, picture.width, row - 2), 0);
    EXPECT_EQ(WhitePixels(picture, 0, 2 * row + 4, picture.width, picture.height - 2 * row - 4), 0);
}

}  // namespace
