#pragma once
// What every texture kind offers; the device binds textures through this interface.

#include "platform/d3d/D3D9Structs.h"

class IDirect3DBaseTexture9 {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    virtual D3DRESOURCETYPE GetType() = 0;
    virtual DWORD GetLevelCount() = 0;
    // Fills levels 1.. from level 0 (box filter).
    virtual void GenerateMipSubLevels() = 0;

protected:
    virtual ~IDirect3DBaseTexture9() = default;
};

using LPDIRECT3DBASETEXTURE9 = IDirect3DBaseTexture9*;
