/*
 * Sweeps a moving box against an upright prism that fills the half z >= x of the unit box, and
 * tests a resting box for overlap with it. Collide uses the slope's frame, best-contact and
 * finishing steps, but one diagonal sweep stands in for the Fore and Right faces, and the reported
 * height is the prism's top whether or not anything is hit. Overlap compares fractions of width
 * and depth instead of height and depth.
 */
#include "world/CCollisionTriangulpil.h"

#include "core/MathUtil.h"

#include <algorithm>

CString CCollisionTriangulpil::GetTypeName() const
{
    return "Triangulpil";
}

CString CCollisionTriangulpil::GetModelPrefix() const
{
    return "collision_triangulpil:";
}

BYTE CCollisionTriangulpil::Collide(const CDoubleVector& position, const CDoubleVector& size,
                                    const CDoubleVector& move, CDoubleVector& outMove,
                                    CDoubleVector& outNormal, double* outTop, int force) const
{
    TSideHeights sides;
    TUnitFrame f;
    // A flat volume also ends here, with f already filled. The condition below keeps f from being
    // read when Collision is off and not forced, because it was never filled then.
    if (!BeginShapedTest(position, size, move, outTop, force, &sides, &f)) {
        // The height of the top is answered whenever the test runs, as the box does.
        if (outTop != nullptr && (force != 0 || IsOn(kSwitchCollision))) {
            *outTop = f.off.y + f.sz.y;
        }
        return 0;
    }
    if (outTop != nullptr) {
        *outTop = f.off.y + f.sz.y;
    }
    const CDoubleVector& P = f.P;
    const CDoubleVector& S = f.S;
    const CDoubleVector& M = f.M;
    TBestContact best;
    CDoubleVector contact;
    CDoubleVector normal;

    if (IsOn(kSwitchTop) && move.y < 0.0 && SweepTriangleY(P, S, M, &contact)) {
        best.Offer(kFaceTop, contact, CDoubleVector(0.0, 1.0, 0.0), std::nullopt);
    }
    if (IsOn(kSwitchBottom) && move.y > 0.0 && SweepCornerBottom(P, S, M, &contact) != 0) {
        best.Offer(kFaceBottom, contact, CDoubleVector(0.0, -1.0, 0.0), std::nullopt);
    }
    // The diagonal faces Fore-Right, so only a move towards -x or +z can run into it. Either
    // side's range brings it in, and it spans both: Fore 0..50 with Right 20..80 gives 0..80.
    if ((SideTakesPart(sides.foreTop, sides.foreBottom) ||
         SideTakesPart(sides.rightTop, sides.rightBottom)) &&
        (move.x < 0.0 || move.z > 0.0)) {
        const double bottom = f.ToUnitHeight(std::min(sides.foreBottom, sides.rightBottom));
        const double top = f.ToUnitHeight(std::max(sides.foreTop, sides.rightTop));
        const BYTE bit = SweepCornerDiagonal(P, S, M, bottom, top, &contact, &normal);
        if (bit != 0) {
            best.Offer(bit, contact, normal, std::nullopt);
        }
    }
    if (SideTakesPart(sides.backTop, sides.backBottom) && move.z < 0.0 &&
        SweepBackFace(P, S, M, f.ToUnitHeight(sides.backBottom), f.ToUnitHeight(sides.backTop),
                      &contact) != 0) {
        best.Offer(kFaceBack, contact, CDoubleVector(0.0, 0.0, 1.0), std::nullopt);
    }
    if (SideTakesPart(sides.leftTop, sides.leftBottom) && move.x > 0.0 &&
        SweepLeftFace(P, S, M, f.ToUnitHeight(sides.leftBottom), f.ToUnitHeight(sides.leftTop),
                      &contact) != 0) {
        best.Offer(kFaceLeft, contact, CDoubleVector(-1.0, 0.0, 0.0), std::nullopt);
    }
    // No contact above carries a height, so best.top is still huge; passing false keeps it from
    // replacing the top height already in outTop.
    return FinishShapedTest(f, best, outMove, outNormal, outTop, false);
}

BOOL CCollisionTriangulpil::Overlap(const CDoubleVector& volumeMin,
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
    const auto u = [&](double z) { return SafeDivide(z - aMin.z, d.z); };
    const auto w = [&](double x) { return SafeDivide(x - aMin.x, d.x); };
    // The box's smallest x and largest z form the corner deepest in the prism. In a 4 by 4 volume,
    // x from 1 (0.25) and z up to 2 (0.5) reach in; x from 3 (0.75) does not, even though the
    // boxes overlap.
    const bool reachesIn = !IsFlat(d) && w(boxMin.x) < u(boxMax.z);
    const bool wholeInside = w(boxMax.x) < u(boxMin.z);
    const bool result = BoxOverlap(aMin, aMax, boxMin, boxMax) && reachesIn;
    if (outNormal != nullptr) {
        CDoubleVector n;
        // Only a box that crosses the diagonal gets its normal, which points along (d.z, 0, -d.x),
        // out of the prism.
        if (reachesIn && !wholeInside) {
            n = Normalized(CalcCrossProduct(Normalized(CDoubleVector(0.0, d.y, 0.0)),
                                            Normalized(CDoubleVector(d.x, 0.0, d.z))));
        }
        // The whole faces replace the slanted part on their axis.
        if (Straddles(boxMin.z, aMax.z, boxMax.z)) {
            n.z = 1.0;
        }
        if (Straddles(boxMin.x, aMin.x, boxMax.x)) {
            n.x = -1.0;
        }
        if (Straddles(boxMin.y, aMin.y, boxMax.y)) {
            n.y = -1.0;
        }
        // Tested last, so a box reaching past both bottom and top ends with +1.
        if (Straddles(boxMin.y, aMax.y, boxMax.y)) {
            n.y = 1.0;
        }
        n.Normalize();
        *outNormal = n;
    }
    return result ? TRUE : FALSE;
}
