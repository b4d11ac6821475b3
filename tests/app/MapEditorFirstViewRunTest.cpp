// The map editor's first picture in the real program on stage 1 of the sample, started as
// main() starts it, with no test host: the console's MAPEDITMENU and the menu key open the
// editor, whose view looks down on the caret, so that the room around it is in sight and
// not only the backdrop behind it.

#include "tests/support/EditorRunTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using MapEditorFirstViewRunTest = EditorRunTest;

TEST_F(MapEditorFirstViewRunTest, TheFirstPictureLooksDownOnTheRoomAroundTheCaret)
{
    GameInputScript script(8);
    script.OpenMapEditorFromConsole(2);
    const int openFrame = script.Frame();
    const std::string shot = File("open.ppm");
    ASSERT_EQ(RunProgram(openFrame + 2, "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_SCREENSHOT='" +
                                            std::to_string(openFrame) + ":" + shot + "' TARVIN_ENTITY_TRACE='" +
                                            File("trace.txt") + "'"),
              0)
        << Output();
    EXPECT_EQ(LineStarting("switch MAPEDITMENU "), "switch MAPEDITMENU 1 -1") << Report();

    // The eye looks at the caret at the origin from along -z, 5 units above it: 45 degrees
    // down on the view control's orbit.
    const std::vector<double> camera = editor_run::CameraAt(ReadBytes(File("trace.txt")), openFrame);
    ASSERT_EQ(camera.size(), 6u) << "no camera line at frame " << openFrame;
    const double wanted[6] = {0.0, 5.0, -7.0710678, 0.0, 0.0, 0.0};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(camera[i], wanted[i], 0.01) << i;

    // Above the caret, between the button columns, the picture shows the room beyond it: a
    // view level with the caret shows the white backdrop over nearly all of it (87 in 100
    // pixels near white).
    PpmImage picture;
    ASSERT_TRUE(ReadPpm(shot, picture)) << Output();
    ASSERT_EQ(picture.width, kRunWidth);
    ASSERT_EQ(picture.height, kRunHeight);
    const int left = kRunWidth / 5;
    const int width = kRunWidth * 3 / 5;
    const int height = kRunHeight / 2;
    EXPECT_LT(WhitePixels(picture, left, 0, width, height), width * height * 2 / 5);
}

}  // namespace
