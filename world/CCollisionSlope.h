#pragma once
// A ramp: the wedge inside the volume's box whose upper face rises from the Fore bottom
// edge to the Back top edge (0 <= y <= z in the unit box), so that movers walk up it.
// Its sweeps, the running best contact and the ending of the shaped tests are shared by
// the roof, corner and mountain shapes.

#include "world/CCollisionBox.h"

#include <optional>

class CCollisionSlope : public CCollisionBox {
public:
    CCollisionSlope() = default;
    ~CCollisionSlope() override = default;

    CString GetTypeName() const override;     // "Slope"
    CString GetModelPrefix() const override;  // "collision_slope:"
    // Slanted face, Fore edge, Bottom, Back, Left, Right; a contact is taken only when it is
    // strictly shorter than the best so far. outTop gets the ground height under the mover
    // (collision units relative to the object), or 3.4028234663852886e38 for none.
    BYTE Collide(const CDoubleVector& position, const CDoubleVector& size,
                 const CDoubleVector& move, CDoubleVector& outMove, CDoubleVector& outNormal,
                 double* outTop, int force) const override;
    // The box overlap, and the query box's bottom must lie below the slanted face at the
    // box's back.
    BOOL Overlap(const CDoubleVector& volumeMin, const CDoubleVector& volumeMax,
                 const CDoubleVector& boxMin, const CDoubleVector& boxMax, const int* force,
                 CDoubleVector* outNormal) const override;

    // a x b.
    static CDoubleVector CalcCrossProduct(const CDoubleVector& a, const CDoubleVector& b);
    // The point `start` swept along `move` against the plane (only a move against the
    // normal reaches it); the hit must lie inside the box (strictly on x and at the upper z,
    // within 0.000125 elsewhere). Contact = hit - start.
    static bool SweepPointOnPlane(const CDoubleVector& boxMin, const CDoubleVector& boxMax,
                                  const CDoubleVector& normal, const CDoubleVector& planePoint,
                                  const CDoubleVector& start, const CDoubleVector& move,
                                  CDoubleVector* outContact);
    // The slanted face y = z met by the mover's bottom centre, else (falling) the landing
    // behind the top edge.
    static bool SweepSlopeSurface(const CDoubleVector& P, const CDoubleVector& S,
                                  const CDoubleVector& M, CDoubleVector* outContact,
                                  CDoubleVector* outNormal);
    // The Fore edge line z = 0, y = 0, for a mover whose bottom lies at least half its depth
    // below it. 16 or 0.
    static BYTE SweepSlopeFore(const CDoubleVector& P, const CDoubleVector& S,
                               const CDoubleVector& M, CDoubleVector* outContact);
    // The triangular sides y <= z: 8 (Right) or 4 (Left), or 0. outHeight gets the slope
    // height under the mover's centre. With sideOff (the side's switch off) only a mover
    // that straddles the slanted face is stopped.
    static BYTE SweepSlopeRight(const CDoubleVector& P, const CDoubleVector& S,
                                const CDoubleVector& M, bool sideOff,
                                CDoubleVector* outContact, double* outHeight);
    static BYTE SweepSlopeLeft(const CDoubleVector& P, const CDoubleVector& S,
                               const CDoubleVector& M, bool sideOff, CDoubleVector* outContact,
                               double* outHeight);

protected:
    // The running best contact of a shaped test, in the unit frame.
    struct TBestContact {
        double best = kNoDistance;
        BYTE result = 0;
        CDoubleVector move;
        CDoubleVector normal;
        double top = kNoDistance;   // the unit-frame height of the accepted contacts

        // Takes the contact when it is strictly shorter than the best so far; a height that
        // is given replaces the last one.
        bool Offer(BYTE bit, const CDoubleVector& contact, const CDoubleVector& faceNormal,
                   std::optional<double> height);
    };

    // The test starts: false when it does not run (Collision off and not forced). Presets
    // outTop to "no height" and fills the side ranges and the unit frame.
    bool BeginShapedTest(const CDoubleVector& position, const CDoubleVector& size,
                         const CDoubleVector& move, double* outTop, int force,
                         TSideHeights* sides, TUnitFrame* frame) const;
    // Writes the outcome: outTop from the unit frame (unless it is still huge) when
    // convertTop, outMove scaled by sz and outNormal divided by sz and normalised on a hit.
    static BYTE FinishShapedTest(const TUnitFrame& frame, const TBestContact& best,
                                 CDoubleVector& outMove, CDoubleVector& outNormal,
                                 double* outTop, bool convertTop);
    // A flat axis would turn every unit-frame value into 2147483647.0: such a volume has
    // no solid to meet.
    static bool IsFlat(const CDoubleVector& extent);
    // A side range in the unit frame.
    static bool SideTakesPart(double top, double bottom)
    {
        return TSideHeights::TakesPart(top, bottom);
    }

    // The roof shapes: `floor` is a fresh volume of the matching floor class. It gets this
    // volume's fields with Top/Bottom and Slope/RoofSlope exchanged (this volume is never
    // touched) and runs on the problem mirrored about the volume's mid-height; the answer
    // is mirrored back and the bits 1 and 2 exchanged.
    BYTE CollideMirrored(CCollision& floor, const CDoubleVector& position,
                         const CDoubleVector& size, const CDoubleVector& move,
                         CDoubleVector& outMove, CDoubleVector& outNormal, double* outTop,
                         int force) const;
    // The height about which the roof shapes mirror, in collision units (twice the
    // volume's mid-height).
    double MirrorHeight() const;

    // Shared pieces of the overlap tests (world units, a = volume box, b = query box).
    static bool BoxOverlap(const CDoubleVector& aMin, const CDoubleVector& aMax,
                           const CDoubleVector& bMin, const CDoubleVector& bMax);
    // x and z only.
    static bool HorizontalOverlap(const CDoubleVector& aMin, const CDoubleVector& aMax,
                                  const CDoubleVector& bMin, const CDoubleVector& bMax);
    // On z and x: -1 when b straddles aMin, +1 when it straddles aMax (the latter winning);
    // on y only the -1 rule. Not normalised.
    static CDoubleVector AxisNormal(const CDoubleVector& aMin, const CDoubleVector& aMax,
                                    const CDoubleVector& bMin, const CDoubleVector& bMax);
    static bool Straddles(double bMin, double a, double bMax) { return bMin < a && a < bMax; }
    static CDoubleVector Normalized(CDoubleVector v)
    {
        v.Normalize();
        return v;
    }
    // IsPointEnteringRect over the rectangle minU..maxU by minV..maxV.
    static bool EntersRect(double u, double v, double minU, double maxU, double minV,
                           double maxV, double du, double dv);
};
