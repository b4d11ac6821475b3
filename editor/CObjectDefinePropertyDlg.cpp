/*
 * Edits one object definition through plain member values. The caller loads them from a
 * definition, or keeps the defaults for a new one, runs the dialog and stores them back after OK.
 * The two combo boxes work by index while the dialog is open: opening turns the stored names into
 * indexes, and OK turns the chosen indexes back into names, which are what gets stored. The pick
 * and edit buttons first read the controls into the members, change one member and then write all
 * of them back. Functions are copied in depth at each handover, so no two holders share one.
 */
#include "editor/CObjectDefinePropertyDlg.h"

#include "core/CDoubleVector.h"
#include "editor/CEditorFileChoice.h"
#include "editor/CModelListDlg.h"
#include "editor/CObjectDefineFunctionEntryDlg.h"
#include "editor/CObjectDefineListDlg.h"
#include "editor/PickName.h"
#include "platform/dialog/DDX.h"
#include "platform/win32/MessageBox.h"
#include "world/CCollision.h"
#include "world/CFieldMaterial.h"
#include "world/CFieldMaterialManager.h"
#include "world/CObjFunction.h"
#include "world/CObjPartsDefine.h"

#include <memory>

namespace {

// Replaces the contents of the target with copies of its own, leaving out null entries, so indexes
// can shift. The two collections must be different objects, since the target is emptied before the
// source is read.
void CopyFunctions(const CObjFunctionCollection& from, CObjFunctionCollection& to)
{
    to.RemoveAll();
    for (int i = 0; i < from.GetSize(); ++i) {
        const CObjFunction* function = from.GetAt(i);
        if (!function)
            continue;
        auto copy = std::make_unique<CObjFunction>();
        copy->CopyFrom(*function);
        to.Add(std::move(copy));
    }
}

void ToFloats(const CDoubleVector& v, float (&out)[3])
{
    out[0] = static_cast<float>(v.x);
    out[1] = static_cast<float>(v.y);
    out[2] = static_cast<float>(v.z);
}

CDoubleVector ToVector(const float (&v)[3])
{
    return CDoubleVector(v[0], v[1], v[2]);
}

// The entry equal to `text` byte for byte (the combo's own search ignores case, and material
// names are looked up exactly), or CB_ERR.
int FindExact(const CComboBox& combo, const CString& text)
{
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString entry;
        combo.GetLBText(i, entry);
        if (entry == text)
            return i;
    }
    return CB_ERR;
}

}  // namespace

CObjectDefinePropertyDlg::CObjectDefinePropertyDlg(CWnd* parent) : CDialog(IDD, parent)
{
    // The three pick buttons and the function editor share one pattern: read the controls, change
    // a member, write the controls.
    MapCommand(IDC_NAME_REF, BN_CLICKED, &CObjectDefinePropertyDlg::OnRefName);
    MapCommand(IDC_MODEL_REF, BN_CLICKED, &CObjectDefinePropertyDlg::OnRefModel);
    MapCommand(IDC_TEXTURE_REF, BN_CLICKED, &CObjectDefinePropertyDlg::OnRefTexture);
    MapCommand(IDC_EDIT_FUNCTIONS, BN_CLICKED, &CObjectDefinePropertyDlg::OnEditFunctions);
    MapCommand(IDC_COLLISION_FLAGS[CCollision::kSwitchCollision], BN_CLICKED,
               &CObjectDefinePropertyDlg::UpdateCollisionChecks);
    MapCommand(IDC_COLLISION_FLAGS[CCollision::kSwitchSlope], BN_CLICKED,
               &CObjectDefinePropertyDlg::UpdateCollisionChecks);
}

CObjectDefinePropertyDlg::~CObjectDefinePropertyDlg() = default;

