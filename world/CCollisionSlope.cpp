/*
 * Sweeps a moving box against a solid wedge whose upper face is y = z in the unit box, and tests a
 * resting box for overlap with it. Collide has BeginShapedTest carry the query into the unit
 * frame, offers the contact of each face sweep to one TBestContact, and lets FinishShapedTest
 * carry the shortest back. CollideMirrored answers for roof shapes by running a floor shape on the
 * problem turned upside down. Overlap works apart from these, on unscaled boxes and without a
 * move.
 */
#include "world/CCollisionSlope.h"

#include "core/MathUtil.h"
#include "platform/d3dx/D3DX.h"

#include <algorithm>

namespace {

constexpr double EPS = kNearlyEqualEpsilon;

// The acceptance of the Slope's sides: the mover's corner at the contact is below the
// slanted face under its centre (and, for a side whose own switch is off, straddles it).
BYTE AcceptSlopeSide(BYTE bit, const CDoubleVector& P, const CDoubleVector& S, bool sideOff,
                     const CDoubleVector& contact, CDoubleVector* outContact,
                     double* outHeight)
{
    const CDoubleVector q = P + contact;
    // On the face y = z, so the z under the mover's centre is also the face's height there: q.z =
    // 0.4 with S.z = 0.2 gives 0.5. It is handed out before the tests below and counts only when a
    // bit is returned.
    const double h = q.z + S.z / 2.0;
    if (outHeight != nullptr) {
        *outHeight = h;
    }
    if (!(q.y <= 1.0 && q.z >= -S.z && q.y < h)) {
        return 0;
    }
    // With the face at 0.5 and the bottom at 0.3, S.y = 0.1 puts the mover's top at 0.4, wholly
    // beneath the face, and it passes; S.y = 0.25 puts it at 0.55 and it is stopped.
    if (sideOff && !(q.y + S.y >= h)) {
        return 0;
    }
    if (outContact != nullptr) {
        *outContact = contact;
    }
    return bit;
}

} // namespace

CString CCollisionSlope::GetTypeName() const
{
    return "Slope";
}

CString CCollisionSlope::GetModelPrefix() const
{
    return "collision_slope:";
}

