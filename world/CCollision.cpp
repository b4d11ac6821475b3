/*
 * Holds an object's box, its face switches and its separate function area, reads them from
 * definition tokens, writes them back and answers geometric queries on them. Bounds and HitTestRay
 * turn the stored offset and size by the object's Y angle first and add the position last, while
 * Overlap expects both boxes in one frame already. CalcSideHeights and MakeUnitFrame prepare
 * collision-unit values for swept tests; Collide itself reports no contact until a derived shape
 * replaces it. Parse and CopyFrom raise a shared revision count, by which holders of cached bounds
 * can tell that they are out of date.
 */
#include "world/CCollision.h"

#include "engine/CGeneral.h"
#include "core/DataLine.h"
#include "core/MathUtil.h"
#include "platform/d3dx/D3DX.h"
#include "render/CParts.h"
#include "render/CPartsManager.h"
#include "render/CTextureManager.h"
#include "world/CCollisionBox.h"

#include "world/CCollisionCornerBottom.h"
#include "world/CCollisionCornerTop.h"
#include "world/CCollisionMountain.h"
#include "world/CCollisionRoofCornerBottom.h"
#include "world/CCollisionRoofCornerTop.h"
#include "world/CCollisionRoofMountain.h"
#include "world/CCollisionRoofSlope.h"
#include "world/CCollisionSlope.h"
#include "world/CCollisionTriangulpil.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double EPS = kNearlyEqualEpsilon;

CDoubleVector Turned(const CDoubleVector& v, float angle)
{
    CDoubleVector out;
    RotateAroundY(&out, v, angle);
    return out;
}

// The exact branches of RotateAroundY: there the two turned corners give the turned box.
bool IsQuarterTurn(float angle)
{
    // An angle of 270 is not in this list, so TurnedBox sends it down the eight-corner path.
    return IsNearlyEqual(angle, 0.0) || IsNearlyEqual(angle, 90.0) ||
           IsNearlyEqual(angle, -90.0) || IsNearlyEqual(angle, 180.0) ||
           IsNearlyEqual(angle, -180.0);
}

// The box around the eight corners of offset..offset + size turned by angle (relative to
// the object's position). At a quarter turn it is the two-corner box, computed the same
// way as the function area so that both agree to the last bit.
void TurnedBox(const CDoubleVector& offset, const CDoubleVector& size, float angle,
               CDoubleVector* outMin, CDoubleVector* outSize)
{
    if (IsQuarterTurn(angle)) {
        // A turned size can have negative components, so the lower corner is picked with MinOf and
        // the extent made positive with AbsOf. A size of (2, 1, 4) turned by 90 degrees comes out
        // as (4, 1, 2).
        const CDoubleVector a = Turned(offset, angle);
        const CDoubleVector turnedSize = Turned(size, angle);
        *outMin = MinOf(a, a + turnedSize);
        *outSize = AbsOf(turnedSize);
        return;
    }
    // Corner 0 is the offset itself and seeds both limits, which is why the loop starts at 1. The
    // result can be wider than the solid: a 1 by 1 footprint turned by 45 degrees gives a box
    // about 1.41 wide each way.
    CDoubleVector lo = Turned(offset, angle);
    CDoubleVector hi = lo;
    for (int corner = 1; corner < 8; ++corner) {
        // The three bits of the corner number pick the near or far end on x, y and z: corner 5
        // (binary 101) takes the far x, the near y and the far z.
        const CDoubleVector c(offset.x + ((corner & 1) ? size.x : 0.0),
                              offset.y + ((corner & 2) ? size.y : 0.0),
                              offset.z + ((corner & 4) ? size.z : 0.0));
        const CDoubleVector t = Turned(c, angle);
        lo = MinOf(lo, t);
        hi = MaxOf(hi, t);
    }
    *outMin = lo;
    *outSize = hi - lo;
}

bool IsNearlyZero(const CDoubleVector& v)
{
    // All three axes must be near zero. A size of (2, 0, 2) is not, so HasFunctionArea still
    // counts such a flat area as present.
    return IsNearlyEqual(v.x, 0.0) && IsNearlyEqual(v.y, 0.0) && IsNearlyEqual(v.z, 0.0);
}

