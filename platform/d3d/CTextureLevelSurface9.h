#pragma once
// One level of a memory texture seen as a surface; it keeps the texture alive.

#include "platform/d3d/CMemoryTexture9.h"
#include "platform/d3d/TComObject.h"

class CTextureLevelSurface9 : public TComObject<IDirect3DSurface9> {
public:
    CTextureLevelSurface9(CMemoryTexture9* texture, UINT level);

    HRESULT GetDesc(D3DSURFACE_DESC* pDesc) override;
    HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const void* pRect, DWORD flags) override;
    HRESULT UnlockRect() override;
    // port: only the back buffer hands out a device context.
    HRESULT GetDC(HDC* phdc) override;
    HRESULT ReleaseDC(HDC hdc) override;

protected:
    ~CTextureLevelSurface9() override;

private:
    CMemoryTexture9* m_texture;
    UINT m_level;
};
