/*
 * Lists the area's objects in a table and edits the selected ones group by group. m_objects holds
 * the objects and a row's item data is an index into it, so sorting the rows does not break the
 * link and a deleted object leaves a null entry. Selecting a row loads its cell texts into the
 * fields through OnItemChanged and LoadFields; an Apply button reads the fields back with
 * ReadAndCollect, writes one group to the live objects and calls RefreshRows. Copy, Cut, Delete
 * and Hide work on the same selection but take nothing from the fields.
 */
#include "editor/CObjectPropertyDlg.h"

#include <algorithm>

#include "core/DataLine.h"
#include "editor/CCaretParts.h"
#include "editor/CEditorFileChoice.h"
#include "editor/CFieldMaterialListDlg.h"
#include "editor/CMapEditor.h"
#include "editor/CObjectDefineListDlg.h"
#include "editor/CObjectGenerateDlg.h"
#include "editor/PickName.h"
#include "platform/dialog/CDataExchange.h"
#include "platform/dialog/CDialogTemplate.h"
#include "platform/dialog/DDX.h"
#include "platform/dialog/DialogTypes.h"
#include "platform/win32/MessageBox.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"

namespace {

struct TColumn {
    const char* heading;
    int width;
};

// The column order is a contract: GetCellText fills the cells and LoadFields reads them by the
// same positions, 0 for Name up to 25 for RoomLightZ. A column put in the middle shifts the
// numbers in LoadFields from there on.
constexpr TColumn kColumns[CObjectPropertyDlg::kColumnCount] = {
    {"Name", 100},
    {"Define", 100},
    {"Material", 60},
    {"Climb", 20},
    {"Push", 20},
    {"Pull", 20},
    {"Texture", 80},
    {"Ambient", 20},
    {"R", 50},
    {"G", 50},
    {"B", 50},
    {"AddMarge", 20},
    {"Transparent", 20},
    {"CameraTransparent", 20},
    {"AreaDisposeArrange", 20},
    {"Reflect", 20},
    {"Shade", 20},
    {"Shadow", 20},
    {"RoomLight", 40},
    {"RoomLightPower", 50},
    {"RoomLightR", 50},
    {"RoomLightG", 50},
    {"RoomLightB", 50},
    {"RoomLightX", 50},
    {"RoomLightY", 50},
    {"RoomLightZ", 50},
};

// What the list's sort hands to the comparison.
// The sorted column's text of every row, by object index.
struct SortContext {
    std::vector<CString> texts;
};

CString Flag(int value)
{
    return FormatBool(value != 0 ? TRUE : FALSE);
}

// The object's ambient light takes the stage's lighting: its own colour is not in use.
bool IsAmbientOff(const CObjParts& object)
{
    return object.GetAmbientLight().nStageLighting != 0;
}

}  // namespace

// Shared by the whole class, because the static CompareRows reads it; the direction therefore
// carries over to the next dialog opened.
int CObjectPropertyDlg::s_sortAscending = 1;
// Nonzero while RefreshRows writes cells; OnItemChanged returns early then, so that a half-written
// row is not loaded into the fields.
int CObjectPropertyDlg::s_refreshing = 0;

