// The text font on the real GL device (run under xvfb with Mesa's software rasteriser): a
// text box is drawn onto the back buffer at the call, inside its box, over what was there,
// and whatever is drawn after it covers it.

#include "render/CTextFont.h"

#include "engine/CGeneral.h"
#include "tests/support/GameGlDevice.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr int kWidth = 128;
constexpr int kHeight = 64;

struct ScreenVertex {
    float x, y, z, rhw;
    DWORD color;
};
static_assert(sizeof(ScreenVertex) == 20);

class TextFontRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(m_gl.Open(kWidth, kHeight));
        m_device = m_gl.Device();
    }

    void TearDown() override
    {
        m_gl.Close();
    }

    std::vector<Rgb> Frame() const { return m_gl.Frame(); }

    void FillRect(float left, float top, float right, float bottom, DWORD argb)
    {
        const ScreenVertex quad[4] = {
            {left, top, 0.0f, 1.0f, argb},
            {right, top, 0.0f, 1.0f, argb},
            {left, bottom, 0.0f, 1.0f, argb},
            {right, bottom, 0.0f, 1.0f, argb},
        };
        m_device->SetTexture(0, nullptr);
        m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
        m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        m_device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
    }

    GameGlDevice m_gl;
    IDirect3DDevice9* m_device = nullptr;
};

bool IsGrey(const Rgb& p)
{
    return p.r == 0x40 && p.g == 0x40 && p.b == 0x40;
}

// Text pixels are yellowish: red and green well above the grey, blue not.
bool IsText(const Rgb& p)
{
    return p.r > 0x80 && p.g > 0x80 && p.b <= 0x40;
}

TEST_F(TextFontRender, TextIsDrawnAtTheCallInsideItsBoxAndCoveredByWhatFollows)
{
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF404040, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);

    // Box from x 32 to 96, top 16; a 32-pixel font.
    const TTextFont box(0.25f, 0.75f, 0.25f, 1.0f, "HH", TTextFont::ALIGN_LEFT, RGB(0xFF, 0xFF, 0x00), 0.5f);
    CTextFont::GetInstance()->DrawTextBox(box);

    // Before the scene ends: the text is there already, not queued for later.
    const std::vector<Rgb> withText = Frame();
    int minX = kWidth, minY = kHeight, maxX = -1, maxY = -1;
    int others = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgb& p = withText[y * kWidth + x];
            if (IsText(p)) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            } else if (!IsGrey(p)) {
                ++others;  // edge pixels blended with the grey
            }
        }
    }
    ASSERT_GE(maxX, 0) << "no text pixels";
    EXPECT_GE(minX, 32);
    EXPECT_LT(maxX, 96);
    EXPECT_GE(minY, 16);
    EXPECT_LT(maxY, 16 + 32 + 8);  // the cell of a 32-pixel font
    // Two letters, not a smear: the text covers a fair part of its extent and no more.
    EXPECT_GT(maxX - minX, 16);
    EXPECT_GT(maxY - minY, 12);
    // Outside the text's own extent the grey is untouched: the box clears nothing.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (x < minX - 2 || x > maxX + 2 || y < minY - 2 || y > maxY + 2) {
                ASSERT_TRUE(IsGrey(withText[y * kWidth + x])) << "pixel " << x << "," << y;
            }
        }
    }

    // A quad drawn after the text covers it.
    FillRect(0.0f, 0.0f, static_cast<float>(kWidth), static_cast<float>(kHeight), 0xFF0000FF);
    const std::vector<Rgb> covered = Frame();
    for (int y = minY; y <= maxY; ++y) {
        for (int x = minX; x <= maxX; ++x) {
            const Rgb& p = covered[y * kWidth + x];
            ASSERT_TRUE(p.r == 0 && p.g == 0 && p.b == 0xFF) << "pixel " << x << "," << y;
        }
    }

    // And text drawn after the quad is on top again.
    CTextFont::GetInstance()->DrawTextBox(box);
    const std::vector<Rgb> again = Frame();
    int yellow = 0;
    for (const Rgb& p : again) {
        yellow += IsText(p) ? 1 : 0;
    }
    EXPECT_GT(yellow, 0);
    m_device->EndScene();
}

// The text boxes keep their font from box to box: a box of another size, another style or
// another text right after draws as that box asks, and the first box drawn again as before.
TEST_F(TextFontRender, EachBoxDrawsWithItsOwnSizeStyleAndText)
{
    struct Extent {
        int width = 0;
        int height = 0;
        int pixels = 0;
        int ink = 0;  // the red above the grey, summed: more for heavier strokes
    };
    const auto draw = [this](const TTextFont& box) {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF404040, 1.0f, 0);
        CTextFont::GetInstance()->DrawTextBox(box);
        const std::vector<Rgb> frame = Frame();
        int minX = kWidth, minY = kHeight, maxX = -1, maxY = -1;
        Extent extent;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                extent.ink += std::max(0, frame[y * kWidth + x].r - 0x40);
                if (IsText(frame[y * kWidth + x])) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                    ++extent.pixels;
                }
            }
        }
        if (maxX >= 0) {
            extent.width = maxX - minX + 1;
            extent.height = maxY - minY + 1;
        }
        return extent;
    };
    const auto box = [](const char* text, float size, BOOL bold) {
        return TTextFont(0.0f, 1.0f, 0.0f, 1.0f, text, TTextFont::ALIGN_LEFT, RGB(0xFF, 0xFF, 0x00), size, FALSE, bold);
    };
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    const Extent large = draw(box("HH", 0.5f, FALSE));
    const Extent small = draw(box("HH", 0.25f, FALSE));
    const Extent bold = draw(box("HH", 0.25f, TRUE));
    const Extent longer = draw(box("HHH", 0.25f, FALSE));
    const Extent largeAgain = draw(box("HH", 0.5f, FALSE));
    m_device->EndScene();

    ASSERT_GT(large.pixels, 0);
    EXPECT_LT(small.height * 3, large.height * 2) << "the smaller box drew with the larger font";
    EXPECT_LT(small.width * 3, large.width * 2);
    EXPECT_GT(bold.ink, small.ink + small.ink / 10) << "bold drew as regular";
    EXPECT_GT(longer.width, small.width + small.width / 4) << "the longer text drew the old one";
    EXPECT_EQ(largeAgain.width, large.width);
    EXPECT_EQ(largeAgain.height, large.height);
    EXPECT_EQ(largeAgain.ink, large.ink);
}

}  // namespace
