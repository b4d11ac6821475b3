#pragma once
// The plain Direct3D 9 value types shared by the device layer and the D3DX math.
// Layouts match Direct3D 9 exactly: game records store these structs as raw bytes.

#include "platform/win32/WinTypes.h"

struct D3DVECTOR {
    float x, y, z;
};

struct D3DMATRIX {
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
};

struct D3DCOLORVALUE {
    float r, g, b, a;
};

struct D3DVIEWPORT9 {
    DWORD X;
    DWORD Y;
    DWORD Width;
    DWORD Height;
    float MinZ;
    float MaxZ;
};

// 0xAARRGGBB
using D3DCOLOR = DWORD;

constexpr D3DCOLOR D3DCOLOR_ARGB(DWORD a, DWORD r, DWORD g, DWORD b)
{
    return ((a & 0xFFu) << 24) | ((r & 0xFFu) << 16) | ((g & 0xFFu) << 8) | (b & 0xFFu);
}

constexpr D3DCOLOR D3DCOLOR_RGBA(DWORD r, DWORD g, DWORD b, DWORD a)
{
    return D3DCOLOR_ARGB(a, r, g, b);
}

constexpr D3DCOLOR D3DCOLOR_XRGB(DWORD r, DWORD g, DWORD b)
{
    return D3DCOLOR_ARGB(0xFF, r, g, b);
}

namespace d3d_detail {
// port: a channel outside 0..1 saturates; a bare float-to-unsigned cast of a
// negative or oversized value is undefined and wrapped to a random shade.
constexpr DWORD ChannelToByte(float v)
{
    const float scaled = v * 255.0f;
    if (!(scaled > 0.0f)) { // also catches NaN
        return 0;
    }
    if (scaled >= 255.0f) {
        return 255;
    }
    return static_cast<DWORD>(scaled);
}
} // namespace d3d_detail

constexpr D3DCOLOR D3DCOLOR_COLORVALUE(float r, float g, float b, float a)
{
    return D3DCOLOR_RGBA(d3d_detail::ChannelToByte(r), d3d_detail::ChannelToByte(g),
                         d3d_detail::ChannelToByte(b), d3d_detail::ChannelToByte(a));
}

static_assert(sizeof(D3DVECTOR) == 12);
static_assert(sizeof(D3DMATRIX) == 64);
static_assert(sizeof(D3DCOLORVALUE) == 16);
static_assert(sizeof(D3DVIEWPORT9) == 24);
static_assert(sizeof(D3DCOLOR) == 4);