// The buttons and the two list notices are tied to their handlers here; a button added to the
// template does nothing until it is mapped too. OK needs no entry, as the dialog base calls its
// virtual OnOK.
CObjectPropertyDlg::CObjectPropertyDlg(CWnd* parent) : CDialog(IDD, parent)
{
    MapCommand(IDC_NAME_APPLY, BN_CLICKED, &CObjectPropertyDlg::OnApplyName);
    MapCommand(IDC_DEFINE_APPLY, BN_CLICKED, &CObjectPropertyDlg::OnApplyDefine);
    MapCommand(IDC_MATERIAL_APPLY, BN_CLICKED, &CObjectPropertyDlg::OnApplyMaterial);
    MapCommand(IDC_GRAB_APPLY, BN_CLICKED, &CObjectPropertyDlg::OnApplyGrab);
    MapCommand(IDC_TEXTURE_APPLY, BN_CLICKED, &CObjectPropertyDlg::OnApplyTexture);
    MapCommand(IDC_VISIBLE_APPLY, BN_CLICKED, &CObjectPropertyDlg::OnApplyVisible);
    MapCommand(IDC_CAMERA_APPLY, BN_CLICKED, &CObjectPropertyDlg::OnApplyCamera);
    MapCommand(IDC_AREA_APPLY, BN_CLICKED, &CObjectPropertyDlg::OnApplyArea);
    MapCommand(IDC_REFLECT_APPLY, BN_CLICKED, &CObjectPropertyDlg::OnApplyReflect);
    MapCommand(IDC_TEXTURE_REF, BN_CLICKED, &CObjectPropertyDlg::OnRefTexture);
    MapCommand(IDC_MATERIAL_REF, BN_CLICKED, &CObjectPropertyDlg::OnRefMaterial);
    MapCommand(IDC_DEFINE_REF, BN_CLICKED, &CObjectPropertyDlg::OnRefDefine);
    MapCommand(IDC_GENERATE, BN_CLICKED, &CObjectPropertyDlg::OnGenerate);
    MapCommand(IDC_COPY, BN_CLICKED, &CObjectPropertyDlg::OnCopy);
    MapCommand(IDC_CUT, BN_CLICKED, &CObjectPropertyDlg::OnCut);
    MapCommand(IDC_DELETE, BN_CLICKED, &CObjectPropertyDlg::OnDelete);
    MapCommand(IDC_HIDE, BN_CLICKED, &CObjectPropertyDlg::OnHide);
    MapNotify(IDC_LIST, LVN_ITEMCHANGED, &CObjectPropertyDlg::OnItemChanged);
    MapNotify(IDC_LIST, LVN_COLUMNCLICK, &CObjectPropertyDlg::OnColumnClick);
}

CObjectPropertyDlg::~CObjectPropertyDlg() = default;

