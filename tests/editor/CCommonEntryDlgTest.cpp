// The entry list base driven on the scripted host: folders, the row <-> entry mapping, the
// six buttons and the selection they leave, OK and Cancel over a working copy.

#include "editor/CCommonEntryDlg.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "platform/dialog/DDX.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// The template, the data exchange and the scripted user all address the name field by this id, so
// the three have to agree on it.
constexpr int IDC_NAME_EDIT = 3100;

// A name editor the entry list opens for Edit, as the real editors open their property dialogs.
class CNameEditDlg : public CDialog {
public:
    // No resource id is needed, because GetTemplate supplies the layout from code.
    CNameEditDlg() : CDialog(0) {}
    const CDialogTemplate* GetTemplate() const override
    {
        // Built on the first call and kept for the rest of the run, so the pointer returned stays
        // valid after the function ends.
        static const CDialogTemplate t = [] {
            CDialogTemplate d("Name", 200, 80);
            d.Add(DialogControlKind::Edit, IDC_NAME_EDIT, "")
                .Add(DialogControlKind::PushButton, IDOK, "OK", 0, 0, 0, 0, BS_DEFPUSHBUTTON)
                .Add(DialogControlKind::PushButton, IDCANCEL, "Cancel");
            return d;
        }();
        return &t;
    }
    // The one call serves both directions: it shows m_name when the dialog opens and reads the
    // typed text back on OK. After Cancel the typed text must not be relied on.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_NAME_EDIT, m_name); }
    CString m_name;
};

// An entry editor over a list of names: the working copy is a copy of the caller's list.
class CNameEntryDlg : public CCommonEntryDlg {
public:
    explicit CNameEntryDlg(const Names& names) : m_work(names) {}

    const Names& Work() const { return m_work; }
    using CCommonEntryDlg::EntryOfRow;

    // Rows shown, top to bottom, and the selected rows.
    Names Rows()
    {
        // Read from the list control and not from m_work, so a test compares what is displayed
        // with what is stored and notices when the two drift apart.
        Names rows;
        for (int r = 0; r < m_list.GetItemCount(); ++r)
            rows.push_back(m_list.GetItemText(r, 0).GetString());
        return rows;
    }
    std::vector<int> SelectedRows()
    {
        std::vector<int> rows;
        for (int r = 0; r < m_list.GetItemCount(); ++r) {
            if (m_list.GetItemState(r, LVIS_SELECTED))
                rows.push_back(r);
        }
        return rows;
    }
    Names Folders()
    {
        // The position in this vector is the index ChooseComboEntry takes. With "a" and "x/b" as
        // names, 0 is the root, shown as empty text, and 1 is "x/".
        Names folders;
        for (int i = 0; i < m_folderCombo.GetCount(); ++i) {
            CString text;
            m_folderCombo.GetLBText(i, text);
            folders.push_back(text.GetString());
        }
        return folders;
    }
    // Log of the hooks the base called, in order. The numbers are entry indices, not rows: with
    // folder x/ shown, removing its second row can log "remove 6".
    std::vector<std::string> calls;
    // OnInsertEntry gives this name to a new entry. It stays in force until a test sets another,
    // and its folder part decides where the entry shows up.
    CString nextName = "new";

protected:
    // Fills the base's m_entryNames in the order of m_work. From here on index i means the same
    // entry in both, so each hook below has to change both lists alike.
    void Setup() override
    {
        SetWindowText("Name Entry");
        m_list.InsertColumn(0, "Name", LVCFMT_LEFT, 200);
        for (const std::string& n : m_work)
            m_entryNames.Add(n.c_str());
    }
    // The new entry takes position `index` and the old one there moves up by one. The working copy
    // and the base's names get the same insertion, or later row lookups would reach the wrong
    // entry.
    void OnInsertEntry(int index) override
    {
        calls.push_back("insert " + std::to_string(index));
        m_work.insert(m_work.begin() + index, nextName.GetString());
        InsertEntryName(index, nextName);
    }
    void OnRemoveEntry(int index) override
    {
        calls.push_back("remove " + std::to_string(index));
        m_work.erase(m_work.begin() + index);
        RemoveEntryName(index);
    }
    // The nested editor works on its own copy of the name. Leaving early on anything but IDOK
    // changes neither m_work nor the base's names, which is why a cancelled edit leaves the rows
    // alone.
    void OnEditEntry(int index) override
    {
        calls.push_back("edit " + std::to_string(index));
        CNameEditDlg dlg;
        dlg.m_name = m_work[index].c_str();
        if (dlg.DoModal() != IDOK)
            return;
        m_work[index] = dlg.m_name.GetString();
        SetEntryName(index, dlg.m_name);
    }
    void OnDuplicateEntry(int index) override
    {
        calls.push_back("duplicate " + std::to_string(index));
        // The copied text is finished before the insert, which may move the vector's elements.
        // Duplicating entry 2, "x/a", puts "x/a2" at index 3, directly after its source.
        const std::string copy = m_work[index] + "2";
        m_work.insert(m_work.begin() + index + 1, copy);
        InsertEntryName(index + 1, copy.c_str());
    }
    // `a` is the selected entry and `b` the neighbour it trades places with. They need not be
    // adjacent: inside a folder the two can have entries of other folders between them.
    void OnSwapEntries(int a, int b) override
    {
        calls.push_back("swap " + std::to_string(a) + " " + std::to_string(b));
        std::swap(m_work[a], m_work[b]);
        SwapEntryNames(a, b);
    }

private:
    Names m_work;
};

