// The real program on the sample, its menus looked at in the pictures it presents: the load
// menu's slot lines inside the picture at 640 x 480 and 1024 x 768 and its no-data line at
// the text's size, the input menu's choice box with the menu's texts dimmed under it, the
// message record with the selected message whole where the message box stands, and the
// opening's choice with its answers whole above its question.
//
// The title's menu opens at about frame 200 on its "Start" ring: "はじめから" (the first
// stage) in front, "つづきから" (load) one turn to the right, "操作の設定" (input settings)
// three turns to the left. A turn takes 0.3 s (18 frames), so keys come 30 frames apart.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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
    // Slot 1 holds a game of the first stage (the menu lists a slot whose companion is not
    // empty; it reads the companion only when the slot is chosen); slot 2 none.
    const std::string slot = "<Scene>, \"stage1\"\r\n";
    WriteBytes(Path("sample/__SaveSlot01.sav"), slot);
    WriteBytes(Path("sample/__SaveSlot01.savbin"), "records");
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
    EXPECT_EQ(ReadBytes(Path("sample/__SaveSlot01.savbin")), "records");
    EXPECT_FALSE(std::filesystem::exists(Path("sample/__SaveSlot02.sav")));
}

TEST_F(MenuLayoutRunTest, TheInputMenusChoiceBoxLetsTheMenusTextsShowThroughIt)
{
    // Left three times turns to "操作の設定", Return opens the input menu on "移動の向き",
    // Return opens its choice.
    ASSERT_NO_FATAL_FAILURE(
        RunWithShots(400, "230:Left 260:Left 290:Left 320:Return 350:Return", {{340, "menu"}, {390, "choice"}}));
    const PpmImage menu = Picture("menu", 640, 480);
    const PpmImage choice = Picture("choice", 640, 480);
    // The item's yellow description, from 0.73 of the height down, straddles the box's lower
    // edge (0.8 of the height): under the box (black at 0.8) each of its pixels keeps a fifth,
    // below it the description is as on the menu.
    int under = 0;
    int dimmed = 0;
    int below = 0;
    int kept = 0;
    const int edge = static_cast<int>(0.8 * 480);
    for (int y = static_cast<int>(0.73 * 480); y < 480; ++y)
        for (int x = 640 / 12; x < 640 * 11 / 12; ++x) {
            const unsigned char* p = menu.At(x, y);
            if (!Yellow(p))
                continue;
            const unsigned char* q = choice.At(x, y);
            if (y < edge - 1) {
                ++under;
                if (std::abs(q[0] - p[0] / 5) <= 6 && std::abs(q[1] - p[1] / 5) <= 6 && q[2] <= p[2] / 5 + 6)
                    ++dimmed;
            } else if (y > edge) {
                ++below;
                if (std::abs(q[0] - p[0]) <= 6 && std::abs(q[1] - p[1]) <= 6 && std::abs(q[2] - p[2]) <= 6)
                    ++kept;
            }
        }
    EXPECT_GT(under, 100);
    EXPECT_EQ(dimmed, under);
    EXPECT_GT(below, 100);
    EXPECT_EQ(kept, below);
}

// The view's rows of text in white, from `top` down: top and bottom row, leftmost and
// rightmost column of each.
struct TextBand {
    int top, bottom, left, right;
};

std::vector<TextBand> WhiteBands(const PpmImage& picture, int top, int bottom)
{
    std::vector<TextBand> bands;
    for (int y = top; y < bottom; ++y) {
        int left = -1;
        int right = -1;
        for (int x = 0; x < picture.width; ++x) {
            const unsigned char* p = picture.At(x, y);
            if (p[0] > 220 && p[1] > 220 && p[2] > 220) {
                if (left < 0)
                    left = x;
                right = x;
            }
        }
        if (left < 0)
            continue;
        if (!bands.empty() && bands.back().bottom == y - 1) {
            TextBand& band = bands.back();
            band.bottom = y;
            band.left = std::min(band.left, left);
            band.right = std::max(band.right, right);
        } else {
            bands.push_back({y, y, left, right});
        }
    }
    return bands;
}

std::string Shown(const std::vector<TextBand>& bands)
{
    std::string text;
    for (const TextBand& band : bands)
        text += " " + std::to_string(band.top) + ".." + std::to_string(band.bottom) + " x " +
                std::to_string(band.left) + ".." + std::to_string(band.right);
    return text;
}

