#include "render/CPartsCornerTop.h"

#include "platform/d3dx/D3DXVECTOR3.h"

namespace {

constexpr float e = CPartsWall::kMargin;

}  // namespace

CPartsCornerTop::CPartsCornerTop() = default;

CPartsCornerTop::~CPartsCornerTop() = default;

void CPartsCornerTop::BuildGeometry()
{
    // The texture corners; P4, P2 and P1 are the triangle's V1, V2 and V3, P3 only helps
    // place the apex.
    GRADIENTVERTEX p1, p2, p3, p4;
    SetPosition(p4, 1.0f + e, -2.0f * e, -e);
    SetPosition(p2, 1.0f + e, 1.0f + e, 1.0f + 2.0f * e);
    SetPosition(p1, -2.0f * e, 1.0f + e, -e);
    for (GRADIENTVERTEX* p : {&p1, &p2, &p3, &p4}) {
        p->color = 0xFFFFFFFFu;
    }

    TextureRect rect = CornerTextureRect();
    AdjustTextureRect(m_strMapping, rect);
    AssignTextureCorners(m_strMapping, rect, p1, p2, p3, p4);
    MoveApex(p4, p3, p4);

    D3DXVECTOR3 normal(1.0f, 1.0f, -1.0f);
    D3DXVec3Normalize(&normal, &normal);
    if (!m_strColor.IsEmpty()) {
        ApplyColors(m_strColor, p1, p4, p2, p3, m_nMode);
        normal = LightFacingNormal();
    }
    for (GRADIENTVERTEX* p : {&p1, &p2, &p4}) {
        SetNormal(*p, normal);
    }

    // V1 = P4, V2 = P2, V3 = P1: (V3, V2, V1), or (V3, V1, V2) turned downwards.
    if (m_nRoof == 0) {
        m_vertices = {p1, p2, p4};
        return;
    }
    for (GRADIENTVERTEX* p : {&p1, &p2, &p4}) {
        p->y = 1.0f - p->y;
        p->ny = -p->ny;
    }
    m_vertices = {p1, p4, p2};
}
