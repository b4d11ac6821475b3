/*
 * Owns the drawable pieces in one list whose index is the piece id, and turns names into ids.
 * GetPartsId asks the name index first; on a miss it splits the name at "/", finds the kind in
 * kKinds and runs that kind's creator, which builds the piece and hands it to Append. Append and
 * loading both end in Store, which keeps list, name index and revision in step. Since ids are
 * indexes, pieces are dropped only all together, by RemoveAll.
 */
#include "render/CPartsManager.h"

#include "engine/CGeneral.h"
#include "core/DataLine.h"
#include "render/CBoneManager.h"
#include "render/CParts.h"
#include "render/CPartsCornerBottom.h"
#include "render/CPartsCornerTop.h"
#include "render/CPartsFloor.h"
#include "render/CPartsFloorDelta.h"
#include "render/CPartsMirror.h"
#include "render/CPartsMountain.h"
#include "render/CPartsRink.h"
#include "render/CPartsSlant.h"
#include "render/CPartsWall.h"
#include "render/CPartsWallDelta.h"
#include "render/CPartsWater.h"
#include "render/PartsGrid.h"

#include "platform/mfc/CArchive.h"
#include "platform/mfc/CStringArray.h"

#include <cstring>

namespace {

// Selects the creator; several names can share one and differ in the roof and slope flags.
enum class EKind { Wall, Floor, FloorDelta, WallDelta, CornerBottom, CornerTop, Slant, Mountain, Water };

struct TKindEntry {
    const char* kind;
    EKind creator;
    int32_t roof;
    int32_t slope;
};

// Looked up in this order, exact case.
constexpr TKindEntry kKinds[] = {
    {"wall", EKind::Wall, 0, 0},
    {"floor", EKind::Floor, 0, 0},
    {"floor_delta", EKind::FloorDelta, 0, 0},
    {"wall_delta", EKind::WallDelta, 0, 0},
    {"slope", EKind::Floor, 0, 1},
    {"corner_bottom", EKind::CornerBottom, 0, 0},
    {"corner_top", EKind::CornerTop, 0, 0},
    {"slant", EKind::Slant, 0, 0},
    {"mountain", EKind::Mountain, 0, 0},
    {"roof", EKind::Floor, 1, 0},
    {"roof_delta", EKind::FloorDelta, 1, 0},
    {"roof_slope", EKind::Floor, 1, 1},
    // The roof turns a corner upside down: a roof bottom corner is a top corner.
    {"roof_corner_bottom", EKind::CornerTop, 1, 0},
    {"roof_corner_top", EKind::CornerBottom, 1, 0},
    {"roof_mountain", EKind::Mountain, 1, 0},
    {"water_floor", EKind::Water, 0, 0},
    {"water_slope", EKind::Water, 0, 1},
};

const D3DXVECTOR3 kFirstVector(0.0f, 0.0f, 0.0f);
const D3DXVECTOR3 kSecondVector(1.0f, 1.0f, 1.0f);

// A grid count read from a name: the integer plus 1.
int64_t GridCount(const CString& field)
{
    // Widened to 64 bits before the 1 is added, so a field at the largest 32-bit value does not
    // overflow; "3" gives 4.
    return static_cast<int64_t>(ParseInt(field)) + 1;
}

// Counts below 1, which would wrap through 16 bits into a huge grid, and grids of more cells
// than a piece holds become an empty grid, reported once with the piece's name.
void LimitGridCounts(const char* name, int64_t* rows, int64_t* columns)
{
    if (IsGridSizeValid(*rows, *columns)) {
        return;
    }
    CString message;
    message.Format("Invalid Data : %s", name);
    CGeneral::GetInstance()->AddMessage(message);
    *rows = 0;
    *columns = 0;
}

template <class TGrid>
std::unique_ptr<TGrid> MakeGridPiece(const char* name, const char* entry)
{
    CStringArray fields;
    const int count = SplitFields(CString(entry), fields, "_", TRUE);
    int64_t rows = 1;
    int64_t columns = 1;
    float speed = 1.0f;
    float second = 0.0f;
    float third = 1.0f;
    // Exactly six fields are needed: "!rink_3_4_1_0_1" gives 4 rows, 5 columns and the values 1, 0
    // and 1. Any other count keeps the defaults.
    if (count == 6) {
        // The first field is the "!rink" or "!mirror" prefix.
        rows = GridCount(fields[1]);
        columns = GridCount(fields[2]);
        speed = ParseFloat(fields[3]);
        second = ParseFloat(fields[4]);
        third = ParseFloat(fields[5]);
    }
    LimitGridCounts(name, &rows, &columns);
    auto parts = std::make_unique<TGrid>();
    // The limit has to run before this cast, which keeps only the low 16 bits: 65537 rows would
    // turn into 1.
    parts->SetRows(static_cast<WORD>(rows));
    parts->SetColumns(static_cast<WORD>(columns));
    parts->SetSpeed(speed);
    parts->SetSecondValue(second);
    parts->SetThirdValue(third);
    return parts;
}

}  // namespace

