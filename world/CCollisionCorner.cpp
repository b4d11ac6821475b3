/*
 * Tests a moving box against a wedge whose sloping face is y = z - x in the unit box: height 1 at
 * x = 0, z = 1, falling to 0 along the diagonal x = z. Collide offers contacts to one TBestContact
 * in a fixed order: the slope, the diagonal if no slope contact was accepted, then bottom, back
 * and left. A mover rests on the slope by the centre of its underside, while the diagonal and
 * bottom sweeps use its minimum-x, maximum-z corner, which reaches deepest into the wedge.
 * Contacts stay in the unit frame until the final step.
 */
#include "world/CCollisionCorner.h"

#include "core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double EPS = kNearlyEqualEpsilon;

// The time at which `distance` along one axis is covered by `move` on it, as the plane
// sweeps take it: 0 for a point already on the plane.
double PlaneTime(double cornerValue, double move)
{
    double num = 0.0;
    double den = 0.0;
    if (move > 0.0) {
        den = move;
        num = -cornerValue;
    } else {
        den = -move;
        num = cornerValue;
    }
    // The answer may lie outside the move, so the callers check the range: cornerValue = -0.5 with
    // move = 0.25 gives 2.
    double t = SafeDivide(num, den);
    if (std::fabs(num) < EPS) {
        t = 0.0;
    }
    return t;
}

} // namespace

CString CCollisionCorner::GetTypeName() const
{
    return "Corner";
}

// Sweeps corner onto the plane x = 0; for another plane the caller subtracts its position first,
// as P.x - 1 does for x = 1. The x parts of rectMin and rectMax are not read, and outContact must
// not be null.
bool CCollisionCorner::SweepPlaneX(const CDoubleVector& corner, const CDoubleVector& M,
                                   const CDoubleVector& rectMin, const CDoubleVector& rectMax,
                                   CDoubleVector* outContact)
{
    const double t = PlaneTime(corner.x, M.x);
    if (t > 1.0 + EPS || t < -EPS) {
        return false;
    }
    const CDoubleVector q = corner + M * t;
    if (!EntersRect(q.z, q.y, rectMin.z, rectMax.z, rectMin.y, rectMax.y, M.z, M.y)) {
        return false;
    }
    *outContact = CDoubleVector(-corner.x, t * M.y, t * M.z);
    return true;
}

// The same steps for the plane z = 0, with the z parts of the rectangle unread.
bool CCollisionCorner::SweepPlaneZ(const CDoubleVector& corner, const CDoubleVector& M,
                                   const CDoubleVector& rectMin, const CDoubleVector& rectMax,
                                   CDoubleVector* outContact)
{
    const double t = PlaneTime(corner.z, M.z);
    if (t > 1.0 + EPS || t < -EPS) {
        return false;
    }
    const CDoubleVector q = corner + M * t;
    if (!EntersRect(q.x, q.y, rectMin.x, rectMax.x, rectMin.y, rectMax.y, M.x, M.y)) {
        return false;
    }
    *outContact = CDoubleVector(t * M.x, t * M.y, -corner.z);
    return true;
}

// A downward or level move is tested against y = 1 and an upward one against y = 0, so an upward
// caller must pass the mover's top in c.y.
bool CCollisionCorner::SweepTriangleY(const CDoubleVector& c, const CDoubleVector& S,
                                      const CDoubleVector& M, CDoubleVector* outContact)
{
    // The mover's minimum-x, maximum-z corner lies deepest in the triangle z >= x.
    const CDoubleVector corner = M.y <= 0.0 ? CDoubleVector(c.x, c.y - 1.0, c.z + S.z)
                                            : CDoubleVector(c.x, c.y, c.z + S.z);
    CDoubleVector contact;
    if (!SweepPlaneY(corner, M, CDoubleVector(-S.x, 0.0, 0.0), CDoubleVector(1.0, 0.0, 1.0 + S.z),
                     &contact)) {
        return false;
    }
    // The rectangle still includes the half that is cut away, so z must exceed x at the hit: a
    // corner at x = 0.5, z = 0.4 misses, one at x = 0.5, z = 0.8 hits.
    if (!((corner.z + contact.z) - (corner.x + contact.x) >= EPS)) {
        return false;
    }
    *outContact = contact;
    return true;
}

