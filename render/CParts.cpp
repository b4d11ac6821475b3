/*
 * Keeps a mesh as a triangle list in memory and copies it into a vertex buffer when one is needed
 * for drawing. Setup, SetupBuilt and Serialize fill the list; CreateBuffer picks the form from
 * m_nMode, and Draw rebuilds a buffer that is absent or of the other form. An existing buffer
 * doesn't follow later edits of m_vertices, so code that changes the list must also call
 * ReleaseBuffer. The shadow code works from the list alone and needs no device.
 */
#include "render/CParts.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "core/MathUtil.h"

#include "platform/d3d/IDirect3DDevice9.h"
#include "platform/d3d/IDirect3DVertexBuffer9.h"
#include "platform/d3dx/D3DXVECTOR4.h"
#include "platform/mfc/CArchive.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The lit form of a vertex: the colour left out.
struct TLitVertex {
    float x, y, z;
    float nx, ny, nz;
    float tu, tv;
};
// Eight floats make 32 bytes, and the colour brings the other form to 36. The device steps through
// the buffer by these strides, so a field added to either struct must stop the build.
static_assert(sizeof(TLitVertex) == CParts::kLitStride, "lit vertex layout");
static_assert(sizeof(GRADIENTVERTEX) == CParts::kColoredStride, "coloured vertex layout");

bool SamePoint(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return std::fabs(a.x - b.x) < kNearlyEqualEpsilon && std::fabs(a.y - b.y) < kNearlyEqualEpsilon &&
           std::fabs(a.z - b.z) < kNearlyEqualEpsilon;
}

void WriteVector(CArchive& ar, const D3DXVECTOR3& v)
{
    ar << v.x << v.y << v.z;
}

void ReadVector(CArchive& ar, D3DXVECTOR3& v)
{
    ar >> v.x >> v.y >> v.z;
}

}  // namespace

CParts::CParts() = default;

CParts::~CParts()
{
    if (m_pVertexBuffer) {
        m_pVertexBuffer->Release();
        m_pVertexBuffer = nullptr;
    }
}

CString CParts::GetTypeName() const
{
    return CString();
}

int CParts::Setup(const char* name, const std::vector<GRADIENTVERTEX>& vertices, const D3DXVECTOR3& first,
                  const D3DXVECTOR3& second)
{
    m_strName = name;
    m_nType = kDrawableType;
    ReleaseBuffer();
    // A second Setup adds triangles to those already held; it does not replace them.
    m_vertices.insert(m_vertices.end(), vertices.begin(), vertices.end());
    CreateBuffer();
    m_vecFirst = first;
    m_vecSecond = second;
    return 0;
}

int CParts::SetupBuilt(const char* name, const D3DXVECTOR3& first, const D3DXVECTOR3& second)
{
    m_strName = name;
    m_nType = kDrawableType;
    ReleaseBuffer();
    // Geometry comes before the buffer because CreateBuffer copies m_vertices and makes nothing
    // from an empty list.
    BuildGeometry();
    CreateBuffer();
    m_vecFirst = first;
    m_vecSecond = second;
    return 0;
}

BOOL CParts::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_nMode << m_nDiagonal << m_strName;
        ar << static_cast<int32_t>(m_vertices.size());
        for (const GRADIENTVERTEX& v : m_vertices) {
            ar << v.x << v.y << v.z << v.nx << v.ny << v.nz << static_cast<uint32_t>(v.color) << v.tu << v.tv;
        }
        ar << m_nType;
        WriteVector(ar, m_vecFirst);
        WriteVector(ar, m_vecSecond);
        return TRUE;
    }

    // No buffer is built while loading; the next draw finds none and makes it from the loaded
    // vertices.
    ReleaseBuffer();
    m_vertices.clear();
    ar >> m_nMode >> m_nDiagonal >> m_strName;
    // The count comes from the file: it must fit in what is left of it.
    uint32_t count = 0;
    // The count is stored as a signed 32-bit number, so anything above INT32_MAX would be a
    // negative count and is refused.
    if (!ar.ReadCount(count, sizeof(GRADIENTVERTEX)) || count > static_cast<uint32_t>(INT32_MAX)) {
        return FALSE;
    }
    m_vertices.resize(count);
    for (GRADIENTVERTEX& v : m_vertices) {
        uint32_t color = 0;
        ar >> v.x >> v.y >> v.z >> v.nx >> v.ny >> v.nz >> color >> v.tu >> v.tv;
        v.color = color;
    }
    ar >> m_nType;
    ReadVector(ar, m_vecFirst);
    ReadVector(ar, m_vecSecond);
    // One check after all the reads is enough to drop a half-read list; the mode, name and other
    // fields keep whatever was read.
    if (ar.IsFailed()) {
        m_vertices.clear();
        return FALSE;
    }
    return TRUE;
}

