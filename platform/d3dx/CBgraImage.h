#pragma once
// An image of 32-bit texels in memory order B, G, R, A, rows top-down without padding: the
// common form every loaded picture passes through before it is stored in a texture level.

#include <cstdint>
#include <vector>

#include "platform/d3d/D3D9Enums.h"

class CBgraImage {
public:
    CBgraImage() = default;
    CBgraImage(UINT width, UINT height);

    UINT Width() const { return m_width; }
    UINT Height() const { return m_height; }
    BYTE* Data() { return m_bytes.data(); }
    const BYTE* Data() const { return m_bytes.data(); }
    // The texel as a D3DCOLOR (0xAARRGGBB).
    D3DCOLOR At(UINT x, UINT y) const;
    void Set(UINT x, UINT y, D3DCOLOR color);

    // Texels equal to `key` become transparent black.
    void ApplyColorKey(D3DCOLOR key);

    // The next mip level: each texel averages a 2x2 box (an odd edge repeats its last texel),
    // or takes the box's first texel when `point`.
    CBgraImage HalfSize(bool point) const;
    // Resampled to another size: D3DX_FILTER_NONE crops (transparent black outside),
    // D3DX_FILTER_POINT takes the nearest texel, the others interpolate linearly.
    CBgraImage Resized(UINT width, UINT height, DWORD filter) const;

    // Writes the texels into a locked level of an uncompressed format. False for a format
    // it cannot write.
    bool StoreAs(D3DFORMAT format, BYTE* dst, UINT pitch) const;
    static bool CanStore(D3DFORMAT format);

private:
    UINT m_width = 0;
    UINT m_height = 0;
    std::vector<BYTE> m_bytes;
};
