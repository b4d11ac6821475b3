#pragma once
// Turns Direct3D vertices into the form the GL device draws, in place.

#include <cstddef>

#include "platform/d3d/CFvfLayout.h"

// For count vertices of the layout, stride bytes apart: D3DCOLOR fields (B, G, R, A in
// memory) become R, G, B, A bytes, and pre-transformed positions (x, y, z, rhw) become the
// homogeneous (x/rhw, y/rhw, z/rhw, 1/rhw), so GL interpolates them as Direct3D does.
void ConvertVerticesForGl(BYTE* vertices, size_t count, UINT stride, const CFvfLayout& layout);
