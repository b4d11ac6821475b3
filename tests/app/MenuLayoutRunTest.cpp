// The real program on the sample, its menus looked at in the pictures it presents: the load
// menu's slot lines inside the picture at 640 x 480 and 1024 x 768 and its no-data line at
// the text's size, the input menu's choice box with nothing of the menu's texts under it, the
// message record with its list alone, and the opening's choice over a message box that shows
// no text through it.
//
// The title's menu opens at about frame 200 on its "Start" ring: "はじめから" (the first
// stage) in front, "つづきから" (load) one turn to the right, "操作の設定" (input settings)
// three turns to the left. A turn takes 0.3 s (18 frames), so keys come 30 frames apart.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs of consecutive rows, from `top` down, that hold a pixel `is` accepts: the lines of a
// text, top and bottom row of each.
template <class Pixel>
std::vector<std::pair<int, int>> RowBands(const PpmImage& picture, int top, Pixel is)
{
    std::vector<std::pair<int, int>> bands;
    for (int y = top; y < picture.height; ++y) {
        bool any = false;
        for (int x = 0; x < picture.width && !any; ++x)
            any = is(picture.At(x, y));
        if (!any)
            continue;
        if (!bands.empty() && bands.back().second == y - 1)
            bands.back().second = y;
        else
            bands.emplace_back(y, y);
    }
    return bands;
}

// The menus' descriptions are yellow.
bool Yellow(const unsigned char* p)
{
    return p[0] > 200 && p[1] > 200 && p[2] < 80;
}

std::string Shown(const std::vector<std::pair<int, int>>& bands)
{
    std::string text;
    for (const auto& [top, bottom] : bands)
        text += " " + std::to_string(top) + ".." + std::to_string(bottom);
    return text;
}

class MenuLayoutRunTest : public ProgramRunTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(CopySampleProgram()); }

    std::string Path(const std::string& name) const { return m_folder.path + "/" + name; }

    // Runs `frames` frames with the key script, writing the frame after each frame number of
    // `shots` to "<name>.ppm".
    void RunWithShots(int frames, const std::string& keys, const std::vector<std::pair<int, std::string>>& shots)
    {
        std::string requests;
        for (const auto& [frame, name] : shots)
            requests += (requests.empty() ? "" : ",") + std::to_string(frame) + ":" + Path(name + ".ppm");
        ASSERT_EQ(RunProgram(frames, "TARVIN_GAME_INPUT='" + keys + "' TARVIN_SCREENSHOT='" + requests + "'"), 0)
            << Output();
    }

    PpmImage Picture(const std::string& name, int width, int height) const
    {
        PpmImage picture;
        EXPECT_TRUE(ReadPpm(Path(name + ".ppm"), picture)) << name << "\n" << Output();
        EXPECT_EQ(picture.width, width);
        EXPECT_EQ(picture.height, height);
        return picture;
    }
};

TEST_F(MenuLayoutRunTest, TheLoadMenusSlotLinesStayInThePictureAtTheTextsSize)
{
    // Slot 1 holds a game of the first stage; slot 2 none.
    const std::string slot = "<Scene>, \"stage1\"\r\n";
    WriteBytes(Path("sample/__SaveSlot01.sav"), slot);
    WriteBytes(Path("sample/__SaveSlot01.savbin"), "");
    const std::string ini = ReadBytes(Path("tarvin.ini"));
    const std::string size = "Width=640\r\nHeight=480\r\n";
    ASSERT_NE(ini.find(size), std::string::npos) << ini;

    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1024, 768}}) {
        SCOPED_TRACE(width);
        std::string sized = ini;
        sized.replace(ini.find(size), size.size(),
                      "Width=" + std::to_string(width) + "\r\nHeight=" + std::to_string(height) + "\r\n");
        WriteBytes(Path("tarvin.ini"), sized);
        // Right turns to "つづきから", Return opens the load menu on slot 1, Right turns to 2.
        ASSERT_NO_FATAL_FAILURE(RunWithShots(400, "230:Right 260:Return 330:Right", {{320, "saved"}, {390, "empty"}}));

        // Slot 1: its description, the stage and the date, three lines of one height, the
        // last wholly above the bottom edge.
        const PpmImage saved = Picture("saved", width, height);
        const auto lines = RowBands(saved, static_cast<int>(0.7 * height), Yellow);
        ASSERT_EQ(lines.size(), 3u) << Shown(lines);
        const int lineHeight = lines[0].second - lines[0].first;
        EXPECT_GE(lines[2].second - lines[2].first, lineHeight * 9 / 10) << Shown(lines);
        EXPECT_LT(lines[2].second, height - 2) << Shown(lines);

        // Slot 2: its description and "(記録なし)" at the same size, not as a small reading.
        const PpmImage empty = Picture("empty", width, height);
        const auto noData = RowBands(empty, static_cast<int>(0.7 * height), Yellow);
        ASSERT_EQ(noData.size(), 2u) << Shown(noData);
        EXPECT_GE(noData[1].second - noData[1].first, lineHeight * 9 / 10) << Shown(noData);
    }
    // The menu reads the slots and writes none.
    EXPECT_EQ(ReadBytes(Path("sample/__SaveSlot01.sav")), slot);
    EXPECT_EQ(ReadBytes(Path("sample/__SaveSlot01.savbin")), "");
    EXPECT_FALSE(std::filesystem::exists(Path("sample/__SaveSlot02.sav")));
}

