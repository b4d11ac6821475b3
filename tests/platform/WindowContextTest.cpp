// The window's GL context for real under Xvfb: buffers, hand-over between threads, title,
// display modes.

#include "platform/window/CAppWindow.h"
#include "platform/window/CSdlWindow.h"
#include "platform/window/WinWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace {

struct Pixel {
    int r, g, b;
};

// Reads the back buffer, so it must run before Present, after which the contents of that buffer
// are undefined. The calling thread must hold the context. For a 96 by 64 window the pixel is (48,
// 32).
Pixel ReadCentre(const CAppWindow& window)
{
    int w = 0;
    int h = 0;
    window.GetClientSize(w, h);
    unsigned char rgba[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(w / 2, h / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
}

void ClearTo(float r, float g, float b)
{
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

class WindowContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_window.Create(96, 64, TRUE)) << SDL_GetError();
        m_window.PumpEvents();
    }

    // There is no TearDown: the window's destructor has to give up the single window, or the next
    // test's Create would fail.
    CAppWindow m_window;
};

TEST_F(WindowContextTest, ContextHasTheRequestedBuffers)
{
    // epoxy gives the version as ten times the major number plus the minor one, so 21 is OpenGL
    // 2.1.
    EXPECT_GE(epoxy_gl_version(), 21);
    EXPECT_TRUE(m_window.IsContextOwner());
    EXPECT_EQ(m_window.GetStencilBits(), 8);
    EXPECT_GE(m_window.GetDepthBits(), 24);
    GLint stencil = 0;
    GLint depth = 0;
    // Asked of GL itself as well, so that the window's own answers are checked against the real
    // context.
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    EXPECT_EQ(stencil, 8);
    EXPECT_GE(depth, 24);
    GLboolean doubleBuffer = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffer);
    EXPECT_TRUE(doubleBuffer);
    int w = 0;
    int h = 0;
    m_window.GetClientSize(w, h);
    EXPECT_EQ(w, 96);
    EXPECT_EQ(h, 64);
    EXPECT_EQ(CAppWindow::GetInstance(), &m_window);
    EXPECT_EQ(CAppWindow::FromHwnd(m_window.GetHwnd()), &m_window);
    EXPECT_EQ(CSdlWindow::FromHwnd(m_window.GetHwnd()), &m_window.Sdl());
}

TEST_F(WindowContextTest, OnlyOneWindowAtATime)
{
    CAppWindow second;
    EXPECT_FALSE(second.Create(32, 32, FALSE));
    EXPECT_EQ(CAppWindow::GetInstance(), &m_window);
    // The failed attempt must not have torn down the first window's video system.
    ClearTo(0.0f, 0.0f, 1.0f);
    // Blue comes back only if the first window's context still draws after the refused Create.
    EXPECT_EQ(ReadCentre(m_window).b, 255);
}

