#include "render/CPartsCornerBottom.h"

#include "platform/d3dx/D3DXVECTOR3.h"

namespace {

constexpr float e = CPartsWall::kMargin;

}  // namespace

CPartsCornerBottom::CPartsCornerBottom() = default;

CPartsCornerBottom::~CPartsCornerBottom() = default;

void CPartsCornerBottom::BuildGeometry()
{
    // The texture corners; P1, P3 and P4 are the triangle's V1, V2 and V3, P2 only helps
    // place the apex.
    GRADIENTVERTEX p1, p2, p3, p4;
    SetPosition(p1, -e, 1.0f + 2.0f * e, 1.0f + e);
    SetPosition(p3, 1.0f + 2.0f * e, -e, 1.0f + e);
    SetPosition(p4, -e, -e, -2.0f * e);
    for (GRADIENTVERTEX* p : {&p1, &p2, &p3, &p4}) {
        p->color = 0xFFFFFFFFu;
    }

    TextureRect rect = CornerTextureRect();
    AdjustTextureRect(m_strMapping, rect);
    AssignTextureCorners(m_strMapping, rect, p1, p2, p3, p4);
    MoveApex(p1, p1, p2);

    D3DXVECTOR3 normal(1.0f, 1.0f, -1.0f);
    D3DXVec3Normalize(&normal, &normal);
    if (!m_strColor.IsEmpty()) {
        ApplyColors(m_strColor, p1, p4, p2, p3, m_nMode);
        normal = LightFacingNormal();
    }
    for (GRADIENTVERTEX* p : {&p1, &p3, &p4}) {
        SetNormal(*p, normal);
    }

    // V1 = P1, V2 = P3, V3 = P4: (V1, V2, V3), or (V1, V3, V2) turned downwards.
    if (m_nRoof == 0) {
        m_vertices = {p1, p3, p4};
        return;
    }
    for (GRADIENTVERTEX* p : {&p1, &p3, &p4}) {
        p->y = 1.0f - p->y;
        p->ny = -p->ny;
    }
    m_vertices = {p1, p4, p3};
}
