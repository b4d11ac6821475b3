// The dialog model driven headlessly: data exchange, combo and list behaviour, keys.

#include "platform/dialog/CButton.h"
#include "platform/dialog/CComboBox.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/dialog/DDX.h"
#include "platform/win32/CRecordingMessageBoxHost.h"
#include "platform/win32/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr UINT IDD_MODEL = 9100;
constexpr int IDC_NAME = 1001;
constexpr int IDC_SPEED = 1002;
constexpr int IDC_TARGET = 1003;    // editable combo
constexpr int IDC_KIND = 1004;      // drop-down list
constexpr int IDC_ROWS = 1005;      // multi-selection list
constexpr int IDC_PICK = 1006;      // single-selection list
constexpr int IDC_FLAG = 1007;
constexpr int IDC_NOTE = 1008;      // multi-line edit taking Enter
constexpr int IDC_COUNT = 1009;

// "日本" and "ア" in Shift-JIS; "ア" is 0x83 0x41: its second byte is an ASCII 'A'.
const char* const kNihon = "\x93\xfa\x96\x7b";
const char* const kKanaA = "\x83\x41";

void RegisterModelTemplate()
{
    CDialogTemplate t("Model", 400, 300);
    t.Add(DialogControlKind::Edit, IDC_NAME, "")
        .Add(DialogControlKind::Edit, IDC_SPEED, "")
        .Add(DialogControlKind::Edit, IDC_COUNT, "")
        .Add(DialogControlKind::ComboBox, IDC_TARGET, "", 0, 0, 0, 0, CBS_DROPDOWN)
        .Add(DialogControlKind::ComboBox, IDC_KIND, "", 0, 0, 0, 0, CBS_DROPDOWNLIST)
        .WithEntries({"walk", "run"})
        .Add(DialogControlKind::ListCtrl, IDC_ROWS, "")
        .Add(DialogControlKind::ListCtrl, IDC_PICK, "", 0, 0, 0, 0, LVS_SINGLESEL)
        .Add(DialogControlKind::CheckBox, IDC_FLAG, "Flag")
        .Add(DialogControlKind::Edit, IDC_NOTE, "", 0, 0, 0, 0, ES_MULTILINE | ES_WANTRETURN)
        .Add(DialogControlKind::PushButton, IDOK, "OK", 0, 0, 0, 0, BS_DEFPUSHBUTTON)
        .Add(DialogControlKind::PushButton, IDCANCEL, "Cancel");
    CDialogTemplate::Register(IDD_MODEL, t);
}

struct ItemChange {
    int row;
    bool selected;
    bool operator==(const ItemChange&) const = default;
};

class CModelDlg : public CDialog {
public:
    CModelDlg() : CDialog(IDD_MODEL)
    {
        MapNotify(IDC_ROWS, LVN_ITEMCHANGED, &CModelDlg::OnRowsChanged);
        MapNotify(IDC_PICK, LVN_ITEMCHANGED, &CModelDlg::OnPickChanged);
        MapCommand(IDC_TARGET, CBN_KILLFOCUS, &CModelDlg::OnTargetKillFocus);
    }

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        for (const char* entry : {"Alpha", "alphabet", "Beta", kNihon, kKanaA})
            m_target.AddString(entry);
        m_rows.InsertColumn(0, "Name", LVCFMT_LEFT, 120);
        m_pick.InsertColumn(0, "Name", LVCFMT_LEFT, 120);
        for (int i = 0; i < 6; ++i) {
            CString text;
            text.Format("row%d", i);
            m_rows.InsertItem(i, text);
            m_pick.InsertItem(i, text);
        }
        // Filling selects a row; nobody must hear of it.
        m_pick.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        return TRUE;
    }

    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_TARGET, m_target);
        DDX_Control(pDX, IDC_ROWS, m_rows);
        DDX_Control(pDX, IDC_PICK, m_pick);
        DDX_Text(pDX, IDC_NAME, m_name);
        DDX_Text(pDX, IDC_SPEED, m_speed);
        DDX_Text(pDX, IDC_COUNT, m_count);
        DDX_CBString(pDX, IDC_TARGET, m_targetText);
        DDX_CBIndex(pDX, IDC_KIND, m_kind);
        DDX_Check(pDX, IDC_FLAG, m_flag);
    }

    void OnRowsChanged(NMHDR* header, LRESULT*)
    {
        Record(m_rowsChanges, header);
    }
    void OnPickChanged(NMHDR* header, LRESULT*)
    {
        Record(m_pickChanges, header);
    }
    void OnTargetKillFocus() { ++m_targetKillFocus; }

    static void Record(std::vector<ItemChange>& changes, NMHDR* header)
    {
        auto* nm = reinterpret_cast<NMLISTVIEW*>(header);
        changes.push_back({nm->iItem, (nm->uNewState & LVIS_SELECTED) != 0});
    }

    CComboBox m_target;
    CListCtrl m_rows;
    CListCtrl m_pick;
    CString m_name = "hero";
    float m_speed = 1.5f;
    int m_count = 3;
    CString m_targetText;
    int m_kind = 1;
    int m_flag = TRUE;
    std::vector<ItemChange> m_rowsChanges;
    std::vector<ItemChange> m_pickChanges;
    int m_targetKillFocus = 0;
};

class DialogModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterModelTemplate();
        ASSERT_TRUE(m_dlg.BeginModal());
    }

    std::vector<int> Selected(CListCtrl& list)
    {
        std::vector<int> rows;
        POSITION pos = list.GetFirstSelectedItemPosition();
        while (pos)
            rows.push_back(list.GetNextSelectedItem(pos));
        return rows;
    }

    CString Text(int id)
    {
        CString text;
        m_dlg.GetDlgItemText(id, text);
        return text;
    }

    CRecordingMessageBoxHost m_boxes;
    CModelDlg m_dlg;
};

TEST_F(DialogModelTest, InitWritesMembersIntoControls)
{
    EXPECT_STREQ(Text(IDC_NAME), "hero");
    EXPECT_STREQ(Text(IDC_SPEED), "1.5");
    EXPECT_STREQ(Text(IDC_COUNT), "3");
    EXPECT_STREQ(Text(IDC_KIND), "run");
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(IDC_FLAG), static_cast<UINT>(BST_CHECKED));
    // The members bound by DDX_Control reach the dialog's controls.
    EXPECT_EQ(m_dlg.m_rows.GetItemCount(), 6);
    EXPECT_EQ(static_cast<CListCtrl*>(m_dlg.GetDlgItem(IDC_ROWS))->GetItemText(2, 0), CString("row2"));
}

