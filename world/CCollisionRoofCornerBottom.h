#pragma once
// The inner corner turned upside down; matches the map piece "roof_corner_bottom".

#include "world/CCollisionCornerTop.h"

class CCollisionRoofCornerBottom : public CCollisionCornerTop {
public:
    CCollisionRoofCornerBottom() = default;
    ~CCollisionRoofCornerBottom() override = default;

    CString GetTypeName() const override;     // "RoofCornerBottom"
    CString GetModelPrefix() const override;  // "collision_roofcornerB:"
    // The inner corner's test on the problem mirrored about the mid-height, always.
    BYTE Collide(const CDoubleVector& position, const CDoubleVector& size,
                 const CDoubleVector& move, CDoubleVector& outMove, CDoubleVector& outNormal,
                 double* outTop, int force) const override;
    BOOL Overlap(const CDoubleVector& volumeMin, const CDoubleVector& volumeMax,
                 const CDoubleVector& boxMin, const CDoubleVector& boxMax, const int* force,
                 CDoubleVector* outNormal) const override;
};
