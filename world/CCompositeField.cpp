#include "world/CCompositeField.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "core/CDataFileReport.h"
#include "core/CRecordNesting.h"
#include "core/DataLine.h"
#include "core/DataPath.h"
#include "core/MathUtil.h"
#include "entity/CEntity.h"
#include "entity/CEntityManager.h"
#include "platform/d3dx/D3DXVECTOR3.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CStdioFile.h"
#include "platform/window/WinWindow.h"
#include "render/CBoneManager.h"
#include "render/CCamera.h"
#include "render/CFieldLoader.h"
#include "render/CPartsRenderer.h"
#include "render/CRoomLight.h"
#include "world/CCollision.h"
#include "world/CFurniture.h"
#include "world/CObjParts.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsManager.h"
#include "world/CObjectGrid.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <deque>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace {

constexpr double kEpsilon = kNearlyEqualEpsilon;
constexpr double kUnits = CCollision::kCollisionScale;
// "No distance" and "no ground" of the collision queries.
constexpr double kNone = DBL_MAX;
// A ground height above this (10000 world units in collision units) counts as unset.
constexpr double kUnsetGround = 40960000.0;
// The shortest allowed move that Collide keeps (1/4096 of a world unit, in collision units).
constexpr double kShortestMove = 0.000125 * kUnits;
// Bit of Collide's flags that selects the placed objects.
constexpr DWORD kObjectFlag = 0x20;
// The mask of IsSpaceFree's sweeps.
constexpr DWORD kSpaceFreeFlags = 0xA0;

double Axis(const CDoubleVector& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

void SetAxis(CDoubleVector& v, int axis, double value)
{
    (axis == 0 ? v.x : (axis == 1 ? v.y : v.z)) = value;
}

// A box given by its minimum corner and size, carried into the frame of an object at
// `place` turned by `angle` degrees about the vertical axis: the size turns (made positive),
// the centre on x and z turns about the object's position, y is only made relative.
void ToObjectFrame(const CDoubleVector& corner, const CDoubleVector& size, const CDoubleVector& place,
                   float angle, CDoubleVector* outCorner, CDoubleVector* outSize)
{
    CDoubleVector turnedSize;
    RotateAroundY(&turnedSize, size, -angle);
    turnedSize = AbsOf(turnedSize);
    const CDoubleVector centre(corner.x + size.x * 0.5 - place.x, 0.0, corner.z + size.z * 0.5 - place.z);
    CDoubleVector turnedCentre;
    RotateAroundY(&turnedCentre, centre, -angle);
    *outCorner = CDoubleVector(turnedCentre.x - turnedSize.x * 0.5, corner.y - place.y,
                               turnedCentre.z - turnedSize.z * 0.5);
    *outSize = turnedSize;
}

bool BeginsWith(const CString& text, const char* prefix)
{
    return text.View().substr(0, std::char_traits<char>::length(prefix)) == prefix;
}

bool IsBlank(const CString& line)
{
    for (char c : line.View()) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    return true;
}

// Whether a map line holds the "[Profile]" group that names its object and definition
// (split as the object reads it).
bool HasProfileToken(const CString& line, CStringArray& tokens)
{
    SplitFields(line, tokens, ";,", TRUE);
    for (int i = 0; i < tokens.GetSize(); ++i) {
        if (tokens[i] == "[Profile]")
            return true;
    }
    return false;
}

// A double rounded down or up to single precision (NaN stays NaN, beyond the range of
// single precision the infinite value).
float RoundedDown(double value)
{
    if (!(value > -std::numeric_limits<float>::max()))
        return std::isnan(value) ? static_cast<float>(value) : -std::numeric_limits<float>::infinity();
    if (value >= std::numeric_limits<float>::max())
        return std::numeric_limits<float>::max();
    const float f = static_cast<float>(value);
    return static_cast<double>(f) > value ? std::nextafter(f, -std::numeric_limits<float>::infinity()) : f;
}

float RoundedUp(double value)
{
    if (!(value < std::numeric_limits<float>::max()))
        return std::isnan(value) ? static_cast<float>(value) : std::numeric_limits<float>::infinity();
    if (value <= -std::numeric_limits<float>::max())
        return -std::numeric_limits<float>::max();
    const float f = static_cast<float>(value);
    return static_cast<double>(f) < value ? std::nextafter(f, std::numeric_limits<float>::infinity()) : f;
}

// Within a node's true bound where single precision `bound` (rounded outwards from it) is:
// below an upper bound, above a lower one. The true bound lies less than a unit in the last
// place of `bound` inside it; these are farther in.
double InsideUpper(float bound)
{
    return static_cast<double>(bound) - std::fabs(static_cast<double>(bound)) * 0x1p-22 - 0x1p-126;
}

double InsideLower(float bound)
{
    return static_cast<double>(bound) + std::fabs(static_cast<double>(bound)) * 0x1p-22 + 0x1p-126;
}

bool SameName(const CString& name, const char* wanted)
{
    if (wanted == nullptr)
        return false;
    // No name wanted (the usual case): the first character tells, and nothing beyond it
    // is read.
    if (wanted[0] == '\0')
        return name.GetString()[0] == '\0';
    return name == wanted;
}

}  // namespace

// --- Life and the walk bracket.


CCompositeField::~CCompositeField()
{
    RemoveAllNow();
}

BOOL CCompositeField::IsWalking() const
{
    return GetInstance()->m_nWalkDepth > 0;
}

void CCompositeField::BeginWalk()
{
    ++GetInstance()->m_nWalkDepth;
}

void CCompositeField::EndWalk()
{
    CCompositeField* root = GetInstance();
    if (--root->m_nWalkDepth > 0)
        return;
    // What the walk put off runs now, still inside the frame; a deferred step that walks
    // again (nothing does) would find the depth back at 0. The entities go first: they are
    // unfiled already, so a deferred map load files only the survivors again.
    CEntityManager::GetInstance()->DeletePending();
    std::vector<CObjParts*> deletes;
    deletes.swap(root->m_pendingDeletes);
    for (CObjParts* object : deletes)
        root->DeleteObjectNow(object);
    if (root->m_bPendingRemoveAll) {
        root->m_bPendingRemoveAll = FALSE;
        root->RemoveAllNow();
    }
    if (root->m_bPendingLoad) {
        root->m_bPendingLoad = FALSE;
        const CString path = root->m_strPendingLoad;
        root->m_strPendingLoad.Empty();
        // The entities that were filed keep their place in the world: they are filed
        // again in the new tree.
        std::vector<CEntity*> entities;
        root->CollectEntities(entities);
        root->LoadObjectFileNow(path);
        for (CEntity* entity : entities)
            entity->RegisterInField();
    }
}

BOOL CCompositeField::IsDeletePending(const CObjParts* object) const
{
    const std::vector<CObjParts*>& pending = GetInstance()->m_pendingDeletes;
    return std::find(pending.begin(), pending.end(), object) != pending.end();
}

// --- Box and counters.

int32_t CCompositeField::GetCounter(int which) const
{
    return which >= 0 && which < kCounterCount ? m_nCounter[which] : 0;
}

void CCompositeField::ClearCounters()
{
    std::fill(std::begin(m_nCounter), std::end(m_nCounter), 0);
}

void CCompositeField::ClearQueryVisits()
{
    m_nQueryNodes = 0;
    m_nQueryObjects = 0;
}

void CCompositeField::ResetBounds(const CDoubleVector& origin, const CDoubleVector& size)
{
    m_vecOrigin = origin;
    m_vecSize = size;
    NoteBoxChanged();
    RemoveAll();
}

BOOL CCompositeField::IsVisible() const
{
    // The root's box is only the map's nominal extent: objects and entities placed outside
    // it stay in the root's list and must still be drawn.
    if (this == GetInstance())
        return TRUE;
    return CCamera::GetInstance()->IsBoxVisible(m_vecOrigin.GetD3DXVector(), m_vecSize.GetD3DXVector());
}

BOOL CCompositeField::Touches(const CDoubleVector& lo, const CDoubleVector& hi, double scale) const
{
    // As for drawing: what lies outside the root's nominal box still collides.
    if (this == GetInstance())
        return TRUE;
    // Component by component, as (origin) * scale and (origin + size) * scale.
    return lo.x <= (m_vecOrigin.x + m_vecSize.x) * scale && hi.x >= m_vecOrigin.x * scale &&
           lo.y <= (m_vecOrigin.y + m_vecSize.y) * scale && hi.y >= m_vecOrigin.y * scale &&
           lo.z <= (m_vecOrigin.z + m_vecSize.z) * scale && hi.z >= m_vecOrigin.z * scale;
}

BOOL CCompositeField::Holds(const CDoubleVector& lo, const CDoubleVector& hi) const
{
    const CDoubleVector nodeHi = m_vecOrigin + m_vecSize;
    return lo.x >= m_vecOrigin.x && lo.y >= m_vecOrigin.y && lo.z >= m_vecOrigin.z && hi.x <= nodeHi.x &&
           hi.y <= nodeHi.y && hi.z <= nodeHi.z;
}

