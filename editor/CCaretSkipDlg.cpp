/*
 * Moves three coordinates between the edit fields and m_fX, m_fY and m_fZ. Both buttons follow one
 * path: read the fields into the members, change the members, then write them back to the fields.
 * A read that fails ends the handler before anything is changed. The members are floats, while the
 * caret position taken from a picked object is held in doubles and is narrowed on the way.
 */
#include "editor/CCaretSkipDlg.h"

#include <cmath>

#include "editor/CFurnitureListDlg.h"
#include "editor/CMapEditor.h"
#include "platform/dialog/CDataExchange.h"
#include "platform/dialog/CDialogTemplate.h"
#include "platform/dialog/DDX.h"
#include "world/CObjParts.h"

namespace {

// Adding +0 turns a -0 (from -0.4 cut, or a "-0.0000" read) into 0, so the edit shows "0".
float WithoutNegativeZero(float value)
{
    // This relies on IEEE addition, where -0 + +0 is +0; a compiler mode that drops signed zeros
    // could remove it.
    return value + 0.0f;
}

}  // namespace

CCaretSkipDlg::CCaretSkipDlg(CWnd* parent) : CDialog(IDD, parent)
{
    MapCommand(IDC_OBJECT, BN_CLICKED, &CCaretSkipDlg::OnObject);
    MapCommand(IDC_TRIM, BN_CLICKED, &CCaretSkipDlg::OnTrim);
}

CCaretSkipDlg::~CCaretSkipDlg() = default;

const CDialogTemplate* CCaretSkipDlg::GetTemplate() const
{
    // Built once, on the first call, and kept for the life of the program, so the returned pointer
    // stays valid.
    static const CDialogTemplate dialogTemplate = [] {
        CDialogTemplate t("Caret Skip", 300, 130);
        t.Add(DialogControlKind::Static, -1, "X", 0, 3, 20, 18)
            .Add(DialogControlKind::Edit, IDC_X, "", 25, 0, 160, 22)
            .Add(DialogControlKind::Static, -1, "Y", 0, 33, 20, 18)
            .Add(DialogControlKind::Edit, IDC_Y, "", 25, 30, 160, 22)
            .Add(DialogControlKind::Static, -1, "Z", 0, 63, 20, 18)
            .Add(DialogControlKind::Edit, IDC_Z, "", 25, 60, 160, 22)
            .Add(DialogControlKind::PushButton, IDC_OBJECT, "Object...", 200, 0, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_TRIM, "Trim", 200, 30, 100, 24)
            .Add(DialogControlKind::PushButton, IDOK, "OK", 110, 100, 90, 26, BS_DEFPUSHBUTTON)
            .Add(DialogControlKind::PushButton, IDCANCEL, "Cancel", 210, 100, 90, 26);
        return t;
    }();
    return &dialogTemplate;
}

void CCaretSkipDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_X, m_editX);
    DDX_Text(pDX, IDC_X, m_fX);
    DDX_Text(pDX, IDC_Y, m_fY);
    DDX_Text(pDX, IDC_Z, m_fZ);
}

BOOL CCaretSkipDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_editX.SetFocus();
    return TRUE;
}

void CCaretSkipDlg::OnObject()
{
    // A field that is not a number keeps the focus and its text: nothing is picked over it.
    if (!UpdateData(TRUE))
        return;
    CFurnitureListDlg picker;
    picker.SetTitleArgument("Caret Skip");
    if (picker.DoModal() != IDOK)
        return;
    // OK without a picked object leaves the three values as they were.
    const CObjParts* object = picker.GetPickedObject();
    if (object == nullptr)
        return;
    // The caret cube on the object, turned or not: at its position when it is not turned.
    const CDoubleVector caret = CMapEditor::GetInstance()->GetCaretAt(*object);
    m_fX = WithoutNegativeZero(static_cast<float>(caret.x));
    m_fY = WithoutNegativeZero(static_cast<float>(caret.y));
    m_fZ = WithoutNegativeZero(static_cast<float>(caret.z));
    UpdateData(FALSE);
}

void CCaretSkipDlg::OnTrim()
{
    // The typed text must reach the members first, or the trim would work on older values and then
    // overwrite what was entered.
    if (!UpdateData(TRUE))
        return;
    // Cuts toward zero, not down: 2.7 gives 2, -2.7 gives -2, and -0.4 gives -0, which the helper
    // turns into 0.
    m_fX = WithoutNegativeZero(std::trunc(m_fX));
    m_fY = WithoutNegativeZero(std::trunc(m_fY));
    m_fZ = WithoutNegativeZero(std::trunc(m_fZ));
    UpdateData(FALSE);
}
