// An author changes a field material's effect in the real program on the sample, started as
// main() starts it and with no dialog host installed by the test: the console's MAPEDITMENU
// and the menu key open the map editor on stage 1; Material->, Edit opens the material list,
// "grass" is opened, its action "walk" chosen and its "[DustCloud]" effect's Density edited
// from 2 to 3; the effect form, the material and the list are each confirmed with OK (no
// Apply), and Save writes fieldmaterial.txt over stage 1's file through the window's file
// dialog and its overwrite question. The file differs from the shipped one in that value alone.
// An action added and left without effects is saved too.
// Material-> Load with grass's SlipDegree edited and not saved asks first, naming stage 1's
// file; Cancel keeps the edit, which Quit's question names and its Yes saves.
// Clicks and keys travel the event pump through TARVIN_GAME_INPUT and TARVIN_DIALOG_INPUT.

#include "editor/CFieldMaterialPropertyDlg.h"
#include "editor/CMaterialEffectPropertyDlg.h"
#include "tests/support/DialogPlaces.h"
#include "tests/support/EditorRunTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace built_in_layout;

// Dialog places on the 640 x 480 window, where the two large dialogs are drawn scaled down.
// "FieldMaterial Property": the first row of the action list, and the first row of the effect
// list.
const std::string kFirstAction = [] {
    CFieldMaterialPropertyDlg dialog;
    return dialog_place::ListRow(dialog, CFieldMaterialPropertyDlg::IDC_ACTIONS, 0);
}();
const std::string kSecondAction = [] {
    CFieldMaterialPropertyDlg dialog;
    return dialog_place::ListRow(dialog, CFieldMaterialPropertyDlg::IDC_ACTIONS, 1);
}();
const std::string kFirstEffect = [] {
    CFieldMaterialPropertyDlg dialog;
    return dialog_place::ListRow(dialog, CFieldMaterialPropertyDlg::IDC_EFFECTS, 0);
}();
// "FieldMaterial Property": the actions' Add button and the OK button.
const std::string kAddAction = [] {
    CFieldMaterialPropertyDlg dialog;
    return dialog_place::Control(dialog, CFieldMaterialPropertyDlg::IDC_ADD_ACTION);
}();
const std::string kMaterialOk = [] {
    CFieldMaterialPropertyDlg dialog;
    return dialog_place::Control(dialog, IDOK);
}();
// "FieldMaterial Effect Property": the fourth number's edit (Density of a "[DustCloud]").
const std::string kDensity = [] {
    CMaterialEffectPropertyDlg dialog;
    return dialog_place::Control(dialog, CCommonPropertyDlg::kFloatIds[3]);
}();

// grass's walk effect line as shipped, and with its Density 3.
const std::string kShippedDust =
    "\"grass\", \"walk\", [DustCloud], \"dust.dds\", 0.3000, 0.4000, 0.8000, 2, 0.3000, 1.0000, FALSE\r\n";
const std::string kEditedDust =
    "\"grass\", \"walk\", [DustCloud], \"dust.dds\", 0.3000, 0.4000, 0.8000, 3, 0.3000, 1.0000, FALSE\r\n";

using FieldMaterialEditRunTest = EditorRunTest;

TEST_F(FieldMaterialEditRunTest, AnEffectValueEditedAndConfirmedWithOkIsSaved)
{
    const std::string materials = File("sample/stage1/fieldmaterial.txt");
    const std::string shipped = ReadBytes(materials);
    const std::string before = "\"grass\", \"walk\", [DustCloud], \"dust.dds\", 0.3000, 0.4000, 0.8000, 2, 0.3000, "
                               "1.0000, FALSE\r\n";
    const size_t at = shipped.find(before);
    ASSERT_NE(at, std::string::npos) << MissingSampleText(materials, before);
    std::string expected = shipped;
    expected.replace(at, before.size(),
                     "\"grass\", \"walk\", [DustCloud], \"dust.dds\", 0.3000, 0.4000, 0.8000, 3, 0.3000, 1.0000, "
                     "FALSE\r\n");
    const std::string otherStage = File("sample/stage2/fieldmaterial.txt");
    const std::string otherShipped = ReadBytes(otherStage);

    // The console: MAPEDITMENU typed and applied, then closed; the menu key opens the editor.
    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    script.EditSaveAndQuit(kMaterialGroup.Click(), kMaterialEdit.Click(), kMaterialSave.Click());

    // "grass" (the list's first material) opened with a double click; "walk" chosen and its
    // first effect opened with a double click; Density emptied, typed and confirmed with
    // Return; the material confirmed with Return and the list with OK. The save dialog
    // proposes the stage's file: Return saves, and Return answers its overwrite question.
    const std::string dialogSteps = "double:" + EntryListRow(0) + " click:" + kFirstAction + " double:" + kFirstEffect +
                                    " click:" + kDensity + " end backspace*8 text:3 return return click:" +
                                    kEntryListOk + " return return";
    m_timeLimit = 120;
    ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" +
                                             dialogSteps + "'"),
              0)
        << Output();

    const std::vector<std::string> expectedDialogs = {
        "CFieldMaterialEntryDlg \"FieldMaterial Entry\"", "CFieldMaterialPropertyDlg \"FieldMaterial Property\"",
        "CMaterialEffectPropertyDlg \"FieldMaterial Effect Property\"", "CFilePickerDialog ", "CMessageBoxDialog "};
    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    ASSERT_EQ(dialogs.size(), expectedDialogs.size()) << Report();
    for (size_t i = 0; i < dialogs.size(); ++i)
        EXPECT_EQ(dialogs[i].rfind("dialog " + expectedDialogs[i], 0), 0u) << dialogs[i];

    EXPECT_EQ(ReadBytes(materials), expected);
    EXPECT_EQ(ReadBytes(otherStage), otherShipped);
}

