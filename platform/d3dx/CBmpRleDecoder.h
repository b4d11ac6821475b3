#pragma once
// Expands the run-length coded pixels of 8-bit (BI_RLE8) and 4-bit (BI_RLE4) bitmaps. The
// data come from files anyone can write: every run is checked against the bytes left and
// against the image, and a run that would read past the data, run past the end of its row or
// below the last row fails the whole image.

#include <cstddef>
#include <vector>

#include "platform/d3d/D3D9Enums.h"

class CBgraImage;

class CBmpRleDecoder {
public:
    // The colour of pixels the data never sets (skipped by a delta or an early end of line or
    // of bitmap) and of indices beyond the palette: opaque black, as in a bitmap that starts
    // out cleared.
    static constexpr D3DCOLOR kUnsetColor = 0xFF000000;

    // `bits` is 8 or 4; rows are stored bottom-up from data[0]. `palette` holds the colours
    // of the indices (0xAARRGGBB). `out` becomes the width x height image, top row first.
    // False for a run that does not fit or data that end before the end-of-bitmap code.
    static bool Decode(const BYTE* data, size_t size, UINT bits, UINT width, UINT height,
                       const std::vector<D3DCOLOR>& palette, CBgraImage& out);
};
