#pragma once
// A horizontal map piece: "floor", "slope" (slope flag), "roof" (roof flag) and "roof_slope"
// (both). The floor quad lies in the plane y = 0 seen from above, its "top" edge (P1, P2) at
// the far side z = 1; the slope flag raises that edge to y = 1. A roof is the same piece seen
// from below: mirrored upside down where it has height, its faces turned downwards.

#include "render/CPartsWall.h"

class CPartsFloor : public CPartsWall {
public:
    CPartsFloor();
    ~CPartsFloor() override;

    // The floor's two triangles, split like the wall by the diagonal flag.
    void BuildGeometry() override;
    // The floor quad in place of the wall's: positions, the normal of the quad's plane,
    // texture coordinates (the rise counts into v on a slope) and the colour text. A flat
    // floor sets the piece's third size number to 0.
    void BuildQuad(GRADIENTVERTEX& p1, GRADIENTVERTEX& p2, GRADIENTVERTEX& p3, GRADIENTVERTEX& p4) override;

    // 1 raises the far edge of the floor quad.
    int32_t GetSlope() const { return m_nSlope; }
    void SetSlope(int32_t slope) { m_nSlope = slope; }

protected:
    int32_t m_nSlope = 0;
};
