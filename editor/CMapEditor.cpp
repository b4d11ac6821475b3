#include "editor/CMapEditor.h"

#include "core/DataLine.h"
#include "core/DataPath.h"
#include "core/DebugUtil.h"
#include "core/MathUtil.h"
#include "editor/CEditorFileChoice.h"
#include "editor/CEditorSavePath.h"
#include "editor/CEditorUnsavedFiles.h"
#include "editor/CFieldMaterialEntryDlg.h"
#include "editor/CFurnitureListDlg.h"
#include "editor/CLivingEntryDlg.h"
#include "editor/CMenuHighEditMapEdit.h"
#include "editor/CMissionEntryDlg.h"
#include "editor/CTextEditDlg.h"
#include "editor/PickName.h"
#include "engine/CCheat.h"
#include "engine/CEvent.h"
#include "engine/CGeneral.h"
#include "engine/CMp3.h"
#include "engine/CSceneManager.h"
#include "engine/CSoundEffect.h"
#include "engine/CStateManager.h"
#include "entity/CEntityManager.h"
#include "entity/CLivingManager.h"
#include "mission/CFramedMessage.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/d3dx/D3DX.h"
#include "platform/win32/HeapTrim.h"
#include "render/CCamera.h"
#include "render/CParts.h"
#include "render/CPartsManager.h"
#include "render/CSmoothPath.h"
#include "render/CTextureManager.h"
#include "world/CCollision.h"
#include "world/CCompositeField.h"
#include "world/CFieldMaterialManager.h"
#include "world/CFurniture.h"
#include "world/CObjParts.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsManager.h"

#include <cmath>
#include <string>
#include <unordered_set>

namespace {

constexpr int kCtrlKey = 17;
// The mission a test play enables.
constexpr const char* kTestPilotMission = "__testpilot";
constexpr const char* kWhiteTexture = "solid_white.bmp";
constexpr const char* kBoxPiece = "collision_box:";

// The objects whose volume overlaps the box, switched-off collision included.
std::vector<CObjParts*> CollectInBox(const CDoubleVector& minCorner, const CDoubleVector& maxCorner)
{
    static const int force = 1;
    std::vector<CObjParts*> objects;
    CCompositeField::GetInstance()->CollectObjectsInBox(minCorner, maxCorner, &force, &objects, 0, nullptr);
    return objects;
}

CDoubleVector Uniform(double value)
{
    return CDoubleVector(value, value, value);
}

// A material set on the device as it is: no specular, power 0.
void SetDeviceMaterial(const D3DCOLORVALUE& diffuse, const D3DCOLORVALUE& emissive)
{
    IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice();
    if (!device)
        return;
    D3DMATERIAL9 material{};
    material.Diffuse = diffuse;
    material.Ambient = {0.0f, 0.0f, 0.0f, 0.0f};
    material.Specular = {0.0f, 0.0f, 0.0f, 0.0f};
    material.Emissive = emissive;
    material.Power = 0.0f;
    device->SetMaterial(&material);
}

// Yellow, lit a little; `alpha` its opacity.
void SetCaretMaterial(float alpha)
{
    SetDeviceMaterial({0.2f, 0.2f, 0.2f, alpha}, {1.0f, 0.8f, 0.0f, 1.0f - alpha});
}

// A triangle wave of the game clock: from 1 down to 0 in even seconds, up again in odd ones.
float Blink()
{
    const float t = CGeneral::GetInstance()->GetGameClock();
    const float whole = std::trunc(t);
    const float fraction = t - whole;
    return std::fmod(whole, 2.0f) == 0.0f ? 1.0f - fraction : fraction;
}

// Green between half and full with the blink.
void SetSelectionMaterial()
{
    SetDeviceMaterial({0.0f, 0.0f, 0.0f, 0.4f}, {0.0f, (Blink() + 1.0f) * 0.5f, 0.0f, 1.0f});
}

void SetAreaMaterial()
{
    SetDeviceMaterial({0.2f, 0.2f, 0.2f, 0.4f}, {0.5f, 0.4f, 0.0f, 0.5f});
}

void SetZStates(BOOL test, BOOL write)
{
    IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice();
    if (!device)
        return;
    device->SetRenderState(D3DRS_ZENABLE, test);
    device->SetRenderState(D3DRS_ZWRITEENABLE, write);
}

// Draws a drawable piece of that name when the registry has one; never creates it.
void DrawPiece(const char* name)
{
    if (CParts* parts = CCollision::FindDrawablePiece(name))
        parts->Render();
}

D3DXMATRIX Scaling(const CDoubleVector& s)
{
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, static_cast<float>(s.x), static_cast<float>(s.y), static_cast<float>(s.z));
    return m;
}

D3DXMATRIX Translation(const CDoubleVector& t)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, static_cast<float>(t.x), static_cast<float>(t.y), static_cast<float>(t.z));
    return m;
}

D3DXMATRIX Translation(const D3DXVECTOR3& t)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, t.x, t.y, t.z);
    return m;
}

// `world` followed by `next` (next is applied to the vertex after world).
void Then(D3DXMATRIX& world, const D3DXMATRIX& next)
{
    D3DXMatrixMultiply(&world, &world, &next);
}

