/*
 * Stands in for a drawing device: it checks each call, keeps the resulting state in m_state and
 * writes calls as text lines instead of rendering. State setters, creation calls, scene calls and
 * draws build their line first and leave through Log, so refused calls appear in the trace too;
 * the getters answer without a trace line. A draw that passes its checks also adds an entry to
 * m_draws with its own copy of the vertices. Textures and buffers made here carry serial numbers,
 * by which later lines name them.
 */
#include "platform/d3d/CRecordingDevice.h"

#include <cstring>

#include "platform/d3d/CBackBufferSurface9.h"
#include "platform/gdi/SurfaceDC.h"
#include "platform/d3d/CFvfLayout.h"
#include "platform/d3d/CMemoryTexture9.h"
#include "platform/d3d/CMemoryVertexBuffer9.h"
#include "platform/d3d/D3D9DefaultCaps.h"
#include "platform/d3d/D3D9Names.h"
#include "platform/d3d/D3D9Unsupported.h"
#include "platform/d3d/D3DFormatInfo.h"

CRecordingDevice::CRecordingDevice(UINT backBufferWidth, UINT backBufferHeight)
    : m_caps(D3DMakeCaps(true, true, 4096)), m_width(backBufferWidth), m_height(backBufferHeight)
{
    // Same call as in Reset below, with TRUE where that one passes the caller's
    // EnableAutoDepthStencil.
    m_state.Reset(m_width, m_height, TRUE);
}

// Newlines go only between lines, so two entries give one newline and an empty trace gives an
// empty string.
std::string CRecordingDevice::TraceText() const
{
    std::string text;
    for (const std::string& line : m_trace) {
        if (!text.empty()) {
            text += '\n';
        }
        text += line;
    }
    return text;
}

// Leaves the device state, the scene flag and the serial counter alone, so names given after a
// clear do not repeat earlier ones.
void CRecordingDevice::ClearTrace()
{
    m_trace.clear();
    m_draws.clear();
}

// This switch and the two after it change only the reported capability bit. A caller sees the
// change when it next asks GetDeviceCaps; one that kept an older copy of the caps does not.
void CRecordingDevice::SetTwoSidedStencil(bool on)
{
    m_caps.StencilCaps = on ? (m_caps.StencilCaps | D3DSTENCILCAPS_TWOSIDED) : (m_caps.StencilCaps & ~D3DSTENCILCAPS_TWOSIDED);
}

void CRecordingDevice::SetRangeFog(bool on)
{
    m_caps.RasterCaps = on ? (m_caps.RasterCaps | D3DPRASTERCAPS_FOGRANGE) : (m_caps.RasterCaps & ~D3DPRASTERCAPS_FOGRANGE);
}

void CRecordingDevice::SetAlphaCompareGreaterEqual(bool on)
{
    m_caps.AlphaCmpCaps =
        on ? (m_caps.AlphaCmpCaps | D3DPCMPCAPS_GREATEREQUAL) : (m_caps.AlphaCmpCaps & ~D3DPCMPCAPS_GREATEREQUAL);
}

// Returns the result it was given, so a method can record a call and answer it in one statement. A
// failing code adds " FAILED" to the line, as in "EndScene FAILED".
HRESULT CRecordingDevice::Log(const std::string& line, HRESULT result)
{
    m_trace.push_back(FAILED(result) ? line + " FAILED" : line);
    return result;
}

// Serial 0 marks a texture that was never numbered; it is traced as "tex?", as is an object that
// is not a CMemoryTexture9.
std::string CRecordingDevice::TextureName(IDirect3DBaseTexture9* texture) const
{
    if (!texture) {
        return "null";
    }
    auto* memory = dynamic_cast<CMemoryTexture9*>(texture);
    return memory && memory->Serial() != 0 ? "tex#" + std::to_string(memory->Serial()) : "tex?";
}

