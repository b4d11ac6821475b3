#pragma once
// Memory layout of the texture formats the device supports.

#include "platform/d3d/D3D9Enums.h"

bool D3DIsTextureFormatSupported(D3DFORMAT format);
bool D3DIsCompressedFormat(D3DFORMAT format);
// Bytes per pixel of an uncompressed format, bytes per 4x4 block of a compressed one.
UINT D3DFormatUnitBytes(D3DFORMAT format);
// Bytes from one row (of pixels, or of 4x4 blocks) to the next.
UINT D3DLevelPitch(D3DFORMAT format, UINT width);
// Rows of pixels, or of 4x4 blocks.
UINT D3DLevelRows(D3DFORMAT format, UINT height);
// Number of levels of a full chain down to 1x1.
UINT D3DFullMipCount(UINT width, UINT height);