// The box piece stretched over the box from `minCorner` to `maxCorner`.
void DrawBox(const CDoubleVector& minCorner, const CDoubleVector& maxCorner)
{
    D3DXMATRIX world = Scaling(maxCorner - minCorner);
    Then(world, Translation(minCorner));
    CGeneral::GetInstance()->SetWorldTransform(world);
    DrawPiece(kBoxPiece);
}

struct TAxisVertex {
    float x, y, z;
    DWORD color;
};
static_assert(sizeof(TAxisVertex) == 16, "an axis vertex is position and colour");
constexpr DWORD kAxisFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

}  // namespace

CMapEditor::CMapEditor() : cameraPath(new CSmoothPath) {}

CMapEditor::~CMapEditor()
{
    delete cameraPath;
    cameraPath = nullptr;
    ClearClipboard();
}

// --- Services for missions.

void CMapEditor::LoadMap(const char* path)
{
    CCompositeField::GetInstance()->LoadObjectFile(path);
}

void CMapEditor::HideObjectsInBox(const CDoubleVector& minCorner, const CDoubleVector& maxCorner)
{
    for (CObjParts* object : CollectInBox(minCorner, maxCorner))
        object->SetHiddenByArea(TRUE);
}

void CMapEditor::ShowObjectsInBox(const CDoubleVector& minCorner, const CDoubleVector& maxCorner)
{
    for (CObjParts* object : CollectInBox(minCorner, maxCorner))
        object->SetHiddenByArea(FALSE);
}

// --- Selection.

void CMapEditor::GetAreaBox(CDoubleVector& outMin, CDoubleVector& outMax) const
{
    const CDoubleVector caretEnd = caretPosition + Uniform(caretSize);
    if (!areaActive) {
        outMin = caretPosition;
        outMax = caretEnd;
        return;
    }
    const CDoubleVector half = Uniform(caretSize * 0.5);
    const CDoubleVector anchorLow = areaAnchor - half;
    const CDoubleVector anchorHigh = areaAnchor + half;
    outMin = MinOf(MinOf(anchorLow, anchorHigh), MinOf(caretPosition, caretEnd));
    outMax = MaxOf(MaxOf(anchorLow, anchorHigh), MaxOf(caretPosition, caretEnd));
}

void CMapEditor::BeginAreaSelect()
{
    areaAnchor = caretPosition + Uniform(caretSize * 0.5);
}

void CMapEditor::CollectAreaObjects(std::vector<CObjParts*>& out, BOOL withModels)
{
    CDoubleVector lo;
    CDoubleVector hi;
    GetAreaBox(lo, hi);
    WriteAreaStatus(lo, hi);
    out = CollectInBox(lo, hi);
    if (withModels)
        CCompositeField::GetInstance()->CollectModelObjects(out);
}

void CMapEditor::WriteAreaStatus(const CDoubleVector& lo, const CDoubleVector& hi)
{
    auto f = [](double value) { return FormatFloat(static_cast<float>(value)); };
    statusText.Format("Area Start=%s,%s,%s End=%s,%s,%s", f(lo.x).GetString(), f(lo.y).GetString(),
                      f(lo.z).GetString(), f(hi.x).GetString(), f(hi.y).GetString(), f(hi.z).GetString());
}

int CMapEditor::CountAreaObjects()
{
    if (!clipboard.empty())
        return 0;
    // Asked every frame: the objects are those the kept highlight was worked out from.
    UpdateSelectionHighlight();
    WriteAreaStatus(m_selectionKey.first, m_selectionKey.second);
    return m_selectionCount;
}

std::vector<CObjParts*> CMapEditor::CollectArea()
{
    std::vector<CObjParts*> objects;
    CollectAreaObjects(objects, FALSE);
    return objects;
}

// --- Clipboard and object commands.

void CMapEditor::ClearClipboard()
{
    if (clipboard.empty())
        return;
    // A copy of a large area leaves thousands of records: their array goes with them, and
    // the memory they took goes back to the system.
    std::vector<CCaretParts>().swap(clipboard);
    TrimFreeHeap();
    ++m_clipboardRevision;
}

void CMapEditor::AddToClipboard(const CCaretParts& record)
{
    clipboard.push_back(record);
    ++m_clipboardRevision;
}

void CMapEditor::CopyArea()
{
    const std::vector<CObjParts*> objects = CollectArea();
    ClearClipboard();
    for (const CObjParts* object : objects) {
        // The object as it was placed: a lift caught half way up or a turning fan is copied
        // where and as it stands in the map.
        const CObjParts::TLineValues& line = object->GetLineValues();
        CCaretParts record;
        record.defineName = object->GetDefineName();
        record.offset = object->GetStoredPosition() - caretPosition;
        record.postureY = object->GetPostureY();
        record.turnX = line.visibleRotate[0];
        record.turnY = line.visibleRotate[1];
        record.turnZ = line.visibleRotate[2];
        record.recordLine = object->ToString();
        AddToClipboard(record);
    }
}

void CMapEditor::CutArea()
{
    CopyArea();
    DeleteArea();
}

