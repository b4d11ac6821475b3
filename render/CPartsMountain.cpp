#include "render/CPartsMountain.h"

#include "platform/d3dx/D3DXVECTOR3.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr float e = CPartsWall::kMargin;

D3DXVECTOR3 Unit(float x, float y, float z)
{
    D3DXVECTOR3 v(x, y, z);
    D3DXVec3Normalize(&v, &v);
    return v;
}

}  // namespace

CPartsMountain::CPartsMountain()
{
    m_nSlope = 1;
}

CPartsMountain::~CPartsMountain() = default;

void CPartsMountain::BuildGeometry()
{
    GRADIENTVERTEX p1, p2, p3, p4;
    BuildQuad(p1, p2, p3, p4);
    // Only the far left corner stands high.
    p1.y = 1.0f;
    p2.y = 0.0f;

    // The first triangle, with the floor quad's texture coordinates. Its normal replaces any
    // light-facing normal of a colour text.
    const D3DXVECTOR3 front = Unit(0.0f, 1.0f, -1.0f);
    for (GRADIENTVERTEX* p : {&p1, &p2, &p3, &p4}) {
        SetNormal(*p, front);
    }
    GRADIENTVERTEX first[3] = {p1, p3, p4};

    const D3DXVECTOR3 side = Unit(1.0f, 1.0f, 0.0f);
    for (GRADIENTVERTEX* p : {&p1, &p2, &p3}) {
        SetNormal(*p, side);
    }

    // The second triangle's texture: tile v drives u and tile u drives v.
    const float x = m_vecSize.x;
    const float y = m_vecSize.y;
    const float z = m_vecSize.z;
    const float k = MappingScale();
    if (k >= kScaleEpsilon) {
        // Sizes below 1 count as 1 in the diagonal.
        const float wx = std::max(x, 1.0f);
        const float wy = std::max(y, 1.0f);
        TextureRect rect;
        rect.uA = m_fTileV / k;
        rect.uB = rect.uA + std::sqrt(wy * wy + wx * wx) / k;
        rect.vA = m_fTileU / k;
        rect.vB = rect.vA + z / k;
        AdjustTextureRect(m_strMapping, rect);
        AssignTextureCorners(m_strMapping, rect, p1, p2, p3, p4);
    } else if (x < y) {
        const float d = AutomaticScale(std::max(y, z));
        TextureRect rect;
        SpanAxis(m_fTileV, y, d, rect.uA, rect.uB);
        SpanAxis(m_fTileU, z, d, rect.vA, rect.vB);
        AdjustTextureRect(m_strMapping, rect);
        AssignTextureCorners(m_strMapping, rect, p1, p2, p3, p4);
    }
    GRADIENTVERTEX second[3] = {p1, p2, p3};

    if (m_nRoof != 0) {
        // Copies of P1 stand first in each triangle: they go low, the rest high; then the
        // faces turn downwards.
        for (GRADIENTVERTEX* triangle : {first, second}) {
            triangle[0].y = -e;
            triangle[1].y = 1.0f;
            triangle[2].y = 1.0f;
            for (int i = 0; i < 3; ++i) {
                triangle[i].ny = -triangle[i].ny;
            }
            std::swap(triangle[0], triangle[1]);
        }
    }
    m_vertices = {first[0], first[1], first[2], second[0], second[1], second[2]};
}
