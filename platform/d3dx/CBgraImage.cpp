/*
 * Keeps a picture as packed 32-bit texels and carries it through the steps between loading and
 * storing: colour keying, resizing, halving for mip levels and packing into a texture format.
 * HalfSize and Resized build a new image and leave the source alone, while Set and ApplyColorKey
 * change it in place. Coordinates are not checked, so callers must stay inside the image. HalfSize
 * and the scaling filters also need a source of at least one texel, because they clamp to the size
 * minus 1.
 */
#include "platform/d3dx/CBgraImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/d3dx/D3DXTexture.h"

// The cast comes first so that the product is formed in size_t, not UINT. The zero fill makes a
// new image transparent black, which the cropping in Resized relies on.
CBgraImage::CBgraImage(UINT width, UINT height)
    : m_width(width), m_height(height), m_bytes(static_cast<size_t>(width) * height * 4, 0)
{
}

D3DCOLOR CBgraImage::At(UINT x, UINT y) const
{
    const BYTE* p = &m_bytes[(static_cast<size_t>(y) * m_width + x) * 4];
    return D3DCOLOR_ARGB(p[3], p[2], p[1], p[0]);
}

void CBgraImage::Set(UINT x, UINT y, D3DCOLOR color)
{
    BYTE* p = &m_bytes[(static_cast<size_t>(y) * m_width + x) * 4];
    p[0] = static_cast<BYTE>(color);
    p[1] = static_cast<BYTE>(color >> 8);
    p[2] = static_cast<BYTE>(color >> 16);
    p[3] = static_cast<BYTE>(color >> 24);
}

void CBgraImage::ApplyColorKey(D3DCOLOR key)
{
    for (UINT y = 0; y < m_height; ++y) {
        for (UINT x = 0; x < m_width; ++x) {
            // Alpha takes part in the comparison: key 0xFFFF00FF clears opaque magenta but leaves
            // the same colour with alpha 0xFE.
            if (At(x, y) == key) {
                Set(x, y, 0);
            }
        }
    }
}

CBgraImage CBgraImage::HalfSize(bool point) const
{
    // A side never drops below 1. Width 5 gives 2 columns, read from source columns 0 to 3; the
    // clamps below only take effect for a side of 1, whose single row or column is then used
    // twice.
    CBgraImage out(std::max(1u, m_width / 2), std::max(1u, m_height / 2));
    for (UINT y = 0; y < out.m_height; ++y) {
        const UINT y0 = std::min(2 * y, m_height - 1);
        const UINT y1 = std::min(2 * y + 1, m_height - 1);
        for (UINT x = 0; x < out.m_width; ++x) {
            const UINT x0 = std::min(2 * x, m_width - 1);
            const UINT x1 = std::min(2 * x + 1, m_width - 1);
            const BYTE* a = &m_bytes[(static_cast<size_t>(y0) * m_width + x0) * 4];
            const BYTE* b = &m_bytes[(static_cast<size_t>(y0) * m_width + x1) * 4];
            const BYTE* c = &m_bytes[(static_cast<size_t>(y1) * m_width + x0) * 4];
            const BYTE* d = &m_bytes[(static_cast<size_t>(y1) * m_width + x1) * 4];
            BYTE* o = &out.m_bytes[(static_cast<size_t>(y) * out.m_width + x) * 4];
            for (int ch = 0; ch < 4; ++ch) {
                // The 2 rounds to nearest: 0, 0, 1, 1 gives 4 / 4 = 1.
                o[ch] = point ? a[ch] : static_cast<BYTE>((a[ch] + b[ch] + c[ch] + d[ch] + 2) / 4);
            }
        }
    }
    return out;
}

