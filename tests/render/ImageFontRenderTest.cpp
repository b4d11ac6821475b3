// The image font on the real GL device (run under xvfb with Mesa's software rasteriser): a
// 32 x 16 sheet of two glyphs, each with coloured columns, is drawn through DrawText, and
// the columns land on the screen where the layout puts them.

#include "render/CImageFont.h"

#include "engine/CGeneral.h"
#include "platform/d3d/IDirect3D9.h"
#include "platform/window/CSdlWindow.h"
#include "render/CTextureManager.h"
#include "tests/support/LittleEndianBytes.h"
#include "tests/support/PinGlDriver.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr int kWidth = 128;
constexpr int kHeight = 64;

// GL's read-back, reached without GL headers.
using ReadPixelsFn = void (*)(int x, int y, int width, int height, unsigned format, unsigned type, void* data);
constexpr unsigned kGlRgba = 0x1908;
constexpr unsigned kGlUnsignedByte = 0x1401;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

constexpr Rgb kGrey{0x40, 0x40, 0x40};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{0xFF, 0, 0};
constexpr Rgb kGreen{0, 0xFF, 0};

// The sheet: glyph A in columns 0..7 with red columns 2..5, glyph B in columns 8..15 with
// green columns 12 and 13; everything else black. A 24-bit bitmap, rows bottom-up.
std::string GlyphSheet()
{
    constexpr int width = 32;
    constexpr int height = 16;
    constexpr int rowBytes = width * 3;
    std::string bytes = "BM";
    Put32(bytes, 54 + rowBytes * height);
    Put32(bytes, 0);
    Put32(bytes, 54);
    Put32(bytes, 40);
    Put32(bytes, width);
    Put32(bytes, height);
    Put16(bytes, 1);
    Put16(bytes, 24);
    Put32(bytes, 0);
    Put32(bytes, rowBytes * height);
    Put32(bytes, 2835);
    Put32(bytes, 2835);
    Put32(bytes, 0);
    Put32(bytes, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool red = x >= 2 && x <= 5;
            const bool green = x == 12 || x == 13;
            bytes += '\0';                                   // blue
            bytes += static_cast<char>(green ? 0xFF : 0);   // green
            bytes += static_cast<char>(red ? 0xFF : 0);     // red
        }
    }
    return bytes;
}

class ImageFontRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_TRUE(m_window.Create(kWidth, kHeight, FALSE)) << SDL_GetError();
        PinGlDriver();
        m_readPixels = reinterpret_cast<ReadPixelsFn>(SDL_GL_GetProcAddress("glReadPixels"));
        ASSERT_NE(m_readPixels, nullptr);
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_d3d, nullptr);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = kWidth;
        pp.BackBufferHeight = kHeight;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        pp.hDeviceWindow = m_window.GetHwnd();
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, m_window.GetHwnd(), D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                      &pp, &m_device),
                  D3D_OK);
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
        if (m_device) {
            m_device->Release();
        }
        if (m_d3d) {
            m_d3d->Release();
        }
        m_window.Destroy();
    }

    // The back buffer, top row first.
    std::vector<Rgb> Frame() const
    {
        std::vector<unsigned char> bytes(kWidth * kHeight * 4);
        m_readPixels(0, 0, kWidth, kHeight, kGlRgba, kGlUnsignedByte, bytes.data());
        std::vector<Rgb> pixels(kWidth * kHeight);
        for (int y = 0; y < kHeight; ++y) {
            const unsigned char* row = &bytes[(kHeight - 1 - y) * kWidth * 4];
            for (int x = 0; x < kWidth; ++x) {
                pixels[y * kWidth + x] = {row[x * 4], row[x * 4 + 1], row[x * 4 + 2]};
            }
        }
        return pixels;
    }

    CSdlWindow m_window;
    ReadPixelsFn m_readPixels = nullptr;
    IDirect3D9* m_d3d = nullptr;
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
    const std::vector<Rgb> frame = Frame();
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
