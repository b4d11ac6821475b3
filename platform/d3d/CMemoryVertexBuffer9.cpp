/*
 * Hands out pointers into one fixed-size byte array and counts the locks on it, so locks may
 * overlap and OnUnlock runs only when the last one ends.
 */
#include "platform/d3d/CMemoryVertexBuffer9.h"

CMemoryVertexBuffer9::CMemoryVertexBuffer9(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : m_data(length, 0), m_usage(usage), m_fvf(fvf), m_pool(pool)
{
}

HRESULT CMemoryVertexBuffer9::Lock(UINT offsetToLock, UINT sizeToLock, void** ppbData, DWORD /*flags*/)
{
    if (!ppbData) {
        return D3DERR_INVALIDCALL;
    }
    *ppbData = nullptr;
    const UINT length = Length();
    // The first test keeps the subtraction from wrapping. With length 100 and offset 40, size 60
    // passes and 61 fails; size 0 skips the size test.
    if (offsetToLock > length || (sizeToLock != 0 && sizeToLock > length - offsetToLock)) {
        return D3DERR_INVALIDCALL;
    }
    ++m_lockCount;
    *ppbData = m_data.data() + offsetToLock;
    return D3D_OK;
}

HRESULT CMemoryVertexBuffer9::Unlock()
{
    if (m_lockCount == 0) {
        return D3DERR_INVALIDCALL;
    }
    if (--m_lockCount == 0) {
        OnUnlock();
    }
    return D3D_OK;
}

HRESULT CMemoryVertexBuffer9::GetDesc(D3DVERTEXBUFFER_DESC* pDesc)
{
    if (!pDesc) {
        return D3DERR_INVALIDCALL;
    }
    pDesc->Format = D3DFMT_VERTEXDATA;
    pDesc->Type = D3DRTYPE_VERTEXBUFFER;
    pDesc->Usage = m_usage;
    pDesc->Pool = m_pool;
    pDesc->Size = Length();
    pDesc->FVF = m_fvf;
    return D3D_OK;
}