// --- Objects.

void CCompositeField::RemoveAll()
{
    if (this == GetInstance() && IsWalking()) {
        m_bPendingRemoveAll = TRUE;
        return;
    }
    RemoveAllNow();
}

void CCompositeField::RemoveAllNow()
{
    // The cards of the nodes deleted here are made again.
    if (m_pFirst || m_pSecond)
        NoteBoxChanged();
    delete m_pFirst;
    m_pFirst = nullptr;
    delete m_pSecond;
    m_pSecond = nullptr;
    for (CObjParts* object : m_objects)
        delete object;
    m_objects.clear();
    NoteFilingChanged();
    m_pObjectIndex.reset();
    NoteObjectBoundsChanged();
    // Unfiling takes each entity out of this very list: walk a copy.
    const std::list<CEntity*> entities = m_entities;
    for (CEntity* entity : entities)
        entity->UnregisterFromField();
    // What an entity that names another node left here goes too.
    while (!m_entities.empty())
        RemoveEntity(m_entities.front());
    for (CObjParts* object : m_spareObjects)
        delete object;
    m_spareObjects.clear();
}

void CCompositeField::AddObject(CObjParts* object)
{
    if (object != nullptr)
        FileObject(object);
}

void CCompositeField::FileObject(CObjParts* object)
{
    m_objects.push_back(object);
    NoteFilingChanged();
    object->SetFieldNode(this);
    if (object->GetMapOrder() == 0)
        object->SetMapOrder(++GetInstance()->m_nLastMapOrder);
    NoteObjectBoundsChanged();
}

void CCompositeField::FileObjects(const std::vector<CObjParts*>& objects)
{
    m_objects.insert(m_objects.end(), objects.begin(), objects.end());
    NoteFilingChanged();
    CCompositeField* root = GetInstance();
    for (CObjParts* object : objects) {
        object->SetFieldNode(this);
        if (object->GetMapOrder() == 0)
            object->SetMapOrder(++root->m_nLastMapOrder);
    }
    NoteObjectBoundsChanged();
}

void CCompositeField::NoteObjectBoundsChanged()
{
    CObjParts::NoteChanged();
    m_bObjectReachStale = true;
    m_bObjectIndexStale = true;
    m_bScannedSinceChange = false;
    m_bLarge = m_objects.size() >= CObjectBoundsIndex::kMinObjects;
    // The sweeps read this node again until its reach is taken again.
    CCompositeField* root = GetInstance();
    auto& cards = root->m_cards;
    if (m_nCard < cards.size() && cards[m_nCard].node == this)
        cards[m_nCard].reach = CObjectBoundsIndex::TReach::Unbounded();
    if (root->m_pObjectGrid)
        root->m_pObjectGrid->NoteNodeChanged(this);
}

void CCompositeField::CheckShapeStamp() const
{
    // A volume or a definition table changed, or a held definition was renamed: any
    // object's bounds may have changed.
    const unsigned stamp = CCollision::GetShapeRevision();
    if (stamp == m_nObjectStamp)
        return;
    m_nObjectStamp = stamp;
    m_bObjectReachStale = true;
    m_bObjectIndexStale = true;
    m_bScannedSinceChange = false;
}

const CObjectBoundsIndex::TReach& CCompositeField::GetObjectReach() const
{
    if (m_bObjectReachStale) {
        m_objectReach = CObjectBoundsIndex::MakeReach(m_objects);
        ++GetInstance()->m_nIndexBuilds;
        m_bObjectReachStale = false;
        // Looking up the definitions may have made some (implicit ones): that changes no
        // bounds already taken.
        m_nObjectStamp = CCollision::GetShapeRevision();
    }
    return m_objectReach;
}

bool CCompositeField::IsObjectIndexReady() const
{
    if (!m_bObjectIndexStale)
        return true;
    if (!m_bScannedSinceChange) {
        m_bScannedSinceChange = true;
        return false;
    }
    if (!m_pObjectIndex)
        m_pObjectIndex = std::make_unique<CObjectBoundsIndex>();
    m_pObjectIndex->Build(m_objects);
    ++GetInstance()->m_nIndexBuilds;
    m_bObjectIndexStale = false;
    // The same bounds, taken at the same time.
    m_objectReach = m_pObjectIndex->GetReach();
    m_bObjectReachStale = false;
    m_nObjectStamp = CCollision::GetShapeRevision();
    return true;
}

template <class Test>
void CCompositeField::ForEachObjectNear(const CObjectBoundsIndex::TQuery& query, const Test& test) const
{
    // The reach is read before the list: a node none of whose objects is near is passed
    // with what its box and reach take.
    if (query.finite && GetInstance()->m_bObjectIndex) {
        CheckShapeStamp();
        if (!m_bLarge) {
            if (!GetObjectReach().Meets(query))
                return;
        } else if (IsObjectIndexReady()) {
            if (!m_objectReach.Meets(query))
                return;
            // Taken out while in use: nothing a test does can reach it.
            std::vector<uint32_t> candidates = std::move(m_candidates);
            candidates.clear();
            m_pObjectIndex->Collect(query, candidates);
            for (uint32_t position : candidates)
                __builtin_prefetch(&m_objects[position]->GetName());
            for (uint32_t position : candidates)
                test(m_objects[position]);
            m_candidates = std::move(candidates);
            return;
        }
    }
    // A few objects are asked for at once; the test reads each beginning at its name.
    if (m_objects.size() < CObjectBoundsIndex::kMinObjects) {
        for (CObjParts* object : m_objects)
            __builtin_prefetch(&object->GetName());
    }
    for (CObjParts* object : m_objects)
        test(object);
}

// An object being filed by BuildTree, with what the split reads of it, taken once: its
// bounds and whether it may go down to a child.
struct CCompositeField::TBuildItem {
    CObjParts* object;
    CDoubleVector min;
    CDoubleVector max;
    bool arranged;   // it has a definition and is arranged by area
};

std::vector<CCompositeField::TBuildItem> CCompositeField::MakeBuildItems(const std::vector<CObjParts*>& objects)
{
    std::vector<CCompositeField::TBuildItem> items;
    items.reserve(objects.size());
    for (CObjParts* object : objects) {
        items.push_back({object, object->GetBoundsMin(), object->GetBoundsMax(),
                         object->GetDefine() != nullptr && object->IsArrangeByArea()});
    }
    return items;
}

void CCompositeField::Rebuild()
{
    std::vector<CObjParts*> objects;
    objects.swap(m_objects);
    RemoveAllNow();
    std::vector<TBuildItem> items = MakeBuildItems(objects);
    // The root's box is the map's nominal extent; it grows to hold every object, since the
    // children are cut from it and a leaf keeps the box it was cut to: an object outside
    // would sit in a leaf whose box does not hold it, and no query would reach it.
    if (this == GetInstance()) {
        CDoubleVector lo = m_vecOrigin;
        CDoubleVector hi = m_vecOrigin + m_vecSize;
        for (const TBuildItem& item : items) {
            lo = MinOf(lo, item.min);
            hi = MaxOf(hi, item.max);
        }
        m_vecOrigin = lo;
        m_vecSize = hi - lo;
        NoteBoxChanged();
    }
    BuildTreeOf(items, FALSE);
}

void CCompositeField::InsertSorted(std::vector<double>& list, double value)
{
    list.insert(std::upper_bound(list.begin(), list.end(), value), value);
}

void CCompositeField::BuildTree(const std::vector<CObjParts*>& objects, BOOL child)
{
    std::vector<TBuildItem> items = MakeBuildItems(objects);
    BuildTreeOf(items, child);
}

