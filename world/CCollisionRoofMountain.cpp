/*
 * Handles the mountain upside down by mirroring heights, both for sweeps and for overlaps, so the
 * upright class keeps all the geometry.
 */
#include "world/CCollisionRoofMountain.h"

CString CCollisionRoofMountain::GetTypeName() const
{
    return "RoofMountain";
}

CString CCollisionRoofMountain::GetModelPrefix() const
{
    return "collision_roofmountain:";
}

BYTE CCollisionRoofMountain::Collide(const CDoubleVector& position, const CDoubleVector& size,
                                     const CDoubleVector& move, CDoubleVector& outMove,
                                     CDoubleVector& outNormal, double* outTop, int force) const
{
    CCollisionMountain floor;
    return CollideMirrored(floor, position, size, move, outMove, outNormal, outTop, force);
}

BOOL CCollisionRoofMountain::Overlap(const CDoubleVector& volumeMin,
                                     const CDoubleVector& volumeMax, const CDoubleVector& boxMin,
                                     const CDoubleVector& boxMax, const int* force,
                                     CDoubleVector* outNormal) const
{
    // The query box's heights mirrored within the volume's box.
    const double flip = volumeMin.y + volumeMax.y;
    // Mirroring reverses the order of heights, so the old top becomes the new bottom. In a volume
    // from 10 to 14, flip is 24 and a box from 11 to 12 becomes 12 to 13.
    const CDoubleVector mirroredMin(boxMin.x, flip - boxMax.y, boxMin.z);
    const CDoubleVector mirroredMax(boxMax.x, flip - boxMin.y, boxMax.z);
    const BOOL result =
        CCollisionMountain::Overlap(volumeMin, volumeMax, mirroredMin, mirroredMax, force, outNormal);
    // The base writes the normal even on a miss but not when switched off; this repeats its
    // condition so that a caller's untouched value is not negated.
    if (outNormal != nullptr && (IsForced(force) || IsOn(kSwitchCollision))) {
        outNormal->y = -outNormal->y;
    }
    return result;
}