D3DCOLORVALUE Colour(float r, float g, float b, float a)
{
    D3DCOLORVALUE c;
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = a;
    return c;
}

// The debug material: a faint diffuse and the given emissive colour.
void SetDebugMaterial(IDirect3DDevice9* device, float r, float g, float b)
{
    D3DMATERIAL9 material{};
    material.Diffuse = Colour(0.2f, 0.2f, 0.2f, 0.2f);
    material.Ambient = Colour(0.0f, 0.0f, 0.0f, 0.0f);
    material.Specular = Colour(0.0f, 0.0f, 0.0f, 0.0f);
    // Emissive colour needs no light source, so the shape shows its colour in an unlit scene too.
    material.Emissive = Colour(r, g, b, 1.0f);
    material.Power = 0.0f;
    device->SetMaterial(&material);
}

// Reads six floats after a keyword.
void ReadSix(const CStringArray& tokens, int first, CDoubleVector* a, CDoubleVector* b)
{
    // The indexes are not checked here; Parse calls this only once it has found at least six
    // values after the keyword.
    a->x = ParseFloat(tokens[first]);
    a->y = ParseFloat(tokens[first + 1]);
    a->z = ParseFloat(tokens[first + 2]);
    b->x = ParseFloat(tokens[first + 3]);
    b->y = ParseFloat(tokens[first + 4]);
    b->z = ParseFloat(tokens[first + 5]);
}

CString FormatSix(const char* keyword, const CDoubleVector& a, const CDoubleVector& b)
{
    // Gives the keyword, six values and a closing separator, so that groups can be appended to one
    // another directly. The values are narrowed to single precision on the way out.
    CString text(keyword);
    const double values[6] = {a.x, a.y, a.z, b.x, b.y, b.z};
    for (double value : values) {
        text += ", ";
        text += FormatFloat(static_cast<float>(value));
    }
    text += ", ";
    return text;
}

} // namespace

bool CCollision::TSideHeights::TakesPart(double top, double bottom)
{
    // A range counts when top is at or above bottom. Top 4096 with bottom 0 gives -4096 and takes
    // part, equal heights give 0 and take part, and top 0 with bottom 4096 does not.
    return bottom - top < EPS;
}

double CCollision::TUnitFrame::ToUnitHeight(double height) const
{
    // With off.y 4096 and sz.y 8192, a height of 8192 becomes 0.5, halfway up the volume.
    return SafeDivide(height - off.y, sz.y);
}

CDoubleVector CCollision::TUnitFrame::ToCollisionUnits(const CDoubleVector& unit) const
{
    // Only the scale is undone. The offset is not added, because a displacement has no origin.
    return CDoubleVector(unit.x * sz.x, unit.y * sz.y, unit.z * sz.z);
}

bool CCollision::TUnitFrame::IsFlat() const
{
    // The limit applies to sizes already multiplied by 4096, so in world units an axis is flat
    // only below about 0.00000003.
    return IsNearlyEqual(sz.x, 0.0) || IsNearlyEqual(sz.y, 0.0) || IsNearlyEqual(sz.z, 0.0);
}

CCollision::CCollision()
{
    // Every switch starts on, so a definition without [CollisionEnable] leaves the volume
    // colliding.
    for (int& value : m_switch) {
        value = 1;
    }
}

CCollision::~CCollision() = default;