BYTE CCollisionCorner::SweepCornerBottom(const CDoubleVector& P, const CDoubleVector& S,
                                         const CDoubleVector& M, CDoubleVector* outContact)
{
    return SweepTriangleY(CDoubleVector(P.x, P.y + S.y, P.z), S, M, outContact) ? kFaceBottom : 0;
}

// Tries the face, the back edge, the left edge and the apex in turn and answers the first hit, not
// the shortest.
bool CCollisionCorner::SweepCornerSurface(const CDoubleVector& P, const CDoubleVector& S,
                                          const CDoubleVector& M, CDoubleVector* outContact,
                                          CDoubleVector* outNormal)
{
    const CDoubleVector centre(P.x + S.x / 2.0, P.y, P.z + S.z / 2.0);
    const CDoubleVector n = Normalized(CDoubleVector(1.0, 1.0, -1.0));
    CDoubleVector hit;
    if (IntersectSegmentPlane(centre, centre + M, CDoubleVector(0.0, 0.0, 0.0), n, &hit)) {
        // The mover's minimum-x, maximum-z bottom corner at the hit.
        const CDoubleVector l(hit.x - S.x / 2.0, hit.y, hit.z + S.z / 2.0);
        // The centre may lie in front of the diagonal while the corner l is still over the
        // triangle. With S.x = S.z = 0.4, a hit at x = 0.6, z = 0.5 has y = -0.1 and l at x = 0.4,
        // z = 0.7, so it counts. The lower bounds on hit.y limit how far below the floor this may
        // go.
        if (hit.x > -EPS && l.x < 1.0 + EPS && l.z > -EPS && hit.z < 1.0 + EPS &&
            l.x < l.z + EPS && hit.y < 1.0 + EPS && hit.y > -S.y - EPS &&
            hit.y > -std::max(S.x, S.z) - EPS) {
            *outContact = hit - centre;
            *outNormal = n;
            return true;
        }
    }

    // The two upper edges through the apex (0, 1, 1), for a centre beyond the face.
    const double r = 1.41421356 * std::max(S.x, S.z) / 2.0;
    const CDoubleVector apex(0.0, 1.0, 1.0);
    CDoubleVector contact;
    // This plane is x + y = 1, the face's back edge carried on past z = 1 by half the mover's
    // depth, so a body is still supported once its centre has passed the back.
    const CDoubleVector backNormal = Normalized(CDoubleVector(1.0, 1.0, 0.0));
    if (SweepPointOnPlane(CDoubleVector(0.0, -r, 1.0),
                          CDoubleVector(1.0 + S.x / 2.0, 1.0, 1.0 + S.z / 2.0), backNormal, apex,
                          centre, M, &contact)) {
        *outContact = contact;
        *outNormal = backNormal;
        return true;
    }
    // Likewise y = z carries the left edge on past x = 0 by half the mover's width.
    const CDoubleVector leftNormal = Normalized(CDoubleVector(0.0, 1.0, -1.0));
    if (SweepPointOnPlane(CDoubleVector(-S.x / 2.0, -r, -S.z / 2.0), CDoubleVector(0.0, 1.0, 1.0),
                          leftNormal, apex, centre, M, &contact)) {
        *outContact = contact;
        *outNormal = leftNormal;
        return true;
    }

    if (M.y < 0.0) {
        // Landing on the apex: the mover covers the corner x = 0, z = 1.
        const CDoubleVector corner(P.x, P.y - 1.0, P.z + S.z);
        if (SweepPlaneY(corner, M, CDoubleVector(-S.x, 0.0, 1.0), CDoubleVector(0.0, 0.0, 1.0 + S.z),
                        &contact)) {
            *outContact = contact;
            *outNormal = n;
            return true;
        }
    }
    return false;
}

