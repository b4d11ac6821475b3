#pragma once
// The name picker every editor picker is built on. A subclass fills the names and, for each
// name, an optional comma-separated detail line whose fields fill columns 1, 2, ...; the
// dialog shows them in a report list, narrows it to a "folder" (a name prefix up to its first
// "/"), sorts on a header click and picks with a double click, Enter or OK; Cancel (Escape)
// picks nothing. A list of one name is
// shown like any other; a picker with no names says so in a message box and ends with IDOK
// and nothing picked. After IDOK the caller reads the picked name and index: an empty name
// (index -1) means nothing was picked, and callers leave their field as it was then.

#include <initializer_list>
#include <utility>

#include "platform/dialog/CComboBox.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"

class CStringListDlg : public CDialog {
public:
    static constexpr UINT IDD = 222;
    static constexpr int IDC_LIST = 2027;
    static constexpr int IDC_FOLDER = 2198;

    explicit CStringListDlg(CWnd* parent = nullptr);
    ~CStringListDlg() override;

    BOOL OnInitDialog() override;
    // OK picks the selected row, as Enter does.
    void OnOK() override;

    // Filled by the subclass: columns, names, detail lines and the window title.
    virtual void FillList();

    // Picks the selected row (nothing selected: an empty name and -1) and ends with IDOK.
    void PickSelected();

    const CString& GetPickedName() const { return m_strPickedName; }
    int GetPickedIndex() const { return m_nPickedIndex; }
    void SetTitleArgument(const char* text) { m_strTitleArgument = text ? text : ""; }
    const CString& GetTitleArgument() const { return m_strTitleArgument; }

    // The direction the next header click sorts in (nonzero: ascending). Shared by every
    // picker for the whole run; tests put it back.
    static int GetSortAscending() { return s_nSortAscending; }
    static void SetSortAscending(int ascending) { s_nSortAscending = ascending; }

    // The folder of a name: its prefix up to and including the first "/", else "".
    static CString FolderOf(const CString& name);

    // Filled by subclasses in FillList.
    CStringArray m_names;
    CStringArray m_details;
    // Results after IDOK.
    CString m_strPickedName;
    int m_nPickedIndex = -1;
    // Set by the caller before DoModal; subclasses put it into their window title.
    CString m_strTitleArgument;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL PreTranslateKeyDown(UINT vk) override;
    const CDialogTemplate* GetTemplate() const override;

    // Inserts the report columns (heading, width) in order.
    void InsertColumns(std::initializer_list<std::pair<const char*, int>> columns);
    // Sets the window title to `format` with the title argument for its "%s".
    void SetTitleWithArgument(const char* format);
    // Appends the entries of an editor guide file found in the data roots: every data line of
    // exactly two fields gives a name (field 1) and its detail line (field 2). No file: nothing.
    void AddGuideFile(const char* fileName);

    CComboBox m_folderCombo;
    CListCtrl m_list;
    int m_nFolderIndex = -1;

private:
    void FillFolders();
    void ShowFolder(const CString& prefix);
    void OnFolderChange();
    void OnListDoubleClick(NMHDR* header, LRESULT* result);
    void OnColumnClick(NMHDR* header, LRESULT* result);
    static int CompareListItems(LPARAM item1, LPARAM item2, LPARAM sortParam);
    CString ColumnText(int nameIndex, int column) const;

    static int s_nSortAscending;
};