std::unique_ptr<CCollision> CCollision::CreateByTypeName(const char* typeName)
{
    // Every shape that text can name. "Corner" and "unknown" are not among them: those
    // classes exist only as bases.
    using Maker = std::unique_ptr<CCollision> (*)();
    struct Entry {
        const char* name;
        Maker make;
    };
    static const Entry kShapes[] = {
        {"Slope", [] { return std::unique_ptr<CCollision>(new CCollisionSlope); }},
        {"CornerBottom", [] { return std::unique_ptr<CCollision>(new CCollisionCornerBottom); }},
        {"CornerTop", [] { return std::unique_ptr<CCollision>(new CCollisionCornerTop); }},
        {"Triangulpil", [] { return std::unique_ptr<CCollision>(new CCollisionTriangulpil); }},
        {"Mountain", [] { return std::unique_ptr<CCollision>(new CCollisionMountain); }},
        {"RoofSlope", [] { return std::unique_ptr<CCollision>(new CCollisionRoofSlope); }},
        {"RoofCornerBottom",
         [] { return std::unique_ptr<CCollision>(new CCollisionRoofCornerBottom); }},
        {"RoofCornerTop", [] { return std::unique_ptr<CCollision>(new CCollisionRoofCornerTop); }},
        {"RoofMountain", [] { return std::unique_ptr<CCollision>(new CCollisionRoofMountain); }},
    };
    // A null name skips the search and ends in the box as well, so the caller gets an object for
    // any input.
    if (typeName) {
        for (const Entry& shape : kShapes) {
            if (std::strcmp(typeName, shape.name) == 0) {
                return shape.make();
            }
        }
    }
    // "Box", "Corner", "unknown" and anything else.
    return std::make_unique<CCollisionBox>();
}

CString CCollision::GetTypeName() const
{
    // CreateByTypeName has no entry for this name, so a record written with it reads back as a
    // box.
    return "unknown";
}

CString CCollision::GetModelPrefix() const
{
    return "collision_box:";
}

BOOL CCollision::IsKeyword(const CString& token)
{
    // Keep this list in step with the keywords that Parse handles.
    return token == "[CollisionEnable]" || token == "[CollisionSize]" || token == "[FunctionArea]";
}

int CCollision::Parse(WORD start, const CStringArray& tokens)
{
    const int count = tokens.GetSize();
    int i = start;
    while (i < count) {
        const CString& token = tokens[i];
        // n is the number of values that follow the keyword. It is 0 for the last token, so a
        // keyword with nothing after it matches no branch and nothing is read past the end.
        const int n = (i + 1 < count) ? CountLinesToTag(static_cast<WORD>(i + 1), tokens) : 0;
        // The nine-value form must be tested before the seven-value one, since nine values satisfy
        // that condition too and the two shape switches would then be forced on.
        if (token == "[CollisionEnable]" && n >= 9) {
            for (int k = 0; k < kSwitchCount; ++k) {
                m_switch[k] = ParseBool(tokens[i + 1 + k]) ? 1 : 0;
            }
            i += 1 + 9;
        } else if (token == "[CollisionEnable]" && n >= 7) {
            // The older seven-switch form: the shape switches were always on then.
            for (int k = kSwitchCollision; k <= kSwitchBack; ++k) {
                m_switch[k] = ParseBool(tokens[i + 1 + k]) ? 1 : 0;
            }
            m_switch[kSwitchSlope] = 1;
            m_switch[kSwitchRoofSlope] = 1;
            i += 1 + 7;
        } else if (token == "[CollisionSize]" && n >= 6) {
            ReadSix(tokens, i + 1, &m_offset, &m_size);
            i += 1 + 6;
        } else if (token == "[FunctionArea]" && n >= 6) {
            ReadSix(tokens, i + 1, &m_functionAreaOffset, &m_functionAreaSize);
            i += 1 + 6;
        } else {
            // Foreign tokens and keywords with too few values are passed one at a time, so the
            // search picks up again at the next keyword.
            ++i;
        }
    }
    // The fields were written directly, not through the setters, so the change is counted here,
    // once for the whole list and even if no keyword was found.
    NoteShapeChanged();
    return count;
}

CString CCollision::ToString() const
{
    CString text("[CollisionType], ");
    // The name comes from the virtual call, so a derived shape is recorded under its own type
    // without replacing this method.
    text += QuoteString(GetTypeName());
    text += ", [CollisionEnable]";
    // All nine switches are written, which leads Parse into its nine-value branch when the record
    // is read again.
    for (int value : m_switch) {
        text += ", ";
        text += FormatBool(value);
    }
    text += ", ";
    text += FormatSix("[CollisionSize]", m_offset, m_size);
    text += FormatSix("[FunctionArea]", m_functionAreaOffset, m_functionAreaSize);
    return text;
}