TEST_F(MenuLayoutRunTest, TheInputMenusChoiceBoxShowsNoneOfTheMenusTextsUnderIt)
{
    // Left three times turns to "操作の設定", Return opens the input menu on "移動の向き",
    // Return opens its choice.
    ASSERT_NO_FATAL_FAILURE(
        RunWithShots(400, "230:Left 260:Left 290:Left 320:Return 350:Return", {{340, "menu"}, {390, "choice"}}));
    const PpmImage menu = Picture("menu", 640, 480);
    const PpmImage choice = Picture("choice", 640, 480);
    // The item's yellow description, from 0.73 of the height down: whole on the menu, gone
    // under the choice's box (which lets a fifth through) and below it.
    const auto described = [](const PpmImage& picture) {
        int count = 0;
        for (int y = static_cast<int>(0.73 * picture.height); y < picture.height; ++y)
            for (int x = picture.width / 12; x < picture.width * 11 / 12; ++x) {
                const unsigned char* p = picture.At(x, y);
                if (p[0] > 30 && p[1] > 30 && p[2] * 3 < p[0])
                    ++count;
            }
        return count;
    };
    EXPECT_GT(described(menu), 200);
    EXPECT_EQ(described(choice), 0);
}

TEST_F(MenuLayoutRunTest, TheMessageRecordShowsItsListAlone)
{
    // Return starts the first stage, whose opening says its first line; Escape opens the
    // stage's menu on "会話の記録", Return opens the record.
    ASSERT_NO_FATAL_FAILURE(RunWithShots(900, "230:Return 700:Escape 760:Return", {{850, "record"}}));
    const PpmImage record = Picture("record", 640, 480);
    // The list's first line (from 0.05 of the height) in white; below the list, where the
    // message box stands in play, only the record's background.
    EXPECT_GT(WhitePixels(record, 0, 24, 640, 24), 200);
    EXPECT_EQ(WhitePixels(record, 0, 346, 640, 134), 0);
}

TEST_F(MenuLayoutRunTest, TheOpeningsChoiceShowsNoMessageTextThroughItsBox)
{
    // Return starts the first stage; two Returns take the opening to its question, whose
    // choice opens over the message box.
    ASSERT_NO_FATAL_FAILURE(RunWithShots(700, "230:Return 500:Return 560:Return", {{690, "choice"}}));
    const PpmImage choice = Picture("choice", 640, 480);
    // The question's white text under the black box at 0.8 would be grey 51; the box's lower
    // part (to 0.8 of the height) over the message's lines, left of the player's figure.
    int dimmedText = 0;
    for (int y = static_cast<int>(0.72 * 480); y < static_cast<int>(0.79 * 480); ++y)
        for (int x = static_cast<int>(0.08 * 640); x < static_cast<int>(0.4 * 640); ++x) {
            const unsigned char* p = choice.At(x, y);
            const int low = std::min({p[0], p[1], p[2]});
            const int high = std::max({p[0], p[1], p[2]});
            if (low >= 44 && high <= 52 && high - low <= 1)
                ++dimmedText;
        }
    EXPECT_LT(dimmedText, 20);
    // The choice itself is drawn: its white chosen row in the box's middle.
    EXPECT_GT(WhitePixels(choice, 96, 200, 440, 72), 200);
}

}  // namespace
