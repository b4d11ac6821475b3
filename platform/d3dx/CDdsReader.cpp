/*
 * Parses a DDS file held in memory and turns its levels into B, G, R, A images. Parse resets the
 * object, checks the header, lets ReadPixelFormat choose the formats and channel layout, then
 * walks the mip chain and records where each level lies. DecodeLevel uses that table later, so it
 * depends on an earlier successful Parse and on the file bytes still being there. Block-compressed
 * levels go to the DXT decoder, while other texels are taken apart with the channel masks.
 */
#include "platform/d3dx/CDdsReader.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "platform/d3d/D3DFormatInfo.h"
#include "platform/d3d/DxtDecode.h"
#include "platform/d3dx/CBgraImage.h"

namespace {

constexpr size_t kHeaderEnd = 128;          // magic + 124-byte header
constexpr DWORD kFlagMipMapCount = 0x20000;
constexpr DWORD kFlagDepth = 0x800000;
constexpr DWORD kCapsMipMap = 0x400000;
constexpr DWORD kCaps2CubeMap = 0x200;
constexpr DWORD kCaps2Volume = 0x200000;
constexpr DWORD kPfAlphaPixels = 0x1;
constexpr DWORD kPfFourCC = 0x4;
constexpr DWORD kPfRgb = 0x40;
constexpr DWORD kPfLuminance = 0x20000;

// Builds the value byte by byte, so it works at unaligned addresses and whatever the byte order of
// the machine. The casts come before the shifts because a byte of 0x80 or more shifted by 24 would
// not fit a signed int.
DWORD Le32(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

struct KnownLayout {
    UINT bits;
    DWORD r, g, b, a;
    D3DFORMAT format;
};

// Layouts the device stores as they are.
constexpr KnownLayout kKnownLayouts[] = {
    {32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, D3DFMT_A8R8G8B8},
    {32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0, D3DFMT_X8R8G8B8},
    {16, 0xF800, 0x07E0, 0x001F, 0, D3DFMT_R5G6B5},
    {16, 0x7C00, 0x03E0, 0x001F, 0x8000, D3DFMT_A1R5G5B5},
    {16, 0x7C00, 0x03E0, 0x001F, 0, D3DFMT_X1R5G5B5},
    {16, 0x0F00, 0x00F0, 0x000F, 0xF000, D3DFMT_A4R4G4B4},
};

} // namespace

bool CDdsReader::IsCompressed() const
{
    return D3DIsCompressedFormat(m_textureFormat);
}

// Takes the 32-byte pixel format block and sets both formats and, for uncompressed files,
// m_bitCount and m_channels. DXT files leave m_bitCount at 0, so code that divides it into bytes
// must test IsCompressed() first.
bool CDdsReader::ReadPixelFormat(const BYTE* pf)
{
    if (Le32(pf) != 32) {
        return false;
    }
    const DWORD flags = Le32(pf + 4);
    if (flags & kPfFourCC) {
        const DWORD fourCC = Le32(pf + 8);
        if (fourCC != D3DFMT_DXT1 && fourCC != D3DFMT_DXT3 && fourCC != D3DFMT_DXT5) {
            return false;   // also the extended "DX10" header and premultiplied DXT2/DXT4
        }
        m_fileFormat = m_textureFormat = static_cast<D3DFORMAT>(fourCC);
        return true;
    }
    // A luminance file keeps its one channel in the red mask; it is read into all three.
    const bool luminance = (flags & kPfLuminance) && !(flags & kPfRgb);
    if (!(flags & kPfRgb) && !luminance) {
        return false;
    }
    m_bitCount = Le32(pf + 12);
    if (m_bitCount != 16 && m_bitCount != 24 && m_bitCount != 32 && !(luminance && m_bitCount == 8)) {
        return false;
    }
    // The alpha mask counts only when the flag announces alpha; otherwise the file is treated as
    // opaque even if the field holds bits.
    const DWORD alphaMask = (flags & kPfAlphaPixels) ? Le32(pf + 28) : 0;
    const DWORD masks[4] = {Le32(pf + 16), luminance ? Le32(pf + 16) : Le32(pf + 20),
                            luminance ? Le32(pf + 16) : Le32(pf + 24), alphaMask};
    // The shift is done in 64 bits because m_bitCount may be 32, which a 32-bit shift cannot take.
    // For 16 bits this gives 0xFFFF, the highest mask that a texel can hold.
    const uint64_t fits = (uint64_t{1} << m_bitCount) - 1;
    for (int i = 0; i < 4; ++i) {
        Channel& c = m_channels[i];
        c.mask = masks[i];
        if (c.mask == 0) {
            if (i < 3) {
                // Each colour needs a mask. Only alpha may be absent, and its channel then keeps
                // mask 0, which DecodeLevel reads as opaque.
                return false;
            }
            continue;
        }
        // For mask 0x07E0 the shift is 5 and the width 6; 0x07E0 >> 5 is 0x3F, equal to (1 << 6) -
        // 1, so the bits are contiguous. A mask with a gap fails that comparison.
        c.shift = static_cast<UINT>(std::countr_zero(c.mask));
        c.bits = static_cast<UINT>(std::popcount(c.mask));
        // One run of bits inside the texel.
        if ((c.mask >> c.shift) != (c.bits == 32 ? 0xFFFFFFFFu : (1u << c.bits) - 1) || c.mask > fits) {
            return false;
        }
    }
    m_fileFormat = D3DFMT_UNKNOWN;
    for (const KnownLayout& k : kKnownLayouts) {
        if (!luminance && k.bits == m_bitCount && k.r == masks[0] && k.g == masks[1] && k.b == masks[2] &&
            k.a == masks[3]) {
            m_fileFormat = k.format;
        }
    }
    if (m_bitCount == 24 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF && masks[3] == 0) {
        m_fileFormat = D3DFMT_R8G8B8;
    }
    // Three outcomes: a known layout keeps its format for both answers, a 24-bit file stays R8G8B8
    // but gets a 32-bit texture format, and any other layout reports the 32-bit format it is
    // expanded into.
    if (m_fileFormat == D3DFMT_UNKNOWN || m_fileFormat == D3DFMT_R8G8B8) {
        m_textureFormat = masks[3] ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
        if (m_fileFormat == D3DFMT_UNKNOWN) {
            m_fileFormat = m_textureFormat;
        }
    } else {
        m_textureFormat = m_fileFormat;
    }
    return true;
}

// On failure m_levels is empty, so LevelCount() is 0 and DecodeLevel returns false. The other
// getters may already hold values from the rejected header.
bool CDdsReader::Parse(const BYTE* data, size_t size)
{
    *this = CDdsReader();
    if (!data || size < kHeaderEnd || Le32(data) != D3DMakeFourCC('D', 'D', 'S', ' ')) {
        return false;
    }
    // Offsets below count from the end of the 4-byte magic, so h + 72 is byte 76 of the file.
    const BYTE* h = data + 4;
    const DWORD flags = Le32(h + 4);
    const DWORD caps = Le32(h + 104);
    const DWORD caps2 = Le32(h + 108);
    if (Le32(h) != 124 || (flags & kFlagDepth) || (caps2 & (kCaps2CubeMap | kCaps2Volume))) {
        return false;
    }
    m_height = Le32(h + 8);
    m_width = Le32(h + 12);
    if (m_width == 0 || m_height == 0 || m_width > kMaxSide || m_height > kMaxSide) {
        return false;
    }
    if (!ReadPixelFormat(h + 72)) {
        return false;
    }
    const DWORD stored = Le32(h + 24);
    // Either flag is enough to make the stored count valid, and a count of 0 still means one
    // level. The cap on the next line keeps a huge count from adding levels after 1x1.
    UINT count = ((flags & kFlagMipMapCount) || (caps & kCapsMipMap)) && stored > 0 ? stored : 1;
    count = std::min(count, D3DFullMipCount(m_width, m_height));

    size_t offset = kHeaderEnd;
    UINT w = m_width;
    UINT hgt = m_height;
    for (UINT i = 0; i < count; ++i) {
        Level level;
        level.width = w;
        level.height = hgt;
        if (IsCompressed()) {
            level.pitch = D3DLevelPitch(m_textureFormat, w);
            level.size = static_cast<size_t>(level.pitch) * D3DLevelRows(m_textureFormat, hgt);
        } else {
            // Uncompressed rows are taken as tightly packed: a 5-texel row of 24 bits is 15 bytes,
            // without padding.
            level.pitch = w * (m_bitCount / 8);
            level.size = static_cast<size_t>(level.pitch) * hgt;
        }
        // offset never exceeds size: it starts at 128, which was checked above, and grows only by
        // sizes that fit. The subtraction below therefore cannot wrap, whereas adding offset and
        // level.size could.
        level.offset = offset;
        if (level.size > size - offset) {
            m_levels.clear();
            return false;
        }
        offset += level.size;
        m_levels.push_back(level);
        // Each side halves rounding down but stops at 1, so 8x2 is followed by 4x1, 2x1 and 1x1.
        w = std::max(1u, w / 2);
        hgt = std::max(1u, hgt / 2);
    }
    m_data = data;
    return true;
}

bool CDdsReader::DecodeLevel(UINT level, CBgraImage& out) const
{
    if (level >= m_levels.size()) {
        return false;
    }
    const Level& l = m_levels[level];
    out = CBgraImage(l.width, l.height);
    const BYTE* src = m_data + l.offset;
    if (IsCompressed()) {
        return DecodeDxtToBgra(m_textureFormat, src, l.pitch, l.width, l.height, out.Data());
    }
    const UINT bytes = m_bitCount / 8;
    for (UINT y = 0; y < l.height; ++y) {
        for (UINT x = 0; x < l.width; ++x) {
            const BYTE* p = src + static_cast<size_t>(y) * l.pitch + static_cast<size_t>(x) * bytes;
            DWORD texel = 0;
            for (UINT b = 0; b < bytes; ++b) {
                texel |= static_cast<DWORD>(p[b]) << (8 * b);
            }
            BYTE v[4] = {0, 0, 0, 0xFF};
            for (int c = 0; c < 4; ++c) {
                const Channel& ch = m_channels[c];
                if (ch.mask == 0) {
                    continue;
                }
                // Scales a channel of any width to 0..255, rounding to nearest: a 5-bit 16 becomes
                // (16 * 255 + 15) / 31 = 132, and the top value 31 becomes 255. 64 bits are needed
                // because a wide channel times 255 overflows 32.
                const uint64_t max = (uint64_t{1} << ch.bits) - 1;
                const uint64_t raw = (texel & ch.mask) >> ch.shift;
                v[c] = static_cast<BYTE>((raw * 255 + max / 2) / max);
            }
            out.Set(x, y, D3DCOLOR_ARGB(v[3], v[0], v[1], v[2]));
        }
    }
    return true;
}
