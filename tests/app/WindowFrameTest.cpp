// The real program's window under a window manager (a least one, run by the test on an X
// server of its own): the window is named before it is mapped, its legacy WM_NAME reads
// back as the scenario's Japanese title under the desktop's UTF-8 locale, its size hints
// hold it at the size the program gives it, and a size the manager forces on it anyway gets
// a back buffer and a picture of that size.

#include "tests/support/CommaLocale.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// After the test's own headers: X11 defines names such as None and Success as macros.
#include "tests/support/TestWindowManager.h"

namespace {

namespace fs = std::filesystem;

std::string Utf8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

class WindowFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CopyProgramInto(m_folder.path));
        // The manager reads WM_NAME as a desktop in a UTF-8 locale does.
        ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
        ASSERT_FALSE(m_server.Display().empty()) << "Xvfb did not start";
    }

    // Starts the program on the private display and manages its window until it has ended;
    // `environment` goes before the program's name. Answers the exit status.
    int RunManaged(TestWindowManager& manager, const std::string& environment)
    {
        const int status = RunProgramOnDisplay(m_folder.path, m_server.Display(), environment,
                                               [&](const std::function<bool()>& ended) { manager.Run(ended); });
        m_report = Lines(ReadBytes(m_folder.path + "/report.txt"));
        return status;
    }

    std::string Output() const { return ReadBytes(m_folder.path + "/output.txt"); }
    bool Has(const std::string& line) const
    {
        for (const std::string& l : m_report) {
            if (l == line)
                return true;
        }
        return false;
    }

    TempFolder m_folder;
    PrivateXServer m_server;
    std::vector<std::string> m_report;
};

TEST_F(WindowFrameTest, NamedBeforeItIsMappedAndHeldAtTheSizeTheProgramGivesIt)
{
    // A desktop locale with a decimal comma: under it the program must still print numbers
    // with a point.
    const TempFolder scratch;
    const CommaLocale comma = FindCommaLocale(scratch.path);
    ASSERT_FALSE(comma.name.empty()) << "no UTF-8 locale with a decimal comma, and localedef could not make "
                                        "de_DE.UTF-8 (scripts/deps installs the locales package)";
    std::string desktop = "LC_ALL=" + comma.name;
    if (!comma.locpath.empty())
        desktop += " LOCPATH='" + comma.locpath + "'";
    fs::copy(fs::path(TARVIN_FIXTURES) / "stagestart", m_folder.path, fs::copy_options::recursive);
    // The scenario's title in Shift-JIS, as content is written.
    WriteBytes(m_folder.path + "/story/scenario.txt",
               "\"__scenario\", \"ウィンドウの試験 1\", \"opening\"\r\n\r\n"
               "\"opening\", \"Opening\", \"splash.bmp\", \"opening\", \"obj_define.txt\", \"obj_define.txt\", "
               "\"stage.map\", \"scenario.mapmission\", \"stage.mapmission\", \"fieldmaterial.txt\", \"\", \"\"\r\n");
    WriteBytes(m_folder.path + "/tarvin.ini", "[Screen]\r\nWidth=800\r\nHeight=600\r\n[Scenario]\r\nDefault=story\r\n");

    TestWindowManager manager(m_server.Display());
    ASSERT_TRUE(manager.IsManaging());
    ASSERT_EQ(RunManaged(manager, desktop + " TARVIN_CLOSE_AFTER_FRAMES=20"), 0)
        << Output();
    ASSERT_EQ(manager.MapRequests(), 1);

    // When it asked to be mapped the window had its name and was fixed at its first size.
    const TestWindowManager::Snapshot& atMap = manager.AtMap();
    EXPECT_TRUE(atMap.named);
    EXPECT_EQ(atMap.name, "dx9tarvin");
    EXPECT_TRUE(atMap.fixedSize);
    EXPECT_EQ(atMap.minWidth, 640);
    EXPECT_EQ(atMap.minHeight, 480);
    EXPECT_EQ(atMap.maxWidth, 640);
    EXPECT_EQ(atMap.maxHeight, 480);

    // Later: the scenario's title, tagged with its encoding rather than passed off as
    // Latin-1; and still fixed, now at the configured size the program gave it.
    const TestWindowManager::Snapshot& last = manager.Last();
    EXPECT_EQ(last.name, Utf8(u8"ウィンドウの試験 1"));
    EXPECT_NE(last.encoding, "STRING");
    EXPECT_TRUE(last.fixedSize);
    EXPECT_EQ(last.minWidth, 800);
    EXPECT_EQ(last.minHeight, 600);
    EXPECT_EQ(last.maxWidth, 800);
    EXPECT_EQ(last.maxHeight, 600);

    ASSERT_FALSE(m_report.empty()) << Output();
    EXPECT_EQ(m_report[0], "frames=20 width=800 height=600");
    // Under a decimal-comma locale the numbers the missions write keep their point.
    EXPECT_TRUE(Has("state \"lives\" \"3.0000\"")) << Output();
    EXPECT_TRUE(Has("switch GRAVITYFACTOR 1 80")) << Output();
}

