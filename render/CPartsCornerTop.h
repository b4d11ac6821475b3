#pragma once
// A corner piece ("corner_top", and "roof_corner_bottom" with the roof flag): one triangle
// cutting an upper corner off the unit cell along the plane x + y - z = 1, facing
// (1, 1, -1). Its vertices take the texture corners P4 (apex), P2 and P1 of the wall's quad;
// the roof form is mirrored upside down and faces downwards.

#include "render/CPartsWall.h"

class CPartsCornerTop : public CPartsWall {
public:
    CPartsCornerTop();
    ~CPartsCornerTop() override;

    void BuildGeometry() override;
};
