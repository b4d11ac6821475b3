#pragma once
// A corner piece ("corner_bottom", and "roof_corner_top" with the roof flag): one triangle cutting a lower corner off the unit cell.
// The geometry itself is not built yet: BuildGeometry leaves the vertex list empty.

#include "render/CPartsWall.h"

class CPartsCornerBottom : public CPartsWall {
public:
    CPartsCornerBottom();
    ~CPartsCornerBottom() override;

    void BuildGeometry() override;
};