const CDialogTemplate* CObjectPropertyDlg::GetTemplate() const
{
    static const CDialogTemplate dialogTemplate = [] {
        using K = DialogControlKind;
        CDialogTemplate t("Object Property", 900, 560);
        // LVS_SHOWSELALWAYS keeps the selection visible while the focus is in a field or on a
        // button, which matters because Apply works on the selected rows.
        t.Add(K::ListCtrl, IDC_LIST, "", 0, 0, 900, 250, LVS_SHOWSELALWAYS);
        // Left column: names, materials and texture.
        t.Add(K::Static, -1, "Name", 0, 263, 70, 18)
            .Add(K::Edit, IDC_NAME, "", 75, 260, 134, 22)
            .Add(K::PushButton, IDC_NAME_APPLY, "Apply", 360, 260, 60, 24)
            .Add(K::Static, -1, "Define", 0, 293, 70, 18)
            .Add(K::Edit, IDC_DEFINE, "", 75, 290, 134, 22)
            .Add(K::PushButton, IDC_DEFINE_REF, "Ref...", 214, 290, 60, 24)
            .Add(K::PushButton, IDC_GENERATE, "Generate", 280, 290, 76, 24)
            .Add(K::PushButton, IDC_DEFINE_APPLY, "Apply", 360, 290, 60, 24)
            .Add(K::Static, -1, "Material", 0, 323, 70, 18)
            .Add(K::Edit, IDC_MATERIAL, "", 75, 320, 134, 22)
            .Add(K::PushButton, IDC_MATERIAL_REF, "Ref...", 214, 320, 60, 24)
            .Add(K::PushButton, IDC_MATERIAL_APPLY, "Apply", 360, 320, 60, 24)
            .Add(K::Static, -1, "Texture", 0, 353, 70, 18)
            .Add(K::Edit, IDC_TEXTURE, "", 75, 350, 134, 22)
            .Add(K::PushButton, IDC_TEXTURE_REF, "Ref...", 214, 350, 60, 24)
            .Add(K::PushButton, IDC_TEXTURE_APPLY, "Apply", 360, 350, 60, 24)
            .Add(K::GroupBox, -1, "Grab", 0, 380, 420, 50)
            .Add(K::CheckBox, IDC_CLIMB, "Climb", 10, 400, 80, 20)
            .Add(K::CheckBox, IDC_PUSH, "Push", 100, 400, 80, 20)
            .Add(K::CheckBox, IDC_PULL, "Pull", 190, 400, 80, 20)
            .Add(K::PushButton, IDC_GRAB_APPLY, "Apply", 360, 398, 60, 24)
            .Add(K::GroupBox, -1, "Camera", 0, 436, 180, 50)
            .Add(K::CheckBox, IDC_CAMERA_TRANSPARENT, "Transparent", 4, 456, 116, 20)
            .Add(K::PushButton, IDC_CAMERA_APPLY, "Apply", 124, 454, 52, 24)
            .Add(K::GroupBox, -1, "Area", 184, 436, 246, 50)
            .Add(K::CheckBox, IDC_AREA_DISPOSE, "AreaDisposeArrange", 188, 456, 172, 20)
            .Add(K::PushButton, IDC_AREA_APPLY, "Apply", 368, 454, 52, 24);
        // Right column: visible and reflect groups.
        t.Add(K::GroupBox, -1, "Visible", 440, 256, 460, 80)
            .Add(K::CheckBox, IDC_AMBIENT, "Ambient", 450, 276, 86, 20)
            .Add(K::Static, -1, "R", 540, 278, 14, 18)
            .Add(K::Edit, IDC_AMBIENT_R, "", 556, 275, 60, 22)
            .Add(K::Static, -1, "G", 622, 278, 14, 18)
            .Add(K::Edit, IDC_AMBIENT_G, "", 638, 275, 60, 22)
            .Add(K::Static, -1, "B", 704, 278, 14, 18)
            .Add(K::Edit, IDC_AMBIENT_B, "", 720, 275, 60, 22)
            .Add(K::CheckBox, IDC_ADD_MARGE, "AddMarge", 450, 306, 100, 20)
            .Add(K::CheckBox, IDC_TRANSPARENT, "Transparent", 560, 306, 116, 20)
            .Add(K::PushButton, IDC_VISIBLE_APPLY, "Apply", 830, 304, 60, 24)
            .Add(K::GroupBox, -1, "Reflect", 440, 342, 460, 144)
            .Add(K::CheckBox, IDC_REFLECT, "Reflect", 450, 362, 86, 20)
            .Add(K::CheckBox, IDC_SHADE, "Shade", 540, 362, 80, 20)
            .Add(K::CheckBox, IDC_SHADOW, "Shadow", 630, 362, 80, 20)
            .Add(K::CheckBox, IDC_ROOM_LIGHT, "RoomLight", 720, 362, 100, 20)
            .Add(K::Static, -1, "Power", 450, 395, 50, 18)
            .Add(K::Edit, IDC_POWER, "", 505, 392, 60, 22)
            .Add(K::Static, -1, "R", 575, 395, 14, 18)
            .Add(K::Edit, IDC_LIGHT_R, "", 591, 392, 60, 22)
            .Add(K::Static, -1, "G", 657, 395, 14, 18)
            .Add(K::Edit, IDC_LIGHT_G, "", 673, 392, 60, 22)
            .Add(K::Static, -1, "B", 739, 395, 14, 18)
            .Add(K::Edit, IDC_LIGHT_B, "", 755, 392, 60, 22)
            .Add(K::Static, -1, "X", 575, 425, 14, 18)
            .Add(K::Edit, IDC_LIGHT_X, "", 591, 422, 60, 22)
            .Add(K::Static, -1, "Y", 657, 425, 14, 18)
            .Add(K::Edit, IDC_LIGHT_Y, "", 673, 422, 60, 22)
            .Add(K::Static, -1, "Z", 739, 425, 14, 18)
            .Add(K::Edit, IDC_LIGHT_Z, "", 755, 422, 60, 22)
            .Add(K::PushButton, IDC_REFLECT_APPLY, "Apply", 830, 454, 60, 24);
        // Bottom row.
        t.Add(K::PushButton, IDC_COPY, "Copy", 0, 520, 80, 26)
            .Add(K::PushButton, IDC_CUT, "Cut", 90, 520, 80, 26)
            .Add(K::PushButton, IDC_DELETE, "Delete", 180, 520, 80, 26)
            .Add(K::PushButton, IDC_HIDE, "Hide", 270, 520, 80, 26)
            .Add(K::PushButton, IDOK, "OK", 810, 520, 90, 26, BS_DEFPUSHBUTTON);
        return t;
    }();
    return &dialogTemplate;
}

void CObjectPropertyDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Ties m_list to the control; OnInitDialog can use the list only after its base call has run
    // this.
    DDX_Control(pDX, IDC_LIST, m_list);
    // The texts are written between quotes in the map file.
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDV_RefuseChars(pDX, m_strName, "\"");
    DDX_Text(pDX, IDC_DEFINE, m_strDefine);
    DDV_RefuseChars(pDX, m_strDefine, "\"");
    DDX_Text(pDX, IDC_MATERIAL, m_strMaterial);
    DDV_RefuseChars(pDX, m_strMaterial, "\"");
    DDX_Check(pDX, IDC_CLIMB, m_bClimb);
    DDX_Check(pDX, IDC_PUSH, m_bPush);
    DDX_Check(pDX, IDC_PULL, m_bPull);
    DDX_Text(pDX, IDC_TEXTURE, m_strTexture);
    DDV_RefuseChars(pDX, m_strTexture, "\"");
    DDX_Check(pDX, IDC_AMBIENT, m_bAmbient);
    DDX_Text(pDX, IDC_AMBIENT_R, m_fAmbientR);
    DDX_Text(pDX, IDC_AMBIENT_G, m_fAmbientG);
    DDX_Text(pDX, IDC_AMBIENT_B, m_fAmbientB);
    DDX_Check(pDX, IDC_ADD_MARGE, m_bAddMarge);
    DDX_Check(pDX, IDC_TRANSPARENT, m_bTransparent);
    DDX_Check(pDX, IDC_CAMERA_TRANSPARENT, m_bCameraTransparent);
    DDX_Check(pDX, IDC_AREA_DISPOSE, m_bAreaDispose);
    DDX_Check(pDX, IDC_REFLECT, m_bReflect);
    DDX_Check(pDX, IDC_SHADE, m_bShade);
    DDX_Check(pDX, IDC_SHADOW, m_bShadow);
    DDX_Check(pDX, IDC_ROOM_LIGHT, m_bRoomLight);
    DDX_Text(pDX, IDC_POWER, m_fPower);
    DDX_Text(pDX, IDC_LIGHT_R, m_fLightR);
    DDX_Text(pDX, IDC_LIGHT_G, m_fLightG);
    DDX_Text(pDX, IDC_LIGHT_B, m_fLightB);
    DDX_Text(pDX, IDC_LIGHT_X, m_fLightX);
    DDX_Text(pDX, IDC_LIGHT_Y, m_fLightY);
    DDX_Text(pDX, IDC_LIGHT_Z, m_fLightZ);
}

BOOL CObjectPropertyDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int column = 0; column < kColumnCount; ++column)
        m_list.InsertColumn(column, kColumns[column].heading, LVCFMT_LEFT, kColumns[column].width);
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);

    // An object in the area that also has a model of its own is gathered twice; one row
    // each, so that Copy cannot put it on the clipboard twice.
    std::vector<CObjParts*> gathered;
    CMapEditor::GetInstance()->CollectAreaObjects(gathered, TRUE);
    // A sorted copy of the addresses gives each object one slot in listed, the first equal one,
    // while m_objects keeps the gathered order. For gathered B, A, B with A at the lower address,
    // the sorted copy is A, B, B: B marks slot 1, A marks slot 0, and the second B finds slot 1
    // taken.
    std::vector<const CObjParts*> byAddress(gathered.begin(), gathered.end());
    std::sort(byAddress.begin(), byAddress.end());
    std::vector<bool> listed(byAddress.size(), false);
    m_objects.clear();
    m_objects.reserve(gathered.size());
    for (CObjParts* object : gathered) {
        const size_t at = static_cast<size_t>(
            std::lower_bound(byAddress.begin(), byAddress.end(), object) - byAddress.begin());
        if (!listed[at]) {
            listed[at] = true;
            m_objects.push_back(object);
        }
    }

    m_list.SetItemCount(static_cast<int>(m_objects.size()));
    for (size_t i = 0; i < m_objects.size(); ++i) {
        const CObjParts& object = *m_objects[i];
        const int row = m_list.InsertItem(m_list.GetItemCount(), object.GetName());
        // The index into m_objects, not the row number: a sort changes the row, but not the index.
        m_list.SetItemData(row, static_cast<DWORD_PTR>(i));
    }
    // Every row starts selected, set in one pass.
    m_list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    // The fields end up holding the values of the last object.
    if (!m_objects.empty())
        LoadFields(GetCellText(*m_objects.back()), *m_objects.back());

    RefreshRows();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES);
    UpdateData(FALSE);
    return TRUE;
}

void CObjectPropertyDlg::OnOK()
{
    // Closes without UpdateData, so a wrong entry in a field does not hold the dialog open, and
    // edits not yet applied are dropped. Applied changes are already in the objects.
    EndDialog(IDOK);
}