CPartsManager* CPartsManager::GetInstance()
{
    static CPartsManager instance;
    return &instance;
}

CPartsManager::CPartsManager() = default;

CPartsManager::~CPartsManager()
{
    RemoveAll();
}

BOOL CPartsManager::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(m_parts.size());
        for (const auto& parts : m_parts) {
            ar << parts->GetTypeName();
            parts->Serialize(ar);
        }
        ar << m_nReserved;
        return TRUE;
    }

    RemoveAll();
    // Each piece takes at least its type name's length byte and a base record without
    // vertices (41 bytes).
    uint32_t count = 0;
    // The count is bounded before the reserve and the loop, so a corrupt number neither asks for
    // huge memory nor leads to an id equal to kNoParts.
    if (!ar.ReadCount(count, 42) || count > static_cast<uint32_t>(kMaxParts)) {
        return FALSE;
    }
    m_parts.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        CString typeName;
        ar >> typeName;
        std::unique_ptr<CParts> parts;
        if (typeName == "water") {
            parts = std::make_unique<CPartsWater>();
        } else {
            parts = std::make_unique<CParts>();
        }
        // A failed read of the type name is caught before the piece reads its own record. The
        // pieces stored so far are dropped, so a load gives the whole registry or none of it.
        if (ar.IsFailed() || !parts->Serialize(ar)) {
            RemoveAll();
            return FALSE;
        }
        // The bounded count makes Append's room check needless here. Pieces arrive in saved order,
        // so each gets its old id back, and of equal names the newest wins again.
        Store(std::move(parts));
    }
    int32_t reserved = 0;
    ar >> reserved;
    if (ar.IsFailed()) {
        RemoveAll();
        return FALSE;
    }
    m_nReserved = reserved;
    return TRUE;
}

// The creators receive the full name, kind and slash included, so after a successful creation the
// next call with that name ends at the lookup. A name that gives no piece is not remembered and is
// searched again each time.
WORD CPartsManager::GetPartsId(const char* name)
{
    if (!name || !*name) {
        return kNoParts;
    }
    const WORD found = FindNewest(name);
    if (found != kNoParts) {
        return found;
    }
    const char* slash = std::strchr(name, '/');
    if (!slash) {
        return kNoParts;
    }
    // For "roof_slope/4x2_12" the kind is "roof_slope" and the parameters are "4x2_12"; the table
    // then leads to CreateFloor with roof 1 and slope 1.
    const CString kind(name, static_cast<int>(slash - name));
    const char* params = slash + 1;
    for (const TKindEntry& entry : kKinds) {
        if (kind != entry.kind) {
            continue;
        }
        switch (entry.creator) {
        case EKind::Wall:
            return CreateWall(name, params);
        case EKind::Floor:
            return CreateFloor(name, params, entry.roof, entry.slope);
        case EKind::FloorDelta:
            return CreateFloorDelta(name, params, entry.roof, entry.slope);
        case EKind::WallDelta:
            return CreateWallDelta(name, params);
        case EKind::CornerBottom:
            return CreateCornerBottom(name, params, entry.roof);
        case EKind::CornerTop:
            return CreateCornerTop(name, params, entry.roof);
        case EKind::Slant:
            return CreateSlant(name, params);
        case EKind::Mountain:
            return CreateMountain(name, params, entry.roof);
        case EKind::Water:
            return CreateWater(name, params, entry.slope);
        }
    }
    return kNoParts;
}

CParts* CPartsManager::FindParts(const char* name) const
{
    if (!name || !*name) {
        return nullptr;
    }
    // A miss passes on 65535, which lies beyond the last index even in a full registry, so it
    // comes out as null.
    return GetPointerAt(FindNewest(name));
}

// Needs a non-null name, because the view measures its length; both callers test for that first.
WORD CPartsManager::FindNewest(const char* name) const
{
    const auto found = m_newestByName.find(std::string_view(name));
    return found != m_newestByName.end() ? found->second : kNoParts;
}

const char* CPartsManager::GetPartsName(WORD id) const
{
    CParts* parts = GetPointerAt(id);
    return parts ? parts->GetName().GetString() : nullptr;
}

int32_t CPartsManager::GetPartsType(WORD id) const
{
    CParts* parts = GetPointerAt(id);
    return parts ? parts->GetType() : 0;
}

CParts* CPartsManager::GetPointerAt(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_parts.size()) {
        return nullptr;
    }
    return m_parts[static_cast<size_t>(index)].get();
}

