// In stage 1's map editor, the questions before a Remove or a rename count what uses the name
// in every stage of the sample, in the real program started as main() starts it with no dialog
// host installed by the test: the console's MAPEDITMENU and the menu key open the map editor on
// stage 1.
// - Living->, Edit, "Guard" (the third type) and Remove: stage 1 holds no guard, but stage 2's
//   mission bears one, and the box names that line. Cancel keeps the type.
// - Model table, "_a_box" (the third model) renamed "_b_box" and applied: the box counts the
//   definitions that take it in stage 1, stage 2 and the title (living.txt and modelz.txt
//   serve every stage) and says they keep the old name. No keeps the name.
// - Object->, MEdit, stage 1's "crate" (the eleventh definition) renamed "chest": the box counts
//   stage 1's placed crate alone, for stage 2's mission creates a crate of stage 2's own
//   definition. No keeps the name.
// Every list is committed with OK and Quit asks nothing: no edit is left, nothing is saved, and
// no file of the sample changes.

#include "editor/CModelzEditDlg.h"
#include "editor/CObjectDefinePropertyDlg.h"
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

const char* const kGuardBox = "Guard is used by 1 mission line in another stage.\nLiving Remove?";
const char* const kModelBox = "_a_box is used by 16 definitions in 3 stages, which keep the name _a_box.\n"
                              "Rename _a_box to _b_box?";
const char* const kCrateBox = "crate is used by 1 placed object, which keeps the name crate.\nRename crate to chest?";

// The model table's third row ("_a_box"), its name edit (right of its text), Apply and OK.
const std::string kBoxRow = [] {
    CModelzEditDlg dialog;
    return dialog_place::ListRow(dialog, CModelzEditDlg::IDC_MODEL_LIST, 2, 44);
}();
const std::string kModelName = [] {
    CModelzEditDlg dialog;
    return dialog_place::ControlAt(dialog, CModelzEditDlg::IDC_NAME, 170);
}();
const std::string kModelApply = [] {
    CModelzEditDlg dialog;
    return dialog_place::Control(dialog, CModelzEditDlg::IDC_APPLY);
}();
const std::string kModelOk = [] {
    CModelzEditDlg dialog;
    return dialog_place::Control(dialog, IDOK);
}();
// The definition dialog's name edit, right of its text.
const std::string kDefineName = [] {
    CObjectDefinePropertyDlg dialog;
    return dialog_place::ControlAt(dialog, CObjectDefinePropertyDlg::IDC_NAME, 300);
}();
// The entry lists' Edit button, below Remove.
constexpr const char* kEntryListEdit = "470:190";

std::string NoOf(const char* question)
{
    CMessageBoxDialog box(question, "", MB_YESNO);
    return dialog_place::Control(box, IDNO);
}

std::string Quoted(const std::string& text)
{
    std::string quoted = "box \"";
    for (const char c : text)
        quoted += c == '\n' ? std::string("\\n") : std::string(1, c);
    return quoted + "\"";
}

using UsedByEveryStageRunTest = EditorRunTest;

TEST_F(UsedByEveryStageRunTest, StageOnesQuestionsCountTheOtherStagesFilesAndNoKeepsEveryName)
{
    const std::string sample = File("sample");
    const std::map<std::string, std::string> before = FilesBelow(sample);
    const std::string missions = File("sample/stage2/stage.mapmission");
    ASSERT_NE(ReadBytes(missions).find("[LivingType], \"Guard\","), std::string::npos)
        << MissingSampleText(missions, "[LivingType], \"Guard\",");
    ASSERT_NE(ReadBytes(missions).find("<Object>, [TempCreate], crate_1, crate,"), std::string::npos)
        << MissingSampleText(missions, "<Object>, [TempCreate], crate_1, crate,");
    const std::string shot = File("box.ppm");

    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    script.Click(kLivingGroup.Click(), 20).Click(kLivingEdit.Click(), 10);
    script.Click(kModelz.Click(), 10);
    script.Click(kDefineGroup.Click(), 20).Click(kDefineEditMap.Click(), 10);
    script.Click(kQuit.Click(), 10);

    // Guard selected and removed, its question cancelled with Escape, the list's OK.
    std::string dialogSteps = "click:" + EntryListRow(2) + " click:" + kEntryListRemove + " escape click:" + kEntryListOk;
    // _a_box's name typed over and applied; the box's No; the table's OK.
    dialogSteps += " click:" + kBoxRow + " click:" + kModelName + " end backspace*12 text:_b_box click:" + kModelApply +
                   " click:" + NoOf(kModelBox) + " click:" + kModelOk;
    // crate opened, its name typed over and confirmed with Return; the box's No; the list's OK.
    dialogSteps += " click:" + EntryListRow(10) + " click:" + kEntryListEdit + " click:" + kDefineName +
                   " end backspace*12 text:chest return click:" + NoOf(kCrateBox) + " click:" + kEntryListOk;
    m_timeLimit = 120;
    ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" +
                                             dialogSteps + "' TARVIN_DIALOG_CAPTURE='4:" + shot + "'"),
              0)
        << Output();

    // Quit asks nothing: the lists committed hold no edit.
    const std::vector<std::string> expectedDialogs = {
        "CLivingEntryDlg \"Living Entry\"", "CMessageBoxDialog ", "CModelzEditDlg ", "CMessageBoxDialog ",
        "CObjectDefineEntryDlg \"ObjectDefine Entry\"", "CObjectDefinePropertyDlg \"Object Define Property\"",
        "CMessageBoxDialog "};
    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    ASSERT_EQ(dialogs.size(), expectedDialogs.size()) << Report();
    for (size_t i = 0; i < dialogs.size(); ++i)
        EXPECT_EQ(dialogs[i].rfind("dialog " + expectedDialogs[i], 0), 0u) << dialogs[i];
    EXPECT_EQ(LinesStarting("box "), (std::vector<std::string>{Quoted(kGuardBox), Quoted(kModelBox), Quoted(kCrateBox)}))
        << Report();
    EXPECT_TRUE(std::filesystem::exists(shot));
    // The crate kept its definition's name: it still finds it.
    EXPECT_TRUE(LinesStarting("message Object definitions not found").empty()) << Report();
    ExpectFiles(FilesBelow(sample), before);
}

}  // namespace
