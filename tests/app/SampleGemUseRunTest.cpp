// The real program on the bundled sample: stage 1 reached with the route's keys, the game
// menu opened and the gem used from its "Items" ring. The player's figure stays on screen
// through the gem's short act and holds the gem up over its head, where it sparkles.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The route's keys to standing in stage 1 (the opening answered by 480), then the menu key,
// Up to the "Items" ring (the gem is its first item) and Return on the gem.
constexpr const char* kUseTheGem =
    "211:Return 283:Return 298:Return 453:Return 473:Return 500:Escape 505:Up 530:Return";
constexpr int kBefore = 498;  // the player stands, the menu not yet open
constexpr int kUsed = 530;
const int kDuring[] = {545, 570};

// The pixels of the player's figure and what is right around it: the middle of the screen
// above the message box.
constexpr int kFigureLeft = 200, kFigureTop = 90, kFigureWidth = 240, kFigureHeight = 235;

struct TraceLine {
    std::string what;  // the entity's name, or "billboard"
    std::string action;
    double x = 0.0, y = 0.0, z = 0.0;
};

class SampleGemUseRunTest : public ProgramRunTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(CopySampleProgram()); }

    std::string Path(const std::string& name) const { return m_folder.path + "/" + name; }

    // The trace's lines of `frame` for the player and the effects' billboards.
    std::vector<TraceLine> Trace(int frame) const
    {
        std::vector<TraceLine> lines;
        std::istringstream text(ReadBytes(Path("trace.txt")));
        std::string line;
        while (std::getline(text, line)) {
            int at = 0;
            TraceLine read;
            char action[64] = {};
            char texture[64] = {};
            if (std::sscanf(line.c_str(), "%d \"Player\" %lf %lf %lf %*f %*f \"%63[^\"]\"", &at, &read.x, &read.y,
                            &read.z, action) == 5 &&
                at == frame) {
                read.what = "Player";
                read.action = action;
                lines.push_back(read);
            } else if (std::sscanf(line.c_str(), "%d billboard \"%63[^\"]\" %lf %lf %lf", &at, texture, &read.x,
                                   &read.y, &read.z) == 5 &&
                       at == frame) {
                read.what = "billboard";
                read.action = texture;
                lines.push_back(read);
            }
        }
        return lines;
    }

    int FigurePixels(int frame) const
    {
        PpmImage picture;
        EXPECT_TRUE(ReadPpm(Path(std::to_string(frame) + ".ppm"), picture)) << Output();
        if (picture.rgb.empty())
            return 0;
        return WhitePixels(picture, kFigureLeft, kFigureTop, kFigureWidth, kFigureHeight);
    }
};

TEST_F(SampleGemUseRunTest, ThePlayerHoldsTheGemUpSparklingAndStaysOnScreen)
{
    std::string shots = std::to_string(kBefore) + ":" + Path(std::to_string(kBefore) + ".ppm");
    for (int frame : kDuring)
        shots += "," + std::to_string(frame) + ":" + Path(std::to_string(frame) + ".ppm");
    ASSERT_EQ(RunProgram(580, std::string("TARVIN_GAME_INPUT='") + kUseTheGem + "' TARVIN_SCREENSHOT='" + shots +
                                  "' TARVIN_ENTITY_TRACE='" + Path("trace.txt") + "'"),
              0)
        << Output();

    // The gem's act runs on the player from the Return on.
    for (int frame : {kUsed - 2, kDuring[0], kDuring[1]}) {
        SCOPED_TRACE(frame);
        const std::vector<TraceLine> lines = Trace(frame);
        ASSERT_FALSE(lines.empty()) << "no player in the trace";
        EXPECT_EQ(lines.front().action, frame < kUsed ? "ActionIdle" : "ActionDemo");
    }

    // The white figure covers as much of the middle of the screen during the act as it did
    // standing before it (the camera has not moved away).
    const int standing = FigurePixels(kBefore);
    EXPECT_GT(standing, 5000) << "the figure before the gem's use";
    for (int frame : kDuring) {
        SCOPED_TRACE(frame);
        EXPECT_GT(FigurePixels(frame), standing * 8 / 10);
    }

    // The sparks rise from the raised hand, over the player's head (1.75 above its feet),
    // at the player's side.
    const std::vector<TraceLine> held = Trace(kDuring[1]);
    ASSERT_FALSE(held.empty());
    const TraceLine& player = held.front();
    int overHead = 0;
    for (const TraceLine& line : held) {
        if (line.what == "billboard" && line.action == "spark.dds" && line.y > player.y + 1.9 &&
            std::abs(line.x - player.x) < 0.6 && std::abs(line.z - player.z) < 0.6)
            ++overHead;
    }
    EXPECT_GE(overHead, 5) << "sparks over the player's head";
}

}  // namespace
