#pragma once

// A hidden window and a GL device on it made through the Direct3D 9 stand-in, for tests that
// draw and read the back buffer back (run under xvfb with Mesa's software rasteriser).

#include "platform/d3d/IDirect3D9.h"
#include "platform/window/CSdlWindow.h"
#include "tests/support/PinGlDriver.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

// A pixel read back from the device.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

class GlTestDevice {
public:
    // Opens the window and a device with an X8R8G8B8 back buffer and a D24S8 depth buffer.
    // Fails the test when either cannot be made: call it inside ASSERT_NO_FATAL_FAILURE.
    void Open(int width, int height)
    {
        // SDL's video stays up until the process ends and the GL driver stays loaded:
        // unloading the driver with the window would turn its own allocations into leaks of
        // an unnamed module.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_TRUE(m_window.Create(width, height, FALSE)) << SDL_GetError();
        PinGlDriver();
        m_readPixels = reinterpret_cast<ReadPixelsFn>(SDL_GL_GetProcAddress("glReadPixels"));
        ASSERT_NE(m_readPixels, nullptr);
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_d3d, nullptr);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = width;
        pp.BackBufferHeight = height;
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
        m_desc.Width = width;
        m_desc.Height = height;
        m_desc.Format = D3DFMT_X8R8G8B8;
    }

    // Releases the device and closes the window; safe after a failed Open.
    void Close()
    {
        if (m_device) {
            m_device->Release();
            m_device = nullptr;
        }
        if (m_d3d) {
            m_d3d->Release();
            m_d3d = nullptr;
        }
        m_window.Destroy();
    }

    IDirect3DDevice9* Device() const { return m_device; }
    // The window, for tests that pump its events.
    CSdlWindow& Window() { return m_window; }
    // The back buffer's size and format, as the game's device owner hands it out.
    D3DSURFACE_DESC* BackBufferDesc() { return &m_desc; }

    // The back buffer pixel at (x, y), y running down as in Direct3D.
    Rgb PixelAt(int x, int y) const
    {
        unsigned char p[4] = {};
        m_readPixels(x, static_cast<int>(m_desc.Height) - 1 - y, 1, 1, kGlRgba, kGlUnsignedByte, p);
        return {p[0], p[1], p[2]};
    }

    // The whole back buffer, top row first.
    std::vector<Rgb> Frame() const
    {
        const int width = static_cast<int>(m_desc.Width);
        const int height = static_cast<int>(m_desc.Height);
        std::vector<unsigned char> bytes(static_cast<size_t>(width) * height * 4);
        m_readPixels(0, 0, width, height, kGlRgba, kGlUnsignedByte, bytes.data());
        std::vector<Rgb> pixels(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            const unsigned char* row = &bytes[static_cast<size_t>(height - 1 - y) * width * 4];
            for (int x = 0; x < width; ++x) {
                pixels[static_cast<size_t>(y) * width + x] = {row[x * 4], row[x * 4 + 1], row[x * 4 + 2]};
            }
        }
        return pixels;
    }

private:
    // GL's read-back, reached without GL headers.
    using ReadPixelsFn = void (*)(int x, int y, int width, int height, unsigned format, unsigned type, void* data);
    static constexpr unsigned kGlRgba = 0x1908;
    static constexpr unsigned kGlUnsignedByte = 0x1401;

    CSdlWindow m_window;
    ReadPixelsFn m_readPixels = nullptr;
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    D3DSURFACE_DESC m_desc{};
};
