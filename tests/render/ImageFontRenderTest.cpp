// The image font on the real GL device (run under xvfb with Mesa's software rasteriser): a
// 32 x 16 sheet of two glyphs, each with coloured columns, is drawn through DrawText, and
// the columns land on the screen where the layout puts them.

#include "render/CImageFont.h"

#include "engine/CGeneral.h"
#include "render/CTextureManager.h"
#include "tests/support/GlTestDevice.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr int kWidth = 128;
constexpr int kHeight = 64;

constexpr Rgb kGrey{0x40, 0x40, 0x40};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{0xFF, 0, 0};
constexpr Rgb kGreen{0, 0xFF, 0};

// The sheet: glyph A in columns 0..7 with red columns 2..5, glyph B in columns 8..15 with
// green columns 12 and 13; everything else black.
std::string GlyphSheet()
{
    return BitmapOf(32, 16, [](int x, int) -> uint32_t {
        if (x >= 2 && x <= 5)
            return 0xFF0000;
        if (x == 12 || x == 13)
            return 0x00FF00;
        return 0;
    });
}

class ImageFontRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(m_gl.Open(kWidth, kHeight));
        m_device = m_gl.Device();
        CGeneral* general = CGeneral::GetInstance();
        general->SetDevice(m_device);
        general->SetScenarioFolder("sample");
        general->SetMapFolder("stage1");
        general->SetModFolder("");

        const std::string root = ProgramFolderEnvironment::Folder();
        Touch(root + "/__common/texture/glyph_sheet.bmp", GlyphSheet());
        Touch(root + "/__common/font_test.txt",
              "IMAGE:\r\n\"glyph_sheet.bmp\"\r\nPOSITION:\r\nA, 0, 16, 0, 8\r\nB, 0, 16, 8, 16\r\n");
        CTextureManager::GetInstance()->RemoveAll();
    }

    void TearDown() override
    {
        CImageFont::GetInstance()->RemoveAll();
        CTextureManager::GetInstance()->RemoveAll();
        CGeneral::GetInstance()->SetDevice(nullptr);
        m_gl.Close();
    }

    GlTestDevice m_gl;
    IDirect3DDevice9* m_device = nullptr;
};

TEST_F(ImageFontRender, GlyphColumnsLandWhereTheLayoutPutsThem)
{
    CImageFont* font = CImageFont::GetInstance();
    ASSERT_EQ(font->Load("font_test.txt"), TRUE);
    ASSERT_EQ(font->GetImageWidth(), 32u);
    ASSERT_FLOAT_EQ(font->GetTextWidth("AB"), 16.0f);

    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF404040, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    // 16 sheet pixels into 64 screen pixels: scale 4. A spans x 16..48, B 48..80, both
    // y 8..40; A's red columns 2..5 land on 24..40, B's green columns 12..13 on 64..72.
    EXPECT_EQ(font->DrawText(16.0f, 64.0f, 8.0f, 32.0f, "AB", 1.0f, RGB(0xFF, 0xFF, 0xFF)), TRUE);
    const std::vector<Rgb> frame = m_gl.Frame();
    m_device->EndScene();

    const auto expectedAt = [](int x, int y) {
        if (x < 16 || x >= 80 || y < 8 || y >= 40)
            return kGrey;
        if (x >= 24 && x < 40)
            return kRed;
        if (x >= 64 && x < 72)
            return kGreen;
        return kBlack;
    };
    // Edges may fall either way by a pixel.
    const auto nearEdge = [](int value, std::initializer_list<int> edges) {
        for (int edge : edges) {
            if (value >= edge - 1 && value <= edge)
                return true;
        }
        return false;
    };
    int checked = 0;
    for (int y = 0; y < kHeight; ++y) {
        if (nearEdge(y, {8, 40}))
            continue;
        for (int x = 0; x < kWidth; ++x) {
            if (nearEdge(x, {16, 24, 40, 64, 72, 80}))
                continue;
            const Rgb want = expectedAt(x, y);
            const Rgb& got = frame[y * kWidth + x];
            ASSERT_TRUE(got == want) << "pixel " << x << "," << y << " is " << got.r << "," << got.g << ","
                                     << got.b << ", expected " << want.r << "," << want.g << "," << want.b;
            ++checked;
        }
    }
    EXPECT_GT(checked, kWidth * kHeight / 2);
}

}  // namespace
