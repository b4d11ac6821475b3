/*
 * Keeps three views of the same names in step: the entry array, the list rows of the shown folder,
 * and the folder combo. Rows are not stored anywhere; they are counted from the entry array and
 * the current folder each time, so the order of changing the array and asking for a row matters.
 * Button handlers turn the selected row into an entry index and call a virtual handler, which is
 * expected to call back into the name services here.
 */
#include "editor/CCommonEntryDlg.h"

#include "editor/SelectListRow.h"
#include "platform/dialog/DDX.h"

CCommonEntryDlg::CCommonEntryDlg(CWnd* parent) : CDialog(IDD, parent)
{
    MapCommand(IDC_INSERT, BN_CLICKED, &CCommonEntryDlg::OnInsert);
    MapCommand(IDC_REMOVE, BN_CLICKED, &CCommonEntryDlg::OnRemove);
    MapCommand(IDC_EDIT, BN_CLICKED, &CCommonEntryDlg::OnEdit);
    MapCommand(IDC_DUPLICATE, BN_CLICKED, &CCommonEntryDlg::OnDuplicate);
    MapCommand(IDC_UP, BN_CLICKED, &CCommonEntryDlg::OnUp);
    MapCommand(IDC_DOWN, BN_CLICKED, &CCommonEntryDlg::OnDown);
    MapCommand(IDC_FOLDER, CBN_SELCHANGE, &CCommonEntryDlg::OnFolderChange);
    MapNotify(IDC_LIST, NM_DBLCLK, &CCommonEntryDlg::OnListDoubleClick);
}

const CDialogTemplate* CCommonEntryDlg::GetTemplate() const
{
    static const CDialogTemplate dialogTemplate = [] {
        CDialogTemplate t("Common Entry", 420, 340);
        t.Add(DialogControlKind::ComboBox, IDC_FOLDER, "", 8, 8, 290, 22, CBS_DROPDOWNLIST)
            .Add(DialogControlKind::ListCtrl, IDC_LIST, "", 8, 38, 290, 294, LVS_SINGLESEL | LVS_SHOWSELALWAYS)
            .Add(DialogControlKind::PushButton, IDC_INSERT, "Insert", 310, 38, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_REMOVE, "Remove", 310, 68, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_EDIT, "Edit", 310, 98, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_DUPLICATE, "Duplicate", 310, 128, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_UP, "Up", 310, 168, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_DOWN, "Down", 310, 198, 100, 24)
            .Add(DialogControlKind::PushButton, IDOK, "OK", 310, 278, 100, 24, BS_DEFPUSHBUTTON)
            .Add(DialogControlKind::PushButton, IDCANCEL, "Cancel", 310, 308, 100, 24);
        return t;
    }();
    return &dialogTemplate;
}

// Only the first slash counts: "a/b/c" gives "a/", and a name without a slash gives an empty
// string.
CString CCommonEntryDlg::FolderOf(const CString& name)
{
    const int slash = name.Find('/');
    return slash < 0 ? CString() : name.Left(slash + 1);
}

bool CCommonEntryDlg::BelongsTo(const CString& name, const CString& folder)
{
    // The empty folder is a case of its own, since every name begins with an empty string and the
    // prefix test below would accept them all.
    if (folder.IsEmpty())
        return name.Find('/') < 0;
    return name.GetLength() >= folder.GetLength() && name.Left(folder.GetLength()) == folder;
}

bool CCommonEntryDlg::IsNameTaken(const CStringArray& names, const CString& name, int entry)
{
    // This test comes before the search, so an unchanged name passes even when a second entry
    // carries it. For -1 it is skipped and the whole array decides.
    if (entry >= 0 && entry < names.GetSize() && names[entry] == name)
        return false;   // kept
    for (int i = 0; i < names.GetSize(); ++i) {
        if (names[i] == name)
            return true;
    }
    return false;
}

BOOL CCommonEntryDlg::RefuseTakenName(const CStringArray& names, const CString& name, int entry)
{
    if (!IsNameTaken(names, name, entry))
        return FALSE;
    CString text;
    text.Format("%s is Already Exists.", name.GetString());
    AfxMessageBox(text, MB_OK);
    return TRUE;
}

CString CCommonEntryDlg::FreeCopyName(const CStringArray& names, const CString& name)
{
    // With "a" and "a(copy)" both present, the first try is taken and the result is
    // "a(copy)(copy)". Each try is longer than the last and the array is finite, so the loop ends.
    CString copy = name + "(copy)";
    while (IsNameTaken(names, copy))
        copy += "(copy)";
    return copy;
}

