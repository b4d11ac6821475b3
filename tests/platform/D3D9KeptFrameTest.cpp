// The GL device's copy of the frame it presented last, shown again on an expose, read back
// for tools and used by the dialog host as the frozen frame (run under xvfb with Mesa's
// software rasteriser).
//
// What is on screen is read from the back buffer right after the swap: Xvfb's front buffer
// does not read back, and llvmpipe's swap copies the back buffer out and leaves it as it was.
// The fixture checks that premise first and skips when a driver does not keep it.

#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/d3d/CGlDevice9.h"
#include "platform/d3d/CRecordingDevice.h"
#include "platform/d3d/DeviceExtras.h"
#include "platform/dialog/CImGuiDialogHost.h"
#include "platform/win32/MessageBox.h"
#include "platform/window/CAppWindow.h"
#include "platform/window/CKeyStateTable.h"
#include "platform/window/CSdlWindow.h"
#include "platform/window/ClockForTests.h"
#include "platform/window/WindowEvent.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/PinGlDriver.h"
#include "tests/support/D3D9TestVertices.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}

bool Near(Rgb a, Rgb b, int tolerance = 3)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kCyan{0, 255, 255};

class CountingSink : public IWindowEventSink {
public:
    void OnWindowEvent(const WindowEvent& event) override { types.push_back(event.type); }
    std::vector<WindowEventType> types;
};

class D3D9KeptFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_window.Create(kWidth, kHeight, TRUE)) << SDL_GetError();
        PinGlDriver();
        m_window.PumpEvents();
        ASSERT_EQ(CreateDevice(), D3D_OK);
        // Every Present keeps its frame here; the interval has a test of its own.
        SetKeptFrameInterval(m_device, 0);
        // The premise of every reading below: after a swap the back buffer still holds what
        // was shown.
        glClearColor(0.0f, 0.5f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(m_window.Sdl().GetWindow());
        if (!Near(Shown(0, 0), Rgb{0, 128, 255}, 2)) {
            GTEST_SKIP() << "this driver does not keep the back buffer over a swap";
        }
        InvalidateDeviceStateCache(m_device);
    }

    void TearDown() override
    {
        m_host.reset();
        for (IDirect3DTexture9* texture : m_textures) {
            texture->Release();
        }
        if (m_device) {
            m_device->Release();
        }
        m_window.SetEventSink(nullptr);
    }

    HRESULT CreateDevice()
    {
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        return CGlDevice9::Create(m_window.Sdl().GetWindow(), m_window.Sdl().GetContext(), nullptr, &pp, &m_device);
    }

    // (x, y) in Direct3D's pixel coordinates (y down) of the frame shown last.
    Rgb Shown(int x, int y) const
    {
        int width = 0;
        int height = 0;
        m_window.GetClientSize(width, height);
        unsigned char p[4] = {};
        glReadBuffer(GL_BACK);
        glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }

    void ExpectShown(int x, int y, Rgb expected) const
    {
        const Rgb got = Shown(x, y);
        EXPECT_TRUE(Near(got, expected)) << "pixel (" << x << "," << y << ") is " << got << ", expected " << expected;
    }

    void Clear(D3DCOLOR color, LONG x1 = 0, LONG y1 = 0, LONG x2 = 0, LONG y2 = 0)
    {
        const D3DRECT rect{x1, y1, x2, y2};
        const bool whole = x2 == 0 && y2 == 0;
        ASSERT_EQ(m_device->Clear(whole ? 0 : 1, whole ? nullptr : &rect, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color,
                                  1.0f, 0),
                  D3D_OK);
    }

    void Present() { ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK); }

    // The kept frame read back: the colour at (x, y), top row first.
    static Rgb At(const std::vector<uint8_t>& rgb, int width, int x, int y)
    {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }

    void DrawScreenRect(float x1, float y1, float x2, float y2, DWORD color)
    {
        const ScreenVertex quad[4] = {
            {x1, y1, 0.0f, 1.0f, color, 0.0f, 0.0f},
            {x2, y1, 0.0f, 1.0f, color, 1.0f, 0.0f},
            {x2, y2, 0.0f, 1.0f, color, 1.0f, 1.0f},
            {x1, y2, 0.0f, 1.0f, color, 0.0f, 1.0f},
        };
        ASSERT_EQ(m_device->SetFVF(kScreenFvf), D3D_OK);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(ScreenVertex)), D3D_OK);
    }

    // A square from -1 to 1 in world space at depth z.
    void DrawWorldSquare(float z, DWORD color)
    {
        const ColorVertex quad[4] = {
            {-1.0f, -1.0f, z, color},
            {-1.0f, 1.0f, z, color},
            {1.0f, 1.0f, z, color},
            {1.0f, -1.0f, z, color},
        };
        ASSERT_EQ(m_device->SetFVF(kColorFvf), D3D_OK);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(ColorVertex)), D3D_OK);
    }

    IDirect3DTexture9* MakeWhiteTexture()
    {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(m_device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        if (!texture) {
            return nullptr;
        }
        m_textures.push_back(texture);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (int y = 0; y < 2; ++y) {
            auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
            row[0] = row[1] = 0xFFFFFFFF;
        }
        EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
        return texture;
    }

    CAppWindow m_window;
    IDirect3DDevice9* m_device = nullptr;
    std::vector<IDirect3DTexture9*> m_textures;
    std::unique_ptr<CImGuiDialogHost> m_host;
};

} // namespace

