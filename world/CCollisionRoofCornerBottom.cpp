/*
 * Handles the inner corner hung upside down, solid above the slanted underside y = x - z. The
 * swept test hands the work to a temporary upright inner corner through the mirroring helper. The
 * overlap test does not mirror; it states the turned plane directly and checks two opposite box
 * corners against it.
 */
#include "world/CCollisionRoofCornerBottom.h"

#include "core/MathUtil.h"

CString CCollisionRoofCornerBottom::GetTypeName() const
{
    return "RoofCornerBottom";
}

CString CCollisionRoofCornerBottom::GetModelPrefix() const
{
    return "collision_roofcornerB:";
}

BYTE CCollisionRoofCornerBottom::Collide(const CDoubleVector& position, const CDoubleVector& size,
                                         const CDoubleVector& move, CDoubleVector& outMove,
                                         CDoubleVector& outNormal, double* outTop,
                                         int force) const
{
    // The helper needs the upright class here: an object of this class would have its own Collide
    // mirror the problem again.
    CCollisionCornerTop floor;
    return CollideMirrored(floor, position, size, move, outMove, outNormal, outTop, force);
}

BOOL CCollisionRoofCornerBottom::Overlap(const CDoubleVector& volumeMin,
                                         const CDoubleVector& volumeMax,
                                         const CDoubleVector& boxMin, const CDoubleVector& boxMax,
                                         const int* force, CDoubleVector* outNormal) const
{
    if (!IsForced(force) && !IsOn(kSwitchCollision)) {
        return FALSE;
    }
    const CDoubleVector& aMin = volumeMin;
    const CDoubleVector& aMax = volumeMax;
    const CDoubleVector d = aMax - aMin;
    const auto u = [&](double z) { return SafeDivide(z - aMin.z, d.z); };
    const auto w = [&](double x) { return SafeDivide(x - aMin.x, d.x); };
    const auto v = [&](double y) { return SafeDivide(y - aMin.y, d.y); };
    // The inner corner upside down: (0, 1, 1) lies deep in the solid.
    const CDoubleVector inside(0.0, 1.0, 1.0);
    const CDoubleVector planePoint(0.0, 0.0, 0.0);
    const CDoubleVector planeNormal = Normalized(CDoubleVector(1.0, -1.0, -1.0));
    // The box's top takes part here, not its bottom, because the solid is above the face. With
    // minimum x = 0.75 and maximum z = 0.25 the underside is at 0.5: a top at 0.6 reaches in, one
    // at 0.4 does not.
    const CDoubleVector deepest(w(boxMin.x), v(boxMax.y), u(boxMax.z));
    const CDoubleVector shallowest(w(boxMax.x), v(boxMin.y), u(boxMin.z));
    const bool reachesIn =
        !IsFlat(d) && !IntersectSegmentPlane(deepest, inside, planePoint, planeNormal, nullptr);
    const bool wholeInside =
        !IntersectSegmentPlane(shallowest, inside, planePoint, planeNormal, nullptr);
    // The tolerance sits at the volume's top, mirrored from the upright shape, so a box barely
    // touching the top from above does not count.
    const bool result = HorizontalOverlap(aMin, aMax, boxMin, boxMax) &&
                        aMax.y - boxMin.y >= kNearlyEqualEpsilon && aMin.y < boxMax.y && reachesIn;
    if (outNormal != nullptr) {
        CDoubleVector n = AxisNormal(aMin, aMax, boxMin, boxMax);
        if (reachesIn && !wholeInside) {
            // This points along (1, -1, -1) in a cube, down and out of the solid. It is added only
            // when the box straddles the face.
            n += Normalized(CalcCrossProduct(Normalized(CDoubleVector(d.x, d.y, 0.0)),
                                             Normalized(CDoubleVector(d.x, 0.0, d.z))));
        }
        n.Normalize();
        *outNormal = n;
    }
    return result ? TRUE : FALSE;
}