// Follows the scheme of TextureName: "null" for no buffer, "vb#7" for serial 7, "vb?" for a buffer
// without a number.
std::string CRecordingDevice::BufferName(IDirect3DVertexBuffer9* buffer) const
{
    if (!buffer) {
        return "null";
    }
    auto* memory = dynamic_cast<CMemoryVertexBuffer9*>(buffer);
    return memory && memory->Serial() != 0 ? "vb#" + std::to_string(memory->Serial()) : "vb?";
}

HRESULT CRecordingDevice::TestCooperativeLevel()
{
    return D3D_OK;
}

HRESULT CRecordingDevice::GetDirect3D(IDirect3D9** ppD3D9)
{
    // The out pointer is cleared even though the call fails, so the caller cannot go on with an
    // old value.
    if (ppD3D9) {
        *ppD3D9 = nullptr;
    }
    D3DLogUnsupportedOnce("CRecordingDevice::GetDirect3D");
    return D3DERR_NOTAVAILABLE;
}

HRESULT CRecordingDevice::GetDeviceCaps(D3DCAPS9* pCaps)
{
    if (!pCaps) {
        return D3DERR_INVALIDCALL;
    }
    *pCaps = m_caps;
    return D3D_OK;
}

HRESULT CRecordingDevice::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* pMode)
{
    if (!pMode || swapChain != 0) {
        return D3DERR_INVALIDCALL;
    }
    *pMode = D3DDISPLAYMODE{m_width, m_height, 60, D3DFMT_X8R8G8B8};
    return D3D_OK;
}

HRESULT CRecordingDevice::Reset(D3DPRESENT_PARAMETERS* pp)
{
    if (!pp) {
        return Log("Reset", D3DERR_INVALIDCALL);
    }
    // The size changes only when both sides are given. A request of 800x0 keeps the present width
    // and height together rather than mixing old and new.
    if (pp->BackBufferWidth != 0 && pp->BackBufferHeight != 0) {
        m_width = pp->BackBufferWidth;
        m_height = pp->BackBufferHeight;
    }
    // The size in force is written back, so a caller that passed zeros learns what it got.
    pp->BackBufferWidth = m_width;
    pp->BackBufferHeight = m_height;
    // Must follow the size update, since the state is reset for the new dimensions. The reset also
    // ends an open scene, so the next EndScene fails until BeginScene is called.
    m_state.Reset(m_width, m_height, pp->EnableAutoDepthStencil);
    m_inScene = false;
    return Log("Reset " + std::to_string(m_width) + " " + std::to_string(m_height), D3D_OK);
}

HRESULT CRecordingDevice::Present(const void* pSourceRect, const void* pDestRect, HWND, const void* pDirtyRegion)
{
    // Only a full present is accepted. The window argument is ignored and has no effect on the
    // result.
    if (pSourceRect || pDestRect || pDirtyRegion) {
        D3DLogUnsupportedOnce("IDirect3DDevice9::Present with rectangles");
        return Log("Present", D3DERR_INVALIDCALL);
    }
    return Log("Present", D3D_OK);
}

HRESULT CRecordingDevice::GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                                        IDirect3DSurface9** ppBackBuffer)
{
    if (!ppBackBuffer) {
        return D3DERR_INVALIDCALL;
    }
    *ppBackBuffer = nullptr;
    // There is one swap chain with one back buffer, so an index other than 0 is refused.
    if (swapChain != 0 || backBuffer != 0 || type != D3DBACKBUFFER_TYPE_MONO) {
        return D3DERR_INVALIDCALL;
    }
    *ppBackBuffer = new CBackBufferSurface9(this, m_width, m_height, D3DFMT_X8R8G8B8);
    return D3D_OK;
}

