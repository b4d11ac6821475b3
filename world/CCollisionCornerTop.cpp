/*
 * Tests movers and query boxes against a box whose upper corner is cut off by a slanted face. The
 * swept test turns the problem into the unit frame, tries each enabled face in turn and offers its
 * contact to one collector, from which the closing call produces the result. The overlap test is
 * separate: it places two opposite corners of the query box against the slanted plane, then builds
 * a push direction from axis and slanted parts.
 */
#include "world/CCollisionCornerTop.h"

#include "core/MathUtil.h"

#include <algorithm>

CString CCollisionCornerTop::GetTypeName() const
{
    return "CornerTop";
}

CString CCollisionCornerTop::GetModelPrefix() const
{
    return "collision_cornerT:";
}

BYTE CCollisionCornerTop::Collide(const CDoubleVector& position, const CDoubleVector& size,
                                  const CDoubleVector& move, CDoubleVector& outMove,
                                  CDoubleVector& outNormal, double* outTop, int force) const
{
    TSideHeights sides;
    TUnitFrame f;
    // This must come first: it fills the side ranges and the unit frame that every sweep below
    // reads. From here on contacts are in unit coordinates, while the direction checks use the
    // signs of the original move.
    if (!BeginShapedTest(position, size, move, outTop, force, &sides, &f)) {
        return 0;
    }
    const CDoubleVector& P = f.P;
    const CDoubleVector& S = f.S;
    const CDoubleVector& M = f.M;
    const bool top = IsOn(kSwitchTop);
    const bool bottom = IsOn(kSwitchBottom);
    const bool slope = IsOn(kSwitchSlope);
    TBestContact best;
    CDoubleVector contact;
    CDoubleVector normal;

    if (top && move.y < 0.0 && SweepTriangleY(P, S, M, &contact)) {
        best.Offer(kFaceTop, contact, CDoubleVector(0.0, 1.0, 0.0), 1.0);
    }
    if (slope && SweepCornerTopSurface(P, S, M, &contact, &normal)) {
        // The height offered is that of the face under the mover's centre, y = 1 - x + z. A centre
        // at x = 0.75, z = 0.25 gives 0.5; at x = 0.25, z = 0.75 the plane gives 1.5, clamped to
        // the flat top at 1.
        const CDoubleVector c = P + contact + S / 2.0;
        best.Offer(kFaceTop, contact, normal, std::clamp(1.0 - c.x + c.z, 0.0, 1.0));
    }
    if (bottom && move.y > 0.0 && SweepBottomFace(P, S, M, &contact)) {
        best.Offer(kFaceBottom, contact, CDoubleVector(0.0, -1.0, 0.0), std::nullopt);
    }
    // The slope switch alone does not enable Back or Left, which the cut leaves whole. It does
    // enable Right and Fore below, whose upper edges belong to the slanted face, so their heights
    // come from the sweep instead of being 1.
    if ((IsOn(kSwitchBack) || bottom || top) && SideTakesPart(sides.backTop, sides.backBottom) &&
        move.z < 0.0 &&
        SweepBackFace(P, S, M, f.ToUnitHeight(sides.backBottom), f.ToUnitHeight(sides.backTop),
                      &contact) != 0) {
        best.Offer(kFaceBack, contact, CDoubleVector(0.0, 0.0, 1.0), 1.0);
    }
    // A zero-height Left range is no face here: the solid's left side is whole.
    if ((IsOn(kSwitchLeft) || bottom || top) && sides.leftTop > sides.leftBottom && move.x > 0.0 &&
        SweepLeftFace(P, S, M, f.ToUnitHeight(sides.leftBottom), f.ToUnitHeight(sides.leftTop),
                      &contact) != 0) {
        best.Offer(kFaceLeft, contact, CDoubleVector(-1.0, 0.0, 0.0), 1.0);
    }
    double height = 0.0;
    if ((IsOn(kSwitchRight) || bottom || top || slope) &&
        SideTakesPart(sides.rightTop, sides.rightBottom) && move.x < 0.0 &&
        SweepSlopeRight(P, S, M, !IsOn(kSwitchRight), &contact, &height) != 0) {
        best.Offer(kFaceRight, contact, CDoubleVector(1.0, 0.0, 0.0), height);
    }
    if ((IsOn(kSwitchFore) || bottom || top || slope) &&
        SideTakesPart(sides.foreTop, sides.foreBottom) && move.z > 0.0 &&
        SweepCornerTopFore(P, S, M, f.ToUnitHeight(sides.foreBottom), f.ToUnitHeight(sides.foreTop),
                           &contact, &height) != 0) {
        best.Offer(kFaceFore, contact, CDoubleVector(0.0, 0.0, -1.0), height);
    }
    return FinishShapedTest(f, best, outMove, outNormal, outTop, true);
}

BOOL CCollisionCornerTop::Overlap(const CDoubleVector& volumeMin, const CDoubleVector& volumeMax,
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
    // A corner lies below the slanted face when the segment from it to (0, 0, 1), deep in
    // the solid, does not cross the face.
    const CDoubleVector inside(0.0, 0.0, 1.0);
    const CDoubleVector planePoint(0.0, 1.0, 0.0);
    const CDoubleVector planeNormal = Normalized(CDoubleVector(1.0, 1.0, -1.0));
    // Of all the box's corners this one has the smallest x + y - z, so if it is outside, the whole
    // box is. (0.5, 0.25, 0.5) gives 0.25, below the plane's 1; (0.75, 0.75, 0.25) gives 1.25 and
    // lies outside.
    const CDoubleVector deepest(w(boxMin.x), v(boxMin.y), u(boxMax.z));
    const CDoubleVector shallowest(w(boxMax.x), v(boxMax.y), u(boxMin.z));
    const bool reachesIn =
        !IsFlat(d) && !IntersectSegmentPlane(deepest, inside, planePoint, planeNormal, nullptr);
    const bool wholeInside =
        !IntersectSegmentPlane(shallowest, inside, planePoint, planeNormal, nullptr);
    const bool result = HorizontalOverlap(aMin, aMax, boxMin, boxMax) &&
                        boxMax.y - aMin.y >= kNearlyEqualEpsilon && boxMin.y < aMax.y && reachesIn;
    // The normal is written even when the result is FALSE, so callers must go by the return value.
    if (outNormal != nullptr) {
        CDoubleVector n = AxisNormal(aMin, aMax, boxMin, boxMax);
        if (reachesIn && !wholeInside) {
            // The edges are scaled by the volume's size so that the normal is square to the face
            // in world space. For d = (2, 1, 1) it points along (1, 2, -2), not (1, 1, -1).
            // Swapping the two factors would turn it into the solid.
            n += Normalized(CalcCrossProduct(Normalized(CDoubleVector(-d.x, d.y, 0.0)),
                                             Normalized(CDoubleVector(d.x, 0.0, d.z))));
        }
        n.Normalize();
        *outNormal = n;
    }
    return result ? TRUE : FALSE;
}
