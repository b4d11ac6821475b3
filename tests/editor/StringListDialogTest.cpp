// The name picker base on the scripted dialog host: folders, the rows a folder shows, picks
// by double click, Enter and OK, Cancel, short and empty lists, header sorting with its
// run-wide direction, and the list and the buttons following the dialog's size.

#include "editor/CStringListDlg.h"

#include "platform/dialog/CComboBox.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Registered while static objects are initialised, so the environment is in place before the tests
// run. GoogleTest takes ownership of the object, so it must not be deleted here.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// A picker over fixed names and detail lines, with three detail columns.
class FixedNamesDlg : public CStringListDlg {
public:
    // Both vectors are taken by value and moved in. Leaving out the details gives rows that have
    // only a name.
    FixedNamesDlg(std::vector<std::string> names, std::vector<std::string> details = {})
        : m_fixedNames(std::move(names)), m_fixedDetails(std::move(details))
    {
    }
    // Names are added in constructor order, so a name's position in the vector is the index that
    // the tests expect as row item data and from GetPickedIndex.
    void FillList() override
    {
        InsertColumns({{"Name", 150}, {"A", 50}, {"B", 50}, {"C", 50}});
        for (const std::string& name : m_fixedNames)
            m_names.Add(name.c_str());
        // Detail lines pair with names by position and may be fewer; a name without one gets empty
        // detail columns.
        for (const std::string& detail : m_fixedDetails)
            m_details.Add(detail.c_str());
        // The argument set through SetTitleArgument replaces %s: "Here" gives the caption "Fixed
        // (Here)".
        SetTitleWithArgument("Fixed (%s)");
    }

private:
    std::vector<std::string> m_fixedNames;
    std::vector<std::string> m_fixedDetails;
};

// The cast is unchecked and the result is dereferenced, so the dialog must already have its
// controls. The tests call this only from responders.
CListCtrl& List(CDialog& dialog)
{
    return *static_cast<CListCtrl*>(dialog.GetDlgItem(CStringListDlg::IDC_LIST));
}

CComboBox& Folders(CDialog& dialog)
{
    return *static_cast<CComboBox*>(dialog.GetDlgItem(CStringListDlg::IDC_FOLDER));
}

// Each row as "text(item data)", column `column`.
std::vector<std::string> Rows(CDialog& dialog, int column = 0)
{
    CListCtrl& list = List(dialog);
    // Text and item data are read together so that one comparison covers both the row order and
    // the link back to the name's index: "x/a(2)" is the third name given, whatever row it is on.
    std::vector<std::string> rows;
    for (int r = 0; r < list.GetItemCount(); ++r)
        rows.push_back(std::string(list.GetItemText(r, column).GetString()) + "(" +
                       std::to_string(list.GetItemData(r)) + ")");
    return rows;
}

// The empty first entry stands for the names without a slash; the folder entries keep their
// trailing slash.
std::vector<std::string> ComboEntries(CDialog& dialog)
{
    std::vector<std::string> entries;
    for (int i = 0; i < Folders(dialog).GetCount(); ++i) {
        CString text;
        Folders(dialog).GetLBText(i, text);
        entries.push_back(text.GetString());
    }
    return entries;
}

// Expect queues a responder, and DoModal runs it against the open dialog. Checks on rows and
// controls therefore sit inside the lambda, while the result and the pick are read after DoModal
// returns.
class StringListDialogTest : public ::testing::Test {
protected:
    // The sort direction is static and outlives each picker. Setting it before and after every
    // test keeps the results independent of the order in which tests run.
    void SetUp() override { CStringListDlg::SetSortAscending(1); }
    void TearDown() override
    {
        // A responder still queued means its dialog never ran it, and the expectations inside
        // would have been skipped unnoticed.
        EXPECT_EQ(host.PendingResponders(), 0u);
        CStringListDlg::SetSortAscending(1);
    }
    CScriptedDialogHost host;
};

using Strings = std::vector<std::string>;

