/*
 * Tests movers and query boxes against a solid bounded above by two slanted faces, y = z and y = 1
 * - x. At any point the lower of the two is the real top, and they are equal where x + z = 1, so
 * that sum decides which face counts. The swept test gathers contacts from the edges, both slanted
 * faces, the bottom and the two walls, and lets the shared closing call turn them into the result.
 * The overlap test needs the box to be under both faces at once.
 */
#include "world/CCollisionMountain.h"

#include "core/MathUtil.h"

#include <algorithm>

CString CCollisionMountain::GetTypeName() const
{
    return "Mountain";
}

CString CCollisionMountain::GetModelPrefix() const
{
    return "collision_mountain:";
}

bool CCollisionMountain::SweepMountainSurface(const CDoubleVector& P, const CDoubleVector& S,
                                              const CDoubleVector& M, CDoubleVector* outContact,
                                              CDoubleVector* outNormal)
{
    const CDoubleVector centre(P.x + S.x / 2.0, P.y, P.z + S.z / 2.0);
    const CDoubleVector n = Normalized(CDoubleVector(1.0, 1.0, 0.0));
    CDoubleVector contact;
    // The mover is reduced to its bottom centre, so the limits are widened by half its size: it
    // can still rest on the face with its centre beyond the edge. For S.x = 0.5, x may run from
    // -0.25 to 1.25.
    if (SweepPointOnPlane(CDoubleVector(-S.x / 2.0, -S.y, -S.z / 2.0),
                          CDoubleVector(1.0 + S.x / 2.0, 1.0, 1.0 + S.z / 2.0), n,
                          CDoubleVector(1.0, 0.0, 0.0), centre, M, &contact)) {
        // Only where this face is the top (x + z >= 1 under the centre).
        const CDoubleVector hit = centre + contact;
        // A hit at x = 0.75, z = 0.5 gives -0.25 and is kept. At x = 0.25, z = 0.5 it gives 0.25:
        // the other face is lower there, so this plane is only a continuation above the solid.
        if (1.0 - hit.x - hit.z < kNearlyEqualEpsilon) {
            *outContact = contact;
            *outNormal = n;
            return true;
        }
    }
    if (M.y < 0.0) {
        // Landing on the apex: the mover covers x = 0 within the last of the depth.
        const CDoubleVector corner(P.x, P.y - 1.0, P.z);
        if (SweepPlaneY(corner, M, CDoubleVector(-S.x, 0.0, 1.0 - S.z), CDoubleVector(0.0, 0.0, 1.0),
                        &contact)) {
            *outContact = contact;
            *outNormal = CDoubleVector(0.0, 1.0, 0.0);
            return true;
        }
    }
    return false;
}

BYTE CCollisionMountain::Collide(const CDoubleVector& position, const CDoubleVector& size,
                                 const CDoubleVector& move, CDoubleVector& outMove,
                                 CDoubleVector& outNormal, double* outTop, int force) const
{
    TSideHeights sides;
    TUnitFrame f;
    if (!BeginShapedTest(position, size, move, outTop, force, &sides, &f)) {
        return 0;
    }
    const CDoubleVector& P = f.P;
    const CDoubleVector& S = f.S;
    const CDoubleVector& M = f.M;
    const bool top = IsOn(kSwitchTop);
    const bool slope = IsOn(kSwitchSlope);
    TBestContact best;
    CDoubleVector contact;
    CDoubleVector normal;
    // The mover's centre at a contact.
    const auto centre = [&P, &S](const CDoubleVector& at) { return P + at + S / 2.0; };

    if ((IsOn(kSwitchFore) || slope) && SideTakesPart(sides.foreTop, sides.foreBottom) &&
        move.z > 0.0 && SweepSlopeFore(P, S, M, &contact) != 0) {
        best.Offer(kFaceFore, contact, CDoubleVector(0.0, 0.0, -1.0), 0.0);
    }
    if ((top || IsOn(kSwitchRight) || slope) &&
        SideTakesPart(sides.rightTop, sides.rightBottom) && move.x < 0.0 &&
        SweepRightFace(P, S, M, 0.0, 0.0, &contact) != 0) {
        // The Right side is only the bottom edge line x = 1, y = 0.
        best.Offer(kFaceRight, contact, CDoubleVector(1.0, 0.0, 0.0), 0.0);
    }
    // Only a move that falls or goes towards +z can run into this face, whose normal points up and
    // to -z; the second face likewise needs a fall or a move towards -x.
    if (slope && (move.y < 0.0 || move.z > 0.0) && SweepSlopeSurface(P, S, M, &contact, &normal)) {
        const CDoubleVector c = centre(contact);
        // Both checks reach past the ridge by the tolerance, so rounding cannot make both faces
        // reject a centre lying on it. The overlap does no harm to the height: at x = 0.4, z = 0.6
        // both faces give 0.6.
        if (c.x + c.z < 1.0 + kNearlyEqualEpsilon) {
            best.Offer(kFaceTop, contact, normal, std::clamp(c.z, 0.0, 1.0));
        }
    }
    if (slope && (move.y < 0.0 || move.x < 0.0) &&
        SweepMountainSurface(P, S, M, &contact, &normal)) {
        const CDoubleVector c = centre(contact);
        if (c.x + c.z > 1.0 - kNearlyEqualEpsilon) {
            best.Offer(kFaceTop, contact, normal, std::clamp(1.0 - c.x, 0.0, 1.0));
        }
    }
    if (IsOn(kSwitchBottom) && move.y > 0.0 && SweepBottomFace(P, S, M, &contact)) {
        best.Offer(kFaceBottom, contact, CDoubleVector(0.0, -1.0, 0.0), std::nullopt);
    }
    double height = 0.0;
    if ((top || IsOn(kSwitchBack) || slope) && SideTakesPart(sides.backTop, sides.backBottom) &&
        move.z < 0.0 &&
        SweepCornerBack(P, S, M, f.ToUnitHeight(sides.backBottom), f.ToUnitHeight(sides.backTop),
                        &contact, &height) != 0) {
        best.Offer(kFaceBack, contact, CDoubleVector(0.0, 0.0, 1.0), height);
    }
    if ((top || IsOn(kSwitchLeft) || slope) && SideTakesPart(sides.leftTop, sides.leftBottom) &&
        move.x > 0.0 && SweepSlopeLeft(P, S, M, !IsOn(kSwitchLeft), &contact, &height) != 0) {
        best.Offer(kFaceLeft, contact, CDoubleVector(-1.0, 0.0, 0.0), height);
    }
    return FinishShapedTest(f, best, outMove, outNormal, outTop, true);
}

