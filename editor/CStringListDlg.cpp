/*
 * Shows a list of names, narrowed to one folder at a time, and returns the name picked together
 * with its index. m_names and m_details are parallel arrays, and every row carries its index into
 * them as item data, so sorting or filtering the rows never loses track of the entry behind them.
 * On opening, FillList must run before FillFolders and ShowFolder, which both work from m_names.
 * OK, Enter and a double click all end in PickSelected, which sets the results before it closes
 * the dialog.
 */
#include "editor/CStringListDlg.h"

#include <algorithm>
#include <cstring>

#include "core/DataLine.h"
#include "core/DataPath.h"
#include "platform/dialog/CDataExchange.h"
#include "platform/dialog/CDialogTemplate.h"
#include "platform/dialog/DDX.h"
#include "platform/win32/MessageBox.h"

namespace {

// What the list's sort hands to the comparison: the picker (for its names and detail lines)
// and the clicked column.
struct SortContext {
    // Must outlive the sort; OnColumnClick passes itself here.
    const CStringListDlg* dialog;
    int column;
};

// The template: the folder combo and OK and Cancel in the top row, the list below them.
constexpr int kClientWidth = 624;
constexpr int kClientHeight = 400;
constexpr int kRowHeight = 22;
constexpr int kFolderWidth = 240;
constexpr int kButtonWidth = 76;
constexpr int kButtonGap = 8;
constexpr int kListTop = 28;

}  // namespace

// Read by CompareListItems and flipped by OnColumnClick. It belongs to the class, so a picker
// opened later starts in the direction the last one left.
int CStringListDlg::s_nSortAscending = 1;

CStringListDlg::CStringListDlg(CWnd* parent) : CDialog(IDD, parent)
{
    MapNotify(IDC_LIST, NM_DBLCLK, &CStringListDlg::OnListDoubleClick);
    MapNotify(IDC_LIST, LVN_COLUMNCLICK, &CStringListDlg::OnColumnClick);
    MapCommand(IDC_FOLDER, CBN_SELCHANGE, &CStringListDlg::OnFolderChange);
}

CStringListDlg::~CStringListDlg() = default;

const CDialogTemplate* CStringListDlg::GetTemplate() const
{
    // Built on the first call and kept for the run, so the returned pointer stays valid. With the
    // widths above, OK spans 464 to 540 and Cancel 548 to 624.
    static const CDialogTemplate dialogTemplate = [] {
        CDialogTemplate t("String List", kClientWidth, kClientHeight);
        t.SetResizable();
        t.Add(DialogControlKind::ComboBox, IDC_FOLDER, "", 0, 0, kFolderWidth, kRowHeight,
              CBS_DROPDOWNLIST | CBS_SORT)
            .Add(DialogControlKind::PushButton, IDOK, "OK", kClientWidth - 2 * kButtonWidth - kButtonGap, 0,
                 kButtonWidth, kRowHeight)
            .Add(DialogControlKind::PushButton, IDCANCEL, "Cancel", kClientWidth - kButtonWidth, 0, kButtonWidth,
                 kRowHeight)
            .Add(DialogControlKind::ListCtrl, IDC_LIST, "", 0, kListTop, kClientWidth, kClientHeight - kListTop,
                 LVS_SINGLESEL | LVS_SHOWSELALWAYS);
        return t;
    }();
    return &dialogTemplate;
}

void CStringListDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FOLDER, m_folderCombo);
    DDX_Control(pDX, IDC_LIST, m_list);
    DDX_CBIndex(pDX, IDC_FOLDER, m_nFolderIndex);
}

BOOL CStringListDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The names must be there before the folders are collected from them, and the combo must be
    // filled before its count is tested below.
    FillList();
    FillFolders();
    ShowFolder("");
    m_list.SetFocus();
    m_list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);

    if (m_names.GetSize() > 0) {
        // Names that all lie in folders show the first folder, so that the list opens on
        // something to pick (a single name among them).
        if (m_list.GetItemCount() == 0 && m_folderCombo.GetCount() > 1) {
            // Entry 0 is the empty folder, which the sorted combo puts ahead of the others, so
            // entry 1 is the first real folder.
            m_nFolderIndex = 1;
            m_folderCombo.SetCurSel(m_nFolderIndex);
            CString prefix;
            m_folderCombo.GetLBText(m_nFolderIndex, prefix);
            ShowFolder(prefix);
        }
        return TRUE;
    }
    // Nothing to pick: the user is told, and the pick is empty.
    AfxMessageBox("There is nothing to pick.", MB_OK);
    // Cleared so that a dialog object used a second time does not hand back its earlier pick.
    m_strPickedName.Empty();
    m_nPickedIndex = -1;
    EndDialog(IDOK);
    return TRUE;
}

