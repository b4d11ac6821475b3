#pragma once
// A surface: one level of a texture, or the back buffer.

#include "platform/d3d/D3D9Structs.h"
#include "platform/gdi/GdiTypes.h"

class IDirect3DSurface9 {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    virtual HRESULT GetDesc(D3DSURFACE_DESC* pDesc) = 0;
    // port: pRect stands for Windows' RECT pointer; only whole-surface locks (nullptr) are
    // supported, a sub-rectangle answers D3DERR_INVALIDCALL.
    virtual HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const void* pRect, DWORD flags) = 0;
    virtual HRESULT UnlockRect() = 0;
    // A device context drawing onto the surface (the back buffer only).
    virtual HRESULT GetDC(HDC* phdc) = 0;
    virtual HRESULT ReleaseDC(HDC hdc) = 0;

protected:
    virtual ~IDirect3DSurface9() = default;
};

using LPDIRECT3DSURFACE9 = IDirect3DSurface9*;