void CCompositeField::BuildTreeOf(const std::vector<TBuildItem>& items, BOOL child)
{
    const size_t limit =
        static_cast<size_t>(std::max(1, CCheat::GetInstance()->GetValue(CheatId::VISIBLEFIELDCONPOSITELEVEL)));
    auto fileAll = [this](const std::vector<TBuildItem>& filed) {
        std::vector<CObjParts*> objects;
        objects.reserve(filed.size());
        for (const TBuildItem& item : filed)
            objects.push_back(item.object);
        FileObjects(objects);
    };
    if (items.size() <= limit) {
        fileAll(items);
        return;
    }

    // The union of the bounds (from an empty box: the minimum starts at this node's maximum
    // corner, the maximum at its origin) and, per axis, the middle of the list of every
    // minimum and maximum coordinate in ascending order: the mean of its two middle values,
    // which a partial sort finds without ordering the rest.
    CDoubleVector unionMin = m_vecOrigin + m_vecSize;
    CDoubleVector unionMax = m_vecOrigin;
    for (const TBuildItem& item : items) {
        unionMin = MinOf(unionMin, item.min);
        unionMax = MaxOf(unionMax, item.max);
    }
    double split[3];
    size_t straddlers[3] = {0, 0, 0};
    std::vector<double> list(items.size() * 2);
    const size_t half = list.size() / 2;
    for (int axis = 0; axis < 3; ++axis) {
        for (size_t i = 0; i < items.size(); ++i) {
            list[2 * i] = Axis(items[i].min, axis);
            list[2 * i + 1] = Axis(items[i].max, axis);
        }
        const auto middle = list.begin() + static_cast<std::ptrdiff_t>(half);
        std::nth_element(list.begin(), middle, list.end());
        const double below = *std::max_element(list.begin(), middle);
        split[axis] = (below + *middle) * 0.5;
        for (const TBuildItem& item : items) {
            if (Axis(item.min, axis) < split[axis] && Axis(item.max, axis) > split[axis])
                ++straddlers[axis];
        }
    }
    // The fewest straddlers; ties go to y over x and to z over both.
    int axis = 2;
    if (straddlers[0] < straddlers[1])
        axis = straddlers[0] < straddlers[2] ? 0 : 2;
    else
        axis = straddlers[1] < straddlers[2] ? 1 : 2;
    const double at = split[axis];

    std::vector<TBuildItem> lower, upper, stay;
    for (const TBuildItem& item : items) {
        if (!item.arranged)
            stay.push_back(item);
        else if (Axis(item.max, axis) < at + kEpsilon)
            lower.push_back(item);
        else if (Axis(item.min, axis) > at - kEpsilon)
            upper.push_back(item);
        else
            stay.push_back(item);
    }

    if (!lower.empty() && !upper.empty()) {
        CCompositeField* first = new CCompositeField;
        first->m_vecOrigin = m_vecOrigin;
        first->m_vecSize = m_vecSize;
        SetAxis(first->m_vecSize, axis, at - Axis(m_vecOrigin, axis));
        m_pFirst = first;
        first->BuildTreeOf(lower, TRUE);

        CCompositeField* second = new CCompositeField;
        second->m_vecOrigin = m_vecOrigin;
        second->m_vecSize = m_vecSize;
        SetAxis(second->m_vecOrigin, axis, at);
        SetAxis(second->m_vecSize, axis, Axis(m_vecOrigin, axis) + Axis(m_vecSize, axis) - at);
        m_pSecond = second;
        second->BuildTreeOf(upper, TRUE);

        fileAll(stay);
    } else {
        fileAll(items);
    }

    // The children were cut from this box and may have shrunk to their objects; this box
    // shrinks now.
    NoteBoxChanged();
    if (child) {
        m_vecOrigin = unionMin;
        m_vecSize = unionMax - unionMin;
    }
}

void CCompositeField::CollectAllObjects(std::vector<CObjParts*>& out) const
{
    if (m_pFirst)
        m_pFirst->CollectAllObjects(out);
    if (m_pSecond)
        m_pSecond->CollectAllObjects(out);
    out.insert(out.end(), m_objects.begin(), m_objects.end());
}

void CCompositeField::DeleteObject(CObjParts* object)
{
    if (object == nullptr)
        return;
    if (IsWalking()) {
        if (!IsDeletePending(object))
            GetInstance()->m_pendingDeletes.push_back(object);
        return;
    }
    DeleteObjectNow(object);
}

void CCompositeField::DeleteObjectNow(CObjParts* object)
{
    // One entry at most: deleting a second equal entry would delete the object twice.
    if (DetachObject(object))
        delete object;
}

CObjParts* CCompositeField::FindObject(const char* name) const
{
    for (size_t i = m_objects.size(); i-- > 0;) {
        if (SameName(m_objects[i]->GetName(), name))
            return m_objects[i];
    }
    if (m_pFirst) {
        if (CObjParts* found = m_pFirst->FindObject(name))
            return found;
    }
    if (m_pSecond)
        return m_pSecond->FindObject(name);
    return nullptr;
}

void CCompositeField::CollectObjectsByName(const char* name, std::vector<CObjParts*>& out) const
{
    const bool any = name == nullptr || name[0] == '\0';
    for (size_t i = m_objects.size(); i-- > 0;) {
        const CString& own = m_objects[i]->GetName();
        if (any ? BeginsWith(own, "__") : own == name)
            out.push_back(m_objects[i]);
    }
    if (m_pFirst)
        m_pFirst->CollectObjectsByName(name, out);
    if (m_pSecond)
        m_pSecond->CollectObjectsByName(name, out);
}

void CCompositeField::CollectModelObjects(std::vector<CObjParts*>& out) const
{
    for (CObjParts* object : m_objects) {
        if (object->GetPartsId() == TPartsNode::kNoParts)
            out.push_back(object);
    }
    if (m_pFirst)
        m_pFirst->CollectModelObjects(out);
    if (m_pSecond)
        m_pSecond->CollectModelObjects(out);
}

void CCompositeField::ResetAllObjects()
{
    if (m_pFirst)
        m_pFirst->ResetAllObjects();
    if (m_pSecond)
        m_pSecond->ResetAllObjects();
    for (CObjParts* object : m_objects) {
        if (!object->GetDefineName().IsEmpty()) {
            object->Reset();
            object->UpdateTransform();
        }
    }
}

void CCompositeField::ShowAllObjects()
{
    if (m_pFirst)
        m_pFirst->ShowAllObjects();
    if (m_pSecond)
        m_pSecond->ShowAllObjects();
    for (CObjParts* object : m_objects)
        object->SetEditorHidden(FALSE);
}

void CCompositeField::RelocateAllObjects()
{
    if (m_pFirst)
        m_pFirst->RelocateAllObjects();
    if (m_pSecond)
        m_pSecond->RelocateAllObjects();
    const std::vector<CObjParts*> objects = m_objects;
    for (CObjParts* object : objects)
        RelocateObject(object);
}

int CCompositeField::RelocateObject(CObjParts* object)
{
    if (!DetachObject(object))
        return 0;
    if (object->IsArrangeByArea() && PlaceObject(object))
        return 1;
    GetInstance()->AddObject(object);
    return 2;
}

BOOL CCompositeField::DetachObject(CObjParts* object)
{
    for (size_t i = m_objects.size(); i-- > 0;) {
        if (m_objects[i] == object) {
            m_objects.erase(m_objects.begin() + static_cast<std::ptrdiff_t>(i));
            NoteFilingChanged();
            object->SetFieldNode(nullptr);
            NoteObjectBoundsChanged();
            return TRUE;
        }
    }
    if (m_pFirst && m_pFirst->DetachObject(object))
        return TRUE;
    return m_pSecond && m_pSecond->DetachObject(object) ? TRUE : FALSE;
}

BOOL CCompositeField::PlaceObject(CObjParts* object)
{
    if (!Holds(object->GetBoundsMin(), object->GetBoundsMax()))
        return FALSE;
    if ((m_pFirst && m_pFirst->PlaceObject(object)) || (m_pSecond && m_pSecond->PlaceObject(object)))
        return TRUE;
    FileObject(object);
    return TRUE;
}

BOOL CCompositeField::CollectObjectsInBox(const CDoubleVector& minCorner, const CDoubleVector& maxCorner,
                                          const int* force, std::vector<CObjParts*>* outObjects, int passOn,
                                          CDoubleVector* outNormal) const
{
    if (!Touches(minCorner, maxCorner))
        return FALSE;
    BOOL any = FALSE;
    auto addNormal = [outNormal](const CDoubleVector& normal) {
        if (outNormal) {
            *outNormal += normal;
            outNormal->Normalize();
        }
    };
    // The box turns into an object's frame by its two corners: what it reaches there lies
    // within the turn margin of its own box.
    const CDoubleVector lo = MinOf(minCorner, maxCorner) * kUnits;
    const CDoubleVector hi = MaxOf(minCorner, maxCorner) * kUnits;
    const CObjectBoundsIndex::TQuery query = CObjectBoundsIndex::MakeQuery(
        lo, hi, CObjectBoundsIndex::SweepMargin(hi - lo, CDoubleVector()), CObjectBoundsIndex::TurnMargin(hi - lo));
    for (const CCompositeField* child : {m_pFirst, m_pSecond}) {
        if (!child)
            continue;
        CDoubleVector normal;
        if (child->CollectObjectsInBox(minCorner, maxCorner, force, outObjects, passOn, &normal)) {
            any = TRUE;
            addNormal(normal);
        }
    }
    ForEachObjectNear(query, [&](CObjParts* object) {
        if (object->IsEditorHidden())
            return;
        CDoubleVector normal;
        if (object->GetOverlapNormal(minCorner, maxCorner, force, &normal)) {
            any = TRUE;
            if (outObjects)
                outObjects->push_back(object);
            addNormal(normal);
        }
    });
    return any;
}

BOOL CCompositeField::CollectAreaHits(const CDoubleVector& minCorner, const CDoubleVector& maxCorner,
                                      std::vector<CObjParts*>* outObjects) const
{
    if (!Touches(minCorner, maxCorner))
        return FALSE;
    // Function areas are compared with the box unturned.
    const CDoubleVector lo = MinOf(minCorner, maxCorner) * kUnits;
    const CDoubleVector hi = MaxOf(minCorner, maxCorner) * kUnits;
    const CObjectBoundsIndex::TQuery query =
        CObjectBoundsIndex::MakeQuery(lo, hi, CObjectBoundsIndex::SweepMargin(hi - lo, CDoubleVector()), 0.0);
    BOOL any = FALSE;
    if (m_pFirst && m_pFirst->CollectAreaHits(minCorner, maxCorner, outObjects))
        any = TRUE;
    if (m_pSecond && m_pSecond->CollectAreaHits(minCorner, maxCorner, outObjects))
        any = TRUE;
    ForEachObjectNear(query, [&](CObjParts* object) {
        if (object->IsActive() && object->IsAreaHitCollision() && object->IsFunctionAreaHit(minCorner, maxCorner)) {
            any = TRUE;
            if (outObjects)
                outObjects->push_back(object);
        }
    });
    return any;
}

