#pragma once
// A map piece of the kind "wall_delta": a right triangle standing on a side plane of the cell
// (x = 0 or x = 1), its right angle on the edge z = 1. The sides text picks the triangle:
// "lb" left bottom, "rt" right top, "rb" right bottom, anything else left top. Texture
// coordinates, colours and diagonal flag come from the wall's quad.

#include "render/CPartsWall.h"

class CPartsWallDelta : public CPartsWall {
public:
    CPartsWallDelta();
    ~CPartsWallDelta() override;

    // One triangle of the wall's quad moved onto the side plane, with the plane's normal
    // (even when a colour text turned the normals to the light).
    void BuildGeometry() override;
};
