#pragma once
// The back buffer as a surface: it describes itself and hands out a device context whose
// text and fills are drawn through the device; its pixels are not reachable.

#include "platform/d3d/IDirect3DSurface9.h"
#include "platform/d3d/TComObject.h"

class IDirect3DDevice9;

class CBackBufferSurface9 : public TComObject<IDirect3DSurface9> {
public:
    CBackBufferSurface9(IDirect3DDevice9* device, UINT width, UINT height, D3DFORMAT format);

    HRESULT GetDesc(D3DSURFACE_DESC* pDesc) override;
    // port: the GL back buffer cannot be locked; GDI text is drawn by its own layer.
    HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const void* pRect, DWORD flags) override;
    HRESULT UnlockRect() override;
    HRESULT GetDC(HDC* phdc) override;
    HRESULT ReleaseDC(HDC hdc) override;

protected:
    ~CBackBufferSurface9() override = default;

private:
    IDirect3DDevice9* m_device = nullptr;  // not owned: the device context holds its own reference
    D3DSURFACE_DESC m_desc{};
};
