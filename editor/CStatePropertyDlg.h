#pragma once
// Sets one mission-state value by hand. Completed by the editor dialogs; until then it closes at once as cancelled.

#include "platform/win32/MessageBox.h"

class CWnd;

class CStatePropertyDlg {
public:
    explicit CStatePropertyDlg(CWnd* /*parent*/ = nullptr) {}
    virtual ~CStatePropertyDlg() = default;
    CStatePropertyDlg(const CStatePropertyDlg&) = delete;
    CStatePropertyDlg& operator=(const CStatePropertyDlg&) = delete;

    int DoModal() { return IDCANCEL; }
};
