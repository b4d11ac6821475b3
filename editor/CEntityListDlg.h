#pragma once
// The entity picker. Completed by the editor dialogs; until then it closes at once as cancelled.

#include "platform/win32/MessageBox.h"
#include "platform/mfc/CString.h"

class CWnd;

class CEntityListDlg {
public:
    explicit CEntityListDlg(CWnd* /*parent*/ = nullptr) {}
    virtual ~CEntityListDlg() = default;
    CEntityListDlg(const CEntityListDlg&) = delete;
    CEntityListDlg& operator=(const CEntityListDlg&) = delete;

    int DoModal() { return IDCANCEL; }
    // The picked name after IDOK; empty when none.
    CString GetPickedName() const { return CString(); }
};