// Writing a text into an editable combo selects the first entry that begins with it.
TEST_F(DialogModelTest, ComboStringWriteSelectsByPrefix)
{
    const std::string nihonFirst(kNihon, 2);
    struct Case {
        std::string value;
        int selected;
        std::string shown;
    } cases[] = {
        {"alp", 0, "Alpha"},           // first match in entry order, case folded
        {"ALPHAB", 1, "alphabet"},
        {"beta", 2, "Beta"},
        {nihonFirst, 3, kNihon},       // Shift-JIS bytes match as they are
        {"\x83\x61", -1, "\x83\x61"},  // a Shift-JIS trail byte is not case folded
        {"gamma", -1, "gamma"},        // no entry: shown as typed
        {"", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        m_dlg.m_targetText = c.value.c_str();
        ASSERT_TRUE(m_dlg.UpdateData(FALSE));
        EXPECT_EQ(m_dlg.m_target.GetCurSel(), c.selected);
        EXPECT_EQ(std::string(Text(IDC_TARGET)), c.shown);
        // Reading answers what is shown.
        ASSERT_TRUE(m_dlg.UpdateData(TRUE));
        EXPECT_EQ(std::string(m_dlg.m_targetText), c.shown);
    }
}

TEST_F(DialogModelTest, DropDownListIgnoresTextsItHasNoEntryFor)
{
    auto* kind = static_cast<CComboBox*>(m_dlg.GetDlgItem(IDC_KIND));
    kind->SetWindowText("fly");
    EXPECT_STREQ(Text(IDC_KIND), "run");
    EXPECT_EQ(kind->SelectString(-1, "W"), 0);
    EXPECT_STREQ(Text(IDC_KIND), "walk");
    EXPECT_EQ(kind->SelectString(-1, "x"), CB_ERR);
    EXPECT_EQ(kind->GetCurSel(), 0);
    // Searching starts after the given entry and wraps around.
    m_dlg.m_target.AddString("Alpine");
    EXPECT_EQ(m_dlg.m_target.FindString(0, "al"), 1);
    EXPECT_EQ(m_dlg.m_target.FindString(1, "al"), 5);
    EXPECT_EQ(m_dlg.m_target.FindString(5, "al"), 0);
    EXPECT_EQ(m_dlg.m_target.FindStringExact(-1, "ALPHA"), 0);
}

TEST_F(DialogModelTest, SortedComboPlacesEntriesInOrder)
{
    CDialogTemplate t("Sorted", 100, 100);
    t.Add(DialogControlKind::ComboBox, 1, "", 0, 0, 0, 0, CBS_DROPDOWNLIST | CBS_SORT).WithEntries({"pear", "Apple", "fig"});
    CDialogTemplate::Register(9101, t);
    CDialog dlg(9101);
    dlg.CreateControls();
    auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(1));
    EXPECT_EQ(combo->AddString("banana"), 1);
    std::vector<std::string> order;
    for (int i = 0; i < combo->GetCount(); ++i) {
        CString s;
        combo->GetLBText(i, s);
        order.push_back(s.GetString());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Apple", "banana", "fig", "pear"}));
}

// A float that does not read tells the user, keeps the dialog open and the focus on the field.
TEST_F(DialogModelTest, FloatThatDoesNotReadKeepsTheDialogOpen)
{
    m_dlg.TypeText(IDC_NAME, "villain");
    m_dlg.TypeText(IDC_SPEED, "fast");
    m_dlg.TypeText(IDC_COUNT, "7");
    m_dlg.MoveFocus(IDC_NAME);
    m_dlg.ClickButton(IDOK);

    EXPECT_FALSE(m_dlg.IsEnded());
    ASSERT_EQ(m_boxes.Calls().size(), 1u);
    EXPECT_EQ(m_boxes.Calls()[0].text, "Please enter a number.\n\nfield 1002: fast");
    EXPECT_EQ(m_dlg.GetFocusId(), IDC_SPEED);
    EXPECT_FLOAT_EQ(m_dlg.m_speed, 1.5f);
    // The exchange stopped at the bad field: later members were not read.
    EXPECT_EQ(m_dlg.m_count, 3);

    m_dlg.TypeText(IDC_SPEED, " -2.25 ");
    m_dlg.PressKey(VK_RETURN);
    EXPECT_TRUE(m_dlg.IsEnded());
    EXPECT_EQ(m_dlg.GetModalResult(), IDOK);
    EXPECT_FLOAT_EQ(m_dlg.m_speed, -2.25f);
    EXPECT_EQ(m_dlg.m_count, 7);
    EXPECT_STREQ(m_dlg.m_name, "villain");
    EXPECT_EQ(m_boxes.Calls().size(), 1u);
}

TEST(DialogNumberText, ParsesDecimalOnly)
{
    const std::pair<const char*, bool> cases[] = {
        {"1.5", true}, {" 2 ", true}, {"-3", true}, {"+4", true}, {".5", true}, {"1e3", true},
        {"", false}, {"  ", false}, {"abc", false}, {"1.5x", false}, {"1,5", false},
        {"inf", false}, {"nan", false}, {"0x10", false}, {"- 1", false}, {"1e999", false},
    };
    for (const auto& [text, ok] : cases) {
        double v = 0.0;
        EXPECT_EQ(ParseDialogDouble(text, v), ok) << text;
    }
    int i = 0;
    EXPECT_TRUE(ParseDialogInt("99999999999", i));
    EXPECT_EQ(i, 2147483647);
    EXPECT_FALSE(ParseDialogInt("1.0", i));
}

TEST(DialogNumberText, FloatsAreWrittenShortestThatReadsBack)
{
    EXPECT_STREQ(FloatToDialogText(0.1f), "0.1");
    EXPECT_STREQ(FloatToDialogText(-2.5f), "-2.5");
    EXPECT_STREQ(FloatToDialogText(100.0f), "100");
    // Six digits would read back as another float.
    const CString third = FloatToDialogText(1.0f / 3.0f);
    double back = 0.0;
    ASSERT_TRUE(ParseDialogDouble(third, back));
    EXPECT_EQ(static_cast<float>(back), 1.0f / 3.0f) << third.GetString();
}

// Clicks with Ctrl and Shift; the selection mark is the anchor and is kept apart.
TEST_F(DialogModelTest, MultiSelectionAndSelectionMark)
{
    CListCtrl& rows = m_dlg.m_rows;
    m_dlg.ClickListRow(IDC_ROWS, 1);
    m_dlg.ClickListRow(IDC_ROWS, 3, true, false);
    EXPECT_EQ(Selected(rows), (std::vector<int>{1, 3}));
    EXPECT_EQ(rows.GetSelectionMark(), 3);
    EXPECT_EQ(rows.GetNextItem(-1, LVNI_FOCUSED), 3);

    m_dlg.ClickListRow(IDC_ROWS, 5, false, true);
    EXPECT_EQ(Selected(rows), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(rows.GetSelectionMark(), 3);
    EXPECT_EQ(rows.GetSelectedCount(), 3u);

    // Selecting from the program and moving the mark leave each other alone.
    rows.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(rows.GetSelectionMark(), 3);
    EXPECT_EQ(rows.SetSelectionMark(1), 3);
    EXPECT_EQ(Selected(rows), (std::vector<int>{0, 3, 4, 5}));
    EXPECT_EQ(rows.GetItemState(1, LVIS_SELECTED), 0u);

    // Shift-click extends from the mark just set.
    m_dlg.ClickListRow(IDC_ROWS, 2, false, true);
    EXPECT_EQ(Selected(rows), (std::vector<int>{1, 2}));

    // Ctrl-click toggles a row off.
    m_dlg.ClickListRow(IDC_ROWS, 2, true, false);
    EXPECT_EQ(Selected(rows), (std::vector<int>{1}));

    // Rows inserted or deleted above the mark move it along.
    rows.SetSelectionMark(4);
    rows.InsertItem(0, "new");
    EXPECT_EQ(rows.GetSelectionMark(), 5);
    rows.DeleteItem(1);
    EXPECT_EQ(rows.GetSelectionMark(), 4);
    rows.DeleteItem(4);
    EXPECT_EQ(rows.GetSelectionMark(), -1);

    rows.SetItemState(-1, 0, LVIS_SELECTED);
    EXPECT_TRUE(Selected(rows).empty());
}

TEST_F(DialogModelTest, ItemChangedReportsDeselectionBeforeSelection)
{
    // Filling during OnInitDialog was not reported.
    EXPECT_TRUE(m_dlg.m_pickChanges.empty());
    EXPECT_EQ(m_dlg.m_pick.GetNextItem(-1, LVNI_SELECTED), 0);

    m_dlg.ClickListRow(IDC_PICK, 2);
    EXPECT_EQ(m_dlg.m_pickChanges, (std::vector<ItemChange>{{0, false}, {2, true}}));

    // The same row again, a text change and a focus change report nothing.
    m_dlg.m_pickChanges.clear();
    m_dlg.ClickListRow(IDC_PICK, 2);
    m_dlg.m_pick.SetItemText(2, 0, "renamed");
    m_dlg.m_pick.SetItemState(4, LVIS_FOCUSED, LVIS_FOCUSED);
    EXPECT_TRUE(m_dlg.m_pickChanges.empty());

    // A single-selection list selected from the program behaves the same way.
    m_dlg.m_pick.SetItemState(5, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(m_dlg.m_pickChanges, (std::vector<ItemChange>{{2, false}, {5, true}}));

    // Shift-click in a multi-selection list: every row that changes, deselections first.
    m_dlg.ClickListRow(IDC_ROWS, 4);
    m_dlg.m_rowsChanges.clear();
    m_dlg.ClickListRow(IDC_ROWS, 1, false, true);
    EXPECT_EQ(m_dlg.m_rowsChanges, (std::vector<ItemChange>{{1, true}, {2, true}, {3, true}}));
    m_dlg.m_rowsChanges.clear();
    m_dlg.ClickListRow(IDC_ROWS, 2);
    EXPECT_EQ(m_dlg.m_rowsChanges, (std::vector<ItemChange>{{1, false}, {3, false}, {4, false}}));

    // A refresh held back by the dialog is not reported either.
    m_dlg.m_pickChanges.clear();
    m_dlg.SuppressNotifications(true);
    m_dlg.m_pick.DeleteAllItems();
    m_dlg.m_pick.InsertItem(0, "a");
    m_dlg.m_pick.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    m_dlg.SuppressNotifications(false);
    EXPECT_TRUE(m_dlg.m_pickChanges.empty());
    EXPECT_EQ(m_dlg.m_pick.GetItemState(0, LVIS_SELECTED), LVIS_SELECTED);
}

TEST_F(DialogModelTest, OneRowSelectedFromTheProgramChangesAndReportsThatRowAlone)
{
    CListCtrl& rows = m_dlg.m_rows;
    m_dlg.ClickListRow(IDC_ROWS, 1);
    m_dlg.ClickListRow(IDC_ROWS, 4, true, false);
    m_dlg.m_rowsChanges.clear();

    // In a multi-selection list the other rows keep their selection and the focus stays.
    rows.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(Selected(rows), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(rows.GetNextItem(-1, LVNI_FOCUSED), 4);
    // Selecting a selected row, or deselecting a row that is not, changes and reports nothing.
    rows.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    rows.SetItemState(3, 0, LVIS_SELECTED);
    // The focused row deselected keeps the focus.
    rows.SetItemState(4, 0, LVIS_SELECTED);
    EXPECT_EQ(Selected(rows), (std::vector<int>{1, 2}));
    EXPECT_EQ(rows.GetItemState(4, LVIS_FOCUSED | LVIS_SELECTED), static_cast<UINT>(LVIS_FOCUSED));
    EXPECT_EQ(m_dlg.m_rowsChanges, (std::vector<ItemChange>{{2, true}, {4, false}}));
    // A mask without the selected flag leaves the selection alone.
    rows.SetItemState(3, LVIS_SELECTED, 0);
    EXPECT_EQ(Selected(rows), (std::vector<int>{1, 2}));

    // In a single-selection list, deselecting from the program changes that row alone.
    m_dlg.m_pickChanges.clear();
    m_dlg.m_pick.SetItemState(0, 0, LVIS_SELECTED);
    EXPECT_TRUE(Selected(m_dlg.m_pick).empty());
    EXPECT_EQ(m_dlg.m_pick.GetNextItem(-1, LVNI_FOCUSED), 0);
    EXPECT_EQ(m_dlg.m_pickChanges, (std::vector<ItemChange>{{0, false}}));
}

int CompareByData(LPARAM a, LPARAM b, LPARAM descending)
{
    const int order = a < b ? -1 : a > b ? 1 : 0;
    return descending ? -order : order;
}

TEST_F(DialogModelTest, SortItemsOrdersRowsByItemData)
{
    CListCtrl& rows = m_dlg.m_rows;
    rows.DeleteAllItems();
    rows.InsertColumn(1, "Value", LVCFMT_RIGHT, 60);
    const std::pair<const char*, int> data[] = {{"c", 30}, {"a", 10}, {"b2", 20}, {"b1", 20}};
    for (int i = 0; i < 4; ++i) {
        rows.InsertItem(i, data[i].first);
        rows.SetItemText(i, 1, "x");
        rows.SetItemData(i, static_cast<DWORD_PTR>(data[i].second));
    }
    m_dlg.ClickListRow(IDC_ROWS, 0);   // "c": selected, focused, mark

    auto names = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < rows.GetItemCount(); ++i)
            out.push_back(rows.GetItemText(i, 0).GetString());
        return out;
    };
    ASSERT_TRUE(rows.SortItems(CompareByData, 0));
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b2", "b1", "c"}));   // equal rows keep their order
    EXPECT_EQ(Selected(rows), std::vector<int>{3});
    EXPECT_EQ(rows.GetSelectionMark(), 3);
    EXPECT_EQ(rows.GetItemData(0), 10u);
    EXPECT_STREQ(rows.GetItemText(3, 1), "x");

    ASSERT_TRUE(rows.SortItems(CompareByData, 1));
    EXPECT_EQ(names(), (std::vector<std::string>{"c", "b2", "b1", "a"}));
    EXPECT_EQ(rows.GetSelectionMark(), 0);
}

TEST_F(DialogModelTest, KeysPressTheDefaultButtonOrCancel)
{
    // Enter in a multi-line edit that wants it is a line break.
    m_dlg.TypeText(IDC_NOTE, "line");
    m_dlg.PressKey(VK_RETURN);
    EXPECT_FALSE(m_dlg.IsEnded());
    EXPECT_STREQ(Text(IDC_NOTE), "line\r\n");

    // Elsewhere it presses the default button; a disabled one ignores it.
    m_dlg.MoveFocus(IDC_NAME);
    m_dlg.GetDlgItem(IDOK)->EnableWindow(FALSE);
    m_dlg.PressKey(VK_RETURN);
    EXPECT_FALSE(m_dlg.IsEnded());
    m_dlg.GetDlgItem(IDOK)->EnableWindow(TRUE);
    m_dlg.PressKey(VK_RETURN);
    EXPECT_TRUE(m_dlg.IsEnded());
    EXPECT_EQ(m_dlg.GetModalResult(), IDOK);

    ASSERT_TRUE(m_dlg.BeginModal());
    m_dlg.PressKey(VK_ESCAPE);
    EXPECT_TRUE(m_dlg.IsEnded());
    EXPECT_EQ(m_dlg.GetModalResult(), IDCANCEL);
}

TEST_F(DialogModelTest, ArrowKeysMoveTheSelectionOfTheFocusedList)
{
    // The edit that has the focus after init takes no arrows, and neither list moves.
    ASSERT_EQ(m_dlg.GetFocusId(), IDC_NAME);
    m_dlg.PressKey(VK_DOWN);
    EXPECT_EQ(Selected(m_dlg.m_pick), std::vector<int>{0});
    EXPECT_TRUE(Selected(m_dlg.m_rows).empty());

    // The single-selection list starts on the row selected by init (row 0, focused).
    m_dlg.MoveFocus(IDC_PICK);
    struct Step {
        UINT vk;
        int row;   // selected alone, focused, the mark, scrolled into view
    } steps[] = {
        {VK_DOWN, 1}, {VK_DOWN, 2}, {VK_UP, 1}, {VK_UP, 0}, {VK_UP, 0},   // stops at the top
        {VK_DOWN, 1}, {VK_DOWN, 2}, {VK_DOWN, 3}, {VK_DOWN, 4}, {VK_DOWN, 5}, {VK_DOWN, 5},   // and the bottom
    };
    CDialogItem* pick = m_dlg.FindItem(IDC_PICK);
    for (const Step& step : steps) {
        m_dlg.m_pickChanges.clear();
        const int before = m_dlg.m_pick.GetNextItem(-1, LVNI_FOCUSED);
        m_dlg.PressKey(step.vk);
        SCOPED_TRACE(testing::Message() << "from row " << before << " key " << step.vk);
        EXPECT_EQ(Selected(m_dlg.m_pick), std::vector<int>{step.row});
        EXPECT_EQ(m_dlg.m_pick.GetNextItem(-1, LVNI_FOCUSED), step.row);
        EXPECT_EQ(m_dlg.m_pick.GetSelectionMark(), step.row);
        EXPECT_EQ(pick->ensureVisibleRow, step.row);
        const std::vector<ItemChange> moved{{before, false}, {step.row, true}};
        EXPECT_EQ(m_dlg.m_pickChanges, before == step.row ? std::vector<ItemChange>{} : moved);
    }
    EXPECT_FALSE(m_dlg.IsEnded());

    // A multi-selection list with no focused row starts at the first; an arrow leaves one row
    // selected whatever was selected before.
    m_dlg.MoveFocus(IDC_ROWS);
    m_dlg.PressKey(VK_UP);
    EXPECT_EQ(Selected(m_dlg.m_rows), std::vector<int>{0});
    m_dlg.ClickListRow(IDC_ROWS, 2);
    m_dlg.ClickListRow(IDC_ROWS, 4, true, false);
    m_dlg.PressKey(VK_DOWN);
    EXPECT_EQ(Selected(m_dlg.m_rows), std::vector<int>{5});

    // A disabled list does not move; an empty one has nothing to move.
    m_dlg.GetDlgItem(IDC_ROWS)->EnableWindow(FALSE);
    m_dlg.PressKey(VK_UP);
    EXPECT_EQ(Selected(m_dlg.m_rows), std::vector<int>{5});
    m_dlg.m_pick.DeleteAllItems();
    m_dlg.MoveFocus(IDC_PICK);
    m_dlg.PressKey(VK_DOWN);
    EXPECT_TRUE(Selected(m_dlg.m_pick).empty());

    // Enter on a list presses the default button.
    m_dlg.PressKey(VK_RETURN);
    EXPECT_TRUE(m_dlg.IsEnded());
    EXPECT_EQ(m_dlg.GetModalResult(), IDOK);
}

// Where the focus is when a dialog opens: OnInitDialog answering TRUE lets the first control
// that takes input have it, unless OnInitDialog placed it itself.
class CFocusDlg : public CDialog {
public:
    CFocusDlg(UINT idd, BOOL answer, int gotoId) : CDialog(idd), m_answer(answer), m_gotoId(gotoId) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (m_gotoId != 0)
            GotoDlgCtrl(GetDlgItem(m_gotoId));
        return m_answer;
    }
    BOOL m_answer;
    int m_gotoId;
};

TEST(DialogInitialFocus, GoesToTheFirstControlThatTakesInput)
{
    constexpr int kLabel = 11;
    constexpr int kButton = 12;
    constexpr int kOff = 13;
    constexpr int kEdit = 14;
    constexpr int kList = 15;
    CDialogTemplate t("Focus", 200, 100);
    t.Add(DialogControlKind::Static, kLabel, "Name:")
        .Add(DialogControlKind::PushButton, kButton, "...")
        .Add(DialogControlKind::Edit, kOff, "", 0, 0, 0, 0, WS_DISABLED)
        .Add(DialogControlKind::Edit, kEdit, "")
        .Add(DialogControlKind::ListCtrl, kList, "")
        .Add(DialogControlKind::PushButton, IDOK, "OK", 0, 0, 0, 0, BS_DEFPUSHBUTTON);
    CDialogTemplate::Register(9102, t);
    CDialogTemplate buttons("Buttons", 200, 100);
    buttons.Add(DialogControlKind::Static, kLabel, "Sure?")
        .Add(DialogControlKind::PushButton, IDOK, "OK", 0, 0, 0, 0, BS_DEFPUSHBUTTON)
        .Add(DialogControlKind::PushButton, IDCANCEL, "Cancel");
    CDialogTemplate::Register(9103, buttons);

    struct Case {
        UINT idd;
        BOOL answer;
        int gotoId;
        int focus;
    } cases[] = {
        {9102, TRUE, 0, kEdit},            // past the label, the button and the disabled edit
        {9102, TRUE, kList, kList},        // placed by OnInitDialog: kept
        {9102, FALSE, 0, CDialog::kSelfId},
        {9103, TRUE, 0, CDialog::kSelfId}, // buttons only: Enter stays with the default one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.idd << " answer " << c.answer << " goto " << c.gotoId);
        CFocusDlg dlg(c.idd, c.answer, c.gotoId);
        ASSERT_TRUE(dlg.BeginModal());
        EXPECT_EQ(dlg.GetFocusId(), c.focus);
        dlg.PressKey(VK_RETURN);
        EXPECT_EQ(dlg.GetModalResult(), IDOK);
    }
}

TEST_F(DialogModelTest, LeavingTheEditableComboReportsKillFocus)
{
    m_dlg.TypeText(IDC_TARGET, "Be");
    EXPECT_EQ(m_dlg.m_targetKillFocus, 0);
    m_dlg.ClickListRow(IDC_ROWS, 0);
    EXPECT_EQ(m_dlg.m_targetKillFocus, 1);
    m_dlg.ClickButton(IDC_FLAG);
    EXPECT_EQ(m_dlg.m_targetKillFocus, 1);
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(IDC_FLAG), static_cast<UINT>(BST_UNCHECKED));
}

}  // namespace