TEST_F(StringListDialogTest, FoldersNarrowTheListAndADoubleClickPicksTheNamesIndex)
{
    FixedNamesDlg picker({"b", "y/d", "x/a", "a", "x/c"});
    picker.SetTitleArgument("Here");
    host.Expect<FixedNamesDlg>([](CDialog& dialog) {
        EXPECT_EQ(ComboEntries(dialog), (Strings{"", "x/", "y/"}));
        EXPECT_EQ(Folders(dialog).GetCurSel(), 0);
        // Only names without a slash are listed, in the order given: nothing is sorted until a
        // header is clicked.
        EXPECT_EQ(Rows(dialog), (Strings{"b(0)", "a(3)"}));
        EXPECT_EQ(dialog.GetFocusId(), CStringListDlg::IDC_LIST);
        // The mask lets the list carry other extended styles; only these two bits must be set.
        EXPECT_EQ(List(dialog).GetExtendedStyle() & (LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT),
                  LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
        dialog.ChooseComboEntry(CStringListDlg::IDC_FOLDER, 1);
        EXPECT_EQ(Rows(dialog), (Strings{"x/a(2)", "x/c(4)"}));
        dialog.ChooseComboEntry(CStringListDlg::IDC_FOLDER, 2);
        EXPECT_EQ(Rows(dialog), (Strings{"y/d(1)"}));
        // Returning to a folder already shown must rebuild its rows. Row 1 is then "x/c", whose
        // index is 4, so a pick that returned the row number would fail below.
        dialog.ChooseComboEntry(CStringListDlg::IDC_FOLDER, 1);
        dialog.DoubleClickListRow(CStringListDlg::IDC_LIST, 1);
    });
    EXPECT_EQ(picker.DoModal(), IDOK);
    EXPECT_EQ(std::string(picker.GetPickedName()), "x/c");
    EXPECT_EQ(picker.GetPickedIndex(), 4);
    // ASSERT rather than EXPECT, because the next line indexes the first record.
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs()[0].caption, "Fixed (Here)");
}

