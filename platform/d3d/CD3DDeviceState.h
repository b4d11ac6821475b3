#pragma once
// Everything a Direct3D 9 device remembers between calls, with Direct3D's defaults.
// Both devices (OpenGL and recording) keep their state here so that the Get calls
// answer the same way.

#include <array>
#include <map>

#include "platform/d3d/D3D9Structs.h"
#include "platform/d3d/IDirect3DBaseTexture9.h"
#include "platform/d3d/IDirect3DVertexBuffer9.h"

class CD3DDeviceState {
public:
    static constexpr DWORD kStages = 8;
    static constexpr DWORD kSamplers = 16;
    static constexpr DWORD kMaxLights = 8;
    static constexpr DWORD kRenderStates = 256;   // every known render state is below this

    struct Light {
        D3DLIGHT9 light{};
        BOOL enabled = FALSE;
    };

    CD3DDeviceState();
    ~CD3DDeviceState();
    CD3DDeviceState(const CD3DDeviceState&) = delete;
    CD3DDeviceState& operator=(const CD3DDeviceState&) = delete;

    // Back to Direct3D's defaults for a back buffer of this size; bound objects are released.
    void Reset(UINT backBufferWidth, UINT backBufferHeight, BOOL depthBuffer);

    static bool IsKnownRenderState(D3DRENDERSTATETYPE state);
    static bool IsKnownStageState(D3DTEXTURESTAGESTATETYPE type);
    static bool IsKnownSamplerState(D3DSAMPLERSTATETYPE type);

    // Each setter answers false (and changes nothing) for a state, stage or index out of range.
    bool SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    DWORD GetRenderState(D3DRENDERSTATETYPE state) const;
    bool SetStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    DWORD GetStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type) const;
    bool SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
    DWORD GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type) const;
    float GetRenderStateFloat(D3DRENDERSTATETYPE state) const;

    bool SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix);
    bool GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX& matrix) const;
    const D3DMATRIX& World() const { return m_world; }
    const D3DMATRIX& View() const { return m_view; }
    const D3DMATRIX& Projection() const { return m_projection; }

    void SetViewport(const D3DVIEWPORT9& viewport) { m_viewport = viewport; }
    const D3DVIEWPORT9& Viewport() const { return m_viewport; }
    void SetMaterial(const D3DMATERIAL9& material) { m_material = material; }
    const D3DMATERIAL9& Material() const { return m_material; }

    bool SetLight(DWORD index, const D3DLIGHT9& light);
    bool GetLight(DWORD index, D3DLIGHT9& light) const;
    bool LightEnable(DWORD index, BOOL enable);
    bool GetLightEnable(DWORD index, BOOL& enable) const;
    const std::map<DWORD, Light>& Lights() const { return m_lights; }

    // The state holds a reference on bound textures and vertex buffers, as Direct3D does.
    bool SetTexture(DWORD stage, IDirect3DBaseTexture9* texture);
    IDirect3DBaseTexture9* Texture(DWORD stage) const { return stage < kStages ? m_textures[stage] : nullptr; }
    void SetFvf(DWORD fvf) { m_fvf = fvf; }
    DWORD Fvf() const { return m_fvf; }
    void SetStream(IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride);
    IDirect3DVertexBuffer9* StreamBuffer() const { return m_stream; }
    UINT StreamOffset() const { return m_streamOffset; }
    UINT StreamStride() const { return m_streamStride; }

    static bool IsValidLight(const D3DLIGHT9& light);

private:
    void ReleaseBindings();

    std::array<DWORD, kRenderStates> m_renderStates{};
    std::array<std::array<DWORD, 33>, kStages> m_stageStates{};
    std::array<std::array<DWORD, 14>, kSamplers> m_samplerStates{};
    D3DMATRIX m_world{};
    D3DMATRIX m_view{};
    D3DMATRIX m_projection{};
    D3DVIEWPORT9 m_viewport{};
    D3DMATERIAL9 m_material{};
    std::map<DWORD, Light> m_lights;
    std::array<IDirect3DBaseTexture9*, kStages> m_textures{};
    DWORD m_fvf = 0;
    IDirect3DVertexBuffer9* m_stream = nullptr;
    UINT m_streamOffset = 0;
    UINT m_streamStride = 0;
};
