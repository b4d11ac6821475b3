#pragma once
// The inner corner: a box with its Fore-Right upper corner cut away by the slanted face
// x + y - z = 1 (0 <= y <= 1 and y <= 1 + z - x in the unit box); matches the map piece
// "corner_top".

#include "world/CCollisionTriangulpil.h"

class CCollisionCornerTop : public CCollisionTriangulpil {
public:
    CCollisionCornerTop() = default;
    ~CCollisionCornerTop() override = default;

    CString GetTypeName() const override;     // "CornerTop"
    CString GetModelPrefix() const override;  // "collision_cornerT:"
    BYTE Collide(const CDoubleVector& position, const CDoubleVector& size,
                 const CDoubleVector& move, CDoubleVector& outMove, CDoubleVector& outNormal,
                 double* outTop, int force) const override;
    BOOL Overlap(const CDoubleVector& volumeMin, const CDoubleVector& volumeMax,
                 const CDoubleVector& boxMin, const CDoubleVector& boxMax, const int* force,
                 CDoubleVector* outNormal) const override;
};
