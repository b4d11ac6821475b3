#pragma once
// The outer corner where two slopes meet: a three-sided pyramid (0 <= y <= z - x in the
// unit box) with its apex over the Left-Back corner. Never built from text (the "Corner"
// type name gives a box); CCollisionCornerBottom is the creatable form. Holds the sweeps
// that the other corner shapes and the mountain share.

#include "world/CCollisionSlope.h"

class CCollisionCorner : public CCollisionSlope {
public:
    CCollisionCorner() = default;
    ~CCollisionCorner() override = default;

    CString GetTypeName() const override;   // "Corner"
    // Slanted face (or, missing it, the bottom diagonal), Bottom, Back, Left; strict
    // acceptance as the slope's.
    BYTE Collide(const CDoubleVector& position, const CDoubleVector& size,
                 const CDoubleVector& move, CDoubleVector& outMove, CDoubleVector& outNormal,
                 double* outTop, int force) const override;

    // The planes x = 0 and z = 0 swept by `corner` along M (the analogues of SweepPlaneY):
    // the hit must enter the rectangle over the two other axes (x plane: z by y; z plane:
    // x by y). Contact t M with the exact plane distance on the plane's axis.
    static bool SweepPlaneX(const CDoubleVector& corner, const CDoubleVector& M,
                            const CDoubleVector& rectMin, const CDoubleVector& rectMax,
                            CDoubleVector* outContact);
    static bool SweepPlaneZ(const CDoubleVector& corner, const CDoubleVector& M,
                            const CDoubleVector& rectMin, const CDoubleVector& rectMax,
                            CDoubleVector* outContact);
    // The horizontal triangle z >= x at y = 1 (M.y <= 0) or y = 0 (M.y > 0), met by the
    // mover's minimum-x, maximum-z corner at the height of c.
    static bool SweepTriangleY(const CDoubleVector& c, const CDoubleVector& S,
                               const CDoubleVector& M, CDoubleVector* outContact);
    // The bottom triangle met by the mover's top: 2 or 0.
    static BYTE SweepCornerBottom(const CDoubleVector& P, const CDoubleVector& S,
                                  const CDoubleVector& M, CDoubleVector* outContact);
    // The outer corner's slanted face x + y - z = 0, its two lower edges and its apex.
    static bool SweepCornerSurface(const CDoubleVector& P, const CDoubleVector& S,
                                   const CDoubleVector& M, CDoubleVector* outContact,
                                   CDoubleVector* outNormal);
    // The vertical diagonal x = z within bottom..top and the vertical lines at its ends:
    // 16, 8 or 0.
    static BYTE SweepCornerDiagonal(const CDoubleVector& P, const CDoubleVector& S,
                                    const CDoubleVector& M, double bottom, double top,
                                    CDoubleVector* outContact, CDoubleVector* outNormal);
    // The triangular Back face y <= 1 - x: 32 or 0. outHeight gets 1 - x at the contact.
    static BYTE SweepCornerBack(const CDoubleVector& P, const CDoubleVector& S,
                                const CDoubleVector& M, double bottom, double top,
                                CDoubleVector* outContact, double* outHeight);
    // The inner corner's slanted face x + y - z = 1 over the cut-away part.
    static bool SweepCornerTopSurface(const CDoubleVector& P, const CDoubleVector& S,
                                      const CDoubleVector& M, CDoubleVector* outContact,
                                      CDoubleVector* outNormal);
    // The inner corner's triangular Fore face y <= 1 - x: 16 or 0.
    static BYTE SweepCornerTopFore(const CDoubleVector& P, const CDoubleVector& S,
                                   const CDoubleVector& M, double bottom, double top,
                                   CDoubleVector* outContact, double* outHeight);
};
