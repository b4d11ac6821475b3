// The real program against what the display and the device can take: with no display to
// reach it ends at once, saying why, instead of running unseen; a [Screen] size the device
// cannot draw gives the default 640 x 480 and a message line naming it, and a size it can
// draw is kept whole.

#include "tests/support/ProgramRun.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

double NowSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

class DisplayLimitsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CopyProgramInto(m_folder.path));
        fs::copy(fs::path(TARVIN_FIXTURES) / "app", m_folder.path, fs::copy_options::recursive);
    }

    // Runs the program with `environment` before its name and `prefix` before that (a
    // display of its own, or none), for `limit` seconds at most; answers the exit status and
    // keeps the report's lines.
    int Run(const std::string& prefix, const std::string& environment, int limit = 120)
    {
        std::ostringstream command;
        command << "cd '" << m_folder.path << "' && " << prefix
                << " env LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy"
                << " TARVIN_EXIT_REPORT='" << m_folder.path << "/report.txt'"
                << " " << LeakCheckEnvironment() << " " << environment << " timeout " << limit << " ./tarvin > '" << m_folder.path
                << "/output.txt' 2>&1";
        std::filesystem::remove(m_folder.path + "/report.txt");
        const int status = std::system(command.str().c_str());
        std::filesystem::remove(m_folder.path + ".Xauthority");  // the display's, when it had its own
        m_report = Lines(ReadBytes(m_folder.path + "/report.txt"));
        return status;
    }

    std::string Output() const { return ReadBytes(m_folder.path + "/output.txt"); }
    std::vector<std::string> Messages(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& line : m_report) {
            if (line.rfind("message " + prefix, 0) == 0)
                found.push_back(line.substr(8));
        }
        return found;
    }

    TempFolder m_folder;
    std::vector<std::string> m_report;
};

TEST_F(DisplayLimitsTest, WithNoDisplayTheProgramEndsAtOnceSayingWhy)
{
    struct Case {
        const char* display;   // nullptr: not set
        const char* reason;    // on stderr
    };
    const Case cases[] = {
        {nullptr, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        // A display number no server has.
        {":9873", "cannot connect to DISPLAY \":9873\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display != nullptr ? c.display : "DISPLAY unset");
        const std::string prefix = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER") +
                                   (c.display != nullptr ? std::string(" DISPLAY=") + c.display : "");
        const double start = NowSeconds();
        const int status = Run(prefix, "", 30);
        const double seconds = NowSeconds() - start;

        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1) << Output();   // 124 would be the time-out's
        EXPECT_LT(seconds, 15.0);
        EXPECT_NE(Output().find(std::string("window: no display to open the window on (") + c.reason + ")"),
                  std::string::npos)
            << Output();
        // No frame ran.
        ASSERT_FALSE(m_report.empty()) << Output();
        EXPECT_EQ(m_report[0], "frames=0 width=0 height=0");
    }
}

TEST_F(DisplayLimitsTest, AScreenSizeTheDeviceCannotDrawGivesTheDefaultAndAMessage)
{
    struct Case {
        int width, height;
        int expectedWidth, expectedHeight;
        bool refused;
    };
    // The X server takes 16-bit sizes and llvmpipe draws at most 16384 pixels either way.
    const Case cases[] = {
        {32768, 32768, 640, 480, true},   // crashed in the GL driver
        {65536, 480, 640, 480, true},     // an X error
        {800, 100000, 640, 480, true},    // wrapped to 34464 in the window system
        {0, 480, 640, 480, true},
        {16383, 480, 16383, 480, false},  // the largest size taken
        {64, 16383, 64, 16383, false},
        {800, 600, 800, 600, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        WriteBytes(m_folder.path + "/tarvin.ini", "[Screen]\r\nWidth=" + std::to_string(c.width) +
                                                      "\r\nHeight=" + std::to_string(c.height) +
                                                      "\r\n[Scenario]\r\nDefault=sample\r\n");
        ASSERT_EQ(Run("timeout 150 xvfb-run -a -f '" + m_folder.path + ".Xauthority' -s '-screen 0 1280x1024x24'",
                      "TARVIN_CLOSE_AFTER_FRAMES=5"),
                  0)
            << Output();
        ASSERT_FALSE(m_report.empty()) << Output();
        EXPECT_EQ(m_report[0], "frames=5 width=" + std::to_string(c.expectedWidth) +
                                   " height=" + std::to_string(c.expectedHeight));
        const std::vector<std::string> refusals = Messages("Invalid screen size");
        if (c.refused) {
            ASSERT_EQ(refusals.size(), 1u);
            const std::string named = "Invalid screen size : " + std::to_string(c.width) + " x " +
                                      std::to_string(c.height) + " (1 to ";
            EXPECT_EQ(refusals[0].rfind(named, 0), 0u) << refusals[0];
        } else {
            EXPECT_TRUE(refusals.empty()) << refusals[0];
        }
    }
}

}  // namespace
