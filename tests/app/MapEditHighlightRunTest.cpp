// The map editor's highlights in the real program on stage 1 of the sample, started as main()
// starts it, with no test host: the console's MAPEDITMENU and the menu key open the editor,
// every step is a click on the editor's own buttons and caret pad. The caret is sent onto the
// crate (its highlight), the crate is copied (the clipboard's model and volume at the caret),
// and each picture is taken again after the caret has gone away and come back, which makes the
// kept drawing again: the pictures of the same caret are the same pixel for pixel. Ctrl+S then
// writes the map as it was, nothing having been pasted.

#include "tests/support/EditorRunTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace built_in_layout;

using MapEditHighlightRunTest = EditorRunTest;

// The world's part of the 640 x 480 picture, clear of the widgets (the button columns, the
// top right group, the caret and view pads), whose looks follow the pointer and the last
// button pressed.
constexpr int kWorldLeft = 130;
constexpr int kWorldRight = 510;
constexpr int kWorldBottom = 340;

// The pixels of the world's part of two pictures that differ, and the first of them.
std::string Differences(const PpmImage& a, const PpmImage& b)
{
    if (a.width != b.width || a.height != b.height || a.width < kWorldRight || a.height < kWorldBottom)
        return "sizes differ";
    int count = 0;
    std::string first;
    for (int y = 0; y < kWorldBottom; ++y) {
        for (int x = kWorldLeft; x < kWorldRight; ++x) {
            const unsigned char* p = a.At(x, y);
            const unsigned char* q = b.At(x, y);
            if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2])
                continue;
            if (count++ == 0)
                first = " first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    return count == 0 ? std::string() : std::to_string(count) + " pixels differ;" + first;
}

TEST_F(MapEditHighlightRunTest, TheKeptHighlightsDrawTheSamePictureAfterTheCaretLeavesAndComesBack)
{
    // Held still: the lamp's function changes its light as the stage runs.
    ASSERT_NO_FATAL_FAILURE(TakeSampleStageOneFunctions(m_folder.path, {"[Profile], \"lamp\""}));
    const std::string mapPath = File("sample/stage1/stage.map");
    const std::string map = ReadBytes(mapPath);

    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    // The caret from the origin to (-6, -1, 3): its cube holds the crate's near end. Every
    // picture is taken with the pointer off the widgets, once the camera has come to rest on
    // the caret.
    script.Click(kCaretDown.Click(), 6);
    for (int step = 0; step < 3; ++step)
        script.Click(kCaretForward.Click(), 6);
    for (int step = 0; step < 6; ++step)
        script.Click(kCaretLeft.Click(), 6);
    const std::string offWidgets = "Mouse.to=320/240";
    script.At(offWidgets, 60);
    const int selectedFrame = script.Frame();
    // Away and back: the highlight is made for an empty cube, then for the crate again. The
    // picture is taken two seconds of game clock after the first, where the highlight's pulse
    // is where it was.
    script.Click(kCaretRight.Click(), 6).Click(kCaretLeft.Click(), 6).At(offWidgets, 2);
    script.Wait(selectedFrame + 120 - script.Frame());
    const int selectedAgainFrame = script.Frame();

    script.Click(kCopy.Click(), 6).At(offWidgets, 60);
    const int copiedFrame = script.Frame();
    // Away and back: the clipboard's drawing is made at each place of the caret.
    script.Click(kCaretRight.Click(), 6).Click(kCaretLeft.Click(), 6).At(offWidgets, 60);
    const int copiedAgainFrame = script.Frame();
    script.Wait(2);
    script.At("+Left_Ctrl", 2).At("S", 2).At("-Left_Ctrl", 6);

    const std::string selected = File("selected.ppm");
    const std::string selectedAgain = File("selected-again.ppm");
    const std::string copied = File("copied.ppm");
    const std::string copiedAgain = File("copied-again.ppm");
    const std::string shots = std::to_string(selectedFrame) + ":" + selected + "," +
                              std::to_string(selectedAgainFrame) + ":" + selectedAgain + "," +
                              std::to_string(copiedFrame) + ":" + copied + "," + std::to_string(copiedAgainFrame) +
                              ":" + copiedAgain;
    ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_SCREENSHOT='" + shots +
                                             "' TARVIN_CHECKPOINTS=" + std::to_string(copiedAgainFrame)),
              0)
        << Output();
    EXPECT_EQ(LineStarting("switch MAPEDITMENU "), "switch MAPEDITMENU 1 -1") << Report();
    const RunCheckpoint back = Checkpoint(copiedAgainFrame);
    ASSERT_EQ(back.readAt, copiedAgainFrame) << Report();
    EXPECT_EQ(back.State("@EditCaret(x)"), "-6.000");
    EXPECT_EQ(back.State("@EditCaret(y)"), "-1.000");
    EXPECT_EQ(back.State("@EditCaret(z)"), "3.000");

    PpmImage first, again, clip, clipAgain;
    ASSERT_TRUE(ReadPpm(selected, first));
    ASSERT_TRUE(ReadPpm(selectedAgain, again));
    ASSERT_TRUE(ReadPpm(copied, clip));
    ASSERT_TRUE(ReadPpm(copiedAgain, clipAgain));
    EXPECT_EQ(Differences(first, again), "");
    EXPECT_EQ(Differences(clip, clipAgain), "");
    // On the clipboard the crate is drawn in the caret's yellow instead of the highlight.
    EXPECT_NE(Differences(first, clip), "");

    EXPECT_TRUE(ReadBytes(mapPath) == map);
}

}  // namespace