// The same edit, but "land" is chosen and then "walk" again before the material's OK: the
// effect row still shows the edited Density, and OK saves it. Nothing else in the sample
// changes.
TEST_F(FieldMaterialEditRunTest, AnEffectEditSurvivesChoosingAnotherActionBeforeOk)
{
    const std::string materials = File("sample/stage1/fieldmaterial.txt");
    const std::string shipped = ReadBytes(materials);
    const size_t at = shipped.find(kShippedDust);
    ASSERT_NE(at, std::string::npos) << MissingSampleText(materials, kShippedDust);
    std::string expected = shipped;
    expected.replace(at, kShippedDust.size(), kEditedDust);
    std::map<std::string, std::string> before = FilesBelow(File("sample"));

    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    script.EditSaveAndQuit(kMaterialGroup.Click(), kMaterialEdit.Click(), kMaterialSave.Click());

    const std::string dialogSteps = "double:" + EntryListRow(0) + " click:" + kFirstAction + " double:" + kFirstEffect +
                                    " click:" + kDensity + " end backspace*8 text:3 return click:" + kSecondAction +
                                    " click:" + kFirstAction + " return click:" + kEntryListOk + " return return";
    m_timeLimit = 120;
    ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" +
                                             dialogSteps + "'"),
              0)
        << Output();
    EXPECT_EQ(LinesStarting("dialog ").size(), 5u) << Report();

    EXPECT_EQ(ReadBytes(materials), expected);
    std::map<std::string, std::string> after = FilesBelow(File("sample"));
    ASSERT_EQ(after.count("stage1/fieldmaterial.txt"), 1u);
    after["stage1/fieldmaterial.txt"] = before["stage1/fieldmaterial.txt"];
    EXPECT_TRUE(after == before) << "a file of the sample other than stage 1's materials changed";
}

// An action added to "grass" and left without effects: Add with the name it proposes, OK on
// the material and on the list, then Save. The file keeps the action as a line of its own
// (an empty effect keyword) at the top of grass's actions, where the dialog put it; nothing
// else in the sample changes.
TEST_F(FieldMaterialEditRunTest, AnActionAddedWithoutEffectsIsSaved)
{
    const std::string materials = File("sample/stage1/fieldmaterial.txt");
    const std::string shipped = ReadBytes(materials);
    const std::string grip = "\"grass\", \"[GripFactor]\", 10.0000\r\n";
    const size_t at = shipped.find(grip);
    ASSERT_NE(at, std::string::npos) << MissingSampleText(materials, grip);
    std::string expected = shipped;
    expected.insert(at + grip.size(), "\"grass\", \"(New Action)\", \"\"\r\n");
    std::map<std::string, std::string> before = FilesBelow(File("sample"));

    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    script.EditSaveAndQuit(kMaterialGroup.Click(), kMaterialEdit.Click(), kMaterialSave.Click());

    // "grass" opened; Add, its name box confirmed with Return; OK, the list's OK; the save
    // dialog's Return and its overwrite question's Return.
    const std::string dialogSteps = "double:" + EntryListRow(0) + " click:" + kAddAction + " return click:" +
                                    kMaterialOk + " click:" + kEntryListOk + " return return";
    m_timeLimit = 120;
    ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" +
                                             dialogSteps + "'"),
              0)
        << Output();
    const std::vector<std::string> expectedDialogs = {
        "CFieldMaterialEntryDlg \"FieldMaterial Entry\"", "CFieldMaterialPropertyDlg \"FieldMaterial Property\"",
        "CNameInput \"Name\"", "CFilePickerDialog ", "CMessageBoxDialog "};
    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    ASSERT_EQ(dialogs.size(), expectedDialogs.size()) << Report();
    for (size_t i = 0; i < dialogs.size(); ++i)
        EXPECT_EQ(dialogs[i].rfind("dialog " + expectedDialogs[i], 0), 0u) << dialogs[i];

    EXPECT_EQ(ReadBytes(materials), expected);
    std::map<std::string, std::string> after = FilesBelow(File("sample"));
    ASSERT_EQ(after.count("stage1/fieldmaterial.txt"), 1u);
    after["stage1/fieldmaterial.txt"] = before["stage1/fieldmaterial.txt"];
    EXPECT_TRUE(after == before) << "a file of the sample other than stage 1's materials changed";
}