const CDialogTemplate* CObjectDefinePropertyDlg::GetTemplate() const
{
    static const CDialogTemplate dialogTemplate = [] {
        CDialogTemplate t("Object Define Property", 560, 520);
        // Lays out a label and three edit fields in one line: the fields start at x 152, 242 and
        // 332, and the label sits 3 lower than the fields to line up with their text. It adds to t
        // by reference, so the calls between the chains below keep the order of the controls.
        auto xyz = [&t](const char* label, int y, const int (&ids)[3]) {
            t.Add(DialogControlKind::Static, -1, label, 8, y + 3, 142, 18);
            for (int i = 0; i < 3; ++i)
                t.Add(DialogControlKind::Edit, ids[i], "", 152 + 90 * i, y, 84, 22);
        };
        t.Add(DialogControlKind::Static, -1, "Name", 8, 11, 142, 18)
            .Add(DialogControlKind::Edit, IDC_NAME, "", 152, 8, 312, 22)
            .Add(DialogControlKind::PushButton, IDC_NAME_REF, "Ref...", 470, 8, 80, 22)
            .Add(DialogControlKind::Static, -1, "[Model]", 8, 39, 142, 18)
            .Add(DialogControlKind::Edit, IDC_MODEL, "", 152, 36, 312, 22)
            .Add(DialogControlKind::PushButton, IDC_MODEL_REF, "Ref...", 470, 36, 80, 22);
        xyz("Offset", 64, IDC_MODEL_OFFSET);
        xyz("Scale", 92, IDC_MODEL_SCALE);
        t.Add(DialogControlKind::Static, -1, "[Material]", 8, 123, 142, 18)
            .Add(DialogControlKind::Edit, IDC_TEXTURE, "", 152, 120, 312, 22)
            .Add(DialogControlKind::PushButton, IDC_TEXTURE_REF, "Ref...", 470, 120, 80, 22)
            .Add(DialogControlKind::Static, -1, "[FieldMaterial]", 8, 151, 142, 18)
            .Add(DialogControlKind::ComboBox, IDC_FIELD_MATERIAL, "", 152, 148, 312, 22, CBS_DROPDOWNLIST)
            .Add(DialogControlKind::Static, -1, "[CollisionType]", 8, 179, 142, 18)
            .Add(DialogControlKind::ComboBox, IDC_COLLISION_TYPE, "", 152, 176, 312, 22, CBS_DROPDOWNLIST)
            .Add(DialogControlKind::Static, -1, "[CollisionEnable]", 8, 207, 142, 18)
            .Add(DialogControlKind::CheckBox, IDC_COLLISION_FLAGS[0], "Collision", 152, 204, 100, 20)
            .Add(DialogControlKind::CheckBox, IDC_COLLISION_FLAGS[1], "Top", 152, 228, 100, 20)
            .Add(DialogControlKind::CheckBox, IDC_COLLISION_FLAGS[2], "Bottom", 262, 228, 100, 20)
            .Add(DialogControlKind::CheckBox, IDC_COLLISION_FLAGS[4], "Left", 152, 252, 100, 20)
            .Add(DialogControlKind::CheckBox, IDC_COLLISION_FLAGS[3], "Right", 262, 252, 100, 20)
            .Add(DialogControlKind::CheckBox, IDC_COLLISION_FLAGS[5], "Fore", 152, 276, 100, 20)
            .Add(DialogControlKind::CheckBox, IDC_COLLISION_FLAGS[6], "Back", 262, 276, 100, 20)
            .Add(DialogControlKind::CheckBox, IDC_COLLISION_FLAGS[7], "Slope", 372, 228, 100, 20)
            .Add(DialogControlKind::CheckBox, IDC_COLLISION_FLAGS[8], "RoofSlope", 372, 252, 100, 20);
        xyz("Collision offset", 302, IDC_COLLISION_OFFSET);
        xyz("Collision size", 330, IDC_COLLISION_SIZE);
        t.Add(DialogControlKind::Static, -1, "[FunctionArea]", 8, 361, 142, 18)
            .Add(DialogControlKind::CheckBox, IDC_WATER, "Water", 152, 358, 100, 20);
        xyz("Area offset", 384, IDC_AREA_OFFSET);
        xyz("Area size", 412, IDC_AREA_SIZE);
        t.Add(DialogControlKind::Static, -1, "[Function]", 8, 443, 142, 18)
            .Add(DialogControlKind::Edit, IDC_FUNCTION_TEXT, "", 152, 440, 312, 44, ES_MULTILINE | ES_READONLY)
            .Add(DialogControlKind::PushButton, IDC_EDIT_FUNCTIONS, "Edit...", 470, 440, 80, 22)
            .Add(DialogControlKind::PushButton, IDOK, "OK", 344, 490, 100, 24, BS_DEFPUSHBUTTON)
            .Add(DialogControlKind::PushButton, IDCANCEL, "Cancel", 450, 490, 100, 24);
        return t;
    }();
    return &dialogTemplate;
}