BYTE CCollision::Collide(const CDoubleVector&, const CDoubleVector&, const CDoubleVector&,
                         CDoubleVector&, CDoubleVector&, double*, int) const
{
    // The output arguments are left untouched, so the caller must look at the answer before using
    // them.
    return 0;
}

BYTE CCollision::HitTestRay(const CDoubleVector& position, float angle,
                            const CDoubleVector& moverPosition, const CDoubleVector& moverSize,
                            const CDoubleVector& move, CDoubleVector* outContact,
                            CDoubleVector* outNormal, const int* force) const
{
    if (!IsOn(kSwitchCollision) && !IsForced(force)) {
        return 0;
    }
    // This drops a volume that is tiny on all axes together, not one flat on a single axis. With
    // the limit at 0.000125, a cube of side 0.006 gives 0.000108 and is skipped, while one of side
    // 0.01 gives 0.0003 and is tested.
    if (DoubleVectorLengthSq(m_size) < EPS) {
        return 0;
    }
    CDoubleVector lo, size;
    // lo is relative to the object, so the position is added in the sweep below. Away from quarter
    // turns the sweep meets the surrounding box, not the turned solid.
    TurnedBox(m_offset, m_size, angle, &lo, &size);
    return SweepBoxAgainstBox(moverPosition, moverSize, move, position + lo, size, outContact,
                              outNormal);
}

BOOL CCollision::Overlap(const CDoubleVector& volumeMin, const CDoubleVector& volumeMax,
                         const CDoubleVector& boxMin, const CDoubleVector& boxMax,
                         const int* force, CDoubleVector* outNormal) const
{
    // On this early return outNormal is not written, so it keeps whatever the caller had in it.
    if (!IsOn(kSwitchCollision) && !IsForced(force)) {
        return FALSE;
    }
    const CDoubleVector& aMin = volumeMin;
    const CDoubleVector& aMax = volumeMax;
    const CDoubleVector& bMin = boxMin;
    const CDoubleVector& bMax = boxMax;
    // Each axis is measured from both sides, and both depths must reach EPS. A volume from 0 to 1
    // and a query box from 1 to 2 only touch: the depth is 0 and there is no overlap.
    const bool overlap = bMax.x - aMin.x >= EPS && aMax.x - bMin.x >= EPS &&
                         bMax.y - aMin.y >= EPS && aMax.y - bMin.y >= EPS &&
                         bMax.z - aMin.z >= EPS && aMax.z - bMin.z >= EPS;
    if (outNormal) {
        CDoubleVector n;
        // z, x, y; straddling the maximum wins over straddling the minimum.
        auto axis = [](double lo, double hi, double volumeLo, double volumeHi) {
            // For a volume from 0 to 1, a query from -0.5 to 0.5 gives -1 and one from 0.5 to 1.5
            // gives 1. One from -1 to 2 crosses both ends and gives 1, because the second test
            // overwrites the first; one from 0.2 to 0.8 gives 0.
            double c = 0.0;
            if (lo < volumeLo && volumeLo < hi) {
                c = -1.0;
            }
            if (lo < volumeHi && volumeHi < hi) {
                c = 1.0;
            }
            return c;
        };
        n.z = axis(bMin.z, bMax.z, aMin.z, aMax.z);
        n.x = axis(bMin.x, bMax.x, aMin.x, aMax.x);
        n.y = axis(bMin.y, bMax.y, aMin.y, aMax.y);
        // Crossing faces on two axes gives a diagonal: (1, 0, 1) becomes about (0.71, 0, 0.71).
        n.Normalize();
        *outNormal = n;
    }
    return overlap ? TRUE : FALSE;
}

void CCollision::CopyFrom(const CCollision& other)
{
    // The copy comes first, so the count moves on only when the new values are in place.
    CopyValuesFrom(other);
    NoteShapeChanged();
}

void CCollision::CopyValuesFrom(const CCollision& other)
{
    // Only the fields of this base class are copied. A field added here must be added to this
    // list, or both kinds of copy will miss it.
    m_offset = other.m_offset;
    m_size = other.m_size;
    std::copy(std::begin(other.m_switch), std::end(other.m_switch), std::begin(m_switch));
    m_functionAreaOffset = other.m_functionAreaOffset;
    m_functionAreaSize = other.m_functionAreaSize;
}

