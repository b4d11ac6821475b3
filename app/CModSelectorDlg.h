#pragma once
// The "MOD Selector": lists the MOD folders of the program folder (sub-folders with a
// "mod.txt" of author, name and description) and lets the user pick one at start-up.

#include "platform/dialog/CDialog.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"

class CModSelectorDlg : public CDialog {
public:
    static constexpr UINT IDD = 291;
    static constexpr int IDC_MODLIST = 2225;

    // Scans the MOD folders at once; the number found decides whether the dialog is shown.
    explicit CModSelectorDlg(CWnd* parent = nullptr);
    ~CModSelectorDlg() override;

    // Fills both arrays from the program folder: every sub-folder, in name order, whose name
    // begins neither "__" nor "." and whose "mod.txt" has at least three lines.
    void ScanModFolders();

    BOOL OnInitDialog() override;
    // The chosen folder becomes that of the selected row ("" with none); ends with OK.
    void OnOK() override;

    // The chosen folder after OK ("" with no selection).
    const CString& GetChosenFolder() const { return m_strChosenFolder; }
    const CStringArray& GetFolders() const { return m_folders; }
    // "%s,%s,%s" of the quoted author, name and description, parallel to the folders.
    const CStringArray& GetEntries() const { return m_entries; }
    int GetModCount() const { return m_folders.GetSize(); }

    // The direction of the next column sort: 1 ascending, 0 descending; flips after a sort.
    static int GetSortAscending();
    static void SetSortAscending(int ascending);

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnColumnClick(NMHDR* header, LRESULT* result);
    void OnDoubleClick(NMHDR* header, LRESULT* result);
    static int CompareRows(LPARAM data1, LPARAM data2, LPARAM param);
    CString FieldOf(int entry, int column) const;

    CListCtrl m_list;
    CString m_strChosenFolder;
    CStringArray m_folders;
    CStringArray m_entries;
    int m_nSortColumn = 0;
};
