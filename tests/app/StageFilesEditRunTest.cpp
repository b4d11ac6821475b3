// Scenario Edit and the map editor on the sample's stages, in the real program started as
// main() starts it and with no dialog host installed by the test; each run compares every
// file of the sample with the copy it started from, byte for byte.

#include "tests/support/EditorRunTest.h"

#include "editor/CObjectDefineListDlg.h"
#include "editor/CScenarioEditDlg.h"
#include "tests/support/DialogPlaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace built_in_layout;

// The Object group's "Ref..." (the object definition picker).
const ScreenWidget kObjectRef = {0.3f, 0.05f, 0.15f, 0.04f};

// Dialog places on the 640 x 480 window, from the dialogs' templates as the host lays them out
// (tests/support/DialogPlaces.h). "Scenario Edit" (760 x 470) is larger than the window and
// drawn scaled down to fit it. Its list's rows: a double click on a row is "Edit...". The rows
// are the stages (title, stage1, stage2), then the scenario's other folders by name:
// animation, demo, effect, model, then those a test makes.
std::string ScenarioRow(int row)
{
    CScenarioEditDlg dialog;
    return dialog_place::ListRow(dialog, CScenarioEditDlg::IDC_STAGES, row, 104);
}
constexpr int kFirstNewFolderRow = 7;
// Scenario Edit's Type edit (clicked right of its text), "Apply", "Save" and "Edit...".
const std::string kTypeEdit = [] {
    CScenarioEditDlg dialog;
    return dialog_place::ControlAt(dialog, CScenarioEditDlg::IDC_TYPE, 66);
}();
const std::string kApply = [] {
    CScenarioEditDlg dialog;
    return dialog_place::Control(dialog, CScenarioEditDlg::IDC_APPLY);
}();
const std::string kSave = [] {
    CScenarioEditDlg dialog;
    return dialog_place::Control(dialog, CScenarioEditDlg::IDC_SAVE);
}();
const std::string kEditStage = [] {
    CScenarioEditDlg dialog;
    return dialog_place::Control(dialog, CScenarioEditDlg::IDC_EDIT_STAGE);
}();
// The object definition picker (624 x 400, drawn at full size): its first row.
const std::string kPickerFirstRow = [] {
    CObjectDefineListDlg dialog;
    return dialog_place::ListRow(dialog, CStringListDlg::IDC_LIST, 0, 75);
}();

// The names of the files that differ between two such sets, or are in one only.
std::vector<std::string> Differing(const std::map<std::string, std::string>& a,
                                   const std::map<std::string, std::string>& b)
{
    std::vector<std::string> names;
    for (const auto& [name, bytes] : a) {
        if (b.count(name) == 0 || b.at(name) != bytes)
            names.push_back(name);
    }
    for (const auto& [name, bytes] : b) {
        if (a.count(name) == 0)
            names.push_back(name);
    }
    return names;
}

// The sample's line of the definition `name` in a definition file.
std::string DefineLine(const std::string& text, const std::string& name)
{
    for (const std::string& line : editor_run::DataLines(text)) {
        if (line.rfind("[Profile], \"" + name + "\", ", 0) == 0)
            return line;
    }
    return {};
}

void ExpectDialogs(const std::vector<std::string>& shown, const std::vector<std::string>& expected,
                   const std::string& report)
{
    ASSERT_EQ(shown.size(), expected.size()) << report;
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i].rfind("dialog " + expected[i], 0), 0u) << shown[i];
}

using StageFilesEditRunTest = EditorRunTest;
using ShippedSampleFilesEditRunTest = ShippedSampleRunTest;

// The title's start mission opens its menu three seconds (180 frames) in.
constexpr int kTitleMenuOpen = 200;