TEST_F(MenuLayoutRunTest, TheMessageRecordShowsTheSelectedMessageWholeWhereTheBoxStands)
{
    // Return starts the first stage, whose opening says its first line, "ようこそ、はじまりの
    // 部屋へ。" and "ここは物語(ものがたり)の入り口です。" said by "案内人"; Escape opens the
    // stage's menu on "会話の記録", Return opens the record.
    ASSERT_NO_FATAL_FAILURE(RunWithShots(900, "230:Return 700:Escape 760:Return", {{850, "record"}}));
    const PpmImage record = Picture("record", 640, 480);

    // The list's one line, from 0.05 of the height: "001>", the message without its reading,
    // cut with "..." at the screen's right edge (24-pixel text: a full-width character is 24
    // pixels, "001>" two of them and "..." one and a half).
    const std::vector<TextBand> list = WhiteBands(record, 0, 60);
    ASSERT_EQ(list.size(), 1u) << Shown(list);
    EXPECT_GT(list[0].right, 600) << Shown(list);
    const double listed = (list[0].right - list[0].left) / 24.0 - 3.5;

    // The message box stands from 0.68 to 0.95 of the height with borders of 0.03 and 0.04:
    // the name at half height (13 pixels) above the text beside the reading, then the text
    // at 0.055 of the height (26.4 pixels) in two lines, wrapped at the box's right border
    // (0.92 of the width), from its left border (0.08).
    const std::vector<TextBand> box = WhiteBands(record, 60, 480);
    ASSERT_EQ(box.size(), 3u) << Shown(box);
    EXPECT_GE(box[0].top, 326) << "the name and the reading " << Shown(box);
    EXPECT_LE(box[0].bottom - box[0].top, 24) << Shown(box);
    for (const TextBand& line : {box[1], box[2]}) {
        EXPECT_GE(line.top, 345) << Shown(box);
        EXPECT_LE(line.bottom, 456) << Shown(box);
        EXPECT_GE(line.left, 51) << Shown(box);
        EXPECT_LE(line.right, 589) << Shown(box);
    }
    // The reading stands over "物語", on the right of the first line; the name on the left.
    EXPECT_GT(WhitePixels(record, 51, box[0].top, 60, box[0].bottom - box[0].top + 1), 20) << "the name";
    EXPECT_GT(WhitePixels(record, 480, box[0].top, 120, box[0].bottom - box[0].top + 1), 20) << "the reading";
    // The whole message: more characters than the list's line could hold.
    const double shown = ((box[1].right - box[1].left) + (box[2].right - box[2].left)) / 26.4;
    EXPECT_GT(shown, listed + 2.0) << Shown(list) << " |" << Shown(box);
    // The box itself is not drawn: beside the second line the view's background, as left of
    // the box (the background darkens from the bottom up only).
    const Mean inBox = Measure(record, 300, 426, 280, 26);
    const Mean leftOfBox = Measure(record, 4, 426, 24, 26);
    EXPECT_NEAR(inBox.r, leftOfBox.r, 6.0) << Describe(inBox) << " " << Describe(leftOfBox);
    EXPECT_NEAR(inBox.g, leftOfBox.g, 6.0) << Describe(inBox) << " " << Describe(leftOfBox);
    EXPECT_NEAR(inBox.b, leftOfBox.b, 6.0) << Describe(inBox) << " " << Describe(leftOfBox);
}

TEST_F(MenuLayoutRunTest, TheOpeningsChoiceStandsAboveItsQuestionAndDrawsItsAnswersWhole)
{
    // Return starts the first stage; two Returns take the opening to its question, whose
    // choice opens; Return takes the bright way, whose message follows.
    ASSERT_NO_FATAL_FAILURE(
        RunWithShots(800, "230:Return 500:Return 560:Return 700:Return", {{690, "choice"}, {790, "answered"}}));
    const PpmImage choice = Picture("choice", 640, 480);
    // The choice's box runs from 0.2 to 0.8 of the height. The question's box stands below
    // it, from 0.8 to 0.95 with borders of 0.03 and 0.04: its one line of white text, at 0.055
    // of the height (26.4 pixels), from 0.84 of the height and 0.08 of the width; nothing of
    // it under the choice's box, where it would be dimmed. (The player's white legs stand
    // below the box.)
    const std::vector<TextBand> below =
        WhiteBands(choice, static_cast<int>(0.6 * 480), static_cast<int>(0.95 * 480));
    ASSERT_EQ(below.size(), 1u) << Shown(below);
    EXPECT_GE(below[0].top, static_cast<int>(0.8 * 480)) << Shown(below);
    EXPECT_GE(below[0].bottom - below[0].top, 18) << Shown(below);
    EXPECT_GE(below[0].left, static_cast<int>(0.08 * 640)) << Shown(below);
    // "さて、どちらへ進みますか?": thirteen characters, twelve of them full width.
    EXPECT_GT(below[0].right - below[0].left, 12 * 24) << Shown(below);
    EXPECT_GT(WhitePixels(choice, 51, below[0].top, 589 - 51, below[0].bottom - below[0].top + 1), 400);

    // The chosen answer, "明るい方へ", white on the first row (0.425 to 0.575 of the height) at
    // 0.8 of the row (57 pixels): five full-width characters from 0.23 of the width (147).
    const std::vector<TextBand> chosen =
        WhiteBands(choice, static_cast<int>(0.425 * 480), static_cast<int>(0.575 * 480));
    ASSERT_EQ(chosen.size(), 1u) << Shown(chosen);
    EXPECT_GE(chosen[0].bottom - chosen[0].top, 40) << Shown(chosen);
    EXPECT_GE(chosen[0].left, 147) << Shown(chosen);
    EXPECT_GT(chosen[0].right - chosen[0].left, 4 * 57) << Shown(chosen);

    // The answer's message stands in the opening's own box again, from 0.68 of the height:
    // the name "案内人" above its border, the line from 0.72.
    const PpmImage answered = Picture("answered", 640, 480);
    const std::vector<TextBand> message =
        WhiteBands(answered, static_cast<int>(0.6 * 480), static_cast<int>(0.95 * 480));
    ASSERT_EQ(message.size(), 2u) << Shown(message);
    EXPECT_LT(message[0].bottom, static_cast<int>(0.72 * 480)) << "the name " << Shown(message);
    EXPECT_GE(message[1].top, static_cast<int>(0.72 * 480)) << Shown(message);
    EXPECT_LT(message[1].top, static_cast<int>(0.8 * 480)) << Shown(message);
}

}  // namespace