// The one place that turns an object into cell texts, for RefreshRows and for the first load of
// the fields. The Ambient cell is the inverse of the ambient light's nStageLighting, while the
// Shade cell shows the reflect light's nStageLighting as it is; RoomLightPower is the alpha of
// colLight.
CObjectPropertyDlg::RowTexts CObjectPropertyDlg::GetCellText(const CObjParts& object)
{
    const CRoomLight& light = object.GetReflectLight();
    const D3DXCOLOR ambient = object.GetAmbientColor();
    return RowTexts{
        object.GetName(),
        object.GetDefineName(),
        object.GetOwnFieldMaterial(),
        Flag(object.IsClimbable()),
        Flag(object.IsPushable()),
        Flag(object.IsPullable()),
        object.GetStoredTexture(),
        Flag(IsAmbientOff(object) ? 0 : 1),
        FormatFloat(ambient.r),
        FormatFloat(ambient.g),
        FormatFloat(ambient.b),
        Flag(object.IsAdditive()),
        Flag(object.IsTranslucent()),
        Flag(object.IsCamera()),
        Flag(object.IsArrangeByArea()),
        Flag(object.IsReflect()),
        Flag(light.nStageLighting),
        Flag(light.nMode),
        Flag(light.nOwnLight),
        FormatFloat(light.colLight.a),
        FormatFloat(light.colLight.r),
        FormatFloat(light.colLight.g),
        FormatFloat(light.colLight.b),
        FormatFloat(light.vecDirection.x),
        FormatFloat(light.vecDirection.y),
        FormatFloat(light.vecDirection.z),
    };
}

// Rewrites the rows from the live objects, so that after an Apply the table shows what the objects
// report, not what was typed. Selection and row order stay as they are.
void CObjectPropertyDlg::RefreshRows()
{
    s_refreshing = 1;
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        const auto index = static_cast<size_t>(m_list.GetItemData(row));
        if (index >= m_objects.size())
            continue;
        if (const CObjParts* object = m_objects[index]) {
            const RowTexts cells = GetCellText(*object);
            for (int column = 0; column < kColumnCount; ++column)
                m_list.SetItemText(row, column, cells[column]);
        } else {
            // The name the row had when its object was deleted stays.
            m_list.SetItemText(row, 1, "(Delete)");
            for (int column = 2; column < kColumnCount; ++column)
                m_list.SetItemText(row, column, "----");
        }
    }
    s_refreshing = 0;
}

// Reads the texts in GetCellText's order, so a number carries only the precision its cell shows.
// The object is needed for what the texts cannot tell: whether the shown colour and the shown push
// and pull flags may differ from the stored ones. Only members are set; the caller has to run
// UpdateData(FALSE) to show them.
void CObjectPropertyDlg::LoadFields(const RowTexts& cells, const CObjParts& object)
{
    m_strName = cells[0];
    m_strDefine = cells[1];
    m_strMaterial = cells[2];
    m_bClimb = ParseBool(cells[3]);
    m_bPush = ParseBool(cells[4]);
    m_bPull = ParseBool(cells[5]);
    m_strTexture = cells[6];
    m_bAmbient = ParseBool(cells[7]);
    m_fAmbientR = ParseFloat(cells[8]);
    m_fAmbientG = ParseFloat(cells[9]);
    m_fAmbientB = ParseFloat(cells[10]);
    m_bAddMarge = ParseBool(cells[11]);
    m_bTransparent = ParseBool(cells[12]);
    m_bCameraTransparent = ParseBool(cells[13]);
    m_bAreaDispose = ParseBool(cells[14]);
    m_bReflect = ParseBool(cells[15]);
    m_bShade = ParseBool(cells[16]);
    m_bShadow = ParseBool(cells[17]);
    m_bRoomLight = ParseBool(cells[18]);
    m_fPower = ParseFloat(cells[19]);
    m_fLightR = ParseFloat(cells[20]);
    m_fLightG = ParseFloat(cells[21]);
    m_fLightB = ParseFloat(cells[22]);
    m_fLightX = ParseFloat(cells[23]);
    m_fLightY = ParseFloat(cells[24]);
    m_fLightZ = ParseFloat(cells[25]);

    // The stored colour of an object whose ambient is off, and the flags of a moving object,
    // are not what the cells show.
    m_colourShownOnly = IsAmbientOff(object);
    m_pushShownOnly = object.IsMoving() != FALSE;
    m_pullShownOnly = m_pushShownOnly;
    // Taken from the parsed fields and not from the object, so that rounding in the cell text is
    // not mistaken for an edit. OnApplyVisible and OnApplyGrab compare against these.
    m_shownR = m_fAmbientR;
    m_shownG = m_fAmbientG;
    m_shownB = m_fAmbientB;
    m_shownPush = m_bPush;
    m_shownPull = m_bPull;
}

