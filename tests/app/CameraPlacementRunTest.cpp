// The real program on the bundled sample, the camera placed by mission lines. A stage whose
// start mission places the eye and the look-at point shows what that camera sees; the first
// stage's opening camera glides along its paths, comes to rest looking at where the player
// starts, reports its end in the state store and hands the camera to the player.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

class CameraPlacementRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CopySampleProgram("stage1", FrameTime::Machine));
        ASSERT_NO_FATAL_FAILURE(HoldSampleDoorAndLiftStill(m_folder.path));
    }

    std::string Path(const std::string& name) const { return m_folder.path + "/" + name; }

    // Appends lines to the end of the first stage's start mission.
    void AddToStart(const std::string& lines)
    {
        const std::string path = Path("sample/stage1/stage.mapmission");
        std::string text = ReadBytes(path);
        const size_t mission = text.find("\"__startup\"");
        ASSERT_NE(mission, std::string::npos) << MissingSampleText(path, "\"__startup\"");
        const size_t end = text.find("\r\n\r\n", mission);
        ASSERT_NE(end, std::string::npos) << MissingSampleText(path, "\r\n\r\n");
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
        ASSERT_NO_FATAL_FAILURE(SetSampleStartKey(m_folder.path, "stage1"));
        ASSERT_NO_FATAL_FAILURE(HoldSampleDoorAndLiftStill(m_folder.path));
        ASSERT_NO_FATAL_FAILURE(LeaveOutSampleOpening(m_folder.path));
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

// The opening camera comes to rest level in front of where the player starts, at the end of
// its paths; then the player takes the camera: the eye goes 3 behind the player (born
// facing +z, into the room, at x 0, z 2; its centre 0.875 above the floor at y -1) and 1
// above its centre, looking at its centre raised by 0.5. The last picture shows the
// player's dark grey figure in the middle against the room before it, not the white beyond
// the room's open front.
TEST_F(CameraPlacementRunTest, TheOpeningCameraComesToRestAndHandsTheCameraToThePlayer)
{
    const std::string trace = Path("trace.txt");
    ASSERT_EQ(RunProgram(605, "TARVIN_SCREENSHOT=600:'" + Path("shot.ppm") + "' TARVIN_ENTITY_TRACE='" + trace + "'"),
              0)
        << Output();
    EXPECT_EQ(LineStarting("state \"opening_camera_done\" "), "state \"opening_camera_done\" \"TRUE\"") << Report();

    struct Camera {
        double eye[3];
        double lookAt[3];
    };
    std::vector<std::pair<int, Camera>> cameras;
    {
        std::istringstream in(ReadBytes(trace));
        for (std::string line; std::getline(in, line);) {
            int frame = 0;
            Camera c{};
            if (std::sscanf(line.c_str(), "%d camera %lf %lf %lf %lf %lf %lf", &frame, &c.eye[0], &c.eye[1],
                            &c.eye[2], &c.lookAt[0], &c.lookAt[1], &c.lookAt[2]) == 7)
                cameras.emplace_back(frame, c);
        }
    }
    ASSERT_GT(cameras.size(), 500u) << Output();
    const auto near = [](const double* v, double x, double y, double z) {
        return std::fabs(v[0] - x) < 1e-3 && std::fabs(v[1] - y) < 1e-3 && std::fabs(v[2] - z) < 1e-3;
    };
    // At rest at the paths' ends for some frames, then behind the player to the end.
    int resting = 0;
    int behindFrom = 0;
    for (const auto& [frame, camera] : cameras) {
        if (near(camera.eye, 0, 1, -2.5) && near(camera.lookAt, 0, -0.5, 2.5)) {
            ++resting;
            behindFrom = 0;
        } else if (near(camera.eye, 0, 0.875, -1) && near(camera.lookAt, 0, 0.375, 2)) {
            if (behindFrom == 0)
                behindFrom = frame;
        } else {
            behindFrom = 0;
        }
    }
    EXPECT_GT(resting, 0) << "the opening camera came to rest at its paths' ends";
    EXPECT_GT(behindFrom, 0) << "then stays behind the player";
    EXPECT_LT(behindFrom, 500);

    PpmImage shot;
    ASSERT_TRUE(ReadPpm(Path("shot.ppm"), shot)) << Output();
    const Mean head = Measure(shot, 305, 175, 30, 30);
    EXPECT_LT(head.r, 110) << Describe(head);
    EXPECT_LT(std::fabs(head.r - head.b), 12) << Describe(head);
    for (int left : {150, 420}) {
        const Mean room = Measure(shot, left, 170, 60, 40);
        EXPECT_LT(room.r + room.g + room.b, 3 * 200) << Describe(room);
    }
}

}  // namespace
