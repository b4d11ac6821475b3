/*
 * Presents the back buffer as a surface with a fixed description and no pixel access. The
 * description is filled once in the constructor; GetDC passes the device and size on to the
 * surface DC helpers, and its context goes back through ReleaseDC.
 */
#include "platform/d3d/CBackBufferSurface9.h"

#include "platform/d3d/D3D9Unsupported.h"
#include "platform/gdi/SurfaceDC.h"

CBackBufferSurface9::CBackBufferSurface9(IDirect3DDevice9* device, UINT width, UINT height, D3DFORMAT format)
    : m_device(device)
{
    m_desc.Format = format;
    m_desc.Type = D3DRTYPE_SURFACE;
    m_desc.Usage = D3DUSAGE_RENDERTARGET;
    m_desc.Pool = D3DPOOL_DEFAULT;
    m_desc.MultiSampleType = D3DMULTISAMPLE_NONE;
    m_desc.MultiSampleQuality = 0;
    m_desc.Width = width;
    m_desc.Height = height;
}

HRESULT CBackBufferSurface9::GetDesc(D3DSURFACE_DESC* pDesc)
{
    if (!pDesc) {
        return D3DERR_INVALIDCALL;
    }
    *pDesc = m_desc;
    return D3D_OK;
}

HRESULT CBackBufferSurface9::LockRect(D3DLOCKED_RECT* pLockedRect, const void*, DWORD)
{
    D3DLogUnsupportedOnce("IDirect3DSurface9::LockRect on the back buffer");
    // The output is cleared although the call fails, so a caller that ignores the result finds a
    // null pointer instead of leftover values.
    if (pLockedRect) {
        pLockedRect->Pitch = 0;
        pLockedRect->pBits = nullptr;
    }
    return D3DERR_INVALIDCALL;
}

HRESULT CBackBufferSurface9::UnlockRect()
{
    return D3DERR_INVALIDCALL;
}

HRESULT CBackBufferSurface9::GetDC(HDC* phdc)
{
    return CreateSurfaceDC(m_device, m_desc.Width, m_desc.Height, phdc);
}

HRESULT CBackBufferSurface9::ReleaseDC(HDC hdc)
{
    return ReleaseSurfaceDC(hdc);
}