HRESULT CRecordingDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DTexture9** ppTexture, void** pSharedHandle)
{
    // Put together before the checks so that a refused request is traced with its arguments; the
    // serial is added only on success.
    std::string line = "CreateTexture " + std::to_string(width) + " " + std::to_string(height) + " " +
                       std::to_string(levels) + " " + D3DFormatName(format) + " " + D3DPoolName(pool);
    if (!ppTexture) {
        return Log(line, D3DERR_INVALIDCALL);
    }
    *ppTexture = nullptr;
    // The size limits come from the same caps that GetDeviceCaps reports, so a caller that
    // respects those is not refused for size.
    if (width == 0 || height == 0 || width > m_caps.MaxTextureWidth || height > m_caps.MaxTextureHeight ||
        pSharedHandle || !D3DIsTextureFormatSupported(format)) {
        return Log(line, D3DERR_INVALIDCALL);
    }
    auto* texture = new CMemoryTexture9(width, height, levels, usage, format, pool);
    // Textures and vertex buffers draw from one counter: a texture numbered 3 is followed by a
    // buffer numbered 4.
    texture->SetSerial(m_nextSerial++);
    *ppTexture = texture;
    return Log(line + " tex#" + std::to_string(texture->Serial()), D3D_OK);
}

HRESULT CRecordingDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                             IDirect3DVertexBuffer9** ppVertexBuffer, void** pSharedHandle)
{
    std::string line = "CreateVertexBuffer " + std::to_string(length) + " " + D3DUsageText(usage) + " " +
                       D3DFvfText(fvf) + " " + D3DPoolName(pool);
    if (!ppVertexBuffer) {
        return Log(line, D3DERR_INVALIDCALL);
    }
    *ppVertexBuffer = nullptr;
    if (length == 0 || pSharedHandle) {
        return Log(line, D3DERR_INVALIDCALL);
    }
    // Kept apart from the zero-length case so the caller can tell a request that is too big from
    // one that is malformed.
    if (length > kMaxVertexBufferBytes) {
        return Log(line, D3DERR_OUTOFVIDEOMEMORY);
    }
    auto* buffer = new CMemoryVertexBuffer9(length, usage, fvf, pool);
    buffer->SetSerial(m_nextSerial++);
    *ppVertexBuffer = buffer;
    return Log(line + " vb#" + std::to_string(buffer->Serial()), D3D_OK);
}

HRESULT CRecordingDevice::BeginScene()
{
    // Scenes do not nest: a second BeginScene fails and leaves the first one open.
    if (m_inScene) {
        return Log("BeginScene", D3DERR_INVALIDCALL);
    }
    m_inScene = true;
    return Log("BeginScene", D3D_OK);
}

HRESULT CRecordingDevice::EndScene()
{
    if (!m_inScene) {
        return Log("EndScene", D3DERR_INVALIDCALL);
    }
    m_inScene = false;
    return Log("EndScene", D3D_OK);
}

HRESULT CRecordingDevice::Clear(DWORD count, const D3DRECT* pRects, DWORD flags, D3DCOLOR color, float z,
                                DWORD stencil)
{
    std::string line = "Clear " + std::to_string(count) + " " + D3DClearFlagsText(flags) + " " + D3DHexText(color) +
                       " " + D3DFloatText(z) + " " + std::to_string(stencil);
    if (count > 0 && !pRects) {
        return Log(line, D3DERR_INVALIDCALL);
    }
    // Rectangles are appended as "(x1,y1,x2,y2)", for example " (0,0,64,32)". With count 0 the
    // loop adds nothing, even if a pointer was passed.
    for (DWORD i = 0; pRects && i < count; ++i) {
        line += " (" + std::to_string(pRects[i].x1) + "," + std::to_string(pRects[i].y1) + "," +
                std::to_string(pRects[i].x2) + "," + std::to_string(pRects[i].y2) + ")";
    }
    return Log(line, D3D_OK);
}