void CObjectDefinePropertyDlg::DoDataExchange(CDataExchange* pDX)
{
    // Runs in both directions, so the order here is also the order in which input is checked when
    // the controls are read. Each refusal test directly follows the exchange of the text it tests.
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FIELD_MATERIAL, m_fieldMaterialCombo);
    DDX_Control(pDX, IDC_COLLISION_TYPE, m_collisionTypeCombo);
    // The texts are written between quotes in the definition file.
    DDX_Text(pDX, IDC_NAME, m_name);
    DDV_RefuseChars(pDX, m_name, "\"");
    DDX_Text(pDX, IDC_MODEL, m_model);
    DDV_RefuseChars(pDX, m_model, "\"");
    DDX_Text(pDX, IDC_TEXTURE, m_texture);
    DDV_RefuseChars(pDX, m_texture, "\"");
    // Only positions are exchanged for the combo boxes. The matching names in m_fieldMaterial and
    // m_collisionType are brought up to date in OnOK.
    DDX_CBIndex(pDX, IDC_FIELD_MATERIAL, m_fieldMaterialIndex);
    DDX_CBIndex(pDX, IDC_COLLISION_TYPE, m_collisionTypeIndex);
    for (int i = 0; i < 3; ++i) {
        DDX_Text(pDX, IDC_MODEL_OFFSET[i], m_modelOffset[i]);
        DDX_Text(pDX, IDC_MODEL_SCALE[i], m_modelScale[i]);
        DDX_Text(pDX, IDC_COLLISION_OFFSET[i], m_collisionOffset[i]);
        DDX_Text(pDX, IDC_COLLISION_SIZE[i], m_collisionSize[i]);
        DDX_Text(pDX, IDC_AREA_OFFSET[i], m_areaOffset[i]);
        DDX_Text(pDX, IDC_AREA_SIZE[i], m_areaSize[i]);
    }
    for (int i = 0; i < kFlagCount; ++i)
        DDX_Check(pDX, IDC_COLLISION_FLAGS[i], m_collisionFlags[i]);
    DDX_Check(pDX, IDC_WATER, m_water);
    DDX_Text(pDX, IDC_FUNCTION_TEXT, m_functionText);
}

void CObjectDefinePropertyDlg::LoadFromDefine(const CObjPartsDefine& define)
{
    // Tells OnInitDialog that an unlisted or empty material belongs to a real definition and must
    // be offered, not replaced by the first one.
    m_loaded = true;
    m_name = define.GetName();
    m_model = define.GetModelName();
    const D3DXVECTOR3& offset = define.GetOffset();
    const D3DXVECTOR3& scale = define.GetScale();
    m_modelOffset[0] = offset.x;
    m_modelOffset[1] = offset.y;
    m_modelOffset[2] = offset.z;
    m_modelScale[0] = scale.x;
    m_modelScale[1] = scale.y;
    m_modelScale[2] = scale.z;
    m_texture = define.GetTexture();
    m_fieldMaterial = define.GetFieldMaterial();
    m_water = define.GetAreaType();
    // A definition without a volume leaves the type, switches, offsets and sizes as they were,
    // which in a new dialog means the defaults. Loading a second definition into the same dialog
    // would therefore keep those values from the first.
    if (const CCollision* volume = define.GetCollision()) {
        // The stored offset and size, not the normalised bounds: a negative size mirrors the
        // shape and must come back as it was.
        ToFloats(volume->GetOffset(), m_collisionOffset);
        ToFloats(volume->GetSizeVector(), m_collisionSize);
        m_collisionType = volume->GetTypeName();
        for (int i = 0; i < kFlagCount; ++i)
            m_collisionFlags[i] = volume->GetSwitch(i);
        ToFloats(volume->GetFunctionAreaOffset(), m_areaOffset);
        ToFloats(volume->GetFunctionAreaSizeVector(), m_areaSize);
    }
    CopyFunctions(define.GetFunctions(), m_functions);
    UpdateFunctionText();
}

