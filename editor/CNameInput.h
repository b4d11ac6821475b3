#pragma once
// Asks for one name (an action name of a field material). The caller presets m_strName and
// the names it must not take (m_takenNames: the material's other actions) and takes the name
// back on IDOK. A quote, a name of m_takenNames and a keyword of the material's lines are
// refused: the file would not read them back as the action.

#include "platform/dialog/CDialog.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"

class CNameInput : public CDialog {
public:
    enum { IDD = 277 };
    static constexpr int IDC_NAME = 2160;

    explicit CNameInput(CWnd* parent = nullptr);

    CString m_strName;
    CStringArray m_takenNames;

protected:
    const CDialogTemplate* GetTemplate() const override;
    void DoDataExchange(CDataExchange* pDX) override;
};