// "m/n/o" and "m/n/r" belong to "m/", not to a folder "m/n/", and are shown with their full path.
// "mq" shares the letter but has no slash, so it stays under the empty entry.
TEST_F(StringListDialogTest, AFolderShowsDeeperPathsAndOnlyTheFirstSlashMakesAFolder)
{
    FixedNamesDlg picker({"m/n/o", "m/p", "mq", "m/n/r"});
    host.Expect<FixedNamesDlg>([](CDialog& dialog) {
        EXPECT_EQ(ComboEntries(dialog), (Strings{"", "m/"}));
        EXPECT_EQ(Rows(dialog), (Strings{"mq(2)"}));
        dialog.ChooseComboEntry(CStringListDlg::IDC_FOLDER, 1);
        EXPECT_EQ(Rows(dialog), (Strings{"m/n/o(0)", "m/p(1)", "m/n/r(3)"}));
        dialog.PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(picker.DoModal(), IDCANCEL);
    EXPECT_EQ(std::string(picker.GetPickedName()), "");
    EXPECT_EQ(picker.GetPickedIndex(), -1);
}

// No responder is queued because the dialog ends itself during initialisation. It still returns
// IDOK, so a caller has to look at the index, -1 here, to learn that nothing was picked.
TEST_F(StringListDialogTest, NoNamesSaySoInABoxAndPickNothing)
{
    FixedNamesDlg picker({});
    EXPECT_EQ(picker.DoModal(), IDOK);
    EXPECT_EQ(std::string(picker.GetPickedName()), "");
    EXPECT_EQ(picker.GetPickedIndex(), -1);
    EXPECT_EQ(host.MessageTexts(), Strings{"There is nothing to pick."});
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_TRUE(host.Dialogs()[0].endedInInit);
}

TEST_F(StringListDialogTest, AListOfOneNameIsShownWhereverTheNameLies)
{
    struct Row {
        Strings names;
        int folder;       // the combo entry the list opens on
        Strings shown;
        const char* picked;
        int index;
    };
    // In the last case the folders are listed as "", "x/", "y/", although "y/b" comes first. The
    // list opens on "x/", and its single row carries index 1.
    const Row rows[] = {
        {{"a"}, 0, {"a(0)"}, "a", 0},
        // Names only in folders: the list opens on the first folder.
        {{"x/a"}, 1, {"x/a(0)"}, "x/a", 0},
        {{"y/b", "x/a"}, 1, {"x/a(1)"}, "x/a", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.picked);
        // A host for each case, so that the pending responders and message texts checked at the
        // end belong to that case alone.
        CScriptedDialogHost own;
        FixedNamesDlg picker(row.names);
        // Capturing by reference works because the responder runs inside DoModal, while the row is
        // still in scope.
        own.Expect<FixedNamesDlg>([&row](CDialog& dialog) {
            EXPECT_EQ(Folders(dialog).GetCurSel(), row.folder);
            EXPECT_EQ(Rows(dialog), row.shown);
            dialog.DoubleClickListRow(CStringListDlg::IDC_LIST, 0);
        });
        EXPECT_EQ(picker.DoModal(), IDOK);
        EXPECT_EQ(std::string(picker.GetPickedName()), row.picked);
        EXPECT_EQ(picker.GetPickedIndex(), row.index);
        EXPECT_EQ(own.PendingResponders(), 0u);
        EXPECT_TRUE(own.MessageTexts().empty());
    }
}

TEST_F(StringListDialogTest, EnterAndOkPickTheSelectedRowOrNothingAndCancelPicksNothing)
{
    struct Case {
        const char* what;
        int downs;     // presses of Down before the answer: the second press selects "two"
        UINT key;      // the answer: a key, or a click on `button`
        int button;
        INT_PTR result;
        const char* name;
        int index;
    };
    // IDOK comes back with or without a selected row; only the empty name and -1 tell the two
    // apart. Cancel and Escape discard a row that was selected.
    const Case cases[] = {
        {"Enter on a row", 2, VK_RETURN, 0, IDOK, "two", 1},
        {"Enter on no row", 0, VK_RETURN, 0, IDOK, "", -1},
        {"OK on a row", 2, 0, IDOK, IDOK, "two", 1},
        {"OK on no row", 0, 0, IDOK, IDOK, "", -1},
        {"Cancel on a row", 2, 0, IDCANCEL, IDCANCEL, "", -1},
        {"Escape on a row", 2, VK_ESCAPE, 0, IDCANCEL, "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixedNamesDlg picker({"one", "two", "three"});
        host.Expect<FixedNamesDlg>([&c](CDialog& dialog) {
            for (int i = 0; i < c.downs; ++i)
                dialog.PressKey(VK_DOWN);
            // A key of 0 marks the cases answered by a button click.
            if (c.key != 0)
                dialog.PressKey(c.key);
            else
                dialog.ClickButton(c.button);
        });
        EXPECT_EQ(picker.DoModal(), c.result);
        EXPECT_EQ(std::string(picker.GetPickedName()), c.name);
        EXPECT_EQ(picker.GetPickedIndex(), c.index);
    }
}

TEST_F(StringListDialogTest, HeaderClicksSortAlternatelyForEveryPickerOfTheRun)
{
    // "c" has a short detail line and "d" none: both sort column 3 as empty texts.
    const Strings names{"b", "c", "a", "d"};
    // The second line has only two fields, 1 and "q, r", so column 3 of "c" is empty.
    const Strings details{"\"2\", x, z", "1, \"q, r\"", "3, y, \"y\""};
    {
        FixedNamesDlg picker(names, details);
        host.Expect<FixedNamesDlg>([](CDialog& dialog) {
            // Detail fields fill columns 1 to 3; a quoted field keeps its comma.
            EXPECT_EQ(Rows(dialog, 2), (Strings{"x(0)", "q, r(1)", "y(2)", "(3)"}));
            EXPECT_EQ(Rows(dialog, 3), (Strings{"z(0)", "(1)", "y(2)", "(3)"}));
            // Each header click sorts in the current direction and then flips it, whichever column
            // is clicked. SetUp left it ascending, so this click sorts upwards.
            dialog.ClickListHeader(CStringListDlg::IDC_LIST, 0);
            EXPECT_EQ(Rows(dialog), (Strings{"a(2)", "b(0)", "c(1)", "d(3)"}));
            // Column 1 holds 3 for "a", 2 for "b", 1 for "c" and nothing for "d", so descending
            // order happens to match the previous one.
            dialog.ClickListHeader(CStringListDlg::IDC_LIST, 1);
            EXPECT_EQ(Rows(dialog), (Strings{"a(2)", "b(0)", "c(1)", "d(3)"})) << "descending: 3, 2, 1, empty";
            dialog.ClickListHeader(CStringListDlg::IDC_LIST, 3);
            EXPECT_EQ(Rows(dialog), (Strings{"c(1)", "d(3)", "a(2)", "b(0)"})) << "ascending: empty, empty, y, z";
            // The pick reads the row's item data, whatever the order.
            dialog.DoubleClickListRow(CStringListDlg::IDC_LIST, 2);
        });
        EXPECT_EQ(picker.DoModal(), IDOK);
        EXPECT_EQ(std::string(picker.GetPickedName()), "a");
        EXPECT_EQ(picker.GetPickedIndex(), 2);
    }
    // Three clicks took the flag from 1 to 0, to 1 and back to 0.
    EXPECT_EQ(CStringListDlg::GetSortAscending(), 0);
    {
        FixedNamesDlg picker(names, details);
        host.Expect<FixedNamesDlg>([](CDialog& dialog) {
            // The first click on a new picker sorts descending, since the flag was left at 0 by
            // the picker before it.
            dialog.ClickListHeader(CStringListDlg::IDC_LIST, 0);
            EXPECT_EQ(Rows(dialog), (Strings{"d(3)", "c(1)", "b(0)", "a(2)"})) << "the run's direction carries over";
            dialog.PressKey(VK_ESCAPE);
        });
        picker.DoModal();
    }
}

TEST_F(StringListDialogTest, SortComparesBytesUnsignedAndAPrefixFirst)
{
    // 0x81 0x40 is a double-byte blank: above every ASCII byte when compared unsigned.
    FixedNamesDlg picker({"\x81\x40", "ab", "a", "B"});
    host.Expect<FixedNamesDlg>([](CDialog& dialog) {
        dialog.ClickListHeader(CStringListDlg::IDC_LIST, 0);
        // By byte value, B is 0x42, a is 0x61 and the last name starts with 0x81. Compared as
        // signed chars, 0x81 would be negative and come first.
        EXPECT_EQ(Rows(dialog), (Strings{"B(3)", "a(2)", "ab(1)", "\x81\x40(0)"}));
        dialog.PressKey(VK_ESCAPE);
    });
    picker.DoModal();
}

TEST_F(StringListDialogTest, TheListFillsTheClientAreaAndOkAndCancelKeepToTheRightWhenTheDialogIsResized)
{
    FixedNamesDlg picker({"one", "two"});
    host.Expect<FixedNamesDlg>([](CDialog& dialog) {
        EXPECT_TRUE(dialog.IsResizable());
        // Returns a copy, so rectangles taken before the resize stay valid for comparison
        // afterwards.
        const auto rectOf = [&dialog](int id) {
            RECT r{};
            dialog.GetDlgItem(id)->GetWindowRect(&r);
            return r;
        };
        const RECT before = rectOf(CStringListDlg::IDC_LIST);
        const RECT okBefore = rectOf(IDOK);
        const RECT cancelBefore = rectOf(IDCANCEL);
        // In the top row, right of the folders, above the list, Cancel at the right edge.
        EXPECT_GT(okBefore.left, rectOf(CStringListDlg::IDC_FOLDER).right);
        EXPECT_LT(okBefore.right, cancelBefore.left);
        EXPECT_EQ(cancelBefore.right, dialog.GetClientWidth());
        EXPECT_LE(cancelBefore.bottom, before.top);
        dialog.Resize(900, 700);
        const RECT after = rectOf(CStringListDlg::IDC_LIST);
        // The top left corner stays put while the right and bottom edges reach the new client
        // size.
        EXPECT_EQ(after.left, before.left);
        EXPECT_EQ(after.top, before.top);
        EXPECT_EQ(after.right, 900);
        EXPECT_EQ(after.bottom, 700);
        const RECT ok = rectOf(IDOK);
        const RECT cancel = rectOf(IDCANCEL);
        EXPECT_EQ(cancel.right, 900);
        // Both sides are the gap between the buttons, negated. Equal values mean that OK moved by
        // the same distance as Cancel.
        EXPECT_EQ(ok.right - cancel.left, okBefore.right - cancelBefore.left);
        EXPECT_EQ(ok.top, okBefore.top);
        EXPECT_EQ(cancel.bottom - cancel.top, cancelBefore.bottom - cancelBefore.top);
        dialog.PressKey(VK_ESCAPE);
    });
    picker.DoModal();
}

}  // namespace
