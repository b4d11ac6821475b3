// The real program, started from a copy in a fresh program folder with the fixture beside
// it: it shows the splash picture, runs frames, closes on a close event and writes its
// settings back; a configured screen size is the size it runs at.

#include "tests/support/ProgramRun.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class TarvinRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CopyProgramInto(m_folder.path));
        fs::copy(fs::path(TARVIN_FIXTURES) / "app", m_folder.path, fs::copy_options::recursive);
    }

    // Runs the program until it has run `frames` frames and then got a close event.
    int Run(int frames)
    {
        std::ostringstream command;
        command << "cd '" << m_folder.path << "' && LIBGL_ALWAYS_SOFTWARE=1"
                << " TARVIN_SPLASH_CAPTURE='" << Splash() << "'"
                << " TARVIN_CLOSE_AFTER_FRAMES=" << frames << " TARVIN_EXIT_REPORT='" << Report() << "'"
                << " " << LeakCheckEnvironment()
                << " timeout 120 ./tarvin > '" << m_folder.path << "/output.txt' 2>&1";
        return std::system(command.str().c_str());
    }

    std::string Splash() const { return m_folder.path + "/splash.ppm"; }
    std::string Report() const { return m_folder.path + "/report.txt"; }
    // The report's first line: the frames run and the size of the last one.
    std::string ReportFrames() const
    {
        const std::string report = ReadBytes(Report());
        return report.substr(0, report.find('\n'));
    }
    std::string Ini() const { return ReadBytes(m_folder.path + "/tarvin.ini"); }
    std::string Output() const { return ReadBytes(m_folder.path + "/output.txt"); }

    TempFolder m_folder;
};

TEST_F(TarvinRunTest, ShowsTheSplashRunsFramesAndClosesCleanly)
{
    ASSERT_EQ(Run(120), 0) << Output();

    // The frame start-up presented: the fixture's splash colour over the whole picture
    // (the loading bar sits near the bottom, below the rows checked here).
    PpmImage splash;
    ASSERT_TRUE(ReadPpm(Splash(), splash));
    EXPECT_EQ(splash.width, 640);
    EXPECT_EQ(splash.height, 480);
    for (const auto& [x, y] : {std::pair{320, 240}, std::pair{2, 2}, std::pair{637, 2}, std::pair{320, 380}}) {
        SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
        const unsigned char* p = splash.At(x, y);
        EXPECT_NEAR(p[0], 200, 8);
        EXPECT_NEAR(p[1], 40, 8);
        EXPECT_NEAR(p[2], 90, 8);
    }

    EXPECT_EQ(ReportFrames(), "frames=120 width=640 height=480");
    // cheat.txt was read at start-up and the switches wrote their keys on the way out.
    EXPECT_NE(Ini().find("MUSICVOLUME=30"), std::string::npos) << Ini();
}

TEST_F(TarvinRunTest, OpensAtTheConfiguredScreenSize)
{
    std::ofstream(m_folder.path + "/tarvin.ini", std::ios::binary)
        << "[Screen]\r\nWidth=800\r\nHeight=600\r\n[Scenario]\r\nDefault=sample\r\n";
    ASSERT_EQ(Run(10), 0) << Output();
    EXPECT_EQ(ReportFrames(), "frames=10 width=800 height=600");
    EXPECT_NE(Ini().find("Width=800"), std::string::npos) << Ini();
    EXPECT_NE(Ini().find("Height=600"), std::string::npos) << Ini();
}

}  // namespace
