/*
 * Identifies an image file by its first bytes, checks its size, and decodes it to top-down B, G,
 * R, A. Parse must come first: it records the type, size and alpha that Decode relies on, and
 * keeps a pointer to the caller's bytes. BMP headers are read here before stb_image sees the file.
 * A run-length coded BMP sets m_rleBits, which steers both Parse and Decode away from stb_image
 * and towards CBmpRleDecoder.
 */
#include "platform/d3dx/CStbImageReader.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include <stb_image.h>

#include "platform/d3dx/CBgraImage.h"
#include "platform/d3dx/CBmpRleDecoder.h"

namespace {

DWORD Le32(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

WORD Le16(const BYTE* p)
{
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

// The cast to BYTE matters where char is signed: 0x89 in a magic string would otherwise be
// negative and never equal the byte from the file.
bool StartsWith(const BYTE* data, size_t size, const char* magic, size_t n)
{
    if (size < n) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (data[i] != static_cast<BYTE>(magic[i])) {
            return false;
        }
    }
    return true;
}

constexpr DWORD kBiRle8 = 1;
constexpr DWORD kBiRle4 = 2;
constexpr DWORD kBiBitFields = 3;

} // namespace

// Reads the colour table that follows the 14-byte file header and the info header. A colorsUsed of
// 0 means the full table, 16 entries for 4 bits, and larger counts are cut to that. Entries are
// four bytes; the 12-byte header never gets here because its compression stays 0.
bool CStbImageReader::ReadBmpPalette(UINT headerSize, UINT bits, DWORD colorsUsed, DWORD offset)
{
    const DWORD most = DWORD{1} << bits;
    const DWORD count = colorsUsed == 0 ? most : std::min(colorsUsed, most);
    const size_t start = 14 + static_cast<size_t>(headerSize);
    // The table has to end before the pixels, and the caller has checked that offset lies within
    // the file, so this one test bounds the reads below. With a 40-byte header and 256 colours,
    // offset must be at least 54 + 1024 = 1078.
    if (start + static_cast<size_t>(count) * 4 > offset) {
        return false;
    }
    m_palette.clear();
    for (DWORD i = 0; i < count; ++i) {
        const BYTE* entry = m_data + start + static_cast<size_t>(i) * 4;   // B, G, R, unused
        m_palette.push_back(D3DCOLOR_ARGB(0xFF, entry[2], entry[1], entry[0]));
    }
    return true;
}

// Validates a BMP header and stores the size, plus the palette and pixel start for run-length
// coding. m_fileFormat is set only for 24 bits; Parse fills in the others once it knows whether
// there is alpha.
bool CStbImageReader::ParseBmpHeader()
{
    if (m_size < 18) {
        return false;
    }
    const DWORD offset = Le32(m_data + 10);
    const DWORD headerSize = Le32(m_data + 14);
    if (headerSize != 12 && headerSize != 40 && headerSize != 56 && headerSize != 108 && headerSize != 124) {
        return false;
    }
    // headerSize is one of the five values above, so adding 14 cannot overflow, and passing this
    // test puts every header field read below inside the file.
    if (m_size < 14 + headerSize || offset < 14 + headerSize || offset > m_size) {
        return false;
    }
    const BYTE* h = m_data + 14;
    // 64 bits let the most negative 32-bit height be negated without overflow; it becomes
    // 2147483648 and is then refused as too large.
    int64_t width = 0;
    int64_t height = 0;
    UINT planes = 0;
    UINT bits = 0;
    DWORD compression = 0;
    DWORD colorsUsed = 0;
    if (headerSize == 12) {
        width = Le16(h + 4);
        height = Le16(h + 6);
        planes = Le16(h + 8);
        bits = Le16(h + 10);
    } else {
        width = static_cast<int32_t>(Le32(h + 4));
        height = static_cast<int32_t>(Le32(h + 8));   // negative: rows stored top-down
        planes = Le16(h + 12);
        bits = Le16(h + 14);
        compression = Le32(h + 16);
        colorsUsed = Le32(h + 32);
    }
    const bool topDown = height < 0;
    if (topDown) {
        height = -height;
    }
    if (planes != 1 || width <= 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        return false;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        return false;
    }
    // Run-length coding goes with its own depth, and only bottom-up: a top-down bitmap
    // cannot be compressed.
    const bool rle = (compression == kBiRle8 && bits == 8) || (compression == kBiRle4 && bits == 4);
    if (compression != 0 && !rle && !(compression == kBiBitFields && (bits == 16 || bits == 32))) {
        return false;
    }
    if (rle) {
        if (topDown || !ReadBmpPalette(headerSize, bits, colorsUsed, offset)) {
            return false;
        }
        m_rleBits = bits;
        m_pixelOffset = offset;
    } else {
        // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 * 4 = 12
        // bytes. The product is formed in 64 bits, and m_size - offset cannot wrap since offset
        // was checked above.
        const uint64_t rowBytes = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
        if (rowBytes * static_cast<uint64_t>(height) > m_size - offset) {
            return false;
        }
    }
    m_width = static_cast<UINT>(width);
    m_height = static_cast<UINT>(height);
    if (bits == 24) {
        m_fileFormat = D3DFMT_R8G8B8;
    }
    return true;
}

bool CStbImageReader::Parse(const BYTE* data, size_t size)
{
    *this = CStbImageReader();
    // stb_image takes the length as an int, so longer data cannot be passed on.
    if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) {
        return false;
    }
    m_data = data;
    m_size = size;
    if (StartsWith(data, size, "BM", 2)) {
        m_fileType = D3DXIFF_BMP;
        if (!ParseBmpHeader()) {
            return false;
        }
    } else if (StartsWith(data, size, "\x89PNG", 4)) {
        m_fileType = D3DXIFF_PNG;
    } else if (StartsWith(data, size, "\xFF\xD8", 2)) {
        m_fileType = D3DXIFF_JPG;
    } else if (StartsWith(data, size, "P5", 2) || StartsWith(data, size, "P6", 2)) {
        m_fileType = D3DXIFF_PPM;
    } else {
        // TGA has no signature; whatever else stb_image recognises is read the same way.
        m_fileType = D3DXIFF_TGA;
    }
    int w = 0;
    int h = 0;
    int channels = 3;   // what a run-length coded BMP holds; stb_image does not read those
    if (m_rleBits == 0 && !stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels)) {
        // Clearing m_data is what makes a later Decode return false.
        m_data = nullptr;
        return false;
    }
    if (m_fileType != D3DXIFF_BMP) {
        // A BMP's size is already known: stb_image reports a top-down BMP's height negative.
        if (w <= 0 || h <= 0) {
            m_data = nullptr;
            return false;
        }
        m_width = static_cast<UINT>(w);
        m_height = static_cast<UINT>(h);
    }
    // The product is taken in 64 bits. 16384 x 4096 is exactly the texel limit and passes, while
    // 16384 x 16384 meets the side limit but fails here.
    if (m_width > kMaxSide || m_height > kMaxSide || static_cast<uint64_t>(m_width) * m_height > kMaxTexels) {
        m_data = nullptr;
        return false;
    }
    // stb_image reports 2 channels for grey with alpha and 4 for RGBA; 1 and 3 have no alpha.
    m_hasAlpha = channels == 2 || channels == 4;
    if (m_fileFormat == D3DFMT_UNKNOWN) {
        m_fileFormat = m_hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    }
    return true;
}

