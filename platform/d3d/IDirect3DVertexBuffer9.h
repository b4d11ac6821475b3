#pragma once
// A vertex buffer: the game locks it, writes its vertices and unlocks it.

#include "platform/d3d/D3D9Structs.h"

class IDirect3DVertexBuffer9 {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    // Locks bytes [offset, offset + size); size 0 means to the end of the buffer.
    virtual HRESULT Lock(UINT offsetToLock, UINT sizeToLock, void** ppbData, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc) = 0;

protected:
    virtual ~IDirect3DVertexBuffer9() = default;
};

using LPDIRECT3DVERTEXBUFFER9 = IDirect3DVertexBuffer9*;
