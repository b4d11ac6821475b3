// The dialogs' fonts: every size a dialog can be drawn at is made once, before any dialog
// asks for it, and asking again makes nothing more.

#include "platform/dialog/CDialogLayout.h"
#include "platform/dialog/CImGuiDialogFonts.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(DialogFontsTest, EverySizeIsMadeOnceAndAskingAgainMakesNoMore)
{
    CImGuiDialogFonts fonts;
    EXPECT_EQ(fonts.Get(CDialogLayout::kFontPixels), nullptr);   // not made yet
    fonts.Start();
    fonts.Start();
    ASSERT_TRUE(fonts.Finish());
    constexpr int kSizes = CDialogLayout::kFontPixels - CDialogLayout::kSmallestFontPixels + 1;
    EXPECT_EQ(fonts.FontsMade(), kSizes);
    std::set<const void*> made;
    for (int pixels = CDialogLayout::kSmallestFontPixels; pixels <= CDialogLayout::kFontPixels; ++pixels) {
        SCOPED_TRACE(pixels);
        ASSERT_NE(fonts.Get(pixels), nullptr);
        made.insert(fonts.Get(pixels));
    }
    EXPECT_EQ(made.size(), static_cast<size_t>(kSizes));
    // Outside the range: the nearest size made.
    EXPECT_EQ(fonts.Get(40), fonts.Get(CDialogLayout::kFontPixels));
    EXPECT_EQ(fonts.Get(4), fonts.Get(CDialogLayout::kSmallestFontPixels));

    ASSERT_TRUE(fonts.Finish());
    EXPECT_EQ(fonts.FontsMade(), kSizes);
    EXPECT_EQ(fonts.Get(13), fonts.Get(13));
    EXPECT_TRUE(made.count(fonts.Get(13)));
}

// Destroyed while they are still being made: the makers are waited for.
TEST(DialogFontsTest, FontsDroppedWhileBeingMadeAreWaitedFor)
{
    CImGuiDialogFonts fonts;
    fonts.Start();
}

}  // namespace
