// The real program on the bundled sample with its settings file read-only: a sound volume
// changed in the title's sound menu and a window size cycled with F4 cannot be kept, and each
// failed write names tarvin.ini in a message line and on standard error, while the file keeps
// its bytes. With a writable file the same keys keep both changes.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The title's menu opens by itself 180 frames in. Right three times turns its "Start" ring to
// the sound settings; Return opens them on the sound-effect volume, whose bar Return opens,
// Right raises from 50 to 60 and Return keeps; Escape closes the sound menu and the title's
// menu with it. Then F4 cycles the window size.
const std::string kKeys = "200:Right 220:Right 240:Right 260:Return 270:Return 275:Right 280:Return 290:Escape 320:F4";
constexpr int kFrames = 360;

class SettingsWriteRunTest : public ProgramRunTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(CopySampleProgram()); }

    std::string Ini() const { return m_folder.path + "/tarvin.ini"; }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (const std::string& line : LinesStarting("message "))
            messages.push_back(line.substr(8));
        return messages;
    }
};

TEST_F(SettingsWriteRunTest, AReadOnlySettingsFileIsNamedAtEachWriteAndKeepsItsBytes)
{
    const std::string before = ReadBytes(Ini());
    ASSERT_EQ(::chmod(Ini().c_str(), 0444), 0);

    ASSERT_EQ(RunProgram(kFrames, "TARVIN_GAME_INPUT='" + kKeys + "'"), 0) << Output();

    // The closing sound menu and F4 each tried, and each failure was shown.
    const std::string line = "Settings : tarvin.ini could not be written";
    EXPECT_EQ(Messages(), (std::vector<std::string>{line, line})) << Report();
    EXPECT_NE(Output().find(line + "\n"), std::string::npos) << Output();
    // The game went on with the changes it could not keep.
    EXPECT_EQ(LineStarting("switch SOUNDVOLUME "), "switch SOUNDVOLUME 1 60") << Report();
    EXPECT_EQ(ReadBytes(Ini()), before);
    struct stat st {};
    ASSERT_EQ(::stat(Ini().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
}

TEST_F(SettingsWriteRunTest, AWritableSettingsFileKeepsTheVolumeAndBothHalvesOfTheSize)
{
    ASSERT_EQ(RunProgram(kFrames, "TARVIN_GAME_INPUT='" + kKeys + "'"), 0) << Output();

    EXPECT_EQ(Messages(), std::vector<std::string>{}) << Report();
    EXPECT_EQ(ReadBytes(Ini()), "[Screen]\r\nWidth=720\r\nHeight=576\r\n[Scenario]\r\nDefault=sample\r\n"
                                "[Cheat]\r\nMUSICVOLUME=50\r\nSOUNDVOLUME=60\r\nSCREENMOVE=X-1\r\n"
                                "PLAYERLISTENER=X-1\r\nFORCEFEEDBACK=-1\r\n");
}

// A settings file saved with a UTF-8 byte order mark, as some editors save it: its [Screen]
// is read, a run that changes nothing leaves it byte for byte, and F4 changes only the size,
// in the one [Screen], with the mark kept.
TEST_F(SettingsWriteRunTest, ASettingsFileWithAUtf8MarkIsReadAndWrittenWithTheMarkKept)
{
    const std::string mark = "\xEF\xBB\xBF";
    const std::string rest = "[Scenario]\r\nDefault=sample\r\n[Cheat]\r\nMUSICVOLUME=50\r\nSOUNDVOLUME=50\r\n"
                             "SCREENMOVE=X-1\r\nPLAYERLISTENER=X-1\r\nFORCEFEEDBACK=-1\r\n";
    const std::string before = mark + "[Screen]\r\nWidth=800\r\nHeight=600\r\n" + rest;
    WriteBytes(Ini(), before);

    ASSERT_EQ(RunProgram(30, ""), 0) << Output();
    EXPECT_EQ(m_report[0], "frames=30 width=800 height=600") << Report();
    EXPECT_EQ(Messages(), std::vector<std::string>{}) << Report();
    EXPECT_EQ(ReadBytes(Ini()), before);

    ASSERT_EQ(RunProgram(30, "TARVIN_GAME_INPUT='10:F4'"), 0) << Output();
    int width = 0;
    int height = 0;
    ASSERT_EQ(std::sscanf(m_report[0].c_str(), "frames=30 width=%d height=%d", &width, &height), 2) << Report();
    EXPECT_NE(width, 800) << Report();
    EXPECT_EQ(ReadBytes(Ini()), mark + "[Screen]\r\nWidth=" + std::to_string(width) + "\r\nHeight=" +
                                    std::to_string(height) + "\r\n" + rest);
}

}  // namespace
