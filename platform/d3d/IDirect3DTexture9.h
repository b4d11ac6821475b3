#pragma once
// A 2D texture with its mip levels.

#include "platform/d3d/IDirect3DBaseTexture9.h"
#include "platform/d3d/IDirect3DSurface9.h"

class IDirect3DTexture9 : public IDirect3DBaseTexture9 {
public:
    virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* pDesc) = 0;
    virtual HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** ppSurfaceLevel) = 0;
    // port: pRect stands for Windows' RECT pointer; only whole-level locks (nullptr) are
    // supported, a sub-rectangle answers D3DERR_INVALIDCALL.
    virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* pLockedRect, const void* pRect, DWORD flags) = 0;
    virtual HRESULT UnlockRect(UINT level) = 0;

protected:
    ~IDirect3DTexture9() override = default;
};

using LPDIRECT3DTEXTURE9 = IDirect3DTexture9*;
