/*
 * Lets the user browse folders and choose a file to open or save, in a dialog whose template is
 * built in code. OnInitDialog() picks the start folder, and EnterFolder() and Refresh() then fill
 * m_entries and the list from disk. List handlers record a selected folder or put a file's name in
 * the edit, and OnOK() works from those two, not from the list. Names from disk stay in their own
 * bytes in m_folder and m_entries, and are converted to Shift-JIS for the controls.
 */
#include "platform/dialog/CFilePickerDialog.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/dialog/CComboBox.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/fs/HostPath.h"
#include "platform/mfc/CFileDialog.h"
#include "platform/win32/MessageBox.h"
#include "platform/window/CSjisText.h"

namespace fs = std::filesystem;

namespace {

// Folds ASCII letters only, so the bytes of multi-byte UTF-8 characters pass unchanged.
char Fold(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool Glob(const char* pattern, const char* name)
{
    // '*' any run, '?' one byte; ASCII letters folded.
    while (*pattern) {
        if (*pattern == '*') {
            while (*pattern == '*')
                ++pattern;
            if (!*pattern)
                return true;
            // Tries the rest of the pattern at each position of the name. For "*.bmp" and
            // "a.b.BMP", ".bmp" fails at ".b.BMP" and matches at ".BMP". The empty tail needs no
            // try, as what follows the stars needs at least one more byte.
            for (const char* p = name; *p; ++p) {
                if (Glob(pattern, p))
                    return true;
            }
            return false;
        }
        if (!*name)
            return false;
        if (*pattern != '?' && Fold(*pattern) != Fold(*name))
            return false;
        ++pattern;
        ++name;
    }
    // The whole name must be used up: "a.bmp" does not match "a.bmpx".
    return *name == '\0';
}

std::string LowerAscii(std::string s)
{
    for (char& c : s)
        c = Fold(c);
    return s;
}

bool HasExtension(const std::string& name)
{
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    // A dot before the last slash belongs to a folder: "dir.d/file" has no extension.
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

// A name with a wildcard is a filter, not a file. ('*' and '?' are never a Shift-JIS trail
// byte.)
bool HasWildcard(const std::string& name)
{
    return name.find_first_of("*?") != std::string::npos;
}

// "*.bmp; *.dds" as its patterns.
std::vector<std::string> SplitPatterns(const std::string& patterns)
{
    std::vector<std::string> out;
    size_t s = 0;
    while (s <= patterns.size()) {
        const size_t semi = patterns.find(';', s);
        std::string p = patterns.substr(s, semi == std::string::npos ? std::string::npos : semi - s);
        // For a piece of spaces only, the search returns npos and the whole piece is erased, so it
        // is dropped below.
        p.erase(0, p.find_first_not_of(' '));
        if (!p.empty())
            out.push_back(p);
        if (semi == std::string::npos)
            break;
        s = semi + 1;
    }
    return out;
}

}  // namespace

// Reads pairs of description and patterns separated by bars. "Images|*.bmp|All|*.*||" gives four
// parts, and the empty fifth, standing where a description would, ends the list. An empty part in
// a pattern's place is kept, giving a filter with no patterns.
std::vector<CFilePickerDialog::Filter> CFilePickerDialog::ParseFilter(const std::string& filter)
{
    std::vector<Filter> out;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= filter.size()) {
        const size_t bar = filter.find('|', start);
        const std::string part = filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (part.empty() && (parts.size() % 2 == 0))
            break;   // "||" ends the list
        parts.push_back(part);
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    // A last description without its patterns is left out.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        Filter f;
        f.description = parts[i];
        f.patterns = SplitPatterns(parts[i + 1]);
        out.push_back(std::move(f));
    }
    // There is at least one filter after this, which Refresh() relies on when it falls back to
    // index 0.
    if (out.empty())
        out.push_back({"*.*", {"*.*"}});
    return out;
}

bool CFilePickerDialog::MatchesPattern(const std::string& name, const std::string& pattern)
{
    // "*.*" accepts names without a dot too, as on Windows; Glob() alone would demand one.
    if (pattern == "*.*" || pattern == "*")
        return true;
    return Glob(pattern.c_str(), name.c_str());
}

CFilePickerDialog::CFilePickerDialog(const FileDialogRequest& request)
    : CDialog(0), m_request(request), m_filters(ParseFilter(request.filter))
{
    const char* caption = !request.title.empty() ? request.title.c_str() : request.open ? "Open" : "Save As";
    m_template = CDialogTemplate(caption, 560, 380);
    m_template.Add(DialogControlKind::PushButton, kUpId, "..", 0, 0, 40, 22)
        .Add(DialogControlKind::Static, kFolderId, "", 50, 3, 500, 18)
        .Add(DialogControlKind::ListCtrl, kListId, "", 0, 30, 560, 250, LVS_SINGLESEL)
        .Add(DialogControlKind::Static, kNameLabelId, "File name:", 0, 293, 90, 18)
        .Add(DialogControlKind::Edit, kNameId, "", 95, 290, 300, 22)
        .Add(DialogControlKind::ComboBox, kFilterId, "", 95, 320, 300, 22, CBS_DROPDOWNLIST)
        .Add(DialogControlKind::PushButton, IDOK, request.open ? "Open" : "Save", 420, 290, 130, 24, BS_DEFPUSHBUTTON)
        .Add(DialogControlKind::PushButton, IDCANCEL, "Cancel", 420, 320, 130, 24);
    MapCommand(kUpId, BN_CLICKED, &CFilePickerDialog::OnUp);
    MapCommand(kFilterId, CBN_SELCHANGE, &CFilePickerDialog::OnFilterChange);
    MapNotify(kListId, LVN_ITEMCHANGED, &CFilePickerDialog::OnListChanged);
    MapNotify(kListId, NM_DBLCLK, &CFilePickerDialog::OnListDblClk);
    MapCommand(kNameId, EN_CHANGE, &CFilePickerDialog::OnNameChange);
}

// The order matters: the filter must be filled and selected, and the columns added, before
// EnterFolder() reads the one and fills the other.
BOOL CFilePickerDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* filter = static_cast<CComboBox*>(GetDlgItem(kFilterId));
    for (const Filter& f : m_filters)
        filter->AddString(f.description.c_str());
    filter->SetCurSel(0);
    auto* list = static_cast<CListCtrl*>(GetDlgItem(kListId));
    list->InsertColumn(0, "Name", LVCFMT_LEFT, 400);
    list->InsertColumn(1, "Type", LVCFMT_LEFT, 120);

