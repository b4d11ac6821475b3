#pragma once
// The item picker. Completed by the editor dialogs; until then it closes at once as cancelled.

#include "platform/win32/MessageBox.h"
#include "platform/mfc/CString.h"

class CWnd;

class CItemListDlg {
public:
    explicit CItemListDlg(CWnd* /*parent*/ = nullptr) {}
    virtual ~CItemListDlg() = default;
    CItemListDlg(const CItemListDlg&) = delete;
    CItemListDlg& operator=(const CItemListDlg&) = delete;

    int DoModal() { return IDCANCEL; }
    // The picked name after IDOK; empty when none.
    CString GetPickedName() const { return CString(); }
};
