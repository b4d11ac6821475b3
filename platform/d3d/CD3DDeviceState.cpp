/*
 * Holds the device's fixed-function state as plain values: render, stage and sampler states,
 * transforms, lights, textures and the vertex stream. Setters check their input and answer false
 * without storing anything when it is refused, so the tables hold only accepted values. Reset puts
 * the defaults back and is also what the constructor runs. Textures and the stream are counted
 * references, given back through ReleaseBindings by both Reset and the destructor.
 */
#include "platform/d3d/CD3DDeviceState.h"

#include <array>
#include <bit>
#include <cmath>

namespace {

// SetRenderState accepts exactly the states listed here. A new entry whose default is not 0 also
// needs a line in Reset.
constexpr D3DRENDERSTATETYPE kKnownRenderStates[] = {
    D3DRS_ZENABLE, D3DRS_FILLMODE, D3DRS_SHADEMODE, D3DRS_ZWRITEENABLE, D3DRS_ALPHATESTENABLE,
    D3DRS_LASTPIXEL, D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_CULLMODE, D3DRS_ZFUNC, D3DRS_ALPHAREF,
    D3DRS_ALPHAFUNC, D3DRS_DITHERENABLE, D3DRS_ALPHABLENDENABLE, D3DRS_FOGENABLE, D3DRS_SPECULARENABLE,
    D3DRS_FOGCOLOR, D3DRS_FOGTABLEMODE, D3DRS_FOGSTART, D3DRS_FOGEND, D3DRS_FOGDENSITY,
    D3DRS_RANGEFOGENABLE, D3DRS_STENCILENABLE, D3DRS_STENCILFAIL, D3DRS_STENCILZFAIL, D3DRS_STENCILPASS,
    D3DRS_STENCILFUNC, D3DRS_STENCILREF, D3DRS_STENCILMASK, D3DRS_STENCILWRITEMASK, D3DRS_TEXTUREFACTOR,
    D3DRS_CLIPPING, D3DRS_LIGHTING, D3DRS_AMBIENT, D3DRS_FOGVERTEXMODE, D3DRS_COLORVERTEX,
    D3DRS_LOCALVIEWER, D3DRS_NORMALIZENORMALS, D3DRS_DIFFUSEMATERIALSOURCE, D3DRS_SPECULARMATERIALSOURCE,
    D3DRS_AMBIENTMATERIALSOURCE, D3DRS_EMISSIVEMATERIALSOURCE, D3DRS_COLORWRITEENABLE, D3DRS_BLENDOP,
    D3DRS_TWOSIDEDSTENCILMODE, D3DRS_CCW_STENCILFAIL, D3DRS_CCW_STENCILZFAIL, D3DRS_CCW_STENCILPASS,
    D3DRS_CCW_STENCILFUNC,
};

// Known or not, by state value; built once from the list above.
constexpr std::array<bool, CD3DDeviceState::kRenderStates> kIsKnownRenderState = [] {
    // Evaluated at compile time, so a listed state beyond kRenderStates stops the build instead of
    // writing past the table.
    std::array<bool, CD3DDeviceState::kRenderStates> known{};
    for (D3DRENDERSTATETYPE state : kKnownRenderStates)
        known[state] = true;
    return known;
}();

D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

DWORD FloatBits(float f)
{
    // Render states are DWORDs, so float states such as the fog distances travel as their raw
    // bits: 1.0f is stored as 0x3F800000, not as 1. GetRenderStateFloat does the reverse.
    return std::bit_cast<DWORD>(f);
}

} // namespace

CD3DDeviceState::CD3DDeviceState()
{
    // Reset begins by releasing the bindings, so the texture and stream pointers must already be
    // null at this point. The viewport stays 0 by 0 until a Reset with real sizes.
    Reset(0, 0, TRUE);
}

CD3DDeviceState::~CD3DDeviceState()
{
    ReleaseBindings();
}

bool CD3DDeviceState::IsKnownRenderState(D3DRENDERSTATETYPE state)
{
    // The size test must come first, as it guards the table lookup for values outside the
    // enumeration.
    return state < kIsKnownRenderState.size() && kIsKnownRenderState[state];
}

