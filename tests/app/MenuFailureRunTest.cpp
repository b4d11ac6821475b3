// The real program on copies of the bundled sample, each with one menu file or item definition
// broken as a modder might break it: the title's menu file missing, empty, of random bytes,
// with a line of the wrong field count or of a group no item has, or with nothing the player
// owns on a ring of owned items; the menu file scenario.txt names missing; item_define.txt
// missing, empty or with a short line; the sound menu's file missing; an item whose use action
// or model is unknown. The title's menu opens by itself; keys open the sound menu or choose
// the item. Each fault is named in a message line and once on standard error, and a menu left
// with nothing to choose still shows why on screen.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// The title's start mission opens the menu three seconds (180 frames) in.
constexpr int kMenuOpen = 200;
// The picture and the state are taken here, after the last key of any case (the sound menu
// opens at kMenuOpen + 75).
constexpr int kLate = kMenuOpen + 120;

// Replaces the first `from` in a copied file; fails the test, naming the text, when the file
// does not hold it. Call inside ASSERT_NO_FATAL_FAILURE.
void ReplaceIn(const std::string& path, const std::string& from, const std::string& to)
{
    std::string text = ReadBytes(path);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << path << " does not hold: " << from;
    text.replace(at, from.size(), to);
    WriteBytes(path, text);
}

// Bytes no text file holds, with line ends among them.
std::string RandomBytes(size_t count)
{
    std::string bytes;
    unsigned state = 12345;
    for (size_t i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        bytes += static_cast<char>((state >> 16) & 0xFF);
    }
    return bytes;
}

// How many times `line` stands alone on a line of `text`.
int CountLines(const std::string& text, const std::string& line)
{
    int count = 0;
    for (const std::string& each : Lines(text))
        count += each == line || each == line + "\r" ? 1 : 0;
    return count;
}

// The share of a box's pixels that are bright and warm (the message lines' orange text);
// the menus' blue wallpaper has none.
double OrangeShare(const PpmImage& picture, int left, int top, int width, int height)
{
    int orange = 0;
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 3;
            const int r = picture.rgb[at];
            const int b = picture.rgb[at + 2];
            orange += r > 160 && r > b + 80 ? 1 : 0;
        }
    }
    return static_cast<double>(orange) / (width * height);
}

// The menu on screen late in a run: the title's with its ring, the title's with nothing to
// choose (blue wallpaper both), or the sound menu with nothing to choose (brown wallpaper).
enum class Screen { Rings, BareTitle, BareSound };

const std::string kTitleLine = "start, FALSE, \"Start\"";
const std::string kStartGame = "start, start_game, \"menu_stage:\", 1.0, menu_items.bmp, SEQUENCE(stage1),";

struct Case {
    const char* name;                                         // what is broken, in words
    std::function<void(const std::string& sample)> breakIt;   // given the sample's folder
    std::string keys;                    // TARVIN_GAME_INPUT once the menu is open
    std::vector<std::string> messages;   // the run's message lines, all of them
    Screen screen;                       // what is on screen late in the run
};

// A row by its name in a failure's message.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// The row's words as one test name: "a menu line of two fields" is "AMenuLineOfTwoFields".
std::string TestName(const char* words)
{
    std::string name;
    bool wordStart = true;
    for (const char* at = words; *at != '\0'; ++at) {
        const unsigned char c = static_cast<unsigned char>(*at);
        if (std::isalnum(c)) {
            name += static_cast<char>(wordStart ? std::toupper(c) : c);
            wordStart = false;
        } else if (c != '\'') {
            wordStart = true;
        }
    }
    return name;
}