void CStringListDlg::FillList()
{
}

CString CStringListDlg::FolderOf(const CString& name)
{
    // Only the first level counts: "a/b/c" gives "a/", and "abc" gives an empty folder.
    const int slash = name.Find('/');
    return slash < 0 ? CString() : name.Left(slash + 1);
}

void CStringListDlg::InsertColumns(std::initializer_list<std::pair<const char*, int>> columns)
{
    // Numbering starts at 0, the name column; the headings after it must follow the order of the
    // detail fields.
    int column = 0;
    for (const auto& [heading, width] : columns)
        m_list.InsertColumn(column++, heading, LVCFMT_LEFT, width);
}

void CStringListDlg::SetTitleWithArgument(const char* format)
{
    CString title;
    title.Format(format, m_strTitleArgument.GetString());
    SetWindowText(title);
}

void CStringListDlg::AddGuideFile(const char* fileName)
{
    CStringArray fields;
    ForEachDataLine(ResolveRootDataPath(fileName), DataLineRule::SkipCommentsAndBlanks, [&](int, const CString& line) {
        // Both arrays grow together here. A subclass that has already added names without details
        // would shift every guide detail to the wrong name.
        if (SplitFields(line, fields, ",", TRUE) == 2) {
            m_names.Add(fields[0]);
            // Quoted, so that a usage with commas shows whole in its column.
            m_details.Add(QuoteString(fields[1]));
        }
        return true;
    });
}

void CStringListDlg::FillFolders()
{
    m_folderCombo.ResetContent();
    CStringArray folders;
    // The empty folder is listed even when no name lies outside a folder. For "a", "b/x" and "b/y"
    // the combo gets "" and "b/".
    folders.Add(CString());
    for (int i = 0; i < m_names.GetSize(); ++i) {
        const CString folder = FolderOf(m_names[i]);
        bool known = false;
        for (int k = 0; k < folders.GetSize() && !known; ++k)
            known = folders[k] == folder;
        if (!known)
            folders.Add(folder);
    }
    for (int k = 0; k < folders.GetSize(); ++k)
        m_folderCombo.AddString(folders[k]);
    // Index 0 is the empty folder after sorting too, which matches the ShowFolder("") call made on
    // opening.
    m_nFolderIndex = 0;
    m_folderCombo.SetCurSel(0);
}

// An empty prefix shows just the names without a "/", not the whole list. Other prefixes keep
// their "/", so "b/" does not match "bc/x". The rows come back in the order of m_names, whatever
// sort was applied before.
void CStringListDlg::ShowFolder(const CString& prefix)
{
    m_list.DeleteAllItems();
    for (int i = 0; i < m_names.GetSize(); ++i) {
        const CString& name = m_names[i];
        const bool shown = prefix.IsEmpty() ? name.Find('/') < 0
                                            : std::strncmp(name, prefix, prefix.GetLength()) == 0;
        if (!shown)
            continue;
        const int row = m_list.InsertItem(m_list.GetItemCount(), name);
        // The index into m_names, not the row number: PickSelected and the sort rely on it once
        // rows have moved.
        m_list.SetItemData(row, static_cast<DWORD_PTR>(i));
        // m_details may be shorter than m_names; such a name shows with its other columns empty.
        if (i < m_details.GetSize()) {
            CStringArray fields;
            SplitFields(m_details[i], fields, ",", TRUE);
            for (int k = 0; k < fields.GetSize(); ++k)
                m_list.SetItemText(row, k + 1, fields[k]);
        }
    }
}