TEST_F(D3D9KeptFrame, ExposeShowsThePresentedFrameNotTheBackBufferDrawnSince)
{
    // Top half red, bottom half green: a frame shown upside down or not at all shows.
    Clear(0xFF00FF00);
    Clear(0xFFFF0000, 0, 0, kWidth, kHeight / 2);
    Present();
    // The next frame is begun but never presented.
    Clear(0xFF0000FF);

    ASSERT_EQ(PresentKeptFrame(m_device), D3D_OK);
    ExpectShown(1, 1, kRed);
    ExpectShown(kWidth - 2, kHeight / 2 - 2, kRed);
    ExpectShown(1, kHeight / 2 + 1, kGreen);
    ExpectShown(kWidth - 2, kHeight - 2, kGreen);

    // Read back with the top row first, at the back buffer's size.
    std::vector<uint8_t> rgb;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(ReadKeptFrame(m_device, rgb, width, height));
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    ASSERT_EQ(rgb.size(), static_cast<size_t>(kWidth * kHeight * 3));
    EXPECT_EQ(At(rgb, width, 0, 0), kRed);
    EXPECT_EQ(At(rgb, width, kWidth - 1, kHeight / 2 - 1), kRed);
    EXPECT_EQ(At(rgb, width, 0, kHeight / 2), kGreen);
    EXPECT_EQ(At(rgb, width, kWidth - 1, kHeight - 1), kGreen);

    // Showing it again does not replace it; the next Present does.
    Clear(0xFF0000FF);
    ASSERT_EQ(PresentKeptFrame(m_device), D3D_OK);
    ExpectShown(1, 1, kRed);
    Clear(0xFF0000FF);
    Present();
    Clear(0xFFFFFF00);
    ASSERT_EQ(PresentKeptFrame(m_device), D3D_OK);
    ExpectShown(1, 1, kBlue);
    ExpectShown(kWidth - 2, kHeight - 2, kBlue);
}

TEST_F(D3D9KeptFrame, KeptFrameOutlivesAResetAndIsRemadeAtTheNewSizeByTheNextPresent)
{
    Clear(0xFF00FF00);
    Clear(0xFFFF0000, 0, 0, kWidth, kHeight / 2);
    Present();

    constexpr int kNewWidth = 400;
    constexpr int kNewHeight = 300;
    ASSERT_TRUE(m_window.SetClientSize(kNewWidth, kNewHeight));
    m_window.PumpEvents();
    int width = 0;
    int height = 0;
    m_window.GetClientSize(width, height);
    ASSERT_EQ(width, kNewWidth);
    ASSERT_EQ(height, kNewHeight);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    ASSERT_EQ(m_device->Reset(&pp), D3D_OK);
    ASSERT_EQ(pp.BackBufferWidth, static_cast<UINT>(kNewWidth));

    // Until something new is presented the old frame is shown stretched over the window.
    Clear(0xFF0000FF);
    ASSERT_EQ(PresentKeptFrame(m_device), D3D_OK);
    ExpectShown(1, 1, kRed);
    ExpectShown(kNewWidth - 2, kNewHeight / 2 - 3, kRed);
    ExpectShown(1, kNewHeight / 2 + 2, kGreen);
    ExpectShown(kNewWidth - 2, kNewHeight - 2, kGreen);
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(ReadKeptFrame(m_device, rgb, width, height));
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);

    // The first Present at the new size keeps all of the new back buffer.
    Clear(0xFF00FFFF);
    Clear(0xFFFFFF00, kNewWidth - 8, kNewHeight - 8, kNewWidth, kNewHeight);
    Present();
    ASSERT_TRUE(ReadKeptFrame(m_device, rgb, width, height));
    ASSERT_EQ(width, kNewWidth);
    ASSERT_EQ(height, kNewHeight);
    EXPECT_EQ(At(rgb, width, 0, 0), kCyan);
    EXPECT_EQ(At(rgb, width, kNewWidth - 9, kNewHeight - 9), kCyan);
    EXPECT_EQ(At(rgb, width, kNewWidth - 1, kNewHeight - 1), kYellow);
    Clear(0xFF000000);
    ASSERT_EQ(PresentKeptFrame(m_device), D3D_OK);
    ExpectShown(kNewWidth / 2, 1, kCyan);
    ExpectShown(kNewWidth - 2, kNewHeight - 2, kYellow);
}