CDoubleVector CCollision::GetMin(const CDoubleVector& position, float angle) const
{
    CDoubleVector lo, size;
    TurnedBox(m_offset, m_size, angle, &lo, &size);
    return position + lo;
}

CDoubleVector CCollision::GetMax(const CDoubleVector& position, float angle) const
{
    CDoubleVector lo, size;
    TurnedBox(m_offset, m_size, angle, &lo, &size);
    // The maximum is built from the lower corner and the positive extent, not by turning the far
    // corner, so it stays at or above GetMin even for a negative size.
    return position + lo + size;
}

CDoubleVector CCollision::GetSize(float angle) const
{
    CDoubleVector lo, size;
    TurnedBox(m_offset, m_size, angle, &lo, &size);
    return size;
}

CDoubleVector CCollision::GetCenter(const CDoubleVector& position, float angle) const
{
    CDoubleVector lo, size;
    TurnedBox(m_offset, m_size, angle, &lo, &size);
    // With position 10, offset -0.5 and size 1 at angle 0, the lower edge is 9.5 and the centre
    // 10.
    return position + lo + size * 0.5;
}

CDoubleVector CCollision::GetFunctionAreaMin(const CDoubleVector& position, float angle) const
{
    // The size is turned as a vector and added to the turned offset, which gives the opposite
    // corner. Away from quarter turns the extent therefore differs from what TurnedBox makes of
    // the same numbers.
    const CDoubleVector a = Turned(m_functionAreaOffset, angle);
    const CDoubleVector b = a + Turned(m_functionAreaSize, angle);
    return position + MinOf(a, b);
}

CDoubleVector CCollision::GetFunctionAreaMax(const CDoubleVector& position, float angle) const
{
    return GetFunctionAreaMin(position, angle) + GetFunctionAreaSize(angle);
}

CDoubleVector CCollision::GetFunctionAreaSize(float angle) const
{
    return AbsOf(Turned(m_functionAreaSize, angle));
}

CDoubleVector CCollision::GetBoundsMin(const CDoubleVector& position, float angle) const
{
    // An area with zero offset and size is a point at the object's position, so the bounds then
    // reach to that position even when the volume lies away from it.
    return MinOf(GetMin(position, angle), GetFunctionAreaMin(position, angle));
}

CDoubleVector CCollision::GetBoundsMax(const CDoubleVector& position, float angle) const
{
    return MaxOf(GetMax(position, angle), GetFunctionAreaMax(position, angle));
}

bool CCollision::HasFunctionArea() const
{
    return !IsNearlyZero(m_functionAreaSize);
}

bool CCollision::IsFunctionAreaHit(const CDoubleVector& position, float angle,
                                   const CDoubleVector& boxMin, const CDoubleVector& boxMax) const
{
    // The switches are not consulted, so the area answers even when the volume's collision is
    // turned off.
    if (!HasFunctionArea()) {
        return false;
    }
    const CDoubleVector areaMin = GetFunctionAreaMin(position, angle);
    const CDoubleVector areaMax = areaMin + GetFunctionAreaSize(angle);
    // The boxes need only share some room on every axis; the query box need not be contained. On
    // one axis, an area from 0 to 2 is hit by a box from 1 to 3 but not by one from 2 to 3, and
    // there is no EPS margin as in Overlap.
    return boxMin.x < areaMax.x && boxMax.x > areaMin.x && boxMin.y < areaMax.y &&
           boxMax.y > areaMin.y && boxMin.z < areaMax.z && boxMax.z > areaMin.z;
}

