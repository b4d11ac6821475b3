#pragma once
// The Direct3D 9 device on OpenGL 2.1 compatibility. Private to platform/: the game reaches it
// through IDirect3D9::CreateDevice; platform code and tests may create it on a window of
// their own.
//
// Conventions kept from Direct3D: matrices are uploaded as they are (Direct3D's row-vector
// memory is GL's column-major), the projection's depth 0..1 is remapped once to GL's -1..1;
// World and View stay apart so lights are given in world space; faces are culled by their
// winding on the screen; pre-transformed vertices hit Direct3D 9's pixel centres.

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/d3d/CD3DDeviceState.h"
#include "platform/d3d/CGlContext.h"
#include "platform/d3d/CFvfLayout.h"
#include "platform/d3d/IDirect3D9.h"
#include "platform/d3d/TComObject.h"

class CGlDevice9 : public TComObject<IDirect3DDevice9> {
public:
    // The context must be current on the calling thread. owner may be nullptr (answers
    // GetDirect3D with a failure then). A zero back-buffer size takes the window's.
    static HRESULT Create(SDL_Window* window, SDL_GLContext context, IDirect3D9* owner,
                          D3DPRESENT_PARAMETERS* pPresentationParameters, IDirect3DDevice9** ppDevice);

    // Debugging aid: with force on every GL state is set again at every draw (also switched on
    // by the environment variable TARVIN_GL_FORCE_STATES=1).
    void SetForceAllStates(bool on);
    // Another GL user (text, dialogs) changed GL state: forget what the shadow knows.
    void InvalidateGlState();
    // Draw calls handed to GL since the device was made (for measurements).
    uint64_t GetDrawCallCount() const { return m_drawCalls; }
    // Marks a point in the drawing, sends what was drawn since the last mark to the driver and
    // waits only while more than `spansAhead` spans between marks of this frame are not yet
    // drawn. A software rasteriser holds everything sent and not yet drawn (several kilobytes
    // a draw call) and takes new drawing while its threads are busy: a frame of tens of
    // thousands of draws held gigabytes. With marks every few hundred draws it holds at most
    // about spansAhead + 1 spans, and its threads always have a queue to draw while the next
    // span is made. The picture is the same. Nothing without fences.
    void PaceDrawing(unsigned spansAhead);

    // A presented frame is kept in a texture (one copy on the GPU, made before the swap, when
    // the back buffer is still defined). Software GL pays a full-screen copy for it, so a
    // frame is kept only when the last one kept is older than the keep interval (default
    // 250 ms; 0 keeps every frame), when the size changed, or when a keep was requested for
    // the next Present. Drawn again over the whole window and swapped: for an expose, when
    // nothing new is drawn. Fails when no frame was kept yet. GL state is left unknown to the
    // shadow afterwards.
    HRESULT PresentKeptFrame();
    void SetKeepInterval(DWORD milliseconds) { m_keepIntervalMs = milliseconds; }
    void RequestKeepFrame() { m_keepNext = true; }
    // The kept frame as RGB bytes, top row first, at the size it was kept at.
    bool ReadKeptFrame(std::vector<uint8_t>& rgb, int& width, int& height);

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
    ~CGlDevice9() override;

private:
    enum class TransformMode { Unknown, World, Pretransformed };

    CGlDevice9(std::shared_ptr<CGlContext> gl, IDirect3D9* owner, const D3DPRESENT_PARAMETERS& pp);

    void EnterGl();
    void SetCap(CGlStateShadow::Slot slot, GLenum cap, bool on);
    void SetClientArray(CGlStateShadow::Slot slot, GLenum array, bool on);
    void ApplyRasterStates();
    void ApplyStencil();
    void ApplyFog(bool pretransformed);
    void ApplyLighting(const CFvfLayout& layout, bool lighting);
    void ApplyMaterial();
    void ApplyLights();
    void ApplyTransforms(bool pretransformed, bool lighting);
    void ApplyViewport(bool pretransformed);
    // How far, in pixels, pre-transformed vertices are drawn up and left of the exact mapping
    // so that edges on pixel centres fall as Direct3D's fill rule has them.
    double PixelEdgeNudge() const;
    bool ApplyTextureStage();
    // Stage 0 multiplies the texture by the diffuse colour, in colour and in alpha.
    bool IsTextureTimesDiffuseStage() const;
    void ApplyTexEnv();
    void SetupArrays(uintptr_t base, UINT stride, const CFvfLayout& layout, bool texturing);
    void DrawArrays(D3DPRIMITIVETYPE type, GLint first, UINT vertexCount, const CFvfLayout& layout);
    void KeepFrame();
    // Deletes the fences of this frame's marks (the context is current).
    void DropPaceFences();
    // Clears the buffers of mask over each part (back-buffer pixels, inside the viewport).
    void ClearParts(GLbitfield mask, const std::vector<D3DRECT>& parts, D3DCOLOR color, float z, DWORD stencil);
    // A clear of the depth buffer alone is held until something tests depth: a draw with the
    // depth test on, another clear that does not replace it, a Reset. Nothing else reads the
    // depth buffer, so a depth clear no draw looks at again is never made.
    void ClearHeldDepth();

    std::shared_ptr<CGlContext> m_gl;
    IDirect3D9* m_owner;
    D3DPRESENT_PARAMETERS m_pp;
    D3DCAPS9 m_caps;
    CD3DDeviceState m_state;
    bool m_inScene = false;
    bool m_lightsDirty = true;
    bool m_materialDirty = true;
    bool m_worldViewDirty = true;
    bool m_projectionDirty = true;
    bool m_colorMaterialOn = false;
    TransformMode m_transformMode = TransformMode::Unknown;
    std::vector<BYTE> m_scratch;
    bool m_depthClearHeld = false;
    D3DRECT m_heldDepthRect{};
    float m_heldDepth = 1.0f;
    uint64_t m_drawCalls = 0;
    // The fences of this frame's PaceDrawing marks not yet known to be passed, oldest first.
    std::deque<GLsync> m_paceFences;
    // The copy of the last presented frame (0: none yet) and the size it was made at; it is
    // made again at the back buffer's size by the first Present after a Reset that changed it.
    GLuint m_keptTexture = 0;
    UINT m_keptWidth = 0;
    UINT m_keptHeight = 0;
    DWORD m_keepIntervalMs = 250;
    DWORD m_lastKeepTime = 0;
    bool m_keepNext = false;
};
