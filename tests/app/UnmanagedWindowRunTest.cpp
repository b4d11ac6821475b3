// The real program on an X server of its own with no window manager, as on a bare X session
// or a kiosk: nobody places, sizes or fullscreens its window but the program itself. The
// window sizes of F4 keep the window's centre and the window on the screen; F5's full screen
// covers the screen with a picture of the screen's size, and the second F5 puts the window
// back where it was.

#include "tests/support/PrivateXServer.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// After the test's own headers: X11 defines names such as None and Success as macros.
#include <X11/Xlib.h>
#include <poll.h>

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

std::string Describe(const Geometry& g)
{
    return std::to_string(g.width) + "x" + std::to_string(g.height) + " at " + std::to_string(g.x) + "," +
           std::to_string(g.y);
}

// Watches the screen's top-level windows as any client may (it redirects nothing, so it is
// no window manager) and keeps every place and size the first mapped one was given.
class TopLevelWatcher {
public:
    explicit TopLevelWatcher(const std::string& display)
    {
        m_display = XOpenDisplay(display.c_str());
        if (m_display != nullptr) {
            XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
            XSync(m_display, False);
        }
    }
    ~TopLevelWatcher()
    {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }
    TopLevelWatcher(const TopLevelWatcher&) = delete;
    TopLevelWatcher& operator=(const TopLevelWatcher&) = delete;

    bool IsWatching() const { return m_display != nullptr; }

    // Handles events until done() answers true, then those still queued.
    template <typename Done>
    void Run(Done done)
    {
        pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
        while (!done()) {
            HandlePending();
            ::poll(&fd, 1, 10);
        }
        HandlePending();
    }

    // The places and sizes of the program's window, from its mapping to its end.
    const std::vector<Geometry>& History() const { return m_history; }

private:
    void HandlePending()
    {
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == ConfigureNotify && event.xconfigure.window == m_window) {
                const XConfigureEvent& c = event.xconfigure;
                m_history.push_back({c.x, c.y, c.width, c.height});
            } else if (event.type == MapNotify && m_window == 0) {
                m_window = event.xmap.window;
                XWindowAttributes attributes{};
                if (XGetWindowAttributes(m_display, m_window, &attributes) != 0)
                    m_history.push_back({attributes.x, attributes.y, attributes.width, attributes.height});
            }
        }
    }

    Display* m_display = nullptr;
    Window m_window = 0;
    std::vector<Geometry> m_history;
};

class UnmanagedWindowRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CopyProgramInto(m_folder.path));
        // The two-room fixture, its camera still on the bare first room: white backdrop above,
        // floor below, from edge to edge.
        CopyTwoRoomsInto(m_folder.path);
        LeaveOutSampleOpening(m_folder.path);
        LeaveOutSamplePlayerCamera(m_folder.path);
        ASSERT_FALSE(m_server.Display().empty()) << "Xvfb did not start";
    }

    // Runs the program on the private display until it has ended, with `environment` before
    // its name; keeps the places and sizes its window had. Answers the exit status.
    int Run(const std::string& environment)
    {
        TopLevelWatcher watcher(m_server.Display());
        EXPECT_TRUE(watcher.IsWatching());
        const int status = RunProgramOnDisplay(m_folder.path, m_server.Display(), environment,
                                               [&](const std::function<bool()>& ended) {
                                                   if (watcher.IsWatching())
                                                       watcher.Run(ended);
                                               });
        m_history = watcher.History();
        m_report = Lines(ReadBytes(m_folder.path + "/report.txt"));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Output() const { return ReadBytes(m_folder.path + "/output.txt"); }
    std::string History() const
    {
        std::string text;
        for (const Geometry& g : m_history)
            text += Describe(g) + "\n";
        return text;
    }

    TempFolder m_folder;
    PrivateXServer m_server{"1280x1024x24"};
    std::vector<Geometry> m_history;
    std::vector<std::string> m_report;
};

bool IsOnTheScreen(const Geometry& g)
{
    return g.x >= 0 && g.y >= 0 && g.x + g.width <= kScreenWidth && g.y + g.height <= kScreenHeight;
}

