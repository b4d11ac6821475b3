/*
 * Plain value type plus free functions that take pointers, write to out and return it, so calls
 * can be nested. The short component-wise functions are inline here; normalising, Hermite
 * interpolation and the matrix products are only declared, which lets the matrix and
 * four-component types stay forward declarations.
 */
#pragma once
// Two-component float vector with the D3DX operators and the D3DXVec2 functions.

#include <cmath>

struct D3DXMATRIX;
struct D3DXVECTOR4;

struct D3DXVECTOR2 {
    float x, y;

    // port: zeroed instead of left undefined, so a forgotten initialisation reads 0.
    constexpr D3DXVECTOR2() : x(0.0f), y(0.0f) {}
    // Reads two consecutive floats from f; explicit, so a bare float pointer does not silently
    // become a vector.
    explicit D3DXVECTOR2(const float* f) : x(f[0]), y(f[1]) {}
    constexpr D3DXVECTOR2(float fx, float fy) : x(fx), y(fy) {}

    // Lets a vector be indexed or passed where a float array is expected; this relies on y
    // directly following x in memory.
    operator float*() { return &x; }
    operator const float*() const { return &x; }

    D3DXVECTOR2& operator+=(const D3DXVECTOR2& v) { x += v.x; y += v.y; return *this; }
    D3DXVECTOR2& operator-=(const D3DXVECTOR2& v) { x -= v.x; y -= v.y; return *this; }
    D3DXVECTOR2& operator*=(float f) { x *= f; y *= f; return *this; }
    // Multiplies by the reciprocal, so the last bit can differ from a true division per component.
    // A zero f yields infinities or NaN, not a trap, under IEEE arithmetic.
    D3DXVECTOR2& operator/=(float f) { const float inv = 1.0f / f; x *= inv; y *= inv; return *this; }

    D3DXVECTOR2 operator+() const { return *this; }
    D3DXVECTOR2 operator-() const { return D3DXVECTOR2(-x, -y); }

    D3DXVECTOR2 operator+(const D3DXVECTOR2& v) const { return D3DXVECTOR2(x + v.x, y + v.y); }
    D3DXVECTOR2 operator-(const D3DXVECTOR2& v) const { return D3DXVECTOR2(x - v.x, y - v.y); }
    D3DXVECTOR2 operator*(float f) const { return D3DXVECTOR2(x * f, y * f); }
    D3DXVECTOR2 operator/(float f) const { const float inv = 1.0f / f; return D3DXVECTOR2(x * inv, y * inv); }
    friend D3DXVECTOR2 operator*(float f, const D3DXVECTOR2& v) { return D3DXVECTOR2(f * v.x, f * v.y); }

    // Exact comparison without tolerance: 0 equals -0, and a vector holding NaN is unequal even to
    // itself.
    bool operator==(const D3DXVECTOR2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const D3DXVECTOR2& v) const { return !(*this == v); }
};

// Guards the tightly packed layout that the float pointer conversions depend on.
static_assert(sizeof(D3DXVECTOR2) == 8);

inline float D3DXVec2Length(const D3DXVECTOR2* v) { return sqrtf(v->x * v->x + v->y * v->y); }
// Saves the square root when lengths are only compared with each other.
inline float D3DXVec2LengthSq(const D3DXVECTOR2* v) { return v->x * v->x + v->y * v->y; }
inline float D3DXVec2Dot(const D3DXVECTOR2* a, const D3DXVECTOR2* b) { return a->x * b->x + a->y * b->y; }
// z of the 3D cross product: positive when b lies counter-clockwise of a.
inline float D3DXVec2CCW(const D3DXVECTOR2* a, const D3DXVECTOR2* b) { return a->x * b->y - a->y * b->x; }

// Each component is read before it is overwritten, so out may be a or b.
inline D3DXVECTOR2* D3DXVec2Add(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b)
{
    out->x = a->x + b->x;
    out->y = a->y + b->y;
    return out;
}

inline D3DXVECTOR2* D3DXVec2Subtract(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b)
{
    out->x = a->x - b->x;
    out->y = a->y - b->y;
    return out;
}

inline D3DXVECTOR2* D3DXVec2Scale(D3DXVECTOR2* out, const D3DXVECTOR2* v, float s)
{
    out->x = v->x * s;
    out->y = v->y * s;
    return out;
}

// s is not clamped: from 10 to 20, s = 0.25 gives 12.5 and s = 1.5 extrapolates to 25.
inline D3DXVECTOR2* D3DXVec2Lerp(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b, float s)
{
    out->x = a->x + s * (b->x - a->x);
    out->y = a->y + s * (b->y - a->y);
    return out;
}

// Works per component, so the result may equal neither input: (1, 5) and (3, 2) give (1, 2). If
// either value is NaN the comparison fails and b's component is taken.
inline D3DXVECTOR2* D3DXVec2Minimize(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b)
{
    out->x = a->x < b->x ? a->x : b->x;
    out->y = a->y < b->y ? a->y : b->y;
    return out;
}

inline D3DXVECTOR2* D3DXVec2Maximize(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b)
{
    out->x = a->x > b->x ? a->x : b->x;
    out->y = a->y > b->y ? a->y : b->y;
    return out;
}

// A zero vector normalises to zero.
D3DXVECTOR2* D3DXVec2Normalize(D3DXVECTOR2* out, const D3DXVECTOR2* v);
D3DXVECTOR2* D3DXVec2Hermite(D3DXVECTOR2* out, const D3DXVECTOR2* p1, const D3DXVECTOR2* t1,
                             const D3DXVECTOR2* p2, const D3DXVECTOR2* t2, float s);
// (x, y, 0, 1) * m, no divide.
D3DXVECTOR4* D3DXVec2Transform(D3DXVECTOR4* out, const D3DXVECTOR2* v, const D3DXMATRIX* m);
// The same product, then x and y divided by the resulting w.
D3DXVECTOR2* D3DXVec2TransformCoord(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m);
// (x, y, 0, 0) * m, keeping x and y only.
D3DXVECTOR2* D3DXVec2TransformNormal(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m);
