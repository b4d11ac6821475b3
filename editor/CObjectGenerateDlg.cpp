/*
 * Edits the name of a map piece as text: OnInitDialog splits m_strName into kind, sizes and
 * posture, the controls show them, and OnOK joins them again through BuildName. Control values
 * move through DoDataExchange, so UpdateData has to succeed before the members are tested.
 * m_strName changes only after the sizes pass, which leaves the caller's name untouched on Cancel
 * or refused input.
 */
#include "editor/CObjectGenerateDlg.h"

#include <cmath>

#include "core/DataLine.h"
#include "platform/dialog/CDataExchange.h"
#include "platform/dialog/CDialogTemplate.h"
#include "platform/dialog/DDX.h"
#include "platform/mfc/CStringArray.h"
#include "platform/win32/MessageBox.h"

namespace {

constexpr float kLargestSize = 65535.0f;

}  // namespace

CObjectGenerateDlg::CObjectGenerateDlg(CWnd* parent) : CDialog(IDD, parent)
{
}

CObjectGenerateDlg::~CObjectGenerateDlg() = default;

const CDialogTemplate* CObjectGenerateDlg::GetTemplate() const
{
    // Built on the first call and kept for the rest of the run, so the returned pointer stays
    // valid after the call.
    static const CDialogTemplate dialogTemplate = [] {
        CDialogTemplate t("ObjectGenerate", 320, 190);
        // Both combos are CBS_DROPDOWN, so a kind or posture outside the listed entries can be
        // typed; the other methods have to cope with free text.
        t.Add(DialogControlKind::Static, -1, "Type", 0, 3, 60, 18)
            .Add(DialogControlKind::ComboBox, IDC_TYPE, "", 70, 0, 240, 22, CBS_DROPDOWN)
            .WithEntries({"wall/", "wall_delta/", "floor/", "floor_delta/", "slope/", "corner_bottom/", "corner_top/",
                          "mountain/", "slant/", "roof/", "roof_delta/", "roof_slope/", "roof_corner_bottom/",
                          "roof_corner_top/", "roof_mountain/"})
            .Add(DialogControlKind::Static, -1, "Size X", 0, 33, 60, 18)
            .Add(DialogControlKind::Edit, IDC_SIZE_X, "", 70, 30, 70, 22)
            .Add(DialogControlKind::Static, -1, "Y", 150, 33, 14, 18)
            .Add(DialogControlKind::Edit, IDC_SIZE_Y, "", 165, 30, 70, 22)
            .Add(DialogControlKind::Static, -1, "Z", 240, 33, 14, 18)
            .Add(DialogControlKind::Edit, IDC_SIZE_Z, "", 255, 30, 55, 22)
            .Add(DialogControlKind::Static, -1, "Posture", 0, 63, 60, 18)
            .Add(DialogControlKind::ComboBox, IDC_POSTURE, "", 70, 60, 120, 22, CBS_DROPDOWN)
            .WithEntries({"", "lt", "lb", "rt", "rb"})
            .Add(DialogControlKind::PushButton, IDOK, "OK", 120, 150, 90, 26, BS_DEFPUSHBUTTON)
            .Add(DialogControlKind::PushButton, IDCANCEL, "Cancel", 220, 150, 90, 26);
        return t;
    }();
    return &dialogTemplate;
}

void CObjectGenerateDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Both end up in the definition name, which the map file writes between quotes.
    DDX_CBString(pDX, IDC_TYPE, m_strType);
    DDV_RefuseChars(pDX, m_strType, "\"");
    DDX_CBString(pDX, IDC_POSTURE, m_strPosture);
    DDV_RefuseChars(pDX, m_strPosture, "\"");
    DDX_Text(pDX, IDC_SIZE_X, m_fSizeX);
    DDX_Text(pDX, IDC_SIZE_Y, m_fSizeY);
    DDX_Text(pDX, IDC_SIZE_Z, m_fSizeZ);
}

BOOL CObjectGenerateDlg::OnInitDialog()
{
    const int slash = m_strName.Find('/');
    // With "wall/4x3_lt" the slash is at 4, so the type is "wall/" with its slash and the rest
    // splits at "_" into "4x3" and "lt". Without a slash the type is empty and the whole name is
    // split.
    m_strType = slash < 0 ? CString() : m_strName.Left(slash + 1);
    const CString rest = slash < 0 ? m_strName : m_strName.Mid(slash + 1);
    CStringArray fields;
    const int count = SplitFields(rest, fields, "_", TRUE);
    // A part that is not there leaves its member at the value it had, such as the size of 1 set in
    // the header.
    if (count >= 1) {
        const D3DXVECTOR3 size = ParseSizeVector(fields[0]);
        m_fSizeX = size.x;
        m_fSizeY = size.y;
        m_fSizeZ = size.z;
    }
    if (count >= 2)
        m_strPosture = fields[1];

    CDialog::OnInitDialog();
    // The combos pick an entry by a case-blind prefix; the name's own spelling is shown, so
    // that OK gives the name back as it came.
    SetDlgItemText(IDC_TYPE, m_strType);
    SetDlgItemText(IDC_POSTURE, m_strPosture);
    return TRUE;
}

bool CObjectGenerateDlg::IsFlatType(const CString& type)
{
    return type == "wall/" || type == "wall_delta/" || type == "floor/" || type == "floor_delta/";
}

// The type brings its own slash, so the formats add none. Kind "wall/" with 4.9, 3 and "lt" gives
// "wall/4x3_lt"; an empty posture still leaves the underscore at the end.
CString CObjectGenerateDlg::BuildName(const CString& type, float x, float y, float z, const CString& posture)
{
    const int sx = static_cast<int>(std::trunc(x));
    const int sy = static_cast<int>(std::trunc(y));
    const int sz = static_cast<int>(std::trunc(z));
    CString name;
    if (IsFlatType(type))
        name.Format("%s%dx%d_%s", type.GetString(), sx, sy, posture.GetString());
    else
        name.Format("%s%dx%dx%d_%s", type.GetString(), sx, sy, sz, posture.GetString());
    return name;
}

void CObjectGenerateDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Z stands last, so that a count of 2 leaves it out of the test.
    const struct {
        int id;
        float value;
    } sizes[] = {{IDC_SIZE_X, m_fSizeX}, {IDC_SIZE_Y, m_fSizeY}, {IDC_SIZE_Z, m_fSizeZ}};
    // A flat kind's name has no Z: its field cannot spoil the name.
    const int checked = IsFlatType(m_strType) ? 2 : 3;
    for (int i = 0; i < checked; ++i) {
        const auto& size = sizes[i];
        // Negated test, so that anything that is no number in range is refused too.
        if (!(size.value >= 0.0f && size.value <= kLargestSize)) {
            AfxMessageBox("Size must be 0 to 65535.", MB_OK);
            GotoDlgCtrl(GetDlgItem(size.id));
            return;
        }
    }
    m_strName = BuildName(m_strType, m_fSizeX, m_fSizeY, m_fSizeZ, m_strPosture);
    EndDialog(IDOK);
}
