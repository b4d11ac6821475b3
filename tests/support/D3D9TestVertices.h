#pragma once

// Vertex layouts and matrices that device tests draw with: the pre-transformed screen-quad
// vertex of the 2D quads, a position-and-colour vertex, and the identity and left-handed
// orthographic matrices.

#include "platform/d3d/D3D9Enums.h"
#include "platform/d3d/D3D9Types.h"

#include <cstring>

// The pre-transformed vertex of the 2D quads (XYZRHW | DIFFUSE | TEX1).
struct ScreenVertex {
    float x, y, z, rhw;
    DWORD color;
    float u, v;
};
static_assert(sizeof(ScreenVertex) == 28);
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The screen quads of a draw of ScreenVertex: a fan of two triangles is one quad, a triangle
// list one quad per pair of triangles, each pair a fan's two (as quads drawn together come).
// `quad` is given each quad's first vertex: [0] is its top-left corner, [2] its bottom-right.
// Other draws give none. FALSE when a pair of the list is not a fan's two triangles.
template <class Quad>
bool ForEachScreenQuad(D3DPRIMITIVETYPE type, UINT count, const void* data, UINT stride, Quad&& quad)
{
    if (stride != sizeof(ScreenVertex))
        return true;
    const auto* v = static_cast<const ScreenVertex*>(data);
    if (type == D3DPT_TRIANGLEFAN && count == 2) {
        quad(v);
        return true;
    }
    if (type != D3DPT_TRIANGLELIST || count % 2 != 0)
        return true;
    bool fans = true;
    for (UINT i = 0; i < count / 2; ++i, v += 6) {
        fans = fans && std::memcmp(&v[3], &v[0], sizeof(ScreenVertex)) == 0 &&
               std::memcmp(&v[4], &v[2], sizeof(ScreenVertex)) == 0;
        quad(v);
    }
    return fans;
}

// A position with a diffuse colour (XYZ | DIFFUSE).
struct ColorVertex {
    float x, y, z;
    DWORD color;
};
static_assert(sizeof(ColorVertex) == 16);
constexpr DWORD kColorFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

inline D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Left-handed orthographic projection, depth zn..zf to 0..1, as the game's math library makes it.
inline D3DMATRIX OrthoLH(float w, float h, float zn, float zf)
{
    D3DMATRIX m{};
    m._11 = 2.0f / w;
    m._22 = 2.0f / h;
    m._33 = 1.0f / (zf - zn);
    m._43 = zn / (zn - zf);
    m._44 = 1.0f;
    return m;
}