// Gives the live objects of the selected rows in the order of the rows on screen, without null
// entries. The result is a copy, so OnDelete may change m_objects while it walks through it.
std::vector<CObjParts*> CObjectPropertyDlg::CollectSelected() const
{
    std::vector<CObjParts*> selected;
    POSITION position = m_list.GetFirstSelectedItemPosition();
    while (position) {
        const int row = m_list.GetNextSelectedItem(position);
        const auto index = static_cast<size_t>(m_list.GetItemData(row));
        if (index >= m_objects.size() || m_objects[index] == nullptr)
            continue;
        if (std::find(selected.begin(), selected.end(), m_objects[index]) == selected.end())
            selected.push_back(m_objects[index]);
    }
    return selected;
}

// UpdateData checks the whole dialog, so a quote mark in the Texture field also stops an Apply of
// another group. On refusal the result is empty, the same as with no live row selected, and the
// callers' loops then write to no object.
std::vector<CObjParts*> CObjectPropertyDlg::ReadAndCollect()
{
    if (!UpdateData(TRUE))
        return {};
    return CollectSelected();
}

void CObjectPropertyDlg::OnApplyName()
{
    const std::vector<CObjParts*> objects = ReadAndCollect();
    if (m_strName.IsEmpty())
        return;
    // Names beginning with "@" are those of the objects made in play: a saved game brings an
    // object so named that no map line made back as one of them, and a map save leaves it out.
    if (m_strName.Left(1) == "@") {
        AfxMessageBox("The character @ cannot begin the name of a placed object.", MB_ICONEXCLAMATION);
        return;
    }
    for (CObjParts* object : objects)
        object->SetName(m_strName);
    RefreshRows();
}

void CObjectPropertyDlg::OnApplyDefine()
{
    const std::vector<CObjParts*> objects = ReadAndCollect();
    if (m_strDefine.IsEmpty())
        return;
    CCompositeField* field = CCompositeField::GetInstance();
    for (CObjParts* object : objects) {
        // The new name goes in before Reset and UpdateTransform, and RelocateObject comes last so
        // that the field sees the object as both have left it.
        object->SetDefineName(m_strDefine);
        object->Reset();
        object->UpdateTransform();
        field->RelocateObject(object);
    }
    RefreshRows();
}

// An empty text is passed on to the objects here, where the Name and Define handlers stop at one.
void CObjectPropertyDlg::OnApplyMaterial()
{
    const std::vector<CObjParts*> objects = ReadAndCollect();
    for (CObjParts* object : objects)
        object->SetFieldMaterial(m_strMaterial);
    RefreshRows();
}

void CObjectPropertyDlg::OnApplyGrab()
{
    const std::vector<CObjParts*> objects = ReadAndCollect();
    // For a moving object the shown flags are not the stored ones, so Push and Pull are written
    // only if the user changed them. Shown 0 and left at 0 gives false and the stored flag stays;
    // ticked to 1 it gives true. The object loaded last decides this for the whole selection.
    const bool writePush = !m_pushShownOnly || m_bPush != m_shownPush;
    const bool writePull = !m_pullShownOnly || m_bPull != m_shownPull;
    for (CObjParts* object : objects) {
        object->SetClimbable(m_bClimb);
        if (writePush)
            object->SetPushable(m_bPush);
        if (writePull)
            object->SetPullable(m_bPull);
    }
    RefreshRows();
}

void CObjectPropertyDlg::OnApplyTexture()
{
    const std::vector<CObjParts*> objects = ReadAndCollect();
    for (CObjParts* object : objects) {
        object->SetStoredTexture(m_strTexture);
        object->SetTexture(m_strTexture);
        object->UpdateTransform();
    }
    RefreshRows();
}

void CObjectPropertyDlg::OnApplyVisible()
{
    const std::vector<CObjParts*> objects = ReadAndCollect();
    // With ambient off, the shown colour is not the object's stored one. Untouched values then
    // leave the stored colour alone, and only nStageLighting and the two flags below are written.
    // If R was shown as 0.5 and now reads 0.7, the three components are written together.
    const bool writeColour = !m_colourShownOnly || m_fAmbientR != m_shownR || m_fAmbientG != m_shownG ||
                             m_fAmbientB != m_shownB;
    for (CObjParts* object : objects) {
        // Inverse of the check box, as in IsAmbientOff: ticked means nStageLighting 0, with the
        // object's own colour in use.
        object->GetAmbientLight().nStageLighting = m_bAmbient ? 0 : 1;
        if (writeColour) {
            object->GetAmbientLight().SetColor(m_fAmbientR, m_fAmbientG, m_fAmbientB, 1.0f);
            object->GetReflectLight().SetColor(m_fAmbientR, m_fAmbientG, m_fAmbientB, 1.0f);
        }
        object->SetAdditive(m_bAddMarge);
        object->SetTranslucent(m_bTransparent);
        // The additive flag reaches the drawing through the render entry.
        object->UpdateTransform();
    }
    RefreshRows();
}