    // The start folder: the one asked for, the initial name's own, or the program folder.
    std::string folder;
    std::string name = m_request.fileName;
    if (!m_request.initialDir.empty())
        folder = HostPath::Find(m_request.initialDir);
    if (!name.empty()) {
        std::vector<std::string> parts = HostPath::SplitComponents(name);
        if (parts.size() > 1) {
            // Cuts the last component off, so "maps\a.bmp" looks up "maps\". A folder found from
            // initialDir takes precedence over this one.
            const std::string found = HostPath::Find(name.substr(0, name.size() - parts.back().size()));
            if (folder.empty() && !found.empty())
                folder = found;
        }
        name = parts.empty() ? std::string() : parts.back();
        // "folder\*.*" names the folder only: the list shows it through the chosen filter.
        if (HasWildcard(name))
            name.clear();
    }
    // port: without a start folder the list opens in the program folder, where every file of
    // the program's lives, not in whatever folder the program was started from.
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec))
        folder = HostPath::ExeFolder();
    SetDlgItemText(kNameId, name.c_str());
    EnterFolder(folder);
    return TRUE;
}

void CFilePickerDialog::EnterFolder(const std::string& folder)
{
    std::error_code ec;
    // Resolves ".." and links, so the label shows the real path and OnUp() can work on its text.
    // If that fails, the folder is used as given.
    fs::path p = fs::weakly_canonical(fs::path(folder), ec);
    m_folder = ec ? folder : p.string();
    SetDlgItemText(kFolderId, CSjisText::FromUtf8(m_folder).c_str());
    Refresh();
}