TEST_F(D3D9KeptFrame, DrawsAfterTheKeptFrameSetTheirOwnStateAgain)
{
    // The kept frame is drawn with depth test off, texturing on with its own texture in
    // REPLACE mode and identity matrices: a draw after it that trusted the state shadow would
    // keep any of those.
    const D3DMATRIX identity = Identity();
    const D3DMATRIX projection = OrthoLH(4.0f, 4.0f, 0.0f, 10.0f);
    m_device->SetTransform(D3DTS_WORLD, &identity);
    m_device->SetTransform(D3DTS_VIEW, &identity);
    m_device->SetTransform(D3DTS_PROJECTION, &projection);
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);

    // Untextured, transformed and depth-tested.
    Clear(0xFF000000);
    DrawWorldSquare(5.0f, 0xFFFF0000);
    Present();
    ASSERT_EQ(PresentKeptFrame(m_device), D3D_OK);
    Clear(0xFF000000);
    DrawWorldSquare(3.0f, 0xFF0000FF);
    DrawWorldSquare(7.0f, 0xFF00FF00);   // behind: hidden when the depth test is back on
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ExpectShown(kWidth / 2, kHeight / 2, kBlue);   // not the kept texture, not the far square
    ExpectShown(1, 1, kBlack);                      // the projection is in force again

    // Textured: white texture times the vertex colour.
    IDirect3DTexture9* white = MakeWhiteTexture();
    ASSERT_NE(white, nullptr);
    ASSERT_EQ(m_device->SetTexture(0, white), D3D_OK);
    Clear(0xFF000000);
    DrawScreenRect(0.0f, 0.0f, kWidth, kHeight, 0xFF00FFFF);
    Present();
    ASSERT_EQ(PresentKeptFrame(m_device), D3D_OK);
    Clear(0xFF000000);
    DrawScreenRect(0.0f, 0.0f, kWidth / 2.0f, kHeight, 0xFFFFFF00);
    Present();
    ExpectShown(2, kHeight / 2, kYellow);
    ExpectShown(kWidth - 2, kHeight / 2, kBlack);

    // And after GL state was changed behind the device's back and it was told so.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ONE);
    InvalidateDeviceStateCache(m_device);
    ASSERT_EQ(m_device->SetTexture(0, nullptr), D3D_OK);
    Clear(0xFF000000);
    DrawWorldSquare(3.0f, 0xFF0000FF);
    DrawWorldSquare(7.0f, 0xFF00FF00);
    Present();
    ExpectShown(kWidth / 2, kHeight / 2, kBlue);
}

TEST_F(D3D9KeptFrame, FramesAreKeptOncePerIntervalOrOnRequest)
{
    DWORD now = 1000;
    SetClockForTests([&now] { return now; });
    SetKeptFrameInterval(m_device, 250);

    const auto presentColour = [this](DWORD colour) {
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0), D3D_OK);
        Present();
    };
    const auto keptColour = [this] {
        std::vector<uint8_t> rgb;
        int width = 0;
        int height = 0;
        EXPECT_TRUE(ReadKeptFrame(m_device, rgb, width, height));
        return rgb.size() >= 3 ? Rgb{rgb[0], rgb[1], rgb[2]} : Rgb{-1, -1, -1};
    };

    presentColour(0xFFFF0000);  // the first frame is always kept
    EXPECT_TRUE(Near(keptColour(), Rgb{255, 0, 0}));
    now += 100;
    presentColour(0xFF00FF00);  // within the interval: the red frame stays
    EXPECT_TRUE(Near(keptColour(), Rgb{255, 0, 0}));
    RequestKeptFrame(m_device);
    presentColour(0xFF0000FF);  // asked for: kept at once
    EXPECT_TRUE(Near(keptColour(), Rgb{0, 0, 255}));
    now += 100;
    presentColour(0xFFFFFFFF);
    EXPECT_TRUE(Near(keptColour(), Rgb{0, 0, 255}));
    now += 250;
    presentColour(0xFF00FF00);  // the interval has passed
    EXPECT_TRUE(Near(keptColour(), Rgb{0, 255, 0}));

    SetClockForTests({});
}