BOOL CCommonEntryDlg::ConfirmRemove(const char* question, const CString& name, const CNameUsers& users)
{
    CString text = question;
    if (users.Total() > 0)
        text.Format("%s is used by %s.\n%s", name.GetString(), users.Describe().GetString(), question);
    return AfxMessageBox(text, MB_OKCANCEL) == IDOK;
}

BOOL CCommonEntryDlg::ConfirmRename(const CString& name, const CString& newName, const CNameUsers& users)
{
    if (newName == name || users.Total() <= 0)
        return TRUE;
    CString text;
    text.Format("%s is used by %s, which %s the name %s.\nRename %s to %s?", name.GetString(),
                users.Describe().GetString(), users.Total() == 1 ? "keeps" : "keep", name.GetString(),
                name.GetString(), newName.GetString());
    return AfxMessageBox(text, MB_YESNO) == IDYES;
}

// Walks the array and counts only entries of the shown folder, starting at -1 so that the first
// match is row 0. With "a", "d/x", "b" and the root folder shown, row 1 is reached at "b", entry
// 2.
int CCommonEntryDlg::EntryOfRow(int row) const
{
    if (row < 0)
        return -1;
    int count = -1;
    for (int i = 0; i < m_entryNames.GetSize(); ++i) {
        if (BelongsTo(m_entryNames[i], m_currentFolder) && ++count == row)
            return i;
    }
    return -1;
}

// The inverse of EntryOfRow: it counts the shown entries up to and including this one. With "a",
// "d/x", "b" in the root folder, entry 2 gives row 1 and entry 1 gives -1.
int CCommonEntryDlg::RowOfEntry(int index) const
{
    if (index < 0 || index >= m_entryNames.GetSize() || !BelongsTo(m_entryNames[index], m_currentFolder))
        return -1;
    int row = -1;
    for (int i = 0; i <= index; ++i) {
        if (BelongsTo(m_entryNames[i], m_currentFolder))
            ++row;
    }
    return row;
}

BOOL CCommonEntryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Runs after the base call, which binds the controls, and before the combo and list are
    // filled, because it supplies the names they are built from.
    Setup();
    m_folderCombo.ResetContent();
    // The blank item at index 0 stands for the root folder and matches the initial folder index
    // and the empty folder shown below.
    m_folderCombo.AddString("");
    for (int i = 0; i < m_entryNames.GetSize(); ++i)
        AddFolderOf(m_entryNames[i]);
    m_folderIndex = 0;
    m_folderCombo.SetCurSel(0);
    ShowFolder(CString());
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    return TRUE;
}

void CCommonEntryDlg::OnCancel()
{
    CDialog::OnCancel();
}

void CCommonEntryDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FOLDER, m_folderCombo);
    DDX_Control(pDX, IDC_LIST, m_list);
    DDX_CBIndex(pDX, IDC_FOLDER, m_folderIndex);
}

void CCommonEntryDlg::ShowFolder(const CString& folder)
{
    m_currentFolder = folder;
    m_list.DeleteAllItems();
    for (int i = 0; i < m_entryNames.GetSize(); ++i) {
        if (BelongsTo(m_entryNames[i], folder))
            m_list.InsertItem(m_list.GetItemCount(), m_entryNames[i]);
    }
}

int CCommonEntryDlg::SelectedRow() const
{
    return m_list.GetNextItem(-1, LVNI_SELECTED);
}

int CCommonEntryDlg::SelectedEntry() const
{
    return EntryOfRow(SelectedRow());
}

void CCommonEntryDlg::SelectRow(int row)
{
    // A row before the first (the first row was deleted) selects nothing: the list control
    // would take -1 as "every row".
    if (row < 0)
        return;
    SelectListRow(m_list, row);
}

// Adds a folder once: the combo's own items are searched before inserting. Folders are never taken
// out here, even when their last entry goes.
void CCommonEntryDlg::AddFolderOf(const CString& name)
{
    const CString folder = FolderOf(name);
    if (folder.IsEmpty())
        return;
    for (int i = 0; i < m_folderCombo.GetCount(); ++i) {
        CString entry;
        m_folderCombo.GetLBText(i, entry);
        if (entry == folder)
            return;
    }
    // Position -1 appends, so the indexes of the folders already listed, including the chosen one,
    // do not shift.
    m_folderCombo.InsertString(-1, folder);
}

void CCommonEntryDlg::InsertEntryName(int index, const CString& name)
{
    if (index < 0)
        index = 0;
    if (index > m_entryNames.GetSize())
        index = static_cast<int>(m_entryNames.GetSize());
    // The name goes into the array first, because RowOfEntry counts from the array. The row it
    // gives is where the new item belongs, ahead of the shown entries that follow it.
    m_entryNames.InsertAt(index, name);
    if (BelongsTo(name, m_currentFolder)) {
        const int row = RowOfEntry(index);
        m_list.InsertItem(row, name);
        SelectRow(row);
    }
    AddFolderOf(name);
}

