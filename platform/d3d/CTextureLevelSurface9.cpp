/*
 * Presents one mip level of a memory texture as a surface: each description or lock call goes to
 * the texture with the stored level. Device contexts are refused.
 */
#include "platform/d3d/CTextureLevelSurface9.h"

#include "platform/d3d/D3D9Unsupported.h"

CTextureLevelSurface9::CTextureLevelSurface9(CMemoryTexture9* texture, UINT level)
    : m_texture(texture), m_level(level)
{
    // Balanced by Release in the destructor, so the texture outlives this surface.
    m_texture->AddRef();
}

CTextureLevelSurface9::~CTextureLevelSurface9()
{
    // This may drop the last reference, so m_texture must not be used afterwards.
    m_texture->Release();
}

HRESULT CTextureLevelSurface9::GetDesc(D3DSURFACE_DESC* pDesc)
{
    return m_texture->GetLevelDesc(m_level, pDesc);
}

HRESULT CTextureLevelSurface9::LockRect(D3DLOCKED_RECT* pLockedRect, const void* pRect, DWORD flags)
{
    return m_texture->LockRect(m_level, pLockedRect, pRect, flags);
}

HRESULT CTextureLevelSurface9::UnlockRect()
{
    return m_texture->UnlockRect(m_level);
}

HRESULT CTextureLevelSurface9::GetDC(HDC* phdc)
{
    D3DLogUnsupportedOnce("IDirect3DSurface9::GetDC on a texture level");
    // The caller's handle is cleared so that no stale context is used after the failure.
    if (phdc) {
        *phdc = nullptr;
    }
    return D3DERR_INVALIDCALL;
}

HRESULT CTextureLevelSurface9::ReleaseDC(HDC)
{
    return D3DERR_INVALIDCALL;
}
