/*
 * Handles a slope hung upside down, solid above the underside y = 1 - z. Sweeps are limited to
 * movers starting below the top and go to a temporary upright slope through the mirroring helper.
 * Overlaps compare box heights with the underside directly; x plays no part in the slant.
 */
#include "world/CCollisionRoofSlope.h"

#include "core/MathUtil.h"

CString CCollisionRoofSlope::GetTypeName() const
{
    return "RoofSlope";
}

CString CCollisionRoofSlope::GetModelPrefix() const
{
    return "collision_roofslope:";
}

BYTE CCollisionRoofSlope::Collide(const CDoubleVector& position, const CDoubleVector& size,
                                  const CDoubleVector& move, CDoubleVector& outMove,
                                  CDoubleVector& outNormal, double* outTop, int force) const
{
    if (force == 0 && !IsOn(kSwitchCollision)) {
        return 0;
    }
    // A mover at or above the top is not the ceiling's business (the flat top is walked on
    // through other volumes).
    if (!((m_offset.y + m_size.y) * kCollisionScale > position.y)) {
        if (outTop != nullptr) {
            *outTop = kNoDistance;
        }
        return 0;
    }
    CCollisionSlope floor;
    return CollideMirrored(floor, position, size, move, outMove, outNormal, outTop, force);
}

BOOL CCollisionRoofSlope::Overlap(const CDoubleVector& volumeMin, const CDoubleVector& volumeMax,
                                  const CDoubleVector& boxMin, const CDoubleVector& boxMax,
                                  const int* force, CDoubleVector* outNormal) const
{
    if (!IsForced(force) && !IsOn(kSwitchCollision)) {
        return FALSE;
    }
    const CDoubleVector& aMin = volumeMin;
    const CDoubleVector d = volumeMax - volumeMin;
    const auto u = [&](double z) { return SafeDivide(z - aMin.z, d.z); };
    const auto v = [&](double y) { return SafeDivide(y - aMin.y, d.y); };
    // The underside is lowest at the box's back, so that is where its top is tested: at z = 0.75
    // the underside is 0.25, and a top at 0.3 reaches in. The opposite corner then tells whether
    // the whole box is already past the face.
    const bool reachesIn = !IsFlat(d) && v(boxMax.y) > 1.0 - u(boxMax.z);
    const bool wholeInside = v(boxMin.y) > 1.0 - u(boxMin.z);
    const bool result = BoxOverlap(aMin, volumeMax, boxMin, boxMax) && reachesIn;
    if (outNormal != nullptr) {
        CDoubleVector n = AxisNormal(aMin, volumeMax, boxMin, boxMax);
        if (reachesIn && !wholeInside) {
            // This product points down and towards -z, away from the solid, and already has length
            // 1. It is left out when the box does not cross the underside.
            n += CalcCrossProduct(Normalized(CDoubleVector(0.0, d.y, -d.z)),
                                  Normalized(CDoubleVector(d.x, 0.0, 0.0)));
        }
        n.Normalize();
        *outNormal = n;
    }
    return result ? TRUE : FALSE;
}