namespace {

// A name written between quotes and unquoted in a list: quotes, commas and semicolons refused.
class CGuardedDlg : public CModelDlg {
public:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_NAME, m_name);
        DDV_RefuseChars(pDX, m_name, "\",;");
        DDX_Text(pDX, IDC_COUNT, m_count);
    }
};

TEST(DialogRefusedChars, KeepTheDialogOpenWithTheFocusOnTheField)
{
    RegisterModelTemplate();
    CRecordingMessageBoxHost boxes;
    CGuardedDlg dlg;
    ASSERT_TRUE(dlg.BeginModal());
    const struct {
        std::string typed;
        const char* message;   // nullptr: accepted
    } rows[] = {
        {"a\"b", "The character \" cannot be used here.\n\nfield 1001: a\"b"},
        {"a;b", "The character ; cannot be used here.\n\nfield 1001: a;b"},
        {"x,", "The character , cannot be used here.\n\nfield 1001: x,"},
        {std::string(kNihon) + kKanaA + "_ok", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        boxes.Clear();
        dlg.TypeText(IDC_COUNT, "9");
        dlg.TypeText(IDC_NAME, row.typed.c_str());
        dlg.MoveFocus(IDC_COUNT);
        const BOOL read = dlg.UpdateData(TRUE);
        if (row.message) {
            EXPECT_FALSE(read);
            ASSERT_EQ(boxes.Calls().size(), 1u);
            EXPECT_EQ(boxes.Calls()[0].text, row.message);
            EXPECT_EQ(dlg.GetFocusId(), IDC_NAME);
            EXPECT_EQ(dlg.m_count, 3);   // nothing after the refused field was read
        } else {
            EXPECT_TRUE(read);
            EXPECT_TRUE(boxes.Calls().empty());
            EXPECT_EQ(dlg.m_name.GetString(), row.typed);
            EXPECT_EQ(dlg.m_count, 9);
        }
    }
}

}  // namespace