void CFilePickerDialog::Refresh()
{
    m_entries.clear();
    const auto* combo = static_cast<CComboBox*>(GetDlgItem(kFilterId));
    const int sel = combo ? combo->GetCurSel() : 0;
    // With no selection the index is negative, and the first filter is used.
    const Filter& filter = m_filters[sel >= 0 && sel < static_cast<int>(m_filters.size()) ? sel : 0];
    // Patterns typed into the name edit override the chosen filter, also in folders entered later,
    // until OnFilterChange() clears them.
    const std::vector<std::string>& patterns = m_typedPatterns.empty() ? filter.patterns : m_typedPatterns;
    m_selectedFolder.clear();
    std::vector<Entry> folders;
    std::vector<Entry> files;
    std::error_code ec;
    // The error-code forms report failures without throwing, so a folder that cannot be read shows
    // an empty list, and an error midway ends it early.
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        std::error_code typeError;
        // Folders are listed whatever the patterns, so the user can still move through them. An
        // entry whose type cannot be read is treated as a file.
        if (it->is_directory(typeError)) {
            folders.push_back({name, true});
            continue;
        }
        for (const std::string& pattern : patterns) {
            if (MatchesPattern(name, pattern)) {
                files.push_back({name, false});
                // One match is enough; a file that fits two patterns is listed once.
                break;
            }
        }
    }
    auto byName = [](const Entry& a, const Entry& b) { return LowerAscii(a.name) < LowerAscii(b.name); };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    m_entries = std::move(folders);
    m_entries.insert(m_entries.end(), files.begin(), files.end());

    auto* list = static_cast<CListCtrl*>(GetDlgItem(kListId));
    // OnListChanged() writes the selected row's name into the edit, which rebuilding the rows must
    // not cause.
    SuppressNotifications(true);
    list->DeleteAllItems();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const int row = list->InsertItem(static_cast<int>(i), CSjisText::FromUtf8(m_entries[i].name).c_str());
        list->SetItemText(row, 1, m_entries[i].folder ? "Folder" : "File");
        // The handlers find an entry by this index into m_entries, not by the row's position.
        list->SetItemData(row, i);
    }
    SuppressNotifications(false);
}

void CFilePickerDialog::OnUp()
{
    // The parent of "/" is "/" itself, so going up from the root lists it again.
    const fs::path parent = fs::path(m_folder).parent_path();
    if (!parent.empty())
        EnterFolder(parent.string());
}

void CFilePickerDialog::OnFilterChange()
{
    m_typedPatterns.clear();
    Refresh();
}

void CFilePickerDialog::OnNameChange()
{
    // Typing a name takes back an earlier folder selection; otherwise OnOK() would enter that
    // folder and ignore the name.
    m_selectedFolder.clear();
}

void CFilePickerDialog::OnListChanged(NMHDR* header, LRESULT*)
{
    const auto* nm = reinterpret_cast<NMLISTVIEW*>(header);
    // Changes that do not select a row are ignored, as is item data outside m_entries.
    if (!(nm->uNewState & LVIS_SELECTED) || nm->lParam < 0 || nm->lParam >= static_cast<LPARAM>(m_entries.size()))
        return;
    const Entry& entry = m_entries[static_cast<size_t>(nm->lParam)];
    if (entry.folder) {
        // The name edit keeps its text, so a name typed for saving survives while the user picks a
        // folder.
        m_selectedFolder = entry.name;
        return;
    }
    m_selectedFolder.clear();
    // Both forms are kept: OnOK() compares the edit with the shown one and, if it is unchanged,
    // uses the name exactly as it is on disk.
    m_pickedName = entry.name;
    m_pickedShown = CSjisText::FromUtf8(entry.name).c_str();
    SetDlgItemText(kNameId, m_pickedShown);
}