TEST_F(WindowContextTest, ContextMovesToALoaderThreadAndBack)
{
    // The context can be current on one thread at a time, so the main thread must let go before
    // the loader starts. A default-built thread id stands for no owner.
    ASSERT_TRUE(m_window.ReleaseContext());
    EXPECT_FALSE(m_window.IsContextOwner());
    EXPECT_EQ(m_window.GetContextOwner(), std::thread::id());

    std::mutex mutex;
    std::condition_variable cv;
    int stage = 0;   // 1: loader holds the context; 2: main has tried to take it
    Pixel loaderPixel{};
    GLenum loaderError = GL_NO_ERROR;
    bool loaderAcquired = false;
    bool loaderOwned = false;
    bool loaderReleased = false;

    // The loader only records what it saw. The checks follow join, which orders these writes
    // before the main thread's reads.
    std::thread loader([&] {
        loaderAcquired = m_window.AcquireContext();
        loaderOwned = m_window.IsContextOwner();
        ClearTo(0.0f, 1.0f, 0.0f);
        loaderPixel = ReadCentre(m_window);
        loaderError = glGetError();
        m_window.Present();
        {
            std::unique_lock<std::mutex> lock(mutex);
            stage = 1;
            cv.notify_all();
            // Keeps the context with the loader until the main thread has made its attempts;
            // waiting also unlocks the mutex, which the main thread needs to set stage 2.
            cv.wait(lock, [&] { return stage == 2; });
        }
        loaderReleased = m_window.ReleaseContext();
    });

    {
        std::unique_lock<std::mutex> lock(mutex);
        // Testing stage covers the case where the loader signalled before this wait began.
        cv.wait(lock, [&] { return stage == 1; });
        // While the loader holds it, the main thread can neither take nor release it.
        EXPECT_FALSE(m_window.AcquireContext());
        EXPECT_FALSE(m_window.ReleaseContext());
        EXPECT_FALSE(m_window.IsContextOwner());
        stage = 2;
        cv.notify_all();
    }
    loader.join();

    EXPECT_TRUE(loaderAcquired);
    EXPECT_TRUE(loaderOwned);
    EXPECT_TRUE(loaderReleased);
    EXPECT_EQ(loaderError, static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(loaderPixel.r, 0);
    EXPECT_EQ(loaderPixel.g, 255);
    EXPECT_EQ(loaderPixel.b, 0);

    ASSERT_TRUE(m_window.AcquireContext());
    EXPECT_TRUE(m_window.IsContextOwner());
    EXPECT_EQ(m_window.GetContextOwner(), std::this_thread::get_id());
    // Red differs from the loader's green, so a pixel left from the other thread cannot pass for
    // this one.
    ClearTo(1.0f, 0.0f, 0.0f);
    const Pixel p = ReadCentre(m_window);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(p.g, 0);
    EXPECT_EQ(p.b, 0);
    m_window.Present();
}

TEST_F(WindowContextTest, TitleFromShiftJisBecomesUtf8)
{
    struct Case {
        const char* sjis;
        const char* utf8;
    };
    // Trail bytes such as 0x7B, 0x5E and 0x5B are also ASCII characters, so converting byte by
    // byte would leave stray signs in the title. A half-width letter is one byte: 0xB1 is U+FF71,
    // which is EF BD B1 in UTF-8.
    const Case cases[] = {
        {"dx9tarvin", "dx9tarvin"},
        {"\x93\xFA\x96\x7B Tarvin", "\xE6\x97\xA5\xE6\x9C\xAC Tarvin"},   // 日本: 0x7B is a trail byte here
        {"\x83\x5E\x81\x5B", "\xE3\x82\xBF\xE3\x83\xBC"},                 // タ and ー, trail bytes 0x5E/0x5B
        {"\xB1\xB2", "\xEF\xBD\xB1\xEF\xBD\xB2"},                         // half-width katakana
        {"ab\x82", "ab?"},                                                // a lead byte cut off at the end
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(m_window.SetTitle(c.sjis));
        EXPECT_STREQ(SDL_GetWindowTitle(m_window.Sdl().GetWindow()), c.utf8) << c.sjis;
    }
}

TEST_F(WindowContextTest, DisplayModesDescribeTheDesktop)
{
    const AppDisplayMode desktop = CAppWindow::GetDesktopMode();
    EXPECT_GT(desktop.width, 0);
    EXPECT_GT(desktop.height, 0);
    EXPECT_GE(desktop.bitsPerPixel, 15);
    const auto modes = CAppWindow::GetDisplayModes();
    ASSERT_FALSE(modes.empty());
    // Only width and height are compared; the colour depth of the listed mode may differ.
    EXPECT_TRUE(std::any_of(modes.begin(), modes.end(), [&](const AppDisplayMode& m) {
        return m.width == desktop.width && m.height == desktop.height;
    }));
}

// The X server answers size changes asynchronously.
bool WaitForClientSize(CAppWindow& window, int width, int height)
{
    // Tries up to 100 times, 20 ms apart, so it gives up after about 2 seconds. Events must be
    // pumped on each round for the new size to arrive.
    for (int i = 0; i < 100; ++i) {
        window.PumpEvents();
        int w = 0;
        int h = 0;
        window.GetClientSize(w, h);
        if (w == width && h == height)
            return true;
        SDL_Delay(20);
    }
    return false;
}

TEST_F(WindowContextTest, FullscreenCoversTheDesktopAndReturns)
{
    // Taken before the switch, as the size that fullscreen must reach; afterwards the 96 by 64
    // from SetUp must return.
    const AppDisplayMode desktop = CAppWindow::GetDesktopMode();
    ASSERT_TRUE(m_window.SetFullscreen(TRUE));
    EXPECT_TRUE(m_window.IsFullscreen());
    EXPECT_TRUE(WaitForClientSize(m_window, desktop.width, desktop.height));

    ASSERT_TRUE(m_window.SetFullscreen(FALSE));
    EXPECT_FALSE(m_window.IsFullscreen());
    EXPECT_TRUE(WaitForClientSize(m_window, 96, 64));
}

TEST_F(WindowContextTest, ClientSizeAndVisibility)
{
    ASSERT_TRUE(m_window.SetClientSize(200, 120));
    EXPECT_TRUE(WaitForClientSize(m_window, 200, 120));
    // A width of 0 is refused even though the height is valid.
    EXPECT_FALSE(m_window.SetClientSize(0, 10));

    EXPECT_TRUE(m_window.IsVisible());
    m_window.Hide();
    EXPECT_FALSE(m_window.IsVisible());
    m_window.Show();
    EXPECT_TRUE(m_window.IsVisible());
}

// Uses no fixture, because the fixture's window would take the one place there is and Create would
// fail here. The first three calls cover a window not yet created, the later ones a destroyed
// window.
TEST(WindowLifetimeTest, DestroyedWindowAnswersFailure)
{
    CAppWindow window;
    EXPECT_FALSE(window.ReleaseContext());
    EXPECT_FALSE(window.AcquireContext());
    EXPECT_FALSE(window.SetTitle("x"));
    ASSERT_TRUE(window.Create(32, 32, FALSE));
    window.Destroy();
    EXPECT_EQ(CAppWindow::GetInstance(), nullptr);
    EXPECT_EQ(window.GetHwnd(), nullptr);
    EXPECT_FALSE(window.AcquireContext());
    // A window can be made again after the first is gone.
    EXPECT_TRUE(window.Create(32, 32, FALSE));
}

}