TEST_F(D3D9KeptFrame, ExtrasAnswerFailureWithoutAKeptFrameOrAGlDevice)
{
    // Nothing presented yet by this device.
    std::vector<uint8_t> rgb{1, 2, 3};
    int width = 7;
    int height = 7;
    EXPECT_EQ(PresentKeptFrame(m_device), D3DERR_INVALIDCALL);
    EXPECT_FALSE(ReadKeptFrame(m_device, rgb, width, height));
    EXPECT_TRUE(rgb.empty());
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);

    auto* recording = new CRecordingDevice(kWidth, kHeight);
    for (IDirect3DDevice9* device : {static_cast<IDirect3DDevice9*>(recording), static_cast<IDirect3DDevice9*>(nullptr)}) {
        SCOPED_TRACE(device ? "recording device" : "no device");
        if (device) {
            ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        }
        EXPECT_EQ(PresentKeptFrame(device), D3DERR_INVALIDCALL);
        rgb.assign(3, 9);
        width = height = 7;
        EXPECT_FALSE(ReadKeptFrame(device, rgb, width, height));
        EXPECT_TRUE(rgb.empty());
        EXPECT_EQ(width, 0);
        InvalidateDeviceStateCache(device);   // does nothing, and does not crash
    }
    recording->Release();
}

TEST_F(D3D9KeptFrame, DialogFreezesTheKeptFrameNotTheBackBuffer)
{
    m_host = std::make_unique<CImGuiDialogHost>(m_window.Sdl());
    m_host->Install();
    m_host->SetGlStateChangedHook([this] { InvalidateDeviceStateCache(m_device); });
    m_host->SetFrozenFrameSource([this](std::vector<uint8_t>& rgb, int& width, int& height) {
        return ReadKeptFrame(m_device, rgb, width, height) != FALSE;
    });
    CKeyStateTable::GetInstance().ReleaseAll();
    ClearKeyLatches();

    // Top rows red, the rest green; then the back buffer is overwritten as a driver may do
    // after the swap.
    Clear(0xFF00FF00);
    Clear(0xFFFF0000, 0, 0, kWidth, 4);
    Present();
    Clear(0xFF0000FF);

    int iterations = 0;
    Rgb top{};
    Rgb bottom{};
    m_host->SetIterationHook([&] {
        ++iterations;
        if (iterations == 3) {
            top = Shown(1, 1);
            bottom = Shown(1, kHeight - 2);
            PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, true, false, m_window.Sdl().GetWindow());
            PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, false, false, m_window.Sdl().GetWindow());
        }
        if (iterations > 200) {
            GTEST_FAIL() << "the box did not close";
        }
    });
    EXPECT_EQ(MessageBoxA(nullptr, "OK?", "Kept", MB_OK), IDOK);
    ASSERT_GE(iterations, 3);
    EXPECT_TRUE(Near(top, kRed)) << top;
    EXPECT_TRUE(Near(bottom, kGreen)) << bottom;

    // The device draws correctly after the host used GL.
    Clear(0xFF00FFFF);
    Present();
    ExpectShown(kWidth / 2, kHeight / 2, kCyan);
}

TEST(AppWindowPostClose, CloseArrivesThroughTheEventPump)
{
    CAppWindow notCreated;
    EXPECT_FALSE(notCreated.PostClose());

    CAppWindow window;
    ASSERT_TRUE(window.Create(32, 32, FALSE)) << SDL_GetError();
    PinGlDriver();
    window.PumpEvents();
    CountingSink sink;
    window.SetEventSink(&sink);
    ASSERT_TRUE(window.PostClose());
    // Queued, not delivered at the call.
    EXPECT_TRUE(sink.types.empty());
    window.PumpEvents();
    int closes = 0;
    for (WindowEventType type : sink.types) {
        closes += type == WindowEventType::Close ? 1 : 0;
    }
    EXPECT_EQ(closes, 1);
    window.SetEventSink(nullptr);
}