BYTE CCollisionCorner::SweepCornerDiagonal(const CDoubleVector& P, const CDoubleVector& S,
                                           const CDoubleVector& M, double bottom, double top,
                                           CDoubleVector* outContact, CDoubleVector* outNormal)
{
    const CDoubleVector n = Normalized(CDoubleVector(1.0, 0.0, -1.0));
    // The mover's minimum-x, maximum-z corner meets the diagonal first.
    const CDoubleVector d(P.x, P.y, P.z + S.z);
    CDoubleVector hit;
    if (IntersectSegmentPlane(d, d + M, CDoubleVector(0.0, 0.0, 0.0), n, &hit) &&
        bottom - S.y < hit.y && hit.y < top + EPS && -S.x - EPS < hit.x && hit.x < 1.0 + EPS &&
        -EPS < hit.z && hit.z < 1.0 + S.z + EPS && hit.x - hit.z < EPS) {
        *outContact = hit - d;
        *outNormal = n;
        return kFaceFore;
    }
    CDoubleVector contact;
    // The last two sweeps catch bodies that straddle an end of the diagonal: here the upright edge
    // at x = 1, z = 1, below it the one at x = 0, z = 0.
    if (M.x <= -EPS &&
        SweepPlaneX(CDoubleVector(P.x - 1.0, P.y, P.z), M, CDoubleVector(0.0, bottom - S.y, 1.0 - S.z),
                    CDoubleVector(0.0, top, 1.0), &contact)) {
        *outContact = contact;
        *outNormal = CDoubleVector(1.0, 0.0, 0.0);
        return kFaceRight;
    }
    if (M.z >= EPS && SweepPlaneZ(d, M, CDoubleVector(-S.x, bottom - S.y, 0.0),
                                  CDoubleVector(0.0, top, 0.0), &contact)) {
        *outContact = contact;
        *outNormal = CDoubleVector(0.0, 0.0, -1.0);
        return kFaceFore;
    }
    return 0;
}

BYTE CCollisionCorner::SweepCornerBack(const CDoubleVector& P, const CDoubleVector& S,
                                       const CDoubleVector& M, double bottom, double top,
                                       CDoubleVector* outContact, double* outHeight)
{
    CDoubleVector contact;
    // The sweep takes the full square and the slanted upper edge is applied afterwards. bottom and
    // top do not bound the face; they only tell whether the side has no height.
    if (SweepBackFace(P, S, M, 0.0, 1.0, &contact) == 0) {
        return 0;
    }
    const CDoubleVector q = P + contact;
    // This is the height at the mover's minimum-x edge, written even if a later check rejects the
    // hit. With q.x = 0.2 and S.x = 0.4 it is 0.8, while h is 0.6, so an underside at 0.7 passes
    // over.
    if (outHeight != nullptr) {
        *outHeight = 1.0 - q.x;
    }
    // The face height under the mover's centre.
    const double h = 1.0 - q.x - S.x / 2.0;
    if (!(q.y < h)) {
        return 0;
    }
    if (IsNearlyEqual(bottom, top) && !(q.y + S.y >= h)) {
        return 0;
    }
    *outContact = contact;
    return kFaceBack;
}

bool CCollisionCorner::SweepCornerTopSurface(const CDoubleVector& P, const CDoubleVector& S,
                                             const CDoubleVector& M, CDoubleVector* outContact,
                                             CDoubleVector* outNormal)
{
    const CDoubleVector centre(P.x + S.x / 2.0, P.y, P.z + S.z / 2.0);
    const CDoubleVector n = Normalized(CDoubleVector(1.0, 1.0, -1.0));
    CDoubleVector hit;
    // This plane is y = 1 + z - x, one unit above the face in SweepCornerSurface: a centre at x =
    // 0.75, z = 0.25 rests at 0.5.
    if (!IntersectSegmentPlane(centre, centre + M, CDoubleVector(0.0, 1.0, 0.0), n, &hit)) {
        return false;
    }
    const CDoubleVector l(hit.x - S.x / 2.0, hit.y, hit.z + S.z / 2.0);
    // The centre must lie over the cut-away part, where this face is the top.
    if (!(l.x > -S.x - EPS && l.x < 1.0 + EPS && l.z > -EPS && l.z < 1.0 + S.z + EPS &&
          hit.z < hit.x + EPS)) {
        return false;
    }
    *outContact = hit - centre;
    *outNormal = n;
    return true;
}

