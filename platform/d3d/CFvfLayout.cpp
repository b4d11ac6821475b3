/*
 * Walks the bits of a vertex format in the order the elements lie in memory (position, normal,
 * diffuse, specular, texture coordinates) and adds up byte offsets on the way; a static helper
 * turns primitive counts into vertex counts.
 */
#include "platform/d3d/CFvfLayout.h"

CFvfLayout::CFvfLayout(DWORD fvf)
{
    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    const DWORD known = D3DFVF_POSITION_MASK | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR |
                        D3DFVF_TEXCOUNT_MASK;
    m_supported = (position == D3DFVF_XYZ || position == D3DFVF_XYZRHW) && (fvf & ~known) == 0;
    m_rhw = position == D3DFVF_XYZRHW;
    // XYZRHW has four floats, XYZ three. With XYZRHW, diffuse and one coordinate set, diffuse lies
    // at 16, the coordinates at 20 and the size is 28.
    UINT offset = m_rhw ? 16 : 12;
    if (fvf & D3DFVF_NORMAL) {
        m_normal = static_cast<int>(offset);
        offset += 12;
    }
    if (fvf & D3DFVF_DIFFUSE) {
        m_diffuse = static_cast<int>(offset);
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        m_specular = static_cast<int>(offset);
        offset += 4;
    }
    m_texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // Keeps the loop below inside m_tex, which has eight entries.
    if (m_texCount > 8) {
        m_supported = false;
        m_texCount = 8;
    }
    // The game uses two-component coordinates only (the format bits for other sizes are 0).
    for (UINT i = 0; i < m_texCount; ++i) {
        m_tex[i] = static_cast<int>(offset);
        offset += 8;
    }
    m_size = offset;
}

UINT CFvfLayout::VertexCount(D3DPRIMITIVETYPE type, UINT primitiveCount)
{
    // Counts too large for any buffer answer 0, so callers refuse the draw.
    if (primitiveCount == 0 || primitiveCount > 0x10000000u) {
        return 0;
    }
    switch (type) {
    case D3DPT_POINTLIST:
        return primitiveCount;
    case D3DPT_LINELIST:
        return primitiveCount * 2;
    case D3DPT_LINESTRIP:
        return primitiveCount + 1;
    case D3DPT_TRIANGLELIST:
        return primitiveCount * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return primitiveCount + 2;
    }
    return 0;
}