const Case kCases[] = {
    {"the title's menu file missing",
     [](const std::string& sample) { std::filesystem::remove(sample + "/menu_title.txt"); }, "",
     {"Menu not found : menu_title.txt"}, Screen::BareTitle},
    {"the title's menu file empty", [](const std::string& sample) { WriteBytes(sample + "/menu_title.txt", ""); },
     "", {"Menu is empty : menu_title.txt"}, Screen::BareTitle},
    {"the title's menu file of random bytes",
     [](const std::string& sample) { WriteBytes(sample + "/menu_title.txt", RandomBytes(600)); }, "",
     {"Menu not readable : menu_title.txt"}, Screen::BareTitle},
    {"the title's menu file a folder",
     [](const std::string& sample) {
         std::filesystem::remove(sample + "/menu_title.txt");
         std::filesystem::create_directory(sample + "/menu_title.txt");
     },
     "", {"Menu not readable : menu_title.txt"}, Screen::BareTitle},
    {"a menu line of two fields",
     [](const std::string& sample) { ReplaceIn(sample + "/menu_title.txt", kTitleLine, "start, FALSE"); }, "",
     {"Menu line not usable : menu_title.txt line 2 : 2 fields, not 3"}, Screen::BareTitle},
    {"a menu line of a group no item has",
     [](const std::string& sample) { ReplaceIn(sample + "/menu_title.txt", kTitleLine, "begin, FALSE, \"Start\""); }, "",
     {"Menu line not usable : menu_title.txt line 2 : unknown group begin"}, Screen::BareTitle},
    // Every line is good, but shows only owned items, and the player owns none of them.
    {"a menu of owned items only, none owned",
     [](const std::string& sample) { ReplaceIn(sample + "/menu_title.txt", kTitleLine, "start, TRUE, \"Start\""); },
     "", {"Menu has no item : menu_title.txt"}, Screen::BareTitle},
    // A good line after a bad one still makes its ring: only the bad line is named.
    {"a bad menu line before a good one",
     [](const std::string& sample) {
         ReplaceIn(sample + "/menu_title.txt", kTitleLine, "start, FALSE, \"Start\", four\r\n" + kTitleLine);
     },
     "", {"Menu line not usable : menu_title.txt line 2 : 4 fields, not 3"}, Screen::Rings},
    {"the menu file scenario.txt names missing",
     [](const std::string& sample) {
         ReplaceIn(sample + "/scenario.txt", "\"menu_title.txt\"", "\"menu_opening.txt\"");
     },
     "", {"Menu not found : menu_opening.txt"}, Screen::BareTitle},
    {"item_define.txt missing",
     [](const std::string& sample) { std::filesystem::remove(sample + "/item_define.txt"); }, "",
     {"Item file not found : item_define.txt",
      "Menu line not usable : menu_title.txt line 2 : unknown group start"},
     Screen::BareTitle},
    {"item_define.txt empty", [](const std::string& sample) { WriteBytes(sample + "/item_define.txt", ""); }, "",
     {"Item file is empty : item_define.txt",
      "Menu line not usable : menu_title.txt line 2 : unknown group start"},
     Screen::BareTitle},
    {"item_define.txt of random bytes",
     [](const std::string& sample) { WriteBytes(sample + "/item_define.txt", RandomBytes(600)); }, "",
     {"Item file not readable : item_define.txt",
      "Menu line not usable : menu_title.txt line 2 : unknown group start"},
     Screen::BareTitle},
    {"an item line too short to define an item",
     [](const std::string& sample) {
         ReplaceIn(sample + "/item_define.txt", kStartGame, "start, start_game, \"menu_stage:\"\r\n" + kStartGame);
     },
     "", {"Item line not usable : item_define.txt line 4 : 3 fields, not 8"}, Screen::Rings},
    // "sound" is the fourth item of the title's ring: three turns to the right.
    {"the sound menu's file missing, opened from the title",
     [](const std::string& sample) { std::filesystem::remove(sample + "/menu_sound.txt"); },
     std::to_string(kMenuOpen) + ":Right " + std::to_string(kMenuOpen + 25) + ":Right " +
         std::to_string(kMenuOpen + 50) + ":Right " + std::to_string(kMenuOpen + 75) + ":Return",
     {"Menu not found : menu_sound.txt"}, Screen::BareSound},
    // The menu stays open on the refused item, which the line names; the game stays on
    // the title.
    {"an item whose use action is unknown, chosen",
     [](const std::string& sample) {
         ReplaceIn(sample + "/item_define.txt", "SEQUENCE(stage1)", "FOOBAR");
     },
     std::to_string(kMenuOpen) + ":Return", {"Item action not found : FOOBAR (start_game)"}, Screen::Rings},
    {"an item whose model is unknown",
     [](const std::string& sample) {
         ReplaceIn(sample + "/item_define.txt", kStartGame,
                   "start, start_game, \"menu_nothing:\", 1.0, menu_items.bmp, SEQUENCE(stage1),");
     },
     "", {"Model not found : menu_nothing: (start_game)"}, Screen::Rings},
};

class MenuFailureRunTest : public ProgramRunTest, public ::testing::WithParamInterface<Case> {
protected:
    std::string File(const std::string& name) const { return m_folder.path + "/" + name; }

    // The distinct message lines of the run, without their "message " prefix.
    std::set<std::string> Messages() const
    {
        std::set<std::string> messages;
        for (const std::string& line : LinesStarting("message "))
            messages.insert(line.substr(8));
        return messages;
    }
};

TEST_P(MenuFailureRunTest, IsNamedOnScreenAndOnceOnStandardError)
{
    const Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(CopySampleProgram());
    ASSERT_NO_FATAL_FAILURE(c.breakIt(m_folder.path + "/sample"));
    ASSERT_EQ(RunProgram(kLate + 2, "TARVIN_CHECKPOINTS=" + std::to_string(kLate) + " TARVIN_SCREENSHOT='" +
                                        std::to_string(kLate) + ":" + File("late.ppm") + "'" +
                                        (c.keys.empty() ? "" : " TARVIN_GAME_INPUT='" + c.keys + "'")),
              0)
        << Output();
    EXPECT_EQ(m_report[0], "frames=" + std::to_string(kLate + 2) + " width=640 height=480") << Report();
    EXPECT_EQ(Messages(), std::set<std::string>(c.messages.begin(), c.messages.end())) << Report();
    for (const std::string& message : c.messages)
        EXPECT_EQ(CountLines(Output(), message), 1) << message << "\n" << Output();

    // Nothing broken left the title, and its menu is open still.
    const RunCheckpoint late = Checkpoint(kLate);
    EXPECT_EQ(late.stageKey, "title") << Report();
    PpmImage picture;
    ASSERT_TRUE(ReadPpm(File("late.ppm"), picture)) << Output();
    const Mean paper = Measure(picture, 20, 400, 100, 60);
    if (c.screen == Screen::BareSound) {
        EXPECT_GT(paper.r, paper.b + 60) << "the sound menu's wallpaper: " << Describe(paper);
    } else {
        EXPECT_GT(paper.b, paper.r + 60) << "the title menu's wallpaper: " << Describe(paper);
    }
    // A menu with nothing to choose is not a silent wallpaper: its lines stay over it.
    if (c.screen != Screen::Rings) {
        EXPECT_GT(OrangeShare(picture, 0, 0, 640, 60), 0.002) << "no message line on the bare menu";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, MenuFailureRunTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return TestName(info.param.name); });

}  // namespace
