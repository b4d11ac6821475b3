#include "platform/d3dx/CBmpRleDecoder.h"

#include "platform/d3dx/CBgraImage.h"

namespace {

// Where the next pixel goes, in file rows (0 = the bottom row).
class RunWriter {
public:
    RunWriter(UINT width, UINT height, const std::vector<D3DCOLOR>& palette, CBgraImage& out)
        : m_width(width), m_height(height), m_palette(palette), m_out(out)
    {
    }

    bool Put(BYTE index)
    {
        if (m_y >= m_height || m_x >= m_width) {
            return false;
        }
        const D3DCOLOR color = index < m_palette.size() ? m_palette[index] : CBmpRleDecoder::kUnsetColor;
        m_out.Set(m_x, m_height - 1 - m_y, color);
        ++m_x;
        return true;
    }

    bool EndLine()
    {
        m_x = 0;
        ++m_y;
        return m_y <= m_height;
    }

    // A position just past the last row is still fine for the end-of-bitmap code to follow.
    bool Move(UINT dx, UINT dy)
    {
        m_x += dx;
        m_y += dy;
        return m_x <= m_width && m_y <= m_height && !(m_y == m_height && m_x > 0);
    }

private:
    UINT m_width;
    UINT m_height;
    const std::vector<D3DCOLOR>& m_palette;
    CBgraImage& m_out;
    UINT m_x = 0;
    UINT m_y = 0;
};

// The index of pixel i of a run: a whole byte, or for 4 bits the high nibble first.
BYTE IndexAt(const BYTE* bytes, size_t i, UINT bits)
{
    if (bits == 8) {
        return bytes[i];
    }
    const BYTE b = bytes[i / 2];
    return (i % 2 == 0) ? static_cast<BYTE>(b >> 4) : static_cast<BYTE>(b & 0x0F);
}

} // namespace

bool CBmpRleDecoder::Decode(const BYTE* data, size_t size, UINT bits, UINT width, UINT height,
                            const std::vector<D3DCOLOR>& palette, CBgraImage& out)
{
    if ((bits != 8 && bits != 4) || width == 0 || height == 0 || (!data && size > 0)) {
        return false;
    }
    out = CBgraImage(width, height);
    for (UINT y = 0; y < height; ++y) {
        for (UINT x = 0; x < width; ++x) {
            out.Set(x, y, kUnsetColor);
        }
    }
    RunWriter writer(width, height, palette, out);
    size_t p = 0;
    while (size - p >= 2) {
        const BYTE count = data[p];
        const BYTE code = data[p + 1];
        p += 2;
        if (count > 0) {
            // An encoded run: `count` pixels of the index (or the two alternating nibbles).
            for (size_t i = 0; i < count; ++i) {
                if (!writer.Put(IndexAt(&code, bits == 8 ? 0 : i % 2, bits))) {
                    return false;
                }
            }
            continue;
        }
        switch (code) {
        case 0:
            if (!writer.EndLine()) {
                return false;
            }
            break;
        case 1:
            return true;
        case 2:
            if (size - p < 2 || !writer.Move(data[p], data[p + 1])) {
                return false;
            }
            p += 2;
            break;
        default: {
            // An absolute run: `code` indices as they are, padded to a 16-bit boundary.
            const size_t bytes = bits == 8 ? code : (static_cast<size_t>(code) + 1) / 2;
            const size_t padded = (bytes + 1) & ~size_t{1};
            if (size - p < padded) {
                return false;
            }
            for (size_t i = 0; i < code; ++i) {
                if (!writer.Put(IndexAt(data + p, i, bits))) {
                    return false;
                }
            }
            p += padded;
            break;
        }
        }
    }
    // The data ended without the end-of-bitmap code: a cut file.
    return false;
}
