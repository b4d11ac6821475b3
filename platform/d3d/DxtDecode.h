#pragma once
// Decodes DXT1/DXT3/DXT5 blocks on the CPU for GL drivers without S3TC.

#include <cstdint>

#include "platform/d3d/D3D9Enums.h"

// Decodes a width x height image stored as rows of 4x4 blocks (blockPitch bytes from one block
// row to the next) into 32-bit pixels in memory order B, G, R, A, width * 4 bytes per row.
// Answers false for a format other than DXT1, DXT3, DXT5 or missing buffers.
bool DecodeDxtToBgra(D3DFORMAT format, const uint8_t* blocks, uint32_t blockPitch, uint32_t width, uint32_t height,
                     uint8_t* bgra);