void CCompositeField::PickupShade(const CDoubleVector& start, CRoomLight* light) const
{
    if (light == nullptr)
        return;
    const CCheat* cheat = CCheat::GetInstance();
    CDoubleVector segment(cheat->GetValue(CheatId::SHADEPICKUPX), cheat->GetValue(CheatId::SHADEPICKUPY),
                          cheat->GetValue(CheatId::SHADEPICKUPZ));
    segment.Normalize();
    segment *= static_cast<double>(cheat->GetValue(CheatId::SHADEPICKUPLENGTH));
    CDoubleVector move;
    CObjParts* object = nullptr;
    GetInstance()->PickupShadeNode(start, segment, &move, &object);
    if (object == nullptr || !object->IsReflect())
        return;
    light->Copy(object->GetReflectLight());
    if (object->GetAmbientLight().nStageLighting)
        light->nStageLighting = TRUE;
}

BYTE CCompositeField::PickupShadeNode(const CDoubleVector& start, const CDoubleVector& segment,
                                      CDoubleVector* outMove, CObjParts** outObject) const
{
    constexpr double probe = 0.01;
    CDoubleVector lo = MinOf(start, start + segment);
    CDoubleVector hi = MaxOf(start, start + segment);
    lo.x -= probe * 0.5;
    lo.z -= probe * 0.5;
    hi.x += probe * 0.5;
    hi.z += probe * 0.5;
    hi.y += probe;
    if (!Touches(lo, hi))
        return 0;

    const CDoubleVector probeCorner(start.x - probe * 0.5, start.y, start.z - probe * 0.5);
    const CDoubleVector probeSize(probe, probe, probe);
    CDoubleVector sweptLo, sweptHi;
    CObjectBoundsIndex::SweptBox(probeCorner * kUnits, probeSize * kUnits, segment * kUnits, &sweptLo, &sweptHi);
    const CObjectBoundsIndex::TQuery query = CObjectBoundsIndex::MakeQuery(
        sweptLo, sweptHi, CObjectBoundsIndex::SweepMargin(probeSize * kUnits, segment * kUnits),
        CObjectBoundsIndex::TurnMargin(probeSize * kUnits));

    double best = DoubleVectorLength(segment);
    BYTE bits = 0;
    for (const CCompositeField* child : {m_pFirst, m_pSecond}) {
        if (!child)
            continue;
        CDoubleVector move;
        CObjParts* object = nullptr;
        const BYTE hit = child->PickupShadeNode(start, segment, &move, &object);
        if (hit != 0 && DoubleVectorLength(move) < best) {
            best = DoubleVectorLength(move);
            bits = hit;
            if (outMove)
                *outMove = move;
            if (outObject)
                *outObject = object;
        }
    }

    ForEachObjectNear(query, [&](CObjParts* object) {
        const CCollision* volume = object->GetCollision();
        if (!object->IsReflect() || volume == nullptr)
            return;
        if (!object->IsInView() && !object->IsActive() && !object->IsCollisionEnabled() &&
            !object->IsAreaHitCollision())
            return;
        const float angle = object->GetPostureY();
        CDoubleVector corner, size, turned;
        ToObjectFrame(probeCorner, probeSize, object->GetPosition(), angle, &corner, &size);
        RotateAroundY(&turned, segment, -angle);
        CDoubleVector move, normal;
        const BYTE hit = volume->Collide(corner * kUnits, size * kUnits, turned * kUnits, move, normal, nullptr, 1);
        if (hit == 0)
            return;
        const CDoubleVector worldMove = move / kUnits;
        const double length = DoubleVectorLength(worldMove);
        if (length < best + kEpsilon) {
            best = length;
            bits = hit;
            if (outMove)
                *outMove = worldMove;
            if (outObject)
                *outObject = object;
        }
    });
    return bits;
}

// --- Entities.

CCompositeField* CCompositeField::InsertEntity(CEntity* entity)
{
    const CDoubleVector lo = entity->GetPosition() + entity->GetBoxOffset();
    const CDoubleVector hi = lo + entity->GetBoxSize();
    if (!Holds(lo, hi))
        return nullptr;
    if (m_pFirst) {
        if (CCompositeField* node = m_pFirst->InsertEntity(entity))
            return node;
    }
    if (m_pSecond) {
        if (CCompositeField* node = m_pSecond->InsertEntity(entity))
            return node;
    }
    return AddEntity(entity);
}

CCompositeField* CCompositeField::AddEntity(CEntity* entity)
{
    m_entities.push_back(entity);
    CCompositeField* root = GetInstance();
    if (!root->m_pEntityGrid)
        root->m_pEntityGrid = std::make_unique<CEntityGrid>();
    root->m_pEntityGrid->Add(entity, this, std::prev(m_entities.end()));
    return this;
}

BOOL CCompositeField::RemoveEntity(CEntity* entity)
{
    // Every place in a node's list has its entry in the grid, which knows where it is: no
    // walk of a list that may hold every entity of the stage.
    CEntityGrid* grid = GetInstance()->m_pEntityGrid.get();
    CEntityGrid::Place place;
    if (grid == nullptr || !grid->Remove(entity, this, &place))
        return FALSE;
    m_entities.erase(place);
    return TRUE;
}

void CCompositeField::UpdateEntityBox(const CEntity* entity)
{
    if (CEntityGrid* grid = GetInstance()->m_pEntityGrid.get())
        grid->Moved(entity);
}

template <class List>
void CCompositeField::CollectInReach(const CDoubleVector& eye, float radius, List CCompositeField::*list,
                                     std::vector<typename List::value_type>& out) const
{
    const CDoubleVector reach(radius, radius, radius);
    if (!Touches(eye - reach, eye + reach))
        return;
    if (m_pFirst)
        m_pFirst->CollectInReach(eye, radius, list, out);
    if (m_pSecond)
        m_pSecond->CollectInReach(eye, radius, list, out);
    const List& items = this->*list;
    out.insert(out.end(), items.rbegin(), items.rend());
}

void CCompositeField::CollectEntities(std::vector<CEntity*>& out) const
{
    if (m_pFirst)
        m_pFirst->CollectEntities(out);
    if (m_pSecond)
        m_pSecond->CollectEntities(out);
    out.insert(out.end(), m_entities.begin(), m_entities.end());
}

void CCompositeField::UpdateEntities(const CDoubleVector& eye, float radius, float dt)
{
    // Re-filing moves entities between lists, possibly into a node not visited yet: the
    // entities reached are listed first (children first, each list from its tail), then
    // each is handled once.
    std::vector<CEntity*> entities;
    CollectInReach(eye, radius, &CCompositeField::m_entities, entities);
    CCompositeField* root = GetInstance();
    CEntityManager* registry = CEntityManager::GetInstance();
    BeginWalk();
    for (CEntity* entity : entities) {
        // Removed during this walk: off the tree already, freed at its end.
        if (registry->IsDeletePending(entity))
            continue;
        if (entity->IsActive()) {
            if (!entity->IsFrozen()) {
                entity->Update(dt);
                ++root->m_nCounter[kEntitiesUpdated];
            }
            if (entity->IsActive())
                entity->RegisterInField();
        } else if (entity->GetRefCount() == 0) {
            entity->UnregisterFromField();
            registry->Remove(entity);
        } else {
            entity->RegisterInField();
        }
    }
    EndWalk();
}

void CCompositeField::FrameMoveObjects(const CDoubleVector& eye, float radius, float dt)
{
    // Scripts move objects between nodes: the objects reached are listed first, so each
    // runs once however it is re-filed.
    std::vector<CObjParts*> objects;
    CollectInReach(eye, radius, &CCompositeField::m_objects, objects);
    BeginWalk();
    for (CObjParts* object : objects) {
        if (object->IsActive() && !IsDeletePending(object))
            object->FrameMove(dt);
    }
    EndWalk();
}

// --- Collision queries.

