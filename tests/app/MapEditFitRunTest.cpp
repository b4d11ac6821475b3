// The map editor in the sample's 640 x 480 window, in the real program started as main()
// starts it, with no test host: the console's MAPEDITMENU and the menu key open the editor on
// stage 1.
// - Ctrl+S writes the map and names the file in a message line: the line is drawn where no
//   widget of the editor stands (its orange text appears on none of them).
// - Object->, MEdit, the first definition's Edit and its [Model] Ref... open the model picker,
//   whose OK and Cancel are drawn inside the window; Cancel closes it without a pick, OK on a
//   row puts that model into the definition, which MSave then writes.

#include "tests/support/EditorRunTest.h"

#include "editor/CMenuHighEditMapEdit.h"
#include "editor/CModelListDlg.h"
#include "editor/CObjectDefineEntryDlg.h"
#include "editor/CObjectDefinePropertyDlg.h"
#include "tests/support/DialogPlaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace built_in_layout;
using MapEditFitRunTest = EditorRunTest;

// The message lines' orange, where a glyph covers its pixel whole.
bool IsMessageOrange(const unsigned char* p)
{
    return p[0] >= 250 && std::abs(p[1] - 128) <= 6 && p[2] <= 6;
}

// Pixels of the message's orange in `after` that were not there in `before`, inside the
// rectangle (pixels: left, top, right, bottom; right and bottom outside).
int NewOrange(const PpmImage& before, const PpmImage& after, int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, after.height); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, after.width); ++x)
            count += IsMessageOrange(after.At(x, y)) && !IsMessageOrange(before.At(x, y)) ? 1 : 0;
    }
    return count;
}

// The widgets the editor shows when it opens: every group's button and the buttons without a
// group, and the two pads (the view pad with its name bar above it).
std::vector<std::pair<std::string, RECT>> ShownWidgets()
{
    const std::vector<std::string> hiddenInGroups = {"OBJECT_GENERATE_BTN", "OBJECT_REF_BTN", "HIDE_ON_BTN",
                                                     "HIDE_OFF_BTN", "HIDE_CHOICE_BTN"};
    std::vector<std::pair<std::string, RECT>> shown;
    for (const THighEditDesc& row : CMenuHighEditMapEdit::DefaultMapEditLayout) {
        const std::string name = row.name;
        // The groups' own buttons start with their group's word and are hidden until it opens.
        const bool grouped = (name.rfind("EDIT_", 0) == 0 && name != "EDIT_BTN") ||
                             (name.rfind("PATH_", 0) == 0 && name != "PATH_BTN") ||
                             (name.rfind("MAP_", 0) == 0 && name != "MAP_BTN") ||
                             (name.rfind("MATERIAL_", 0) == 0 && name != "MATERIAL_BTN") ||
                             (name.rfind("MISSION_", 0) == 0 && name != "MISSION_BTN") ||
                             (name.rfind("LIVING_", 0) == 0 && name != "LIVING_BTN") ||
                             (name.rfind("DEFINE_", 0) == 0 && name != "DEFINE_BTN");
        if (grouped || std::find(hiddenInGroups.begin(), hiddenInGroups.end(), name) != hiddenInGroups.end())
            continue;
        const float top = row.type == THighEditDesc::VIEW ? row.y - row.height * 0.25f : row.y;
        shown.push_back({name, RECT{static_cast<LONG>(row.x * kRunWidth), static_cast<LONG>(top * kRunHeight),
                                    static_cast<LONG>((row.x + row.width) * kRunWidth + 1.0f),
                                    static_cast<LONG>((row.y + row.height) * kRunHeight + 1.0f)}});
    }
    return shown;
}

