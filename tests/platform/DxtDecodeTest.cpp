// The CPU decoder of DXT1/DXT3/DXT5 blocks.

#include "platform/d3d/DxtDecode.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

struct Texel {
    uint8_t b, g, r, a;
    bool operator==(const Texel&) const = default;
};

void PrintTo(const Texel& t, std::ostream* os)
{
    *os << "bgra(" << int(t.b) << "," << int(t.g) << "," << int(t.r) << "," << int(t.a) << ")";
}

using Block = std::vector<uint8_t>;

// A colour block: two 5:6:5 end points and sixteen 2-bit indices, texel 0 first.
Block ColorBlock(uint16_t c0, uint16_t c1, const std::array<int, 16>& index)
{
    uint32_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        bits |= static_cast<uint32_t>(index[i]) << (2 * i);
    }
    return {static_cast<uint8_t>(c0), static_cast<uint8_t>(c0 >> 8), static_cast<uint8_t>(c1),
            static_cast<uint8_t>(c1 >> 8), static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
            static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
}

// Each row of the 4x4 block uses the indices 0, 1, 2, 3 from left to right.
constexpr std::array<int, 16> kColumnIndices = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3};

std::vector<Texel> Decode(D3DFORMAT format, const Block& blocks, uint32_t pitch, uint32_t w, uint32_t h)
{
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4, 0xCD);   // exact size: ASan sees any overrun
    EXPECT_TRUE(DecodeDxtToBgra(format, blocks.data(), pitch, w, h, out.data()));
    std::vector<Texel> texels;
    for (size_t i = 0; i < out.size(); i += 4) {
        texels.push_back({out[i], out[i + 1], out[i + 2], out[i + 3]});
    }
    return texels;
}

} // namespace

TEST(DxtDecodeTest, Dxt1PaletteFollowsTheOrderOfTheEndPoints)
{
    struct Case {
        const char* name;
        uint16_t c0, c1;
        std::array<Texel, 4> palette;
    };
    const Case cases[] = {
        // c0 > c1: four opaque colours, the middle two at thirds.
        {"red over blue", 0xF800, 0x001F, {{{0, 0, 255, 255}, {255, 0, 0, 255}, {85, 0, 170, 255}, {170, 0, 85, 255}}}},
        // c0 <= c1: three colours, the third halfway, and index 3 transparent black.
        {"black under red", 0x0000, 0x8000, {{{0, 0, 0, 255}, {0, 0, 132, 255}, {0, 0, 66, 255}, {0, 0, 0, 0}}}},
        {"equal end points", 0xFFFF, 0xFFFF,
         {{{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {0, 0, 0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Texel> texels = Decode(D3DFMT_DXT1, ColorBlock(c.c0, c.c1, kColumnIndices), 8, 4, 4);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                EXPECT_EQ(texels[y * 4 + x], c.palette[x]) << "texel " << x << "," << y;
            }
        }
    }
}

TEST(DxtDecodeTest, Dxt3TakesExplicitAlphaAndAlwaysFourColours)
{
    // Alpha nibble of texel i is i; the colour block has c0 < c1, which must not switch
    // DXT3 into the transparent three-colour mode.
    Block block;
    for (int i = 0; i < 16; i += 2) {
        block.push_back(static_cast<uint8_t>(i | ((i + 1) << 4)));
    }
    const Block color = ColorBlock(0x0000, 0xFFFF, kColumnIndices);
    block.insert(block.end(), color.begin(), color.end());

    const std::vector<Texel> texels = Decode(D3DFMT_DXT3, block, 16, 4, 4);
    const uint8_t grey[4] = {0, 255, 85, 170};
    for (int i = 0; i < 16; ++i) {
        const uint8_t g = grey[i % 4];
        EXPECT_EQ(texels[i], (Texel{g, g, g, static_cast<uint8_t>(i * 17)})) << "texel " << i;
    }
}

TEST(DxtDecodeTest, Dxt5InterpolatesEightOrSixAlphas)
{
    struct Case {
        const char* name;
        uint8_t a0, a1;
        std::array<uint8_t, 8> alphas;   // by 3-bit index
    };
    const Case cases[] = {
        {"a0 > a1: six steps between", 70, 0, {70, 0, 60, 50, 40, 30, 20, 10}},
        {"a0 <= a1: four steps, then 0 and 255", 0, 100, {0, 100, 20, 40, 60, 80, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Texel i uses alpha index i % 8.
        uint64_t bits = 0;
        for (int i = 0; i < 16; ++i) {
            bits |= static_cast<uint64_t>(i % 8) << (3 * i);
        }
        Block block = {c.a0, c.a1};
        for (int i = 0; i < 6; ++i) {
            block.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        }
        const Block color = ColorBlock(0xF800, 0xF800, {});
        block.insert(block.end(), color.begin(), color.end());

        const std::vector<Texel> texels = Decode(D3DFMT_DXT5, block, 16, 4, 4);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(texels[i], (Texel{0, 0, 255, c.alphas[i % 8]})) << "texel " << i;
        }
    }
}

TEST(DxtDecodeTest, EdgeBlocksAreClippedToTheImage)
{
    // A 6x5 image is 2x2 blocks; each block is one solid colour. The block rows are padded
    // to 24 bytes to check that the pitch is honoured.
    const uint16_t colors[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    const Texel expected[4] = {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {255, 255, 255, 255}};
    Block blocks;
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 2; ++col) {
            const Block b = ColorBlock(colors[row * 2 + col], 0, {});
            blocks.insert(blocks.end(), b.begin(), b.end());
        }
        blocks.insert(blocks.end(), 8, 0xEE);
    }
    const std::vector<Texel> texels = Decode(D3DFMT_DXT1, blocks, 24, 6, 5);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(texels[y * 6 + x], expected[(y / 4) * 2 + x / 4]) << "texel " << x << "," << y;
        }
    }

    // Images smaller than one block write only their own texels.
    const Block one = ColorBlock(0xF800, 0x001F, kColumnIndices);
    const std::vector<Texel> tiny = Decode(D3DFMT_DXT1, one, 8, 2, 1);
    ASSERT_EQ(tiny.size(), 2u);
    EXPECT_EQ(tiny[0], (Texel{0, 0, 255, 255}));
    EXPECT_EQ(tiny[1], (Texel{255, 0, 0, 255}));
}

TEST(DxtDecodeTest, RefusesOtherFormatsAndMissingBuffers)
{
    const Block block(16, 0);
    uint8_t out[64] = {};
    EXPECT_FALSE(DecodeDxtToBgra(D3DFMT_A8R8G8B8, block.data(), 16, 4, 4, out));
    EXPECT_FALSE(DecodeDxtToBgra(D3DFMT_DXT2, block.data(), 16, 4, 4, out));
    EXPECT_FALSE(DecodeDxtToBgra(D3DFMT_DXT1, nullptr, 8, 4, 4, out));
    EXPECT_FALSE(DecodeDxtToBgra(D3DFMT_DXT1, block.data(), 8, 4, 4, nullptr));
}
