// The message lines of the map editor opened on a new stage, in the real program started as
// main() starts it and with no dialog host installed by the test, in the sample's 640 x 480
// window. A folder made by hand with no files in it, opened from Scenario Edit's Edit...: the
// stage's start names its missing field material file in a line before the editor opens, and
// Ctrl+S names the map file it wrote in another. With no group open, with each group open in
// turn and with all of them open, both lines are drawn (their orange text is on the screen)
// and none of their text stands on a widget of the panel, hidden ones included. A folder
// whose name starts with "n" is named in a line that keeps every character on one row.

#include "tests/support/EditorRunTest.h"

#include "editor/CMenuHighEditMapEdit.h"
#include "editor/CScenarioEditDlg.h"
#include "tests/support/DialogPlaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace built_in_layout;

// The message lines' orange, where a glyph covers its pixel whole.
bool IsMessageOrange(const unsigned char* p)
{
    return p[0] >= 250 && std::abs(p[1] - 128) <= 6 && p[2] <= 6;
}

int OrangeIn(const PpmImage& picture, int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, picture.height); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, picture.width); ++x)
            count += IsMessageOrange(picture.At(x, y)) ? 1 : 0;
    }
    return count;
}

struct WidgetPixels {
    std::string name;
    int left, top, right, bottom;
};

// Every widget of the built-in layout in the run's pixels, a pixel wider on each side, hidden
// ones too; the view pad with the bar above it that shows the camera's place.
std::vector<WidgetPixels> LayoutWidgets()
{
    std::vector<WidgetPixels> widgets;
    for (const THighEditDesc& row : CMenuHighEditMapEdit::DefaultMapEditLayout) {
        const float top = row.type == THighEditDesc::VIEW ? row.y - row.height * 0.25f : row.y;
        widgets.push_back({row.name, static_cast<int>(row.x * kRunWidth) - 1, static_cast<int>(top * kRunHeight) - 1,
                           static_cast<int>((row.x + row.width) * kRunWidth) + 2,
                           static_cast<int>((row.y + row.height) * kRunHeight) + 2});
    }
    return widgets;
}

// A group's button of the built-in layout, to be clicked.
ScreenWidget GroupButton(const char* name)
{
    for (const THighEditDesc& row : CMenuHighEditMapEdit::DefaultMapEditLayout) {
        if (std::string(row.name) == name)
            return {row.x, row.y, row.width, row.height, row.name};
    }
    ADD_FAILURE() << name << " is not in the built-in layout";
    return {};
}

using MapEditMessageLinesRunTest = EditorRunTest;

TEST_F(MapEditMessageLinesRunTest, ANewStagesLinesStandClearOfEveryWidgetWithAnyGroupOpen)
{
    std::filesystem::create_directories(File("sample/stage4"));
    const char* const groups[] = {"OBJECT_BTN", "HIDE_BTN", "EDIT_BTN", "PATH_BTN", "MAP_BTN",
                                  "MATERIAL_BTN", "MISSION_BTN", "LIVING_BTN", "DEFINE_BTN"};

    struct Shot {
        std::string what;
        int frame;
    };
    std::vector<Shot> shots;
    GameInputScript script(30);
    script.ChooseScenarioEdit();
    script.Wait(20);
    shots.push_back({"opened", script.Frame() - 2});
    script.At("+Left_Ctrl", 2).At("S", 2).At("-Left_Ctrl", 20);
    shots.push_back({"saved", script.Frame() - 2});
    // Each group opened alone (its button again closes it), then all of them at once.
    for (const char* group : groups) {
        script.Click(GroupButton(group).Click(), 12);
        shots.push_back({std::string(group) + " open", script.Frame() - 2});
        script.Click(GroupButton(group).Click(), 8);
    }
    for (const char* group : groups)
        script.Click(GroupButton(group).Click(), 8);
    script.Wait(4);
    shots.push_back({"every group open", script.Frame() - 2});
    const int lastFrame = script.Frame();

    std::string screenshots;
    for (size_t i = 0; i < shots.size(); ++i)
        screenshots += (i == 0 ? "" : ",") + std::to_string(shots[i].frame) + ":" + File(("shot" + std::to_string(i) + ".ppm").c_str());
    CScenarioEditDlg dialog;
    // stage4 is the first folder Scenario Edit lists after the stages and the sample's other
    // folders (animation, demo, effect, model): its row, double clicked, is Edit....
    const std::string dialogSteps = "double:" + dialog_place::ListRow(dialog, CScenarioEditDlg::IDC_STAGES, 7, 104);
    m_timeLimit = 240;
    ASSERT_EQ(RunProgram(lastFrame, "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" + dialogSteps +
                                        "' TARVIN_SCREENSHOT='" + screenshots + "'"),
              0)
        << Output();

    // The stage's start named its field material file before the editor opened, and Ctrl+S
    // the map it wrote into the new folder.
    const std::string missing = LineStarting("message Field material file not found : ");
    EXPECT_NE(missing.find("fieldmaterial.txt"), std::string::npos) << Report();
    EXPECT_EQ(LinesStarting("message Map saved"), std::vector<std::string>{"message Map saved : sample\\stage4\\stage.map"})
        << Report();
    EXPECT_TRUE(std::filesystem::exists(File("sample/stage4/stage.map")));

    const std::vector<WidgetPixels> widgets = LayoutWidgets();
    for (size_t i = 0; i < shots.size(); ++i) {
        SCOPED_TRACE(shots[i].what);
        PpmImage picture;
        ASSERT_TRUE(ReadPpm(File(("shot" + std::to_string(i) + ".ppm").c_str()), picture));
        ASSERT_EQ(picture.width, kRunWidth);
        ASSERT_EQ(picture.height, kRunHeight);
        // One line of some fifty characters, then two of them.
        EXPECT_GT(OrangeIn(picture, 0, 0, kRunWidth, kRunHeight), i == 0 ? 150 : 300);
        for (const WidgetPixels& w : widgets)
            EXPECT_EQ(OrangeIn(picture, w.left, w.top, w.right, w.bottom), 0) << w.name;
    }
}