BOOL CCollisionMountain::Overlap(const CDoubleVector& volumeMin, const CDoubleVector& volumeMax,
                                 const CDoubleVector& boxMin, const CDoubleVector& boxMax,
                                 const int* force, CDoubleVector* outNormal) const
{
    if (!IsForced(force) && !IsOn(kSwitchCollision)) {
        return FALSE;
    }
    const CDoubleVector& aMin = volumeMin;
    const CDoubleVector& aMax = volumeMax;
    const CDoubleVector d = aMax - aMin;
    const bool flat = IsFlat(d);
    const auto u = [&](double z) { return SafeDivide(z - aMin.z, d.z); };
    const auto w = [&](double x) { return SafeDivide(x - aMin.x, d.x); };
    const auto v = [&](double y) { return SafeDivide(y - aMin.y, d.y); };
    // Minimum x, minimum y and maximum z form the deepest corner for both faces, so one comparison
    // per face is enough. With w = 0.5 and u = 0.75 the faces stand at 0.5 and 0.75 there; a
    // bottom at 0.6 passes the front but fails the side.
    const bool belowFront = v(boxMin.y) < u(boxMax.z);          // under the face y = z
    const bool belowSide = v(boxMin.y) < 1.0 - w(boxMin.x);     // under the face y = 1 - x
    const bool result = !flat && BoxOverlap(aMin, aMax, boxMin, boxMax) && belowFront && belowSide;
    // Written on a miss too; a flat volume gets the axis parts alone, since its fractions mean
    // nothing.
    if (outNormal != nullptr) {
        CDoubleVector n = AxisNormal(aMin, aMax, boxMin, boxMax);
        if (!flat) {
            // The slanted part is that of the face which is the top under the box's centre,
            // as the swept test splits the faces; only a box crossing that face gets it.
            const double uc = u((boxMin.z + boxMax.z) / 2.0);
            const double wc = w((boxMin.x + boxMax.x) / 2.0);
            if (uc + wc < 1.0) {
                if (belowFront && !(v(boxMax.y) < u(boxMin.z))) {
                    // The factors are perpendicular unit vectors, so the product already has
                    // length 1 and weighs the same as the other face's normal. Their order makes
                    // it point up and towards -z.
                    n += CalcCrossProduct(Normalized(CDoubleVector(0.0, d.y, d.z)),
                                          Normalized(CDoubleVector(d.x, 0.0, 0.0)));
                }
            } else if (belowSide && !(v(boxMax.y) < 1.0 - w(boxMax.x))) {
                n += Normalized(CalcCrossProduct(Normalized(CDoubleVector(-d.x, d.y, 0.0)),
                                                 Normalized(CDoubleVector(0.0, 0.0, d.z))));
            }
        }
        n.Normalize();
        *outNormal = n;
    }
    return result ? TRUE : FALSE;
}