bool CD3DDeviceState::IsKnownStageState(D3DTEXTURESTAGESTATETYPE type)
{
    // The states left out, such as the bump-mapping ones, are refused by SetStageState and keep
    // the 0 that Reset gives them.
    switch (type) {
    case D3DTSS_COLOROP:
    case D3DTSS_COLORARG1:
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAOP:
    case D3DTSS_ALPHAARG1:
    case D3DTSS_ALPHAARG2:
    case D3DTSS_TEXCOORDINDEX:
    case D3DTSS_TEXTURETRANSFORMFLAGS:
        return true;
    }
    return false;
}

bool CD3DDeviceState::IsKnownSamplerState(D3DSAMPLERSTATETYPE type)
{
    // Relies on the sampler states being numbered without gaps from D3DSAMP_ADDRESSU to
    // D3DSAMP_MAXANISOTROPY; border colour, LOD bias and highest mip level lie between them and
    // are accepted too.
    return type >= D3DSAMP_ADDRESSU && type <= D3DSAMP_MAXANISOTROPY;
}

void CD3DDeviceState::Reset(UINT backBufferWidth, UINT backBufferHeight, BOOL depthBuffer)
{
    ReleaseBindings();
    // Everything not set below stays 0, which turns off alpha blending, alpha test, fog and
    // stencil and makes the ambient light black.
    m_renderStates.fill(0);
    auto& rs = m_renderStates;
    // Depth testing starts on only when the device has a depth buffer.
    rs[D3DRS_ZENABLE] = depthBuffer ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_LASTPIXEL] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_FOGSTART] = FloatBits(0.0f);
    rs[D3DRS_FOGEND] = FloatBits(1.0f);
    rs[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    rs[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = 0xFFFFFFFF;
    rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_CLIPPING] = TRUE;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_LOCALVIEWER] = TRUE;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_COLORWRITEENABLE] = 0x0000000F;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs[D3DRS_CCW_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;

    for (DWORD stage = 0; stage < kStages; ++stage) {
        auto& ss = m_stageStates[stage];
        ss.fill(0);
        // Only stage 0 is active at first. It modulates texture and current colour but takes alpha
        // from the texture alone, so vertex alpha has no effect until the caller changes the alpha
        // operation.
        ss[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ss[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        ss[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        ss[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ss[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ss[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage starts with the texture coordinate set of its own number.
        ss[D3DTSS_TEXCOORDINDEX] = stage;
    }
    for (auto& sampler : m_samplerStates) {
        // Border colour, LOD bias and highest mip level stay at 0.
        sampler.fill(0);
        sampler[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        sampler[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        sampler[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        sampler[D3DSAMP_MAXANISOTROPY] = 1;
    }

    m_world = Identity();
    m_view = Identity();
    m_projection = Identity();
    // The viewport covers the whole back buffer with the full depth range, so a change of size
    // must come through Reset or a new viewport.
    m_viewport = D3DVIEWPORT9{0, 0, backBufferWidth, backBufferHeight, 0.0f, 1.0f};
    m_material = D3DMATERIAL9{};
    // Forgets enabled lights as well; GetLight and GetLightEnable then fail for an index until it
    // is set or enabled again.
    m_lights.clear();
    m_fvf = 0;
}

bool CD3DDeviceState::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (!IsKnownRenderState(state)) {
        return false;
    }
    m_renderStates[state] = value;
    return true;
}

DWORD CD3DDeviceState::GetRenderState(D3DRENDERSTATETYPE state) const
{
    // An unlisted state inside the table reads 0 because SetRenderState never writes it; one
    // beyond the table gives the same answer.
    return state < m_renderStates.size() ? m_renderStates[state] : 0;
}

float CD3DDeviceState::GetRenderStateFloat(D3DRENDERSTATETYPE state) const
{
    return std::bit_cast<float>(GetRenderState(state));
}

bool CD3DDeviceState::SetStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= kStages || !IsKnownStageState(type)) {
        return false;
    }
    m_stageStates[stage][type] = value;
    return true;
}

DWORD CD3DDeviceState::GetStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type) const
{
    // The type is checked against the table size only, so an unknown type within it reads 0 rather
    // than failing.
    if (stage >= kStages || type >= m_stageStates[0].size()) {
        return 0;
    }
    return m_stageStates[stage][type];
}

bool CD3DDeviceState::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    if (sampler >= kSamplers || !IsKnownSamplerState(type)) {
        return false;
    }
    m_samplerStates[sampler][type] = value;
    return true;
}

DWORD CD3DDeviceState::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type) const
{
    if (sampler >= kSamplers || type >= m_samplerStates[0].size()) {
        return 0;
    }
    return m_samplerStates[sampler][type];
}

bool CD3DDeviceState::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix)
{
    // Only these three matrices are kept. Texture transforms and the further world matrices used
    // for vertex blending are refused, and the caller learns it from the result.
    switch (state) {
    case D3DTS_WORLD:
        m_world = matrix;
        return true;
    case D3DTS_VIEW:
        m_view = matrix;
        return true;
    case D3DTS_PROJECTION:
        m_projection = matrix;
        return true;
    default:
        return false;
    }
}

bool CD3DDeviceState::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX& matrix) const
{
    switch (state) {
    case D3DTS_WORLD:
        matrix = m_world;
        return true;
    case D3DTS_VIEW:
        matrix = m_view;
        return true;
    case D3DTS_PROJECTION:
        matrix = m_projection;
        return true;
    default:
        return false;
    }
}

bool CD3DDeviceState::IsValidLight(const D3DLIGHT9& light)
{
    switch (light.Type) {
    case D3DLIGHT_DIRECTIONAL: {
        const D3DVECTOR& d = light.Direction;
        // A zero vector has no direction to light from. The vector is stored with the length
        // given; nothing here normalises it.
        return d.x != 0.0f || d.y != 0.0f || d.z != 0.0f;
    }
    case D3DLIGHT_POINT:
    case D3DLIGHT_SPOT:
        // NaN fails the first comparison, and the second test refuses an infinite range, which the
        // first would let through.
        return light.Range >= 0.0f && std::isfinite(light.Range);
    }
    return false;
}

bool CD3DDeviceState::SetLight(DWORD index, const D3DLIGHT9& light)
{
    // port: the GL pipeline has eight lights; Direct3D allows any index.
    if (index >= kMaxLights || !IsValidLight(light)) {
        return false;
    }
    // Creates the entry on first use. On a later call only the description is replaced, so a light
    // already switched on stays on.
    m_lights[index].light = light;
    return true;
}

bool CD3DDeviceState::GetLight(DWORD index, D3DLIGHT9& light) const
{
    auto it = m_lights.find(index);
    if (it == m_lights.end()) {
        return false;
    }
    light = it->second.light;
    return true;
}

bool CD3DDeviceState::LightEnable(DWORD index, BOOL enable)
{
    if (index >= kMaxLights) {
        return false;
    }
    // Switching off a light that was never set also creates the default entry, after which
    // GetLight finds it.
    auto it = m_lights.find(index);
    if (it == m_lights.end()) {
        // Enabling a light never set gives Direct3D's default: white, directional, along +z.
        Light fresh;
        fresh.light.Type = D3DLIGHT_DIRECTIONAL;
        fresh.light.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 0.0f};
        fresh.light.Direction = D3DVECTOR{0.0f, 0.0f, 1.0f};
        it = m_lights.emplace(index, fresh).first;
    }
    // Stores exactly TRUE or FALSE whatever non-zero value came in, so GetLightEnable can be
    // compared with TRUE.
    it->second.enabled = enable ? TRUE : FALSE;
    return true;
}