void CCollision::CalcSideHeights(TSideHeights* out) const
{
    const double y0 = m_offset.y * kCollisionScale;
    const double t = y0 + m_size.y * kCollisionScale;
    TSideHeights h;
    // The ranges start reversed, top at the lower edge and bottom at the upper one, so that a face
    // of a volume with height takes no part until a switch below changes it. With offset 0 and
    // height 1, that is top 0 and bottom 4096.
    h.foreTop = h.backTop = h.leftTop = h.rightTop = y0;
    h.foreBottom = h.backBottom = h.leftBottom = h.rightBottom = t;
    // Slope raises the tops to the upper edge, giving a line at 4096 in that example; RoofSlope
    // lowers the bottoms to a line at 0. When both are on, Slope decides.
    if (IsOn(kSwitchSlope)) {
        h.foreTop = h.backTop = h.rightTop = h.leftTop = std::max(y0, t);
    } else if (IsOn(kSwitchRoofSlope)) {
        h.foreBottom = h.backBottom = h.rightBottom = h.leftBottom = std::min(y0, t);
    }
    // A side switch opens its face to the full height, top 4096 and bottom 0 in the example,
    // whichever line the shape switches left. Taking the maximum and minimum means it can only
    // widen a range.
    auto widen = [y0, t](bool on, double* top, double* bottom) {
        if (on) {
            *top = std::max(*top, t);
            *bottom = std::min(*bottom, y0);
        }
    };
    widen(IsOn(kSwitchFore), &h.foreTop, &h.foreBottom);
    widen(IsOn(kSwitchBack), &h.backTop, &h.backBottom);
    widen(IsOn(kSwitchRight), &h.rightTop, &h.rightBottom);
    widen(IsOn(kSwitchLeft), &h.leftTop, &h.leftBottom);
    *out = h;
}

void CCollision::MakeUnitFrame(const CDoubleVector& position, const CDoubleVector& size,
                               const CDoubleVector& move, TUnitFrame* out) const
{
    TUnitFrame f;
    // Only the volume is scaled here; the arguments must already be in collision units.
    f.off = m_offset * kCollisionScale;
    f.sz = m_size * kCollisionScale;
    auto divide = [&f](const CDoubleVector& v) {
        return CDoubleVector(SafeDivide(v.x, f.sz.x), SafeDivide(v.y, f.sz.y),
                             SafeDivide(v.z, f.sz.z));
    };
    // The offset is taken from the position alone, since size and move are lengths. With offset 1
    // and size 2 in world units, a position of 8192 gives (8192 - 4096) / 8192 = 0.5, and a mover
    // size of 4096 also gives 0.5.
    f.P = divide(position - f.off);
    f.S = divide(size);
    f.M = divide(move);
    *out = f;
}

int CCollision::GetSwitch(int which) const
{
    // An index out of range reads as a switch that is off. IsOn makes no such check, so it needs a
    // valid index.
    return (which >= 0 && which < kSwitchCount) ? m_switch[which] : 0;
}

void CCollision::SetSwitch(int which, int value)
{
    if (which >= 0 && which < kSwitchCount) {
        // The value is stored as given, and any nonzero value counts as on. The shape revision
        // stays as it is, because the bounds do not depend on the switches.
        m_switch[which] = value;
    }
}

CParts* CCollision::FindDrawablePiece(const CString& name)
{
    // Only looked up: the debug view never creates a piece.
    CParts* parts = CPartsManager::GetInstance()->FindParts(name);
    // A piece of another type is treated like a missing one; the drawing functions accept the
    // null.
    return parts && parts->GetType() == CParts::kDrawableType ? parts : nullptr;
}

D3DXMATRIX CCollision::GetVolumeTransform(const CDoubleVector& position, const CDoubleVector& displacement,
                                          float angle) const
{
    // The size at angle 0 is positive on each axis, and localMin is the matching lower corner even
    // if the stored size is negative.
    const CDoubleVector size = GetSize(0.0f);
    const CDoubleVector localMin = MinOf(m_offset, m_offset + m_size);
    const CDoubleVector place = position + displacement;
    D3DXMATRIX scaling, toMin, rotation, toPlace, world;
    D3DXMatrixScaling(&scaling, static_cast<float>(size.x), static_cast<float>(size.y),
                      static_cast<float>(size.z));
    D3DXMatrixTranslation(&toMin, static_cast<float>(localMin.x), static_cast<float>(localMin.y),
                          static_cast<float>(localMin.z));
    D3DXMatrixRotationY(&rotation, angle * kDegreeToRadian);
    D3DXMatrixTranslation(&toPlace, static_cast<float>(place.x), static_cast<float>(place.y),
                          static_cast<float>(place.z));
    // The order matters: the unit cube is scaled, moved to the lower corner, turned about the
    // object's origin and only then placed. Turning after placing would swing the volume around
    // the world's origin.
    D3DXMatrixMultiply(&world, &scaling, &toMin);
    D3DXMatrixMultiply(&world, &world, &rotation);
    D3DXMatrixMultiply(&world, &world, &toPlace);
    return world;
}

