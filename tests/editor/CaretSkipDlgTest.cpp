// The caret skip dialog on the scripted dialog host: typed values come back on OK, text that
// is not a number keeps the dialog open with the number prompt, "Object..." takes the
// position of a placed object of a fixture stage in the real object tree (for a turned
// object the corner of the caret cube that lies on it), "Trim" cuts toward zero, and a cancel
// or an empty pick leaves what was typed. The dialog only answers the values: the caret
// itself stays where it is until the caller moves it.

#include "editor/CCaretSkipDlg.h"

#include "editor/CFurnitureListDlg.h"
#include "editor/CMapEditor.h"
#include "editor/CStringListDlg.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/world/FunctionScriptTestSupport.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using script_test::Define;
using script_test::Place;
using script_test::ScriptStage;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Strings = std::vector<std::string>;
constexpr int kFields[] = {CCaretSkipDlg::IDC_X, CCaretSkipDlg::IDC_Y, CCaretSkipDlg::IDC_Z};

Strings Edits(CDialog& dialog)
{
    Strings texts;
    for (int id : kFields) {
        CString text;
        dialog.GetDlgItemText(id, text);
        texts.push_back(text.GetString());
    }
    return texts;
}

void Type(CDialog& dialog, const Strings& texts)
{
    for (size_t i = 0; i < texts.size(); ++i)
        dialog.TypeText(kFields[i], texts[i].c_str());
}

// Selects the picker's row of that name (none for "") and presses Enter.
CScriptedDialogHost::Responder Pick(const std::string& name)
{
    return [name](CDialog& dialog) {
        auto& list = *static_cast<CListCtrl*>(dialog.GetDlgItem(CStringListDlg::IDC_LIST));
        for (int row = 0; row < list.GetItemCount(); ++row) {
            if (std::string(list.GetItemText(row, 0).GetString()) == name)
                list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        }
        dialog.PressKey(VK_RETURN);
    };
}

class CaretSkipDlgTest : public ::testing::Test {
protected:
    void SetUp() override { editor->caretPosition = CDoubleVector(7, 8, 9); }
    void TearDown() override
    {
        EXPECT_EQ(host.PendingResponders(), 0u);
        // Whatever the dialog answered, it never moves the caret itself.
        EXPECT_EQ(editor->caretPosition.x, 7);
        EXPECT_EQ(editor->caretPosition.y, 8);
        EXPECT_EQ(editor->caretPosition.z, 9);
        editor->caretPosition = CDoubleVector();
    }

    // Runs the dialog with `respond` as the user and answers DoModal's result.
    INT_PTR Run(CCaretSkipDlg& dlg, std::function<void(CDialog&)> respond)
    {
        host.Expect<CCaretSkipDlg>(std::move(respond));
        return dlg.DoModal();
    }

    CMapEditor* const editor = CMapEditor::GetInstance();
    ScriptStage stage;
    CScriptedDialogHost host;
};