bool CD3DDeviceState::GetLightEnable(DWORD index, BOOL& enable) const
{
    auto it = m_lights.find(index);
    if (it == m_lights.end()) {
        // The output keeps the caller's value when the light is unknown; GetLight does the same.
        return false;
    }
    enable = it->second.enabled;
    return true;
}

bool CD3DDeviceState::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    if (stage >= kStages) {
        return false;
    }
    // The new texture is referenced before the old one is released. When both are the same object
    // and this slot holds its last reference, the other order would destroy it before it is stored
    // again.
    if (texture) {
        texture->AddRef();
    }
    if (m_textures[stage]) {
        m_textures[stage]->Release();
    }
    m_textures[stage] = texture;
    return true;
}

void CD3DDeviceState::SetStream(IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    // Same order as in SetTexture, for the same reason: the buffer may be bound again with just
    // another offset or stride.
    if (buffer) {
        buffer->AddRef();
    }
    if (m_stream) {
        m_stream->Release();
    }
    m_stream = buffer;
    m_streamOffset = offset;
    m_streamStride = stride;
}

void CD3DDeviceState::ReleaseBindings()
{
    // Each pointer is cleared after its release, so a Reset followed by the destructor does not
    // release a texture twice. The null stream below drops the vertex buffer in the same way.
    for (auto& texture : m_textures) {
        if (texture) {
            texture->Release();
            texture = nullptr;
        }
    }
    SetStream(nullptr, 0, 0);
}
