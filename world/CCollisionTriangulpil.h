#pragma once
// A vertical triangular pillar: the prism z >= x over the whole height of the unit box,
// with its diagonal face x = z facing Fore-Right.

#include "world/CCollisionCorner.h"

class CCollisionTriangulpil : public CCollisionCorner {
public:
    CCollisionTriangulpil() = default;
    ~CCollisionTriangulpil() override = default;

    CString GetTypeName() const override;     // "Triangulpil"
    CString GetModelPrefix() const override;  // "collision_triangulpil:"
    // Top and bottom triangles, the diagonal (with its end lines), Back, Left. outTop gets
    // the height of the top (offset.y + size.y in collision units) whenever the test runs.
    BYTE Collide(const CDoubleVector& position, const CDoubleVector& size,
                 const CDoubleVector& move, CDoubleVector& outMove, CDoubleVector& outNormal,
                 double* outTop, int force) const override;
    BOOL Overlap(const CDoubleVector& volumeMin, const CDoubleVector& volumeMax,
                 const CDoubleVector& boxMin, const CDoubleVector& boxMax, const int* force,
                 CDoubleVector* outNormal) const override;
};
