/*
 * Scans the program folder for MODs, shows them in a sortable list and keeps the folder name of
 * the one picked. The constructor scans first, filling two parallel arrays: folder names, and
 * entries with the quoted author, title and description. OnInitDialog turns entries into rows and
 * stores the entry index as item data. Sorting and OnOK work from that index, not from the row, so
 * a row still leads to its folder after it has moved.
 */
#include "app/CModSelectorDlg.h"

#include "core/DataLine.h"
#include "core/DataPath.h"
#include "platform/dialog/DDX.h"
#include "platform/fs/HostPath.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Kept outside the dialog, so the direction outlasts one dialog object and the static accessors
// can reach it.
int g_sortAscending = 1;

void RegisterTemplate()
{
    CDialogTemplate t("MOD Selector", 480, 300);
    t.Add(DialogControlKind::ListCtrl, CModSelectorDlg::IDC_MODLIST, "", 8, 8, 464, 240,
          LVS_SINGLESEL | LVS_SHOWSELALWAYS)
        .Add(DialogControlKind::PushButton, IDOK, "OK", 312, 260, 76, 28, BS_DEFPUSHBUTTON)
        .Add(DialogControlKind::PushButton, IDCANCEL, "Cancel", 396, 260, 76, 28);
    CDialogTemplate::Register(CModSelectorDlg::IDD, t);
}

}  // namespace

CModSelectorDlg::CModSelectorDlg(CWnd* parent)
    : CDialog(IDD, parent)
{
    RegisterTemplate();
    MapNotify(IDC_MODLIST, LVN_COLUMNCLICK, &CModSelectorDlg::OnColumnClick);
    MapNotify(IDC_MODLIST, NM_DBLCLK, &CModSelectorDlg::OnDoubleClick);
    ScanModFolders();
}

CModSelectorDlg::~CModSelectorDlg() = default;

int CModSelectorDlg::GetSortAscending()
{
    return g_sortAscending;
}

void CModSelectorDlg::SetSortAscending(int ascending)
{
    g_sortAscending = ascending;
}

void CModSelectorDlg::ScanModFolders()
{
    m_folders.RemoveAll();
    m_entries.RemoveAll();

    // Two forms of the same folder: the program's own path, used to build the path of mod.txt, and
    // the host path, used to list the disk. With no host path both arrays stay empty.
    const CString exe = GetExeFolder();
    const std::string hostExe = HostPath::Find(exe.GetString());
    if (hostExe.empty()) {
        return;
    }
    std::vector<std::string> names = HostPath::ListFolder(hostExe);
    // The disk gives no order; name order keeps the list the same on every start.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        // The full folder name, not its title: "mods.v2" is a folder of its own. Hidden
        // folders and the shared "__" folders are never MODs.
        if (name.empty() || name[0] == '.' || name.compare(0, 2, "__") == 0) {
            continue;
        }
        // With an error code the check does not throw; an entry that cannot be examined counts as
        // no folder.
        std::error_code error;
        if (!std::filesystem::is_directory(hostExe + "/" + name, error)) {
            continue;
        }
        CString path;
        path.Format("%s\\%s\\%s", exe.GetString(), name.c_str(), "mod.txt");
        // The first three lines as they stand: author, title and description.
        CString lines[3];
        int count = 0;
        // Returning false at the third line ends the walk, which also keeps the index inside
        // lines[3].
        ForEachDataLine(path, DataLineRule::EveryLine, [&](int, const CString& line) {
            lines[count++] = line;
            return count < 3;
        });
        if (count < 3) {
            continue;
        }
        CString entry;
        // Quoting keeps a comma inside a text from splitting it: a title "Sky, Sea" stays one
        // field.
        entry.Format("%s,%s,%s", QuoteString(lines[0]).GetString(),
                     QuoteString(lines[1]).GetString(), QuoteString(lines[2]).GetString());
        // Both arrays grow together, so one index serves both.
        m_folders.Add(CString(name));
        m_entries.Add(entry);
    }
}

void CModSelectorDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MODLIST, m_list);
}

BOOL CModSelectorDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which binds m_list; the columns can only be added after
    // it.
    CDialog::OnInitDialog();
    m_list.InsertColumn(0, "Author", LVCFMT_LEFT, 100);
    m_list.InsertColumn(1, "Name", LVCFMT_LEFT, 150);
    m_list.InsertColumn(2, "Desc", LVCFMT_LEFT, 200);
    // Counted apart from i because an entry may be skipped: if entry 1 of three is, entry 2 lands
    // in row 1 with item data 2.
    int row = 0;
    for (int i = 0; i < m_entries.GetSize(); ++i) {
        CStringArray fields;
        if (SplitFields(m_entries[i], fields, ",", TRUE) < 3) {
            continue;
        }
        m_list.InsertItem(row, fields[0]);
        m_list.SetItemText(row, 1, fields[1]);
        m_list.SetItemText(row, 2, fields[2]);
        // The entry it came from, so sorting keeps rows and folders together.
        m_list.SetItemData(row, static_cast<DWORD_PTR>(i));
        ++row;
    }
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    return TRUE;
}

void CModSelectorDlg::OnOK()
{
    // Clears an earlier choice, so OK without a selection yields an empty name.
    m_strChosenFolder.Empty();
    POSITION pos = m_list.GetFirstSelectedItemPosition();
    if (pos != nullptr) {
        const int row = m_list.GetNextSelectedItem(pos);
        const int entry = static_cast<int>(m_list.GetItemData(row));
        if (entry >= 0 && entry < m_folders.GetSize()) {
            m_strChosenFolder = m_folders[entry];
        }
    }
    EndDialog(IDOK);
}

void CModSelectorDlg::OnDoubleClick(NMHDR* /*header*/, LRESULT* result)
{
    if (result != nullptr) {
        *result = 0;
    }
    OnOK();
}

CString CModSelectorDlg::FieldOf(int entry, int column) const
{
    if (entry < 0 || entry >= m_entries.GetSize()) {
        return CString();
    }
    CStringArray fields;
    SplitFields(m_entries[entry], fields, ",", TRUE);
    return column >= 0 && column < fields.GetSize() ? fields[column] : CString();
}

int CModSelectorDlg::CompareRows(LPARAM data1, LPARAM data2, LPARAM param)
{
    const auto* self = reinterpret_cast<const CModSelectorDlg*>(param);
    const CString a = self->FieldOf(static_cast<int>(data1), self->m_nSortColumn);
    const CString b = self->FieldOf(static_cast<int>(data2), self->m_nSortColumn);
    const int order = std::strcmp(a.GetString(), b.GetString());
    // strcmp orders by byte value, so "Zed" comes before "alpha". Any direction other than 1 sorts
    // descending.
    return g_sortAscending == 1 ? order : -order;
}

void CModSelectorDlg::OnColumnClick(NMHDR* header, LRESULT* result)
{
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(header);
    m_nSortColumn = nm != nullptr ? nm->iSubItem : 0;
    // CompareRows gets the item data of two rows and this dialog, from which it reads
    // m_nSortColumn, so the column must be set before.
    m_list.SortItems(&CModSelectorDlg::CompareRows, reinterpret_cast<DWORD_PTR>(this));
    // Flipped only after the sort, since CompareRows reads it. Starting from 1, the first click
    // sorts ascending and the second descending, even on another column.
    g_sortAscending = g_sortAscending == 1 ? 0 : 1;
    if (result != nullptr) {
        *result = 0;
    }
}
