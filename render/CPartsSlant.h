#pragma once
// A map piece of the kind "slant": an upright square standing on the diagonal of the cell floor.
// The geometry itself is not built yet: BuildGeometry leaves the vertex list empty.

#include "render/CPartsWall.h"

class CPartsSlant : public CPartsWall {
public:
    CPartsSlant();
    ~CPartsSlant() override;

    void BuildGeometry() override;
};
