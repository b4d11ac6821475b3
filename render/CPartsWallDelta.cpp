/*
 * Builds one upright triangle by letting the wall's BuildQuad fill four vertices, then overwriting
 * their positions and normals and keeping three of them.
 */
#include "render/CPartsWallDelta.h"

namespace {

constexpr float e = CPartsWall::kMargin;

}  // namespace

CPartsWallDelta::CPartsWallDelta() = default;

CPartsWallDelta::~CPartsWallDelta() = default;

void CPartsWallDelta::BuildGeometry()
{
    GRADIENTVERTEX p1, p2, p3, p4;
    BuildQuad(p1, p2, p3, p4);

    // The sides text as a whole: "lbt" is not "lb".
    const bool right = m_strSides == "rt" || m_strSides == "rb";
    // The corners run in opposite z directions on the two planes, so that the winding faces +x at
    // x = 1 and -x at x = 0, as the normals do.
    if (right) {
        SetPosition(p1, 1.0f, 1.0f + e, -e);
        SetPosition(p2, 1.0f, 1.0f + e, 1.0f + e);
        SetPosition(p3, 1.0f, -e, 1.0f + e);
        SetPosition(p4, 1.0f, -e, -e);
    } else {
        SetPosition(p1, 0.0f, 1.0f + e, 1.0f + e);
        SetPosition(p2, 0.0f, 1.0f + e, -e);
        SetPosition(p3, 0.0f, -e, -e);
        SetPosition(p4, 0.0f, -e, 1.0f + e);
    }
    const D3DXVECTOR3 normal(right ? 1.0f : -1.0f, 0.0f, 0.0f);
    for (GRADIENTVERTEX* p : {&p1, &p2, &p3, &p4}) {
        SetNormal(*p, normal);
    }

    // The vertex left out is the one opposite the right angle.
    if (m_strSides == "lb") {
        m_vertices = {p1, p3, p4};
    } else if (m_strSides == "rt") {
        m_vertices = {p1, p2, p3};
    } else if (m_strSides == "rb") {
        m_vertices = {p2, p3, p4};
    } else {
        m_vertices = {p1, p2, p4};
    }
}