// Material-> Load: asked before the loaded file replaces an edit not saved. grass's
// SlipDegree 45 -> 46 with OK on the material and the list; Load, stage 1's file chosen in the
// open dialog: the question names that file, Cancel loads nothing. Quit then asks about the same
// file, and Yes saves the materials with 46: the edit outlived the cancelled Load.
TEST_F(FieldMaterialEditRunTest, LoadAsksBeforeAnUnsavedEditIsDroppedAndCancelKeepsIt)
{
    const std::string materials = File("sample/stage1/fieldmaterial.txt");
    const std::string shipped = ReadBytes(materials);
    const std::string slip = "\"grass\", \"[SlipFallDegree]\", 45.0000\r\n";
    const size_t at = shipped.find(slip);
    ASSERT_NE(at, std::string::npos) << MissingSampleText(materials, slip);
    std::string expected = shipped;
    expected.replace(at, slip.size(), "\"grass\", \"[SlipFallDegree]\", 46.0000\r\n");
    std::map<std::string, std::string> before = FilesBelow(File("sample"));

    const ScreenWidget materialLoad = {0.3f, 0.78f, 0.1f, 0.04f};
    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    script.Click(kMaterialGroup.Click(), 20).Click(kMaterialEdit.Click(), 10);
    script.Click(materialLoad.Click(), 10).Click(kQuit.Click(), 10).Wait(10);

    const std::string slipField = [] {
        CFieldMaterialPropertyDlg dialog;
        return dialog_place::Control(dialog, CFieldMaterialPropertyDlg::IDC_SLIP);
    }();
    const std::string question =
        "The field materials have changes that are not saved.\nSave them to sample\\stage1\\fieldmaterial.txt?";
    // grass opened, SlipDegree typed and confirmed with Return, the list's OK; the open
    // dialog (on the scenario's folder) given stage 1's file; the Load's question: Cancel;
    // Quit's: Yes.
    const std::string dialogSteps = "double:" + EntryListRow(0) + " click:" + slipField +
                                    " end backspace*8 text:46 return click:" + kEntryListOk +
                                    " click:430:362 end backspace*80 text:stage1/fieldmaterial.txt return click:" +
                                    QuestionButton(question, IDCANCEL) + " click:" + QuestionButton(question, IDYES);
    const std::string capture = File("load-question.ppm");
    m_timeLimit = 150;
    ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" +
                                             dialogSteps + "' TARVIN_DIALOG_CAPTURE='4:" + capture + "'"),
              0)
        << Output();

    const std::vector<std::string> expectedDialogs = {
        "CFieldMaterialEntryDlg \"FieldMaterial Entry\"", "CFieldMaterialPropertyDlg \"FieldMaterial Property\"",
        "CFilePickerDialog \"Open\"", "CMessageBoxDialog ", "CMessageBoxDialog "};
    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    ASSERT_EQ(dialogs.size(), expectedDialogs.size()) << Report();
    for (size_t i = 0; i < dialogs.size(); ++i)
        EXPECT_EQ(dialogs[i].rfind("dialog " + expectedDialogs[i], 0), 0u) << dialogs[i];
    // The Load's question was drawn in the window.
    PpmImage picture;
    ASSERT_TRUE(ReadPpm(capture, picture));
    EXPECT_EQ(picture.width, 640);
    EXPECT_EQ(picture.height, 480);

    EXPECT_EQ(ReadBytes(materials), expected);
    std::map<std::string, std::string> after = FilesBelow(File("sample"));
    ASSERT_EQ(after.count("stage1/fieldmaterial.txt"), 1u);
    after["stage1/fieldmaterial.txt"] = before["stage1/fieldmaterial.txt"];
    EXPECT_TRUE(after == before) << "a file of the sample other than stage 1's materials changed";
}

}  // namespace
