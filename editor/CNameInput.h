#pragma once
// Asks for one name (an action name of a field material). The caller presets m_strName and
// takes it back on IDOK; nothing is checked.

#include "platform/dialog/CDialog.h"
#include "platform/mfc/CString.h"

class CNameInput : public CDialog {
public:
    enum { IDD = 277 };
    static constexpr int IDC_NAME = 2160;

    explicit CNameInput(CWnd* parent = nullptr);

    CString m_strName;

protected:
    const CDialogTemplate* GetTemplate() const override;
    void DoDataExchange(CDataExchange* pDX) override;
};
