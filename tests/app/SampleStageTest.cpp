// The real program started on the bundled sample scenario in a fresh program folder: once
// the first stage has loaded, a kept frame shows the stage's floor where the camera looks
// down, the back wall's bricks across the middle and the white backdrop above them; the map
// was loaded by the stage loader thread, whose loading screen presented while it ran. A run
// that opens no dialog makes none of the dialogs' fonts.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {


// The frame kept: late enough that the stage has loaded and a few frames of play have run.
constexpr int kShotFrame = 60;

// The mean colour of a patch and how much its brightness varies (a texture varies, a flat
// fill does not).
struct Patch {
    double r = 0, g = 0, b = 0;
    double spread = 0;   // standard deviation of r + g + b over the patch
};

Patch MeasurePatch(const PpmImage& picture, int left, int top, int width, int height)
{
    Patch patch;
    std::vector<double> sums;
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            const unsigned char* p = picture.At(x, y);
            patch.r += p[0];
            patch.g += p[1];
            patch.b += p[2];
            sums.push_back(p[0] + p[1] + p[2]);
        }
    }
    const double n = static_cast<double>(sums.size());
    patch.r /= n;
    patch.g /= n;
    patch.b /= n;
    double mean = 0;
    for (double s : sums)
        mean += s;
    mean /= n;
    double variance = 0;
    for (double s : sums)
        variance += (s - mean) * (s - mean);
    patch.spread = std::sqrt(variance / n);
    return patch;
}

std::string Describe(const Patch& p)
{
    char text[96];
    std::snprintf(text, sizeof text, "mean (%.0f, %.0f, %.0f) spread %.1f", p.r, p.g, p.b, p.spread);
    return text;
}

class SampleStageTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CopySampleProgram("stage1", FrameTime::Machine));
        ASSERT_NO_FATAL_FAILURE(LeaveOutSampleOpening(m_folder.path));
        ASSERT_NO_FATAL_FAILURE(LeaveOutSamplePlayerCamera(m_folder.path));
    }

    // Runs the program, keeping frame `shot` and closing a few frames later; answers the
    // exit status and keeps the report's lines.
    int Run(int shot)
    {
        return RunProgram(shot + 5, "TARVIN_SCREENSHOT=" + std::to_string(shot) + ":'" + m_folder.path + "/shot.ppm'");
    }
};

TEST_F(SampleStageTest, TheFirstStageIsDrawnAfterTheLoaderThreadLoadedIt)
{
    ASSERT_EQ(Run(kShotFrame), 0) << Output();
    ASSERT_FALSE(m_report.empty()) << Output();
    EXPECT_EQ(m_report[0], "frames=" + std::to_string(kShotFrame + 5) + " width=640 height=480");

    // The stage was loaded by a thread of its own, and its loading screen presented from
    // there: once before the files and again while the map's lines were read.
    const std::string threads = LineStarting("main_thread=");
    const std::string main = Field(threads, "main_thread");
    const std::string loader = Field(threads, "stage_loader_thread");
    EXPECT_FALSE(main.empty()) << Report();
    EXPECT_FALSE(loader.empty()) << Report();
    EXPECT_NE(loader, "none") << "no stage was loaded\n" << Report();
    EXPECT_NE(loader, main) << "the stage loaded on the main thread";
    const std::string presents = Field(LineStarting("loader_presents="), "loader_presents");
    ASSERT_FALSE(presents.empty()) << Report();
    EXPECT_GE(std::atoi(presents.c_str()), 2) << Report();

    PpmImage shot;
    ASSERT_TRUE(ReadPpm(m_folder.path + "/shot.ppm", shot)) << Output();
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);

    // The camera looks along +z from just above the floor. Above the back wall only the white
    // backdrop is seen.
    const Patch sky = MeasurePatch(shot, 200, 20, 240, 40);
    EXPECT_GT(sky.r, 225) << Describe(sky);
    EXPECT_GT(sky.g, 225) << Describe(sky);
    EXPECT_GT(sky.b, 225) << Describe(sky);

    // The back wall fills the middle band: red-brown bricks between light joints, dimmed by
    // the light and fogged a little towards white. A patch spans several bricks and joints.
    // Its red stands above green and blue, which stay close together. The patches keep clear
    // of the lamp's sparks, the door and the lift, which move.
    for (int left : {5, 320}) {
        SCOPED_TRACE("wall patch at x " + std::to_string(left));
        const Patch wall = MeasurePatch(shot, left, 140, 100, 60);
        EXPECT_GT(wall.r, wall.g + 6) << Describe(wall);
        EXPECT_GT(wall.r, wall.b + 8) << Describe(wall);
        EXPECT_LT(std::fabs(wall.g - wall.b), 9) << Describe(wall);
        EXPECT_GT(wall.b, 60) << Describe(wall);
        EXPECT_LT(wall.r, 200) << Describe(wall);
        EXPECT_GT(wall.spread, 6) << Describe(wall);
    }

    // Down the middle the stone flags of the floor with their dark joints: grey-brown, where
    // blue stays below green, neither the backdrop nor black. Patches to either side of the
    // joint under the screen's centre.
    for (int left : {180, 360}) {
        SCOPED_TRACE("floor patch at x " + std::to_string(left));
        const Patch floor = MeasurePatch(shot, left, 380, 100, 60);
        EXPECT_GT(floor.b, 60) << Describe(floor);
        EXPECT_LT(floor.r, 200) << Describe(floor);
        EXPECT_GT(floor.g, floor.b + 8) << Describe(floor);
        EXPECT_GT(floor.r + 4, floor.g) << Describe(floor);
        EXPECT_LT(floor.r, floor.g + 20) << Describe(floor);
        EXPECT_GT(floor.spread, 10) << Describe(floor);
    }

    // Bottom left, the rink: a piece only the model list makes, on the model loader thread
    // at start-up. Its water is plainly blue.
    const Patch rink = MeasurePatch(shot, 20, 370, 80, 40);
    EXPECT_GT(rink.b, rink.r + 60) << Describe(rink);
    EXPECT_GT(rink.b, rink.g + 30) << Describe(rink);
}

// A player who opens no dialog, no console and no editor pays nothing for the dialogs: their
// fonts (thousands of glyphs at every size) are never made.
TEST_F(SampleStageTest, PlayThatOpensNoDialogMakesNoDialogFont)
{
    ASSERT_EQ(RunProgram(40, ""), 0) << Output();
    EXPECT_EQ(StageKey(), "stage1") << Report();
    EXPECT_TRUE(LinesStarting("dialog ").empty()) << Report();
    EXPECT_EQ(LineStarting("dialog_fonts="), "dialog_fonts=0") << Report();
}

}  // namespace
