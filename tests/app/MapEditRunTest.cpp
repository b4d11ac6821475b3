// The real program on the sample, started as main() starts it, with the map editor reached as
// an author reaches it: MAPEDITMENU typed in the developer console, then the menu key opens the
// map-edit menu over the stage with the built-in widget layout (the sample ships no
// menu_mapedit.txt). Holding left Alt shows the stage without the widgets; a click on Quit
// closes the menu and the stage is drawn without them again. Keys and clicks travel the event
// pump through TARVIN_GAME_INPUT; the pictures come from TARVIN_SCREENSHOT.

#include "tests/support/EditorRunTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace built_in_layout;

// Buttons in each part of the layout that are usable with nothing selected: the left column,
// the bottom rows, the top right.
const std::vector<ScreenWidget> kButtons = {kObject, kHide, kMapGroup, kQuit, kTestPilot, kInfo};

struct Rgb {
    int r, g, b;
};

int Distance(const Rgb& a, const Rgb& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

std::string Describe(const Rgb& c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// A pixel inside the right-hand piece of a button's frame, clear of its caption.
Rgb FramePixel(const PpmImage& picture, const ScreenWidget& w)
{
    const float corner = std::min(w.w, w.h) * 0.3f;
    const int x = static_cast<int>((w.x + w.w - corner * 0.5f) * kRunWidth);
    const int y = static_cast<int>((w.y + w.h * 0.5f) * kRunHeight);
    const unsigned char* p = picture.At(x, y);
    return {p[0], p[1], p[2]};
}

using MapEditRunTest = EditorRunTest;

TEST_F(MapEditRunTest, TheConsoleSwitchAndTheMenuKeyOpenTheEditorAndQuitClosesIt)
{
    ASSERT_FALSE(std::filesystem::exists(File("sample/menu_mapedit.txt")));
    ASSERT_FALSE(std::filesystem::exists(File("__common/menu_mapedit.txt")));

    GameInputScript script(40);
    // F11 with Escape opens the console; the switch is typed and applied, Escape on the
    // empty line closes the console.
    script.EnterConsoleCommand("MAPEDITMENU").At("Escape", 6);
    const int beforeFrame = script.Frame();
    script.Wait(2);
    // The menu key opens the map-edit menu.
    script.At("Escape", 10);
    const int openFrame = script.Frame();
    script.Wait(2);
    // Left Alt held: the stage without the widgets.
    script.At("+Left_Alt", 4);
    const int altFrame = script.Frame();
    script.Wait(2).At("-Left_Alt", 6);
    const int againFrame = script.Frame();
    script.Wait(4);

    // The caret control's pad: one click on its right arrow moves the caret one step along +x
    // (the view looks along +z at the start). Then the view control's right arrow held for
    // half a second turns the camera around the caret.
    script.Click(kCaretRight.Click(), 10);
    const int caretFrame = script.Frame();
    script.Wait(2);
    script.At(kViewRight.Click(), 2);
    const int turnStart = script.Frame();
    script.At("+Mouse.left", 30).At("-Mouse.left", 4);
    const int turnEnd = script.Frame();

    // The Quit button; the picture a few frames later has the stage alone again.
    script.Click(kQuit.Click(), 10);
    const int closedFrame = script.Frame();
    const int lastFrame = closedFrame + 4;

    const std::string before = File("before.ppm");
    const std::string open = File("open.ppm");
    const std::string alt = File("alt.ppm");
    const std::string again = File("again.ppm");
    const std::string closed = File("closed.ppm");
    const std::string moved = File("moved.ppm");
    const std::string shots = std::to_string(beforeFrame) + ":" + before + "," + std::to_string(openFrame) + ":" +
                              open + "," + std::to_string(altFrame) + ":" + alt + "," + std::to_string(againFrame) +
                              ":" + again + "," + std::to_string(caretFrame) + ":" + moved + "," +
                              std::to_string(closedFrame) + ":" + closed;
    ASSERT_EQ(RunProgram(lastFrame, "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_SCREENSHOT='" + shots +
                                        "' TARVIN_ENTITY_TRACE='" + File("trace.txt") + "'"),
              0)
        << Output();

    // The caret moved one step along x and no other way.
    EXPECT_EQ(LineStarting("state \"@EditCaret(x)\" "), "state \"@EditCaret(x)\" \"1.000\"") << Report();
    EXPECT_EQ(LineStarting("state \"@EditCaret(y)\" "), "state \"@EditCaret(y)\" \"0.000\"");
    EXPECT_EQ(LineStarting("state \"@EditCaret(z)\" "), "state \"@EditCaret(z)\" \"0.000\"");

    // The camera looks at the caret cube's centre: after the move the yellow cube is in the
    // middle of the picture (seen from above, the half-clear caret over the floor); once the
    // menu is closed the overlay is gone.
    {
        PpmImage shot;
        ASSERT_TRUE(ReadPpm(moved, shot));
        const unsigned char* centre = shot.At(kRunWidth / 2, kRunHeight / 2);
        EXPECT_TRUE(centre[0] > 160 && centre[1] > 120 && centre[2] + 100 < centre[0])
            << "not the yellow caret: " << int(centre[0]) << "," << int(centre[1]) << "," << int(centre[2]);
    }

    // The camera turned around the caret while the view pad was held: the same distance to
    // the look-at, another direction.
    std::vector<double> startView, endView;
    for (const std::string& line : Lines(ReadBytes(File("trace.txt")))) {
        int frame = 0;
        double eye[3], at[3];
        if (std::sscanf(line.c_str(), "%d camera %lf %lf %lf %lf %lf %lf", &frame, &eye[0], &eye[1], &eye[2], &at[0],
                        &at[1], &at[2]) != 7)
            continue;
        std::vector<double> view = {eye[0] - at[0], eye[1] - at[1], eye[2] - at[2], at[0], at[1], at[2]};
        if (frame == turnStart)
            startView = view;
        if (frame == turnEnd)
            endView = view;
    }
    ASSERT_EQ(startView.size(), 6u) << "no camera line at frame " << turnStart;
    ASSERT_EQ(endView.size(), 6u) << "no camera line at frame " << turnEnd;
    const double startLength = std::hypot(startView[0], startView[1], startView[2]);
    const double endLength = std::hypot(endView[0], endView[1], endView[2]);
    EXPECT_NEAR(startLength, endLength, 0.01);
    for (int i = 3; i < 6; ++i)
        EXPECT_NEAR(startView[i], endView[i], 0.001) << "the look-at moved";
    const double turned = std::atan2(endView[2], endView[0]) - std::atan2(startView[2], startView[0]);
    EXPECT_GT(std::abs(std::remainder(turned, 2.0 * M_PI)), 0.3) << "the camera did not turn around the caret";

    EXPECT_EQ(LineStarting("switch MAPEDITMENU "), "switch MAPEDITMENU 1 -1") << Report();
    // Opening the editor gave the camera to it, and it stays so after Quit.
    EXPECT_EQ(LineStarting("switch MANUALCAMERA "), "switch MANUALCAMERA 1 -1");
    EXPECT_EQ(LineStarting("switch TESTPILOT "), "switch TESTPILOT 0 -1");

    PpmImage shotBefore, shotOpen, shotAlt, shotAgain, shotClosed;
    ASSERT_TRUE(ReadPpm(before, shotBefore));
    ASSERT_TRUE(ReadPpm(open, shotOpen));
    ASSERT_TRUE(ReadPpm(alt, shotAlt));
    ASSERT_TRUE(ReadPpm(again, shotAgain));
    ASSERT_TRUE(ReadPpm(closed, shotClosed));
    ASSERT_EQ(shotOpen.width, kRunWidth);
    ASSERT_EQ(shotOpen.height, kRunHeight);

    // Every part of the layout is drawn while the menu is open: each button shows the same
    // frame texture at the right end of its rectangle and a white caption. Before, while Alt
    // is held and after Quit the stage shows there instead.
    const Rgb frame = FramePixel(shotOpen, kQuit);
    for (const ScreenWidget& w : kButtons) {
        SCOPED_TRACE(w.name);
        EXPECT_LT(Distance(FramePixel(shotOpen, w), frame), 24) << Describe(FramePixel(shotOpen, w));
        EXPECT_GT(WhitePixels(shotOpen, w.PixelLeft(), w.PixelTop(), w.PixelWidth(), w.PixelHeight()), 20);
        EXPECT_LT(Distance(FramePixel(shotAgain, w), frame), 24) << Describe(FramePixel(shotAgain, w));
        for (const PpmImage* without : {&shotBefore, &shotAlt, &shotClosed}) {
            const Rgb stage = FramePixel(*without, w);
            EXPECT_GT(Distance(stage, frame), 40) << Describe(stage) << " against the frame " << Describe(frame);
        }
    }
}

}  // namespace

namespace {

// The window closed while the map editor is open: the game scene's menu, deleted at exit,
// leaves the editor's state while the editor is still there to take it, and the program ends
// cleanly.
TEST_F(MapEditRunTest, ClosingTheWindowWithTheEditorOpenEndsTheProgramCleanly)
{
    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_GAME_INPUT='" + script.Text() + "'"), 0) << Output();
    EXPECT_EQ(LineStarting("switch MAPEDITMENU "), "switch MAPEDITMENU 1 -1") << Report();
    EXPECT_EQ(Output().find("runtime error"), std::string::npos) << Output();
}

}  // namespace