void CStringListDlg::OnFolderChange()
{
    UpdateData(TRUE);
    CString prefix;
    // Without a valid selection the prefix stays empty and the names outside folders are shown.
    if (m_nFolderIndex >= 0 && m_nFolderIndex < m_folderCombo.GetCount())
        m_folderCombo.GetLBText(m_nFolderIndex, prefix);
    ShowFolder(prefix);
}

void CStringListDlg::PickSelected()
{
    m_nPickedIndex = -1;
    POSITION position = m_list.GetFirstSelectedItemPosition();
    const int row = position ? m_list.GetNextSelectedItem(position) : -1;
    if (row >= 0) {
        m_strPickedName = m_list.GetItemText(row, 0);
        m_nPickedIndex = static_cast<int>(m_list.GetItemData(row));
    } else {
        m_strPickedName.Empty();
    }
    // Read while the controls still exist, so that m_nFolderIndex and whatever a subclass
    // exchanges are current once the dialog has ended.
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CStringListDlg::OnOK()
{
    PickSelected();
}

// Goes by the selection and not by the notification, so a double click with no row selected ends
// with an empty pick.
void CStringListDlg::OnListDoubleClick(NMHDR*, LRESULT* result)
{
    PickSelected();
    if (result)
        *result = 0;
}

BOOL CStringListDlg::PreTranslateKeyDown(UINT vk)
{
    // Handled ahead of the base class and without looking at the focus, so Enter picks even from
    // the folder combo.
    if (vk == VK_RETURN) {
        PickSelected();
        return TRUE;
    }
    return CDialog::PreTranslateKeyDown(vk);
}

// Gives the text a row shows in a column: for the detail "12,door", column 2 is "door". A missing
// detail or field gives an empty text, which sorts first when ascending.
CString CStringListDlg::ColumnText(int nameIndex, int column) const
{
    if (nameIndex < 0 || nameIndex >= m_names.GetSize())
        return CString();
    if (column <= 0)
        return m_names[nameIndex];
    if (nameIndex >= m_details.GetSize())
        return CString();
    CStringArray fields;
    SplitFields(m_details[nameIndex], fields, ",", TRUE);
    return column - 1 < fields.GetSize() ? fields[column - 1] : CString();
}

// The list hands over the item data of two rows, which are indexes into m_names. Numbers compare
// as text, so "10" comes before "9".
int CStringListDlg::CompareListItems(LPARAM item1, LPARAM item2, LPARAM sortParam)
{
    const auto* context = reinterpret_cast<const SortContext*>(sortParam);
    // Byte by byte, as the texts are shown.
    const int order = context->dialog->ColumnText(static_cast<int>(item1), context->column)
                          .Compare(context->dialog->ColumnText(static_cast<int>(item2), context->column));
    return s_nSortAscending ? order : -order;
}

void CStringListDlg::OnColumnClick(NMHDR* header, LRESULT* result)
{
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(header);
    // May live on the stack, because SortItems finishes before it returns.
    SortContext context{this, nm->iSubItem};
    m_list.SortItems(&CStringListDlg::CompareListItems, reinterpret_cast<DWORD_PTR>(&context));
    // Flipped after the sort: the first click sorts ascending, the next descending, even on
    // another column.
    s_nSortAscending = !s_nSortAscending;
    if (result)
        *result = 0;
}

void CStringListDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // A size message can arrive before m_list is bound to its control.
    if (!m_list.GetSafeHwnd())
        return;
    RECT rect{};
    m_list.GetWindowRect(&rect);
    m_list.MoveWindow(rect.left, rect.top, std::max(0, static_cast<int>(cx - rect.left)),
                      std::max(0, static_cast<int>(cy - rect.top)));
    // OK and Cancel keep to the right edge, right of the folder combo.
    const int cancelLeft = std::max(kFolderWidth + 2 * kButtonGap + kButtonWidth, cx - kButtonWidth);
    // At a width of 624 Cancel starts at 548. Below 408 it stops at 240 + 16 + 76 = 332, which
    // puts OK at 248, still 8 right of the combo.
    if (CWnd* cancel = GetDlgItem(IDCANCEL))
        cancel->MoveWindow(cancelLeft, 0, kButtonWidth, kRowHeight);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->MoveWindow(cancelLeft - kButtonGap - kButtonWidth, 0, kButtonWidth, kRowHeight);
    Invalidate();
    UpdateWindow();
}
