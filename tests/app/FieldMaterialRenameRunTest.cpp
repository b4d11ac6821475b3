// An author renames a field material that stage 1 still uses, in the real program on the
// sample, started as main() starts it with no dialog host installed by the test: the console's
// MAPEDITMENU and the menu key open the map editor on stage 1; Material->, Edit, "stone" (the
// second material) opened, its name typed over as "rock" and OK. The box asks first, naming
// what uses "stone" and that it keeps the name; No keeps "stone", and Save writes the
// materials as they were. No file of the sample changes.

#include "editor/CFieldMaterialPropertyDlg.h"
#include "platform/dialog/CMessageBoxDialog.h"
#include "tests/support/DialogPlaces.h"
#include "tests/support/EditorRunTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace built_in_layout;

const char* const kQuestion = "stone is used by 2 definitions and 11 placed objects, which keep the name stone.\n"
                              "Rename stone to rock?";

const std::string kName = [] {
    CFieldMaterialPropertyDlg dialog;
    return dialog_place::Control(dialog, CFieldMaterialPropertyDlg::IDC_NAME);
}();
const std::string kNo = [] {
    CMessageBoxDialog box(kQuestion, "", MB_YESNO);
    return dialog_place::Control(box, IDNO);
}();

using FieldMaterialRenameRunTest = EditorRunTest;

TEST_F(FieldMaterialRenameRunTest, RenamingAUsedMaterialAsksWithItsUsersAndNoKeepsTheName)
{
    const std::string sample = File("sample");
    const std::map<std::string, std::string> before = FilesBelow(sample);
    const std::string materials = File("sample/stage1/fieldmaterial.txt");
    ASSERT_NE(ReadBytes(materials).find("\"stone\", \"[SlipFallDegree]\""), std::string::npos)
        << MissingSampleText(materials, "\"stone\", \"[SlipFallDegree]\"");
    const std::string box = File("box.ppm");

    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    script.EditSaveAndQuit(kMaterialGroup.Click(), kMaterialEdit.Click(), kMaterialSave.Click());
    // "stone" opened, its name typed over and the material confirmed with Return; the box's
    // No; the list's OK; the save dialog's Return and its overwrite question's Return.
    const std::string dialogSteps = "double:" + EntryListRow(1) + " click:" + kName +
                                    " end backspace*12 text:rock return click:" + kNo + " click:" + kEntryListOk +
                                    " return return";
    m_timeLimit = 120;
    ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" +
                                             dialogSteps + "' TARVIN_DIALOG_CAPTURE='3:" + box + "'"),
              0)
        << Output();

    const std::vector<std::string> expectedDialogs = {
        "CFieldMaterialEntryDlg \"FieldMaterial Entry\"", "CFieldMaterialPropertyDlg \"FieldMaterial Property\"",
        "CMessageBoxDialog ", "CFilePickerDialog ", "CMessageBoxDialog "};
    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    ASSERT_EQ(dialogs.size(), expectedDialogs.size()) << Report();
    for (size_t i = 0; i < dialogs.size(); ++i)
        EXPECT_EQ(dialogs[i].rfind("dialog " + expectedDialogs[i], 0), 0u) << dialogs[i];
    const std::vector<std::string> boxes = LinesStarting("box ");
    ASSERT_FALSE(boxes.empty()) << Report();
    EXPECT_EQ(boxes[0], "box \"stone is used by 2 definitions and 11 placed objects, which keep the name stone.\\n"
                        "Rename stone to rock?\"");
    EXPECT_TRUE(std::filesystem::exists(box));
    // "stone" kept: the materials saved are the shipped ones.
    ExpectFiles(FilesBelow(sample), before);
}

}  // namespace
