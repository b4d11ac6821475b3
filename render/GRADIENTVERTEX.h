#pragma once
// The vertex of every map piece and model mesh, as the pieces keep it in memory and as the
// vertex-colour buffers lay it out: position, normal, ARGB colour, u, v.

#include "platform/win32/WinTypes.h"

#include <cstdint>

struct GRADIENTVERTEX {
    float x = 0.0f, y = 0.0f, z = 0.0f;      // position
    float nx = 0.0f, ny = 0.0f, nz = 0.0f;   // normal
    DWORD color = 0;                          // alpha in the top byte, then red, green, blue
    float tu = 0.0f, tv = 0.0f;
};
static_assert(sizeof(GRADIENTVERTEX) == 36, "GRADIENTVERTEX is a 36-byte vertex layout");