void CObjectPropertyDlg::OnApplyCamera()
{
    const std::vector<CObjParts*> objects = ReadAndCollect();
    if (m_strName.IsEmpty())
        return;
    for (CObjParts* object : objects)
        object->SetCamera(m_bCameraTransparent);
    RefreshRows();
}

void CObjectPropertyDlg::OnApplyArea()
{
    const std::vector<CObjParts*> objects = ReadAndCollect();
    if (m_strName.IsEmpty())
        return;
    for (CObjParts* object : objects)
        object->SetArrangeByArea(m_bAreaDispose);
    RefreshRows();
}

void CObjectPropertyDlg::OnApplyReflect()
{
    const std::vector<CObjParts*> objects = ReadAndCollect();
    if (m_strName.IsEmpty())
        return;
    for (CObjParts* object : objects) {
        object->SetReflect(m_bReflect);
        CRoomLight& light = object->GetReflectLight();
        // The reverse of the light cells in GetCellText: Shade goes to nStageLighting, Shadow to
        // nMode, RoomLight to nOwnLight, and Power travels as the colour's alpha. The direction is
        // stored as typed, without normalising it here.
        light.nStageLighting = m_bShade;
        light.nMode = m_bShadow;
        light.nOwnLight = m_bRoomLight;
        light.colLight = D3DXCOLOR(m_fLightR, m_fLightG, m_fLightB, m_fPower);
        light.vecDirection = D3DXVECTOR3(m_fLightX, m_fLightY, m_fLightZ);
    }
    RefreshRows();
}

void CObjectPropertyDlg::OnRefTexture()
{
    // The typed fields are read first, because the UpdateData(FALSE) at the end rewrites the
    // controls from the members; without this, unsaved text elsewhere in the dialog would fall
    // back to older values.
    if (!UpdateData(TRUE))
        return;
    const CString name = CEditorFileChoice::TextureName(nullptr);
    if (name.IsEmpty())
        return;
    m_strTexture = name;
    UpdateData(FALSE);
}

void CObjectPropertyDlg::OnRefMaterial()
{
    if (!UpdateData(TRUE))
        return;
    // Nothing picked leaves the field as it was.
    const CString picked = PickName<CFieldMaterialListDlg>(nullptr, "Object Property");
    if (picked.IsEmpty())
        return;
    m_strMaterial = picked;
    UpdateData(FALSE);
}

void CObjectPropertyDlg::OnRefDefine()
{
    if (!UpdateData(TRUE))
        return;
    const CString picked = PickName<CObjectDefineListDlg>(nullptr, "Object Property");
    if (picked.IsEmpty())
        return;
    m_strDefine = picked;
    UpdateData(FALSE);
}

void CObjectPropertyDlg::OnGenerate()
{
    if (!UpdateData(TRUE))
        return;
    CObjectGenerateDlg generator;
    // The generator starts from the current definition name and returns the new one in the same
    // member: "slope/4x3x9_lt" with X changed to 5 comes back as "slope/5x3x9_lt". On Cancel the
    // Define field keeps its text, and objects change only with a later Apply.
    generator.m_strName = m_strDefine;
    if (generator.DoModal() != IDOK)
        return;
    m_strDefine = generator.m_strName;
    UpdateData(FALSE);
}

void CObjectPropertyDlg::CopySelected()
{
    CMapEditor* editor = CMapEditor::GetInstance();
    const std::vector<CObjParts*> objects = CollectSelected();
    // Emptied even when nothing is selected, so Copy with no live row leaves an empty clipboard.
    editor->ClearClipboard();
    for (const CObjParts* object : objects) {
        CCaretParts record;
        record.defineName = object->GetDefineName();
        // The place is kept relative to the caret: an object at x 12 with the caret at x 10 is
        // recorded as 2.
        record.offset = object->GetPosition() - editor->caretPosition;
        record.postureY = object->GetPostureY();
        record.turnX = object->GetVisibleRotateX();
        record.turnY = object->GetVisibleRotateY();
        record.turnZ = object->GetVisibleRotateZ();
        record.recordLine = object->ToString();
        editor->AddToClipboard(record);
    }
}

