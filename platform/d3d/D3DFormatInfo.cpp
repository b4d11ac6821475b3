/*
 * Answers size questions about texture formats: bytes per row, rows per level and the length of a
 * full mip chain. Compressed formats count in blocks of 4x4 pixels, the others in pixels.
 */
#include "platform/d3d/D3DFormatInfo.h"

#include <algorithm>

bool D3DIsTextureFormatSupported(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_DXT1:
    case D3DFMT_DXT3:
    case D3DFMT_DXT5:
        return true;
    default:
        return false;
    }
}

bool D3DIsCompressedFormat(D3DFORMAT format)
{
    return format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5;
}

// Bytes per pixel, or per 4x4 block for DXT; 0 for other formats, which makes their pitch 0 too.
UINT D3DFormatUnitBytes(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 4;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
        return 2;
    case D3DFMT_DXT1:
        return 8;
    case D3DFMT_DXT3:
    case D3DFMT_DXT5:
        return 16;
    default:
        return 0;
    }
}

UINT D3DLevelPitch(D3DFORMAT format, UINT width)
{
    if (D3DIsCompressedFormat(format)) {
        // Partial blocks round up: DXT1 at width 5 gives 2 blocks, 16 bytes.
        return std::max(1u, (width + 3) / 4) * D3DFormatUnitBytes(format);
    }
    return width * D3DFormatUnitBytes(format);
}

UINT D3DLevelRows(D3DFORMAT format, UINT height)
{
    if (D3DIsCompressedFormat(format)) {
        return std::max(1u, (height + 3) / 4);
    }
    return height;
}

// Halves the larger side down to 1: 256x64 gives 9 levels.
UINT D3DFullMipCount(UINT width, UINT height)
{
    UINT size = std::max(width, height);
    UINT levels = 1;
    while (size > 1) {
        size /= 2;
        ++levels;
    }
    return levels;
}