// The rows of the picture that hold message-line orange: the first and one past the last.
std::pair<int, int> OrangeRows(const PpmImage& picture)
{
    int first = -1;
    int end = -1;
    for (int y = 0; y < picture.height; ++y) {
        if (OrangeIn(picture, 0, y, picture.width, y + 1) > 0) {
            first = first < 0 ? y : first;
            end = y + 1;
        }
    }
    return {first, end};
}

// The columns of rows top to end that hold message-line orange: the first and one past the
// last.
std::pair<int, int> OrangeColumns(const PpmImage& picture, int top, int end)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < picture.width; ++x) {
        if (OrangeIn(picture, x, top, x + 1, end) > 0) {
            first = first < 0 ? x : first;
            last = x + 1;
        }
    }
    return {first, last};
}

// A stage folder named "newstage": the line naming the map Ctrl+S wrote holds "\n" and "\s",
// which the lines show as they are, on the one row the line takes below the line before it.
TEST_F(MapEditMessageLinesRunTest, ALineNamingAFolderIsDrawnAsWrittenOnOneRow)
{
    std::filesystem::create_directories(File("sample/newstage"));
    GameInputScript script(30);
    script.ChooseScenarioEdit();
    script.Wait(20);
    const int opened = script.Frame() - 2;
    script.At("+Left_Ctrl", 2).At("S", 2).At("-Left_Ctrl", 20);
    const int saved = script.Frame() - 2;
    const int lastFrame = script.Frame();

    CScenarioEditDlg dialog;
    // newstage sorts after the sample's other folders (animation, demo, effect, model): the
    // eighth row, below the three stages.
    const std::string dialogSteps = "double:" + dialog_place::ListRow(dialog, CScenarioEditDlg::IDC_STAGES, 7, 104);
    m_timeLimit = 240;
    ASSERT_EQ(RunProgram(lastFrame, "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" + dialogSteps +
                                        "' TARVIN_SCREENSHOT='" + std::to_string(opened) + ":" + File("opened.ppm") +
                                        "," + std::to_string(saved) + ":" + File("saved.ppm") + "'"),
              0)
        << Output();
    EXPECT_EQ(LinesStarting("message Map saved"),
              std::vector<std::string>{"message Map saved : sample\\newstage\\stage.map"})
        << Report();

    PpmImage before;
    PpmImage after;
    ASSERT_TRUE(ReadPpm(File("opened.ppm"), before));
    ASSERT_TRUE(ReadPpm(File("saved.ppm"), after));
    // One line before the save, two after it: the new line adds one row of the text's height
    // (some 16 pixels at 640 x 480), not two.
    const auto [beforeTop, beforeEnd] = OrangeRows(before);
    const auto [afterTop, afterEnd] = OrangeRows(after);
    ASSERT_GE(beforeTop, 0);
    ASSERT_GE(afterTop, 0);
    EXPECT_EQ(afterTop, beforeTop);
    EXPECT_GE(afterEnd - beforeEnd, 12);
    EXPECT_LE(afterEnd - beforeEnd, 20);
    // Every character of it is drawn on that row: it is nearly as wide as the line above it
    // (with "ewstage\stage.map" on a row of its own it would be some 40% of it).
    const auto [firstLeft, firstEnd] = OrangeColumns(after, afterTop, beforeEnd);
    const auto [savedLeft, savedEnd] = OrangeColumns(after, beforeEnd, afterEnd);
    EXPECT_GT(savedEnd - savedLeft, (firstEnd - firstLeft) * 3 / 4);
}

}  // namespace
