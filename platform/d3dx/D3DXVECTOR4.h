/*
 * Plain value type for homogeneous coordinates, with pointer-based functions that write to out and
 * return it for nesting. Component-wise work is inline, while normalising, Hermite interpolation
 * and the matrix product are only declared, so the matrix type can stay a forward declaration. No
 * operation singles out w: it is added, scaled and compared like the other three.
 */
#pragma once
// Four-component float vector with the D3DX operators and the D3DXVec4 functions.

#include "platform/d3d/D3D9Types.h"

#include <cmath>

struct D3DXMATRIX;

struct D3DXVECTOR4 {
    float x, y, z, w;

    // port: zeroed instead of left undefined, so a forgotten initialisation reads 0.
    constexpr D3DXVECTOR4() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    // f must point to at least four readable floats.
    explicit D3DXVECTOR4(const float* f) : x(f[0]), y(f[1]), z(f[2]), w(f[3]) {}
    // Extends a three-component vector: pass fw = 1 for a point that matrices should translate, 0
    // for a direction.
    constexpr D3DXVECTOR4(const D3DVECTOR& xyz, float fw) : x(xyz.x), y(xyz.y), z(xyz.z), w(fw) {}
    constexpr D3DXVECTOR4(float fx, float fy, float fz, float fw) : x(fx), y(fy), z(fz), w(fw) {}

    // Gives array access to the components, index 3 being w; valid only while the four floats are
    // contiguous.
    operator float*() { return &x; }
    operator const float*() const { return &x; }

    D3DXVECTOR4& operator+=(const D3DXVECTOR4& v) { x += v.x; y += v.y; z += v.z; w += v.w; return *this; }
    D3DXVECTOR4& operator-=(const D3DXVECTOR4& v) { x -= v.x; y -= v.y; z -= v.z; w -= v.w; return *this; }
    D3DXVECTOR4& operator*=(float f) { x *= f; y *= f; z *= f; w *= f; return *this; }
    // One division and four multiplications; rounding can differ slightly from dividing each
    // component. A zero f produces infinities or NaN.
    D3DXVECTOR4& operator/=(float f)
    {
        const float inv = 1.0f / f;
        x *= inv; y *= inv; z *= inv; w *= inv;
        return *this;
    }

    D3DXVECTOR4 operator+() const { return *this; }
    D3DXVECTOR4 operator-() const { return D3DXVECTOR4(-x, -y, -z, -w); }

    D3DXVECTOR4 operator+(const D3DXVECTOR4& v) const { return D3DXVECTOR4(x + v.x, y + v.y, z + v.z, w + v.w); }
    D3DXVECTOR4 operator-(const D3DXVECTOR4& v) const { return D3DXVECTOR4(x - v.x, y - v.y, z - v.z, w - v.w); }
    D3DXVECTOR4 operator*(float f) const { return D3DXVECTOR4(x * f, y * f, z * f, w * f); }
    D3DXVECTOR4 operator/(float f) const
    {
        const float inv = 1.0f / f;
        return D3DXVECTOR4(x * inv, y * inv, z * inv, w * inv);
    }
    // Allows the scalar on the left; a friend because the left operand is not a vector.
    friend D3DXVECTOR4 operator*(float f, const D3DXVECTOR4& v)
    {
        return D3DXVECTOR4(f * v.x, f * v.y, f * v.z, f * v.w);
    }

    // Bitwise-close values still differ, as there is no tolerance; any NaN component makes the
    // vectors unequal.
    bool operator==(const D3DXVECTOR4& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    bool operator!=(const D3DXVECTOR4& v) const { return !(*this == v); }
};

// Four floats without padding, as the pointer conversions assume.
static_assert(sizeof(D3DXVECTOR4) == 16);

// Includes w: the point (0, 0, 0, 1) has length 1, not 0.
inline float D3DXVec4LengthSq(const D3DXVECTOR4* v)
{
    return v->x * v->x + v->y * v->y + v->z * v->z + v->w * v->w;
}
inline float D3DXVec4Length(const D3DXVECTOR4* v) { return sqrtf(D3DXVec4LengthSq(v)); }
// A full four-component product. With a plane in a and a point with w = 1 in b, it gives the plane
// equation's value.
inline float D3DXVec4Dot(const D3DXVECTOR4* a, const D3DXVECTOR4* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

// Out may be a or b, since no component depends on another one.
inline D3DXVECTOR4* D3DXVec4Add(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b)
{
    out->x = a->x + b->x;
    out->y = a->y + b->y;
    out->z = a->z + b->z;
    out->w = a->w + b->w;
    return out;
}

// Subtracting two points that both have w = 1 leaves w = 0, a direction.
inline D3DXVECTOR4* D3DXVec4Subtract(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b)
{
    out->x = a->x - b->x;
    out->y = a->y - b->y;
    out->z = a->z - b->z;
    out->w = a->w - b->w;
    return out;
}

// w is scaled too, so scaling a homogeneous point by a nonzero s leaves the position it stands for
// after the divide unchanged.
inline D3DXVECTOR4* D3DXVec4Scale(D3DXVECTOR4* out, const D3DXVECTOR4* v, float s)
{
    out->x = v->x * s;
    out->y = v->y * s;
    out->z = v->z * s;
    out->w = v->w * s;
    return out;
}

// s = 0 gives a exactly; values outside 0..1 extrapolate, since s is not clamped.
inline D3DXVECTOR4* D3DXVec4Lerp(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b, float s)
{
    out->x = a->x + s * (b->x - a->x);
    out->y = a->y + s * (b->y - a->y);
    out->z = a->z + s * (b->z - a->z);
    out->w = a->w + s * (b->w - a->w);
    return out;
}

// Chosen separately for each component, so the result can mix a and b; on a NaN in either, b's
// value is used.
inline D3DXVECTOR4* D3DXVec4Minimize(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b)
{
    out->x = a->x < b->x ? a->x : b->x;
    out->y = a->y < b->y ? a->y : b->y;
    out->z = a->z < b->z ? a->z : b->z;
    out->w = a->w < b->w ? a->w : b->w;
    return out;
}

// Mirrors the minimum, including the choice of b when a comparison involves NaN.
inline D3DXVECTOR4* D3DXVec4Maximize(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b)
{
    out->x = a->x > b->x ? a->x : b->x;
    out->y = a->y > b->y ? a->y : b->y;
    out->z = a->z > b->z ? a->z : b->z;
    out->w = a->w > b->w ? a->w : b->w;
    return out;
}

// A zero vector normalises to zero.
D3DXVECTOR4* D3DXVec4Normalize(D3DXVECTOR4* out, const D3DXVECTOR4* v);
// s runs from p1 at 0 to p2 at 1, with t1 and t2 as the tangents at those ends.
D3DXVECTOR4* D3DXVec4Hermite(D3DXVECTOR4* out, const D3DXVECTOR4* p1, const D3DXVECTOR4* t1,
                             const D3DXVECTOR4* p2, const D3DXVECTOR4* t2, float s);
// v * m with v as a row vector, without dividing by w.
D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m);
