// The real program on the bundled sample as it ships, started as main() starts it: the
// scenario starts on its title, whose camera glides over the set until the game menu opens by
// itself on the "Start" ring; Return, the key a player has, starts the first stage from it,
// and "exit", one turn to the left, ends the program cleanly. Checked at named frames of the
// exit report, in kept frames and in the recording of the menu sounds.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The title's start mission opens the menu three seconds (180 frames) in.
constexpr int kBeforeMenu = 60;
constexpr int kMenuOpen = 200;

class TitleRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CopySampleProgram());
    }

    std::string File(const std::string& name) const { return m_folder.path + "/" + name; }

    // The message lines of the run, without their "message " prefix.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (const std::string& line : LinesStarting("message "))
            messages.push_back(line.substr(8));
        return messages;
    }
};

TEST_F(TitleRunTest, TheMenuOpensByItselfOnTheStartRingAndReturnStartsTheFirstStage)
{
    constexpr int kChoose = kMenuOpen + 10;
    constexpr int kInStage1 = kChoose + 40;
    const std::string checkpoints =
        std::to_string(kBeforeMenu) + "," + std::to_string(kMenuOpen) + "," + std::to_string(kInStage1);
    const std::string shots = std::to_string(kBeforeMenu) + ":" + File("title.ppm") + "," +
                              std::to_string(kMenuOpen) + ":" + File("menu.ppm");
    ASSERT_EQ(RunProgram(kInStage1 + 2, "TARVIN_CHECKPOINTS=" + checkpoints + " TARVIN_SCREENSHOT='" + shots +
                                            "' TARVIN_SOUND_RECORDING='" + File("sound.txt") +
                                            "' TARVIN_GAME_INPUT='" + std::to_string(kChoose) + ":Return'"),
              0)
        << Output();

    // The title before its menu: its own start ran, and only the set is drawn: no wallpaper.
    const RunCheckpoint title = Checkpoint(kBeforeMenu);
    ASSERT_EQ(title.readAt, kBeforeMenu) << Report();
    EXPECT_EQ(title.stageKey, "title");
    EXPECT_EQ(title.State("stage_name"), "タイトル");
    // The scenario's start ran beside it: the save slots the load menu lists.
    EXPECT_EQ(title.State("__SaveSlot01"), "1.0000");

    // The menu: the same stage, its wallpaper's blue behind the ring and the ring's name
    // "Start" in white above the items.
    const RunCheckpoint menu = Checkpoint(kMenuOpen);
    EXPECT_EQ(menu.stageKey, "title");
    PpmImage before, open;
    ASSERT_TRUE(ReadPpm(File("title.ppm"), before)) << Output();
    ASSERT_TRUE(ReadPpm(File("menu.ppm"), open)) << Output();
    const Mean setCorner = Measure(before, 20, 400, 100, 60);
    const Mean paperCorner = Measure(open, 20, 400, 100, 60);
    EXPECT_FALSE(setCorner.b > setCorner.r + 60) << "a wallpaper before the menu: " << Describe(setCorner);
    EXPECT_GT(paperCorner.b, paperCorner.r + 60) << Describe(paperCorner);
    EXPECT_LT(paperCorner.g, 110) << Describe(paperCorner);
    EXPECT_GT(WhiteShare(open, 200, 80, 240, 80), 0.1) << "the ring's name";
    EXPECT_LT(WhiteShare(open, 20, 80, 150, 80), 0.01) << "the name stands in the middle";

    // Return chose the first item: the first stage started and its start ran; the title's
    // menu-close mission let the next menu act at once.
    const RunCheckpoint stage1 = Checkpoint(kInStage1);
    ASSERT_EQ(stage1.readAt, kInStage1) << Report();
    EXPECT_EQ(stage1.stageKey, "stage1");
    EXPECT_EQ(stage1.State("stage_number"), "1.0000");
    EXPECT_EQ(stage1.Switch("MENUAPPLYDELAY").rfind("0 ", 0), 0u) << stage1.Switch("MENUAPPLYDELAY");
    EXPECT_EQ(StageKey(), "stage1");

    EXPECT_EQ(MenuSounds(File("sound.txt")), (std::vector<std::string>{"menu_open.wav", "input_apply.wav"}));
    // A normal start shows no message line at all: no file the title or the stage names is
    // missing, and the rumble pad this machine lacks is optional hardware, told on standard
    // error only.
    EXPECT_EQ(Messages(), std::vector<std::string>{}) << Report();
    EXPECT_NE(Output().find("Force feedback : no device\n"), std::string::npos) << Output();
}

TEST_F(TitleRunTest, ExitFromTheTitleMenuEndsTheProgramWithStatusZero)
{
    // Left turns the ring from its first item round to its last, "exit"; a turn takes 0.3 s.
    constexpr int kTurn = kMenuOpen;
    constexpr int kExit = kTurn + 25;
    constexpr int kAsked = kExit + 150;
    ASSERT_EQ(RunProgram(kAsked, "TARVIN_SOUND_RECORDING='" + File("sound.txt") + "' TARVIN_GAME_INPUT='" +
                                     std::to_string(kTurn) + ":Left " + std::to_string(kExit) + ":Return'"),
              0)
        << Output();

    // Closed by the menu, not by the test's close after the frames asked.
    const int frames = std::stoi(Field(LineStarting("frames="), "frames"));
    EXPECT_LT(frames, kAsked) << Report();
    EXPECT_GE(frames, kExit);
    EXPECT_EQ(StageKey(), "title");
    EXPECT_EQ(MenuSounds(File("sound.txt")), (std::vector<std::string>{"menu_open.wav", "menu_rotate.wav"}));
}

}  // namespace
