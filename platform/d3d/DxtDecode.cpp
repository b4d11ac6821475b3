/*
 * Walks an image one 4x4 block at a time, unpacks each block into sixteen texels and copies those
 * inside the image to the output. For DXT3 and DXT5 the colours are decoded first with a
 * provisional alpha, which the alpha half of the block then overwrites, so that order matters. The
 * helpers keep no state; the entry point chooses the block size and the offsets for them.
 */
#include "platform/d3d/DxtDecode.h"

#include <algorithm>

namespace {

struct Bgra {
    uint8_t b, g, r, a;
};

// Repeats the top bits of each channel in its low bits, so 0 stays 0 and the maximum reaches 255:
// red 31 gives 248 | 7 = 255, and 16 gives 128 | 4 = 132.
Bgra Expand565(uint16_t c)
{
    const unsigned r = (c >> 11) & 0x1F;
    const unsigned g = (c >> 5) & 0x3F;
    const unsigned b = c & 0x1F;
    return {static_cast<uint8_t>((b << 3) | (b >> 2)), static_cast<uint8_t>((g << 2) | (g >> 4)),
            static_cast<uint8_t>((r << 3) | (r >> 2)), 255};
}

// weightA * a + weightB * b over their sum, rounded.
uint8_t Mix(unsigned a, unsigned weightA, unsigned b, unsigned weightB)
{
    const unsigned total = weightA + weightB;
    return static_cast<uint8_t>((a * weightA + b * weightB + total / 2) / total);
}

Bgra MixColor(Bgra a, unsigned weightA, Bgra b, unsigned weightB)
{
    return {Mix(a.b, weightA, b.b, weightB), Mix(a.g, weightA, b.g, weightB), Mix(a.r, weightA, b.r, weightB), 255};
}

// The four colours of a colour block; with `threeColorMode` allowed and c0 <= c1 the block
// has three colours and a transparent black (DXT1 only).
void DecodeColorBlock(const uint8_t* block, bool threeColorModeAllowed, Bgra out[16])
{
    const uint16_t c0 = static_cast<uint16_t>(block[0] | (block[1] << 8));
    const uint16_t c1 = static_cast<uint16_t>(block[2] | (block[3] << 8));
    Bgra palette[4];
    palette[0] = Expand565(c0);
    palette[1] = Expand565(c1);
    // The raw 16-bit values are compared, not the expanded colours: their order is the mode flag
    // of a DXT1 block.
    if (c0 > c1 || !threeColorModeAllowed) {
        palette[2] = MixColor(palette[0], 2, palette[1], 1);
        palette[3] = MixColor(palette[0], 1, palette[1], 2);
    } else {
        palette[2] = MixColor(palette[0], 1, palette[1], 1);
        palette[3] = {0, 0, 0, 0};
    }
    // Two bits per texel, lowest first, row by row: texel 5 (second row, second column) uses bits
    // 10 and 11.
    const uint32_t indices = static_cast<uint32_t>(block[4]) | (static_cast<uint32_t>(block[5]) << 8) |
                             (static_cast<uint32_t>(block[6]) << 16) | (static_cast<uint32_t>(block[7]) << 24);
    for (int i = 0; i < 16; ++i) {
        out[i] = palette[(indices >> (2 * i)) & 3];
    }
}

void DecodeExplicitAlpha(const uint8_t* block, Bgra texels[16])
{
    for (int i = 0; i < 16; ++i) {
        const unsigned nibble = (block[i / 2] >> ((i % 2) * 4)) & 0xF;
        // 17 spreads 0..15 evenly over 0..255: 8 becomes 136 and 15 becomes 255.
        texels[i].a = static_cast<uint8_t>(nibble * 17);
    }
}

void DecodeInterpolatedAlpha(const uint8_t* block, Bgra texels[16])
{
    const unsigned a0 = block[0];
    const unsigned a1 = block[1];
    uint8_t alpha[8];
    alpha[0] = static_cast<uint8_t>(a0);
    alpha[1] = static_cast<uint8_t>(a1);
    // The order of the endpoints picks six blended steps, or four plus fixed 0 and 255. With 70
    // and 0, alpha[2] is (70 * 6 + 3) / 7 = 60; with 0 and 50 it is (50 + 2) / 5 = 10.
    if (a0 > a1) {
        for (unsigned i = 1; i < 7; ++i) {
            alpha[i + 1] = Mix(a0, 7 - i, a1, i);
        }
    } else {
        for (unsigned i = 1; i < 5; ++i) {
            alpha[i + 1] = Mix(a0, 5 - i, a1, i);
        }
        alpha[6] = 0;
        alpha[7] = 255;
    }
    // Sixteen 3-bit indices fill 48 bits and may straddle bytes (texel 2 uses bits 6 to 8), so all
    // six bytes are joined first.
    uint64_t indices = 0;
    for (int i = 0; i < 6; ++i) {
        indices |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    }
    for (int i = 0; i < 16; ++i) {
        texels[i].a = alpha[(indices >> (3 * i)) & 7];
    }
}

} // namespace

bool DecodeDxtToBgra(D3DFORMAT format, const uint8_t* blocks, uint32_t blockPitch, uint32_t width, uint32_t height,
                     uint8_t* bgra)
{
    if ((format != D3DFMT_DXT1 && format != D3DFMT_DXT3 && format != D3DFMT_DXT5) || !blocks || !bgra) {
        return false;
    }
    const uint32_t blockBytes = format == D3DFMT_DXT1 ? 8 : 16;
    // Rounds up so that a partial block counts: width 5 gives 2 blocks, the second supplying one
    // column. A zero size gives no blocks and still answers true.
    const uint32_t blocksWide = (width + 3) / 4;
    const uint32_t blocksHigh = (height + 3) / 4;
    for (uint32_t by = 0; by < blocksHigh; ++by) {
        for (uint32_t bx = 0; bx < blocksWide; ++bx) {
            const uint8_t* block = blocks + static_cast<size_t>(by) * blockPitch + static_cast<size_t>(bx) * blockBytes;
            Bgra texels[16];
            if (format == D3DFMT_DXT1) {
                DecodeColorBlock(block, true, texels);
            } else {
                // The alpha data takes the first 8 bytes and the colours the last 8.
                DecodeColorBlock(block + 8, false, texels);
                if (format == D3DFMT_DXT3) {
                    DecodeExplicitAlpha(block, texels);
                } else {
                    DecodeInterpolatedAlpha(block, texels);
                }
            }
            // Blocks on the right and bottom edge may reach past a size that is not a multiple of 4.
            const uint32_t rows = std::min(4u, height - by * 4);
            const uint32_t cols = std::min(4u, width - bx * 4);
            for (uint32_t y = 0; y < rows; ++y) {
                uint8_t* dst = bgra + (static_cast<size_t>(by) * 4 + y) * width * 4 + static_cast<size_t>(bx) * 16;
                for (uint32_t x = 0; x < cols; ++x) {
                    const Bgra& t = texels[y * 4 + x];
                    dst[x * 4 + 0] = t.b;
                    dst[x * 4 + 1] = t.g;
                    dst[x * 4 + 2] = t.r;
                    dst[x * 4 + 3] = t.a;
                }
            }
        }
    }
    return true;
}