CBgraImage CBgraImage::Resized(UINT width, UINT height, DWORD filter) const
{
    CBgraImage out(width, height);
    // Only the low byte selects the filter; flags in the higher bits are ignored.
    const DWORD kind = filter & 0xFF;
    if (kind == D3DX_FILTER_NONE) {
        // Only the overlap of both sizes is copied, so neither a smaller nor a larger target is
        // overrun.
        const size_t rowBytes = static_cast<size_t>(std::min(width, m_width)) * 4;
        for (UINT y = 0; y < std::min(height, m_height); ++y) {
            const size_t y64 = y;
            std::memcpy(&out.m_bytes[y64 * width * 4], &m_bytes[y64 * m_width * 4], rowBytes);
        }
        return out;
    }
    const double sx = static_cast<double>(m_width) / width;
    const double sy = static_cast<double>(m_height) / height;
    for (UINT y = 0; y < height; ++y) {
        for (UINT x = 0; x < width; ++x) {
            BYTE* o = &out.m_bytes[(static_cast<size_t>(y) * width + x) * 4];
            if (kind == D3DX_FILTER_POINT) {
                // Samples at the centre of the target texel: going from 4 columns to 2, sx is 2
                // and columns 1 and 3 are taken.
                const UINT px = std::min(m_width - 1, static_cast<UINT>((x + 0.5) * sx));
                const UINT py = std::min(m_height - 1, static_cast<UINT>((y + 0.5) * sy));
                std::memcpy(o, &m_bytes[(static_cast<size_t>(py) * m_width + px) * 4], 4);
                continue;
            }
            // Texel centres map onto texel centres; edges clamp.
            const double fx = std::clamp((x + 0.5) * sx - 0.5, 0.0, m_width - 1.0);
            const double fy = std::clamp((y + 0.5) * sy - 0.5, 0.0, m_height - 1.0);
            // The clamp above keeps fx from going negative, so the cast rounds down. Widening 2
            // columns to 4, x = 1 gives fx = 0.25, and texels 0 and 100 blend to 25.
            const UINT x0 = static_cast<UINT>(fx);
            const UINT y0 = static_cast<UINT>(fy);
            const UINT x1 = std::min(x0 + 1, m_width - 1);
            const UINT y1 = std::min(y0 + 1, m_height - 1);
            const double tx = fx - x0;
            const double ty = fy - y0;
            for (int ch = 0; ch < 4; ++ch) {
                const auto t = [&](UINT px, UINT py) {
                    return static_cast<double>(m_bytes[(static_cast<size_t>(py) * m_width + px) * 4 + ch]);
                };
                const double top = t(x0, y0) + (t(x1, y0) - t(x0, y0)) * tx;
                const double bottom = t(x0, y1) + (t(x1, y1) - t(x0, y1)) * tx;
                o[ch] = static_cast<BYTE>(std::lround(top + (bottom - top) * ty));
            }
        }
    }
    return out;
}

// This list must match the switch in StoreAs: a format added here without a case there would be
// written as A4R4G4B4.
bool CBgraImage::CanStore(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
        return true;
    default:
        return false;
    }
}

bool CBgraImage::StoreAs(D3DFORMAT format, BYTE* dst, UINT pitch) const
{
    if (!CanStore(format)) {
        return false;
    }
    for (UINT y = 0; y < m_height; ++y) {
        // The pitch belongs to the target and may exceed the bytes of a row; any padding is left
        // untouched.
        BYTE* row = dst + static_cast<size_t>(y) * pitch;
        for (UINT x = 0; x < m_width; ++x) {
            const BYTE* p = &m_bytes[(static_cast<size_t>(y) * m_width + x) * 4];
            const UINT b = p[0];
            const UINT g = p[1];
            const UINT r = p[2];
            const UINT a = p[3];
            WORD w = 0;
            switch (format) {
            case D3DFMT_A8R8G8B8:
                std::memcpy(row + x * 4, p, 4);
                // Continues the x loop, skipping the 16-bit write below the switch.
                continue;
            case D3DFMT_X8R8G8B8:
                std::memcpy(row + x * 4, p, 3);
                row[x * 4 + 3] = 0xFF;
                continue;
            case D3DFMT_R5G6B5:
                // Low bits are cut off, not rounded: r 255, g 128, b 0 gives 0xF800 | 0x0400 =
                // 0xFC00.
                w = static_cast<WORD>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
                break;
            case D3DFMT_X1R5G5B5:
                w = static_cast<WORD>(0x8000 | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
                break;
            case D3DFMT_A1R5G5B5:
                // One bit of alpha remains, set from 128 upwards.
                w = static_cast<WORD>(((a >> 7) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
                break;
            default: // D3DFMT_A4R4G4B4
                w = static_cast<WORD>(((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
                break;
            }
            // Written low byte first, one byte at a time, so the result depends on neither the
            // alignment of the row nor the byte order of the host.
            row[x * 2] = static_cast<BYTE>(w);
            row[x * 2 + 1] = static_cast<BYTE>(w >> 8);
        }
    }
    return true;
}