void CCommonEntryDlg::SetEntryName(int index, const CString& name)
{
    if (index < 0 || index >= m_entryNames.GetSize())
        return;
    // The row is taken while the old name is still stored; after the change the entry might no
    // longer belong to the shown folder and its row could not be found.
    const int row = RowOfEntry(index);
    if (row >= 0) {
        if (BelongsTo(name, m_currentFolder)) {
            m_list.SetItemText(row, 0, name);
        } else {
            // The new name lies in another folder, so the row leaves the list and the one above it
            // is selected. Leaving from row 0 selects nothing.
            m_list.DeleteItem(row);
            SelectRow(row - 1);
        }
    }
    m_entryNames[index] = name;
    AddFolderOf(name);
}

void CCommonEntryDlg::RemoveEntryName(int index)
{
    if (index < 0 || index >= m_entryNames.GetSize())
        return;
    // Asked before the name is removed, since afterwards this index would mean the next entry.
    const int row = RowOfEntry(index);
    if (row >= 0) {
        m_list.DeleteItem(row);
        SelectRow(row - 1);
    }
    m_entryNames.RemoveAt(index);
}

// Exchanges two names and rewrites the texts of their rows in place, without moving list items.
// The selection ends on b, so it follows the entry that started at a.
void CCommonEntryDlg::SwapEntryNames(int a, int b)
{
    if (a < 0 || b < 0 || a >= m_entryNames.GetSize() || b >= m_entryNames.GetSize())
        return;
    const CString nameA = m_entryNames[a];
    m_entryNames[a] = m_entryNames[b];
    m_entryNames[b] = nameA;
    const int rowA = RowOfEntry(a);
    const int rowB = RowOfEntry(b);
    if (rowA >= 0 && rowB >= 0) {
        m_list.SetItemText(rowA, 0, m_entryNames[a]);
        m_list.SetItemText(rowB, 0, m_entryNames[b]);
        SelectRow(rowB);
    }
}

void CCommonEntryDlg::OnInsert()
{
    if (!UpdateData(TRUE))
        return;
    const int entry = SelectedEntry();
    // A new entry goes in front of the selected one, or to the top of the whole array when nothing
    // is selected.
    OnInsertEntry(entry < 0 ? 0 : entry);
}

void CCommonEntryDlg::OnRemove()
{
    if (!UpdateData(TRUE))
        return;
    const int entry = SelectedEntry();
    if (entry >= 0)
        OnRemoveEntry(entry);
}

void CCommonEntryDlg::OnEdit()
{
    if (!UpdateData(TRUE))
        return;
    const int entry = SelectedEntry();
    if (entry >= 0)
        OnEditEntry(entry);
}

void CCommonEntryDlg::OnDuplicate()
{
    if (!UpdateData(TRUE))
        return;
    const int entry = SelectedEntry();
    if (entry >= 0)
        OnDuplicateEntry(entry);
}

void CCommonEntryDlg::OnUp()
{
    if (!UpdateData(TRUE))
        return;
    // Covers both no selection (-1) and the top row, which has nothing above it.
    const int row = SelectedRow();
    if (row <= 0)
        return;
    const int entry = EntryOfRow(row);
    // The neighbour is the previous row of the folder, not the previous entry. With "d/a", "x",
    // "d/b" and folder "d/" shown, Up on row 1 swaps entries 2 and 0 and leaves "x" in place.
    const int above = EntryOfRow(row - 1);
    if (entry >= 0 && above >= 0)
        OnSwapEntries(entry, above);
}

void CCommonEntryDlg::OnDown()
{
    if (!UpdateData(TRUE))
        return;
    const int row = SelectedRow();
    if (row < 0)
        return;
    const int entry = EntryOfRow(row);
    // For the last row this asks for a row past the end and gets -1, so the test below stops the
    // swap.
    const int below = EntryOfRow(row + 1);
    if (entry >= 0 && below >= 0)
        OnSwapEntries(entry, below);
}

void CCommonEntryDlg::OnFolderChange()
{
    if (!UpdateData(TRUE))
        return;
    CString folder;
    // The read above refreshed the index from the combo. An index outside the combo leaves the
    // name empty, which shows the root folder.
    if (m_folderIndex >= 0 && m_folderIndex < m_folderCombo.GetCount())
        m_folderCombo.GetLBText(m_folderIndex, folder);
    ShowFolder(folder);
}

void CCommonEntryDlg::OnListDoubleClick(NMHDR*, LRESULT* result)
{
    // Edits the selected entry, not one named by the notification, so a double click with no
    // selection does nothing.
    OnEdit();
    if (result)
        *result = 0;
}
