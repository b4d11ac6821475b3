/*
 * Turns quads into triangles and draws them through the device with glyph atlas textures. Append
 * clips the quads and groups neighbours on the same page into runs; Draw uploads the atlas, sets
 * the states for text, issues one draw call per run and lets CStateScope restore the states on
 * return. Atlases are kept per device in a map until ForgetDevice drops them. A batch stores page
 * numbers and texture coordinates, not glyphs, so it must be drawn before its atlas starts over.
 */
#include "platform/gdi/CTextRenderer.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

using TextVertex = CTextRenderer::Vertex;
// The size is the vertex stride given to DrawPrimitiveUP and must match kTextFvf: 16 bytes of
// position, 4 of colour and 8 of texture coordinates.
static_assert(sizeof(TextVertex) == 28);

constexpr DWORD kTextFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

std::map<IDirect3DDevice9*, std::unique_ptr<CGlyphAtlas>>& Atlases()
{
    // The map itself is never destroyed, so no atlas releases its textures during static
    // destruction at exit; ForgetDevice is what frees them.
    static auto* atlases = new std::map<IDirect3DDevice9*, std::unique_ptr<CGlyphAtlas>>;
    return *atlases;
}

// Sets device state for the text and puts back, in reverse order, whatever it changed.
class CStateScope {
public:
    explicit CStateScope(IDirect3DDevice9* device) : m_device(device) {}
    ~CStateScope()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            switch (it->kind) {
            case Kind::Render:
                m_device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(it->type), it->value);
                break;
            case Kind::Stage:
                m_device->SetTextureStageState(it->stage, static_cast<D3DTEXTURESTAGESTATETYPE>(it->type), it->value);
                break;
            case Kind::Sampler:
                m_device->SetSamplerState(it->stage, static_cast<D3DSAMPLERSTATETYPE>(it->type), it->value);
                break;
            case Kind::Fvf:
                m_device->SetFVF(it->value);
                break;
            }
        }
        // SetTexture gives the device its own reference before the one taken by GetTexture is
        // released.
        if (m_textureSaved) {
            m_device->SetTexture(0, m_texture);
            if (m_texture) {
                m_texture->Release();
            }
        }
        if (m_viewportSaved) {
            m_device->SetViewport(&m_viewport);
        }
    }

    void Render(D3DRENDERSTATETYPE state, DWORD value)
    {
        DWORD old = 0;
        // Only a state that really changed is recorded. If the old value cannot be read, or
        // already matches, the device gets no Set call and there is nothing to restore.
        if (SUCCEEDED(m_device->GetRenderState(state, &old)) && old != value &&
            SUCCEEDED(m_device->SetRenderState(state, value))) {
            m_saved.push_back({Kind::Render, 0, state, old});
        }
    }
    void Stage(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
    {
        DWORD old = 0;
        if (SUCCEEDED(m_device->GetTextureStageState(stage, type, &old)) && old != value &&
            SUCCEEDED(m_device->SetTextureStageState(stage, type, value))) {
            m_saved.push_back({Kind::Stage, stage, type, old});
        }
    }
    void Sampler(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
    {
        DWORD old = 0;
        if (SUCCEEDED(m_device->GetSamplerState(sampler, type, &old)) && old != value &&
            SUCCEEDED(m_device->SetSamplerState(sampler, type, value))) {
            m_saved.push_back({Kind::Sampler, sampler, type, old});
        }
    }
    void Fvf(DWORD fvf)
    {
        DWORD old = 0;
        if (SUCCEEDED(m_device->GetFVF(&old)) && old != fvf && SUCCEEDED(m_device->SetFVF(fvf)) && old != 0) {
            // No FVF (none set yet) is not put back: devices refuse it, and every draw sets its own.
            m_saved.push_back({Kind::Fvf, 0, 0, old});
        }
    }
    void Viewport(UINT width, UINT height)
    {
        D3DVIEWPORT9 old{};
        if (FAILED(m_device->GetViewport(&old))) {
            return;
        }
        if (old.X != 0 || old.Y != 0 || old.Width != width || old.Height != height) {
            // The depth range is carried over, so only the rectangle changes.
            const D3DVIEWPORT9 full{0, 0, width, height, old.MinZ, old.MaxZ};
            if (SUCCEEDED(m_device->SetViewport(&full))) {
                m_viewport = old;
                m_viewportSaved = true;
            }
        }
    }
    void Texture(IDirect3DBaseTexture9* texture)
    {
        // Only the texture bound before the first change is saved; later runs replace the text's
        // own textures, which need no restoring.
        if (!m_textureSaved) {
            IDirect3DBaseTexture9* old = nullptr;
            if (FAILED(m_device->GetTexture(0, &old))) {
                old = nullptr;
            }
            // Already bound, so nothing is set. m_textureSaved stays false, which lets a later run
            // with another page still save this texture. GetTexture added a reference, so it is
            // released here.
            if (old == texture) {
                if (old) {
                    old->Release();
                }
                return;
            }
            m_texture = old;
            m_textureSaved = true;
        }
        m_device->SetTexture(0, texture);
    }

private:
    enum class Kind { Render, Stage, Sampler, Fvf };
    struct Saved {
        Kind kind;
        DWORD stage;
        DWORD type;
        DWORD value;
    };

    IDirect3DDevice9* m_device;
    std::vector<Saved> m_saved;
    IDirect3DBaseTexture9* m_texture = nullptr;
    bool m_textureSaved = false;
    D3DVIEWPORT9 m_viewport{};
    bool m_viewportSaved = false;
};

// Appends six vertices forming two triangles that share the bl-tr diagonal. Left 10 and right 14
// become 9.5 and 13.5, which covers the pixel centres 10 to 13.
void AddQuad(std::vector<TextVertex>& out, const RECT& r, float u0, float v0, float u1, float v1, D3DCOLOR colour)
{
    // Direct3D 9 puts pixel centres on whole coordinates: half a pixel back covers the
    // target pixels exactly and samples texel centres.
    const float l = static_cast<float>(r.left) - 0.5f;
    const float t = static_cast<float>(r.top) - 0.5f;
    const float rr = static_cast<float>(r.right) - 0.5f;
    const float b = static_cast<float>(r.bottom) - 0.5f;
    const TextVertex tl{l, t, 0.0f, 1.0f, colour, u0, v0};
    const TextVertex tr{rr, t, 0.0f, 1.0f, colour, u1, v0};
    const TextVertex bl{l, b, 0.0f, 1.0f, colour, u0, v1};
    const TextVertex br{rr, b, 0.0f, 1.0f, colour, u1, v1};
    out.insert(out.end(), {tl, tr, bl, bl, tr, br});
}

D3DCOLOR ToD3DColour(COLORREF colour)
{
    // Red moves from the lowest byte to the third, and alpha becomes opaque: 0x000000FF turns into
    // 0xFFFF0000.
    return D3DCOLOR_ARGB(0xFF, GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

} // namespace

// The reference stays valid while other devices are added, until ForgetDevice is called for this
// one.
CGlyphAtlas& CTextRenderer::Atlas(IDirect3DDevice9* device)
{
    auto& slot = Atlases()[device];
    if (!slot) {
        slot = std::make_unique<CGlyphAtlas>(device);
    }
    return *slot;
}

void CTextRenderer::ForgetDevice(IDirect3DDevice9* device)
{
    // Destroys the atlas and releases its textures; a device without an atlas is ignored.
    Atlases().erase(device);
}

void CTextRenderer::Append(Batch& runs, const std::vector<Quad>& quads, const RECT& clip)
{
    const float scale = 1.0f / CGlyphAtlas::kPageSize;
    for (const Quad& quad : quads) {
        RECT r{std::max(quad.target.left, clip.left), std::max(quad.target.top, clip.top),
               std::min(quad.target.right, clip.right), std::min(quad.target.bottom, clip.bottom)};
        // Nothing is left after clipping, so the quad must not open a run either.
        if (r.left >= r.right || r.top >= r.bottom) {
            continue;
        }
        const int page = quad.solid ? 0 : quad.page;
        // Only the last run is extended, never an earlier one on the same page, because blending
        // depends on draw order. Pages 0, 0, 1, 0 give three runs.
        if (runs.empty() || runs.back().page != page) {
            runs.push_back(Run{page, {}});
        }
        if (quad.solid) {
            // The whole fill is stretched over the inside of the white block, so clipping needs no
            // adjustment of its texture coordinates.
            AddQuad(runs.back().vertices, r, CGlyphAtlas::kWhiteLeft * scale, CGlyphAtlas::kWhiteTop * scale,
                    CGlyphAtlas::kWhiteRight * scale, CGlyphAtlas::kWhiteBottom * scale, ToD3DColour(quad.colour));
        } else {
            // Moves the texture origin by what clipping cut off. A target from 100 to 110 with u
            // 40, clipped at 103, samples texels 43 to 50 across its remaining 7 pixels.
            const int u = quad.u + (r.left - quad.target.left);
            const int v = quad.v + (r.top - quad.target.top);
            AddQuad(runs.back().vertices, r, u * scale, v * scale, (u + r.right - r.left) * scale,
                    (v + r.bottom - r.top) * scale, ToD3DColour(quad.colour));
        }
    }
}

bool CTextRenderer::Draw(IDirect3DDevice9* device, UINT width, UINT height, CGlyphAtlas& atlas,
                         const std::vector<Quad>& quads, const RECT& clip)
{
    Batch runs;
    Append(runs, quads, clip);
    return Draw(device, width, height, atlas, runs);
}

bool CTextRenderer::Draw(IDirect3DDevice9* device, UINT width, UINT height, CGlyphAtlas& atlas, const Batch& runs)
{
    // Without runs the device is not touched, and the atlas is not uploaded.
    if (runs.empty()) {
        return true;
    }
    // Must come before the loop, since Texture returns nullptr for a page that has not been
    // uploaded yet.
    if (!atlas.Upload()) {
        return false;
    }

    // Declared before the draws so that its destructor restores the states after the last one,
    // including when some runs fail.
    CStateScope scope(device);
    scope.Render(D3DRS_ZENABLE, FALSE);
    scope.Render(D3DRS_ZWRITEENABLE, FALSE);
    scope.Render(D3DRS_STENCILENABLE, FALSE);
    scope.Render(D3DRS_FOGENABLE, FALSE);
    scope.Render(D3DRS_LIGHTING, FALSE);
    scope.Render(D3DRS_ALPHATESTENABLE, FALSE);
    scope.Render(D3DRS_ALPHABLENDENABLE, TRUE);
    // Mixes by coverage: the result is text colour times alpha plus target times one minus alpha,
    // so zero coverage leaves the target unchanged.
    scope.Render(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    scope.Render(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    scope.Render(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    scope.Render(D3DRS_CULLMODE, D3DCULL_NONE);
    scope.Render(D3DRS_FILLMODE, D3DFILL_SOLID);
    // The four low bits enable writing of red, green, blue and alpha.
    scope.Render(D3DRS_COLORWRITEENABLE, 0x0000000F);
    // The texture's colour is white and the vertex alpha is 0xFF, so multiplying the two yields
    // the vertex colour with the glyph's coverage as alpha.
    scope.Stage(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    scope.Stage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    scope.Stage(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    scope.Stage(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    scope.Stage(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    scope.Stage(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    scope.Stage(0, D3DTSS_TEXCOORDINDEX, 0);
    scope.Stage(0, D3DTSS_TEXTURETRANSFORMFLAGS, 0);
    // Ends the texture cascade after stage 0, whatever the application had set up there.
    scope.Stage(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    scope.Stage(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    // Glyph quads map one texel to one pixel, so point sampling reproduces the coverage exactly.
    scope.Sampler(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    scope.Sampler(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    scope.Sampler(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    scope.Sampler(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    scope.Sampler(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    scope.Fvf(kTextFvf);
    // Vertices are in pixels of the whole target, and a smaller viewport left by the application
    // would cut them off.
    scope.Viewport(width, height);

    bool ok = true;
    for (const Run& run : runs) {
        IDirect3DTexture9* texture = atlas.Texture(run.page);
        if (!texture) {
            ok = false;
            // A failed run is skipped and the others are still drawn; the return value reports
            // that something was lost.
            continue;
        }
        scope.Texture(texture);
        const UINT triangles = static_cast<UINT>(run.vertices.size() / 3);
        if (FAILED(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, triangles, run.vertices.data(), sizeof(TextVertex)))) {
            ok = false;
        }
    }
    return ok;
}
