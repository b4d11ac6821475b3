#pragma once
// Texture loading with D3DX's names: image information and textures from BMP, DDS and the
// other common image files.

#include "platform/d3d/D3D9Enums.h"

class IDirect3DDevice9;
class IDirect3DTexture9;

constexpr HRESULT D3DXERR_INVALIDDATA = static_cast<HRESULT>(0x88760B59u);

// Size, level and format arguments that mean "take it from the file" or "the default".
constexpr UINT D3DX_DEFAULT = static_cast<UINT>(-1);
constexpr UINT D3DX_DEFAULT_NONPOW2 = static_cast<UINT>(-2);
constexpr UINT D3DX_FROM_FILE = static_cast<UINT>(-3);
constexpr D3DFORMAT D3DFMT_FROM_FILE = static_cast<D3DFORMAT>(static_cast<DWORD>(-3));

// Filters for resizing and for the mip chain (the low bits); the flag bits above are accepted
// and ignored.
constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;
constexpr DWORD D3DX_FILTER_MIRROR_U = 0x00010000;
constexpr DWORD D3DX_FILTER_MIRROR_V = 0x00020000;
constexpr DWORD D3DX_FILTER_MIRROR = 0x00070000;
constexpr DWORD D3DX_FILTER_DITHER = 0x00080000;

enum D3DXIMAGE_FILEFORMAT : DWORD {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
    D3DXIFF_PPM = 5,
    D3DXIFF_DIB = 6,
    D3DXIFF_HDR = 7,
    D3DXIFF_PFM = 8,
};

struct D3DXIMAGE_INFO {
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};
static_assert(sizeof(D3DXIMAGE_INFO) == 28);

// A GDI palette entry; textures made here never have a palette, so it is never written.
struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};
static_assert(sizeof(PALETTEENTRY) == 4);

// Reads the size and format of an image file from its header (the pixels are not decoded).
// Formats: BMP (also run-length coded in 8 or 4 bits), DDS (2D: uncompressed, luminance or
// DXT1/3/5), PNG, JPEG, TGA, PPM.
HRESULT D3DXGetImageInfoFromFileA(const char* pSrcFile, D3DXIMAGE_INFO* pSrcInfo);

// A managed texture of the file's size and format with a full, box-filtered mip chain.
// An image without alpha is opaque (alpha 255); a 32-bit BMP keeps its alpha.
HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* pDevice, const char* pSrcFile, IDirect3DTexture9** ppTexture);

// width/height: D3DX_DEFAULT, 0, D3DX_DEFAULT_NONPOW2 or D3DX_FROM_FILE keep the file's size;
// other values resample with `filter`. mipLevels: D3DX_DEFAULT or 0 give the full chain,
// D3DX_FROM_FILE the levels stored in the file. format: D3DFMT_UNKNOWN or D3DFMT_FROM_FILE
// keep the file's. colorKey (0 = none): texels of exactly that A8R8G8B8 value become
// transparent black, before resampling and mip generation. pSrcInfo, when given, receives
// the file's information.
// port: D3DX_DEFAULT does not round the size up to a power of two; GL 2.1 samples any size,
// so the texels stay exactly as drawn.
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* pDevice, const char* pSrcFile, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* pSrcInfo,
                                     PALETTEENTRY* pPalette, IDirect3DTexture9** ppTexture);
