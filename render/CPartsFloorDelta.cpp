/*
 * Keeps one triangle of the floor quad, P1-P2-P4; for a roof it points the normals straight down
 * and reverses the winding to match.
 */
#include "render/CPartsFloorDelta.h"

CPartsFloorDelta::CPartsFloorDelta() = default;

CPartsFloorDelta::~CPartsFloorDelta() = default;

void CPartsFloorDelta::BuildGeometry()
{
    GRADIENTVERTEX p1, p2, p3, p4;
    BuildQuad(p1, p2, p3, p4);
    if (m_nRoof == 0) {
        m_vertices = {p1, p2, p4};
        return;
    }
    const D3DXVECTOR3 down(0.0f, -1.0f, 0.0f);
    for (GRADIENTVERTEX* p : {&p1, &p2, &p4}) {
        SetNormal(*p, down);
    }
    m_vertices = {p1, p4, p2};
}
