#pragma once
// Reads BMP, PNG, JPEG, TGA and PPM files through stb_image, and the run-length coded BMPs
// (8 and 4 bits) that stb_image does not read through our own decoder. The header is checked
// first (every image against the limits below, an uncompressed BMP also against the file's
// length), so a hostile size never reaches a decoder.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3d/D3D9Enums.h"
#include "platform/d3dx/D3DXTexture.h"

class CBgraImage;

class CStbImageReader {
public:
    // Largest width or height, and largest number of texels, accepted.
    static constexpr UINT kMaxSide = 16384;
    static constexpr uint64_t kMaxTexels = uint64_t{8192} * 8192;

    // Reads the header of the file in data[0..size); the bytes must outlive the reader.
    bool Parse(const BYTE* data, size_t size);

    UINT Width() const { return m_width; }
    UINT Height() const { return m_height; }
    D3DXIMAGE_FILEFORMAT FileType() const { return m_fileType; }
    // What the file holds: R8G8B8 for a 24-bit BMP, A8R8G8B8 for images with an alpha
    // channel, X8R8G8B8 for the others.
    // port: palette and 16-bit BMPs answer X8R8G8B8, the format they are loaded into, rather
    // than P8 or X1R5G5B5; the device has no palette formats.
    D3DFORMAT FileFormat() const { return m_fileFormat; }
    bool HasAlpha() const { return m_hasAlpha; }

    // The texels top-down as B, G, R, A; alpha 255 where the file has none.
    bool Decode(CBgraImage& out) const;

private:
    bool ParseBmpHeader();
    bool ReadBmpPalette(UINT headerSize, UINT bits, DWORD colorsUsed, DWORD offset);

    const BYTE* m_data = nullptr;
    size_t m_size = 0;
    UINT m_width = 0;
    UINT m_height = 0;
    D3DXIMAGE_FILEFORMAT m_fileType = D3DXIFF_BMP;
    D3DFORMAT m_fileFormat = D3DFMT_UNKNOWN;
    bool m_hasAlpha = false;
    // Run-length coded BMPs: bits per index (0 for any other file), the palette as 0xAARRGGBB
    // and where the coded pixels start.
    UINT m_rleBits = 0;
    std::vector<D3DCOLOR> m_palette;
    size_t m_pixelOffset = 0;
};
