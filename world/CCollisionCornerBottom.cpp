/*
 * Names the creatable outer corner and tells whether a query box overlaps it, by comparing the
 * box's bottom with the slanted face at a single corner of the box; swept moves use the inherited
 * Collide.
 */
#include "world/CCollisionCornerBottom.h"

#include "core/MathUtil.h"

CString CCollisionCornerBottom::GetTypeName() const
{
    return "CornerBottom";
}

CString CCollisionCornerBottom::GetModelPrefix() const
{
    return "collision_cornerB:";
}

BOOL CCollisionCornerBottom::Overlap(const CDoubleVector& volumeMin,
                                     const CDoubleVector& volumeMax, const CDoubleVector& boxMin,
                                     const CDoubleVector& boxMax, const int* force,
                                     CDoubleVector* outNormal) const
{
    if (!IsForced(force) && !IsOn(kSwitchCollision)) {
        return FALSE;
    }
    const CDoubleVector& aMin = volumeMin;
    const CDoubleVector d = volumeMax - volumeMin;
    if (IsFlat(d)) {
        return FALSE;
    }
    const double u = SafeDivide(boxMax.z - aMin.z, d.z);   // the box's back
    const double w = SafeDivide(boxMin.x - aMin.x, d.x);   // the box's left
    const double v = SafeDivide(boxMin.y - aMin.y, d.y);   // the box's bottom
    // The four upper limits on the bottom together give the face's height at that corner, held to
    // the volume's edges when the box sticks out. With w = 0.25 and u = 1.5, u - w alone would let
    // v reach 1.25, but 1 - w stops it at 0.75.
    const bool result = HorizontalOverlap(aMin, volumeMax, boxMin, boxMax) &&
                        boxMax.y - aMin.y >= kNearlyEqualEpsilon && boxMin.y < volumeMax.y &&
                        w < u && v < u - w && v < u && v < 1.0 - w;
    if (!result) {
        return FALSE;
    }
    if (outNormal != nullptr) {
        CDoubleVector n = AxisNormal(aMin, volumeMax, boxMin, boxMax);
        n.Normalize();
        *outNormal = n;
    }
    return TRUE;
}