// Writes the members as they stand and does not look at the combo indexes, so it relies on OnOK
// having turned them into names.
void CObjectDefinePropertyDlg::StoreToDefine(CObjPartsDefine& define) const
{
    define.SetName(m_name);
    define.SetModelName(m_model);
    define.SetOffset(D3DXVECTOR3(m_modelOffset[0], m_modelOffset[1], m_modelOffset[2]));
    define.SetScale(D3DXVECTOR3(m_modelScale[0], m_modelScale[1], m_modelScale[2]));
    define.SetTexture(m_texture);
    define.SetFieldMaterial(m_fieldMaterial);
    define.SetAreaType(m_water);
    // The type is set before the volume is fetched, so the switches, offsets and sizes below go to
    // the volume the definition holds under its new type. If it holds none, they are not stored.
    define.SetCollisionType(m_collisionType);
    if (CCollision* volume = define.GetCollision()) {
        for (int i = 0; i < kFlagCount; ++i)
            volume->SetSwitch(i, m_collisionFlags[i]);
        volume->SetOffset(ToVector(m_collisionOffset));
        volume->SetSizeVector(ToVector(m_collisionSize));
        volume->SetFunctionAreaOffset(ToVector(m_areaOffset));
        volume->SetFunctionAreaSizeVector(ToVector(m_areaSize));
    }
    CopyFunctions(m_functions, define.GetFunctions());
}

// Rebuilds the member only; the read-only field changes at the next UpdateData(FALSE). Functions
// named Start and Stop give "Start\nStop\n".
void CObjectDefinePropertyDlg::UpdateFunctionText()
{
    m_functionText.Empty();
    for (int i = 0; i < m_functions.GetSize(); ++i) {
        if (const CObjFunction* function = m_functions.GetAt(i))
            m_functionText += function->GetName() + "\n";
    }
}

BOOL CObjectDefinePropertyDlg::OnInitDialog()
{
    // The base class runs the first exchange, which binds both combo members; they cannot be
    // filled before that.
    CDialog::OnInitDialog();
    SetWindowText("Object Define Property");

    m_fieldMaterialCombo.ResetContent();
    const CFieldMaterialManager* materials = CFieldMaterialManager::GetInstance();
    for (int i = 0; i < materials->GetCount(); ++i) {
        if (const CFieldMaterial* material = materials->GetItemByIndex(static_cast<WORD>(i)))
            m_fieldMaterialCombo.AddString(material->GetName());
    }
    // The position is looked up in the combo and not taken from the manager's index, because a
    // null material is skipped above and shifts the later entries.
    m_fieldMaterialIndex = FindExact(m_fieldMaterialCombo, m_fieldMaterial);
    // AddString returns the position of the extra entry: with four materials listed, an unlisted
    // name is appended and selected as entry 4.
    if (m_fieldMaterialIndex == CB_ERR) {
        // A loaded definition keeps its material, even one this stage does not list (or
        // none); only a new one starts on the first material.
        m_fieldMaterialIndex = m_loaded ? m_fieldMaterialCombo.AddString(m_fieldMaterial) : 0;
    }

    m_collisionTypeCombo.ResetContent();
    for (const char* type : kCollisionTypes)
        m_collisionTypeCombo.AddString(type);
    // A type that is empty or not in the list falls back to entry 0, "Box". This is also where a
    // new definition starts, as its type is empty.
    m_collisionTypeIndex = FindExact(m_collisionTypeCombo, m_collisionType);
    if (m_collisionTypeIndex == CB_ERR)
        m_collisionTypeIndex = 0;

    // The boxes must show the members before UpdateCollisionChecks runs, because that method reads
    // the Collision box and writes the result back into m_collisionFlags. In the other order a
    // loaded tick would be overwritten by the box's initial state.
    UpdateData(FALSE);
    UpdateCollisionChecks();
    return TRUE;
}

