#pragma once
// The capability record both devices start from.

#include "platform/d3d/D3D9Caps.h"

D3DCAPS9 D3DMakeCaps(bool twoSidedStencil, bool rangeFog, DWORD maxTextureSize);