BYTE CCollisionCorner::SweepCornerTopFore(const CDoubleVector& P, const CDoubleVector& S,
                                          const CDoubleVector& M, double bottom, double top,
                                          CDoubleVector* outContact, double* outHeight)
{
    CDoubleVector contact;
    if (SweepForeFace(P, S, M, 0.0, 1.0, &contact) == 0) {
        return 0;
    }
    const CDoubleVector q = P + contact;
    const double cx = q.x + S.x / 2.0;
    const double h = 1.0 - cx;
    // The upper edge at z = 0 falls as 1 - x: q.x = 0.3 with S.x = 0.2 puts the centre at 0.4 and
    // h at 0.6. The height is handed out even when a check below rejects the hit.
    if (outHeight != nullptr) {
        *outHeight = h;
    }
    if (!(q.y + S.y >= 0.0 && q.y <= 1.0 && cx <= 1.0 + S.x / 2.0)) {
        return 0;
    }
    if (!(q.y - h < EPS)) {
        return 0;
    }
    if (IsNearlyEqual(bottom, top) && !(q.y + S.y - h >= EPS)) {
        return 0;
    }
    *outContact = contact;
    return kFaceFore;
}

BYTE CCollisionCorner::Collide(const CDoubleVector& position, const CDoubleVector& size,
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
    const bool slope = IsOn(kSwitchSlope);
    TBestContact best;
    CDoubleVector contact;
    CDoubleVector normal;

    bool onSurface = false;
    // The face's outward normal points along (1, 1, -1), so a move with none of these three signs
    // cannot approach it.
    if (slope && (move.y < 0.0 || move.z > 0.0 || move.x < 0.0) &&
        SweepCornerSurface(P, S, M, &contact, &normal)) {
        const CDoubleVector c = P + contact + S / 2.0;
        // This is z - x at the mover's centre, clamped to the footprint: c.x = -0.1 and c.z = 1.1
        // count as 0 and 1 and give 1. In front of the diagonal it is negative.
        const double height = std::min(std::min(c.z, 1.0) - std::max(c.x, 0.0), 1.0);
        onSurface = best.Offer(kFaceTop, contact, normal, height);
    }
    // An accepted slope contact rules the diagonal out; otherwise the upright plane could compete
    // with the face for a body that is climbing it.
    if (!onSurface && slope &&
        (SideTakesPart(sides.foreTop, sides.foreBottom) ||
         SideTakesPart(sides.rightTop, sides.rightBottom)) &&
        (move.x < 0.0 || move.z > 0.0)) {
        // Only a body reaching more than r below and above the diagonal's line is stopped.
        const double r = std::max(S.x, S.z) / 2.0;
        // With r as bottom and -r as top, the underside must lie between r - S.y and -r. For r =
        // 0.2, S.y = 1 gives -0.8 to -0.2, but S.y = 0.3 gives -0.1 to -0.2, which no height
        // meets.
        const BYTE bit = SweepCornerDiagonal(P, S, M, r, -r, &contact, &normal);
        if (bit != 0) {
            best.Offer(bit, contact, normal, 0.0);
        }
    }
    if (IsOn(kSwitchBottom) && move.y > 0.0 && SweepCornerBottom(P, S, M, &contact) != 0) {
        best.Offer(kFaceBottom, contact, CDoubleVector(0.0, -1.0, 0.0), std::nullopt);
    }
    double height = 0.0;
    if (SideTakesPart(sides.backTop, sides.backBottom) && move.z < 0.0 &&
        SweepCornerBack(P, S, M, f.ToUnitHeight(sides.backBottom), f.ToUnitHeight(sides.backTop),
                        &contact, &height) != 0) {
        best.Offer(kFaceBack, contact, CDoubleVector(0.0, 0.0, 1.0), height);
    }
    if (SideTakesPart(sides.leftTop, sides.leftBottom) && move.x > 0.0 &&
        SweepSlopeLeft(P, S, M, !IsOn(kSwitchLeft), &contact, &height) != 0) {
        best.Offer(kFaceLeft, contact, CDoubleVector(-1.0, 0.0, 0.0), height);
    }
    // outMove and outNormal are handed on only here, after the last offer, so no sweep above can
    // leave a losing contact in them.
    return FinishShapedTest(f, best, outMove, outNormal, outTop, true);
}
