// The real program, started as main() starts it with no dialog host installed by the test,
// on a copy of the sample. A scenario.txt whose title holds double quotes (`"The "big" one"`,
// which the game reads as `The "big" one`) opens in "Scenario Edit", and Apply, Save and OK
// pass it untouched: the file is written back byte for byte. A number field of the map
// editor's "Caret Skip" typed "abc" is refused by a box that names the field and the value.
// Keys and clicks travel the event pump through TARVIN_GAME_INPUT and TARVIN_DIALOG_INPUT;
// the dialogs and the boxes' texts come from the exit report.

#include "tests/support/EditorRunTest.h"

#include "editor/CScenarioEditDlg.h"
#include "tests/support/DialogPlaces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace built_in_layout;

// "Scenario Edit" (760 x 470) is drawn scaled down to the 640 x 480 window: its places follow
// from its template. Stage 2's row, Apply and Save.
std::string ScenarioEditPlace(int id, int row = -2)
{
    CScenarioEditDlg dialog;
    return row >= -1 ? dialog_place::ListRow(dialog, id, row, 104) : dialog_place::Control(dialog, id);
}
// "Caret Skip" (300 x 130, in the middle of the window): its X edit and OK.
constexpr const char* kCaretX = "350:197";
constexpr const char* kCaretOk = "325:299";

void ExpectDialogs(const std::vector<std::string>& dialogs, const std::vector<std::string>& expected,
                   const std::string& report)
{
    ASSERT_EQ(dialogs.size(), expected.size()) << report;
    for (size_t i = 0; i < dialogs.size(); ++i)
        EXPECT_EQ(dialogs[i].rfind("dialog " + expected[i], 0), 0u) << dialogs[i];
}

// The close asks about the scenario table while the unsaved-files check cannot write a table
// whose title holds a quote (its digest is taken through a writer that refuses one): "No"
// drops nothing the Save has not written already. A run without that question leaves the
// step unused.
const std::string kCloseQuestionNo =
    " click:" + QuestionButton("The scenario table has changes that are not saved.\nSave them to sample\\scenario.txt?", IDNO);

using RefusalNamesFieldRunTest = EditorRunTest;

TEST_F(RefusalNamesFieldRunTest, AScenarioTitleWithQuotesPassesApplyAndSaveAndIsWrittenAsRead)
{
    const std::string scenario = File("sample/scenario.txt");
    std::string text = ReadBytes(scenario);
    const std::string tag = "\"__scenario\", ";
    ASSERT_EQ(text.rfind(tag, 0), 0u) << text.substr(0, 80);
    const size_t titleEnd = text.find(", ", tag.size());
    ASSERT_NE(titleEnd, std::string::npos);
    text.replace(tag.size(), titleEnd - tag.size(), "\"The \"big\" one\"");
    WriteBytes(scenario, text);

    GameInputScript script(30);
    script.ChooseScenarioEdit();
    script.Wait(60);
    const int lastFrame = script.Frame();
    // Stage 2's row, Apply, Save (the file dialog's proposal taken, the overwrite asked and
    // answered), then OK.
    const std::string steps = "click:" + ScenarioEditPlace(CScenarioEditDlg::IDC_STAGES, 2) + " click:" +
                              ScenarioEditPlace(CScenarioEditDlg::IDC_APPLY) + " click:" +
                              ScenarioEditPlace(CScenarioEditDlg::IDC_SAVE) + " return return click:" +
                              ScenarioEditPlace(IDOK) + kCloseQuestionNo;
    m_timeLimit = 120;
    ASSERT_EQ(RunProgram(lastFrame, "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" + steps + "'"), 0)
        << Output();

    // The table, the file dialog and its question before the overwrite (and, at the close,
    // the unsaved-table question, see above): nothing was refused.
    std::vector<std::string> dialogs = LinesStarting("dialog ");
    if (dialogs.size() == 4)
        dialogs.pop_back();
    ExpectDialogs(dialogs,
                  {"CScenarioEditDlg \"Scenario Edit\"", "CFilePickerDialog \"Save As\"", "CMessageBoxDialog "},
                  Report());
    for (const std::string& box : LinesStarting("box "))
        EXPECT_EQ(box.find("cannot"), std::string::npos) << box;
    EXPECT_EQ(ReadBytes(scenario), text);
}

TEST_F(RefusalNamesFieldRunTest, ANumberFieldTypedWithLettersIsNamedInItsBox)
{
    GameInputScript script(30);
    script.OpenMapEditorFromConsole();
    script.Click(kCaretJump.Click(), 8);
    script.Wait(30);
    const int lastFrame = script.Frame();
    // X emptied and typed "abc", OK: the box, answered by Return; Escape closes Caret Skip.
    const std::string steps = std::string("click:") + kCaretX + " end backspace*12 text:abc click:" + kCaretOk +
                              " return escape";
    const std::string picture = File("box.ppm");
    m_timeLimit = 120;
    ASSERT_EQ(RunProgram(lastFrame, "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" + steps +
                                        "' TARVIN_DIALOG_CAPTURE='2:" + picture + "'"),
              0)
        << Output();

    ExpectDialogs(LinesStarting("dialog "), {"CCaretSkipDlg \"Caret Skip\"", "CMessageBoxDialog "}, Report());
    EXPECT_EQ(LinesStarting("box "), std::vector<std::string>{"box \"Please enter a number.\\n\\nX: abc\""}) << Report();
    PpmImage box;
    EXPECT_TRUE(ReadPpm(picture, box)) << picture;
}

}  // namespace