bool CStbImageReader::Decode(CBgraImage& out) const
{
    if (!m_data) {
        return false;
    }
    if (m_rleBits != 0) {
        return CBmpRleDecoder::Decode(m_data + m_pixelOffset, m_size - m_pixelOffset, m_rleBits, m_width, m_height,
                                      m_palette, out);
    }
    int w = 0;
    int h = 0;
    int channels = 0;
    // The last argument asks for four channels whatever the file holds, so the copy below can
    // always step by 4.
    stbi_uc* rgba = stbi_load_from_memory(m_data, static_cast<int>(m_size), &w, &h, &channels, 4);
    if (!rgba) {
        return false;
    }
    // The copy loop is sized by the values from Parse, so a decoded image of another size would be
    // read out of bounds. The buffer belongs to this function and must be freed on this path too.
    if (static_cast<UINT>(w) != m_width || static_cast<UINT>(h) != m_height) {
        stbi_image_free(rgba);
        return false;
    }
    out = CBgraImage(m_width, m_height);
    BYTE* dst = out.Data();
    const size_t count = static_cast<size_t>(m_width) * m_height;
    for (size_t i = 0; i < count; ++i) {
        // stb_image delivers R, G, B, A, so red and blue change places.
        dst[i * 4 + 0] = rgba[i * 4 + 2];
        dst[i * 4 + 1] = rgba[i * 4 + 1];
        dst[i * 4 + 2] = rgba[i * 4 + 0];
        dst[i * 4 + 3] = m_hasAlpha ? rgba[i * 4 + 3] : 0xFF;
    }
    stbi_image_free(rgba);
    return true;
}
