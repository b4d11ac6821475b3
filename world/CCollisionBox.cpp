/*
 * Tests a moving box against a solid box by sweeping it onto the six faces. Each face is grown by
 * the mover's size, so one point can stand for the whole body: a sweep finds the time at which the
 * plane is reached, moves the point there and asks whether it enters the grown rectangle. Collide
 * carries the input into the unit frame, runs the sweeps that the switches, side heights and move
 * direction allow, and scales the winning contact back at the end.
 */
#include "world/CCollisionBox.h"

#include "core/MathUtil.h"

#include <cmath>

namespace {

constexpr double EPS = kNearlyEqualEpsilon;
// A move component smaller than this has no direction for a face sweep (a thousandth of
// the tolerance, so that slow moves still meet faces).
constexpr double kMinMove = 1.25e-7;

// The point (u, v) enters the rectangle u in [uMin, uMax], v in [vMin, vMax] moving (du, dv).
bool Enters(double u, double v, double uMin, double uMax, double vMin, double vMax, double du,
            double dv)
{
    const D3DXVECTOR2 p(static_cast<float>(u), static_cast<float>(v));
    const D3DXVECTOR2 a(static_cast<float>(uMin), static_cast<float>(vMax));
    const D3DXVECTOR2 b(static_cast<float>(uMax), static_cast<float>(vMin));
    const D3DXVECTOR2 d(static_cast<float>(du), static_cast<float>(dv));
    return IsPointEnteringRect(p, a, b, d) != FALSE;
}

// The time at which a plane num away is reached moving den towards it; false outside the
// move (with the tolerance at both ends).
bool PlaneTime(double num, double den, double* t)
{
    double time = SafeDivide(num, den);
    // Within the tolerance on either side of the plane the mover counts as touching, whatever the
    // quotient says: num = 0.0001 with den = 0.00001 would give 10 and miss, but becomes time 0.
    if (std::fabs(num) < EPS) {
        time = 0.0;
    }
    // A time just below 0 passes too: num = -0.0002 with den = 4 gives -0.00005, so a fast mover
    // slightly past the plane still meets it.
    if (time > 1.0 + EPS || time < -EPS) {
        return false;
    }
    *t = time;
    return true;
}

double Length(const CDoubleVector& v)
{
    return DoubleVectorLength(v);
}

} // namespace

CString CCollisionBox::GetTypeName() const
{
    return "Box";
}

bool CCollisionBox::SweepPlaneY(const CDoubleVector& corner, const CDoubleVector& M,
                                const CDoubleVector& rectMin, const CDoubleVector& rectMax,
                                CDoubleVector* outContact)
{
    // num is the distance still to go and den the speed towards the plane, both turned so that an
    // approach is positive: corner.y = 0.5 with M.y = -2 gives time 0.25.
    double num, den;
    if (M.y > 0.0) {
        den = M.y;
        num = -corner.y;
    } else {
        den = -M.y;
        num = corner.y;
    }
    double t;
    if (!PlaneTime(num, den, &t)) {
        return false;
    }
    const CDoubleVector q = corner + M * t;
    if (!Enters(q.x, q.z, rectMin.x, rectMax.x, rectMin.z, rectMax.z, M.x, M.z)) {
        return false;
    }
    // The y part is the whole gap instead of t * M.y, so a mover taken as touching (t = 0) still
    // ends on the plane.
    if (outContact) {
        *outContact = CDoubleVector(t * M.x, -corner.y, t * M.z);
    }
    return true;
}

bool CCollisionBox::SweepTopFace(const CDoubleVector& P, const CDoubleVector& S,
                                 const CDoubleVector& M, CDoubleVector* outContact)
{
    if (!(M.y <= -kMinMove)) {
        return false;
    }
    // Subtracting 1 shifts the top plane to y = 0, where SweepPlaneY works. The rectangle starts
    // at -S.x because P is the minimum corner: with S.x = 0.5 a mover at x = -0.4 still covers 0
    // to 0.1.
    return SweepPlaneY(CDoubleVector(P.x, P.y - 1.0, P.z), M, CDoubleVector(-S.x, 0.0, -S.z),
                       CDoubleVector(1.0, 0.0, 1.0), outContact);
}

