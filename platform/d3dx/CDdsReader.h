#pragma once
// Our own reader of DDS files: 2D textures, uncompressed (16, 24 or 32 bits described by
// channel masks, or luminance with or without alpha in 8 or 16 bits) or DXT1/DXT3/DXT5, with
// the mip levels stored in the file. Every size in the header is checked against the bytes
// present before anything is read.

#include <cstddef>
#include <vector>

#include "platform/d3d/D3D9Enums.h"

class CBgraImage;

class CDdsReader {
public:
    // Largest width or height accepted.
    static constexpr UINT kMaxSide = 16384;

    // Reads the header of the file in data[0..size); the bytes must outlive the reader.
    // False for anything that is not a readable 2D DDS (cube maps, volumes, the extended
    // header, unknown formats, sizes beyond kMaxSide, data shorter than the header claims).
    bool Parse(const BYTE* data, size_t size);

    UINT Width() const { return m_width; }
    UINT Height() const { return m_height; }
    // Levels stored in the file (at most a full chain).
    UINT LevelCount() const { return static_cast<UINT>(m_levels.size()); }
    // The format the file declares (24-bit files answer D3DFMT_R8G8B8).
    // port: luminance files (L8, A8L8 and the like) answer X8R8G8B8 or A8R8G8B8, the format
    // they are expanded into; the device has no luminance formats.
    D3DFORMAT FileFormat() const { return m_fileFormat; }
    // The texture format that holds the file's texels unchanged (24 bits widen to X8R8G8B8;
    // channel orders the device has no format for become A8R8G8B8 or X8R8G8B8).
    D3DFORMAT TextureFormat() const { return m_textureFormat; }
    bool IsCompressed() const;

    UINT LevelWidth(UINT level) const { return m_levels[level].width; }
    UINT LevelHeight(UINT level) const { return m_levels[level].height; }
    const BYTE* LevelData(UINT level) const { return m_data + m_levels[level].offset; }
    size_t LevelSize(UINT level) const { return m_levels[level].size; }
    // Bytes from one row of the level to the next in the file (rows of blocks when compressed).
    UINT LevelPitch(UINT level) const { return m_levels[level].pitch; }

    // The texels of a level as B, G, R, A; an uncompressed file without alpha gives 255, a
    // luminance file its value in all three colours.
    bool DecodeLevel(UINT level, CBgraImage& out) const;

private:
    struct Level {
        UINT width = 0;
        UINT height = 0;
        UINT pitch = 0;
        size_t offset = 0;
        size_t size = 0;
    };
    struct Channel {
        DWORD mask = 0;
        UINT shift = 0;
        UINT bits = 0;
    };

    bool ReadPixelFormat(const BYTE* pf);

    const BYTE* m_data = nullptr;
    UINT m_width = 0;
    UINT m_height = 0;
    D3DFORMAT m_fileFormat = D3DFMT_UNKNOWN;
    D3DFORMAT m_textureFormat = D3DFMT_UNKNOWN;
    UINT m_bitCount = 0;      // uncompressed bits per texel
    Channel m_channels[4];    // red, green, blue, alpha (alpha mask 0: opaque)
    std::vector<Level> m_levels;
};