void CObjectDefinePropertyDlg::UpdateCollisionChecks()
{
    // The switch is read from its box alone, so that a number being typed elsewhere does not
    // hold the other boxes back.
    m_collisionFlags[CCollision::kSwitchCollision] =
        IsDlgButtonChecked(IDC_COLLISION_FLAGS[CCollision::kSwitchCollision]) ? 1 : 0;
    const BOOL enable = m_collisionFlags[CCollision::kSwitchCollision] ? TRUE : FALSE;
    // Starts at 1 because box 0 is Collision itself, which has to stay enabled so that it can be
    // ticked again.
    for (int i = 1; i < kFlagCount; ++i) {
        if (CWnd* box = GetDlgItem(IDC_COLLISION_FLAGS[i]))
            box->EnableWindow(enable);
    }
}

void CObjectDefinePropertyDlg::OnRefName()
{
    // Saves what has been typed in the other fields, since the UpdateData(FALSE) at the end
    // rewrites all controls from the members. If an entry is refused, the list does not open.
    if (!UpdateData(TRUE))
        return;
    const CString picked = PickName<CObjectDefineListDlg>(nullptr);
    // An empty result means that nothing was picked, and the present name stays.
    if (!picked.IsEmpty())
        m_name = picked;
    UpdateData(FALSE);
}

void CObjectDefinePropertyDlg::OnRefModel()
{
    // As in OnRefName, unsaved typing would be lost at the closing UpdateData(FALSE) without this
    // step.
    if (!UpdateData(TRUE))
        return;
    const CString picked = PickName<CModelListDlg>(nullptr);
    if (!picked.IsEmpty())
        m_model = picked;
    UpdateData(FALSE);
}

void CObjectDefinePropertyDlg::OnRefTexture()
{
    if (!UpdateData(TRUE))
        return;
    const CString chosen = CEditorFileChoice::TextureName(this);
    // No file chosen gives an empty name, which must not wipe the present texture.
    if (!chosen.IsEmpty())
        m_texture = chosen;
    UpdateData(FALSE);
}

void CObjectDefinePropertyDlg::OnEditFunctions()
{
    if (!UpdateData(TRUE))
        return;
    CObjectDefineFunctionEntryDlg dlg;
    // The function list works on its own copies, so leaving it with Cancel drops its changes and
    // m_functions stays as it was.
    CopyFunctions(m_functions, dlg.m_functions);
    if (dlg.DoModal() == IDOK) {
        CopyFunctions(dlg.m_functions, m_functions);
        // The text is derived from m_functions and has to be rebuilt after each change to them;
        // the UpdateData(FALSE) below then shows it.
        UpdateFunctionText();
    }
    UpdateData(FALSE);
}

void CObjectDefinePropertyDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // With no material listed at all there is no entry to read: the name stays.
    if (m_fieldMaterialIndex >= 0 && m_fieldMaterialIndex < m_fieldMaterialCombo.GetCount())
        m_fieldMaterialCombo.GetLBText(m_fieldMaterialIndex, m_fieldMaterial);
    // The name is read while the combo still exists, as StoreToDefine works from m_collisionType
    // after the dialog has closed. An index outside the list, such as -1 for no selection, leaves
    // the type unchanged.
    if (m_collisionTypeIndex >= 0 && m_collisionTypeIndex < m_collisionTypeCombo.GetCount())
        m_collisionTypeCombo.GetLBText(m_collisionTypeIndex, m_collisionType);
    // An empty name keeps the dialog open with everything entered so far, so the caller never gets
    // IDOK for a definition without a name.
    if (m_name.IsEmpty()) {
        AfxMessageBox("Name is Empty.", MB_OK);
        return;
    }
    EndDialog(IDOK);
}
