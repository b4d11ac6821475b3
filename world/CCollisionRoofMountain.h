#pragma once
// The mountain turned upside down; matches the map piece "roof_mountain".

#include "world/CCollisionMountain.h"

class CCollisionRoofMountain : public CCollisionMountain {
public:
    CCollisionRoofMountain() = default;
    ~CCollisionRoofMountain() override = default;

    CString GetTypeName() const override;     // "RoofMountain"
    CString GetModelPrefix() const override;  // "collision_roofmountain:"
    // The mountain's test on the problem mirrored about the mid-height, always.
    BYTE Collide(const CDoubleVector& position, const CDoubleVector& size,
                 const CDoubleVector& move, CDoubleVector& outMove, CDoubleVector& outNormal,
                 double* outTop, int force) const override;
    // The mountain's overlap with the query box's heights mirrored within the volume.
    BOOL Overlap(const CDoubleVector& volumeMin, const CDoubleVector& volumeMax,
                 const CDoubleVector& boxMin, const CDoubleVector& boxMax, const int* force,
                 CDoubleVector* outNormal) const override;
};