void CPartsManager::RenderParts(WORD id)
{
    if (CParts* parts = GetPointerAt(id)) {
        parts->Render();
    }
}

// Texture and material must be set already; only the world transform changes between instances. A
// piece whose type is neither 0 nor kDrawableType is passed over without a message.
void CPartsManager::RenderProfiles(const TPartsNodeList& nodes)
{
    CGeneral* general = CGeneral::GetInstance();
    for (const TPartsNode& node : nodes) {
        if (node.nDraw == 0) {
            continue;
        }
        const int32_t type = GetPartsType(node.wPartsId);
        if (type == CParts::kDrawableType) {
            general->SetWorldTransform(node.matWorld);
            RenderParts(node.wPartsId);
        } else if (type == 0 && !node.strPartsName.IsEmpty() && !CBoneManager::GetInstance()->IsListUnusable()) {
            // An unusable model list is named once for all the models it lacks; a piece
            // without a name was asked for by nothing (an object without its definition,
            // named by the field).
            CString message;
            message.Format("Model not found : %s", node.strPartsName.GetString());
            general->AddMessage(message);
        }
    }
}

// A name already held is neither refused nor replaced: the new piece takes over lookups by name,
// while the old one keeps its id and can still be drawn through it.
WORD CPartsManager::AddMeshParts(const char* name, const std::vector<GRADIENTVERTEX>& vertices,
                                 const D3DXVECTOR3& first, const D3DXVECTOR3& second)
{
    // Tested up front so that no piece is built for a full registry; Append repeats the test
    // before storing.
    if (!HasRoom()) {
        return kNoParts;
    }
    auto parts = std::make_unique<CParts>();
    parts->Setup(name, vertices, first, second);
    return Append(std::move(parts));
}

WORD CPartsManager::CreateRink(const char* name, const char* entry)
{
    if (!HasRoom()) {
        return kNoParts;
    }
    std::unique_ptr<CPartsRink> parts = MakeGridPiece<CPartsRink>(name, entry);
    parts->Setup(name, {}, kFirstVector, kSecondVector);
    return Append(std::move(parts));
}

WORD CPartsManager::CreateMirror(const char* name, const char* entry)
{
    if (!HasRoom()) {
        return kNoParts;
    }
    std::unique_ptr<CPartsMirror> parts = MakeGridPiece<CPartsMirror>(name, entry);
    // A mirror's Setup builds no vertices, so the piece enters the registry without any.
    parts->Setup(name, {}, kFirstVector, kSecondVector);
    return Append(std::move(parts));
}

namespace {

// The common steps of the wall family's creators.
template <class TPiece, class TFlags>
std::unique_ptr<CParts> MakeWallPiece(const char* name, const char* params, TFlags setFlags)
{
    // The order matters: Setup builds the geometry from the parameters and flags, so with the
    // flags set after it a slope would get the vertices of a flat floor.
    auto parts = std::make_unique<TPiece>();
    parts->ParseParameters(params);
    setFlags(*parts);
    parts->Setup(name, {}, kFirstVector, kSecondVector);
    return parts;
}

}  // namespace

WORD CPartsManager::CreateWall(const char* name, const char* params)
{
    if (!HasRoom()) {
        return kNoParts;
    }
    return Append(MakeWallPiece<CPartsWall>(name, params, [](CPartsWall&) {}));
}

WORD CPartsManager::CreateWallDelta(const char* name, const char* params)
{
    if (!HasRoom()) {
        return kNoParts;
    }
    return Append(MakeWallPiece<CPartsWallDelta>(name, params, [](CPartsWallDelta&) {}));
}

WORD CPartsManager::CreateFloor(const char* name, const char* params, int32_t roof, int32_t slope)
{
    if (!HasRoom()) {
        return kNoParts;
    }
    return Append(MakeWallPiece<CPartsFloor>(name, params, [&](CPartsFloor& p) {
        p.SetRoof(roof);
        p.SetSlope(slope);
    }));
}

WORD CPartsManager::CreateFloorDelta(const char* name, const char* params, int32_t roof, int32_t slope)
{
    if (!HasRoom()) {
        return kNoParts;
    }
    return Append(MakeWallPiece<CPartsFloorDelta>(name, params, [&](CPartsFloorDelta& p) {
        p.SetRoof(roof);
        p.SetSlope(slope);
    }));
}

// Reached with roof 1 from "roof_corner_top", not from "roof_corner_bottom", since the table swaps
// the two.
WORD CPartsManager::CreateCornerBottom(const char* name, const char* params, int32_t roof)
{
    if (!HasRoom()) {
        return kNoParts;
    }
    return Append(MakeWallPiece<CPartsCornerBottom>(name, params, [&](CPartsCornerBottom& p) { p.SetRoof(roof); }));
}