void CMapEditor::PasteClipboard()
{
    if (clipboard.empty())
        return;
    // Missions and functions find objects by name: a copy beside the object it was copied
    // from takes a new one, a cut object pasted once keeps its own.
    std::vector<CObjParts*> placed;
    CCompositeField::GetInstance()->CollectAllObjects(placed);
    std::unordered_set<std::string> names;
    names.reserve(placed.size() + clipboard.size());
    for (const CObjParts* object : placed)
        names.emplace(object->GetName().GetString());
    std::vector<CObjParts*>().swap(placed);

    for (const CCaretParts& record : clipboard) {
        CFurniture* object = new CFurniture;
        object->SetInMap(TRUE);
        // A new object's name: "__" and the time, as every object placed without one gets.
        const CString newName = object->GetName();
        if (!record.recordLine.IsEmpty()) {
            object->SetRecordLine(record.recordLine);
            object->LoadFromLine();
            if (names.count(object->GetName().GetString()) != 0)
                object->SetName(newName);
        }
        names.emplace(object->GetName().GetString());
        object->SetPosition(caretPosition + record.offset);
        object->SetDefineName(record.defineName);
        object->SetPostureY(record.postureY);
        object->SetVisibleRotateX(record.turnX);
        object->SetVisibleRotateY(record.turnY);
        object->SetVisibleRotateZ(record.turnZ);
        object->Reset();
        object->UpdateTransform();
        CCompositeField::GetInstance()->AddObject(object);
    }
}

void CMapEditor::DeleteArea()
{
    const std::vector<CObjParts*> objects = CollectArea();
    for (CObjParts* object : objects)
        CCompositeField::GetInstance()->DeleteObject(object);
    if (!objects.empty())
        TrimFreeHeap();
}

void CMapEditor::HideArea()
{
    for (CObjParts* object : CollectArea())
        object->SetEditorHidden(TRUE);
}

void CMapEditor::ShowAllObjects()
{
    CCompositeField::GetInstance()->ShowAllObjects();
}

void CMapEditor::HideObjectsByName()
{
    // Nothing picked: an empty name would match every generated name, which the picker
    // never lists.
    const CString picked = PickName<CFurnitureListDlg>(nullptr);
    if (picked.IsEmpty())
        return;
    std::vector<CObjParts*> objects;
    CCompositeField::GetInstance()->CollectObjectsByName(picked, objects);
    for (CObjParts* object : objects)
        object->SetEditorHidden(TRUE);
}

CDoubleVector CMapEditor::RotatePointLeft(const CDoubleVector& point, const CDoubleVector& centre)
{
    const CDoubleVector d = point - centre;
    return CDoubleVector(centre.x - d.z, centre.y + d.y, centre.z + d.x);
}

CDoubleVector CMapEditor::RotatePointRight(const CDoubleVector& point, const CDoubleVector& centre)
{
    const CDoubleVector d = point - centre;
    return CDoubleVector(centre.x + d.z, centre.y + d.y, centre.z - d.x);
}

void CMapEditor::RotateArea(bool left)
{
    const CDoubleVector centre = caretPosition + Uniform(caretSize * 0.5);
    for (CObjParts* object : CollectArea()) {
        const CDoubleVector position = object->GetPosition();
        object->SetPosition(left ? RotatePointLeft(position, centre) : RotatePointRight(position, centre));
        object->SetPostureY(object->GetPostureY() + (left ? -90.0f : 90.0f));
    }
    areaAnchor = left ? RotatePointLeft(areaAnchor, centre) : RotatePointRight(areaAnchor, centre);
}

void CMapEditor::RotateAreaLeft()
{
    RotateArea(true);
}

void CMapEditor::RotateAreaRight()
{
    RotateArea(false);
}

void CMapEditor::RotateClipboardLeft()
{
    // The offsets are taken from the caret position: the cube's centre is half its edge away.
    const CDoubleVector centre = Uniform(caretSize * 0.5);
    for (CCaretParts& record : clipboard) {
        record.offset = RotatePointLeft(record.offset, centre);
        record.postureY = WrapAngle180(record.postureY - 90.0f);
    }
    ++m_clipboardRevision;
}

void CMapEditor::RotateClipboardRight()
{
    const CDoubleVector centre = Uniform(caretSize * 0.5);
    for (CCaretParts& record : clipboard) {
        record.offset = RotatePointRight(record.offset, centre);
        record.postureY = WrapAngle180(record.postureY + 90.0f);
    }
    ++m_clipboardRevision;
}

namespace {

float* TurnOf(CCaretParts& record, int axis)
{
    switch (axis) {
    case CMapEditor::AXIS_X:
        return &record.turnX;
    case CMapEditor::AXIS_Y:
        return &record.turnY;
    case CMapEditor::AXIS_Z:
        return &record.turnZ;
    default:
        return nullptr;
    }
}

float PostureOf(const CObjParts& object, int axis)
{
    return axis == CMapEditor::AXIS_X ? object.GetPostureX()
         : axis == CMapEditor::AXIS_Y ? object.GetPostureY()
                                      : object.GetPostureZ();
}

void SetPosture(CObjParts& object, int axis, float degrees)
{
    if (axis == CMapEditor::AXIS_X)
        object.SetPostureX(degrees);
    else if (axis == CMapEditor::AXIS_Y)
        object.SetPostureY(degrees);
    else if (axis == CMapEditor::AXIS_Z)
        object.SetPostureZ(degrees);
}

}  // namespace

void CMapEditor::TurnClipboard(int axis, float degrees)
{
    for (CCaretParts& record : clipboard) {
        if (float* turn = TurnOf(record, axis))
            *turn = WrapAngle180(*turn + degrees);
    }
    ++m_clipboardRevision;
}

