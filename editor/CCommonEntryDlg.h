#pragma once
// The base of every entry list editor: the names of a working copy's entries, grouped into
// folders by the first "/" of a name, with Insert, Remove, Edit, Duplicate, Up and Down. A
// subclass owns the working copy, changes it in its handlers and keeps the names here in step
// through InsertEntryName, SetEntryName, RemoveEntryName and SwapEntryNames. The caller fills
// the working copy before DoModal and takes it back on IDOK; Cancel leaves its data untouched.
// Every index given to or by the handlers is an entry index, never a list row.

#include "editor/CNameUsers.h"
#include "platform/dialog/CComboBox.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/win32/MessageBox.h"

class CCommonEntryDlg : public CDialog {
public:
    enum { IDD = 270 };
    static constexpr int IDC_LIST = 2145;
    static constexpr int IDC_INSERT = 2146;
    static constexpr int IDC_REMOVE = 2147;
    static constexpr int IDC_EDIT = 2148;
    static constexpr int IDC_DUPLICATE = 2149;
    static constexpr int IDC_UP = 2150;
    static constexpr int IDC_DOWN = 2151;
    static constexpr int IDC_FOLDER = 2198;

    explicit CCommonEntryDlg(CWnd* parent = nullptr);

    // The folder of a name: the bytes up to and including its first "/", "" for a root name.
    static CString FolderOf(const CString& name);
    // Whether `name` is shown while `folder` is: a root name under "", else a name that
    // begins with the folder.
    static bool BelongsTo(const CString& name, const CString& folder);

    // The names of a list are the keys its file and the game look entries up by. One rule
    // names every entry: a new entry, or an entry given a new name, may not take a name
    // another entry has; an entry that keeps its name always may, even where another entry
    // has that name too (a file may hold two entries of one name, and editing either must not
    // force a rename).

    // Whether `name` is refused for entry `entry` of `names` (-1: a new entry): it is when it
    // differs from the entry's previous name, names[entry], and an entry of `names` has it.
    static bool IsNameTaken(const CStringArray& names, const CString& name, int entry = -1);
    // When `name` is refused so, tells the user ("<name> is Already Exists.") and answers TRUE.
    static BOOL RefuseTakenName(const CStringArray& names, const CString& name, int entry = -1);
    // `name` followed by "(copy)" as often as it takes to be free in `names`.
    static CString FreeCopyName(const CStringArray& names, const CString& name);
    // Asks `question` (OK / Cancel) before an entry goes; when the loaded data still uses
    // it, the box first says what ("<name> is used by 1 living in the field and 2 mission
    // lines.", CNameUsers::Describe).
    static BOOL ConfirmRemove(const char* question, const CString& name, const CNameUsers& users);
    // Asks (Yes / No) before an entry named `name`, still used as `users` counts, takes the
    // name `newName`: the box says what uses it and that those keep the old name, for nothing
    // else is rewritten. Answers TRUE for Yes, and at once when the name stays or nothing uses
    // it; on No the caller keeps the old name.
    static BOOL ConfirmRename(const CString& name, const CString& newName, const CNameUsers& users);
    // Runs `dlg` for entry `entry` of `names` (-1: a new entry) until it ends with Cancel
    // (FALSE) or with a name (`nameOf(dlg)`) that IsNameTaken lets through (TRUE). A refused
    // name is told with the box and the dialog opens again on what was entered.
    template <class Dialog, class NameOf>
    static BOOL RunForFreeName(Dialog& dlg, const CStringArray& names, int entry, NameOf nameOf)
    {
        for (;;) {
            if (dlg.DoModal() != IDOK)
                return FALSE;
            if (!RefuseTakenName(names, nameOf(dlg), entry))
                return TRUE;
        }
    }

    const CString& GetCurrentFolder() const { return m_currentFolder; }
    const CStringArray& GetEntryNames() const { return m_entryNames; }
    // The entry shown on list row `row`; -1 for -1 or a row past the last.
    int EntryOfRow(int row) const;
    // The list row of entry `index`; -1 when the index is out of range or the entry is not
    // in the shown folder.
    int RowOfEntry(int index) const;

protected:
    const CDialogTemplate* GetTemplate() const override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The subclass sets the title, inserts the list's column and fills the names.
    virtual void Setup() {}
    virtual void OnInsertEntry(int index) { (void)index; }
    virtual void OnRemoveEntry(int index) { (void)index; }
    virtual void OnEditEntry(int index) { (void)index; }
    virtual void OnDuplicateEntry(int index) { (void)index; }
    virtual void OnSwapEntries(int a, int b) { (void)a; (void)b; }

    // The services the subclass calls after changing its working copy.
    void InsertEntryName(int index, const CString& name);
    void SetEntryName(int index, const CString& name);
    void RemoveEntryName(int index);
    void SwapEntryNames(int a, int b);

    // Shows the entries of `folder` in the list.
    void ShowFolder(const CString& folder);
    // The entry of the first selected row; -1 when none is selected.
    int SelectedEntry() const;

    CString m_currentFolder;
    CStringArray m_entryNames;
    CComboBox m_folderCombo;
    CListCtrl m_list;
    int m_folderIndex = -1;

private:
    int SelectedRow() const;
    void SelectRow(int row);
    void AddFolderOf(const CString& name);

    void OnInsert();
    void OnRemove();
    void OnEdit();
    void OnDuplicate();
    void OnUp();
    void OnDown();
    void OnFolderChange();
    void OnListDoubleClick(NMHDR* header, LRESULT* result);
};
