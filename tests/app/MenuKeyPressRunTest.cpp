// The real program on the bundled sample, on an X server of the test's own, given real key
// presses through the X server's test extension while busy loops take the cores it runs on,
// so that its frames come late as on a slow machine. On the title's menu every press of
// Right, of 12 to 200 ms, turns the "Start" ring by one item: after the menu is closed and
// opened again with Escape, thirteen presses bring 終了 (the seventh item of seven) to the
// front, and Return on it ends the game.

#include "tests/support/BusyLoops.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XTestKeys.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The longest a key may have been down in the X server for the press to count as shorter
// than a turn of the ring (0.3 s): the program turns again only for a key held longer.
constexpr long long kShortPressBound = 290000;

class MenuKeyPressRunTest : public ::testing::Test {
protected:
    struct Press {
        KeySym key;
        int milliseconds;
    };

    // One run of the program with the presses; answers how many of the Right presses were
    // held in the X server for longer than the bound (a test machine too slow to let go in
    // time), so that they may have turned the ring twice.
    int Run(const std::vector<Press>& presses)
    {
        const std::string& folder = m_folder.path;
        std::filesystem::remove(folder + "/report.txt");
        std::filesystem::remove(folder + "/sound.txt");
        std::filesystem::remove(folder + "/ready.ppm");
        const std::vector<int> cores = BusyLoops::ProgramCores();
        std::string coreList;
        for (int core : cores)
            coreList += (coreList.empty() ? "" : ",") + std::to_string(core);

        // The menu has opened by itself three seconds of play into the title, before frame 180.
        const std::string command = "cd '" + folder + "' && exec env DISPLAY=" + m_server.Display() +
                                    " LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy "
                                    "TARVIN_EXIT_REPORT='" + folder + "/report.txt' TARVIN_SOUND_RECORDING='" +
                                    folder + "/sound.txt' TARVIN_SCREENSHOT='240:" + folder + "/ready.ppm' " +
                                    LeakCheckEnvironment() + " taskset -c " + coreList + " ./tarvin > '" + folder +
                                    "/output.txt' 2>&1";
        BusyLoops busy(cores);
        const pid_t pid = fork();
        if (pid == 0) {
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        EXPECT_GT(pid, 0);
        if (pid <= 0)
            return 0;

        int unsure = 0;
        bool ready = false;
        for (int waited = 0; waited < 1200 && !ready; ++waited) {
            ready = std::filesystem::exists(folder + "/ready.ppm");
            if (!ready)
                XTestKeys::SleepMicroseconds(100000);
        }
        EXPECT_TRUE(ready) << "the title's frame 240 never came";
        if (ready) {
            XTestKeys keys(m_server.Display());
            EXPECT_TRUE(keys.IsOpen());
            for (const Press& press : presses) {
                // The key was down in the server for no longer than this.
                const long long held = keys.Tap(press.key, press.milliseconds);
                if (press.key == XK_Right && held > kShortPressBound)
                    ++unsure;
                XTestKeys::SleepMicroseconds(700000);
            }
        }

        // Return on 終了 ends the game; a ring turned too far or not far enough leaves it
        // running on another item.
        int status = 0;
        m_ended = XTestKeys::WaitForExit(pid, status, 300);
        if (!m_ended) {
            kill(pid, SIGTERM);
            if (!XTestKeys::WaitForExit(pid, status, 100)) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
            }
        }
        m_status = status;
        return unsure;
    }

    int Turns() const
    {
        int turns = 0;
        for (const std::string& line : Lines(ReadBytes(m_folder.path + "/sound.txt"))) {
            if (line.rfind("Play menu_rotate.wav ", 0) == 0)
                ++turns;
        }
        return turns;
    }

    // The sounds played, one a line, and the program's output: what a failure shows.
    std::string Output() const
    {
        std::string played;
        for (const std::string& line : Lines(ReadBytes(m_folder.path + "/sound.txt"))) {
            if (line.rfind("Play ", 0) == 0)
                played += line.substr(5, line.find(' ', 5) - 5) + "\n";
        }
        return played + ReadBytes(m_folder.path + "/output.txt");
    }

    PrivateXServer m_server{"640x480x24"};
    TempFolder m_folder;
    int m_status = -1;
    bool m_ended = false;   // by itself, on Return
};

TEST_F(MenuKeyPressRunTest, EachPressTurnsTheRingOnceOnABusyMachine)
{
    ASSERT_FALSE(m_server.Display().empty()) << "Xvfb did not start";
    ASSERT_NO_FATAL_FAILURE(CopyProgramInto(m_folder.path));
    CopySampleInto(m_folder.path);

    // The menu that opened by itself closed and opened again, then the presses and Return.
    std::vector<Press> presses = {{XK_Escape, 60}, {XK_Escape, 60}};
    for (int round = 0; round < 3; ++round) {
        for (int ms : {12, 50, 120, 200})
            presses.push_back({XK_Right, ms});
    }
    presses.push_back({XK_Right, 50});
    presses.push_back({XK_Return, 60});
    const int rights = 13;

    // A press that the test machine held down for longer than a turn may turn the ring twice
    // and leave the game running: the run is tried again, and counted as unsure only if every
    // try had such a press.
    int unsure = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        unsure = Run(presses);
        if (unsure == 0 || ::testing::Test::HasFailure())
            break;
    }
    const int turns = Turns();
    if (unsure == 0) {
        EXPECT_EQ(turns, rights) << Output();
        EXPECT_TRUE(m_ended) << "the game did not end on Return";
        EXPECT_TRUE(WIFEXITED(m_status) && WEXITSTATUS(m_status) == 0) << "status " << m_status << "\n" << Output();
    } else {
        EXPECT_GE(turns, rights) << Output();
        EXPECT_LE(turns, rights + unsure) << Output();
    }
    const std::string report = ReadBytes(m_folder.path + "/report.txt");
    EXPECT_NE(report.find("stage_key \"title\""), std::string::npos) << report;
}

}  // namespace
