// The map-edit menu's caret jump over the caret skip dialog, answered by the scripted dialog
// host: OK sends the caret to the dialog's values and points the camera at it, Cancel leaves
// both where they were.

#include "editor/CMenuHighEditMapEdit.h"

#include "editor/CCaretSkipDlg.h"
#include "editor/CMapEditor.h"
#include "engine/CGeneral.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "render/CCamera.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Strings = std::vector<std::string>;

::testing::AssertionResult At(const CDoubleVector& actual, const CDoubleVector& wanted)
{
    if (actual.x == wanted.x && actual.y == wanted.y && actual.z == wanted.z)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") wanted ("
                                         << wanted.x << ", " << wanted.y << ", " << wanted.z << ")";
}

TEST(CaretJumpCommandTest, OkMovesTheCaretAndTheLookAtToTheDialogsValuesAndCancelLeavesThem)
{
    CGeneral::GetInstance()->SetScenarioFolder("story");
    CGeneral::GetInstance()->SetMapFolder("room");
    CMenuHighEditMapEdit menu;
    CScriptedDialogHost host;
    CMapEditor* editor = CMapEditor::GetInstance();
    CCamera* camera = CCamera::GetInstance();

    struct Row {
        const char* what;
        Strings typed;  // nothing typed when empty
        int button;
        CDoubleVector caret;  // where the caret and the look-at end up
    };
    const CDoubleVector start(7, 8, 9);
    const Row rows[] = {
        {"OK without changes", {}, IDOK, {0, 0, 0}},
        {"OK with 10, 0, 5", {"10", "0", "5"}, IDOK, {10, 0, 5}},
        {"OK with fractions", {"-2.5", "0.125", "300.75"}, IDOK, {-2.5, 0.125, 300.75}},
        {"Cancel after typing", {"10", "0", "5"}, IDCANCEL, start},
    };
    const int fields[] = {CCaretSkipDlg::IDC_X, CCaretSkipDlg::IDC_Y, CCaretSkipDlg::IDC_Z};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        editor->caretPosition = start;
        // The camera looks elsewhere than the caret, so a cancel that moved it shows.
        camera->SetLookAt(CDoubleVector(1, 2, 3));
        host.Expect<CCaretSkipDlg>([&](CDialog& dialog) {
            for (size_t i = 0; i < row.typed.size(); ++i)
                dialog.TypeText(fields[i], row.typed[i].c_str());
            dialog.ClickButton(row.button);
        });
        menu.CaretJump();
        EXPECT_TRUE(At(editor->caretPosition, row.caret));
        EXPECT_TRUE(At(camera->GetLookAt(), row.button == IDOK ? row.caret : CDoubleVector(1, 2, 3)));
    }
    EXPECT_EQ(host.PendingResponders(), 0u);
    ASSERT_EQ(host.Dialogs().size(), std::size(rows));
    EXPECT_EQ(host.Dialogs()[0].caption, "Caret Skip");
    EXPECT_TRUE(host.MessageTexts().empty());
    editor->caretPosition = CDoubleVector();
}

}  // namespace