BYTE CCompositeField::Collide(BOOL cameraQuery, const char* excludedName, const CDoubleVector& position,
                              const CDoubleVector& size, const CDoubleVector& move, CDoubleVector* outMove,
                              CDoubleVector* outNormal, double* outGroundHeight, DWORD flags,
                              std::vector<CObjParts*>* outObjects, CEntity** outEntity, int force,
                              double stepHeight)
{
    CDoubleVector objectMove = move;
    CDoubleVector objectNormal(0.0, 0.0, 1.0);
    double objectDistance = kNone;
    double ground = kNone;
    BYTE objectHit = 0;
    if (flags & kObjectFlag) {
        std::vector<CObjParts*> objects;
        objectHit = CollideObjects(position, size, move, &objectMove, &objectNormal, &ground, excludedName, &objects,
                                   cameraQuery, force, stepHeight);
        if (objectHit != 0) {
            objectDistance = DoubleVectorLength(objectMove);
            if (outObjects)
                outObjects->insert(outObjects->end(), objects.begin(), objects.end());
        }
    }

    CDoubleVector entityMove = objectMove;
    CDoubleVector entityNormal(0.0, 0.0, 1.0);
    double entityDistance = kNone;
    std::vector<CEntity*> entities;
    const BOOL entityHit = CEntityManager::GetInstance()->HitTestSegment(
        position, size, objectMove, flags, &entityMove, &entityNormal, excludedName, &entities, nullptr, FALSE);
    if (entityHit) {
        entityDistance = DoubleVectorLength(entityMove);
        if (outEntity && !entities.empty())
            *outEntity = entities.front();
    }

    if (objectHit == 0 && !entityHit) {
        if (outMove)
            *outMove = move;
        if (outNormal)
            *outNormal = CDoubleVector(0.0, 0.0, 1.0);
        return 0;
    }

    if (DoubleVectorLength(objectMove) < kShortestMove + kEpsilon)
        objectMove = CDoubleVector();
    if (DoubleVectorLength(entityMove) < kShortestMove + kEpsilon)
        entityMove = CDoubleVector();

    if (objectDistance < entityDistance + kEpsilon) {
        if (outMove)
            *outMove = objectMove;
        if (outNormal)
            *outNormal = objectNormal;
        if (outGroundHeight)
            *outGroundHeight = ground;
        return objectHit;
    }
    if (outMove)
        *outMove = entityMove;
    if (outNormal)
        *outNormal = entityNormal;
    if (outGroundHeight)
        *outGroundHeight = kNone;
    return static_cast<BYTE>(entityHit);
}

// One swept box through the tree: what CollideObjects was asked, and what every node it
// reaches tests (the box its node boxes are tested against, and the query of the indexes).
struct CCompositeField::TSweep {
    const CCompositeField* root;
    const CDoubleVector& position;
    const CDoubleVector& size;
    const CDoubleVector& move;
    const char* excludedName;
    BOOL cameraQuery;
    int force;
    double stepHeight;
    CDoubleVector lo;
    CDoubleVector hi;
    CObjectBoundsIndex::TQuery query;
};

void CCompositeField::FillCard(uint32_t index, CCompositeField* node)
{
    static_assert(sizeof(TCard) == 64, "a card is one cache line");
    {
        TCard& card = m_cards[index];
        card.node = node;
        // The values IsReachedBy compares with, rounded outwards to single precision.
        const CDoubleVector& origin = node->m_vecOrigin;
        const CDoubleVector& size = node->m_vecSize;
        const double lo[3] = {origin.x * kUnits, origin.y * kUnits, origin.z * kUnits};
        const double hi[3] = {(origin.x + size.x) * kUnits, (origin.y + size.y) * kUnits,
                              (origin.z + size.z) * kUnits};
        for (int axis = 0; axis < 3; ++axis) {
            card.lo[axis] = RoundedDown(lo[axis]);
            card.hi[axis] = RoundedUp(hi[axis]);
        }
        card.reach = CObjectBoundsIndex::TReach::Unbounded();
        card.link = 0;
        node->m_nCard = index;
    }
    if (!node->m_pFirst && !node->m_pSecond)
        return;
    // The children's pair starts on an even card; `m_cards` may move as cards are added.
    if (m_cards.size() % 2 != 0) {
        m_cards.emplace_back();
        m_cards.back().node = nullptr;
    }
    const uint32_t pair = static_cast<uint32_t>(m_cards.size());
    if (pair > kCardMask)
        throw std::length_error("object tree too large");
    m_cards.resize(m_cards.size() + 2);
    m_cards[pair].node = nullptr;
    m_cards[pair + 1].node = nullptr;
    m_cards[index].link = pair | (node->m_pFirst ? kHasFirst : 0u) | (node->m_pSecond ? kHasSecond : 0u);
    if (node->m_pFirst)
        FillCard(pair, node->m_pFirst);
    if (node->m_pSecond)
        FillCard(pair + 1, node->m_pSecond);
}

void CCompositeField::TakeCards(const CCompositeField* top)
{
    const unsigned stamp = CCollision::GetShapeRevision();
    if (m_pCardTop != top || m_nCardBoxRevision != GetBoxRevision() || m_cards.empty()) {
        m_cards.clear();
        m_cards.emplace_back();
        FillCard(0, const_cast<CCompositeField*>(top));
        m_pCardTop = top;
        m_nCardBoxRevision = GetBoxRevision();
        m_nCardShapeStamp = stamp;
    } else if (m_nCardShapeStamp != stamp) {
        for (TCard& card : m_cards)
            card.reach = CObjectBoundsIndex::TReach::Unbounded();
        m_nCardShapeStamp = stamp;
    }
}

CObjectBoundsIndex::TReach CCompositeField::GetKnownReach() const
{
    const bool stale = m_bLarge ? m_bObjectIndexStale : m_bObjectReachStale;
    if (stale || m_nObjectStamp != CCollision::GetShapeRevision())
        return CObjectBoundsIndex::TReach::Unbounded();
    return m_objectReach;
}

bool CCompositeField::IsReachedBy(const TSweep& sweep) const
{
    // Touches, with the root known.
    if (this == sweep.root)
        return true;
    return sweep.lo.x <= (m_vecOrigin.x + m_vecSize.x) * kUnits && sweep.hi.x >= m_vecOrigin.x * kUnits &&
           sweep.lo.y <= (m_vecOrigin.y + m_vecSize.y) * kUnits && sweep.hi.y >= m_vecOrigin.y * kUnits &&
           sweep.lo.z <= (m_vecOrigin.z + m_vecSize.z) * kUnits && sweep.hi.z >= m_vecOrigin.z * kUnits;
}

BYTE CCompositeField::CollideObjects(const CDoubleVector& position, const CDoubleVector& size,
                                     const CDoubleVector& move, CDoubleVector* outMove, CDoubleVector* outNormal,
                                     double* outGroundHeight, const char* excludedName,
                                     std::vector<CObjParts*>* outObjects, BOOL cameraQuery, int force,
                                     double stepHeight)
{
    const CDoubleVector end = position + move;
    TSweep sweep{GetInstance(), position, size, move, excludedName, cameraQuery, force, stepHeight,
                 MinOf(position, end), MaxOf(position, end) + size, {}};
    if (!IsReachedBy(sweep))
        return 0;
    CDoubleVector sweptLo, sweptHi;
    CObjectBoundsIndex::SweptBox(position, size, move, &sweptLo, &sweptHi);
    sweep.query = CObjectBoundsIndex::MakeQuery(sweptLo, sweptHi, CObjectBoundsIndex::SweepMargin(size, move),
                                                CObjectBoundsIndex::TurnMargin(size));
    CCompositeField* root = GetInstance();
    if (this == root && root->m_bObjectIndex && root->m_bObjectGrid && sweep.query.finite) {
        if (!root->m_pObjectGrid)
            root->m_pObjectGrid = std::make_unique<CObjectGrid>();
        root->m_pObjectGrid->Update(root);
        if (root->m_pObjectGrid->IsUsable())
            return CollideObjectsNear(sweep, *root->m_pObjectGrid, outMove, outNormal, outGroundHeight, outObjects);
    }
    root->TakeCards(this);
    return CollideObjectsIn(sweep, 0, 0, outMove, outNormal, outGroundHeight, outObjects);
}

struct CCompositeField::TContact {
    CObjParts* object;
    BYTE bits;
    double length;
    // In the sweep's frame.
    CDoubleVector allowed;
    CDoubleVector normal;
    // The height of the volume's top at the contact (collision units, above the object's
    // position), huge for none; and the object's height.
    double top;
    double base;
    // The node's, as CObjectGrid::TCandidate.
    uint64_t path;
    uint32_t depth;
};

namespace {

// A node's answer to a sweep as it is made up from its children's answers and its objects'
// contacts: the nearest contact so far and what the node was asked to fill in.
struct TAnswer {
    double best = kNone;
    BYTE bits = 0;
    CDoubleVector* outMove;
    CDoubleVector* outNormal;
    double& ground;
    std::vector<CObjParts*>* outObjects;

    void TakeChild(BYTE hit, const CDoubleVector& move, const CDoubleVector& normal, double childGround,
                   const std::vector<CObjParts*>& objects)
    {
        const double length = DoubleVectorLength(move);
        if (!(length < best + kEpsilon))
            return;
        if (length < best) {
            best = length;
            bits = hit;
            if (outMove)
                *outMove = move;
            if (outNormal)
                *outNormal = normal;
            if (outObjects)
                outObjects->clear();
        }
        if (outObjects)
            outObjects->insert(outObjects->end(), objects.begin(), objects.end());
        if (childGround > ground || ground > kUnsetGround)
            ground = childGround;
    }