HRESULT CRecordingDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* pMatrix)
{
    const std::string line = "SetTransform " + D3DTransformName(state);
    if (!pMatrix) {
        return Log(line, D3DERR_INVALIDCALL);
    }
    // A refused state is reported twice: once in the log of unsupported features and, at each
    // call, as a failed trace line.
    if (!m_state.SetTransform(state, *pMatrix)) {
        D3DLogUnsupportedOnce(("SetTransform " + D3DTransformName(state)).c_str());
        return Log(line, D3DERR_INVALIDCALL);
    }
    return Log(line, D3D_OK);
}

HRESULT CRecordingDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* pMatrix)
{
    // The null test comes first and stops the evaluation, so the pointer is not dereferenced when
    // it is null. GetLight and GetLightEnable depend on the same order.
    return pMatrix && m_state.GetTransform(state, *pMatrix) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT CRecordingDevice::SetViewport(const D3DVIEWPORT9* pViewport)
{
    if (!pViewport) {
        return Log("SetViewport", D3DERR_INVALIDCALL);
    }
    const D3DVIEWPORT9& v = *pViewport;
    const std::string line = "SetViewport " + std::to_string(v.X) + " " + std::to_string(v.Y) + " " +
                             std::to_string(v.Width) + " " + std::to_string(v.Height) + " " + D3DFloatText(v.MinZ) +
                             " " + D3DFloatText(v.MaxZ);
    m_state.SetViewport(v);
    return Log(line, D3D_OK);
}

HRESULT CRecordingDevice::GetViewport(D3DVIEWPORT9* pViewport)
{
    if (!pViewport) {
        return D3DERR_INVALIDCALL;
    }
    *pViewport = m_state.Viewport();
    return D3D_OK;
}

HRESULT CRecordingDevice::SetMaterial(const D3DMATERIAL9* pMaterial)
{
    if (!pMaterial) {
        return Log("SetMaterial", D3DERR_INVALIDCALL);
    }
    m_state.SetMaterial(*pMaterial);
    return Log("SetMaterial", D3D_OK);
}

HRESULT CRecordingDevice::GetMaterial(D3DMATERIAL9* pMaterial)
{
    if (!pMaterial) {
        return D3DERR_INVALIDCALL;
    }
    *pMaterial = m_state.Material();
    return D3D_OK;
}

HRESULT CRecordingDevice::SetLight(DWORD index, const D3DLIGHT9* pLight)
{
    std::string line = "SetLight " + std::to_string(index);
    if (!pLight) {
        return Log(line, D3DERR_INVALIDCALL);
    }
    line += " " + D3DLightTypeName(pLight->Type);
    // The state object decides whether the light is accepted, and its answer becomes both the
    // result and the trace mark.
    return Log(line, m_state.SetLight(index, *pLight) ? D3D_OK : D3DERR_INVALIDCALL);
}

HRESULT CRecordingDevice::GetLight(DWORD index, D3DLIGHT9* pLight)
{
    return pLight && m_state.GetLight(index, *pLight) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT CRecordingDevice::LightEnable(DWORD index, BOOL enable)
{
    const std::string line = "LightEnable " + std::to_string(index) + " " + (enable ? "1" : "0");
    return Log(line, m_state.LightEnable(index, enable) ? D3D_OK : D3DERR_INVALIDCALL);
}

HRESULT CRecordingDevice::GetLightEnable(DWORD index, BOOL* pEnable)
{
    return pEnable && m_state.GetLightEnable(index, *pEnable) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT CRecordingDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    const std::string line =
        "SetRenderState " + D3DRenderStateName(state) + " " + D3DRenderStateValueText(state, value);
    if (!m_state.SetRenderState(state, value)) {
        D3DLogUnsupportedOnce(("SetRenderState " + D3DRenderStateName(state)).c_str());
        return Log(line, D3DERR_INVALIDCALL);
    }
    return Log(line, D3D_OK);
}

HRESULT CRecordingDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* pValue)
{
    // GetRenderState on the state object returns a bare value and cannot signal failure here, so
    // unknown states have to be turned away first.
    if (!pValue || !CD3DDeviceState::IsKnownRenderState(state)) {
        return D3DERR_INVALIDCALL;
    }
    *pValue = m_state.GetRenderState(state);
    return D3D_OK;
}

HRESULT CRecordingDevice::SetTexture(DWORD stage, IDirect3DBaseTexture9* pTexture)
{
    const std::string line = "SetTexture " + std::to_string(stage) + " " + TextureName(pTexture);
    return Log(line, m_state.SetTexture(stage, pTexture) ? D3D_OK : D3DERR_INVALIDCALL);
}

HRESULT CRecordingDevice::GetTexture(DWORD stage, IDirect3DBaseTexture9** ppTexture)
{
    if (!ppTexture || stage >= CD3DDeviceState::kStages) {
        return D3DERR_INVALIDCALL;
    }
    *ppTexture = m_state.Texture(stage);
    // By COM rules the caller owns the returned reference and must release it. An empty stage
    // succeeds with null.
    if (*ppTexture) {
        (*ppTexture)->AddRef();
    }
    return D3D_OK;
}

HRESULT CRecordingDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    const std::string line = "SetTextureStageState " + std::to_string(stage) + " " + D3DStageStateName(type) + " " +
                             D3DStageStateValueText(type, value);
    if (!m_state.SetStageState(stage, type, value)) {
        D3DLogUnsupportedOnce(("SetTextureStageState " + D3DStageStateName(type)).c_str());
        return Log(line, D3DERR_INVALIDCALL);
    }
    return Log(line, D3D_OK);
}

