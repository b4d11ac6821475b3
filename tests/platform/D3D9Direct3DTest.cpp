// The Direct3D object on the program's SDL window: adapter queries, device creation from the
// window handle, and drawing after the GL context went to another thread and back.

#include <gtest/gtest.h>

#include "tests/support/PinGlDriver.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <thread>

#include "platform/d3d/D3D9.h"
#include "platform/window/CSdlWindow.h"

namespace {

// Runs the Direct3D 9 layer against a real SDL window, checking its answers through return codes
// and through pixels read straight from GL. Each test gets a fresh window and Direct3D object from
// the fixture, and those that draw store their device in the fixture so that teardown can release
// it. The GL context is shared state: it must be current on whichever thread draws, reads pixels
// or asks for GL errors. The last test passes it from the main thread to a loader and back,
// strictly in turn.
class D3D9Direct3D : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_window.Create(64, 48, FALSE));
        PinGlDriver();
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_d3d, nullptr);
    }

    void TearDown() override
    {
        // This also runs after a failed SetUp or test body, hence the null checks. The device goes
        // before the Direct3D object and the window it was created from, and each count must reach
        // 0, so a reference left over on either one fails the test.
        if (m_device) {
            EXPECT_EQ(m_device->Release(), 0u);
        }
        if (m_d3d) {
            EXPECT_EQ(m_d3d->Release(), 0u);
        }
        m_window.Destroy();
    }

    D3DPRESENT_PARAMETERS WindowedParameters()
    {
        // Zero-initialising leaves the back buffer width and height at 0, which makes CreateDevice
        // take the size from the window.
        D3DPRESENT_PARAMETERS pp{};
        pp.Windowed = TRUE;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        pp.hDeviceWindow = m_window.GetHwnd();
        return pp;
    }

    // Reads the back buffer in GL coordinates, where y counts up from the bottom; the callers
    // clear the whole target first, so the flip doesn't matter to them. The buffer starts at zero,
    // so a failed read gives 0, not a stray value.
    static int GreenAt(int x, int y)
    {
        unsigned char p[4] = {};
        glReadBuffer(GL_BACK);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return p[1];
    }

    CSdlWindow m_window;
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
};

} // namespace

TEST_F(D3D9Direct3D, OffersOneHardwareAdapterWithTheDesktopModes)
{
    EXPECT_EQ(m_d3d->GetAdapterCount(), 1u);
    D3DDISPLAYMODE desktop{};
    ASSERT_EQ(m_d3d->GetAdapterDisplayMode(0, &desktop), D3D_OK);
    EXPECT_GT(desktop.Width, 0u);
    EXPECT_EQ(desktop.Format, D3DFMT_X8R8G8B8);

    const UINT modes = m_d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8);
    ASSERT_GT(modes, 0u);
    bool desktopListed = false;
    for (UINT i = 0; i < modes; ++i) {
        D3DDISPLAYMODE mode{};
        ASSERT_EQ(m_d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, i, &mode), D3D_OK);
        // Only the size is compared, so a listed mode with another refresh rate still counts as
        // the desktop's.
        desktopListed = desktopListed || (mode.Width == desktop.Width && mode.Height == desktop.Height);
    }
    EXPECT_TRUE(desktopListed);
    D3DDISPLAYMODE mode{};
    // Valid indices run from 0 to modes - 1, so this asks for the first one past the end.
    EXPECT_EQ(m_d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, modes, &mode), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_d3d->GetAdapterModeCount(0, D3DFMT_R5G6B5), 0u);

    // The sample framework's enumeration: a hardware device, no reference one.
    EXPECT_EQ(m_d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, TRUE), D3D_OK);
    EXPECT_EQ(m_d3d->CheckDeviceType(0, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, TRUE), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(m_d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                       D3DFMT_D24S8),
              D3D_OK);
    EXPECT_EQ(m_d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_D24S8),
              D3D_OK);
    EXPECT_EQ(m_d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE, D3DMULTISAMPLE_4_SAMPLES,
                                                nullptr),
              D3DERR_NOTAVAILABLE);
}

TEST_F(D3D9Direct3D, CreatesTheDeviceOnTheWindowHandleWithTheClientSize)
{
    D3DPRESENT_PARAMETERS pp = WindowedParameters();
    ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, m_window.GetHwnd(),
                                  D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &pp, &m_device),
              D3D_OK);
    // A windowed back buffer of size 0 takes the client size, written back as Direct3D does.
    EXPECT_EQ(pp.BackBufferWidth, 64u);
    EXPECT_EQ(pp.BackBufferHeight, 48u);
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    D3DSURFACE_DESC desc{};
    backBuffer->GetDesc(&desc);
    backBuffer->Release();
    EXPECT_EQ(desc.Width, 64u);
    EXPECT_EQ(desc.Height, 48u);

    IDirect3D9* owner = nullptr;
    ASSERT_EQ(m_device->GetDirect3D(&owner), D3D_OK);
    EXPECT_EQ(owner, m_d3d);
    // GetDirect3D adds a reference for the caller; kept, it would leave the count in TearDown
    // above 0.
    owner->Release();

    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    // The colour is ARGB, so 0xFF00FF00 has green 0xFF = 255. The read comes before Present
    // because the discard swap effect leaves the back buffer undefined afterwards.
    EXPECT_EQ(GreenAt(10, 10), 255);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    IDirect3DDevice9* none = nullptr;
    D3DPRESENT_PARAMETERS unknown = WindowedParameters();
    unknown.hDeviceWindow = nullptr;
    // With both the focus window and hDeviceWindow null there is no window to draw on, so the call
    // must fail and leave the output pointer null.
    EXPECT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &unknown, &none), D3DERR_INVALIDCALL);
    EXPECT_EQ(none, nullptr);
}

TEST_F(D3D9Direct3D, DrawsOnWhicheverThreadHoldsTheContextAndDefersDeletionsToIt)
{
    D3DPRESENT_PARAMETERS pp = WindowedParameters();
    ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, m_window.GetHwnd(), D3DCREATE_MULTITHREADED, &pp, &m_device),
              D3D_OK);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);

    // The loader's turn: the main thread lets go, the loader draws and gives the context back.
    ASSERT_TRUE(m_window.ReleaseContext());
    // Stays -1 if the loader can't acquire the context, so the check for 255 after the join fails.
    int loaderGreen = -1;
    GLenum loaderError = GL_NO_ERROR;
    std::thread loader([&] {
        if (!m_window.AcquireContext()) {
            return;
        }
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF00FF00, 1.0f, 0);
        loaderGreen = GreenAt(5, 5);
        IDirect3DTexture9* loaded = nullptr;
        m_device->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &loaded, nullptr);
        if (loaded) {
            loaded->Release();
        }
        // Read while this thread still holds the context, since GL errors belong to the current
        // context.
        loaderError = glGetError();
        // Must happen before the thread ends, or the main thread could not take the context back
        // below.
        m_window.ReleaseContext();
    });
    loader.join();
    EXPECT_EQ(loaderGreen, 255);
    EXPECT_EQ(loaderError, static_cast<GLenum>(GL_NO_ERROR));

    // A texture released by a thread without the context is deleted at the next device call.
    std::thread([texture] { texture->Release(); }).join();

    ASSERT_TRUE(m_window.AcquireContext());
    // Black replaces the loader's green, so reading 0 rather than 255 proves that this clear
    // reached the window from the main thread. It is also the first device call since the
    // texture's release, so the error check below covers the deferred deletion.
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    EXPECT_EQ(GreenAt(5, 5), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
