#pragma once
// Sets one value of the mission state store by hand (a debugging aid of the console). OK with
// an empty key keeps the dialog open; Ref... picks a key of the store and shows its value.

#include "platform/dialog/CDialog.h"
#include "platform/mfc/CString.h"

class CStatePropertyDlg : public CDialog {
public:
    static constexpr UINT IDD = 274;
    static constexpr int IDC_KEY = 2158;
    static constexpr int IDC_VALUE = 2159;
    static constexpr int IDC_REF = 4;

    explicit CStatePropertyDlg(CWnd* parent = nullptr);
    ~CStatePropertyDlg() override;

    void OnOK() override;

    CString m_strKey;
    CString m_strValue;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    const CDialogTemplate* GetTemplate() const override;

private:
    void OnRef();
};