D3DXMATRIX CCollision::GetFunctionAreaTransform(const CDoubleVector& position, const CDoubleVector& displacement,
                                                float angle) const
{
    // Size and corner are already turned, so no rotation follows. The drawing is the same
    // axis-aligned box that IsFunctionAreaHit tests.
    const CDoubleVector size = GetFunctionAreaSize(angle);
    const CDoubleVector lo = GetFunctionAreaMin(position + displacement, angle);
    D3DXMATRIX scaling, toMin, world;
    D3DXMatrixScaling(&scaling, static_cast<float>(size.x), static_cast<float>(size.y),
                      static_cast<float>(size.z));
    D3DXMatrixTranslation(&toMin, static_cast<float>(lo.x), static_cast<float>(lo.y),
                          static_cast<float>(lo.z));
    D3DXMatrixMultiply(&world, &scaling, &toMin);
    return world;
}

void CCollision::RenderVolumePiece(CParts* piece, const D3DXMATRIX& world)
{
    IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice();
    if (!device) {
        return;
    }
    // Texture, material and world transform are not put back afterwards; only the two depth states
    // are.
    CTextureManager::GetInstance()->SetTexture("solid_white.bmp");
    SetDebugMaterial(device, 1.0f, 0.8f, 0.0f);

    // Seen through what is in front of it, hiding nothing behind it.
    DWORD zWrite = TRUE;
    DWORD zEnable = TRUE;
    device->GetRenderState(D3DRS_ZWRITEENABLE, &zWrite);
    device->GetRenderState(D3DRS_ZENABLE, &zEnable);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    if (zEnable != TRUE) {
        device->SetRenderState(D3DRS_ZENABLE, TRUE);
    }

    CGeneral::GetInstance()->SetWorldTransform(world);
    if (piece) {
        piece->Render();
    }

    // The passes after this one expect the states they left.
    device->SetRenderState(D3DRS_ZWRITEENABLE, zWrite);
    if (zEnable != TRUE) {
        device->SetRenderState(D3DRS_ZENABLE, zEnable);
    }
}

void CCollision::RenderFunctionAreaPiece(CParts* piece, const D3DXMATRIX& world)
{
    IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice();
    if (!device) {
        return;
    }
    CTextureManager::GetInstance()->SetTexture("solid_white.bmp");
    SetDebugMaterial(device, 1.0f, 0.0f, 0.5f);
    // The depth states stay as the caller set them, unlike in RenderVolumePiece.
    CGeneral::GetInstance()->SetWorldTransform(world);
    if (piece) {
        piece->Render();
    }
}

void CCollision::RenderVolume(const CDoubleVector& position, const CDoubleVector& displacement,
                              float angle) const
{
    // Checked before the piece is looked up and the matrix built. RenderVolumePiece checks again
    // because it can also be called directly.
    if (!CGeneral::GetInstance()->GetDevice()) {
        return;
    }
    RenderVolumePiece(FindDrawablePiece(GetModelPrefix()), GetVolumeTransform(position, displacement, angle));
}

void CCollision::RenderFunctionArea(const CDoubleVector& position,
                                    const CDoubleVector& displacement, float angle) const
{
    if (!HasFunctionArea() || !CGeneral::GetInstance()->GetDevice()) {
        return;
    }
    // The piece name is fixed and not taken from GetModelPrefix, since the area is a box whatever
    // shape the volume has.
    RenderFunctionAreaPiece(FindDrawablePiece("collision_box:"),
                            GetFunctionAreaTransform(position, displacement, angle));
}
