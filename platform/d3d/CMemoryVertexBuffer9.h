#pragma once
// A vertex buffer kept in system memory. The recording device uses it as it is; the GL
// device derives from it and uploads the bytes on Unlock.

#include <vector>

#include "platform/d3d/IDirect3DVertexBuffer9.h"
#include "platform/d3d/TComObject.h"

// Larger requests are answered as out of memory rather than attempted.
constexpr UINT kMaxVertexBufferBytes = 256u * 1024u * 1024u;

class CMemoryVertexBuffer9 : public TComObject<IDirect3DVertexBuffer9> {
public:
    CMemoryVertexBuffer9(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);

    HRESULT Lock(UINT offsetToLock, UINT sizeToLock, void** ppbData, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc) override;

    const BYTE* Data() const { return m_data.data(); }
    UINT Length() const { return static_cast<UINT>(m_data.size()); }
    DWORD Fvf() const { return m_fvf; }
    bool IsLocked() const { return m_lockCount > 0; }
    // A number the recording device gives each buffer it made, for its trace.
    int Serial() const { return m_serial; }
    void SetSerial(int serial) { m_serial = serial; }

protected:
    ~CMemoryVertexBuffer9() override = default;
    // Called when the last lock ends; the bytes may have changed.
    virtual void OnUnlock() {}

private:
    std::vector<BYTE> m_data;
    DWORD m_usage;
    DWORD m_fvf;
    D3DPOOL m_pool;
    int m_lockCount = 0;
    int m_serial = 0;
};
