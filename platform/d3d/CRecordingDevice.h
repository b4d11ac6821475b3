#pragma once
// A device without GL for tests: it keeps the state like a real device and logs every state
// change, draw and resource creation as one text line, e.g. "SetRenderState ZENABLE 1" or
// "DrawPrimitive TRIANGLELIST 0 2". Its capability record can be changed by the test to
// reach both branches of code that asks for a capability.

#include <string>
#include <vector>

#include "platform/d3d/CD3DDeviceState.h"
#include "platform/d3d/IDirect3DDevice9.h"
#include "platform/d3d/TComObject.h"

class CRecordingDevice : public TComObject<IDirect3DDevice9> {
public:
    struct Draw {
        D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
        UINT primitiveCount = 0;
        DWORD fvf = 0;
        UINT stride = 0;
        bool fromStream = false;         // DrawPrimitive (from the stream) or DrawPrimitiveUP
        UINT startVertex = 0;
        std::vector<BYTE> vertices;      // copy of the vertices drawn
        IDirect3DBaseTexture9* texture = nullptr;   // stage 0 at the draw; not referenced
    };

    // A new device with one reference; the back buffer size answers GetBackBuffer and the
    // default viewport.
    explicit CRecordingDevice(UINT backBufferWidth = 640, UINT backBufferHeight = 480);

    const std::vector<std::string>& Trace() const { return m_trace; }
    std::string TraceText() const;   // the lines joined with "\n"
    void ClearTrace();               // forgets the lines and the draws
    const std::vector<Draw>& Draws() const { return m_draws; }
    const CD3DDeviceState& State() const { return m_state; }

    D3DCAPS9& Caps() { return m_caps; }
    void SetTwoSidedStencil(bool on);
    void SetRangeFog(bool on);
    void SetAlphaCompareGreaterEqual(bool on);

    HRESULT TestCooperativeLevel() override;
    HRESULT GetDirect3D(IDirect3D9** ppD3D9) override;
    HRESULT GetDeviceCaps(D3DCAPS9* pCaps) override;
    HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* pMode) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) override;
    HRESULT Present(const void* pSourceRect, const void* pDestRect, HWND hDestWindowOverride,
                    const void* pDirtyRegion) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** ppBackBuffer) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** ppTexture, void** pSharedHandle) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer9** ppVertexBuffer, void** pSharedHandle) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* pRects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* pMatrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* pMatrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* pViewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* pViewport) override;
    HRESULT SetMaterial(const D3DMATERIAL9* pMaterial) override;
    HRESULT GetMaterial(D3DMATERIAL9* pMaterial) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT9* pLight) override;
    HRESULT GetLight(DWORD index, D3DLIGHT9* pLight) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* pEnable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* pValue) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* pTexture) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** ppTexture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* pValue) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* pValue) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* pFvf) override;
    HRESULT SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9* pStreamData, UINT offsetInBytes,
                            UINT stride) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE primitiveType, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT primitiveCount, const void* pVertexStreamZeroData,
                            UINT vertexStreamZeroStride) override;

protected:
    ~CRecordingDevice() override;

private:
    HRESULT Log(const std::string& line, HRESULT result);
    std::string TextureName(IDirect3DBaseTexture9* texture) const;
    std::string BufferName(IDirect3DVertexBuffer9* buffer) const;

    CD3DDeviceState m_state;
    D3DCAPS9 m_caps{};
    UINT m_width;
    UINT m_height;
    bool m_inScene = false;
    int m_nextSerial = 1;
    std::vector<std::string> m_trace;
    std::vector<Draw> m_draws;
};