namespace {

// Fields of a placed template, each refused in its own way: the box names each by the static
// text beside it (the nearest on its left, on its row), else above it, else, in a template
// laid out in order, by the static text before it.
constexpr int kBesideEdit = 21;
constexpr int kAboveEdit = 22;
constexpr int kRangeEdit = 23;
constexpr int kQuotedEdit = 24;
constexpr int kOrderEdit = 25;

class CLabelledDlg : public CDialog {
public:
    explicit CLabelledDlg(UINT idd) : CDialog(idd) {}
    void DoDataExchange(CDataExchange* pDX) override
    {
        if (GetDlgItem(kBesideEdit)) {
            DDX_Text(pDX, kBesideEdit, m_slip);
            DDX_Text(pDX, kAboveEdit, m_count);
            DDX_Text(pDX, kRangeEdit, m_grip);
            DDV_MinMaxFloat(pDX, m_grip, 0.0f, 1.0f);
            DDX_Text(pDX, kQuotedEdit, m_name);
            DDV_RefuseChars(pDX, m_name, "\"");
        } else {
            DDX_Text(pDX, kOrderEdit, m_slip);
        }
    }
    float m_slip = 0.0f;
    int m_count = 0;
    float m_grip = 0.5f;
    CString m_name;
};

TEST(DialogRefusalBox, NamesTheFieldByTheWordsBesideItAndTheValueTyped)
{
    CDialogTemplate placed("Labelled", 400, 200);
    placed.Add(DialogControlKind::Static, -1, "Far left", 0, 3, 40, 18)
        .Add(DialogControlKind::Static, -1, "SlipDegree", 50, 3, 100, 18)
        .Add(DialogControlKind::Edit, kBesideEdit, "", 160, 0, 100, 22)
        .Add(DialogControlKind::Static, -1, "Count:", 160, 30, 100, 18)
        .Add(DialogControlKind::Edit, kAboveEdit, "", 160, 50, 100, 22)
        .Add(DialogControlKind::Static, -1, "Grip", 50, 83, 100, 18)
        .Add(DialogControlKind::Edit, kRangeEdit, "", 160, 80, 100, 22)
        .Add(DialogControlKind::Static, -1, "Name", 50, 113, 100, 18)
        .Add(DialogControlKind::Edit, kQuotedEdit, "", 160, 110, 100, 22)
        .Add(DialogControlKind::PushButton, IDOK, "OK", 300, 160, 90, 26, BS_DEFPUSHBUTTON);
    CDialogTemplate::Register(9104, placed);
    CDialogTemplate inOrder("In order", 200, 100);
    inOrder.Add(DialogControlKind::Static, -1, "Speed")
        .Add(DialogControlKind::Edit, kOrderEdit, "")
        .Add(DialogControlKind::PushButton, IDOK, "OK", 0, 0, 0, 0, BS_DEFPUSHBUTTON);
    CDialogTemplate::Register(9105, inOrder);

    const struct {
        UINT idd;
        int field;
        const char* typed;
        const char* box;
    } rows[] = {
        {9104, kBesideEdit, "abc", "Please enter a number.\n\nSlipDegree: abc"},
        {9104, kBesideEdit, "1e39", "Please enter a number.\n\nSlipDegree: 1e39"},
        {9104, kAboveEdit, "2.5", "Please enter an integer.\n\nCount: 2.5"},
        {9104, kRangeEdit, " 1.5", "Please enter a number between 0 and 1.\n\nGrip:  1.5"},
        {9104, kQuotedEdit, "a\"b", "The character \" cannot be used here.\n\nName: a\"b"},
        {9105, kOrderEdit, "fast", "Please enter a number.\n\nSpeed: fast"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        CRecordingMessageBoxHost boxes;
        CLabelledDlg dlg(row.idd);
        ASSERT_TRUE(dlg.BeginModal());
        dlg.TypeText(row.field, row.typed);
        EXPECT_FALSE(dlg.UpdateData(TRUE));
        ASSERT_EQ(boxes.Calls().size(), 1u);
        EXPECT_EQ(boxes.Calls()[0].text, row.box);
        EXPECT_EQ(dlg.GetFocusId(), row.field);
    }
}

}  // namespace