bool CCollisionBox::SweepBottomFace(const CDoubleVector& P, const CDoubleVector& S,
                                    const CDoubleVector& M, CDoubleVector* outContact)
{
    if (!(M.y >= kMinMove)) {
        return false;
    }
    return SweepPlaneY(CDoubleVector(P.x, P.y + S.y, P.z), M, CDoubleVector(-S.x, 0.0, -S.z),
                       CDoubleVector(1.0, 0.0, 1.0), outContact);
}

BYTE CCollisionBox::SweepForeFace(const CDoubleVector& P, const CDoubleVector& S,
                                  const CDoubleVector& M, double bottom, double top,
                                  CDoubleVector* outContact)
{
    if (!(M.z >= kMinMove)) {
        return 0;
    }
    const double num = -(P.z + S.z);
    double t;
    if (!PlaneTime(num, M.z, &t)) {
        return 0;
    }
    const CDoubleVector q = P + M * t;
    // q.y is the mover's underside, so it may lie below the side by up to S.y while the mover's
    // top still reaches bottom.
    if (!Enters(q.x, q.y, -S.x, 1.0, bottom - S.y, top, M.x, M.y)) {
        return 0;
    }
    // At time 0 or earlier the contact is zero, so a mover already at this plane is not shifted;
    // the other three side sweeps answer the remaining gap even then.
    if (outContact) {
        *outContact = t <= 0.0 ? CDoubleVector() : CDoubleVector(t * M.x, t * M.y, num);
    }
    return kFaceFore;
}

BYTE CCollisionBox::SweepBackFace(const CDoubleVector& P, const CDoubleVector& S,
                                  const CDoubleVector& M, double bottom, double top,
                                  CDoubleVector* outContact)
{
    if (!(M.z <= -kMinMove)) {
        return 0;
    }
    const double num = P.z - 1.0;
    double t;
    if (!PlaneTime(num, -M.z, &t)) {
        return 0;
    }
    const CDoubleVector q = P + M * t;
    if (!Enters(q.x, q.y, -S.x, 1.0, bottom - S.y, top, M.x, M.y)) {
        return 0;
    }
    if (outContact) {
        *outContact = CDoubleVector(t * M.x, t * M.y, 1.0 - P.z);
    }
    return kFaceBack;
}

BYTE CCollisionBox::SweepLeftFace(const CDoubleVector& P, const CDoubleVector& S,
                                  const CDoubleVector& M, double bottom, double top,
                                  CDoubleVector* outContact)
{
    if (!(M.x >= kMinMove)) {
        return 0;
    }
    const double num = -(P.x + S.x);
    double t;
    if (!PlaneTime(num, M.x, &t)) {
        return 0;
    }
    const CDoubleVector q = P + M * t;
    if (!Enters(q.z, q.y, -S.z, 1.0, bottom - S.y, top, M.z, M.y)) {
        return 0;
    }
    if (outContact) {
        *outContact = CDoubleVector(num, t * M.y, t * M.z);
    }
    return kFaceLeft;
}

BYTE CCollisionBox::SweepRightFace(const CDoubleVector& P, const CDoubleVector& S,
                                   const CDoubleVector& M, double bottom, double top,
                                   CDoubleVector* outContact)
{
    if (!(M.x <= -kMinMove)) {
        return 0;
    }
    const double num = P.x - 1.0;
    double t;
    if (!PlaneTime(num, -M.x, &t)) {
        return 0;
    }
    const CDoubleVector q = P + M * t;
    if (!Enters(q.z, q.y, -S.z, 1.0, bottom - S.y, top, M.z, M.y)) {
        return 0;
    }
    if (outContact) {
        *outContact = CDoubleVector(1.0 - P.x, t * M.y, t * M.z);
    }
    return kFaceRight;
}