void CFilePickerDialog::OnListDblClk(NMHDR* header, LRESULT*)
{
    const auto* nm = reinterpret_cast<NMLISTVIEW*>(header);
    const auto* list = static_cast<CListCtrl*>(GetDlgItem(kListId));
    const DWORD_PTR index = list->GetItemData(nm->iItem);
    if (nm->iItem < 0 || index >= m_entries.size())
        return;
    // A copy, since EnterFolder() rebuilds m_entries and a reference into it would dangle.
    const Entry entry = m_entries[index];
    if (entry.folder) {
        EnterFolder((fs::path(m_folder) / entry.name).string());
        return;
    }
    OnOK();
}

// Return acts as OK from the list, the name edit or with no focused item, so it may enter a folder
// or apply a filter instead of closing the dialog.
BOOL CFilePickerDialog::PreTranslateKeyDown(UINT vk)
{
    // A focused button other than OK takes Return itself (".." goes up again).
    const CDialogItem* focus = FindItem(GetFocusId());
    if (vk != VK_RETURN || (focus && focus->kind == DialogControlKind::PushButton && focus->id != IDOK))
        return FALSE;
    OnOK();
    return TRUE;
}

// Closes the dialog only once a path has passed every check. A selected folder, an empty name, a
// wildcard, a folder's name or a refused message each leave it open.
void CFilePickerDialog::OnOK()
{
    if (!m_selectedFolder.empty()) {
        EnterFolder((fs::path(m_folder) / m_selectedFolder).string());
        return;
    }
    CString shown;
    GetDlgItemText(kNameId, shown);
    if (shown.IsEmpty())
        return;
    if (HasWildcard(shown.GetString())) {
        // Typing "*.dds" narrows the list instead of choosing a file.
        m_typedPatterns = SplitPatterns(CSjisText::ToUtf8(shown.View()));
        Refresh();
        return;
    }
    // A name picked from the list keeps its bytes on disk; a typed one is converted.
    std::string name = (!m_pickedName.empty() && shown == m_pickedShown) ? m_pickedName : CSjisText::ToUtf8(shown.View());
    // A name starting with "/" is a full path; others are taken relative to the folder shown.
    fs::path path = name[0] == '/' ? fs::path(name) : fs::path(m_folder) / name;
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        // The typed text named the folder just entered, so it must not be looked up again inside
        // it on the next OK.
        SetDlgItemText(kNameId, "");
        m_pickedName.clear();
        EnterFolder(path.string());
        return;
    }
    std::string chosen = path.string();
    // Saving "map" with default extension "bmp" gives "map.bmp", while "map.dds" stays as typed.
    // This comes before the existence test so that the question about replacing concerns the file
    // really chosen.
    if (!m_request.open && !m_request.defaultExt.empty() && !HasExtension(path.filename().string()))
        chosen += "." + m_request.defaultExt;
    const bool exists = fs::exists(chosen, ec);
    const std::string shownName = CSjisText::FromUtf8(fs::path(chosen).filename().string());
    // Without OFN_FILEMUSTEXIST a missing file is accepted, and the caller receives a path that
    // does not exist.
    if (m_request.open && !exists && (m_request.flags & OFN_FILEMUSTEXIST)) {
        AfxMessageBox((shownName + "\r\nFile not found.").c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!m_request.open && exists && (m_request.flags & OFN_OVERWRITEPROMPT)) {
        const std::string question = shownName + " already exists.\r\nDo you want to replace it?";
        if (AfxMessageBox(question.c_str(), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return;
    }
    // Set just before closing, so a refused name never reaches m_chosen.
    m_chosen = chosen;
    EndDialog(IDOK);
}
