#pragma once
// A map piece of the kind "slant": an upright square standing on the diagonal of the cell
// floor from (0, 0) to (1, 1), facing (1, 0, -1), split like the wall by the diagonal flag.
// It has no roof form.

#include "render/CPartsWall.h"

class CPartsSlant : public CPartsWall {
public:
    CPartsSlant();
    ~CPartsSlant() override;

    void BuildGeometry() override;
};
