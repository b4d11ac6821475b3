/*
 * Builds a one-field name dialog in code and checks the name while the dialog data is exchanged.
 * Filling the field runs no checks of its own; reading it back tests for a quote, then a keyword,
 * then a taken name, and stops at the first refusal.
 */
#include "editor/CNameInput.h"

#include "editor/CCommonEntryDlg.h"
#include "platform/dialog/CDataExchange.h"
#include "platform/dialog/CDialogTemplate.h"
#include "platform/dialog/DDX.h"
#include "platform/win32/MessageBox.h"
#include "world/CFieldMaterial.h"

CNameInput::CNameInput(CWnd* parent) : CDialog(IDD, parent), m_strName("(New)") {}

const CDialogTemplate* CNameInput::GetTemplate() const
{
    // Built on the first call and shared by all instances, so the returned pointer outlives the
    // dialog.
    static const CDialogTemplate dialogTemplate = [] {
        CDialogTemplate t("Name", 320, 80);
        t.Add(DialogControlKind::Static, -1, "Name", 8, 11, 50, 18)
            .Add(DialogControlKind::Edit, IDC_NAME, "", 60, 8, 250, 22)
            .Add(DialogControlKind::PushButton, IDOK, "OK", 116, 44, 94, 26, BS_DEFPUSHBUTTON)
            .Add(DialogControlKind::PushButton, IDCANCEL, "Cancel", 216, 44, 94, 26);
        return t;
    }();
    return &dialogTemplate;
}

void CNameInput::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The field material file writes action names between quotes with nothing escaped.
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDV_RefuseChars(pDX, m_strName, "\"");
    // A name already refused for a quote gets no further test.
    if (!pDX->m_bSaveAndValidate || pDX->HasFailed())
        return;
    // The reader takes a keyword for the material's number, and merges two actions of one name.
    if (CFieldMaterial::IsKeyword(m_strName)) {
        CString text;
        text.Format("%s is a keyword of the field material file and cannot name an action.", m_strName.GetString());
        AfxMessageBox(text, MB_ICONEXCLAMATION);
        pDX->Fail();
        // Without this return, a keyword that is also taken would be refused twice.
        return;
    }
    if (CCommonEntryDlg::RefuseTakenName(m_takenNames, m_strName))
        pDX->Fail();
}
