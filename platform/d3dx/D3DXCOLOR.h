/*
 * Holds a colour as four floats and offers arithmetic on it, as operators and as D3DX-style
 * functions built on them or on the channels directly. Values are not clamped during arithmetic,
 * so sums may leave 0..1 until the colour is converted to a DWORD. Alpha takes part like the other
 * channels, except in D3DXColorNegative.
 */
#pragma once
// Float RGBA colour with the D3DX operators, convertible to and from D3DCOLOR.

#include "platform/d3d/D3D9Types.h"

struct D3DXCOLOR {
    float r, g, b, a;

    // port: zeroed instead of left undefined, so a forgotten initialisation reads 0.
    constexpr D3DXCOLOR() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    D3DXCOLOR(DWORD argb);
    // f must point to four floats in the order r, g, b, a.
    explicit D3DXCOLOR(const float* f) : r(f[0]), g(f[1]), b(f[2]), a(f[3]) {}
    constexpr D3DXCOLOR(const D3DCOLORVALUE& c) : r(c.r), g(c.g), b(c.b), a(c.a) {}
    constexpr D3DXCOLOR(float fr, float fg, float fb, float fa) : r(fr), g(fg), b(fb), a(fa) {}

    // Each channel is clamped to 0..1 and rounded to 8 bits.
    operator DWORD() const;

    // Exposes the channels as an array starting at r, which relies on the member order and on
    // there being no padding.
    operator float*() { return &r; }
    operator const float*() const { return &r; }
    operator D3DCOLORVALUE() const { return D3DCOLORVALUE{r, g, b, a}; }

    D3DXCOLOR& operator+=(const D3DXCOLOR& c) { r += c.r; g += c.g; b += c.b; a += c.a; return *this; }
    D3DXCOLOR& operator-=(const D3DXCOLOR& c) { r -= c.r; g -= c.g; b -= c.b; a -= c.a; return *this; }
    D3DXCOLOR& operator*=(float f) { r *= f; g *= f; b *= f; a *= f; return *this; }
    D3DXCOLOR& operator/=(float f)
    {
        // One division, then four products. With f of 0 the reciprocal is infinite, and a channel
        // of 0 becomes NaN.
        const float inv = 1.0f / f;
        r *= inv; g *= inv; b *= inv; a *= inv;
        return *this;
    }

    D3DXCOLOR operator+() const { return *this; }
    D3DXCOLOR operator-() const { return D3DXCOLOR(-r, -g, -b, -a); }

    D3DXCOLOR operator+(const D3DXCOLOR& c) const { return D3DXCOLOR(r + c.r, g + c.g, b + c.b, a + c.a); }
    D3DXCOLOR operator-(const D3DXCOLOR& c) const { return D3DXCOLOR(r - c.r, g - c.g, b - c.b, a - c.a); }
    D3DXCOLOR operator*(float f) const { return D3DXCOLOR(r * f, g * f, b * f, a * f); }
    D3DXCOLOR operator/(float f) const
    {
        const float inv = 1.0f / f;
        return D3DXCOLOR(r * inv, g * inv, b * inv, a * inv);
    }
    friend D3DXCOLOR operator*(float f, const D3DXCOLOR& c) { return D3DXCOLOR(f * c.r, f * c.g, f * c.b, f * c.a); }

    // Exact comparison without tolerance; a colour holding NaN is not equal even to itself.
    bool operator==(const D3DXCOLOR& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const D3DXCOLOR& c) const { return !(*this == c); }
};

static_assert(sizeof(D3DXCOLOR) == 16);

// The sum is complete before out is written, so out may be c1 or c2. Returning out lets calls be
// nested.
inline D3DXCOLOR* D3DXColorAdd(D3DXCOLOR* out, const D3DXCOLOR* c1, const D3DXCOLOR* c2)
{
    *out = *c1 + *c2;
    return out;
}

inline D3DXCOLOR* D3DXColorSubtract(D3DXCOLOR* out, const D3DXCOLOR* c1, const D3DXCOLOR* c2)
{
    *out = *c1 - *c2;
    return out;
}

inline D3DXCOLOR* D3DXColorScale(D3DXCOLOR* out, const D3DXCOLOR* c, float s)
{
    *out = *c * s;
    return out;
}

// Channel by channel product.
inline D3DXCOLOR* D3DXColorModulate(D3DXCOLOR* out, const D3DXCOLOR* c1, const D3DXCOLOR* c2)
{
    *out = D3DXCOLOR(c1->r * c2->r, c1->g * c2->g, c1->b * c2->b, c1->a * c2->a);
    return out;
}

// s is not limited to 0..1: 0 gives c1, 1 gives c2, and 1.5 between 0.2 and 0.6 gives 0.2 + 1.5 *
// 0.4 = 0.8.
inline D3DXCOLOR* D3DXColorLerp(D3DXCOLOR* out, const D3DXCOLOR* c1, const D3DXCOLOR* c2, float s)
{
    *out = D3DXCOLOR(c1->r + s * (c2->r - c1->r), c1->g + s * (c2->g - c1->g),
                     c1->b + s * (c2->b - c1->b), c1->a + s * (c2->a - c1->a));
    return out;
}

// 1 - r, 1 - g, 1 - b; alpha kept.
inline D3DXCOLOR* D3DXColorNegative(D3DXCOLOR* out, const D3DXCOLOR* c)
{
    *out = D3DXCOLOR(1.0f - c->r, 1.0f - c->g, 1.0f - c->b, c->a);
    return out;
}