BYTE CCollisionBox::Collide(const CDoubleVector& position, const CDoubleVector& size,
                            const CDoubleVector& move, CDoubleVector& outMove,
                            CDoubleVector& outNormal, double* outTop, int force) const
{
    // A nonzero force skips this switch, but the face switches and side heights below still
    // decide. Ending here leaves outTop as it was.
    if (force == 0 && !IsOn(kSwitchCollision)) {
        return 0;
    }
    TUnitFrame f;
    MakeUnitFrame(position, size, move, &f);
    // Written before the flat check, so the caller gets the top even when no face is swept.
    if (outTop) {
        *outTop = f.off.y + f.sz.y;
    }
    if (f.IsFlat()) {
        return 0;
    }
    TSideHeights sides;
    CalcSideHeights(&sides);

    double best = kNoDistance;
    BYTE result = 0;
    CDoubleVector contact;
    // A later face replaces an earlier one at the same distance.
    auto accept = [&](BYTE bit, const CDoubleVector& normal) {
        // Lengths are compared in the unit frame, where each axis is a fraction of the box: on a
        // box 10 wide and 1 high, a gap of 2 in x counts as 0.2 and beats a gap of 0.5 in y.
        const double length = Length(contact);
        if (length < best + EPS) {
            outMove = contact;
            outNormal = normal;
            best = length;
            result = bit;
        }
    };

    // The test on move lets slow and level moves through; the sweep's own kMinMove test then drops
    // those with no direction. A sweep fills contact only on a hit, so accept must run after a
    // successful one.
    if (IsOn(kSwitchTop) && move.y < EPS && SweepTopFace(f.P, f.S, f.M, &contact)) {
        accept(kFaceTop, CDoubleVector(0.0, 1.0, 0.0));
    }
    if (IsOn(kSwitchBottom) && move.y > -EPS && SweepBottomFace(f.P, f.S, f.M, &contact)) {
        accept(kFaceBottom, CDoubleVector(0.0, -1.0, 0.0));
    }
    if (TSideHeights::TakesPart(sides.foreTop, sides.foreBottom) && move.z > -EPS &&
        SweepForeFace(f.P, f.S, f.M, f.ToUnitHeight(sides.foreBottom),
                      f.ToUnitHeight(sides.foreTop), &contact)) {
        accept(kFaceFore, CDoubleVector(0.0, 0.0, -1.0));
    }
    if (TSideHeights::TakesPart(sides.backTop, sides.backBottom) && move.z < EPS &&
        SweepBackFace(f.P, f.S, f.M, f.ToUnitHeight(sides.backBottom),
                      f.ToUnitHeight(sides.backTop), &contact)) {
        accept(kFaceBack, CDoubleVector(0.0, 0.0, 1.0));
    }
    if (TSideHeights::TakesPart(sides.leftTop, sides.leftBottom) && move.x > -EPS &&
        SweepLeftFace(f.P, f.S, f.M, f.ToUnitHeight(sides.leftBottom),
                      f.ToUnitHeight(sides.leftTop), &contact)) {
        accept(kFaceLeft, CDoubleVector(-1.0, 0.0, 0.0));
    }
    if (TSideHeights::TakesPart(sides.rightTop, sides.rightBottom) && move.x < EPS &&
        SweepRightFace(f.P, f.S, f.M, f.ToUnitHeight(sides.rightBottom),
                       f.ToUnitHeight(sides.rightTop), &contact)) {
        accept(kFaceRight, CDoubleVector(1.0, 0.0, 0.0));
    }

    // On a miss outMove still holds the caller's value, which must not be scaled. The normals lie
    // along the axes and need no scaling.
    if (result != 0) {
        outMove = f.ToCollisionUnits(outMove);
    }
    return result;
}