WORD CPartsManager::CreateCornerTop(const char* name, const char* params, int32_t roof)
{
    if (!HasRoom()) {
        return kNoParts;
    }
    return Append(MakeWallPiece<CPartsCornerTop>(name, params, [&](CPartsCornerTop& p) { p.SetRoof(roof); }));
}

WORD CPartsManager::CreateSlant(const char* name, const char* params)
{
    if (!HasRoom()) {
        return kNoParts;
    }
    return Append(MakeWallPiece<CPartsSlant>(name, params, [](CPartsSlant&) {}));
}

WORD CPartsManager::CreateMountain(const char* name, const char* params, int32_t roof)
{
    if (!HasRoom()) {
        return kNoParts;
    }
    // The mountain sets its own slope flag.
    return Append(MakeWallPiece<CPartsMountain>(name, params, [&](CPartsMountain& p) { p.SetRoof(roof); }));
}

WORD CPartsManager::CreateWater(const char* name, const char* params, int32_t slope)
{
    if (!HasRoom()) {
        return kNoParts;
    }
    CStringArray fields;
    const int count = SplitFields(CString(params), fields, "_", TRUE);
    int64_t rows = 1;
    int64_t columns = 1;
    float amplitude = 1.0f;
    float speed = 1.0f;
    float scrollU = 0.0f;
    float scrollV = 1.0f;
    // There is no prefix field here, so the numbers start at fields[0], and fields past the sixth
    // are ignored: "water_floor/3_7_1_1_0_1" gives 4 rows and 8 columns.
    if (count >= 6) {
        rows = GridCount(fields[0]);
        columns = GridCount(fields[1]);
        amplitude = ParseFloat(fields[2]);
        speed = ParseFloat(fields[3]);
        scrollU = ParseFloat(fields[4]);
        scrollV = ParseFloat(fields[5]);
    }
    LimitGridCounts(name, &rows, &columns);
    auto parts = std::make_unique<CPartsWater>();
    parts->SetSlope(slope);
    parts->SetRows(static_cast<WORD>(rows));
    parts->SetColumns(static_cast<WORD>(columns));
    parts->SetAmplitude(amplitude);
    parts->SetSpeed(speed);
    parts->SetScrollU(scrollU);
    parts->SetScrollV(scrollV);
    parts->Setup(name, {}, kFirstVector, kSecondVector);
    return Append(std::move(parts));
}

// A piece must not add or remove pieces from within its FrameMove: the loop holds iterators into
// m_parts, which a push_back or clear can invalidate.
void CPartsManager::FrameMove(float timeStep)
{
    for (const auto& parts : m_parts) {
        parts->FrameMove(timeStep);
    }
}

void CPartsManager::ReleaseBuffers()
{
    for (const auto& parts : m_parts) {
        parts->ReleaseBuffer();
    }
}

void CPartsManager::CreateBuffers()
{
    for (const auto& parts : m_parts) {
        parts->CreateBuffer();
    }
}

void CPartsManager::ResetMaterial()
{
    for (const auto& parts : m_parts) {
        // Pieces of mode 0 are drawn with lighting on and get their colours from the material, so
        // their vertices can stay.
        if (parts->GetMode() != 0) {
            parts->ReleaseBuffer();
            parts->BuildGeometry();
        }
    }
}

// Makes the ids handed out so far invalid. The revision moves on instead of starting over, so that
// a holder of an id can notice.
void CPartsManager::RemoveAll()
{
    m_parts.clear();
    m_newestByName.clear();
    m_nReserved = 0;
    ++m_nRevision;
}

// Full at 65535 pieces, whose ids run from 0 to 65534. Each refused call adds its own message
// line.
bool CPartsManager::HasRoom() const
{
    if (m_parts.size() < static_cast<size_t>(kMaxParts)) {
        return true;
    }
    // Another id would be 0xFFFF, which means no piece.
    CGeneral::GetInstance()->AddMessage("Too many parts");
    return false;
}

WORD CPartsManager::Append(std::unique_ptr<CParts> parts)
{
    if (!parts || !HasRoom()) {
        return kNoParts;
    }
    return Store(std::move(parts));
}

WORD CPartsManager::Store(std::unique_ptr<CParts> parts)
{
    // The size before the push is the index the piece will have. The name has to be read before
    // the move below, which leaves the pointer null.
    const WORD id = static_cast<WORD>(m_parts.size());
    // The newer piece of a name hides the older one.
    m_newestByName.insert_or_assign(std::string(parts->GetName().GetString()), id);
    m_parts.push_back(std::move(parts));
    ++m_nRevision;
    return id;
}