void CMapEditor::TurnClipboard(int axis)
{
    for (CCaretParts& record : clipboard) {
        if (float* turn = TurnOf(record, axis))
            *turn = 0.0f;
    }
    ++m_clipboardRevision;
}

void CMapEditor::TurnArea(int axis, float degrees)
{
    for (CObjParts* object : CollectArea())
        SetPosture(*object, axis, PostureOf(*object, axis) + degrees);
}

void CMapEditor::TurnArea(int axis)
{
    for (CObjParts* object : CollectArea())
        SetPosture(*object, axis, 0.0f);
}

// --- Caret.

void CMapEditor::SetCaretPosition(const CDoubleVector& move)
{
    caretPosition = caretPosition + move;
    if (!clipboard.empty() && IsKeyDown(kCtrlKey)) {
        for (CCaretParts& record : clipboard)
            record.offset = record.offset - move;
        ++m_clipboardRevision;
    }
}

CDoubleVector CMapEditor::GetCaretAt(const CObjParts& object) const
{
    const CDoubleVector position = object.GetPosition();
    CDoubleVector corner = position;
    for (const CDoubleVector& edge : {CDoubleVector(caretSize, 0.0, 0.0), CDoubleVector(0.0, 0.0, caretSize),
                                      CDoubleVector(caretSize, 0.0, caretSize)}) {
        CDoubleVector turned;
        RotateAroundY(&turned, edge, object.GetPostureY());
        corner = MinOf(corner, position + turned);
    }
    return corner;
}

// --- The stage's start.

namespace {

// The place of the first "[Born]" of the living `name` in the events of `missions`; FALSE
// when none is there. Its numbers are read as the event reads them (they may name states).
BOOL FindBirth(const CMissionManager* missions, const CString& name, CDoubleVector& out)
{
    CStateManager* store = CStateManager::GetInstance();
    for (int m = 0; m < missions->GetCount(); ++m) {
        const CMission* mission = missions->GetMission(m);
        for (int e = 0; mission != nullptr && e < mission->GetEventCount(); ++e) {
            const CEvent* event = mission->GetEvent(e);
            CStringArray fields;
            SplitFields(event != nullptr ? event->GetText() : CString(), fields, ",;", TRUE);
            for (int i = 0; i + 4 < fields.GetSize(); ++i) {
                if (fields[i] != "[Born]" || fields[i + 1] != name)
                    continue;
                out = CDoubleVector(store->GetFloat(fields[i + 2]), store->GetFloat(fields[i + 3]),
                                    store->GetFloat(fields[i + 4]));
                return TRUE;
            }
        }
    }
    return FALSE;
}

}  // namespace

CDoubleVector CMapEditor::FindStageStart() const
{
    CString player = CEntityManager::GetInstance()->GetPlayerName();
    if (player.IsEmpty())
        player = "Player";
    CDoubleVector start;
    if (FindBirth(CMissionManager::GetStageInstance(), player, start) ||
        FindBirth(CMissionManager::GetScenarioInstance(), player, start))
        return start;
    std::vector<CObjParts*> objects;
    CCompositeField::GetInstance()->CollectAllObjects(objects);
    if (objects.empty())
        return CDoubleVector();
    CDoubleVector lo = objects.front()->GetStoredPosition();
    CDoubleVector hi = lo;
    for (const CObjParts* object : objects) {
        lo = MinOf(lo, object->GetStoredPosition());
        hi = MaxOf(hi, object->GetStoredPosition());
    }
    return (lo + hi) * 0.5;
}

// --- Unsaved edits.

void CMapEditor::KeepMapAsSaved()
{
    m_savedMapDigest = CCompositeField::GetInstance()->GetMapDigest();
}

BOOL CMapEditor::HasUnsavedEdits() const
{
    if (!editing)
        return FALSE;
    return CCompositeField::GetInstance()->GetMapDigest() != m_savedMapDigest ? TRUE : FALSE;
}

// --- Other services.

void CMapEditor::SetMapFolder(const char* folder)
{
    CGeneral::GetInstance()->SetMapFolder(folder);
    CTextureManager* textures = CTextureManager::GetInstance();
    textures->RemoveAll();
    textures->LoadMultiTextures();
    CSoundEffect::GetInstance()->ReleaseAll();
    InvalidateHighlight();
}

// --- Drawing.

void CMapEditor::Render()
{
    RenderCaretAxes();
    if (clipboard.empty()) {
        RenderAreaObjects();
        if (areaActive)
            RenderAreaBox();
    }
    if (CCheat::GetInstance()->IsEnabled(CheatId::VISIBLEFORCECARET)) {
        RenderClipboard(0.5f, TRUE);
    } else {
        RenderClipboard(0.5f, FALSE);
        RenderClipboard(0.15f, TRUE);
    }
}

