#pragma once
// A corner piece ("corner_bottom", and "roof_corner_top" with the roof flag): one triangle
// cutting a lower corner off the unit cell along the plane x + y - z = 0, facing
// (1, 1, -1). Its vertices take the texture corners P1 (apex), P3 and P4 of the wall's quad;
// the roof form is mirrored upside down and faces downwards.

#include "render/CPartsWall.h"

class CPartsCornerBottom : public CPartsWall {
public:
    CPartsCornerBottom();
    ~CPartsCornerBottom() override;

    void BuildGeometry() override;
};