    template <class Contact>
    void TakeContact(const Contact& contact, double stepHeight, double startHeight)
    {
        if (!(contact.length < best + kEpsilon))
            return;
        if (contact.length < best) {
            best = contact.length;
            bits = contact.bits;
            if (outMove)
                *outMove = contact.allowed;
            if (outNormal)
                *outNormal = contact.normal;
            if (outObjects)
                outObjects->clear();
        }
        if (!IsHugeValue(&contact.top)) {
            const double height = contact.base + contact.top;
            if (height > ground || IsHugeValue(&ground))
                ground = height;
        }
        // Ground above the reachable step is no ground.
        if (contact.allowed.y + stepHeight + startHeight < ground)
            ground = kNone;
        if (outObjects)
            outObjects->push_back(contact.object);
    }
};

// The lists of objects hit below each level of a sweep, kept from one sweep to the next
// (a deque keeps each level's list in place while deeper levels are added). The tree is
// queried from one thread at a time.
std::deque<std::vector<CObjParts*>> g_childObjects;

std::vector<CObjParts*>& ChildObjects(size_t level)
{
    if (g_childObjects.size() <= level)
        g_childObjects.resize(level + 1);
    return g_childObjects[level];
}

}  // namespace

bool CCompositeField::MeetObject(const TSweep& sweep, CObjParts* object, TContact* out) const
{
    if (SameName(object->GetName(), sweep.excludedName))
        return false;
    if (sweep.cameraQuery && object->IsCamera())
        return false;
    if (!object->IsCollisionEnabled())
        return false;
    const CCollision* volume = object->GetCollision();
    if (volume == nullptr)
        return false;
    ++GetInstance()->m_nQueryObjects;

    const float angle = object->GetPostureY();
    const CDoubleVector place = object->GetPosition() * kUnits;
    CDoubleVector corner, turnedSize, turnedMove;
    ToObjectFrame(sweep.position, sweep.size, place, angle, &corner, &turnedSize);
    RotateAroundY(&turnedMove, sweep.move, -angle);
    CDoubleVector hitMove, hitNormal;
    double top = kNone;
    const BYTE hit = volume->Collide(corner, turnedSize, turnedMove, hitMove, hitNormal, &top, sweep.force);
    if (hit == 0)
        return false;
    out->object = object;
    out->bits = hit;
    out->length = DoubleVectorLength(hitMove);
    RotateAroundY(&out->allowed, hitMove, angle);
    RotateAroundY(&out->normal, hitNormal, angle);
    out->top = top;
    out->base = place.y;
    return true;
}

BYTE CCompositeField::CollideObjectsNear(const TSweep& sweep, const CObjectGrid& grid, CDoubleVector* outMove,
                                         CDoubleVector* outNormal, double* outGroundHeight,
                                         std::vector<CObjParts*>* outObjects)
{
    // Kept from one sweep to the next, as the lists of objects.
    static std::vector<CObjectGrid::TCandidate> candidates;
    static std::vector<TContact> contacts;
    candidates.clear();
    contacts.clear();
    CCompositeField* root = GetInstance();
    root->m_nQueryNodes += grid.Collect(sweep.query, sweep.lo, sweep.hi, candidates);
    for (const CObjectGrid::TCandidate& candidate : candidates) {
        TContact contact;
        if (!MeetObject(sweep, candidate.object, &contact))
            continue;
        contact.path = candidate.path;
        contact.depth = candidate.depth;
        contacts.push_back(contact);
    }
    if (contacts.empty())
        return 0;
    return MergeContacts(sweep, contacts.data(), contacts.data() + contacts.size(), 0, 0, outMove, outNormal,
                         outGroundHeight, outObjects);
}

BYTE CCompositeField::MergeContacts(const TSweep& sweep, const TContact* begin, const TContact* end,
                                    uint32_t depth, size_t level, CDoubleVector* outMove, CDoubleVector* outNormal,
                                    double* outGroundHeight, std::vector<CObjParts*>* outObjects)
{
    double localGround = kNone;
    TAnswer answer{kNone, 0, outMove, outNormal, outGroundHeight ? *outGroundHeight : localGround, outObjects};
    std::vector<CObjParts*>& childObjects = ChildObjects(level);
    // The contacts below the node: the first child's subtree's, then the second's. A node
    // between that has contacts in only one of its parts answers as that part does: each
    // part is answered by the deepest node that holds all its contacts.
    const TContact* at = begin;
    while (at != end && at->depth > depth) {
        const bool second = CObjectGrid::TakesSecond(at->path, depth);
        const TContact* partEnd = at;
        uint32_t common = at->depth;
        while (partEnd != end && partEnd->depth > depth && CObjectGrid::TakesSecond(partEnd->path, depth) == second) {
            common = CObjectGrid::CommonDepth(at->path, partEnd->path, std::min(common, partEnd->depth));
            ++partEnd;
        }
        CDoubleVector childMove = sweep.move;
        CDoubleVector childNormal;
        double childGround = kNone;
        childObjects.clear();
        const BYTE hit = MergeContacts(sweep, at, partEnd, common, level + 1, &childMove, &childNormal, &childGround,
                                       &childObjects);
        if (hit != 0)
            answer.TakeChild(hit, childMove, childNormal, childGround, childObjects);
        at = partEnd;
    }
    // Then the node's own objects, in list order.
    for (; at != end; ++at)
        answer.TakeContact(*at, sweep.stepHeight, sweep.position.y);
    return answer.bits;
}

BYTE CCompositeField::CollideObjectsIn(const TSweep& sweep, uint32_t card, size_t depth,
                                       CDoubleVector* outMove, CDoubleVector* outNormal, double* outGroundHeight,
                                       std::vector<CObjParts*>* outObjects)
{
    // Only what the cards do not tell is read of this node: the exact box where single
    // precision cannot tell, and the list of objects when they are near the sweep.
    CCompositeField* root = GetInstance();
    const TCard& own = root->m_cards[card];
    const uint32_t link = own.link;
    const uint32_t pair = link & kCardMask;
    const uint32_t children[2] = {(link & kHasFirst) ? pair : kNoCard, (link & kHasSecond) ? pair + 1 : kNoCard};
    if (link & (kHasFirst | kHasSecond)) {
        __builtin_prefetch(&root->m_cards[pair]);
        __builtin_prefetch(&root->m_cards[pair + 1]);
    }
    // A node whose objects are near is read after its children: ask for it now.
    const bool byReach = sweep.query.finite && root->m_bObjectIndex;
    if (byReach && own.reach.Meets(sweep.query))
        __builtin_prefetch(&m_nCard);
    ++root->m_nQueryNodes;

    double localGround = kNone;
    TAnswer answer{kNone, 0, outMove, outNormal, outGroundHeight ? *outGroundHeight : localGround, outObjects};
    std::vector<CObjParts*>& childObjects = ChildObjects(depth);
    for (int i = 0; i < 2; ++i) {
        if (children[i] == kNoCard)
            continue;
        const TCard& box = root->m_cards[children[i]];
        CCompositeField* const child = box.node;
        // The child's box in single precision, rounded outwards: a sweep that misses it
        // misses the child; one well inside its bounds touches it; the child's own box
        // decides between.
        if (!(sweep.lo.x <= box.hi[0] && sweep.hi.x >= box.lo[0] && sweep.lo.y <= box.hi[1] &&
              sweep.hi.y >= box.lo[1] && sweep.lo.z <= box.hi[2] && sweep.hi.z >= box.lo[2]))
            continue;
        const bool inside = sweep.lo.x <= InsideUpper(box.hi[0]) && sweep.hi.x >= InsideLower(box.lo[0]) &&
                            sweep.lo.y <= InsideUpper(box.hi[1]) && sweep.hi.y >= InsideLower(box.lo[1]) &&
                            sweep.lo.z <= InsideUpper(box.hi[2]) && sweep.hi.z >= InsideLower(box.lo[2]);
        if (!inside && !child->IsReachedBy(sweep))
            continue;
        CDoubleVector childMove = sweep.move;
        CDoubleVector childNormal;
        double childGround = kNone;
        childObjects.clear();
        const BYTE hit = child->CollideObjectsIn(sweep, children[i], depth + 1, &childMove, &childNormal,
                                                 &childGround, &childObjects);
        if (hit != 0)
            answer.TakeChild(hit, childMove, childNormal, childGround, childObjects);
    }

    const auto test = [&](CObjParts* object) {
        TContact contact;
        if (MeetObject(sweep, object, &contact))
            answer.TakeContact(contact, sweep.stepHeight, sweep.position.y);
    };
    // The copy of the reach passes a node none of whose objects is near without reading
    // it, as ForEachObjectNear would; where it is not known the node is read and its reach
    // copied as it is then.
    if (byReach) {
        if (!root->m_cards[card].reach.Meets(sweep.query))
            return answer.bits;
        ForEachObjectNear(sweep.query, test);
        root->m_cards[card].reach = GetKnownReach();
        return answer.bits;
    }
    ForEachObjectNear(sweep.query, test);
    return answer.bits;
}

