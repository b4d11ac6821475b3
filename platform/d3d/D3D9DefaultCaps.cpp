/*
 * Builds a complete capability record for a fixed-function device with one texture stage and one
 * vertex stream. The arguments decide two optional flags and the largest texture size; the rest is
 * constant.
 */
#include "platform/d3d/D3D9DefaultCaps.h"

D3DCAPS9 D3DMakeCaps(bool twoSidedStencil, bool rangeFog, DWORD maxTextureSize)
{
    constexpr DWORD allCompares = D3DPCMPCAPS_NEVER | D3DPCMPCAPS_LESS | D3DPCMPCAPS_EQUAL | D3DPCMPCAPS_LESSEQUAL |
                                  D3DPCMPCAPS_GREATER | D3DPCMPCAPS_NOTEQUAL | D3DPCMPCAPS_GREATEREQUAL |
                                  D3DPCMPCAPS_ALWAYS;
    // Zeroes the record, so a field added to D3DCAPS9 later reads 0 until it is set here.
    D3DCAPS9 caps{};
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.AdapterOrdinal = 0;
    caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    caps.RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGVERTEX |
                      D3DPRASTERCAPS_FOGTABLE | (rangeFog ? D3DPRASTERCAPS_FOGRANGE : 0);
    caps.ZCmpCaps = allCompares;
    caps.AlphaCmpCaps = allCompares;
    caps.ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_ALPHAGOURAUDBLEND | D3DPSHADECAPS_FOGGOURAUD;
    // D3DPTEXTURECAPS_POW2 is left out: setting it would tell callers that texture sizes must be
    // powers of two.
    caps.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP;
    // Without the TWOSIDED bit, callers should not rely on the CCW stencil states.
    caps.StencilCaps = D3DSTENCILCAPS_KEEP | D3DSTENCILCAPS_ZERO | D3DSTENCILCAPS_REPLACE | D3DSTENCILCAPS_INCRSAT |
                       D3DSTENCILCAPS_DECRSAT | D3DSTENCILCAPS_INVERT | D3DSTENCILCAPS_INCR | D3DSTENCILCAPS_DECR |
                       (twoSidedStencil ? D3DSTENCILCAPS_TWOSIDED : 0);
    caps.MaxTextureWidth = maxTextureSize;
    caps.MaxTextureHeight = maxTextureSize;
    caps.MaxActiveLights = 8;
    caps.MaxSimultaneousTextures = 1;
    caps.MaxTextureBlendStages = 1;
    caps.MaxPrimitiveCount = 0xFFFFF;
    caps.MaxStreams = 1;
    caps.MaxStreamStride = 255;
    caps.PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
    // Version 0 reports no shader support.
    caps.VertexShaderVersion = 0;
    caps.PixelShaderVersion = 0;
    return caps;
}
