#pragma once
// The state of one UpdateData pass: its direction, the control being exchanged, and whether
// a check failed.

#include "platform/win32/WinTypes.h"

class CDialog;
class CWnd;

class CDataExchange {
public:
    CDataExchange(CDialog* dialog, BOOL saveAndValidate);

    // Remembers the control being exchanged (the focus goes there when a check fails).
    CWnd* PrepareCtrl(int id);
    CWnd* PrepareEditCtrl(int id);
    // port: marks the pass failed instead of throwing; the DDX functions after it do nothing
    // and UpdateData answers FALSE. The focus goes to the control last prepared.
    void Fail();
    bool HasFailed() const { return m_failed; }
    // The control last prepared; 0 when none was.
    int LastControlId() const { return m_hasLast ? m_lastId : 0; }

    BOOL m_bSaveAndValidate;
    CDialog* m_pDlgWnd;

private:
    int m_lastId = 0;
    bool m_hasLast = false;
    bool m_failed = false;
};