TEST_F(CaretSkipDlgTest, TypedValuesComeBackOnOkAndUntouchedFieldsGiveTheOrigin)
{
    struct Row {
        const char* what;
        Strings typed;   // empty: nothing typed
        float x, y, z;
    };
    const Row rows[] = {
        {"OK without changes", {}, 0, 0, 0},
        {"plain", {"10", "0", "5"}, 10, 0, 5},
        {"signs, blanks, exponent and a bare point", {" -2.5 ", "+1e2", ".125"}, -2.5f, 100, 0.125f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CCaretSkipDlg dlg;
        const INT_PTR result = Run(dlg, [&](CDialog& dialog) {
            EXPECT_EQ(Edits(dialog), (Strings{"0", "0", "0"}));
            EXPECT_EQ(dialog.GetFocusId(), CCaretSkipDlg::IDC_X);
            Type(dialog, row.typed);
            dialog.PressKey(VK_RETURN);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dlg.m_fX, row.x);
        EXPECT_EQ(dlg.m_fY, row.y);
        EXPECT_EQ(dlg.m_fZ, row.z);
    }
    ASSERT_FALSE(host.Dialogs().empty());
    EXPECT_EQ(host.Dialogs()[0].caption, "Caret Skip");
    EXPECT_TRUE(host.MessageTexts().empty());
}

TEST_F(CaretSkipDlgTest, CancelAnswersIdCancelWhateverWasTyped)
{
    CCaretSkipDlg dlg;
    EXPECT_EQ(Run(dlg,
                  [](CDialog& dialog) {
                      Type(dialog, {"10", "20", "30"});
                      dialog.ClickButton(IDCANCEL);
                  }),
              IDCANCEL);
}

TEST_F(CaretSkipDlgTest, TextThatIsNoNumberPromptsAndKeepsTheDialogOpenOnTheField)
{
    struct Row {
        const char* what;
        int field;
        const char* text;
        int button;   // the button that reads the fields
    };
    const Row rows[] = {
        {"letters, OK", CCaretSkipDlg::IDC_X, "abc", IDOK},
        {"empty, OK", CCaretSkipDlg::IDC_Z, "", IDOK},
        {"decimal comma, OK", CCaretSkipDlg::IDC_Y, "1,5", IDOK},
        {"trailing junk, Trim", CCaretSkipDlg::IDC_Y, "2.5m", CCaretSkipDlg::IDC_TRIM},
        {"letters, Object...", CCaretSkipDlg::IDC_Z, "inf", CCaretSkipDlg::IDC_OBJECT},
    };
    // An object to pick, so that a picker shown by mistake would change the fields.
    stage.Load({Define("box", "")}, {Place("crate", "box", 1, 2, 3)});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CScriptedDialogHost nested;   // its own record of message boxes and dialogs
        nested.Expect<CCaretSkipDlg>([&](CDialog& dialog) {
            Type(dialog, {"1.5", "-2", "4"});
            dialog.TypeText(row.field, row.text);
            dialog.MoveFocus(CCaretSkipDlg::IDC_OBJECT);
            dialog.ClickButton(row.button);
            EXPECT_FALSE(dialog.IsEnded());
            EXPECT_EQ(dialog.GetFocusId(), row.field);
            CString kept;
            dialog.GetDlgItemText(row.field, kept);
            EXPECT_EQ(std::string(kept.GetString()), row.text);
            // Mended, the dialog closes with the values.
            dialog.TypeText(row.field, "6");
            dialog.ClickButton(IDOK);
        });
        CCaretSkipDlg dlg;
        EXPECT_EQ(dlg.DoModal(), IDOK);
        const char* label = row.field == CCaretSkipDlg::IDC_X ? "X" : row.field == CCaretSkipDlg::IDC_Y ? "Y" : "Z";
        EXPECT_EQ(nested.MessageTexts(), Strings{std::string("Please enter a number.\n\n") + label + ": " + row.text});
        ASSERT_EQ(nested.Dialogs().size(), 1u) << "no picker over a field in error";
        EXPECT_EQ(dlg.m_fX, row.field == CCaretSkipDlg::IDC_X ? 6.0f : 1.5f);
        EXPECT_EQ(dlg.m_fY, row.field == CCaretSkipDlg::IDC_Y ? 6.0f : -2.0f);
        EXPECT_EQ(dlg.m_fZ, row.field == CCaretSkipDlg::IDC_Z ? 6.0f : 4.0f);
    }
}

TEST_F(CaretSkipDlgTest, ObjectTakesThePickedObjectsPositionAndTrimCutsTowardZero)
{
    // Generated objects are not listed by the picker: the picked index counts without them.
    stage.Load({Define("box", "")}, {Place("__gen", "box", 50, 50, 50), Place("shelf", "box", 4, 4, 4),
                                     Place("crate", "box", 10.25, 0, -3.5), Place("lamp", "box", -2.75, 1.5, 0.5)});
    const CDoubleVector crate = CCompositeField::GetInstance()->FindObject("crate")->GetPosition();
    ASSERT_EQ(crate.x, 10.25);
    ASSERT_EQ(crate.z, -3.5);

    CCaretSkipDlg dlg;
    host.Expect<CFurnitureListDlg>(Pick("crate"));
    host.Expect<CFurnitureListDlg>(Pick("lamp"));
    const INT_PTR result = Run(dlg, [](CDialog& dialog) {
        Type(dialog, {"1", "2", "3"});
        dialog.ClickButton(CCaretSkipDlg::IDC_OBJECT);
        EXPECT_EQ(Edits(dialog), (Strings{"10.25", "0", "-3.5"}));
        dialog.ClickButton(CCaretSkipDlg::IDC_TRIM);
        EXPECT_EQ(Edits(dialog), (Strings{"10", "0", "-3"}));
        // The second object, then trimmed: -2.75 and 0.5 go to -2 and 0 (not "-0").
        dialog.ClickButton(CCaretSkipDlg::IDC_OBJECT);
        EXPECT_EQ(Edits(dialog), (Strings{"-2.75", "1.5", "0.5"}));
        dialog.TypeText(CCaretSkipDlg::IDC_Z, "-0.4");
        dialog.ClickButton(CCaretSkipDlg::IDC_TRIM);
        EXPECT_EQ(Edits(dialog), (Strings{"-2", "1", "0"}));
        dialog.ClickButton(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_fX, -2.0f);
    EXPECT_EQ(dlg.m_fY, 1.0f);
    EXPECT_EQ(dlg.m_fZ, 0.0f);
    EXPECT_FALSE(std::signbit(dlg.m_fZ));
    ASSERT_EQ(host.Dialogs().size(), 3u);
    EXPECT_EQ(host.Dialogs()[1].caption, "Furniture List (Caret Skip)");
}

TEST_F(CaretSkipDlgTest, ObjectOnATurnedObjectTakesTheCaretCubeThatLiesOnIt)
{
    // Each object stands at (4, 1, 6), turned about that corner of its box: the caret cube
    // of edge 2 turned with it has its smallest corner where the caret goes.
    stage.Load({Define("box", "")}, {Place("fore", "box", 4, 1, 6), Place("right", "box", 4, 1, 6, "[Posture], 0, 90, 0, "),
                                     Place("back", "box", 4, 1, 6, "[Posture], 0, 180, 0, "),
                                     Place("left", "box", 4, 1, 6, "[Posture], 0, -90, 0, ")});
    editor->caretSize = 2.0;
    struct Row {
        const char* name;
        Strings fields;
    };
    const Row rows[] = {
        {"fore", {"4", "1", "6"}}, {"right", {"4", "1", "4"}}, {"back", {"2", "1", "4"}}, {"left", {"2", "1", "6"}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CCaretSkipDlg dlg;
        host.Expect<CFurnitureListDlg>(Pick(row.name));
        const INT_PTR result = Run(dlg, [&row](CDialog& dialog) {
            dialog.ClickButton(CCaretSkipDlg::IDC_OBJECT);
            EXPECT_EQ(Edits(dialog), row.fields);
            dialog.ClickButton(IDOK);
        });
        EXPECT_EQ(result, IDOK);
    }
    editor->caretSize = 1.0;
}

TEST_F(CaretSkipDlgTest, APickerCancelledOrClosedWithoutAPickLeavesTheTypedValues)
{
    struct Row {
        const char* what;
        Strings placed;                       // object names of the stage
        CScriptedDialogHost::Responder pick;  // null: the picker closes by itself (nothing to pick)
        Strings after;                        // the fields after Object...
    };
    const Row rows[] = {
        {"Cancel", {"crate", "shelf"}, [](CDialog& d) { d.PressKey(VK_ESCAPE); }, {"1.5", "-2", "4"}},
        {"OK with no row selected", {"crate", "shelf"}, Pick(""), {"1.5", "-2", "4"}},
        {"no placed object", {}, nullptr, {"1.5", "-2", "4"}},
        {"only generated objects", {"__a", "__b"}, nullptr, {"1.5", "-2", "4"}},
        // A single object is listed like many, and picked from the list.
        {"one placed object", {"crate"}, Pick("crate"), {"8", "0.5", "-1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::string> map;
        for (const std::string& name : row.placed)
            map.push_back(Place(name, "box", 8, 0.5, -1));
        ScriptStage::Clear();
        stage.Load({Define("box", "")}, map);
        if (row.pick)
            host.Expect<CFurnitureListDlg>(row.pick);
        CCaretSkipDlg dlg;
        const INT_PTR result = Run(dlg, [&](CDialog& dialog) {
            Type(dialog, {"1.5", "-2", "4"});
            dialog.ClickButton(CCaretSkipDlg::IDC_OBJECT);
            EXPECT_EQ(Edits(dialog), row.after);
            dialog.ClickButton(IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dlg.m_fX, std::stof(row.after[0]));
        EXPECT_EQ(dlg.m_fY, std::stof(row.after[1]));
        EXPECT_EQ(dlg.m_fZ, std::stof(row.after[2]));
    }
}

}  // namespace
