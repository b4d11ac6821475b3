// An author types a stage name with double quotes and a comma into the scenario table in the
// real program, started as main() starts it and with no dialog host installed by the test:
// the game menu's scenario-edit item opens "Scenario Edit", stage 2's row is chosen and its
// Name edit emptied and typed anew as `The "big", bad room`. Apply, Save and OK (Return on the
// default button) each show the refusal box, naming the Name field and the name typed,
// instead of taking the name: no file dialog opens,
// and scenario.txt, read before the run, is byte for byte the same afterwards. Keys and clicks
// travel the event pump through TARVIN_GAME_INPUT and TARVIN_DIALOG_INPUT; the dialogs shown
// come from the exit report.

#include "tests/support/EditorRunTest.h"

#include "editor/CScenarioEditDlg.h"
#include "tests/support/DialogPlaces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Dialog places on the 640 x 480 window. "Scenario Edit" (760 x 470) is larger than the
// window and drawn scaled down to fit it: its places follow from its template. Stage 2's row
// (the list's third, after the title's and stage 1's), the Name edit, Apply and Save.
std::string ScenarioEditPlace(int id, int row = -2)
{
    CScenarioEditDlg dialog;
    return row >= -1 ? dialog_place::ListRow(dialog, id, row, 104) : dialog_place::Control(dialog, id);
}
const std::string kStage2Row = ScenarioEditPlace(CScenarioEditDlg::IDC_STAGES, 2);
const std::string kNameEdit = ScenarioEditPlace(CScenarioEditDlg::IDC_NAME);
const std::string kApply = ScenarioEditPlace(CScenarioEditDlg::IDC_APPLY);
const std::string kSave = ScenarioEditPlace(CScenarioEditDlg::IDC_SAVE);

using QuotedStageNameRunTest = EditorRunTest;

TEST_F(QuotedStageNameRunTest, AStageNameWithQuotesIsRefusedAndScenarioTxtKeepsItsBytes)
{
    const std::string scenario = File("sample/scenario.txt");
    const std::string before = ReadBytes(scenario);
    ASSERT_NE(before.find("\"stage2\""), std::string::npos) << before;

    // The game menu's scenario-edit item: the menu, two rings up, two turns left, chosen.
    GameInputScript script(30);
    script.At("Escape", 5).At("Up", 20).At("Up", 20).At("Left", 20).At("Left", 20).At("Return", 10);
    script.Wait(60);
    const int lastFrame = script.Frame();

    // The name typed: spaces, quotes and the comma as bytes ("," also parts the steps).
    const std::string typed = "text:The%20%22big%22%2C%20bad%20room";
    std::string dialogSteps = std::string("click:") + kStage2Row + " click:" + kNameEdit + " end backspace*40 " + typed;
    // Apply, then Save, then OK: each answered by Return on its box; then Cancel.
    dialogSteps += std::string(" click:") + kApply + " return click:" + kSave + " return return return escape";

    ASSERT_EQ(RunProgram(lastFrame, "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" + dialogSteps + "'"),
              0)
        << Output();

    // The table and three boxes, one for each button; no file dialog, so nothing was written.
    const std::vector<std::string> expected = {"CScenarioEditDlg \"Scenario Edit\"", "CMessageBoxDialog ",
                                               "CMessageBoxDialog ", "CMessageBoxDialog "};
    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    ASSERT_EQ(dialogs.size(), expected.size()) << Report();
    for (size_t i = 0; i < dialogs.size(); ++i)
        EXPECT_EQ(dialogs[i].rfind("dialog " + expected[i], 0), 0u) << dialogs[i];

    // Each box names the field and the value typed.
    const std::string refusal = "box \"The character \" cannot be used here.\\n\\nName: The \"big\", bad room\"";
    EXPECT_EQ(LinesStarting("box "), std::vector<std::string>(3, refusal)) << Report();

    EXPECT_EQ(ReadBytes(scenario), before);
}

}  // namespace
