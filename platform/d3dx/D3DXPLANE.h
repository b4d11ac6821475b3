#pragma once
// Plane a*x + b*y + c*z + d = 0 with the D3DX operators and the D3DXPlane functions.

#include <cmath>

struct D3DXVECTOR3;
struct D3DXVECTOR4;

struct D3DXPLANE {
    float a, b, c, d;

    // port: zeroed instead of left undefined, so a forgotten initialisation reads 0.
    constexpr D3DXPLANE() : a(0.0f), b(0.0f), c(0.0f), d(0.0f) {}
    explicit D3DXPLANE(const float* f) : a(f[0]), b(f[1]), c(f[2]), d(f[3]) {}
    constexpr D3DXPLANE(float fa, float fb, float fc, float fd) : a(fa), b(fb), c(fc), d(fd) {}

    operator float*() { return &a; }
    operator const float*() const { return &a; }

    D3DXPLANE& operator*=(float f) { a *= f; b *= f; c *= f; d *= f; return *this; }
    D3DXPLANE& operator/=(float f)
    {
        const float inv = 1.0f / f;
        a *= inv; b *= inv; c *= inv; d *= inv;
        return *this;
    }

    D3DXPLANE operator+() const { return *this; }
    D3DXPLANE operator-() const { return D3DXPLANE(-a, -b, -c, -d); }

    D3DXPLANE operator*(float f) const { return D3DXPLANE(a * f, b * f, c * f, d * f); }
    D3DXPLANE operator/(float f) const
    {
        const float inv = 1.0f / f;
        return D3DXPLANE(a * inv, b * inv, c * inv, d * inv);
    }
    friend D3DXPLANE operator*(float f, const D3DXPLANE& p) { return D3DXPLANE(f * p.a, f * p.b, f * p.c, f * p.d); }

    bool operator==(const D3DXPLANE& p) const { return a == p.a && b == p.b && c == p.c && d == p.d; }
    bool operator!=(const D3DXPLANE& p) const { return !(*this == p); }
};

static_assert(sizeof(D3DXPLANE) == 16);

// plane . (x, y, z, w)
float D3DXPlaneDot(const D3DXPLANE* p, const D3DXVECTOR4* v);
// plane . (x, y, z, 1): the signed distance when the plane is normalised.
float D3DXPlaneDotCoord(const D3DXPLANE* p, const D3DXVECTOR3* v);
// plane . (x, y, z, 0)
float D3DXPlaneDotNormal(const D3DXPLANE* p, const D3DXVECTOR3* v);

D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* out, const D3DXVECTOR3* point, const D3DXVECTOR3* normal);
// Normal = normalize((v2 - v1) x (v3 - v1)).
D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2,
                               const D3DXVECTOR3* v3);
// Scales so that (a, b, c) has unit length; a plane with a zero normal becomes zero.
D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* p);
// Where the infinite line through v1 and v2 meets the plane; null when the
// line is parallel to it.
D3DXVECTOR3* D3DXPlaneIntersectLine(D3DXVECTOR3* out, const D3DXPLANE* p, const D3DXVECTOR3* v1,
                                    const D3DXVECTOR3* v2);
