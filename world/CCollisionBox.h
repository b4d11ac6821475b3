#pragma once
// The default collision volume: the solid box between offset and offset + size. Its
// swept test is the protocol every shape follows: the problem is carried into the unit
// box (CCollision::MakeUnitFrame), each face is swept in a fixed order and the contact
// with the shortest unit-frame length is kept, the move is scaled back at the end.
//
// The face sweeps are shared by the shapes. They work in the unit-box frame: P, S and M
// are the mover's corner, size and move there; bottom and top are side heights there.

#include "world/CCollision.h"

class CCollisionBox : public CCollision {
public:
    CCollisionBox() = default;
    ~CCollisionBox() override = default;

    CString GetTypeName() const override;   // "Box"
    // Faces in the order Top, Bottom, Fore, Back, Left, Right; a later face replaces an
    // earlier one at the same distance (within 0.000125). outTop gets the height of the
    // top (offset.y + size.y in collision units) whenever it is given and the test runs.
    BYTE Collide(const CDoubleVector& position, const CDoubleVector& size,
                 const CDoubleVector& move, CDoubleVector& outMove, CDoubleVector& outNormal,
                 double* outTop, int force) const override;

    // The plane y = 0 swept by `corner` along M; the hit point must enter the rectangle
    // rectMin.x..rectMax.x by rectMin.z..rectMax.z (an edge counts only when M points in).
    // Contact (t M.x, -corner.y, t M.z).
    static bool SweepPlaneY(const CDoubleVector& corner, const CDoubleVector& M,
                            const CDoubleVector& rectMin, const CDoubleVector& rectMax,
                            CDoubleVector* outContact);
    // The mover's bottom onto y = 1 (needs a downward move).
    static bool SweepTopFace(const CDoubleVector& P, const CDoubleVector& S,
                             const CDoubleVector& M, CDoubleVector* outContact);
    // The mover's top onto y = 0 (needs an upward move).
    static bool SweepBottomFace(const CDoubleVector& P, const CDoubleVector& S,
                                const CDoubleVector& M, CDoubleVector* outContact);
    // The side planes z = 0, z = 1, x = 0 and x = 1 within the height range bottom..top.
    // Answer the face bit (16, 32, 4, 8) or 0.
    static BYTE SweepForeFace(const CDoubleVector& P, const CDoubleVector& S,
                              const CDoubleVector& M, double bottom, double top,
                              CDoubleVector* outContact);
    static BYTE SweepBackFace(const CDoubleVector& P, const CDoubleVector& S,
                              const CDoubleVector& M, double bottom, double top,
                              CDoubleVector* outContact);
    static BYTE SweepLeftFace(const CDoubleVector& P, const CDoubleVector& S,
                              const CDoubleVector& M, double bottom, double top,
                              CDoubleVector* outContact);
    static BYTE SweepRightFace(const CDoubleVector& P, const CDoubleVector& S,
                               const CDoubleVector& M, double bottom, double top,
                               CDoubleVector* outContact);
};
