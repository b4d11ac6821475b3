#pragma once
// The list of the running missions. Completed by the editor dialogs; until then it closes at once as cancelled.

#include "platform/win32/MessageBox.h"

class CWnd;

class CActiveMissionListDlg {
public:
    explicit CActiveMissionListDlg(CWnd* /*parent*/ = nullptr) {}
    virtual ~CActiveMissionListDlg() = default;
    CActiveMissionListDlg(const CActiveMissionListDlg&) = delete;
    CActiveMissionListDlg& operator=(const CActiveMissionListDlg&) = delete;

    int DoModal() { return IDCANCEL; }
};
