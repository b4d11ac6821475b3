/*
 * Handles the outer corner hung upside down, solid above the underside y = 1 - (z - x). Swept
 * moves pass a height check and then go to a temporary upright corner through the mirroring
 * helper, while overlaps are worked out directly.
 */
#include "world/CCollisionRoofCornerTop.h"

#include "core/MathUtil.h"

#include <cmath>

CString CCollisionRoofCornerTop::GetTypeName() const
{
    return "RoofCornerTop";
}

CString CCollisionRoofCornerTop::GetModelPrefix() const
{
    return "collision_roofcornerT:";
}

BYTE CCollisionRoofCornerTop::Collide(const CDoubleVector& position, const CDoubleVector& size,
                                      const CDoubleVector& move, CDoubleVector& outMove,
                                      CDoubleVector& outNormal, double* outTop, int force) const
{
    if (force == 0 && !IsOn(kSwitchCollision)) {
        return 0;
    }
    const bool below = (m_offset.y + m_size.y) * kCollisionScale > position.y;
    // A mover level with or above the top can only meet the solid by moving vertically. Skipping
    // it still sets outTop to "no distance", whereas the switched-off exit above leaves outTop
    // untouched.
    if (!below && !(std::fabs(move.y) >= kNearlyEqualEpsilon)) {
        if (outTop != nullptr) {
            *outTop = kNoDistance;
        }
        return 0;
    }
    CCollisionCornerBottom floor;
    return CollideMirrored(floor, position, size, move, outMove, outNormal, outTop, force);
}

BOOL CCollisionRoofCornerTop::Overlap(const CDoubleVector& volumeMin,
                                      const CDoubleVector& volumeMax, const CDoubleVector& boxMin,
                                      const CDoubleVector& boxMax, const int* force,
                                      CDoubleVector* outNormal) const
{
    if (!IsForced(force) && !IsOn(kSwitchCollision)) {
        return FALSE;
    }
    const CDoubleVector& aMin = volumeMin;
    const CDoubleVector& aMax = volumeMax;
    const CDoubleVector d = aMax - aMin;
    const double u = SafeDivide(boxMax.z - aMin.z, d.z);
    const double w = SafeDivide(boxMin.x - aMin.x, d.x);
    const double v = SafeDivide(boxMax.y - aMin.y, d.y);
    // The box's top must rise above the underside at its deepest corner.
    const bool result = !IsFlat(d) && BoxOverlap(aMin, aMax, boxMin, boxMax) && w < u &&
                        u - w - (1.0 - v) >= kNearlyEqualEpsilon;
    if (outNormal != nullptr) {
        CDoubleVector n = AxisNormal(aMin, aMax, boxMin, boxMax);
        n.Normalize();
        *outNormal = n;
    }
    return result ? TRUE : FALSE;
}
