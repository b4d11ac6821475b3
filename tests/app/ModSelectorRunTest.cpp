// The real program in a program folder with two MODs and no [Mod] key, nothing installed by
// the test: the MOD Selector shows in the window before any game frame and answers keys and
// clicks pushed through the real event pump; its answer decides the MOD the game runs with.
// The start-up's own error box shows in the window the same way.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kSelectorOpened = "dialog CModSelectorDlg \"MOD Selector\" game_frames=0 presented=0";

// Before the first frame the window has shown nothing: dialogs are drawn over black.
bool IsBackground(const PpmImage& image, int x, int y)
{
    const unsigned char* p = image.At(x, y);
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

// The corners show the background and the dialog covers every pixel of the box given.
void ExpectDialogDrawnOver(const PpmImage& image, int left, int top, int right, int bottom)
{
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    for (const auto& [x, y] : {std::pair{2, 2}, std::pair{637, 2}, std::pair{2, 477}, std::pair{637, 477}}) {
        EXPECT_TRUE(IsBackground(image, x, y)) << "corner " << x << "," << y;
    }
    int uncovered = 0;
    for (int y = top; y < bottom; y += 2) {
        for (int x = left; x < right; x += 2)
            uncovered += IsBackground(image, x, y) ? 1 : 0;
    }
    EXPECT_EQ(uncovered, 0);
}

class ModSelectorRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CopyProgramInto(m_folder.path));
        fs::copy(fs::path(TARVIN_FIXTURES) / "app", m_folder.path, fs::copy_options::recursive);
        // "alpha" and "beta": a three-line mod.txt and a scenario.txt of their own each.
        fs::copy(fs::path(TARVIN_FIXTURES) / "modselector", m_folder.path, fs::copy_options::recursive);
    }

    // Runs the program with `arguments`, the dialog steps `steps` and a close after `frames`
    // frames of play. Answers the exit status (-1 when it did not exit by itself).
    int Run(const std::string& steps, const std::string& arguments = {}, const std::string& extra = {}, int frames = 3)
    {
        const std::string dialog = " TARVIN_DIALOG_INPUT='" + steps + "' TARVIN_DIALOG_CAPTURE='" + Capture() + "'";
        const int status = RunProgram(frames, extra + dialog, arguments);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Capture() const { return m_folder.path + "/dialog.ppm"; }
};

TEST_F(ModSelectorRunTest, TheAnswerDecidesTheModAndTheTitle)
{
    struct Case {
        const char* steps;
        const char* arguments;
        bool selectorShown;
        const char* chosen;
    } cases[] = {
        // The rows are in folder order; the first Down selects the first row.
        {"down return", "", true, "mod=\"alpha\" title=\"Scenario Alpha\""},
        {"down down return", "", true, "mod=\"beta\" title=\"Scenario Beta\""},
        // The selection stops at the last row and comes back up.
        {"down down down up return", "", true, "mod=\"alpha\" title=\"Scenario Alpha\""},
        // OK with no row selected: no MOD, the scenario of the settings.
        {"return", "", true, "mod=\"\" title=\"Scene manager fixture\""},
        // A click on the second row, then on OK.
        {"click:300:160 click:430:376", "", true, "mod=\"beta\" title=\"Scenario Beta\""},
        // The command line names the MOD: no dialog.
        {"", "mod=beta", false, "mod=\"beta\" title=\"Scenario Beta\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "steps \"" << c.steps << "\" arguments \"" << c.arguments << "\"");
        ASSERT_EQ(Run(c.steps, c.arguments), 0) << Output();
        ASSERT_FALSE(m_report.empty()) << Output();
        EXPECT_EQ(m_report[0], "frames=3 width=640 height=480");
        const std::vector<std::string> dialogs = LinesStarting("dialog ");
        EXPECT_EQ(dialogs, c.selectorShown ? std::vector<std::string>{kSelectorOpened} : std::vector<std::string>{})
            << Report();
        EXPECT_EQ(LinesStarting("mod="), std::vector<std::string>{c.chosen}) << Report();
        EXPECT_EQ(Output().find("no dialog host"), std::string::npos) << Output();
    }
}

// The selector is drawn in the window over a plain background (nothing was shown before it);
// Escape cancels it and the program closes itself without a frame of play.
TEST_F(ModSelectorRunTest, EscapeClosesTheProgramCleanlyAfterTheSelectorWasDrawn)
{
    ASSERT_EQ(Run("escape", "", "", 30), 0) << Output();
    ASSERT_FALSE(m_report.empty()) << Output();
    EXPECT_EQ(m_report[0], "frames=0 width=0 height=0");
    EXPECT_EQ(LinesStarting("dialog "), std::vector<std::string>{kSelectorOpened}) << Report();
    EXPECT_TRUE(LinesStarting("mod=").empty()) << Report();

    PpmImage shown;
    ASSERT_TRUE(ReadPpm(Capture(), shown));
    ExpectDialogDrawnOver(shown, 120, 100, 520, 380);
}

// A failing start-up reports in its error box, drawn in the window and answered by Return;
// the program then ends without running frames.
TEST_F(ModSelectorRunTest, TheStartUpErrorBoxShowsInTheWindowAndReturnAnswersIt)
{
    EXPECT_EQ(Run("return", "mod=alpha", "TARVIN_FAIL_DIRECT3D=1"), 1) << Output();
    ASSERT_FALSE(m_report.empty()) << Output();
    EXPECT_EQ(m_report[0], "frames=0 width=0 height=0");
    EXPECT_EQ(LinesStarting("dialog "),
              std::vector<std::string>{"dialog CMessageBoxDialog \"dx9tarvin\" game_frames=0 presented=0"})
        << Report();
    // Shown in the window, not answered on stderr by nobody.
    EXPECT_EQ(Output().find("Could not initialize Direct3D"), std::string::npos) << Output();

    PpmImage shown;
    ASSERT_TRUE(ReadPpm(Capture(), shown));
    ExpectDialogDrawnOver(shown, 140, 150, 500, 330);
}

}  // namespace