BOOL CCompositeField::CollideEntities(const CDoubleVector& position, const CDoubleVector& size,
                                      const CDoubleVector& move, DWORD mask, CDoubleVector* outMove,
                                      CDoubleVector* outNormal, const char* excludedName,
                                      std::vector<CEntity*>* outEntities, CString* outText, BOOL withGhosts)
{
    // No entity was ever filed (the grid comes with the first): no node has one to hit.
    CCompositeField* root = GetInstance();
    if (!root->m_pEntityGrid)
        return FALSE;
    // The entities near the swept box, in filing order: every entity the box test below
    // would not skip is among them. No entity near: no node has one to hit.
    if (root->m_bEntityBroadPhase && root->m_pEntityGrid) {
        const CDoubleVector lo = MinOf(position, position + move);
        const CDoubleVector hi = MaxOf(position, position + move) + size;
        std::vector<CEntityGrid::Candidate> near;
        if (root->m_pEntityGrid->Collect(lo, hi, near)) {
            if (near.empty())
                return FALSE;
            return CollideEntitiesIn(position, size, move, mask, outMove, outNormal, excludedName, outEntities,
                                     outText, withGhosts, &near);
        }
    }
    return CollideEntitiesIn(position, size, move, mask, outMove, outNormal, excludedName, outEntities, outText,
                             withGhosts, nullptr);
}

BOOL CCompositeField::CollideEntitiesIn(const CDoubleVector& position, const CDoubleVector& size,
                                        const CDoubleVector& move, DWORD mask, CDoubleVector* outMove,
                                        CDoubleVector* outNormal, const char* excludedName,
                                        std::vector<CEntity*>* outEntities, CString* outText, BOOL withGhosts,
                                        const std::vector<CEntityGrid::Candidate>* near)
{
    const CDoubleVector lo = MinOf(position, position + move);
    const CDoubleVector hi = MaxOf(position, position + move) + size;
    if (!Touches(lo, hi, kUnits))
        return FALSE;

    double best = kNone;
    CDoubleVector bestMove, bestNormal;
    BOOL any = FALSE;
    for (CCompositeField* child : {m_pFirst, m_pSecond}) {
        if (!child)
            continue;
        CDoubleVector childMove = move;
        CDoubleVector childNormal;
        if (!child->CollideEntitiesIn(position, size, move, mask, &childMove, &childNormal, excludedName,
                                      outEntities, outText, withGhosts, near))
            continue;
        any = TRUE;
        const double length = DoubleVectorLength(childMove);
        if (length < best) {
            best = length;
            bestMove = childMove;
            bestNormal = childNormal;
        }
    }
    // The cheap filters come first, the box test before the ghost state (a lookup by name
    // for livings): this runs for every sweep of every entity. A hit test changes no list.
    auto test = [&](CEntity* entity) {
        if ((entity->GetClan() & mask) == 0)
            return;
        if (entity->IsClearOf(lo, hi))
            return;
        if (!withGhosts && entity->IsGhost())
            return;
        if (SameName(entity->GetName(), excludedName))
            return;
        CDoubleVector hitMove = move;
        CDoubleVector hitNormal;
        if (entity->HitTestSegment(position, size, move, &hitMove, &hitNormal, outText) == 0)
            return;
        any = TRUE;
        if (outEntities)
            outEntities->push_back(entity);
        const double length = DoubleVectorLength(hitMove);
        if (length < best) {
            best = length;
            bestMove = hitMove;
            bestNormal = hitNormal;
        }
    };
    if (near) {
        for (const CEntityGrid::Candidate& candidate : *near) {
            if (candidate.node == this)
                test(candidate.entity);
        }
    } else {
        for (CEntity* entity : m_entities)
            test(entity);
    }
    if (!any)
        return FALSE;
    if (outMove)
        *outMove = bestMove;
    if (outNormal)
        *outNormal = bestNormal;
    return TRUE;
}

void CCompositeField::AttackEntitiesInRange(const char* kind, float power, const CDoubleVector& centre, double radius,
                                            DWORD mask, const CEntity* attacker)
{
    const CDoubleVector reach(radius, radius, radius);
    if (!Touches(centre - reach, centre + reach))
        return;
    if (m_pFirst)
        m_pFirst->AttackEntitiesInRange(kind, power, centre, radius, mask, attacker);
    if (m_pSecond)
        m_pSecond->AttackEntitiesInRange(kind, power, centre, radius, mask, attacker);
    const std::list<CEntity*> entities = m_entities;
    for (CEntity* entity : entities) {
        if (entity == attacker || !entity->IsActive() || entity->IsGhost() || (entity->GetClan() & mask) == 0)
            continue;
        entity->ApplyAttack(kind, power, centre, radius);
    }
}

BOOL CCompositeField::IsSpaceFree(const CDoubleVector& base, const CDoubleVector& offset, const CDoubleVector& size,
                                  const char* excludedName)
{
    const CDoubleVector bottom = base + offset;
    const double minX = bottom.x - size.x * 0.5;
    const double maxX = bottom.x + size.x * 0.5;
    const double minZ = bottom.z - size.z * 0.5;
    const double maxZ = bottom.z + size.z * 0.5;
    const double minY = bottom.y;
    const double maxY = bottom.y + size.y;
    struct Sweep {
        CDoubleVector corner;
        CDoubleVector face;
        CDoubleVector move;
    };
    const Sweep sweeps[] = {
        {{minX, maxY, minZ}, {size.x, 0.0, size.z}, {0.0, -size.y, 0.0}},
        {{minX, minY, minZ}, {size.x, 0.0, size.z}, {0.0, size.y, 0.0}},
        {{minX, minY, minZ}, {size.x, size.y, 0.0}, {0.0, 0.0, size.z}},
        {{minX, minY, maxZ}, {size.x, size.y, 0.0}, {0.0, 0.0, -size.z}},
        {{minX, minY, minZ}, {0.0, size.y, size.z}, {size.x, 0.0, 0.0}},
        {{maxX, minY, minZ}, {0.0, size.y, size.z}, {-size.x, 0.0, 0.0}},
    };
    for (const Sweep& sweep : sweeps) {
        CDoubleVector allowed = sweep.move;
        const BYTE hit = Collide(FALSE, excludedName, sweep.corner, sweep.face, sweep.move, &allowed, nullptr,
                                 nullptr, kSpaceFreeFlags, nullptr, nullptr, 0, 0.0);
        if (hit != 0 && DoubleVectorLength(sweep.move) - DoubleVectorLength(allowed) >= kEpsilon)
            return FALSE;
    }
    return TRUE;
}

// --- Drawing.

void CCompositeField::RegisterObjects()
{
    CCompositeField* root = GetInstance();
    CPartsRenderer* groups = CPartsRenderer::GetInstance();
    const CDoubleVector eye = CCamera::GetInstance()->GetEye();
    for (CObjParts* object : m_objects) {
        if (!object->IsInView())
            continue;
        ++root->m_nCounter[kObjectsDrawn];
        // The groups copy the object's own node; the distance is lent to it for that copy only,
        // so the object keeps (and saves) the value it had.
        TPartsNode& node = object->GetPartsNode();
        const float keptDistance = node.fDistance;
        node.fDistance = static_cast<float>(DoubleVectorDistanceSq(eye, object->GetCollisionCenter()));
        const CRoomLight* light = &object->GetAmbientLight();
        const float alpha = object->GetAlpha();
        const D3DXCOLOR colour = object->GetAmbientColor();
        if (object->IsAdditive())
            groups->AddAdditive(node, alpha, light, colour);
        else if (std::fabs(alpha - 1.0) >= kEpsilon)
            groups->AddTranslucent(node, alpha, light, colour);
        else if (object->IsTranslucent())
            groups->AddTranslucent(node, alpha, light, colour);
        else if (object->IsSorted())
            groups->AddSorted(node, alpha, light, colour);
        else if (object->IsBacklightLit())
            groups->AddFieldOpaque(node, alpha, light, colour);
        else
            groups->AddByLightingMode(node, alpha, light, colour);
        node.fDistance = keptDistance;

        // Reported once the whole walk is done (CUndrawnObjectReport).
        if (node.wPartsId == TPartsNode::kNoParts)
            root->UndrawnReport().NoteInView(object);
    }
}

CUndrawnObjectReport& CCompositeField::UndrawnReport()
{
    if (!m_pUndrawnReport)
        m_pUndrawnReport = std::make_unique<CUndrawnObjectReport>();
    return *m_pUndrawnReport;
}

size_t CCompositeField::GetUndrawnTableBuilds() const
{
    return m_pUndrawnReport ? m_pUndrawnReport->GetTableBuilds() : 0;
}

void CCompositeField::Render()
{
    CUndrawnObjectReport& report = GetInstance()->UndrawnReport();
    const unsigned filing = GetInstance()->m_nFilingRevision;
    RenderNode();
    // Drawing files nothing; should it ever, the objects it noted may be gone.
    if (GetInstance()->m_nFilingRevision != filing)
        report.ForgetInView();
    report.Report(*GetInstance());
}