void CMapEditor::RenderCaretAxes()
{
    CGeneral* general = CGeneral::GetInstance();
    IDirect3DDevice9* device = general->GetDevice();
    if (!device)
        return;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    general->SetWorldTransform(identity);
    SetCaretMaterial(1.0f);
    CTextureManager::GetInstance()->SetTexture(kWhiteTexture);

    const float length = static_cast<float>(CCheat::GetInstance()->GetValue(CheatId::VISIBLEDISTANCE));
    const float x = static_cast<float>(caretPosition.x);
    const float y = static_cast<float>(caretPosition.y);
    const float z = static_cast<float>(caretPosition.z);
    constexpr DWORD red = 0xFFFF0000;
    struct Axis {
        TAxisVertex line[2];
        float r, g, b;
    };
    const Axis axes[3] = {
        {{{x, y, z, red}, {x + length, y, z, red}}, 0.0f, 0.0f, 1.0f},
        {{{x, y, z, red}, {x, y + length, z, red}}, 0.0f, 1.0f, 0.0f},
        {{{x, y, z, red}, {x, y, z + length, red}}, 1.0f, 0.0f, 0.0f},
    };
    device->SetFVF(kAxisFvf);
    for (const Axis& axis : axes) {
        general->SetMaterial(1.0f, 1.0f, axis.r, axis.g, axis.b, 1.0f);
        device->DrawPrimitiveUP(D3DPT_LINELIST, 1, axis.line, sizeof(TAxisVertex));
    }
}

void CMapEditor::RenderClipboard(float alpha, BOOL overlay)
{
    CGeneral* general = CGeneral::GetInstance();
    if (!general->GetDevice())
        return;
    CTextureManager::GetInstance()->SetTexture(kWhiteTexture);
    if (overlay)
        SetZStates(FALSE, FALSE);
    else
        SetZStates(TRUE, TRUE);
    SetCaretMaterial(alpha);

    if (clipboard.empty()) {
        D3DXMATRIX world = Scaling(Uniform(caretSize));
        Then(world, Translation(caretPosition));
        general->SetWorldTransform(world);
        DrawPiece(kBoxPiece);
    }

    UpdateClipboardHighlight();
    // The volume drawings set a material of their own.
    m_clipboardHighlight.Draw([alpha] { SetCaretMaterial(alpha); });
    SetZStates(TRUE, TRUE);
}

void CMapEditor::UpdateClipboardHighlight()
{
    CPartsManager* pieces = CPartsManager::GetInstance();
    THighlightKey key;
    key.valid = true;
    key.first = caretPosition;
    key.objects = m_clipboardRevision;
    key.records = clipboard.size();
    key.pieces = pieces->GetRevision();
    key.shapes = CCollision::GetShapeRevision();
    key.invalidations = m_invalidations;
    if (key == m_clipboardKey)
        return;
    m_clipboardKey = key;
    ++m_highlightBuilds;
    m_clipboardHighlight.Clear();

    CObjPartsManager* defines = CObjPartsManager::GetInstance();
    for (const CCaretParts& record : clipboard) {
        CIdentify identify;
        identify.SetName(record.defineName);
        const CObjPartsDefine* define = defines->GetDefine(identify);
        const D3DXVECTOR3 s = CObjPartsManager::GetDefineScale(identify);
        const D3DXVECTOR3 o = CObjPartsManager::GetDefineOffset(identify);
        const CDoubleVector place = caretPosition + record.offset;

        // The model, turned as the pasted object will show it.
        D3DXMATRIX world;
        D3DXMatrixScaling(&world, s.x, s.y, s.z);
        Then(world, Translation(o));
        D3DXMATRIX r;
        D3DXMatrixRotationX(&r, record.turnX * kDegreeToRadian);
        Then(world, r);
        D3DXMatrixRotationZ(&r, record.turnZ * kDegreeToRadian);
        Then(world, r);
        D3DXMatrixRotationY(&r, (record.postureY + record.turnY) * kDegreeToRadian);
        Then(world, r);
        Then(world, Translation(place));
        CParts* model = CCollision::FindDrawablePiece(CObjPartsManager::GetDefineModelName(identify));
        m_clipboardHighlight.AddModel(model && model->GetMode() == 0 ? model : nullptr, world);

        // The volume, turned by the posture alone.
        if (define && define->GetCollision())
            m_clipboardHighlight.AddVolume(*define->GetCollision(), place, record.postureY);
    }
}

void CMapEditor::RenderAreaBox()
{
    CGeneral* general = CGeneral::GetInstance();
    IDirect3DDevice9* device = general->GetDevice();
    if (!device)
        return;
    SetAreaMaterial();
    CTextureManager::GetInstance()->SetTexture(kWhiteTexture);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    if (CCheat::GetInstance()->IsEnabled(CheatId::VISIBLEFORCECARET))
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
    CDoubleVector lo;
    CDoubleVector hi;
    GetAreaBox(lo, hi);
    DrawBox(lo, hi);
    SetZStates(TRUE, TRUE);
}

void CMapEditor::RenderAreaObjects()
{
    CGeneral* general = CGeneral::GetInstance();
    if (!general->GetDevice())
        return;
    UpdateSelectionHighlight();
    CTextureManager::GetInstance()->SetTexture(kWhiteTexture);
    if (CCheat::GetInstance()->IsEnabled(CheatId::VISIBLEFORCECARET))
        SetZStates(FALSE, FALSE);
    // The volume drawings set a material of their own.
    m_selectionHighlight.Draw(SetSelectionMaterial);
    SetZStates(TRUE, TRUE);
}

