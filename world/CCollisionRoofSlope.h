#pragma once
// A sloping ceiling: the slope turned upside down (1 - z <= y <= 1 in the unit box).
// Its swept test is the slope's on the problem mirrored about the volume's mid-height.

#include "world/CCollisionSlope.h"

class CCollisionRoofSlope : public CCollisionSlope {
public:
    CCollisionRoofSlope() = default;
    ~CCollisionRoofSlope() override = default;

    CString GetTypeName() const override;     // "RoofSlope"
    CString GetModelPrefix() const override;  // "collision_roofslope:"
    // Only a mover whose bottom lies below the volume's top is tested; the slanted
    // underside reports bit 2.
    BYTE Collide(const CDoubleVector& position, const CDoubleVector& size,
                 const CDoubleVector& move, CDoubleVector& outMove, CDoubleVector& outNormal,
                 double* outTop, int force) const override;
    // The box overlap, and the query box's top must rise above the underside at its back.
    BOOL Overlap(const CDoubleVector& volumeMin, const CDoubleVector& volumeMax,
                 const CDoubleVector& boxMin, const CDoubleVector& boxMax, const int* force,
                 CDoubleVector* outNormal) const override;
};