CDoubleVector CCollisionSlope::CalcCrossProduct(const CDoubleVector& a, const CDoubleVector& b)
{
    return CDoubleVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

bool CCollisionSlope::EntersRect(double u, double v, double minU, double maxU, double minV,
                                 double maxV, double du, double dv)
{
    // The rectangle test takes its first corner with the smaller u and the larger v.
    const D3DXVECTOR2 point(static_cast<float>(u), static_cast<float>(v));
    const D3DXVECTOR2 a(static_cast<float>(minU), static_cast<float>(maxV));
    const D3DXVECTOR2 b(static_cast<float>(maxU), static_cast<float>(minV));
    const D3DXVECTOR2 d(static_cast<float>(du), static_cast<float>(dv));
    return IsPointEnteringRect(point, a, b, d) != FALSE;
}

bool CCollisionSlope::SweepPointOnPlane(const CDoubleVector& boxMin, const CDoubleVector& boxMax,
                                        const CDoubleVector& normal,
                                        const CDoubleVector& planePoint,
                                        const CDoubleVector& start, const CDoubleVector& move,
                                        CDoubleVector* outContact)
{
    CDoubleVector hit;
    if (!IntersectSegmentPlane(start, start + move, planePoint, normal, &hit)) {
        return false;
    }
    if (!(boxMin.x < hit.x && hit.x < boxMax.x)) {
        return false;
    }
    if (!(boxMin.y - EPS < hit.y && hit.y < boxMax.y + EPS)) {
        return false;
    }
    if (!(boxMin.z - EPS < hit.z && hit.z < boxMax.z)) {
        return false;
    }
    if (outContact != nullptr) {
        *outContact = hit - start;
    }
    return true;
}

bool CCollisionSlope::SweepSlopeSurface(const CDoubleVector& P, const CDoubleVector& S,
                                        const CDoubleVector& M, CDoubleVector* outContact,
                                        CDoubleVector* outNormal)
{
    // The mover stands on the face with its bottom centre.
    const CDoubleVector centre(P.x + S.x / 2.0, P.y, P.z + S.z / 2.0);
    const CDoubleVector n = Normalized(CDoubleVector(0.0, 1.0, -1.0));
    // Limits for the bottom centre, hence the half sizes. With S.z = 0.2 it may meet the plane
    // down to y = z = -0.1, where the mover's back just reaches the Fore edge. At the upper end
    // the y limit of 1 ends the face before the wider z limit does.
    const CDoubleVector boxMin(-S.x / 2.0, -S.z / 2.0, -S.z / 2.0);
    const CDoubleVector boxMax(1.0 + S.x / 2.0, 1.0, 1.0 + S.z / 2.0);
    CDoubleVector contact;
    if (SweepPointOnPlane(boxMin, boxMax, n, CDoubleVector(0.0, 0.0, 0.0), centre, M, &contact)) {
        *outContact = contact;
        *outNormal = n;
        return true;
    }
    if (M.y < 0.0) {
        // Falling behind the top edge: the mover's centre lies past z = 1.
        const CDoubleVector corner(P.x, P.y - 1.0, P.z);
        // Taking 1 from y puts the landing height at y = 0. With S.z = 0.2 the corner may lie
        // between z = 0.9, its centre over the top edge, and z = 1, where the mover leaves the
        // box.
        if (SweepPlaneY(corner, M, CDoubleVector(-S.x, 0.0, 1.0 - S.z / 2.0),
                        CDoubleVector(1.0, 0.0, 1.0), &contact)) {
            *outContact = contact;
            *outNormal = CDoubleVector(0.0, 1.0, 0.0);
            return true;
        }
    }
    return false;
}

BYTE CCollisionSlope::SweepSlopeFore(const CDoubleVector& P, const CDoubleVector& S,
                                     const CDoubleVector& M, CDoubleVector* outContact)
{
    // The gap between the mover's back side and the plane z = 0. P.z = -0.5 and S.z = 0.2 give
    // 0.3; with M.z = 0.6 the edge is met at t = 0.5.
    const double num = -(P.z + S.z);
    if (!(P.z + S.z < EPS)) {
        return 0;
    }
    const double t = SafeDivide(num, M.z);
    if (t > 1.0 + EPS || t < -EPS) {
        return 0;
    }
    const CDoubleVector q = P + M * t;
    // The mover reaches up to the edge line and its bottom lies at least half its depth
    // below it; a higher mover runs onto the slanted face instead.
    if (!EntersRect(q.x, q.y, -S.x, 1.0, -S.y, -S.z / 2.0, M.x, M.y)) {
        return 0;
    }
    *outContact = CDoubleVector(t * M.x, t * M.y, num);
    return kFaceFore;
}

// The face sweep covers the side's whole square; AcceptSlopeSide then cuts it down to the triangle
// under the slanted face. SweepSlopeLeft works the same way.
BYTE CCollisionSlope::SweepSlopeRight(const CDoubleVector& P, const CDoubleVector& S,
                                      const CDoubleVector& M, bool sideOff,
                                      CDoubleVector* outContact, double* outHeight)
{
    CDoubleVector contact;
    if (SweepRightFace(P, S, M, 0.0, 1.0, &contact) == 0) {
        return 0;
    }
    return AcceptSlopeSide(kFaceRight, P, S, sideOff, contact, outContact, outHeight);
}

BYTE CCollisionSlope::SweepSlopeLeft(const CDoubleVector& P, const CDoubleVector& S,
                                     const CDoubleVector& M, bool sideOff,
                                     CDoubleVector* outContact, double* outHeight)
{
    CDoubleVector contact;
    if (SweepLeftFace(P, S, M, 0.0, 1.0, &contact) == 0) {
        return 0;
    }
    return AcceptSlopeSide(kFaceLeft, P, S, sideOff, contact, outContact, outHeight);
}

bool CCollisionSlope::TBestContact::Offer(BYTE bit, const CDoubleVector& contact,
                                          const CDoubleVector& faceNormal,
                                          std::optional<double> height)
{
    const double length = DoubleVectorLength(contact);
    // Written as a negation so that a NaN length is refused too. On a tie the earlier contact
    // stays, so the order in which Collide offers the faces matters.
    if (!(length < best)) {
        return false;
    }
    best = length;
    result = bit;
    move = contact;
    normal = faceNormal;
    // A contact without a height, such as the Bottom's, replaces move and normal but leaves an
    // earlier contact's height standing.
    if (height) {
        top = *height;
    }
    return true;
}

bool CCollisionSlope::IsFlat(const CDoubleVector& extent)
{
    return IsNearlyEqual(extent.x, 0.0) || IsNearlyEqual(extent.y, 0.0) ||
           IsNearlyEqual(extent.z, 0.0);
}

// False has two cases. With Collision off and no force nothing has been written; for a flat volume
// outTop, sides and frame are already filled, and CCollisionTriangulpil::Collide reads the frame
// then.
bool CCollisionSlope::BeginShapedTest(const CDoubleVector& position, const CDoubleVector& size,
                                      const CDoubleVector& move, double* outTop, int force,
                                      TSideHeights* sides, TUnitFrame* frame) const
{
    if (force == 0 && !IsOn(kSwitchCollision)) {
        return false;
    }
    if (outTop != nullptr) {
        *outTop = kNoDistance;
    }
    CalcSideHeights(sides);
    MakeUnitFrame(position, size, move, frame);
    return !IsFlat(frame->sz);
}

BYTE CCollisionSlope::FinishShapedTest(const TUnitFrame& frame, const TBestContact& best,
                                       CDoubleVector& outMove, CDoubleVector& outNormal,
                                       double* outTop, bool convertTop)
{
    // A huge value means no height and must stay unscaled. A real one is stretched and shifted:
    // 0.5 with sz.y = 200 and off.y = 40 becomes 140.
    if (outTop != nullptr && convertTop) {
        double top = best.top;
        if (!IsHugeValue(&top)) {
            top = top * frame.sz.y + frame.off.y;
        }
        *outTop = top;
    }
    // Without a hit outMove and outNormal stay untouched. Dividing keeps the normal square to a
    // stretched face: for a box 1 high and 2 deep (0, 1, -1) becomes (0, 1, -0.5), at right angles
    // to the rise (0, 1, 2).
    if (best.result != 0) {
        outMove = frame.ToCollisionUnits(best.move);
        // A unit-frame normal becomes the volume's by dividing by the box size.
        CDoubleVector n(SafeDivide(best.normal.x, frame.sz.x), SafeDivide(best.normal.y, frame.sz.y),
                        SafeDivide(best.normal.z, frame.sz.z));
        n.Normalize();
        outNormal = n;
    }
    return best.result;
}

// The sum of the volume's lower and upper heights, so mirror - y swaps them. Before scaling,
// offset 1 and size 2 give 4: the bottom at 1 goes to 3, the top at 3 to 1.
double CCollisionSlope::MirrorHeight() const
{
    return (2.0 * m_offset.y + m_size.y) * kCollisionScale;
}

BYTE CCollisionSlope::CollideMirrored(CCollision& floor, const CDoubleVector& position,
                                      const CDoubleVector& size, const CDoubleVector& move,
                                      CDoubleVector& outMove, CDoubleVector& outNormal,
                                      double* outTop, int force) const
{
    // The floor shape works on its own copy of the switches: a query never changes the
    // definition's volume, which other queries may read at the same time.
    floor.CopyValuesFrom(*this);
    // The exchange must follow the copy, which would overwrite it. It reads this volume's
    // switches, since floor's are changing as the pairs are written.
    floor.SetSwitch(kSwitchTop, GetSwitch(kSwitchBottom));
    floor.SetSwitch(kSwitchBottom, GetSwitch(kSwitchTop));
    floor.SetSwitch(kSwitchSlope, GetSwitch(kSwitchRoofSlope));
    floor.SetSwitch(kSwitchRoofSlope, GetSwitch(kSwitchSlope));

    // Mirrored about the mid-height the volume maps onto itself whatever its offset.
    const double mirror = MirrorHeight();
    // The box's top becomes its bottom, so its height is taken off too: with mirror = 4, a box
    // from 0.5 to 1.5 starts at 2.5.
    const CDoubleVector mirroredPosition(position.x, mirror - position.y - size.y, position.z);
    const CDoubleVector mirroredMove(move.x, -move.y, move.z);
    double top = kNoDistance;
    BYTE result = floor.Collide(mirroredPosition, size, mirroredMove, outMove, outNormal,
                                outTop != nullptr ? &top : nullptr, force);
    // The same condition as in BeginShapedTest, so the caller's outTop stays untouched when the
    // test does not run.
    if (outTop != nullptr && (force != 0 || IsOn(kSwitchCollision))) {
        *outTop = IsHugeValue(&top) ? top : mirror - top;
    }
    if (result != 0) {
        outMove.y = -outMove.y;
        outNormal.y = -outNormal.y;
    }
    if (result == kFaceTop) {
        result = kFaceBottom;
    } else if (result == kFaceBottom) {
        result = kFaceTop;
    }
    return result;
}

BYTE CCollisionSlope::Collide(const CDoubleVector& position, const CDoubleVector& size,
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

    // Only a move down or towards Back can run against the normal (0, 1, -1). Offered first, the
    // face wins over an equally long contact with an edge or side.
    if (slope && (move.y < 0.0 || move.z > 0.0) && SweepSlopeSurface(P, S, M, &contact, &normal)) {
        const CDoubleVector q = P + contact;
        // The centre may hang over the foot by half the mover's depth, so the height is clamped: a
        // centre at z = -0.1 gives 0.
        best.Offer(kFaceTop, contact, normal, std::clamp(q.z + S.z / 2.0, 0.0, 1.0));
    }
    // On this side the ramp has only an edge, so the ground offered is 0. The side range decides
    // whether the edge takes part but does not limit the sweep.
    if ((top || IsOn(kSwitchFore) || slope) && SideTakesPart(sides.foreTop, sides.foreBottom) &&
        move.z > 0.0 && SweepSlopeFore(P, S, M, &contact) != 0) {
        best.Offer(kFaceFore, contact, CDoubleVector(0.0, 0.0, -1.0), 0.0);
    }
    if (IsOn(kSwitchBottom) && move.y > 0.0 && SweepBottomFace(P, S, M, &contact)) {
        best.Offer(kFaceBottom, contact, CDoubleVector(0.0, -1.0, 0.0), std::nullopt);
    }
    // Back is a full rectangle, so here the side's own height range does limit the sweep.
    if ((top || IsOn(kSwitchBack) || slope) && SideTakesPart(sides.backTop, sides.backBottom) &&
        move.z < 0.0 &&
        SweepBackFace(P, S, M, f.ToUnitHeight(sides.backBottom), f.ToUnitHeight(sides.backTop),
                      &contact) != 0) {
        best.Offer(kFaceBack, contact, CDoubleVector(0.0, 0.0, 1.0), 1.0);
    }
    double height = 0.0;
    // Top or Slope alone brings the side in; with its own switch off, sideOff lets a mover wholly
    // beneath the slanted face pass.
    if ((top || IsOn(kSwitchLeft) || slope) && SideTakesPart(sides.leftTop, sides.leftBottom) &&
        move.x > 0.0 && SweepSlopeLeft(P, S, M, !IsOn(kSwitchLeft), &contact, &height) != 0) {
        best.Offer(kFaceLeft, contact, CDoubleVector(-1.0, 0.0, 0.0), height);
    }
    if ((top || IsOn(kSwitchRight) || slope) &&
        SideTakesPart(sides.rightTop, sides.rightBottom) && move.x < 0.0 &&
        SweepSlopeRight(P, S, M, !IsOn(kSwitchRight), &contact, &height) != 0) {
        best.Offer(kFaceRight, contact, CDoubleVector(1.0, 0.0, 0.0), height);
    }
    return FinishShapedTest(f, best, outMove, outNormal, outTop, true);
}

bool CCollisionSlope::BoxOverlap(const CDoubleVector& aMin, const CDoubleVector& aMax,
                                 const CDoubleVector& bMin, const CDoubleVector& bMax)
{
    // Boxes that merely touch do not overlap: 0..1 and 1..2 share 0, which is less than EPS.
    return HorizontalOverlap(aMin, aMax, bMin, bMax) && bMax.y - aMin.y >= EPS &&
           aMax.y - bMin.y >= EPS;
}

bool CCollisionSlope::HorizontalOverlap(const CDoubleVector& aMin, const CDoubleVector& aMax,
                                        const CDoubleVector& bMin, const CDoubleVector& bMax)
{
    return bMax.x - aMin.x >= EPS && aMax.x - bMin.x >= EPS && bMax.z - aMin.z >= EPS &&
           aMax.z - bMin.z >= EPS;
}

CDoubleVector CCollisionSlope::AxisNormal(const CDoubleVector& aMin, const CDoubleVector& aMax,
                                          const CDoubleVector& bMin, const CDoubleVector& bMax)
{
    CDoubleVector n;
    if (Straddles(bMin.z, aMin.z, bMax.z)) {
        n.z = -1.0;
    }
    // Tested after the minimum side, so a box from -0.2 to 1.2 around a volume from 0 to 1 ends
    // with +1. A box within the volume on this axis gets 0.
    if (Straddles(bMin.z, aMax.z, bMax.z)) {
        n.z = 1.0;
    }
    if (Straddles(bMin.x, aMin.x, bMax.x)) {
        n.x = -1.0;
    }
    if (Straddles(bMin.x, aMax.x, bMax.x)) {
        n.x = 1.0;
    }
    if (Straddles(bMin.y, aMin.y, bMax.y)) {
        n.y = -1.0;
    }
    return n;
}

BOOL CCollisionSlope::Overlap(const CDoubleVector& volumeMin, const CDoubleVector& volumeMax,
                              const CDoubleVector& boxMin, const CDoubleVector& boxMax,
                              const int* force, CDoubleVector* outNormal) const
{
    if (!IsForced(force) && !IsOn(kSwitchCollision)) {
        return FALSE;
    }
    const CDoubleVector& aMin = volumeMin;
    const CDoubleVector& bMin = boxMin;
    const CDoubleVector& bMax = boxMax;
    const CDoubleVector d = volumeMax - volumeMin;
    const auto u = [&](double z) { return SafeDivide(z - aMin.z, d.z); };
    const auto v = [&](double y) { return SafeDivide(y - aMin.y, d.y); };
    // The face is highest at the box's back, so the bottom is compared there. In a volume 2 high
    // and 4 deep, a bottom at 0.8 (v = 0.4) and a back at 2 (u = 0.5) reach in.
    const bool reachesIn = !IsFlat(d) && v(bMin.y) < u(bMax.z);
    const bool wholeInside = v(bMax.y) < u(bMin.z);
    const bool result = BoxOverlap(aMin, volumeMax, bMin, bMax) && reachesIn;
    if (outNormal != nullptr) {
        CDoubleVector n = AxisNormal(aMin, volumeMax, bMin, bMax);
        // A box wholly under the face does not cross it and gets no slanted part. The factor order
        // matters: this product points along (0, d.z, -d.y), up and towards Fore; exchanged, it
        // would point into the ramp.
        if (reachesIn && !wholeInside) {
            n += CalcCrossProduct(Normalized(CDoubleVector(0.0, d.y, d.z)),
                                  Normalized(CDoubleVector(d.x, 0.0, 0.0)));
        }
        n.Normalize();
        *outNormal = n;
    }
    return result ? TRUE : FALSE;
}