void CMapEditor::UpdateSelectionHighlight()
{
    THighlightKey key;
    key.valid = true;
    GetAreaBox(key.first, key.second);
    key.objects = CObjParts::GetChangeRevision();
    key.pieces = CPartsManager::GetInstance()->GetRevision();
    key.shapes = CCollision::GetShapeRevision();
    key.invalidations = m_invalidations;
    if (key == m_selectionKey)
        return;
    m_selectionKey = key;
    ++m_highlightBuilds;
    m_selectionHighlight.Clear();
    const std::vector<CObjParts*> objects = CollectInBox(key.first, key.second);
    m_selectionCount = static_cast<int>(objects.size());
    for (const CObjParts* object : objects) {
        m_selectionHighlight.AddModel(CCollision::FindDrawablePiece(object->GetModelName()),
                                      object->GetPartsNode().matWorld);
        if (const CCollision* volume = object->GetCollision())
            m_selectionHighlight.AddVolume(*volume, object->GetPosition(), object->GetPostureY());
    }
}

void CMapEditor::InvalidateHighlight()
{
    ++m_invalidations;
}

void CMapEditor::ReleaseHighlight()
{
    m_selectionHighlight.Release();
    m_clipboardHighlight.Release();
    m_selectionKey = THighlightKey();
    m_clipboardKey = THighlightKey();
}

// --- Camera path editing.

namespace {

constexpr const char* kPathHeader = "// <Camera>, [?], posX, posY, posZ, vX, vY, vZ, fSpeed";
constexpr const char* kPathBreak = "\r\n";
// Fields of a key line: category, keyword, position, tangent, length.
constexpr int kPathKeyFields = 9;
constexpr const char* kKeyMarkerPiece = "_a_box:";

float* PathFieldOf(TSmoothPathKey& key, int field)
{
    switch (field) {
    case CMapEditor::PATH_X:
        return &key.m_vecPosition.x;
    case CMapEditor::PATH_Y:
        return &key.m_vecPosition.y;
    case CMapEditor::PATH_Z:
        return &key.m_vecPosition.z;
    case CMapEditor::PATH_HX:
        return &key.m_vecTangent.x;
    case CMapEditor::PATH_HY:
        return &key.m_vecTangent.y;
    case CMapEditor::PATH_HZ:
        return &key.m_vecTangent.z;
    default:
        return nullptr;
    }
}

// The header line, then one camera line per key with an empty keyword.
CString FormatPathText(const CSmoothPath& path)
{
    CString text(kPathHeader);
    for (int i = 0; i < path.GetKeyCount(); ++i) {
        const TSmoothPathKey* key = path.GetKey(i);
        if (!key)
            continue;
        const D3DXVECTOR3& p = key->m_vecPosition;
        const D3DXVECTOR3& t = key->m_vecTangent;
        text += kPathBreak;
        text.AppendFormat("<Camera>, [], %07.3f, %07.3f, %07.3f, %07.3f, %07.3f, %07.3f, %07.3f", p.x, p.y, p.z,
                          t.x, t.y, t.z, key->m_fLength);
    }
    return text;
}

// The keys of the key lines of `text`: lines of nine fields or more that are no comment.
std::vector<TSmoothPathKey> ParsePathText(const CString& text)
{
    std::vector<TSmoothPathKey> keys;
    CStringArray lines;
    SplitFields(text, lines, "\n", FALSE);
    CStringArray fields;
    for (int i = 0; i < lines.GetSize(); ++i) {
        if (SplitFields(lines[i], fields, ",", TRUE) < kPathKeyFields)
            continue;
        if (fields[0].View().starts_with("/"))
            continue;
        const D3DXVECTOR3 position(ParseFloat(fields[2]), ParseFloat(fields[3]), ParseFloat(fields[4]));
        const D3DXVECTOR3 tangent(ParseFloat(fields[5]), ParseFloat(fields[6]), ParseFloat(fields[7]));
        keys.emplace_back(position, tangent, ParseFloat(fields[8]));
    }
    return keys;
}

}  // namespace

void CMapEditor::AddPathKey()
{
    if (!cameraPath)
        return;
    const int count = cameraPath->GetKeyCount();
    // A full path would drop its first key and, with its time at the start, lose every key
    // but the new one.
    if (count >= CSmoothPath::kMaxKeys) {
        CString line;
        line.Format("Camera path : %d keys at most, no key added", CSmoothPath::kMaxKeys);
        CGeneral::GetInstance()->AddMessage(line);
        return;
    }
    // Always appended, and the new key is the current one.
    currentKey = count;
    const D3DXVECTOR3 position(static_cast<float>(caretPosition.x), static_cast<float>(caretPosition.y),
                               static_cast<float>(caretPosition.z));
    cameraPath->InsertKey(currentKey, TSmoothPathKey(position, D3DXVECTOR3(0.0f, 0.0f, 0.0f), -1.0f));
}

void CMapEditor::SelectPreviousPathKey()
{
    if (!cameraPath)
        return;
    --currentKey;
    if (currentKey < 0)
        currentKey = cameraPath->GetKeyCount() - 1;
}

void CMapEditor::SelectNextPathKey()
{
    if (!cameraPath)
        return;
    ++currentKey;
    if (currentKey >= cameraPath->GetKeyCount())
        currentKey = 0;
}

void CMapEditor::MovePathKey(int field, float delta)
{
    if (!cameraPath)
        return;
    TSmoothPathKey* key = cameraPath->GetKey(currentKey);
    if (!key)
        return;
    if (float* value = PathFieldOf(*key, field))
        *value += delta;
}