class CCommonEntryDlgTest : public ::testing::Test {
protected:
    // Runs the entry editor over `names`, the responder acting as the user; answers the code.
    int Run(CNameEntryDlg& dlg, std::function<void(CNameEntryDlg&)> user)
    {
        // DoModal runs the responder, so it has to be registered first. The cast holds because
        // Expect names the same dialog type.
        m_host.Expect<CNameEntryDlg>([user](CDialog& d) { user(static_cast<CNameEntryDlg&>(d)); });
        const int result = static_cast<int>(dlg.DoModal());
        // A responder left over means a dialog the test scripted never opened, for example a
        // nested name editor.
        EXPECT_EQ(m_host.PendingResponders(), 0u);
        return result;
    }
    // The nested name editor answers with `name` (OK) or cancels when `name` is null.
    void ExpectNameEdit(const char* name)
    {
        // The lambda keeps the pointer, not the text, and runs later. The callers pass literals or
        // null, which outlive the dialog.
        m_host.Expect<CNameEditDlg>([name](CDialog& d) {
            if (!name) {
                d.ClickButton(IDCANCEL);
                return;
            }
            d.TypeText(IDC_NAME_EDIT, name);
            d.ClickButton(IDOK);
        });
    }

    CScriptedDialogHost m_host;
};

constexpr int kList = CCommonEntryDlg::IDC_LIST;
constexpr int kFolder = CCommonEntryDlg::IDC_FOLDER;

