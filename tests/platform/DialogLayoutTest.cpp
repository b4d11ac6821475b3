// Where a dialog lies in the program's window: a dialog that fits keeps its template's size,
// centred; a larger one takes the largest whole font size at which the whole window fits,
// everything scaled alike; below the smallest readable size it keeps its top left on screen.

#include "platform/dialog/CDialogLayout.h"

#include <gtest/gtest.h>

namespace {

bool Overlap(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST(DialogLayoutTest, ALargerDialogTakesTheLargestFontAtWhichItFits)
{
    const struct {
        int width, height, displayWidth, displayHeight;
        int fontPixels;
        RECT window;
        bool fits;
    } cases[] = {
        // Full size, centred: the client area 8 pixels in, under a 22-pixel title bar.
        {300, 130, 640, 480, 16, {162, 156, 478, 324}, true},
        {624, 400, 640, 480, 16, {0, 21, 640, 459}, true},
        {900, 560, 1280, 1024, 16, {182, 213, 1098, 811}, true},
        // Scaled: the frame and the title bar shrink with the text.
        {760, 470, 640, 480, 13, {4, 33, 636, 446}, true},
        {640, 484, 640, 480, 14, {33, 11, 607, 469}, true},
        {900, 560, 640, 480, 11, {4, 34, 635, 446}, true},
        // Too large even at the smallest text: its top left stays on screen.
        {2000, 1500, 640, 480, 10, {0, 0, 1260, 962}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " in " << c.displayWidth << " x "
                                        << c.displayHeight);
        const CDialogLayout layout(c.width, c.height, c.displayWidth, c.displayHeight);
        EXPECT_EQ(layout.FontPixels(), c.fontPixels);
        EXPECT_EQ(layout.IsScaled(), c.fontPixels != CDialogLayout::kFontPixels);
        EXPECT_EQ(layout.Fits(), c.fits);
        const RECT window = layout.WindowRect();
        EXPECT_EQ(window.left, c.window.left);
        EXPECT_EQ(window.top, c.window.top);
        EXPECT_EQ(window.right, c.window.right);
        EXPECT_EQ(window.bottom, c.window.bottom);
        // The client area: inside the frame, below the title bar, the template scaled.
        const RECT client = layout.ClientRect();
        EXPECT_EQ(client.left, window.left + layout.WindowPadding());
        EXPECT_EQ(client.top, window.top + layout.TitleHeight() + layout.WindowPadding());
        EXPECT_EQ(client.right + layout.WindowPadding(), window.right);
        EXPECT_EQ(client.bottom + layout.WindowPadding(), window.bottom);
    }
}

// Controls side by side in the template stay side by side drawn, whatever the rounding: the
// edges of two neighbours round alike.
TEST(DialogLayoutTest, NeighboursNeverOverlapOnceScaled)
{
    for (int font = CDialogLayout::kSmallestFontPixels; font <= CDialogLayout::kFontPixels; ++font) {
        // A dialog as wide as needed for this font size in a 640-pixel window.
        const int width = 624 * CDialogLayout::kFontPixels / font;
        const CDialogLayout layout(width, 100, 640, 480);
        SCOPED_TRACE(testing::Message() << "font " << layout.FontPixels());
        for (int x = 0; x + 2 <= width; ++x) {
            const RECT left = layout.ToScreen(RECT{0, 0, x + 1, 20});
            const RECT right = layout.ToScreen(RECT{x + 1, 0, x + 2, 20});
            ASSERT_FALSE(Overlap(left, right)) << x;
            ASSERT_LE(right.right, layout.ClientRect().right) << x;
        }
    }
}

}  // namespace
