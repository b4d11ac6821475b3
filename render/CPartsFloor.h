#pragma once
// A horizontal map piece: "floor", "slope" (slope flag), "roof" (roof flag) and "roof_slope"
// (both). A roof is the floor seen from below.
// The geometry itself is not built yet: BuildGeometry leaves the vertex list empty.

#include "render/CPartsWall.h"

class CPartsFloor : public CPartsWall {
public:
    CPartsFloor();
    ~CPartsFloor() override;

    void BuildGeometry() override;

    // 1 raises the far edge of the floor quad.
    int32_t GetSlope() const { return m_nSlope; }
    void SetSlope(int32_t slope) { m_nSlope = slope; }

protected:
    int32_t m_nSlope = 0;
};