// A new stage's folder made by hand, holding only its object definitions, and listed by
// Scenario Edit without a stage row: "Edit..." opens it on an empty map whose map file is the
// folder's stage.map, with the folder's definitions in the picker (not those of stage 1, which
// the game runs). A lamp placed at the caret is written there by Ctrl+S and again by Map->
// Save on the file it proposes; every other file of the sample keeps its bytes.
TEST_F(StageFilesEditRunTest, AFolderWithoutAStageRowOpensOnAnEmptyMapSavedIntoThatFolder)
{
    const std::string stage1Defines = ReadBytes(File("sample/stage1/obj_define.txt"));
    const std::string lamp = DefineLine(stage1Defines, "lamp");
    const std::string pool = DefineLine(stage1Defines, "pool");
    ASSERT_FALSE(lamp.empty() || pool.empty());
    ASSERT_NE(editor_run::DataLines(stage1Defines).front(), lamp);
    fs::create_directories(File("sample/stage4"));
    WriteBytes(File("sample/stage4/obj_define.txt"), lamp + "\r\n" + pool + "\r\n");
    const std::map<std::string, std::string> before = FilesBelow(File("sample"));

    GameInputScript script(30);
    script.ChooseScenarioEdit();
    script.Wait(10);
    script.Click(kObject.Click(), 8);
    script.Click(kObjectRef.Click(), 8);
    script.Click(kPaste.Click(), 8);
    script.At("+Left_Ctrl", 2).At("S", 2).At("-Left_Ctrl", 6);
    script.Click(kMapGroup.Click(), 8);
    script.Click(kMapSave.Click(), 16);
    script.Click(kQuit.Click(), 16);
    const int lastFrame = script.Frame();

    // The folder's row, double clicked; the picker's first row and OK; the save dialog's
    // proposal taken, and the overwrite confirmed.
    const std::string dialogSteps =
        "double:" + ScenarioRow(kFirstNewFolderRow) + " click:" + kPickerFirstRow + " return return return";
    const std::string map = File("sample/stage4/stage.map");
    m_timeLimit = 240;
    ASSERT_EQ(RunProgram(lastFrame, "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" + dialogSteps + "'"),
              0)
        << Output();

    // Ctrl+S asked for no file: the map had one.
    ExpectDialogs(LinesStarting("dialog "),
                  {"CScenarioEditDlg \"Scenario Edit\"", "CObjectDefineListDlg ", "CFilePickerDialog \"Save As\"",
                   "CMessageBoxDialog "},
                  Report());

    // The new map: the lamp at the caret, which an empty stage starts at the origin, its one
    // line; the instance name is made from the time of the paste.
    const std::string saved = ReadBytes(map);
    const std::string tail = "\", \"lamp\", [Position], 0.0000, 0.0000, 0.0000, [Material], \"\", "
                             "[FieldMaterial], \"\", FALSE, [Movable], FALSE, FALSE, [Posture], 0.0000, 0.0000, 0.0000, "
                             "[VisibleEx], FALSE, TRUE, FALSE, 1.0000, 1.0000, 1.0000, FALSE, [VisibleRotate], 0.0000, "
                             "0.0000, 0.0000, [Camera], FALSE, [AreaDisposeArrange], TRUE, [ReflectEx3], TRUE, TRUE, "
                             "FALSE, FALSE, 1.0000, 1.0000, 1.0000, 1.0000, 0.0000, -1.0000, 0.0000, \r\n";
    const size_t name = saved.rfind(tail);
    ASSERT_NE(name, std::string::npos) << ShownText(saved);
    EXPECT_EQ(name + tail.size(), saved.size()) << ShownText(saved);
    EXPECT_EQ(saved.rfind("[Profile], \"", 0), 0u) << ShownText(saved);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 1) << ShownText(saved);

    // Nothing else was written: the other stages' maps, the running stage's first.
    std::map<std::string, std::string> after = FilesBelow(File("sample"));
    EXPECT_EQ(after.erase("stage4/stage.map"), 1u);
    EXPECT_EQ(Differing(before, after), std::vector<std::string>{});
}

