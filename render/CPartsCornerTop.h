#pragma once
// A corner piece ("corner_top", and "roof_corner_bottom" with the roof flag): one triangle cutting an upper corner off the unit cell.
// The geometry itself is not built yet: BuildGeometry leaves the vertex list empty.

#include "render/CPartsWall.h"

class CPartsCornerTop : public CPartsWall {
public:
    CPartsCornerTop();
    ~CPartsCornerTop() override;

    void BuildGeometry() override;
};
