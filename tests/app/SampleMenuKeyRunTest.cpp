// The real program on the bundled sample, its opening played with the keys a player has, and
// the menu key (Escape, or a game pad's start) pressed while the opening's framed message
// waits for its next line and while its choice is open. The game menu opens and closes over
// them, and they are left as they were: the same line is on screen until the player's next
// key, and the choice is answered with one of its options by the keys pressed after the menu
// closed, whatever keys the menu was given.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The title's menu starts stage 1 (211); its opening shows its first line by 214, and the
// next two lines and the choice follow a Return each (283, 298; the choice is open by 360).
constexpr const char* kToFirstLine = "211:Return";
constexpr const char* kToChoice = "211:Return 283:Return 298:Return";

class SampleMenuKeyRunTest : public ProgramRunTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(CopySampleProgram()); }

    std::string Path(const std::string& name) const { return m_folder.path + "/" + name; }

    // The overlay's text lines from `from` on (its name line and body lines), each with the
    // frame it showed from.
    std::vector<std::pair<int, std::string>> LinesFrom(int from) const
    {
        std::vector<std::pair<int, std::string>> lines;
        for (const auto& line : OverlayLines()) {
            if (line.first >= from)
                lines.push_back(line);
        }
        return lines;
    }
};

// The menu key opens the game menu while the first line waits and closes it again; the line
// stays up until Return at 330 shows the second one. A tap, a key held for some frames and
// the pad's start button.
TEST_F(SampleMenuKeyRunTest, TheMenuKeyDuringAMessageLineLeavesTheLineOnScreen)
{
    const struct {
        const char* name;
        const char* menuKeys;
    } cases[] = {
        {"tapped", "260:Escape 290:Escape"},
        {"held", "260:+Escape 268:-Escape 290:+Escape 299:-Escape"},
        {"pad start", "260:Pad.start 290:Pad.start"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = std::string(kToFirstLine) + " " + c.menuKeys + " 330:Return";
        ASSERT_EQ(RunProgram(345, "TARVIN_GAME_INPUT='" + input + "' TARVIN_CHECKPOINTS=255,320"), 0) << Output();

        // The menu opened after 255 ("__menu_open" marks it once play goes on) and was
        // closed again before the player's Return, which the message took.
        EXPECT_EQ(Checkpoint(255).State("menu_opened"), "");
        EXPECT_EQ(Checkpoint(320).State("menu_opened"), "TRUE") << Report();
        EXPECT_EQ(Checkpoint(320).stageKey, "stage1");

        const std::vector<std::pair<int, std::string>> first = LinesFrom(0);
        ASSERT_GE(first.size(), 3u) << Report();
        EXPECT_EQ(first[1].second, "ようこそ、はじまりの部屋へ。");
        EXPECT_LT(first[1].first, 260);
        // Nothing changed on the overlay until the Return, which showed the second line.
        const std::vector<std::pair<int, std::string>> after = LinesFrom(first[1].first + 1);
        ASSERT_EQ(after.size(), 2u) << Report();
        EXPECT_EQ(after[0], std::make_pair(330, std::string("案内人")));
        EXPECT_EQ(after[1], std::make_pair(330, std::string("今の音が聞こえましたか?")));
    }
}

// The menu key opens the game menu over the open choice; inside the menu Down and Up turn
// its rings, and the key closes it. The choice is still open, unanswered, over the scene;
// the keys pressed after the menu closed answer it with one of its options, and the opening
// goes on the way that option leads.
TEST_F(SampleMenuKeyRunTest, TheMenuKeyDuringAChoiceLeavesTheChoiceOpen)
{
    const struct {
        const char* name;
        const char* keys;
        const char* answer;
        const char* next;
    } cases[] = {
        {"tapped, then Return", "420:Escape 445:Escape 470:Return", "明るい方へ", "光が差してきました。"},
        {"held, rings turned, then Down and Return",
         "420:+Escape 427:-Escape 432:Down 437:Down 442:Up 450:+Escape 458:-Escape 470:Down 480:Return", "暗い方へ",
         "あたりが暗くなりました。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = std::string(kToChoice) + " " + c.keys;
        const std::string shots = "410:" + Path("before.ppm") + ",465:" + Path("after.ppm");
        ASSERT_EQ(RunProgram(510, "TARVIN_GAME_INPUT='" + input + "' TARVIN_CHECKPOINTS=410,465,505 "
                                  "TARVIN_SCREENSHOT='" + shots + "'"),
                  0)
            << Output();

        // The menu stood over the choice, and after it closed nothing was chosen yet.
        EXPECT_EQ(Checkpoint(410).State("menu_opened"), "");
        EXPECT_EQ(Checkpoint(465).State("menu_opened"), "TRUE") << Report();
        EXPECT_EQ(Checkpoint(465).State("route"), "") << Report();
        EXPECT_EQ(Checkpoint(465).State("opening_done"), "");

        // The answer is an option, and the opening went on its way.
        const RunCheckpoint answered = Checkpoint(505);
        EXPECT_EQ(answered.State("route"), c.answer) << Report();
        const std::vector<std::pair<int, std::string>> after = LinesFrom(360);
        ASSERT_EQ(after.size(), 2u) << Report();
        EXPECT_GE(after[1].first, 470);
        EXPECT_EQ(after[1].second, c.next);

        // The choice's dark panel and its rows stand over the scene as they did before the
        // menu opened.
        for (const char* name : {"before.ppm", "after.ppm"}) {
            SCOPED_TRACE(name);
            PpmImage picture;
            ASSERT_TRUE(ReadPpm(Path(name), picture)) << Output();
            const Mean panel = Measure(picture, 20, 100, 100, 60);
            EXPECT_LT(panel.r + panel.g + panel.b, 200) << "the choice's panel: " << Describe(panel);
            EXPECT_GT(WhiteShare(picture, 150, 235, 280, 45), 0.1) << "the first row";
        }
    }
}

}  // namespace
