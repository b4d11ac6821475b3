// The real program on the bundled sample, on an X server of the test's own, given real key
// presses through the X server's test extension while busy loops take the cores it runs on,
// so that its frames come late as on a slow machine. On the title's menu every press of
// Right, of 12 to 200 ms, turns the "Start" ring by one item: after the menu is closed and
// opened again with Escape, thirteen presses bring 終了 (the seventh item of seven) to the
// front, and Return on it ends the game.

#include "tests/support/PrivateXServer.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempFolder.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// <chrono> does not compile under the game's execution character set.
long long NowMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

void SleepMicroseconds(long long us)
{
    if (us <= 0)
        return;
    timespec span{static_cast<time_t>(us / 1000000), static_cast<long>(us % 1000000) * 1000};
    clock_nanosleep(CLOCK_MONOTONIC, 0, &span, nullptr);
}

// The first two cores this process may run on: the program runs there, beside the busy loops.
std::vector<int> ProgramCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cores;
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        for (int cpu = 0; cpu < CPU_SETSIZE && cores.size() < 2; ++cpu) {
            if (CPU_ISSET(cpu, &set))
                cores.push_back(cpu);
        }
    }
    return cores;
}

// One thread spinning on each core given, until the object goes.
class BusyLoops {
public:
    explicit BusyLoops(const std::vector<int>& cores)
    {
        for (int core : cores) {
            m_threads.emplace_back([this] {
                volatile unsigned long spin = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(core, &set);
            pthread_setaffinity_np(m_threads.back().native_handle(), sizeof(set), &set);
        }
    }
    ~BusyLoops()
    {
        m_stop = true;
        for (std::thread& t : m_threads)
            t.join();
    }
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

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
        const std::vector<int> cores = ProgramCores();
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
                SleepMicroseconds(100000);
        }
        EXPECT_TRUE(ready) << "the title's frame 240 never came";
        Display* display = ready ? XOpenDisplay(m_server.Display().c_str()) : nullptr;
        if (display != nullptr) {
            for (const Press& press : presses) {
                const KeyCode code = XKeysymToKeycode(display, press.key);
                const long long start = NowMicroseconds();
                XTestFakeKeyEvent(display, code, True, CurrentTime);
                XSync(display, False);
                SleepMicroseconds(press.milliseconds * 1000LL - (NowMicroseconds() - start));
                XTestFakeKeyEvent(display, code, False, CurrentTime);
                XSync(display, False);
                // The key was down in the server for no longer than this.
                const long long held = NowMicroseconds() - start;
                if (press.key == XK_Right && held > kShortPressBound)
                    ++unsure;
                SleepMicroseconds(700000);
            }
            XCloseDisplay(display);
        }

        // Return on 終了 ends the game; a ring turned too far or not far enough leaves it
        // running on another item.
        int status = 0;
        pid_t ended = 0;
        for (int waited = 0; waited < 300 && ended == 0; ++waited) {
            ended = waitpid(pid, &status, WNOHANG);
            if (ended == 0)
                SleepMicroseconds(100000);
        }
        m_ended = ended != 0;
        if (ended == 0) {
            kill(pid, SIGTERM);
            for (int waited = 0; waited < 100 && ended == 0; ++waited) {
                ended = waitpid(pid, &status, WNOHANG);
                if (ended == 0)
                    SleepMicroseconds(100000);
            }
            if (ended == 0) {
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
