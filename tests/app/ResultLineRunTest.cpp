// The real program on the bundled sample: on stage 1 the developer console is opened (F11 with
// Escape), "STATISTIC" and the left-time line's switch are applied and the console is closed.
// With "VISIBLELEFTTIME" the play screen shows the left time's line at its bottom right; the same
// keys with "XVISIBLELEFTTIME" (the switch off) give the same frame without it, pixel for pixel
// elsewhere.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Stage 1's first frame is 212. Keys three frames apart from 230 on.
constexpr int kConsoleFrame = 230;
constexpr int kFramesApart = 3;
constexpr int kShotFrame = 340;

// The console's keys; `lineOn` applies "VISIBLELEFTTIME", else "XVISIBLELEFTTIME", both
// ending on the same frames.
std::string InputScript(bool lineOn)
{
    std::string script = std::to_string(kConsoleFrame) + ":+F11,+Escape " + std::to_string(kConsoleFrame + 2) +
                         ":-F11,-Escape";
    int frame = kConsoleFrame + 2;
    const auto type = [&](const std::string& keys) {
        for (char key : keys) {
            frame += kFramesApart;
            script += " " + std::to_string(frame) + ":" + std::string(1, key);
        }
    };
    const auto press = [&](const char* key) {
        frame += kFramesApart;
        script += " " + std::to_string(frame) + ":" + key;
    };
    type("STATISTIC");
    press("Return");
    // One key fewer: a slot's wait instead.
    if (lineOn)
        frame += kFramesApart;
    type(lineOn ? "VISIBLELEFTTIME" : "XVISIBLELEFTTIME");
    press("Return");
    // Escape on the empty text closes the console.
    press("Escape");
    return script;
}

class ResultLineRunTest : public ProgramRunTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(CopySampleProgram()); }

    void Run(bool lineOn, PpmImage& picture)
    {
        const std::string shot = m_folder.path + (lineOn ? "/on.ppm" : "/off.ppm");
        ASSERT_EQ(RunProgram(kShotFrame + 5, "TARVIN_GAME_INPUT='211:Return " + InputScript(lineOn) +
                                                 "' TARVIN_CHECKPOINTS=" + std::to_string(kShotFrame) +
                                                 " TARVIN_SCREENSHOT='" + std::to_string(kShotFrame) + ":" +
                                                 shot + "'"),
                  0)
            << Output();
        EXPECT_EQ(Checkpoint(kShotFrame).stageKey, "stage1") << Report();
        EXPECT_EQ(Checkpoint(kShotFrame).Switch("STATISTIC").substr(0, 1), "1") << Report();
        EXPECT_EQ(Checkpoint(kShotFrame).Switch("VISIBLELEFTTIME").substr(0, 1), lineOn ? "1" : "0") << Report();
        ASSERT_TRUE(ReadPpm(shot, picture));
    }
};

TEST_F(ResultLineRunTest, TheLeftTimeLineStandsAtTheBottomRightOfThePlayScreen)
{
    PpmImage on, off;
    ASSERT_NO_FATAL_FAILURE(Run(true, on));
    ASSERT_NO_FATAL_FAILURE(Run(false, off));
    ASSERT_EQ(on.width, off.width);
    ASSERT_EQ(on.height, off.height);

    // The line (a tenth of the height, its value glyphs ending at the right edge, its label
    // ending at 0.65 of the width) lies within the bottom eighth of the screen's right half.
    const int left = on.width / 2;
    const int top = on.height * 7 / 8;
    int inside = 0, outside = 0;
    for (int y = 0; y < on.height; ++y) {
        for (int x = 0; x < on.width; ++x) {
            const unsigned char* a = on.At(x, y);
            const unsigned char* b = off.At(x, y);
            if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2])
                continue;
            if (x >= left && y >= top)
                ++inside;
            else
                ++outside;
        }
    }
    EXPECT_GT(inside, 300);
    EXPECT_EQ(outside, 0);
}

}  // namespace
