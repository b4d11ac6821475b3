// The real program on the bundled sample whose first stage's row in scenario.txt was cut to
// eleven fields, as a modder's slip or a file copied in part leaves it: the title's start item
// names a stage the table does not have. The row is named, Return on the start item names the
// stage not found, and the title's menu comes back by itself, with its keys working: the
// player is never left on a screen without a menu.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The title's start mission opens its menu three seconds (180 frames) in.
constexpr int kStart = 200;
// The menu is back a frame or two after the refused start.
constexpr int kBack = kStart + 20;
// Escape leaves the menu, Escape opens it again, Return on its first item once more.
constexpr int kLeave = kBack + 10;
constexpr int kOpen = kLeave + 30;
constexpr int kAgain = kOpen + 30;
constexpr int kEnd = kAgain + 30;

class StageRowNotFoundRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CopySampleProgram());
        // The stage1 row without its last field, the menu picture.
        const std::string path = File("sample/scenario.txt");
        std::string text = ReadBytes(path);
        const size_t row = text.find("\"stage1\", ");
        ASSERT_NE(row, std::string::npos);
        const std::string last = ", \"menu_game.bmp\"";
        const size_t at = text.find(last, row);
        ASSERT_NE(at, std::string::npos);
        ASSERT_LT(at, text.find('\n', row));
        text.erase(at, last.size());
        WriteBytes(path, text);
    }

    std::string File(const std::string& name) const { return m_folder.path + "/" + name; }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (const std::string& line : LinesStarting("message "))
            messages.push_back(line.substr(8));
        return messages;
    }
};

TEST_F(StageRowNotFoundRunTest, TheTitlesMenuComesBackAfterAStartOfAStageTheTableLacks)
{
    const std::string keys = std::to_string(kStart) + ":Return " + std::to_string(kLeave) + ":Escape " +
                             std::to_string(kOpen) + ":Escape " + std::to_string(kAgain) + ":Return";
    ASSERT_EQ(RunProgram(kEnd, "TARVIN_GAME_INPUT='" + keys + "' TARVIN_SOUND_RECORDING='" + File("sound.txt") +
                                   "' TARVIN_SCREENSHOT=" + std::to_string(kBack) + ":" + File("back.ppm") +
                                   " TARVIN_CHECKPOINTS=" + std::to_string(kBack) + "," + std::to_string(kLeave + 5)),
              0)
        << Output();

    const std::string notFound = "Stage not found : scenario.txt : \"stage1\"";
    // The row, named once; then the stage not found (asked for twice; the second time the
    // line may still be on screen from the first).
    const std::vector<std::string> messages = Messages();
    ASSERT_GE(messages.size(), 2u) << Report();
    EXPECT_EQ(messages.front(), "Scenario line not usable : scenario.txt line 4 : 11 fields, not 12") << Report();
    for (size_t i = 1; i < messages.size(); ++i)
        EXPECT_EQ(messages[i], notFound) << Report();
    EXPECT_NE(Output().find(notFound + "\n"), std::string::npos) << Output();

    // Still the title, its stage key its own (a save would name it), the scene drawn.
    const RunCheckpoint back = Checkpoint(kBack);
    EXPECT_EQ(back.stageKey, "title") << Report();
    EXPECT_EQ(back.Switch("SCENERENDER"), "1 -1");
    EXPECT_EQ(StageKey(), "title") << Report();

    EXPECT_EQ(MenuSounds(File("sound.txt")),
              (std::vector<std::string>{// the title's menu, its start item
                                        "menu_open.wav", "input_apply.wav",
                                        // the menu back; Escape leaves it, Escape opens it again
                                        "menu_open.wav", "menu_open.wav",
                                        // the start item once more, and the menu back again
                                        "input_apply.wav", "menu_open.wav"}));

    // The menu on screen: the title's blue wallpaper covers the picture's corners (the
    // title's scene, which it hides, is white and grey there).
    PpmImage picture;
    ASSERT_TRUE(ReadPpm(File("back.ppm"), picture));
    for (const int x : {20, picture.width - 20}) {
        const size_t at = (static_cast<size_t>(picture.height - 20) * picture.width + x) * 3;
        EXPECT_GT(picture.rgb[at + 2], picture.rgb[at] + 40) << "not the menu's wallpaper at x " << x;
    }
}

}  // namespace
