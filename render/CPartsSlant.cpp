/*
 * Builds the two triangles of an upright quad across the cell's diagonal, using the wall's helpers
 * for texture corners and colours. The parsed size sets only the texture extents; the corner
 * positions are fixed.
 */
#include "render/CPartsSlant.h"

#include "platform/d3dx/D3DXVECTOR3.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float e = CPartsWall::kMargin;

}  // namespace

CPartsSlant::CPartsSlant() = default;

CPartsSlant::~CPartsSlant() = default;

void CPartsSlant::BuildGeometry()
{
    // V1 to V4 are the texture corners P1 to P4.
    GRADIENTVERTEX v1, v2, v3, v4;
    SetPosition(v1, -e, 1.0f + e, -e);
    SetPosition(v2, 1.0f + e, 1.0f + e, 1.0f + e);
    SetPosition(v3, 1.0f + e, -e, 1.0f + e);
    SetPosition(v4, -e, -e, -e);
    for (GRADIENTVERTEX* v : {&v1, &v2, &v3, &v4}) {
        v->color = 0xFFFFFFFFu;
    }

    const float x = m_vecSize.x;
    const float y = m_vecSize.y;
    const float z = m_vecSize.z;
    TextureRect rect;
    const float k = MappingScale();
    if (k >= kScaleEpsilon) {
        // Sizes below 1 count as 1 in the diagonal.
        const float wx = std::max(x, 1.0f);
        // With x 3, z 4 and k 4 the diagonal is 5, so u spans 1.25 repeats.
        const float wz = std::max(z, 1.0f);
        rect.uA = m_fTileU / k;
        rect.uB = rect.uA + std::sqrt(wx * wx + wz * wz) / k;
        rect.vA = m_fTileV / k;
        rect.vB = rect.vA + y / k;
    } else {
        const float d = AutomaticScale(std::max({x, y, z}));
        // Without a scale the longer side is used, not the diagonal: x 3 and z 4 span 4 units.
        SpanAxis(m_fTileU, std::max(x, z), d, rect.uA, rect.uB);
        SpanAxis(m_fTileV, y, d, rect.vA, rect.vB);
    }
    AdjustTextureRect(m_strMapping, rect);
    AssignTextureCorners(m_strMapping, rect, v1, v2, v3, v4);

    D3DXVECTOR3 normal(1.0f, 0.0f, -1.0f);
    D3DXVec3Normalize(&normal, &normal);
    if (!m_strColor.IsEmpty()) {
        // Must run before the triangles are listed, because it sets or clears the diagonal flag
        // read there.
        ApplyColors(m_strColor, v1, v4, v2, v3, m_nMode);
        normal = LightFacingNormal();
    }
    for (GRADIENTVERTEX* v : {&v1, &v2, &v3, &v4}) {
        SetNormal(*v, normal);
    }

    if (m_nDiagonal != 0) {
        m_vertices = {v1, v2, v4, v2, v3, v4};
    } else {
        m_vertices = {v1, v2, v3, v1, v3, v4};
    }
}
