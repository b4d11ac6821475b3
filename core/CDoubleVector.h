#pragma once
// A 3D vector of doubles: world positions, sizes, moves and directions.

#include "platform/d3dx/D3DXVECTOR3.h"
#include "platform/win32/WinTypes.h"

#include <algorithm>
#include <cmath>

class CArchive;

class CDoubleVector {
public:
    CDoubleVector() = default;
    // Floats widen exactly, so one constructor serves both float and double values.
    CDoubleVector(double x, double y, double z) : x(x), y(y), z(z) {}
    explicit CDoubleVector(const D3DXVECTOR3& v) : x(v.x), y(v.y), z(v.z) {}
    CDoubleVector(const CDoubleVector& other) = default;
    CDoubleVector& operator=(const CDoubleVector& other) = default;
    virtual ~CDoubleVector() = default;

    CDoubleVector operator+(const CDoubleVector& v) const { return CDoubleVector(x + v.x, y + v.y, z + v.z); }
    CDoubleVector operator-(const CDoubleVector& v) const { return CDoubleVector(x - v.x, y - v.y, z - v.z); }
    CDoubleVector operator-() const { return CDoubleVector(-x, -y, -z); }
    // A float factor is widened first, which gives the same result.
    CDoubleVector operator*(double factor) const { return CDoubleVector(x * factor, y * factor, z * factor); }
    // Unguarded: a zero divisor gives infinities, as it always did.
    CDoubleVector operator/(float divisor) const;
    // Guarded: a divisor near 0 makes every component 2147483647.0, a divisor near
    // 2147483647.0 makes every component 0.0.
    CDoubleVector operator/(double divisor) const;
    CDoubleVector& operator/=(double divisor);

    CDoubleVector& operator+=(const CDoubleVector& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    CDoubleVector& operator-=(const CDoubleVector& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    CDoubleVector& operator*=(double factor)
    {
        x *= factor;
        y *= factor;
        z *= factor;
        return *this;
    }

    // Every component within 0.000125 of the other's.
    bool operator==(const CDoubleVector& v) const;

    // Through floats and D3DXVec3Normalize: the result has float precision; zero stays zero.
    void Normalize();
    // Every component strictly inside (-10000, 10000).
    BOOL IsInRange() const;
    D3DXVECTOR3 GetD3DXVector() const;
    // x, y, z as 8-byte doubles.
    void Serialize(CArchive& ar);

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// Component by component: the smaller, the larger, the magnitude.
inline CDoubleVector MinOf(const CDoubleVector& a, const CDoubleVector& b)
{
    return CDoubleVector(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
}

inline CDoubleVector MaxOf(const CDoubleVector& a, const CDoubleVector& b)
{
    return CDoubleVector(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}

inline CDoubleVector AbsOf(const CDoubleVector& v)
{
    return CDoubleVector(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}