void CCompositeField::RenderNode()
{
    if (!IsVisible())
        return;
    if (m_pFirst)
        m_pFirst->RenderNode();
    if (m_pSecond)
        m_pSecond->RenderNode();
    ++GetInstance()->m_nCounter[kNodesDrawn];
    RegisterObjects();
    for (CEntity* entity : m_entities)
        entity->Render();
}

template <class Draw>
void CCompositeField::RenderVolumes(const Draw& draw) const
{
    if (m_pFirst)
        m_pFirst->RenderVolumes(draw);
    if (m_pSecond)
        m_pSecond->RenderVolumes(draw);
    for (const CObjParts* object : m_objects) {
        const CCollision* volume = object->GetCollision();
        if (volume != nullptr && object->IsInView())
            draw(*volume, *object);
    }
}

void CCompositeField::RenderCollisions()
{
    RenderVolumes([](const CCollision& volume, const CObjParts& object) {
        volume.RenderVolume(object.GetPosition(), CDoubleVector(), object.GetPostureY());
    });
}

void CCompositeField::RenderFunctionAreas()
{
    RenderVolumes([](const CCollision& volume, const CObjParts& object) {
        volume.RenderFunctionArea(object.GetPosition(), CDoubleVector(), object.GetPostureY());
    });
}

// --- The stage map file.

void CCompositeField::LoadObjectFile(const char* path)
{
    CCompositeField* root = GetInstance();
    if (IsWalking()) {
        root->m_bPendingLoad = TRUE;
        root->m_strPendingLoad = path;
        return;
    }
    root->LoadObjectFileNow(path);
}

void CCompositeField::LoadObjectFileNow(const char* path)
{
    CCompositeField* root = GetInstance();
    root->RemoveAllNow();
    root->ResetBounds(CDoubleVector(0.0, 0.0, 0.0), CDoubleVector(1024.0, 1024.0, 1024.0));

    // Every line is a step of the progress bar, blank ones too.
    int lines = 0;
    CString last;
    const BOOL opened = ForEachDataLine(path, DataLineRule::EveryLine, [&](int number, const CString& line) {
        lines = number;
        last = line;
        return true;
    });
    if (opened) {
        CFieldLoader::GetInstance()->SetTotal(lines);

        CDataFileReport report("Map", "Map line", GetPathFileName(path));
        report.SetEncoding(CheckFileEncoding(path));
        CStdioFile file;
        if (file.Open(path, CFile::modeRead)) {
            // A file saved or copied only in part ends inside a line: every map line the
            // program writes ends in "," and a line end.
            int cutLine = 0;
            char end = '\n';
            if (file.GetLength() > 0 && file.Seek(-1, CFile::end) != static_cast<uint64_t>(-1) && file.Read(&end, 1) == 1 &&
                end != '\n' && end != '\r') {
                const CString text = CString(last).Trim(" \t");
                if (!text.IsEmpty() && text.Right(1) != ",")
                    cutLine = lines;
            }
            file.SeekToBegin();
            root->LoadObject(file, &report, cutLine);
            file.Close();
        }
        for (const CString& line : report.GetLines())
            CGeneral::GetInstance()->AddMessageOnce(line);
    }
    CSceneManager::GetInstance()->SetMapFile(path);
}

void CCompositeField::LoadObject(CStdioFile& file, CDataFileReport* report, int cutLine)
{
    CCompositeField* root = GetInstance();
    CGeneral* general = CGeneral::GetInstance();
    CFieldLoader* loader = CFieldLoader::GetInstance();
    BOOL progress = general->IsStageLoaderRunning();
    if (progress && general->IsModelLoaderRunning()) {
        // port: a message line and the log instead of a modal box on a worker thread.
        static const char kConflict[] = "thread conflict. CCompositeField::LoadObject()";
        std::fprintf(stderr, "%s\n", kConflict);
        general->AddMessage(kConflict);
        progress = FALSE;
    }

    DWORD lastDraw = 0;
    bool drawn = false;
    CStringArray tokens;
    // Map lines have no comments: a line is an object unless it is blank or has no profile.
    ForEachDataLine(file, DataLineRule::EveryLine, [&](int number, const CString& line) {
        if (progress) {
            loader->Step(1);
            const DWORD now = timeGetTime();
            if (!drawn || now - lastDraw > 100) {
                loader->Draw();
                lastDraw = now;
                drawn = true;
            }
        }
        // A blank line is no object (it still counts as a step, so the bar reaches its end).
        if (IsBlank(line))
            return true;
        // Nor is a line without its profile: an object of no definition, never drawn, that
        // would be named again every frame (random bytes made hundreds of them).
        if (!HasProfileToken(line, tokens)) {
            if (report != nullptr)
                report->AddUnusable(number, "no [Profile]");
            return true;
        }
        // A line cut short still places its object, as far as it goes.
        if (report != nullptr && number == cutLine)
            report->AddUnusable(number, "cut short");
        else if (report != nullptr)
            report->AddUsable();
        CFurniture* object = new CFurniture;
        object->SetRecordLine(line);
        object->LoadFromLine();
        root->AddObject(object);
        return true;
    });
    if (progress)
        loader->Draw();
    root->Rebuild();
}

void CCompositeField::ForEachMapLine(const std::function<void(const CString&)>& visit) const
{
    std::vector<CObjParts*> objects;
    CollectAllObjects(objects);
    std::stable_sort(objects.begin(), objects.end(), [](const CObjParts* a, const CObjParts* b) {
        return a->GetMapOrder() < b->GetMapOrder();
    });
    for (const CObjParts* object : objects) {
        // What missions made while the stage ran is no part of the map; every object read
        // from the map is, whatever its name or definition.
        if (object->IsInMap())
            visit(object->ToString());
    }
}

void CCompositeField::SaveObject(CStdioFile& file) const
{
    ForEachMapLine([&file](const CString& line) {
        CString text = line;
        text += "\n";
        file.WriteString(text);
    });
}

uint64_t CCompositeField::GetMapDigest() const
{
    // FNV-1a over the lines and their ends.
    uint64_t digest = 14695981039346656037ull;
    const auto add = [&digest](unsigned char byte) {
        digest ^= byte;
        digest *= 1099511628211ull;
    };
    ForEachMapLine([&add](const CString& line) {
        const char* bytes = line.GetString();
        for (int i = 0; i < line.GetLength(); ++i)
            add(static_cast<unsigned char>(bytes[i]));
        add('\n');
    });
    return digest;
}

BOOL CCompositeField::CanSaveObjects() const
{
    for (const CCompositeField* child : {m_pFirst, m_pSecond}) {
        if (child && !child->CanSaveObjects())
            return FALSE;
    }
    for (const CObjParts* object : m_objects) {
        if (object->IsInMap() && !object->IsWritable()) {
            NoteRefusedRow("object " + object->GetName());
            return FALSE;
        }
    }
    return TRUE;
}

// --- Saved games.

void CCompositeField::SerializeCounters(CArchive& ar)
{
    for (int32_t& counter : m_nCounter) {
        if (ar.IsStoring())
            ar << counter;
        else
            ar >> counter;
    }
}

namespace {
// Levels of node records being loaded on this thread.
thread_local int g_loadDepth = 0;
}

BOOL CCompositeField::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CField::Serialize(ar);
        ar << m_vecSize.x << m_vecSize.y << m_vecSize.z << m_nReserved;
        for (CCompositeField* child : {m_pFirst, m_pSecond}) {
            ar << static_cast<int32_t>(child ? 1 : 0);
            if (child)
                child->Serialize(ar);
        }
        SerializeCounters(ar);
        ar << static_cast<uint32_t>(m_objects.size());
        for (CObjParts* object : m_objects)
            object->Serialize(ar);
        return TRUE;
    }

    RemoveAllNow();
    const CRecordNesting level(g_loadDepth);
    if (!level.IsAllowed())
        return FALSE;

    BOOL ok = CField::Serialize(ar);
    ar >> m_vecSize.x >> m_vecSize.y >> m_vecSize.z >> m_nReserved;
    NoteBoxChanged();
    for (CCompositeField** slot : {&m_pFirst, &m_pSecond}) {
        int32_t present = 0;
        ar >> present;
        if (!ok || ar.IsFailed())
            break;
        if (present != 0) {
            *slot = new CCompositeField;
            if (!(*slot)->Serialize(ar))
                ok = FALSE;
        }
    }
    SerializeCounters(ar);
    uint32_t count = 0;
    // Each object record takes well over 4 bytes.
    if (ok && !ar.IsFailed() && ar.ReadCount(count, 4)) {
        for (uint32_t i = 0; i < count; ++i) {
            CFurniture* object = new CFurniture;
            if (!object->Serialize(ar) || ar.IsFailed()) {
                delete object;
                ok = FALSE;
                break;
            }
            FileObject(object);
        }
    } else {
        ok = FALSE;
    }
    if (!ok || ar.IsFailed()) {
        RemoveAllNow();
        return FALSE;
    }
    return TRUE;
}