// Centred where the window was first put (SDL centres it).
bool IsCentred(const Geometry& g)
{
    return std::abs(2 * g.x + g.width - kScreenWidth) <= 1 && std::abs(2 * g.y + g.height - kScreenHeight) <= 1;
}

TEST_F(UnmanagedWindowRunTest, F4GrowsTheWindowAboutItsCentreAndKeepsItOnTheScreen)
{
    // 640 x 480, then 720 x 576 and 1024 x 768 (a bottom-right corner at 1344,1040 when grown
    // from the top-left corner).
    ASSERT_EQ(Run("TARVIN_GAME_INPUT='10:F4 25:F4' TARVIN_CLOSE_AFTER_FRAMES=40"), 0) << Output();
    ASSERT_FALSE(m_report.empty()) << Output();
    EXPECT_EQ(m_report[0], "frames=40 width=1024 height=768");

    // A move and a size are two requests: on the screen in between too, and centred at
    // each size.
    ASSERT_FALSE(m_history.empty());
    std::vector<std::string> centred;
    for (const Geometry& g : m_history) {
        EXPECT_TRUE(IsOnTheScreen(g)) << Describe(g) << "\n" << History();
        if (IsCentred(g) && (centred.empty() || centred.back() != Describe(g)))
            centred.push_back(Describe(g));
    }
    EXPECT_EQ(centred, (std::vector<std::string>{"640x480 at 320,272", "720x576 at 280,224", "1024x768 at 128,128"}))
        << History();
    EXPECT_EQ(Describe(m_history.back()), "1024x768 at 128,128") << History();
}

TEST_F(UnmanagedWindowRunTest, F5CoversTheScreenWithAPictureOfItsSizeAndTheSecondF5PutsTheWindowBack)
{
    // F4 twice first: a window of 1024 x 768, smaller than the screen, as the fault was seen.
    ASSERT_EQ(Run("TARVIN_GAME_INPUT='5:F4 15:F4 30:F5 110:F5' TARVIN_SCREENSHOT='100:" + m_folder.path +
                  "/full.ppm,150:" + m_folder.path + "/back.ppm' TARVIN_CLOSE_AFTER_FRAMES=155"),
              0)
        << Output();
    ASSERT_FALSE(m_report.empty()) << Output();
    EXPECT_EQ(m_report[0], "frames=155 width=1024 height=768");

    // The window itself covered the screen, and went back to its place and size.
    bool covered = false;
    for (const Geometry& g : m_history)
        covered = covered || Describe(g) == Describe({0, 0, kScreenWidth, kScreenHeight});
    EXPECT_TRUE(covered) << History();
    ASSERT_FALSE(m_history.empty());
    EXPECT_EQ(Describe(m_history.back()), "1024x768 at 128,128") << History();

    // The picture shown full screen has the screen's size and the scene reaches every
    // corner: backdrop along the top, floor along the bottom.
    PpmImage full;
    ASSERT_TRUE(ReadPpm(m_folder.path + "/full.ppm", full)) << Output();
    ASSERT_EQ(full.width, kScreenWidth);
    ASSERT_EQ(full.height, kScreenHeight);
    for (int left : {0, kScreenWidth - 60}) {
        SCOPED_TRACE("corners at x " + std::to_string(left));
        // Below the first message line, which stays on screen for its five seconds.
        const Mean sky = Measure(full, left, 36, 60, 30);
        EXPECT_GT(sky.r, 225) << Describe(sky);
        EXPECT_GT(sky.g, 225) << Describe(sky);
        EXPECT_GT(sky.b, 225) << Describe(sky);
        const Mean floor = Measure(full, left, kScreenHeight - 30, 60, 30);
        EXPECT_LT(floor.r, 200) << Describe(floor);
        EXPECT_GT(floor.g, floor.b + 8) << Describe(floor);
    }
    PpmImage back;
    ASSERT_TRUE(ReadPpm(m_folder.path + "/back.ppm", back)) << Output();
    EXPECT_EQ(back.width, 1024);
    EXPECT_EQ(back.height, 768);
}

}  // namespace
