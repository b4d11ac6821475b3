/*
 * Holds a mip chain as plain byte arrays that are sized once in the constructor, so a pointer
 * handed out by LockRect stays valid while the texture lives. UnlockRect and GenerateMipSubLevels
 * both report changed levels through OnUnlockLevel, which is where a derived class picks up the
 * new bytes. A level must be locked before it can be unlocked.
 */
#include "platform/d3d/CMemoryTexture9.h"

#include <algorithm>

#include "platform/d3d/CTextureLevelSurface9.h"
#include "platform/d3d/D3D9Unsupported.h"
#include "platform/d3d/D3DFormatInfo.h"

CMemoryTexture9::CMemoryTexture9(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                 D3DPOOL pool)
    : m_usage(usage), m_format(format), m_pool(pool)
{
    const UINT full = D3DFullMipCount(width, height);
    // With a full chain of 4 levels, requests of 0 and 10 both give 4, while a request of 2 stays
    // 2.
    const UINT count = (levels == 0 || levels > full) ? full : levels;
    m_levels.resize(count);
    UINT w = width;
    UINT h = height;
    for (Level& level : m_levels) {
        level.width = w;
        level.height = h;
        level.pitch = D3DLevelPitch(format, w);
        level.rows = D3DLevelRows(format, h);
        level.bytes.assign(static_cast<size_t>(level.pitch) * level.rows, 0);
        // Each side halves separately and stops at 1, so 8x2 is followed by 4x1, 2x1 and 1x1.
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
}

HRESULT CMemoryTexture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* pDesc)
{
    if (!pDesc || level >= m_levels.size()) {
        return D3DERR_INVALIDCALL;
    }
    pDesc->Format = m_format;
    pDesc->Type = D3DRTYPE_SURFACE;
    pDesc->Usage = m_usage;
    pDesc->Pool = m_pool;
    pDesc->MultiSampleType = D3DMULTISAMPLE_NONE;
    pDesc->MultiSampleQuality = 0;
    pDesc->Width = m_levels[level].width;
    pDesc->Height = m_levels[level].height;
    return D3D_OK;
}

HRESULT CMemoryTexture9::GetSurfaceLevel(UINT level, IDirect3DSurface9** ppSurfaceLevel)
{
    if (!ppSurfaceLevel) {
        return D3DERR_INVALIDCALL;
    }
    *ppSurfaceLevel = nullptr;
    if (level >= m_levels.size()) {
        return D3DERR_INVALIDCALL;
    }
    *ppSurfaceLevel = new CTextureLevelSurface9(this, level);
    return D3D_OK;
}

HRESULT CMemoryTexture9::LockRect(UINT level, D3DLOCKED_RECT* pLockedRect, const void* pRect, DWORD /*flags*/)
{
    if (!pLockedRect) {
        return D3DERR_INVALIDCALL;
    }
    // Cleared before the remaining checks, so a refused lock leaves no stale pointer with the
    // caller.
    pLockedRect->Pitch = 0;
    pLockedRect->pBits = nullptr;
    if (pRect) {
        D3DLogUnsupportedOnce("IDirect3DTexture9::LockRect of a sub-rectangle");
        return D3DERR_INVALIDCALL;
    }
    // A level takes one lock at a time; a second is refused until UnlockRect.
    if (level >= m_levels.size() || m_levels[level].locked) {
        return D3DERR_INVALIDCALL;
    }
    Level& l = m_levels[level];
    l.locked = true;
    pLockedRect->Pitch = static_cast<INT>(l.pitch);
    pLockedRect->pBits = l.bytes.data();
    return D3D_OK;
}

HRESULT CMemoryTexture9::UnlockRect(UINT level)
{
    if (level >= m_levels.size() || !m_levels[level].locked) {
        return D3DERR_INVALIDCALL;
    }
    // The flag drops before the hook runs, so the hook sees the level as unlocked.
    m_levels[level].locked = false;
    OnUnlockLevel(level);
    return D3D_OK;
}

void CMemoryTexture9::GenerateMipSubLevels()
{
    if (m_format != D3DFMT_A8R8G8B8 && m_format != D3DFMT_X8R8G8B8) {
        D3DLogUnsupportedOnce("GenerateMipSubLevels for formats other than A8R8G8B8/X8R8G8B8");
        return;
    }
    // Goes from large to small because each level is averaged from the one just written above it.
    for (size_t i = 1; i < m_levels.size(); ++i) {
        const Level& src = m_levels[i - 1];
        Level& dst = m_levels[i];
        for (UINT y = 0; y < dst.height; ++y) {
            for (UINT x = 0; x < dst.width; ++x) {
                // The clamp matters when a source side is 1: both samples then fall on texel 0, as
                // when 4x1 shrinks to 2x1.
                const UINT x0 = std::min(2 * x, src.width - 1);
                const UINT x1 = std::min(2 * x + 1, src.width - 1);
                const UINT y0 = std::min(2 * y, src.height - 1);
                const UINT y1 = std::min(2 * y + 1, src.height - 1);
                for (UINT c = 0; c < 4; ++c) {
                    const UINT sum = src.bytes[y0 * src.pitch + x0 * 4 + c] + src.bytes[y0 * src.pitch + x1 * 4 + c] +
                                     src.bytes[y1 * src.pitch + x0 * 4 + c] + src.bytes[y1 * src.pitch + x1 * 4 + c];
                    // Adding 2 rounds to nearest: a sum of 2 gives 1, a sum of 1 gives 0.
                    dst.bytes[y * dst.pitch + x * 4 + c] = static_cast<BYTE>((sum + 2) / 4);
                }
            }
        }
        OnUnlockLevel(static_cast<UINT>(i));
    }
}