TEST_F(MapEditFitRunTest, TheMapSavedLineStandsWhereNoWidgetCoversIt)
{
    GameInputScript script(8);
    script.OpenMapEditorFromConsole(30);
    const int beforeFrame = script.Frame() - 5;
    script.At("+Left_Ctrl", 2).At("S", 2).At("-Left_Ctrl", 30);
    const int afterFrame = script.Frame() - 5;
    const std::string before = File("before.ppm");
    const std::string after = File("after.ppm");
    ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_SCREENSHOT='" +
                                             std::to_string(beforeFrame) + ":" + before + "," +
                                             std::to_string(afterFrame) + ":" + after + "'"),
              0)
        << Output();
    EXPECT_EQ(LinesStarting("message Map saved"), std::vector<std::string>{"message Map saved : sample\\stage1\\stage.map"})
        << Report();

    PpmImage shotBefore, shotAfter;
    ASSERT_TRUE(ReadPpm(before, shotBefore));
    ASSERT_TRUE(ReadPpm(after, shotAfter));
    ASSERT_EQ(shotAfter.width, kRunWidth);
    ASSERT_EQ(shotAfter.height, kRunHeight);
    // The line is drawn: some thirty characters of orange text.
    EXPECT_GT(NewOrange(shotBefore, shotAfter, 0, 0, kRunWidth, kRunHeight), 150);
    const std::vector<std::pair<std::string, RECT>> widgets = ShownWidgets();
    EXPECT_EQ(widgets.size(), 24u);
    for (const auto& [name, r] : widgets)
        EXPECT_EQ(NewOrange(shotBefore, shotAfter, r.left, r.top, r.right, r.bottom), 0) << name;
}

TEST_F(MapEditFitRunTest, TheModelPickerShowsOkAndCancelAndOkPutsThePickedModelIntoTheDefinition)
{
    const std::string defines = File("sample/stage1/obj_define.txt");
    const std::string poolLine = "[Profile], \"pool\", \"\", [Model], \"";
    const std::string shipped = ReadBytes(defines);
    ASSERT_EQ(shipped.rfind(poolLine + "water_floor/", 0), 0u) << "the sample's first definition is not the pool";

    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    script.EditSaveAndQuit(kDefineGroup.Click(), kDefineEditMap.Click(), kDefineSaveMap.Click());

    CObjectDefineEntryDlg list;
    CObjectDefinePropertyDlg property;
    CModelListDlg picker;
    const std::string modelRef = dialog_place::Control(property, CObjectDefinePropertyDlg::IDC_MODEL_REF);
    const std::string ok = dialog_place::Control(picker, IDOK);
    const std::string cancel = dialog_place::Control(picker, IDCANCEL);
    // The pool's Edit; the model picker, cancelled; again, its first row and OK; the
    // definition's OK and the list's; MSave's file dialog and its overwrite question.
    const std::string steps = "click:" + EntryListRow(0) + " click:" +
                              dialog_place::Control(list, CObjectDefineEntryDlg::IDC_EDIT) + " click:" + modelRef +
                              " click:" + cancel + " click:" + modelRef + " click:" +
                              dialog_place::ListRow(picker, CStringListDlg::IDC_LIST, 0) + " click:" + ok +
                              " click:" + dialog_place::Control(property, IDOK) + " click:" + kEntryListOk +
                              " return return";
    const std::string capture = File("picker.ppm");
    ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" + steps +
                                             "' TARVIN_DIALOG_CAPTURE='3:" + capture + "'"),
              0)
        << Output();

    const std::vector<std::string> expected = {"CObjectDefineEntryDlg", "CObjectDefinePropertyDlg", "CModelListDlg",
                                               "CModelListDlg", "CFilePickerDialog", "CMessageBoxDialog"};
    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    ASSERT_EQ(dialogs.size(), expected.size()) << Report();
    for (size_t i = 0; i < dialogs.size(); ++i)
        EXPECT_EQ(dialogs[i].rfind("dialog " + expected[i] + " ", 0), 0u) << dialogs[i];

    // The picker as it was drawn over the two dialogs it was opened from: OK and Cancel on
    // the window, each a button's blue, unlike the dark window around them.
    PpmImage picture;
    ASSERT_TRUE(ReadPpm(capture, picture));
    ASSERT_EQ(picture.width, kRunWidth);
    ASSERT_EQ(picture.height, kRunHeight);
    for (const std::string& place : {ok, cancel}) {
        const int x = std::stoi(place.substr(0, place.find(':')));
        const int y = std::stoi(place.substr(place.find(':') + 1));
        ASSERT_TRUE(x > 30 && x < kRunWidth && y > 0 && y < kRunHeight) << place;
        const unsigned char* button = picture.At(x - 25, y);
        EXPECT_GT(button[2], button[0] + 40) << place;
    }

    // The pool's model is now the picked one: the picker's first row, the first model of the
    // sample's modelz.txt.
    const std::string saved = ReadBytes(defines);
    EXPECT_EQ(saved.rfind(poolLine + "_a_panel:\", ", 0), 0u) << saved.substr(0, 200);
}

}  // namespace
