/*
 * Turns a piece's size, flags and texture settings into the six vertices of a floor. BuildGeometry
 * has BuildQuad fill four corners as seen from above, then picks the split, and for a roof flips
 * heights, normals and winding afterwards. BuildQuad's own steps ignore the roof flag, so derived
 * pieces can take its corners and form their own triangles.
 */
#include "render/CPartsFloor.h"

#include "platform/d3dx/D3DXVECTOR3.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float e = CPartsWall::kMargin;

D3DXVECTOR3 PositionOf(const GRADIENTVERTEX& v)
{
    return D3DXVECTOR3(v.x, v.y, v.z);
}

D3DXVECTOR3 Direction(const D3DXVECTOR3& from, const D3DXVECTOR3& to)
{
    D3DXVECTOR3 d = to - from;
    D3DXVec3Normalize(&d, &d);
    return d;
}

}  // namespace

CPartsFloor::CPartsFloor() = default;

CPartsFloor::~CPartsFloor() = default;

void CPartsFloor::BuildQuad(GRADIENTVERTEX& p1, GRADIENTVERTEX& p2, GRADIENTVERTEX& p3, GRADIENTVERTEX& p4)
{
    const float rise = m_nSlope != 0 ? 1.0f + e : 0.0f;
    const float low = m_nSlope != 0 ? -e : 0.0f;
    SetPosition(p1, -e, rise, 1.0f + e);
    SetPosition(p2, 1.0f + e, rise, 1.0f + e);
    SetPosition(p3, 1.0f + e, low, -e);
    SetPosition(p4, -e, low, -e);
    // Comes before the sizes are read below, so that a height given in the parameters cannot enter
    // the automatic scale.
    if (m_nSlope == 0) {
        // A flat floor has no rise.
        m_vecSize.z = 0.0f;
    }

    // P1 to P2 runs along +x and P2 to P3 towards -z, so this operand order gives (0, 1, 0) on a
    // flat floor; swapped, it would point down.
    const D3DXVECTOR3 along = Direction(PositionOf(p1), PositionOf(p2));
    const D3DXVECTOR3 down = Direction(PositionOf(p2), PositionOf(p3));
    D3DXVECTOR3 normal;
    D3DXVec3Cross(&normal, &along, &down);
    D3DXVec3Normalize(&normal, &normal);
    for (GRADIENTVERTEX* p : {&p1, &p2, &p3, &p4}) {
        SetNormal(*p, normal);
        p->color = 0xFFFFFFFFu;
    }

    const float x = m_vecSize.x;
    const float y = m_vecSize.y;
    const float z = m_vecSize.z;
    TextureRect rect;
    const float k = MappingScale();
    if (k >= kScaleEpsilon) {
        float depth = y;
        if (m_nSlope != 0) {
            // Sizes below 1 count as 1 in the slope's length.
            const float wy = std::max(y, 1.0f);
            const float wz = std::max(z, 1.0f);
            // With y = 3 and z = 4 the slope is 5 long, and k = 2 makes v span 2.5.
            depth = std::sqrt(wy * wy + wz * wz);
        }
        rect.uA = m_fTileU / k;
        rect.uB = rect.uA + x / k;
        rect.vA = m_fTileV / k;
        rect.vB = rect.vA + depth / k;
    } else {
        const float d = AutomaticScale(std::max({x, y, z}));
        SpanAxis(m_fTileU, x, d, rect.uA, rect.uB);
        SpanAxis(m_fTileV, std::max(y, z), d, rect.vA, rect.vB);
    }
    FinishQuad(rect, p1, p2, p3, p4);
}

void CPartsFloor::BuildGeometry()
{
    GRADIENTVERTEX p1, p2, p3, p4;
    BuildQuad(p1, p2, p3, p4);
    if (m_nRoof == 0) {
        if (m_nDiagonal != 0) {
            m_vertices = {p1, p2, p4, p2, p3, p4};
        } else {
            m_vertices = {p4, p1, p3, p2, p3, p1};
        }
        return;
    }

    // Seen from below: a roof slope is high at the near edge, and every face turns down.
    for (GRADIENTVERTEX* p : {&p1, &p2, &p3, &p4}) {
        if (m_nSlope != 0) {
            p->y = 1.0f - p->y;
        }
        p->ny = -p->ny;
    }
    if (m_nDiagonal != 0) {
        // The same split as above with the winding reversed, to match the turned normals.
        m_vertices = {p1, p4, p2, p2, p4, p3};
    } else {
        m_vertices = {p3, p1, p4, p2, p1, p3};
    }
}