// The sample started on its title, where the game has no field materials (the title's row
// names none): stage 1 opened from Scenario Edit holds its own, as its start reads them, so
// Material-> Edit lists them and Material-> Save over stage 1's file, untouched, writes the
// bytes it had, asking nothing but the overwrite.
TEST_F(ShippedSampleFilesEditRunTest, StageOneOpenedFromTheTitleSavesItsFieldMaterialsUnchanged)
{
    const std::string materials = File("sample/stage1/fieldmaterial.txt");
    ASSERT_GE(editor_run::DataLines(ReadBytes(materials)).size(), 4u);
    const std::map<std::string, std::string> before = FilesBelow(File("sample"));
    // An old time, so that the save shows as a newer one.
    const fs::file_time_type old = fs::last_write_time(materials) - std::chrono::hours(48);
    fs::last_write_time(materials, old);

    GameInputScript script(kTitleMenuOpen);
    // The title's menu: two turns left, its scenario-edit item.
    script.At("Left", 25).At("Left", 25).At("Return", 10);
    script.Wait(10);
    script.Click(kMaterialGroup.Click(), 8);
    script.Click(kMaterialEdit.Click(), 8);
    script.Click(kMaterialSave.Click(), 16);
    script.Click(kQuit.Click(), 16);
    const int lastFrame = script.Frame();

    // Stage 1's row, double clicked; the material list left with Escape; the save dialog's
    // proposal taken, and the overwrite confirmed.
    const std::string dialogSteps = "double:" + ScenarioRow(1) + " escape return return";
    m_timeLimit = 240;
    ASSERT_EQ(RunProgram(lastFrame, "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" + dialogSteps + "'"),
              0)
        << Output();

    ExpectDialogs(LinesStarting("dialog "),
                  {"CScenarioEditDlg \"Scenario Edit\"", "CFieldMaterialEntryDlg \"FieldMaterial Entry\"",
                   "CFilePickerDialog \"Save As\"", "CMessageBoxDialog "},
                  Report());
    EXPECT_GT(fs::last_write_time(materials), old) << "not saved";
    EXPECT_EQ(Differing(before, FilesBelow(File("sample"))), std::vector<std::string>{});
}

// Scenario Edit keeps what it put into scenario.txt. "stage3", a new folder's row, is given a
// Type, applied and saved, and the dialog left with Cancel; opened again, "stage4" is given a
// Type, applied, and opened with "Edit..." (no Save): the map editor's Quit asks for the
// table, which is not saved, and No leaves it unwritten; opened a third time, Save at once
// writes both new stages after the sample's rows, which keep their bytes.
TEST_F(StageFilesEditRunTest, StageRowsSavedOrOpenedAreKeptByTheNextSave)
{
    fs::create_directories(File("sample/stage3"));
    fs::create_directories(File("sample/stage4"));
    const std::string scenario = File("sample/scenario.txt");
    const std::string shipped = ReadBytes(scenario);
    const std::map<std::string, std::string> before = FilesBelow(File("sample"));

    GameInputScript script(30);
    script.ChooseScenarioEdit();
    script.Wait(30);
    script.ChooseScenarioEdit();
    script.Wait(10);
    script.Click(kQuit.Click(), 30);
    script.ChooseScenarioEdit();
    script.Wait(10);
    const int lastFrame = script.Frame();

    // Row 8 is stage4's either way: stage3 is the fourth stage, or still a folder row.
    const std::string first = "click:" + ScenarioRow(kFirstNewFolderRow) + " click:" + kTypeEdit +
                              " text:stage3 click:" + kApply + " click:" + kSave + " return return escape";
    const std::string second = " click:" + ScenarioRow(kFirstNewFolderRow + 1) + " click:" + kTypeEdit +
                               " text:stage4 click:" + kApply + " click:" + kEditStage;
    const std::string quit =
        " click:" + QuestionButton("The scenario table has changes that are not saved.\nSave them to sample\\scenario.txt?",
                                   IDNO);
    const std::string third = " click:" + kSave + " return return escape";
    m_timeLimit = 240;
    ASSERT_EQ(RunProgram(lastFrame, "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" + first +
                                        second + quit + third + "'"),
              0)
        << Output();

    ExpectDialogs(LinesStarting("dialog "),
                  {"CScenarioEditDlg \"Scenario Edit\"", "CFilePickerDialog \"Save As\"", "CMessageBoxDialog ",
                   "CScenarioEditDlg \"Scenario Edit\"", "CMessageBoxDialog ", "CScenarioEditDlg \"Scenario Edit\"",
                   "CFilePickerDialog \"Save As\"", "CMessageBoxDialog "},
                  Report());
    const std::string empty10 = ", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\"";
    EXPECT_EQ(ShownText(ReadBytes(scenario)),
              ShownText(shipped + "\"stage3\", \"\", \"\", \"stage3\"" + empty10 + "\r\n" +
                        "\"stage4\", \"\", \"\", \"stage4\"" + empty10 + "\r\n"));
    EXPECT_EQ(Differing(before, FilesBelow(File("sample"))), std::vector<std::string>{"scenario.txt"});
}

}  // namespace