HRESULT CRecordingDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* pValue)
{
    // Both the stage range and the state type are checked here because the read below has no way
    // to report an error.
    if (!pValue || stage >= CD3DDeviceState::kStages || !CD3DDeviceState::IsKnownStageState(type)) {
        return D3DERR_INVALIDCALL;
    }
    *pValue = m_state.GetStageState(stage, type);
    return D3D_OK;
}

HRESULT CRecordingDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    const std::string line = "SetSamplerState " + std::to_string(sampler) + " " + D3DSamplerStateName(type) + " " +
                             D3DSamplerStateValueText(type, value);
    return Log(line, m_state.SetSamplerState(sampler, type, value) ? D3D_OK : D3DERR_INVALIDCALL);
}

HRESULT CRecordingDevice::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* pValue)
{
    if (!pValue || sampler >= CD3DDeviceState::kSamplers || !CD3DDeviceState::IsKnownSamplerState(type)) {
        return D3DERR_INVALIDCALL;
    }
    *pValue = m_state.GetSamplerState(sampler, type);
    return D3D_OK;
}

HRESULT CRecordingDevice::SetFVF(DWORD fvf)
{
    // Any format is accepted at this point; one that CFvfLayout does not support makes the later
    // draw fail instead.
    m_state.SetFvf(fvf);
    return Log("SetFVF " + D3DFvfText(fvf), D3D_OK);
}

HRESULT CRecordingDevice::GetFVF(DWORD* pFvf)
{
    if (!pFvf) {
        return D3DERR_INVALIDCALL;
    }
    *pFvf = m_state.Fvf();
    return D3D_OK;
}

HRESULT CRecordingDevice::SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9* pStreamData, UINT offsetInBytes,
                                          UINT stride)
{
    const std::string line = "SetStreamSource " + std::to_string(streamNumber) + " " + BufferName(pStreamData) + " " +
                             std::to_string(offsetInBytes) + " " + std::to_string(stride);
    // The stream already bound stays as it was when another stream number is refused.
    if (streamNumber != 0) {
        D3DLogUnsupportedOnce("SetStreamSource on a stream other than 0");
        return Log(line, D3DERR_INVALIDCALL);
    }
    m_state.SetStream(pStreamData, offsetInBytes, stride);
    return Log(line, D3D_OK);
}