void CMapEditor::RenderCameraPath()
{
    CGeneral* general = CGeneral::GetInstance();
    if (!cameraPath || !general->GetDevice())
        return;
    cameraPath->Render(0.0f, 1.0f, 0.0f, 1.0f);
    const CDoubleVector p = cameraPath->GetKeyPosition(currentKey);
    general->SetMaterial(0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f);
    D3DXMATRIX world = Scaling(Uniform(0.6));
    Then(world, Translation(p));
    general->SetWorldTransform(world);
    DrawPiece(kKeyMarkerPiece);
}

void CMapEditor::EditPathText()
{
    if (!cameraPath)
        return;
    CTextEditDlg dialog;
    dialog.m_strText = FormatPathText(*cameraPath);
    dialog.m_choices.Add("[EyeSetPath]");
    dialog.m_choices.Add("[LookAtSetPath]");
    if (dialog.DoModal() != IDOK)
        return;

    const std::vector<TSmoothPathKey> keys = ParsePathText(dialog.m_strText);
    currentKey = 0;
    // A text of more keys than the path holds keeps its last ones, as the path does, and a
    // line says how many went.
    cameraPath->SetKeys(keys, "the camera path text");
}

// --- Test play.

void CMapEditor::TestPilot()
{
    CCheat* cheat = CCheat::GetInstance();
    cheat->SetEnabled(CheatId::TESTPILOT, TRUE);
    CFramedMessage::GetInstance()->Reset();
    CMissionManager::GetStageInstance()->ResetAll();
    CMissionManager::GetScenarioInstance()->ResetAll();
    // Entities from before the test go too: the test mission bears whom it needs.
    CEntityManager::GetInstance()->RemoveAll();
    CCompositeField* field = CCompositeField::GetInstance();
    field->ResetAllObjects();
    field->RelocateAllObjects();
    CCamera::GetInstance()->Reset();
    ExecuteEventLine("<Mission>, \"[Enable]\", \"__testpilot\", TRUE");
    cheat->SetEnabled(CheatId::MUTELIVINGSOUND, FALSE);
    cheat->SetEnabled(CheatId::MUTEOBJECTSOUND, FALSE);
    CSceneManager::GetInstance()->ResetPlayState();
    // Without its mission the stage runs all the same, so that its lifts, doors and lights
    // can be watched; nobody is born to play it, and a line says why.
    if (CMissionManager::GetStageInstance()->FindMission(kTestPilotMission) == nullptr &&
        CMissionManager::GetScenarioInstance()->FindMission(kTestPilotMission) == nullptr)
        CGeneral::GetInstance()->AddMessage(
            "The test play runs without a \"__testpilot\" mission, so no player is born.");
}

void CMapEditor::EndTestPilot()
{
    CCheat* cheat = CCheat::GetInstance();
    cheat->SetEnabled(CheatId::TESTPILOT, FALSE);
    CCamera::GetInstance()->SetLookAt(caretPosition);
    CCompositeField* field = CCompositeField::GetInstance();
    field->ResetAllObjects();
    field->RelocateAllObjects();
    CEntityManager::GetInstance()->EndTestRun();
    CFramedMessage::GetInstance()->Reset();
    CMp3::GetInstance()->Stop();
    // The start of the test play switched it off; the editor's camera keys need it.
    cheat->SetEnabled(CheatId::MANUALCAMERA, TRUE);
}

// --- Editor data commands.

namespace {

constexpr const char* kLivingFilter = "テキスト(*.txt)|*.txt|すべてのファイル(*.*)|*.*||";
constexpr const char* kFieldMaterialFilter =
    "テキストFieldMaterial(*.txt)|*.txt|すべてのファイル(*.*)|*.*||";
constexpr const char* kMissionFilter =
    "テキストMAPミッション(*.mapmission)|*.mapmission|すべてのファイル(*.*)|*.*||";

// The folders the editors' file dialogs open in: the scenario folder and the map folder, or
// the nearest folder above that is one to open (CEditorSavePath).
CString ScenarioFolderPath()
{
    return CEditorSavePath::DialogFolder(CEditorSavePath::Place::Scenario);
}

CString MapFolderPath()
{
    return CEditorSavePath::DialogFolder(CEditorSavePath::Place::Stage);
}

using UnsavedFile = CEditorUnsavedFiles::File;

CEditorUnsavedFiles* UnsavedFiles()
{
    return CEditorUnsavedFiles::GetInstance();
}

// The mission list runs on a copy of the set; only OK puts the copy in its place, and the
// set's file has unsaved edits when the copy differs.
void EditMissions(CMissionManager* missions, UnsavedFile file)
{
    const uint64_t before = UnsavedFiles()->Digest(file);
    CMissionEntryDlg dialog;
    dialog.m_missions.CopyFrom(*missions);
    dialog.SetEditedSet(missions);
    if (dialog.DoModal() != IDOK)
        return;
    missions->CopyFrom(dialog.m_missions);
    UnsavedFiles()->NoteEdit(file, before);
}

void LoadMissions(CMissionManager* missions, const CString& folder, UnsavedFile file)
{
    // Loading clears the set first, so only a file that exists may be chosen.
    const CString path = CEditorFileChoice::ToLoad(kMissionFilter, folder);
    if (path.IsEmpty() || !CMenuHighEditMapEdit::AskToKeepEdits(file))
        return;
    missions->Load(path);
    UnsavedFiles()->KeepAsSaved(file);
}

void SaveMissions(const CString& folder, const char* fileName, UnsavedFile file)
{
    const CString path = CEditorFileChoice::ToSave(kMissionFilter, folder, fileName);
    if (path.IsEmpty())
        return;
    UnsavedFiles()->SaveTo(file, path);
}

}  // namespace

