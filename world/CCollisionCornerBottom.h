#pragma once
// The outer corner as built from the "CornerBottom" type name; matches the map piece
// "corner_bottom".

#include "world/CCollisionCorner.h"

class CCollisionCornerBottom : public CCollisionCorner {
public:
    CCollisionCornerBottom() = default;
    ~CCollisionCornerBottom() override = default;

    CString GetTypeName() const override;     // "CornerBottom"
    CString GetModelPrefix() const override;  // "collision_cornerB:"
    // The query box must reach below the slanted face at its deepest corner (minimum x,
    // maximum z). outNormal is written only on an overlap, from the axis parts alone.
    BOOL Overlap(const CDoubleVector& volumeMin, const CDoubleVector& volumeMax,
                 const CDoubleVector& boxMin, const CDoubleVector& boxMax, const int* force,
                 CDoubleVector* outNormal) const override;
};