// Works from the objects, so field edits without an Apply are not in the copy.
void CObjectPropertyDlg::OnCopy()
{
    CopySelected();
    EndDialog(IDOK);
}

// Entries are set to null and not erased, because the rows' item data are indexes: erasing entry 1
// of 3 would move entry 2 to 1 while its row still asks for 2. The dialog stays open and
// RefreshRows marks the row as deleted.
void CObjectPropertyDlg::OnDelete()
{
    CCompositeField* field = CCompositeField::GetInstance();
    for (CObjParts* object : CollectSelected()) {
        // Null every entry first: the object is gone once the tree deletes it.
        std::replace(m_objects.begin(), m_objects.end(), object, static_cast<CObjParts*>(nullptr));
        field->DeleteObject(object);
    }
    RefreshRows();
}

void CObjectPropertyDlg::OnCut()
{
    // The copy has to come first: after OnDelete the entries are null, CollectSelected skips them,
    // and CopySelected would clear the clipboard and add nothing.
    CopySelected();
    OnDelete();
    EndDialog(IDOK);
}

// No column shows the hidden state, so the rows need no refresh, and the dialog stays open.
void CObjectPropertyDlg::OnHide()
{
    CMapEditor::GetInstance()->ClearClipboard();
    for (CObjParts* object : CollectSelected())
        object->SetEditorHidden(TRUE);
}

void CObjectPropertyDlg::OnItemChanged(NMHDR* header, LRESULT* result)
{
    if (result)
        *result = 0;
    if (s_refreshing)
        return;
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(header);
    // Only the step from unselected to selected counts. A change of focus on a row already
    // selected has the bit in both states and would otherwise load the fields again over typed
    // text. Item -1, which list views use for a change to all rows at once, stops at the range
    // test.
    const bool nowSelected = (nm->uNewState & LVIS_SELECTED) != 0 && (nm->uOldState & LVIS_SELECTED) == 0;
    if (!nowSelected || nm->iItem < 0 || nm->iItem >= m_list.GetItemCount())
        return;
    const auto index = static_cast<size_t>(m_list.GetItemData(nm->iItem));
    // A deleted row has no values to load: its "(Delete)" and "----" must never reach a
    // field that a later Apply writes to live objects.
    if (index >= m_objects.size() || m_objects[index] == nullptr)
        return;
    RowTexts cells;
    for (int column = 0; column < kColumnCount; ++column)
        cells[column] = m_list.GetItemText(nm->iItem, column);
    LoadFields(cells, *m_objects[index]);
    UpdateData(FALSE);
}

// The list view passes item data, here indexes into m_objects, and not row numbers. The texts come
// from the prepared context because the control's contents are not stable while it sorts. An index
// out of range makes its pair count as equal.
int CObjectPropertyDlg::CompareRows(LPARAM item1, LPARAM item2, LPARAM sortParam)
{
    const auto* context = reinterpret_cast<const SortContext*>(sortParam);
    const std::vector<CString>& texts = context->texts;
    const auto a = static_cast<size_t>(item1);
    const auto b = static_cast<size_t>(item2);
    if (a >= texts.size() || b >= texts.size())
        return 0;
    // Byte by byte, as the texts are shown.
    const int order = texts[a].Compare(texts[b]);
    // Numbers are compared as text too: "10" comes before "9" when ascending.
    return s_sortAscending ? order : -order;
}

void CObjectPropertyDlg::OnColumnClick(NMHDR* header, LRESULT* result)
{
    if (result)
        *result = 0;
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(header);
    if (nm->iSubItem < 0 || nm->iSubItem >= kColumnCount)
        return;
    SortContext context;
    context.texts.resize(m_objects.size());
    // Texts are filed by object index, since that is what CompareRows receives; after an earlier
    // sort, row 0 may hold index 5. Deleted rows take part with the text they show.
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        const auto index = static_cast<size_t>(m_list.GetItemData(row));
        if (index < context.texts.size())
            context.texts[index] = m_list.GetItemText(row, nm->iSubItem);
    }
    m_list.SortItems(&CObjectPropertyDlg::CompareRows, reinterpret_cast<DWORD_PTR>(&context));
    // Flipped after each sort, whichever column was clicked: the first click of a run sorts
    // ascending, the next one descending, even on another column.
    s_sortAscending = !s_sortAscending;
}
