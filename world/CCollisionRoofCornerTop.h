#pragma once
// The outer corner turned upside down; matches the map piece "roof_corner_top".

#include "world/CCollisionCornerBottom.h"

class CCollisionRoofCornerTop : public CCollisionCornerBottom {
public:
    CCollisionRoofCornerTop() = default;
    ~CCollisionRoofCornerTop() override = default;

    CString GetTypeName() const override;     // "RoofCornerTop"
    CString GetModelPrefix() const override;  // "collision_roofcornerT:"
    // The outer corner's test on the problem mirrored about the mid-height, for a mover
    // whose bottom lies below the top or whose move has a vertical part.
    BYTE Collide(const CDoubleVector& position, const CDoubleVector& size,
                 const CDoubleVector& move, CDoubleVector& outMove, CDoubleVector& outNormal,
                 double* outTop, int force) const override;
    // Always writes outNormal (axis parts alone), unlike the outer corner.
    BOOL Overlap(const CDoubleVector& volumeMin, const CDoubleVector& volumeMax,
                 const CDoubleVector& boxMin, const CDoubleVector& boxMax, const int* force,
                 CDoubleVector* outNormal) const override;
};
