// The dialogs' fonts: every size a dialog can be drawn at is made once, before any dialog
// asks for it, and asking again makes nothing more.

#include "platform/dialog/CDialogLayout.h"
#include "platform/dialog/CImGuiDialogFonts.h"

#include <gtest/gtest.h>
#include <imgui.h>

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

// Once made, an atlas keeps its glyphs and the picture its texture is made from, but no copy
// of the face's bytes (ImGui copies them for every font added: seven copies of a 6 MB face);
// a size whose texture is made only later still has its picture and its Japanese glyphs.
TEST(DialogFontsTest, MadeAtlasesKeepTheirPicturesButNoCopyOfTheFace)
{
    CImGuiDialogFonts fonts;
    ASSERT_TRUE(fonts.Finish());
    ASSERT_FALSE(fonts.Atlases().empty());
    for (const auto& atlas : fonts.Atlases()) {
        EXPECT_EQ(atlas->ConfigData.Size, 0);
        EXPECT_TRUE(atlas->IsBuilt());
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        atlas->GetTexDataAsAlpha8(&pixels, &width, &height);
        EXPECT_NE(pixels, nullptr);
        EXPECT_GT(width * height, 0);
        EXPECT_EQ(atlas->ConfigData.Size, 0);  // not made again from ImGui's own font
    }
    const ImFont* smallest = fonts.Get(CDialogLayout::kSmallestFontPixels);
    ASSERT_NE(smallest, nullptr);
    if (smallest->FindGlyphNoFallback(0x3042) == nullptr)
        GTEST_SKIP() << "no Japanese face on this machine";
    for (int pixels = CDialogLayout::kSmallestFontPixels; pixels <= CDialogLayout::kFontPixels; ++pixels)
        EXPECT_NE(fonts.Get(pixels)->FindGlyphNoFallback(0x3042), nullptr) << pixels;
}

// Destroyed while they are still being made: the makers are waited for.
TEST(DialogFontsTest, FontsDroppedWhileBeingMadeAreWaitedFor)
{
    CImGuiDialogFonts fonts;
    fonts.Start();
}

}  // namespace
