#pragma once
// The outer corner of a hipped roof: 0 <= y <= min(z, 1 - x) in the unit box, two
// slanted faces meeting in a ridge from (1, 0, 0) to the apex (0, 1, 1); matches the map
// piece "mountain".

#include "world/CCollisionCorner.h"

class CCollisionMountain : public CCollisionCorner {
public:
    CCollisionMountain() = default;
    ~CCollisionMountain() override = default;

    CString GetTypeName() const override;     // "Mountain"
    CString GetModelPrefix() const override;  // "collision_mountain:"
    BYTE Collide(const CDoubleVector& position, const CDoubleVector& size,
                 const CDoubleVector& move, CDoubleVector& outMove, CDoubleVector& outNormal,
                 double* outTop, int force) const override;
    // The query box's bottom must lie below both slanted faces at its deepest corner. The
    // normal's slanted part is that of the face which is the top under the box's centre,
    // added when the box crosses that face.
    BOOL Overlap(const CDoubleVector& volumeMin, const CDoubleVector& volumeMax,
                 const CDoubleVector& boxMin, const CDoubleVector& boxMax, const int* force,
                 CDoubleVector* outNormal) const override;

    // The second slanted face y = 1 - x met by the mover's bottom centre where it is the
    // top, else (falling) the landing on the apex.
    static bool SweepMountainSurface(const CDoubleVector& P, const CDoubleVector& S,
                                     const CDoubleVector& M, CDoubleVector* outContact,
                                     CDoubleVector* outNormal);
};