// The living list runs on a copy of the living types; only OK puts the copy in their place.
void CMapEditor::EditLivingDefines()
{
    CLivingManager* livings = CLivingManager::GetInstance();
    const uint64_t before = UnsavedFiles()->Digest(CEditorUnsavedFiles::LIVINGS);
    CLivingEntryDlg dialog;
    dialog.m_livings.CopyFrom(*livings);
    if (dialog.DoModal() != IDOK)
        return;
    livings->CopyFrom(dialog.m_livings);
    UnsavedFiles()->NoteEdit(CEditorUnsavedFiles::LIVINGS, before);
}

void CMapEditor::LoadLivingDefines()
{
    // Loading a file that cannot be read leaves no living types, so only a file that
    // exists may be chosen.
    const CString path = CEditorFileChoice::ToLoad(kLivingFilter, ScenarioFolderPath(), CLivingManager::kFileName);
    if (path.IsEmpty() || !CMenuHighEditMapEdit::AskToKeepEdits(CEditorUnsavedFiles::LIVINGS))
        return;
    CLivingManager::GetInstance()->LoadFrom(path);
    UnsavedFiles()->KeepAsSaved(CEditorUnsavedFiles::LIVINGS);
}

void CMapEditor::SaveLivingDefines()
{
    const CString path = CEditorFileChoice::ToSave(kLivingFilter, ScenarioFolderPath(), CLivingManager::kFileName);
    if (path.IsEmpty())
        return;
    UnsavedFiles()->SaveTo(CEditorUnsavedFiles::LIVINGS, path);
}

// The field material list runs on a copy of the materials; only OK puts the copy in their
// place.
void CMapEditor::EditFieldMaterials()
{
    CFieldMaterialManager* materials = CFieldMaterialManager::GetInstance();
    const uint64_t before = UnsavedFiles()->Digest(CEditorUnsavedFiles::FIELD_MATERIALS);
    CFieldMaterialEntryDlg dialog;
    dialog.m_materials.CopyFrom(*materials);
    if (dialog.DoModal() != IDOK)
        return;
    materials->CopyFrom(dialog.m_materials);
    UnsavedFiles()->NoteEdit(CEditorUnsavedFiles::FIELD_MATERIALS, before);
}

void CMapEditor::LoadFieldMaterials()
{
    // Loading empties the materials first, so only a file that exists may be chosen.
    const CString path = CEditorFileChoice::ToLoad(kFieldMaterialFilter, ScenarioFolderPath());
    if (path.IsEmpty() || !CMenuHighEditMapEdit::AskToKeepEdits(CEditorUnsavedFiles::FIELD_MATERIALS))
        return;
    CFieldMaterialManager::GetInstance()->Load(path);
    UnsavedFiles()->KeepAsSaved(CEditorUnsavedFiles::FIELD_MATERIALS);
}

void CMapEditor::SaveFieldMaterials()
{
    const CString path = CEditorFileChoice::ToSave(kFieldMaterialFilter, MapFolderPath(), "fieldmaterial.txt");
    if (path.IsEmpty())
        return;
    // An empty list does not replace the materials a file holds without a word.
    UnsavedFiles()->SaveTo(CEditorUnsavedFiles::FIELD_MATERIALS, path);
}

void CMapEditor::EditScenarioMissions()
{
    EditMissions(CMissionManager::GetScenarioInstance(), CEditorUnsavedFiles::SCENARIO_MISSIONS);
}

void CMapEditor::LoadScenarioMissions()
{
    LoadMissions(CMissionManager::GetScenarioInstance(), ScenarioFolderPath(), CEditorUnsavedFiles::SCENARIO_MISSIONS);
}

void CMapEditor::SaveScenarioMissions()
{
    SaveMissions(ScenarioFolderPath(), "scenario.mapmission", CEditorUnsavedFiles::SCENARIO_MISSIONS);
}

void CMapEditor::EditMapMissions()
{
    EditMissions(CMissionManager::GetStageInstance(), CEditorUnsavedFiles::STAGE_MISSIONS);
}

void CMapEditor::LoadMapMissions()
{
    LoadMissions(CMissionManager::GetStageInstance(), MapFolderPath(), CEditorUnsavedFiles::STAGE_MISSIONS);
}

void CMapEditor::SaveMapMissions()
{
    SaveMissions(MapFolderPath(), "stage.mapmission", CEditorUnsavedFiles::STAGE_MISSIONS);
}

// --- Opening a stage.

void CMapEditor::LoadStageMap(const char* name)
{
    const CString found = ResolveRootDataPath(name);
    LoadMap(found);
    if (!found.IsEmpty() || name == nullptr || name[0] == '\0')
        return;
    // The name of a new stage's map, which is to be made in the stage's folder; none where
    // that folder would lead out of the program folder (the next Ctrl+S asks for a file).
    const CString path = CEditorSavePath::Path(CEditorSavePath::Place::Stage, name);
    if (!path.IsEmpty())
        CSceneManager::GetInstance()->SetMapFile(path);
}