HRESULT CRecordingDevice::DrawPrimitive(D3DPRIMITIVETYPE primitiveType, UINT startVertex, UINT primitiveCount)
{
    const std::string line = "DrawPrimitive " + D3DPrimitiveName(primitiveType) + " " + std::to_string(startVertex) +
                             " " + std::to_string(primitiveCount);
    const CFvfLayout layout(m_state.Fvf());
    const UINT vertices = CFvfLayout::VertexCount(primitiveType, primitiveCount);
    const UINT stride = m_state.StreamStride();
    auto* buffer = dynamic_cast<CMemoryVertexBuffer9*>(m_state.StreamBuffer());
    // The cast gives null when no buffer is bound or when it is of another class. A stride larger
    // than the layout is fine, as vertices may carry extra bytes, but a smaller one would make
    // them overlap. Drawing from a locked buffer is refused because its bytes may still be
    // changing.
    if (!buffer || vertices == 0 || !layout.IsSupported() || stride < layout.Size() || buffer->IsLocked()) {
        return Log(line, D3DERR_INVALIDCALL);
    }
    // Computed in 64 bits so that a large start vertex cannot wrap past the length check. With
    // offset 16, start vertex 2 and stride 24, first is 64; 3 vertices take 72 bytes, so the
    // buffer needs at least 136.
    const uint64_t first = m_state.StreamOffset() + static_cast<uint64_t>(startVertex) * stride;
    const uint64_t bytes = static_cast<uint64_t>(vertices) * stride;
    if (first + bytes > buffer->Length()) {
        return Log(line, D3DERR_INVALIDCALL);
    }
    Draw draw;
    draw.type = primitiveType;
    draw.primitiveCount = primitiveCount;
    draw.fvf = m_state.Fvf();
    draw.stride = stride;
    draw.fromStream = true;
    draw.startVertex = startVertex;
    // Copies just the vertices drawn, in the caller's layout, so locking the buffer later does not
    // alter what was recorded.
    draw.vertices.assign(buffer->Data() + first, buffer->Data() + first + bytes);
    draw.texture = m_state.Texture(0);
    m_draws.push_back(std::move(draw));
    return Log(line, D3D_OK);
}

HRESULT CRecordingDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT primitiveCount,
                                          const void* pVertexStreamZeroData, UINT vertexStreamZeroStride)
{
    const std::string line = "DrawPrimitiveUP " + D3DPrimitiveName(primitiveType) + " " +
                             std::to_string(primitiveCount) + " " + std::to_string(vertexStreamZeroStride);
    const CFvfLayout layout(m_state.Fvf());
    const UINT vertices = CFvfLayout::VertexCount(primitiveType, primitiveCount);
    // The caller's memory has no known length, so only the pointer, the vertex count, the format
    // and the stride can be checked. The caller must supply vertices times stride bytes.
    if (!pVertexStreamZeroData || vertices == 0 || !layout.IsSupported() || vertexStreamZeroStride < layout.Size()) {
        return Log(line, D3DERR_INVALIDCALL);
    }
    Draw draw;
    draw.type = primitiveType;
    draw.primitiveCount = primitiveCount;
    draw.fvf = m_state.Fvf();
    draw.stride = vertexStreamZeroStride;
    const BYTE* data = static_cast<const BYTE*>(pVertexStreamZeroData);
    // Copied at once, since the caller may reuse its memory after the call returns. Four vertices
    // of stride 20 take 80 bytes.
    draw.vertices.assign(data, data + static_cast<size_t>(vertices) * vertexStreamZeroStride);
    draw.texture = m_state.Texture(0);
    m_draws.push_back(std::move(draw));
    // Direct3D unbinds stream 0 after a draw from user memory.
    m_state.SetStream(nullptr, 0, 0);
    return Log(line, D3D_OK);
}

CRecordingDevice::~CRecordingDevice()
{
    // Runs in the destructor body, while the device's own members still exist.
    ReleaseSurfaceDCResources(this);
}
