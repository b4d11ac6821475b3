#pragma once
// The device capability record and its flag bits, as far as the game reads them.

#include "platform/d3d/D3D9Enums.h"

// Device capabilities.
constexpr DWORD D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x00010000;
constexpr DWORD D3DDEVCAPS_PUREDEVICE = 0x00100000;

// Raster capabilities.
constexpr DWORD D3DPRASTERCAPS_DITHER = 0x00000001;
constexpr DWORD D3DPRASTERCAPS_ZTEST = 0x00000010;
constexpr DWORD D3DPRASTERCAPS_FOGVERTEX = 0x00000080;
constexpr DWORD D3DPRASTERCAPS_FOGTABLE = 0x00000100;
constexpr DWORD D3DPRASTERCAPS_FOGRANGE = 0x00010000;

// Comparison capabilities (z, alpha).
constexpr DWORD D3DPCMPCAPS_NEVER = 0x00000001;
constexpr DWORD D3DPCMPCAPS_LESS = 0x00000002;
constexpr DWORD D3DPCMPCAPS_EQUAL = 0x00000004;
constexpr DWORD D3DPCMPCAPS_LESSEQUAL = 0x00000008;
constexpr DWORD D3DPCMPCAPS_GREATER = 0x00000010;
constexpr DWORD D3DPCMPCAPS_NOTEQUAL = 0x00000020;
constexpr DWORD D3DPCMPCAPS_GREATEREQUAL = 0x00000040;
constexpr DWORD D3DPCMPCAPS_ALWAYS = 0x00000080;

// Stencil capabilities.
constexpr DWORD D3DSTENCILCAPS_KEEP = 0x00000001;
constexpr DWORD D3DSTENCILCAPS_ZERO = 0x00000002;
constexpr DWORD D3DSTENCILCAPS_REPLACE = 0x00000004;
constexpr DWORD D3DSTENCILCAPS_INCRSAT = 0x00000008;
constexpr DWORD D3DSTENCILCAPS_DECRSAT = 0x00000010;
constexpr DWORD D3DSTENCILCAPS_INVERT = 0x00000020;
constexpr DWORD D3DSTENCILCAPS_INCR = 0x00000040;
constexpr DWORD D3DSTENCILCAPS_DECR = 0x00000080;
constexpr DWORD D3DSTENCILCAPS_TWOSIDED = 0x00000100;

// Texture capabilities.
constexpr DWORD D3DPTEXTURECAPS_PERSPECTIVE = 0x00000001;
constexpr DWORD D3DPTEXTURECAPS_POW2 = 0x00000002;
constexpr DWORD D3DPTEXTURECAPS_ALPHA = 0x00000004;
constexpr DWORD D3DPTEXTURECAPS_MIPMAP = 0x00004000;

// Shade capabilities.
constexpr DWORD D3DPSHADECAPS_COLORGOURAUDRGB = 0x00000008;
constexpr DWORD D3DPSHADECAPS_ALPHAGOURAUDBLEND = 0x00004000;
constexpr DWORD D3DPSHADECAPS_FOGGOURAUD = 0x00080000;

// port: a subset of the Windows record in our own order; the game reads fields by name
// and never stores the record.
struct D3DCAPS9 {
    D3DDEVTYPE DeviceType;
    UINT AdapterOrdinal;
    DWORD DevCaps;
    DWORD RasterCaps;
    DWORD ZCmpCaps;
    DWORD AlphaCmpCaps;
    DWORD ShadeCaps;
    DWORD TextureCaps;
    DWORD StencilCaps;
    DWORD MaxTextureWidth;
    DWORD MaxTextureHeight;
    DWORD MaxActiveLights;
    DWORD MaxSimultaneousTextures;
    DWORD MaxTextureBlendStages;
    DWORD MaxPrimitiveCount;
    DWORD MaxStreams;
    DWORD MaxStreamStride;
    DWORD PresentationIntervals;
    DWORD VertexShaderVersion;
    DWORD PixelShaderVersion;
};