TEST_F(WindowFrameTest, ASizeForcedByTheManagerGetsABackBufferAndAPictureOfThatSize)
{
    // The two-room fixture's first room: the white backdrop above, the floor below, from edge
    // to edge. The opening scene's camera would look elsewhere.
    CopyTwoRoomsInto(m_folder.path);
    ASSERT_NO_FATAL_FAILURE(LeaveOutSampleOpening(m_folder.path));
    ASSERT_NO_FATAL_FAILURE(LeaveOutSamplePlayerCamera(m_folder.path));
    // Frames count only in play, at 60 a second at most: the frame kept comes well after the
    // manager's change.
    constexpr int kShot = 150;
    // After the program has sized its window in its first frame, the manager makes it wider
    // and lower: soon (on this machine while the stage loads and a loader thread holds the
    // device) or later, in play.
    for (int delay : {300, 1500}) {
        SCOPED_TRACE("the manager resizes " + std::to_string(delay) + " ms after the program");
        WriteBytes(m_folder.path + "/tarvin.ini", "[Screen]\r\nWidth=800\r\nHeight=600\r\n[Scenario]\r\nDefault=sample\r\n");
        std::filesystem::remove(m_folder.path + "/shot.ppm");
        TestWindowManager manager(m_server.Display());
        ASSERT_TRUE(manager.IsManaging());
        manager.ForceSizeAfter(800, 600, 900, 500, delay);
        ASSERT_EQ(RunManaged(manager, "TARVIN_SCREENSHOT=" + std::to_string(kShot) + ":'" + m_folder.path +
                                          "/shot.ppm' TARVIN_CLOSE_AFTER_FRAMES=" + std::to_string(kShot + 5)),
                  0)
            << Output();
        ASSERT_TRUE(manager.HasForcedSize());

        ASSERT_FALSE(m_report.empty()) << Output();
        EXPECT_EQ(m_report[0], "frames=" + std::to_string(kShot + 5) + " width=900 height=500");
        // The frame presented is the back buffer, whole.
        PpmImage shot;
        ASSERT_TRUE(ReadPpm(m_folder.path + "/shot.ppm", shot)) << Output();
        ASSERT_EQ(shot.width, 900);
        ASSERT_EQ(shot.height, 500);
        // The scene reaches every corner: backdrop along the top, floor along the bottom.
        for (int left : {0, 840}) {
            SCOPED_TRACE("corners at x " + std::to_string(left));
            const Mean sky = Measure(shot, left, 0, 60, 30);
            EXPECT_GT(sky.r, 225);
            EXPECT_GT(sky.g, 225);
            EXPECT_GT(sky.b, 225);
            const Mean floor = Measure(shot, left, 470, 60, 30);
            EXPECT_GT(floor.b, 60);
            EXPECT_LT(floor.r, 200);
            EXPECT_GT(floor.g, floor.b + 8);
        }
    }
}

}  // namespace