TEST_F(CCommonEntryDlgTest, FoldersGroupTheRowsAndRowsMapToEntriesByCounting)
{
    // The folder is the part up to the first slash, so "y/e/f" belongs to "y/". The combo lists
    // the root first and then the folders in the order their first entry appears.
    CNameEntryDlg dlg({"a", "x/b", "c", "y/e/f", "x/d"});
    Run(dlg, [](CNameEntryDlg& d) {
        EXPECT_EQ(d.Folders(), (Names{"", "x/", "y/"}));
        EXPECT_EQ(d.Rows(), (Names{"a", "c"}));
        EXPECT_EQ(d.EntryOfRow(0), 0);
        EXPECT_EQ(d.EntryOfRow(1), 2);
        // The root has just two rows, so row 2 lies past the end and maps to no entry.
        EXPECT_EQ(d.EntryOfRow(2), -1);
        EXPECT_EQ(d.RowOfEntry(1), -1);   // not in the root

        // In x/ the matching entries are 1 and 4. Row 1 is found by counting matches from the
        // front: "x/b" is row 0, "x/d" is row 1.
        d.ChooseComboEntry(kFolder, 1);
        EXPECT_STREQ(d.GetCurrentFolder(), "x/");
        EXPECT_EQ(d.Rows(), (Names{"x/b", "x/d"}));
        EXPECT_EQ(d.EntryOfRow(0), 1);
        EXPECT_EQ(d.EntryOfRow(1), 4);
        EXPECT_EQ(d.RowOfEntry(4), 1);
        EXPECT_EQ(d.RowOfEntry(2), -1);

        d.ChooseComboEntry(kFolder, 2);
        EXPECT_EQ(d.Rows(), (Names{"y/e/f"}));
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(m_host.Dialogs().at(0).caption, "Name Entry");
}

TEST_F(CCommonEntryDlgTest, InsertGoesBeforeTheSelectionAndARootNameInAFolderAddsNoRow)
{
    CNameEntryDlg dlg({"a", "x/b", "c", "x/d"});
    const int result = Run(dlg, [](CNameEntryDlg& d) {
        d.ClickButton(CCommonEntryDlg::IDC_INSERT);   // nothing selected: entry 0
        EXPECT_EQ(d.Rows(), (Names{"new", "a", "c"}));
        EXPECT_EQ(d.SelectedRows(), std::vector<int>{0});

        d.ChooseComboEntry(kFolder, 1);
        d.ClickListRow(kList, 1);                     // x/d, entry 4
        // A name without a slash belongs to the root. It is stored as entry 4, ahead of "x/d", but
        // the rows of x/ stay the same.
        d.nextName = "root";
        d.ClickButton(CCommonEntryDlg::IDC_INSERT);
        EXPECT_EQ(d.Rows(), (Names{"x/b", "x/d"}));

        d.nextName = "z/new";                         // a new folder joins the combo at the end
        d.ClickListRow(kList, 0);
        d.ClickButton(CCommonEntryDlg::IDC_INSERT);
        EXPECT_EQ(d.Folders(), (Names{"", "x/", "z/"}));

        // The rows still reach the right entries.
        d.ClickListRow(kList, 1);
        // Two entries have gone in ahead of "x/d" since x/ was opened, neither visible here, so
        // row 1 now has to resolve to entry 6.
        d.ClickButton(CCommonEntryDlg::IDC_REMOVE);
        EXPECT_EQ(d.Rows(), (Names{"x/b"}));
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.calls, (std::vector<std::string>{"insert 0", "insert 4", "insert 2", "remove 6"}));
    EXPECT_EQ(dlg.Work(), (Names{"new", "a", "z/new", "x/b", "c", "root"}));
}

TEST_F(CCommonEntryDlgTest, EditRunsTheNestedEditorAndARenameOutOfTheFolderDropsTheRow)
{
    // The answers are used up in this order, one for each nested editor. They are queued before
    // the outer dialog's responder although that dialog opens first, so the matching goes by
    // dialog type.
    ExpectNameEdit("x/b2");
    ExpectNameEdit(nullptr);
    ExpectNameEdit("moved");
    CNameEntryDlg dlg({"a", "x/b", "c", "x/d", "x/e"});
    Run(dlg, [](CNameEntryDlg& d) {
        d.ChooseComboEntry(kFolder, 1);
        d.DoubleClickListRow(kList, 0);               // edit by double click
        EXPECT_EQ(d.Rows(), (Names{"x/b2", "x/d", "x/e"}));
        d.ClickListRow(kList, 1);
        d.ClickButton(CCommonEntryDlg::IDC_EDIT);     // cancelled: nothing changes
        EXPECT_EQ(d.Rows(), (Names{"x/b2", "x/d", "x/e"}));
        d.ClickListRow(kList, 2);
        d.ClickButton(CCommonEntryDlg::IDC_EDIT);     // renamed to a root name
        EXPECT_EQ(d.Rows(), (Names{"x/b2", "x/d"}));
        // The renamed row leaves x/ as a removed one would, and the selection falls back to the
        // row before it.
        EXPECT_EQ(d.SelectedRows(), std::vector<int>{1});
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.Work(), (Names{"a", "x/b2", "c", "x/d", "moved"}));
    // One entry editor and three name editors, the cancelled one included.
    ASSERT_EQ(m_host.Dialogs().size(), 4u);
    EXPECT_EQ(m_host.Dialogs()[1].caption, "Name");
}

TEST_F(CCommonEntryDlgTest, RemovingTheFirstRowSelectsNothing)
{
    CNameEntryDlg dlg({"a", "b", "c", "d"});
    Run(dlg, [](CNameEntryDlg& d) {
        d.ClickListRow(kList, 2);
        d.ClickButton(CCommonEntryDlg::IDC_REMOVE);
        EXPECT_EQ(d.Rows(), (Names{"a", "b", "d"}));
        EXPECT_EQ(d.SelectedRows(), std::vector<int>{1});   // the row before

        d.ClickListRow(kList, 0);
        // The selection goes to the row before the removed one. For row 0 there is none, and the
        // test expects no fallback to the new first row.
        d.ClickButton(CCommonEntryDlg::IDC_REMOVE);
        EXPECT_EQ(d.Rows(), (Names{"b", "d"}));
        EXPECT_TRUE(d.SelectedRows().empty());

        // Buttons that need a selection do nothing without one.
        d.ClickButton(CCommonEntryDlg::IDC_REMOVE);
        d.ClickButton(CCommonEntryDlg::IDC_EDIT);
        d.ClickButton(CCommonEntryDlg::IDC_DUPLICATE);
        d.ClickButton(CCommonEntryDlg::IDC_UP);
        d.ClickButton(CCommonEntryDlg::IDC_DOWN);
        EXPECT_EQ(d.Rows(), (Names{"b", "d"}));
        d.ClickButton(IDOK);
    });
    // The five clicks without a selection left no trace in the log, so the base stopped them
    // before it reached a hook.
    EXPECT_EQ(dlg.calls, (std::vector<std::string>{"remove 2", "remove 0"}));
}

TEST_F(CCommonEntryDlgTest, UpAndDownMoveTheEntryWithTheSelectionWithinTheFolder)
{
    // The root shows entries 1 and 3. Up on row 1 swaps 3 with 1 and gives x/a, d, x/c, b. Down in
    // x/ then swaps 0 with 2 and gives x/c, d, x/a, b.
    CNameEntryDlg dlg({"x/a", "b", "x/c", "d"});
    Run(dlg, [](CNameEntryDlg& d) {
        d.ClickListRow(kList, 0);
        d.ClickButton(CCommonEntryDlg::IDC_UP);       // first row: nothing
        d.ClickListRow(kList, 1);
        d.ClickButton(CCommonEntryDlg::IDC_DOWN);     // last row: nothing
        EXPECT_TRUE(d.calls.empty());

        // Row 1 is still selected after the click on Down that did nothing.
        d.ClickButton(CCommonEntryDlg::IDC_UP);
        EXPECT_EQ(d.Rows(), (Names{"d", "b"}));
        EXPECT_EQ(d.SelectedRows(), std::vector<int>{0});

        // In x/ the neighbours are entries 0 and 2, across the root entry between them.
        d.ChooseComboEntry(kFolder, 1);
        d.ClickListRow(kList, 0);
        d.ClickButton(CCommonEntryDlg::IDC_DOWN);
        EXPECT_EQ(d.Rows(), (Names{"x/c", "x/a"}));
        EXPECT_EQ(d.SelectedRows(), std::vector<int>{1});

        d.ClickButton(CCommonEntryDlg::IDC_DUPLICATE);
        EXPECT_EQ(d.Rows(), (Names{"x/c", "x/a", "x/a2"}));
        EXPECT_EQ(d.SelectedRows(), std::vector<int>{2});
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.calls, (std::vector<std::string>{"swap 3 1", "swap 0 2", "duplicate 2"}));
    EXPECT_EQ(dlg.Work(), (Names{"x/c", "d", "x/a", "x/a2", "b"}));
}

TEST_F(CCommonEntryDlgTest, CancelLeavesTheCallersDataAsItWas)
{
    // The caller copies its data into the working copy and takes it back only on IDOK.
    Names callers{"a", "x/b"};
    CNameEntryDlg dlg(callers);
    const int result = Run(dlg, [](CNameEntryDlg& d) {
        d.ClickButton(CCommonEntryDlg::IDC_INSERT);
        // After the insert the root rows are "new" and "a", so row 1 is "a" and its removal leaves
        // "new" and "x/b".
        d.ClickListRow(kList, 1);
        d.ClickButton(CCommonEntryDlg::IDC_REMOVE);
        d.PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(result, IDCANCEL);
    if (result == IDOK)
        callers = dlg.Work();
    EXPECT_EQ(callers, (Names{"a", "x/b"}));
    // Cancel does not roll the working copy back. The caller's list is unchanged because it is a
    // separate copy that is assigned on IDOK alone.
    EXPECT_EQ(dlg.Work(), (Names{"new", "x/b"}));
}

}  // namespace
