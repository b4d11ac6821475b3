#pragma once
// A map piece of the kind "wall_delta": a right triangle standing on one side plane of the cell.
// The geometry itself is not built yet: BuildGeometry leaves the vertex list empty.

#include "render/CPartsWall.h"

class CPartsWallDelta : public CPartsWall {
public:
    CPartsWallDelta();
    ~CPartsWallDelta() override;

    void BuildGeometry() override;
};
