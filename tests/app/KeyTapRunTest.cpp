// The real program on the bundled sample's first stage, on an X server of the test's own,
// given real key presses through the X server's test extension while busy loops take the
// cores it runs on, so that its frames come late as on a slow machine. Every key is tapped
// for 10 ms, most of them between two frames:
// - F11 with Escape opens the developer console, MAPEDITMENU is typed a key every 60 ms and
//   applied with Return: every letter is taken (eleven key sounds) and the switch is on;
// - F11 with Escape closes it again, and nothing typed in it acts afterwards: no game menu
//   opens, the message record stays shut;
// - the menu key opens the map editor, and Ctrl held with S tapped between two frames saves
//   the map once: the file is written.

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

class KeyTapRunTest : public ::testing::Test {
protected:
    std::string File(const char* name) const { return m_folder.path + "/" + name; }

    // The sounds played, one a line, and the program's output: what a failure shows.
    std::string Output() const
    {
        return PlayedText() + ReadBytes(File("output.txt"));
    }
    std::string PlayedText() const
    {
        std::string played;
        for (const std::string& sound : Played())
            played += sound + "\n";
        return played;
    }
    std::vector<std::string> Played() const
    {
        std::vector<std::string> played;
        for (const std::string& line : Lines(ReadBytes(File("sound.txt")))) {
            if (line.rfind("Play ", 0) == 0)
                played.push_back(line.substr(5, line.find(' ', 5) - 5));
        }
        return played;
    }
    int Count(const std::vector<std::string>& lines, const std::string& start) const
    {
        int count = 0;
        for (const std::string& line : lines)
            count += line.rfind(start, 0) == 0 ? 1 : 0;
        return count;
    }

    PrivateXServer m_server{"640x480x24"};
    TempFolder m_folder;
};

TEST_F(KeyTapRunTest, TappedKeysAreTypedInTheConsoleAndCtrlSSavesOnABusyMachine)
{
    ASSERT_FALSE(m_server.Display().empty()) << "Xvfb did not start";
    ASSERT_NO_FATAL_FAILURE(CopyProgramInto(m_folder.path));
    CopySampleInto(m_folder.path);
    ASSERT_NO_FATAL_FAILURE(SetSampleStartKey(m_folder.path, "stage1"));
    const std::string map = File("sample/stage1/stage.map");
    ASSERT_TRUE(std::filesystem::exists(map));
    const auto mapWritten = std::filesystem::last_write_time(map);

    const std::vector<int> cores = BusyLoops::ProgramCores();
    std::string coreList;
    for (int core : cores)
        coreList += (coreList.empty() ? "" : ",") + std::to_string(core);
    // The stage plays its opening by frame 150: its message lines wait for a key.
    const std::string command = "cd '" + m_folder.path + "' && exec env DISPLAY=" + m_server.Display() +
                                " LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy "
                                "TARVIN_EXIT_REPORT='" + File("report.txt") + "' TARVIN_SOUND_RECORDING='" +
                                File("sound.txt") + "' TARVIN_SCREENSHOT='150:" + File("ready.ppm") + "' " +
                                LeakCheckEnvironment() + " taskset -c " + coreList + " ./tarvin > '" +
                                File("output.txt") + "' 2>&1";
    bool saved = false;
    int status = -1;
    {
        BusyLoops busy(cores);
        const pid_t pid = fork();
        if (pid == 0) {
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(pid, 0);

        bool ready = false;
        for (int waited = 0; waited < 1200 && !ready; ++waited) {
            ready = std::filesystem::exists(File("ready.ppm"));
            if (!ready)
                XTestKeys::SleepMicroseconds(100000);
        }
        EXPECT_TRUE(ready) << "the stage's frame 150 never came";
        if (ready) {
            XTestKeys keys(m_server.Display());
            EXPECT_TRUE(keys.IsOpen());
            auto chord = [&keys] {
                keys.Send(XK_F11, true);
                keys.Tap(XK_Escape, 10);
                keys.Send(XK_F11, false);
            };
            // The console opened, the switch typed a key every 60 ms and applied.
            chord();
            XTestKeys::SleepMicroseconds(500000);
            for (const char* key = "MAPEDITMENU"; *key; ++key) {
                keys.Tap(XK_a + (*key - 'A'), 10);
                XTestKeys::SleepMicroseconds(50000);
            }
            keys.Tap(XK_Return, 10);
            XTestKeys::SleepMicroseconds(500000);
            // Closed with F11 and Escape.
            chord();
            XTestKeys::SleepMicroseconds(1000000);
            // The menu key opens the map editor; Ctrl held, S tapped.
            keys.Tap(XK_Escape, 60);
            XTestKeys::SleepMicroseconds(3000000);
            keys.Send(XK_Control_L, true);
            XTestKeys::SleepMicroseconds(150000);
            keys.Tap(XK_s, 10);
            XTestKeys::SleepMicroseconds(150000);
            keys.Send(XK_Control_L, false);
            for (int waited = 0; waited < 100 && !saved; ++waited) {
                saved = std::filesystem::last_write_time(map) != mapWritten;
                if (!saved)
                    XTestKeys::SleepMicroseconds(100000);
            }
            // A moment for anything left to act.
            XTestKeys::SleepMicroseconds(1000000);
        }

        // A quit signal closes the program at once, whatever the map.
        kill(pid, SIGTERM);
        if (!XTestKeys::WaitForExit(pid, status, 300)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << Output();

    // Every letter was typed and the switch applied; nothing failed.
    const std::vector<std::string> played = Played();
    EXPECT_EQ(Count(played, "input_key.wav"), 11) << Output();
    EXPECT_EQ(Count(played, "input_apply.wav"), 1) << Output();
    EXPECT_EQ(Count(played, "input_fail.wav"), 0) << Output();
    const std::vector<std::string> report = Lines(ReadBytes(File("report.txt")));
    EXPECT_EQ(Count(report, "switch MAPEDITMENU 1 "), 1) << ReadBytes(File("report.txt"));
    // Neither chord reached the game as its menu key, and no key typed in the console acted
    // after it closed: one menu opened (the map editor's, for the menu key), and the message
    // record is shut.
    EXPECT_EQ(Count(played, "menu_open.wav"), 1) << Output();
    EXPECT_EQ(Count(report, "switch MESSAGERECORD 0 "), 1) << ReadBytes(File("report.txt"));

    // Ctrl+S saved the map, once.
    EXPECT_TRUE(saved) << "the map file was not written\n" << Output();
    EXPECT_EQ(Count(report, "message Map saved : sample\\stage1\\stage.map"), 1) << ReadBytes(File("report.txt"));
}

}  // namespace
