/*
 * Edits one key and value of the state manager. Ref and OK both read the edits into the members
 * first and stop if a check refuses them. Ref then replaces both members with a picked key and its
 * current value, while the manager is written only by OK.
 */
#include "editor/CStatePropertyDlg.h"

#include "editor/CCheatMissionStateListDlg.h"
#include "editor/PickName.h"
#include "engine/CStateManager.h"
#include "platform/dialog/CDataExchange.h"
#include "platform/dialog/CDialogTemplate.h"
#include "platform/dialog/DDX.h"

CStatePropertyDlg::CStatePropertyDlg(CWnd* parent) : CDialog(IDD, parent)
{
    MapCommand(IDC_REF, BN_CLICKED, &CStatePropertyDlg::OnRef);
}

CStatePropertyDlg::~CStatePropertyDlg() = default;

const CDialogTemplate* CStatePropertyDlg::GetTemplate() const
{
    // Built on the first call and shared by every later one, so the returned pointer stays valid
    // after the dialog is gone.
    static const CDialogTemplate dialogTemplate = [] {
        CDialogTemplate t("MissionState", 420, 110);
        t.Add(DialogControlKind::Static, -1, "Key", 0, 3, 60, 18)
            .Add(DialogControlKind::Edit, IDC_KEY, "", 65, 0, 260, 22)
            .Add(DialogControlKind::PushButton, IDC_REF, "Ref...", 335, 0, 80, 24)
            .Add(DialogControlKind::Static, -1, "Value", 0, 33, 60, 18)
            .Add(DialogControlKind::Edit, IDC_VALUE, "", 65, 30, 350, 22)
            .Add(DialogControlKind::PushButton, IDOK, "OK", 235, 75, 85, 26, BS_DEFPUSHBUTTON)
            .Add(DialogControlKind::PushButton, IDCANCEL, "Cancel", 330, 75, 85, 26);
        return t;
    }();
    return &dialogTemplate;
}

void CStatePropertyDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The store writes keys and values between double quotes with nothing escaped: a quote
    // typed into either would break the saved line.
    DDX_Text(pDX, IDC_KEY, m_strKey);
    DDV_RefuseChars(pDX, m_strKey, "\"");
    DDX_Text(pDX, IDC_VALUE, m_strValue);
    DDV_RefuseChars(pDX, m_strValue, "\"");
}

void CStatePropertyDlg::OnRef()
{
    if (!UpdateData(TRUE))
        return;
    // Nothing picked leaves the key and the value as they were.
    const CString picked = PickName<CCheatMissionStateListDlg>(nullptr);
    if (picked.IsEmpty())
        return;
    m_strKey = picked;
    // The picked key's stored value replaces whatever was typed in the value field.
    m_strValue = CStateManager::GetInstance()->GetState(m_strKey);
    UpdateData(FALSE);
}

void CStatePropertyDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // With an empty key nothing is stored and the dialog stays open, as EndDialog is not reached;
    // an empty value is let through.
    if (m_strKey.IsEmpty())
        return;
    CStateManager::GetInstance()->SetState(m_strKey, m_strValue);
    EndDialog(IDOK);
}
