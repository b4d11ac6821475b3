/*
 * Defines the contract between drawing code and a concrete device: resource creation, state
 * setters with matching getters, and draws that use whatever state is current. In Direct3D a frame
 * runs from BeginScene through state changes and draws to EndScene, and Present then shows it.
 * State stays set until it is changed, so a draw also depends on calls made long before it.
 */
#pragma once
// The Direct3D 9 fixed-function device, as far as the game uses it.

#include "platform/d3d/D3D9Caps.h"
#include "platform/d3d/D3D9Structs.h"
#include "platform/d3d/IDirect3DSurface9.h"
#include "platform/d3d/IDirect3DTexture9.h"
#include "platform/d3d/IDirect3DVertexBuffer9.h"

// A forward declaration is enough for the pointer in GetDirect3D and avoids a circle, because
// IDirect3D9.h includes this header.
class IDirect3D9;

class IDirect3DDevice9 {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    virtual HRESULT TestCooperativeLevel() = 0;
    virtual HRESULT GetDirect3D(IDirect3D9** ppD3D9) = 0;
    virtual HRESULT GetDeviceCaps(D3DCAPS9* pCaps) = 0;
    virtual HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* pMode) = 0;
    // Direct3D requires resources of the default pool to be released before this call.
    virtual HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) = 0;
    // port: the rectangles and the dirty region are untyped here; only nullptr (the whole
    // back buffer) is supported, as the game passes.
    virtual HRESULT Present(const void* pSourceRect, const void* pDestRect, HWND hDestWindowOverride,
                            const void* pDirtyRegion) = 0;
    // By COM convention the surface comes back with a reference added, which the caller has to
    // Release.
    virtual HRESULT GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                                  IDirect3DSurface9** ppBackBuffer) = 0;

    // port: the shared handle is untyped; it must be nullptr as on Windows for these pools.
    virtual HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                  D3DPOOL pool, IDirect3DTexture9** ppTexture, void** pSharedHandle) = 0;
    virtual HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer9** ppVertexBuffer, void** pSharedHandle) = 0;

    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    virtual HRESULT Clear(DWORD count, const D3DRECT* pRects, DWORD flags, D3DCOLOR color, float z,
                          DWORD stencil) = 0;

    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* pMatrix) = 0;
    virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* pMatrix) = 0;
    virtual HRESULT SetViewport(const D3DVIEWPORT9* pViewport) = 0;
    virtual HRESULT GetViewport(D3DVIEWPORT9* pViewport) = 0;
    virtual HRESULT SetMaterial(const D3DMATERIAL9* pMaterial) = 0;
    virtual HRESULT GetMaterial(D3DMATERIAL9* pMaterial) = 0;
    virtual HRESULT SetLight(DWORD index, const D3DLIGHT9* pLight) = 0;
    virtual HRESULT GetLight(DWORD index, D3DLIGHT9* pLight) = 0;
    virtual HRESULT LightEnable(DWORD index, BOOL enable) = 0;
    virtual HRESULT GetLightEnable(DWORD index, BOOL* pEnable) = 0;

    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* pValue) = 0;
    // Takes the base interface, so a pointer to a derived texture kind converts by itself.
    virtual HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* pTexture) = 0;
    virtual HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** ppTexture) = 0;
    virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) = 0;
    virtual HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* pValue) = 0;
    virtual HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) = 0;
    virtual HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* pValue) = 0;

    // The code must describe the vertices really supplied, as it tells the device where each field
    // lies; the stride passed with the data has to agree with it.
    virtual HRESULT SetFVF(DWORD fvf) = 0;
    virtual HRESULT GetFVF(DWORD* pFvf) = 0;
    virtual HRESULT SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9* pStreamData, UINT offsetInBytes,
                                    UINT stride) = 0;
    // The count is in primitives, not vertices: 10 triangles read 30 vertices as a list but 12 as
    // a strip.
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE primitiveType, UINT startVertex, UINT primitiveCount) = 0;
    // Reads the vertices from the caller's memory instead of a buffer. Under Direct3D rules this
    // clears stream 0, so SetStreamSource is needed again before the next DrawPrimitive.
    virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT primitiveCount,
                                    const void* pVertexStreamZeroData, UINT vertexStreamZeroStride) = 0;

protected:
    virtual ~IDirect3DDevice9() = default;
};

using LPDIRECT3DDEVICE9 = IDirect3DDevice9*;
