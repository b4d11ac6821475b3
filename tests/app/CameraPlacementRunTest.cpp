// The real program on the bundled sample, the camera placed by mission lines. A stage whose
// start mission places the eye and the look-at point shows what that camera sees; the first
// stage's opening camera glides along its paths, comes to rest looking at where the player
// starts and reports its end in the state store.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct Mean {
    double r = 0, g = 0, b = 0;
};

Mean Measure(const PpmImage& picture, int left, int top, int width, int height)
{
    Mean m;
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            const unsigned char* p = picture.At(x, y);
            m.r += p[0];
            m.g += p[1];
            m.b += p[2];
        }
    }
    const double n = static_cast<double>(width) * height;
    return {m.r / n, m.g / n, m.b / n};
}

std::string Describe(const Mean& m)
{
    char text[64];
    std::snprintf(text, sizeof text, "mean (%.0f, %.0f, %.0f)", m.r, m.g, m.b);
    return text;
}

class CameraPlacementRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.path.empty());
        ASSERT_NO_FATAL_FAILURE(CopyProgramInto(m_folder.path));
        CopySampleInto(m_folder.path);
        HoldSampleDoorAndLiftStill(m_folder.path);
    }

    std::string Path(const std::string& name) const { return m_folder.path + "/" + name; }

    // Appends lines to the end of the first stage's start mission.
    void AddToStart(const std::string& lines)
    {
        const std::string path = Path("sample/stage1/stage.mapmission");
        std::string text = ReadBytes(path);
        const size_t mission = text.find("\"__startup\"");
        ASSERT_NE(mission, std::string::npos);
        const size_t end = text.find("\r\n\r\n", mission);
        ASSERT_NE(end, std::string::npos);
        text.insert(end + 2, lines);
        WriteBytes(path, text);
    }

    int Run(int shot)
    {
        return RunProgram(shot + 5, "TARVIN_SCREENSHOT=" + std::to_string(shot) + ":'" + Path("shot.ppm") + "'");
    }
};

// Straight down onto the rink's water, or level at the back wall's bricks: each camera shows
// its own picture in the middle of the screen.
TEST_F(CameraPlacementRunTest, TheStartMissionPlacesTheCamera)
{
    struct View {
        const char* name;
        const char* lines;
        bool water;
    };
    const View views[] = {
        {"down onto the rink", "<Camera>, [EyePos], -2.45, 2, 2.95\r\n<Camera>, [LookAtPos], -2.45, -1, 3\r\n", true},
        {"at the back wall", "<Camera>, [EyePos], -2, 0.5, 9\r\n<Camera>, [LookAtPos], -2, 0.5, 12.5\r\n", false},
    };
    for (const View& view : views) {
        SCOPED_TRACE(view.name);
        // A fresh copy of the content: the run before wrote its settings.
        CopySampleInto(m_folder.path);
        HoldSampleDoorAndLiftStill(m_folder.path);
        LeaveOutSampleOpening(m_folder.path);
        ASSERT_NO_FATAL_FAILURE(AddToStart(view.lines));
        ASSERT_EQ(Run(60), 0) << Output();
        PpmImage shot;
        ASSERT_TRUE(ReadPpm(Path("shot.ppm"), shot)) << Output();
        ASSERT_EQ(shot.width, 640);
        ASSERT_EQ(shot.height, 480);

        const Mean middle = Measure(shot, 280, 200, 80, 80);
        const Mean top = Measure(shot, 200, 10, 240, 40);
        if (view.water) {
            // Plainly blue water fills the middle; looking down, no backdrop shows at the top.
            EXPECT_GT(middle.b, middle.r + 60) << Describe(middle);
            EXPECT_GT(middle.b, middle.g + 30) << Describe(middle);
            EXPECT_LT(top.r + top.g + top.b, 3 * 225) << "no backdrop " << Describe(top);
        } else {
            // Red-brown bricks from edge to edge, the backdrop nowhere.
            for (const Mean& wall : {middle, top}) {
                EXPECT_GT(wall.r, wall.g + 6) << Describe(wall);
                EXPECT_GT(wall.r, wall.b + 8) << Describe(wall);
                EXPECT_LT(wall.r, 225) << Describe(wall);
            }
        }
    }
}

// The opening camera ends level behind where the player starts: the lamp post's bricks
// stand left of the middle, above the message box; its mission has run to its end.
TEST_F(CameraPlacementRunTest, TheOpeningCameraComesToRestLookingAtThePlayersPlace)
{
    ASSERT_EQ(Run(600), 0) << Output();
    EXPECT_EQ(LineStarting("state \"opening_camera_done\" "), "state \"opening_camera_done\" \"TRUE\"") << Report();

    PpmImage shot;
    ASSERT_TRUE(ReadPpm(Path("shot.ppm"), shot)) << Output();
    const Mean lamp = Measure(shot, 222, 150, 16, 90);
    EXPECT_GT(lamp.r, lamp.g + 40) << Describe(lamp);
    EXPECT_GT(lamp.r, lamp.b + 40) << Describe(lamp);
    // Either side of it, the grey stone floor.
    for (int left : {150, 290}) {
        const Mean floor = Measure(shot, left, 170, 40, 40);
        EXPECT_LT(floor.r, floor.g + 20) << Describe(floor);
        EXPECT_LT(floor.b, 200) << Describe(floor);
    }
}

}  // namespace