void CParts::BuildGeometry() {}

void CParts::ReleaseBuffer()
{
    if (m_pVertexBuffer) {
        m_pVertexBuffer->Release();
        m_pVertexBuffer = nullptr;
    }
}

void CParts::CreateBuffer()
{
    if (m_nMode == 0) {
        CreateLitBuffer();
    } else {
        CreateColoredBuffer();
    }
}

void CParts::Render()
{
    if (m_vertices.empty()) {
        ReleaseBuffer();
        BuildGeometry();
        CreateBuffer();
    }
    if (m_nMode == 0) {
        DrawLit();
    } else {
        DrawColored();
    }
}

void CParts::FrameMove(float) {}

void CParts::CreateLitBuffer()
{
    CreateBufferOfForm(false);
}

void CParts::CreateColoredBuffer()
{
    CreateBufferOfForm(true);
}

double CParts::GetGammaFactor()
{
    CCheat* cheat = CCheat::GetInstance();
    if (!cheat->IsEnabled(CheatId::VISIBLEGAMMA)) {
        return 1.0;
    }
    return cheat->GetValue(CheatId::VISIBLEGAMMA) * 0.01;
}

// Alpha passes through unchanged. With gamma 1.5, 0x80C86432 becomes 0x80FF964B: red 200 gives
// 300, limited to 255, green 100 gives 150 and blue 50 gives 75.
DWORD CParts::ApplyGamma(DWORD color, double gamma)
{
    // A negative gamma would wrap through the byte; it darkens to 0 instead.
    const DWORD r = ClampChannelByte(static_cast<double>((color >> 16) & 0xFF) * gamma);
    const DWORD g = ClampChannelByte(static_cast<double>((color >> 8) & 0xFF) * gamma);
    const DWORD b = ClampChannelByte(static_cast<double>(color & 0xFF) * gamma);
    return (color & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

void CParts::CreateBufferOfForm(bool colored)
{
    CParts::ReleaseBuffer();
    IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice();
    if (!device || m_nType != kDrawableType || m_vertices.empty()) {
        return;
    }
    const UINT stride = colored ? kColoredStride : kLitStride;
    // Multiplied in 64 bits so that the size can't wrap before the check: at 36 bytes a vertex, a
    // UINT holds at most 119304647 vertices.
    const uint64_t length = static_cast<uint64_t>(m_vertices.size()) * stride;
    if (length > std::numeric_limits<UINT>::max()) {
        return;
    }
    IDirect3DVertexBuffer9* buffer = nullptr;
    if (FAILED(device->CreateVertexBuffer(static_cast<UINT>(length), D3DUSAGE_WRITEONLY,
                                          colored ? kColoredFvf : kLitFvf, D3DPOOL_MANAGED, &buffer, nullptr)) ||
        !buffer) {
        return;
    }
    void* data = nullptr;
    if (FAILED(buffer->Lock(0, 0, &data, 0)) || !data) {
        buffer->Release();
        return;
    }
    if (colored) {
        const double gamma = GetGammaFactor();
        auto* out = static_cast<GRADIENTVERTEX*>(data);
        for (size_t i = 0; i < m_vertices.size(); ++i) {
            // Gamma is applied to a copy, so m_vertices keeps the original colours and a rebuild
            // doesn't brighten them twice. A changed gamma shows only once the buffer is built
            // again.
            GRADIENTVERTEX v = m_vertices[i];
            v.color = ApplyGamma(v.color, gamma);
            std::memcpy(out + i, &v, sizeof(v));
        }
    } else {
        auto* out = static_cast<TLitVertex*>(data);
        for (size_t i = 0; i < m_vertices.size(); ++i) {
            const GRADIENTVERTEX& v = m_vertices[i];
            const TLitVertex lit{v.x, v.y, v.z, v.nx, v.ny, v.nz, v.tu, v.tv};
            std::memcpy(out + i, &lit, sizeof(lit));
        }
    }
    buffer->Unlock();
    // Pointer and form are set together, after the copy, so Draw can rely on the flag whenever the
    // pointer is set.
    m_pVertexBuffer = buffer;
    m_bColoredBuffer = colored;
}

void CParts::DrawLit()
{
    Draw(false);
}

void CParts::DrawColored()
{
    Draw(true);
}

void CParts::Draw(bool colored)
{
    // A buffer built in the other form (the mode changed since) would be read with the wrong
    // stride; build it again in the form drawn.
    if (m_pVertexBuffer && m_bColoredBuffer != colored) {
        CParts::ReleaseBuffer();
    }
    if (!m_pVertexBuffer) {
        CreateBuffer();
    }
    // CreateBuffer follows m_nMode, not `colored`. DrawLit on a piece in a coloured mode therefore
    // ends here, drawing nothing, since the stride would not match.
    if (!m_pVertexBuffer || m_bColoredBuffer != colored) {
        return;
    }
    IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice();
    // Leftover vertices are dropped: 8 vertices draw 2 triangles.
    const size_t triangles = m_vertices.size() / 3;
    if (!device || triangles == 0) {
        return;
    }
    device->SetStreamSource(0, m_pVertexBuffer, 0, colored ? kColoredStride : kLitStride);
    device->SetFVF(colored ? kColoredFvf : kLitFvf);
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(triangles));
}

void CParts::BuildShadowEdges(const D3DXMATRIX& world, const D3DXVECTOR3& light, std::list<TLine>& edges) const
{
    if (m_nType != kDrawableType) {
        return;
    }
    // Edges cancel only within this piece, because they are gathered apart from those already in
    // `edges`. A quad whose two triangles are both selected adds six edges, loses the shared
    // diagonal and leaves its four sides.
    std::list<TLine> local;
    for (size_t i = 0; i + 2 < m_vertices.size(); i += 3) {
        D3DXVECTOR3 p[3];
        for (int k = 0; k < 3; ++k) {
            const GRADIENTVERTEX& v = m_vertices[i + k];
            const D3DXVECTOR3 position(v.x, v.y, v.z);
            D3DXVECTOR4 transformed;
            D3DXVec3Transform(&transformed, &position, &world);
            p[k] = D3DXVECTOR3(transformed.x, transformed.y, transformed.z);
        }
        // n is the reverse of the normal of the triangle's front side.
        const D3DXVECTOR3 e21 = p[2] - p[1];
        const D3DXVECTOR3 e10 = p[1] - p[0];
        D3DXVECTOR3 n;
        D3DXVec3Cross(&n, &e21, &e10);
        D3DXVec3Normalize(&n, &n);
        // As n is reversed, a small or negative product means the front side looks along the
        // light's travel. For light (0, -1, 0), a triangle facing up has n = (0, -1, 0) and
        // product 1, so it is skipped; one facing down gives -1 and is taken. Triangles edge-on to
        // the light, with product 0, are taken too.
        if (D3DXVec3Dot(&n, &light) < static_cast<float>(kNearlyEqualEpsilon)) {
            AddShadowEdge(local, p[0], p[1]);
            AddShadowEdge(local, p[1], p[2]);
            AddShadowEdge(local, p[2], p[0]);
        }
    }
    edges.splice(edges.end(), local);
}

void AddShadowEdge(std::list<TLine>& edges, const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    // Each call toggles the edge: a second one removes it and a third adds it again. The search
    // walks the whole list, so the cost grows quickly with the number of open edges.
    for (auto it = edges.begin(); it != edges.end(); ++it) {
        if ((SamePoint(it->start, a) && SamePoint(it->end, b)) || (SamePoint(it->start, b) && SamePoint(it->end, a))) {
            edges.erase(it);
            return;
        }
    }
    edges.push_back(TLine{a, b});
}
