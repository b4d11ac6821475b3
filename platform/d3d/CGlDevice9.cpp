/*
 * Implements a Direct3D 9 device on fixed-function OpenGL. Setters record values in m_state and
 * mark lights, material or matrices dirty; a draw then checks its input, runs the Apply steps and
 * points GL's arrays at the vertices. The shadow in the shared CGlContext drops GL calls whose
 * value is already set, so code that changes GL directly has to keep it in step or invalidate it.
 * A depth-only clear of one rectangle is held back until a draw or another clear needs it, and
 * Present can keep a copy of the frame to show or read later.
 */
#include "platform/d3d/CGlDevice9.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/d3d/CBackBufferSurface9.h"
#include "platform/gdi/SurfaceDC.h"
#include "platform/d3d/CGlTexture9.h"
#include "platform/d3d/CGlVertexBuffer9.h"
#include "platform/d3d/D3D9DefaultCaps.h"
#include "platform/d3d/D3D9Unsupported.h"
#include "platform/d3d/D3DFormatInfo.h"
#include "platform/d3d/GlVertexConversion.h"
#include "platform/window/WinWindow.h"

namespace {

using Slot = CGlStateShadow::Slot;

// Row-by-column product for Direct3D's row vectors, so a is applied first and b second: World
// times View takes a vertex to world space and then to eye space. Results go to glLoadMatrixf
// without a transpose, because row-major storage for row vectors has the same memory layout as
// GL's column-major storage for column vectors.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX out{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a.m[i][k] * b.m[k][j];
            }
            out.m[i][j] = sum;
        }
    }
    return out;
}

// D3DCOLOR packs alpha, red, green and blue from the high byte down, while GL takes red, green,
// blue, alpha. 0x80FF0000 comes out as 1.0, 0.0, 0.0, 0.502.
void ColorToFloats(D3DCOLOR c, GLfloat out[4])
{
    out[0] = ((c >> 16) & 0xFF) / 255.0f;
    out[1] = ((c >> 8) & 0xFF) / 255.0f;
    out[2] = (c & 0xFF) / 255.0f;
    out[3] = ((c >> 24) & 0xFF) / 255.0f;
}

// Nothing is clamped, so material and light colours outside 0 to 1 reach GL as given.
void ColorValueToFloats(const D3DCOLORVALUE& c, GLfloat out[4])
{
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// Shared by the depth, alpha and stencil tests. A value without a case, D3DCMP_ALWAYS included,
// becomes GL_ALWAYS and lets everything pass.
GLenum CompareToGl(DWORD cmp)
{
    switch (cmp) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

// A factor without a case falls back to GL_ONE, so the draw goes on with a full-strength term
// instead of being refused.
GLenum BlendToGl(DWORD blend)
{
    switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
    }
}

GLenum BlendOpToGl(DWORD op)
{
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

GLenum StencilOpToGl(DWORD op)
{
    switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    // GL_INCR and GL_DECR stop at the ends of the stencil range, which is why they stand for the
    // SAT operations.
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    // Direct3D's INCR and DECR wrap around.
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

// The draws refuse unknown types earlier, because CFvfLayout::VertexCount answers 0 for them, so
// the default case here stands for the triangle list.
GLenum PrimitiveToGl(D3DPRIMITIVETYPE type)
{
    switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
    }
}

GLint AddressToGl(DWORD address)
{
    switch (address) {
    // MIRRORONCE shares GL's repeating mirror: the two modes agree for coordinates from -1 to 1
    // and differ beyond that.
    case D3DTADDRESS_MIRROR:
    case D3DTADDRESS_MIRRORONCE: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
    }
}

// GL folds the filter within a mip level and the one between levels into a single value, so two
// Direct3D states are combined here. LINEAR within and POINT between gives
// GL_LINEAR_MIPMAP_NEAREST. Without a mip filter the result names no mipmaps, and GL samples the
// base level alone. Anisotropic filtering is treated as linear in both roles.
GLint MinFilterToGl(DWORD minFilter, DWORD mipFilter)
{
    const bool linear = minFilter == D3DTEXF_LINEAR || minFilter == D3DTEXF_ANISOTROPIC;
    switch (mipFilter) {
    case D3DTEXF_POINT:
        return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case D3DTEXF_LINEAR:
    case D3DTEXF_ANISOTROPIC:
        return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    default:
        return linear ? GL_LINEAR : GL_NEAREST;
    }
}

// Looks at the source alone; the modifier bits masked off here are turned into operands by the
// next two functions.
GLenum TexArgSource(DWORD arg)
{
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_TEXTURE: return GL_TEXTURE;
    case D3DTA_TFACTOR: return GL_CONSTANT;
    default: return GL_PRIMARY_COLOR;   // diffuse, and "current" on stage 0
    }
}

// ALPHAREPLICATE feeds the source's alpha into all three colour channels, and COMPLEMENT inverts
// whichever input was chosen. TEXTURE with both modifiers gives GL_ONE_MINUS_SRC_ALPHA, so red,
// green and blue each receive 1 - alpha.
GLenum TexArgOperandRgb(DWORD arg)
{
    const bool complement = (arg & D3DTA_COMPLEMENT) != 0;
    if (arg & D3DTA_ALPHAREPLICATE) {
        return complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    }
    return complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

// The alpha equation has a single channel, so ALPHAREPLICATE makes no difference here and only
// COMPLEMENT counts.
GLenum TexArgOperandAlpha(DWORD arg)
{
    return (arg & D3DTA_COMPLEMENT) ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
}

// One texture-environment equation; ApplyTexEnv builds one for colour and one for alpha. GL
// accepts just 1, 2 and 4 as scale, so a new operation has to stay within those.
struct Combine {
    GLenum function;
    DWORD arg0;
    DWORD arg1;
    GLuint scale;
};

// The 2X and 4X operations become a plain modulate with a scale: 0.5 times 0.5 under MODULATE2X
// gives 0.5. The SELECTARG forms put the same argument in both places; GL_REPLACE reads the first,
// and the second merely has to be a valid source. An operation without a case passes the diffuse
// colour through.
Combine CombineFor(DWORD op, DWORD arg1, DWORD arg2)
{
    switch (op) {
    case D3DTOP_SELECTARG1: return {GL_REPLACE, arg1, arg1, 1};
    case D3DTOP_SELECTARG2: return {GL_REPLACE, arg2, arg2, 1};
    case D3DTOP_MODULATE2X: return {GL_MODULATE, arg1, arg2, 2};
    case D3DTOP_MODULATE4X: return {GL_MODULATE, arg1, arg2, 4};
    case D3DTOP_ADD: return {GL_ADD, arg1, arg2, 1};
    case D3DTOP_MODULATE: return {GL_MODULATE, arg1, arg2, 1};
    default: return {GL_REPLACE, D3DTA_DIFFUSE, D3DTA_DIFFUSE, 1};
    }
}

// The arguments are compared whole, so a modifier bit such as COMPLEMENT makes the test fail and
// sends the stage through the general combiner. CURRENT counts as diffuse because only stage 0 is
// drawn and no earlier stage feeds it.
bool IsTextureTimesDiffuse(DWORD op, DWORD arg1, DWORD arg2)
{
    auto isDiffuse = [](DWORD a) { return a == D3DTA_DIFFUSE || a == D3DTA_CURRENT; };
    return op == D3DTOP_MODULATE &&
           ((arg1 == D3DTA_TEXTURE && isDiffuse(arg2)) || (arg2 == D3DTA_TEXTURE && isDiffuse(arg1)));
}

} // namespace

// The context has to be current on this thread, since the CGlContext constructor queries GL. pp is
// both input and output: defaults filled in here tell the caller what the device really uses.
// *ppDevice is nulled before the remaining checks, so a refusal after that point leaves no stale
// pointer.
HRESULT CGlDevice9::Create(SDL_Window* window, SDL_GLContext context, IDirect3D9* owner,
                           D3DPRESENT_PARAMETERS* pp, IDirect3DDevice9** ppDevice)
{
    if (!ppDevice) {
        return D3DERR_INVALIDCALL;
    }
    *ppDevice = nullptr;
    if (!window || !context || !pp || SDL_GL_GetCurrentContext() != context) {
        return D3DERR_INVALIDCALL;
    }
    // If either side is zero, both are taken from the window: a request for 800 by 0 does not keep
    // the 800.
    if (pp->BackBufferWidth == 0 || pp->BackBufferHeight == 0) {
        int w = 0;
        int h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        // At least 1 on each side, because a zero size would give ApplyTransforms an empty
        // projection, which glOrtho rejects.
        pp->BackBufferWidth = static_cast<UINT>(std::max(w, 1));
        pp->BackBufferHeight = static_cast<UINT>(std::max(h, 1));
    }
    if (pp->BackBufferFormat == D3DFMT_UNKNOWN) {
        pp->BackBufferFormat = D3DFMT_X8R8G8B8;
    }
    auto gl = std::make_shared<CGlContext>(window, context);
    *ppDevice = new CGlDevice9(std::move(gl), owner, *pp);
    return D3D_OK;
}

// Expects the context to be current. The owner may be null; otherwise the device holds a reference
// on it until the destructor.
CGlDevice9::CGlDevice9(std::shared_ptr<CGlContext> gl, IDirect3D9* owner, const D3DPRESENT_PARAMETERS& pp)
    : m_gl(std::move(gl)), m_owner(owner), m_pp(pp)
{
    if (m_owner) {
        m_owner->AddRef();
    }
    // The caps are built from what this context offers, and CreateTexture later checks sizes
    // against them, so a program is held to the same limits it was told.
    m_caps = D3DMakeCaps(m_gl->StencilBits() > 0, m_gl->HasFogDistance(), static_cast<DWORD>(m_gl->MaxTextureSize()));
    m_state.Reset(m_pp.BackBufferWidth, m_pp.BackBufferHeight, m_pp.EnableAutoDepthStencil);
    // GL's defaults that no state below touches but that differ from Direct3D.
    glActiveTexture(GL_TEXTURE0);
    glHint(GL_FOG_HINT, GL_NICEST);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glMatrixMode(GL_MODELVIEW);
    // The context may carry state from before this device. With the shadow emptied, the first draw
    // sends each state it needs instead of trusting an assumed value.
    m_gl->Shadow().Invalidate();
    // Debugging aid for the running program: every GL state at every draw.
    if (const char* force = std::getenv("TARVIN_GL_FORCE_STATES"); force && *force && *force != '0') {
        SetForceAllStates(true);
    }
}

// Works with or without the context being current. The kept texture is deleted at once or queued,
// as CGlContext decides, and a name of 0 is ignored, so no frame needs to have been kept. With the
// context current, the last flush also deletes names that other threads queued.
CGlDevice9::~CGlDevice9()
{
    if (m_gl->IsCurrent()) {
        DropPaceFences();
    }
    ReleaseSurfaceDCResources(this);
    m_gl->DeleteTexture(m_keptTexture);
    if (m_gl->IsCurrent()) {
        m_gl->FlushDeletes();
    }
    if (m_owner) {
        m_owner->Release();
    }
}

// Limits how far the program runs ahead of the GPU. Each call closes a span of drawing with a
// fence, then waits for the oldest fences until no more than spansAhead remain. With spansAhead 2,
// the third call waits for the span closed by the first; with 0, it waits for everything drawn so
// far. Without fence support it does nothing.
void CGlDevice9::PaceDrawing(unsigned spansAhead)
{
    if (!m_gl->HasSync()) {
        return;
    }
    EnterGl();
    m_paceFences.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
    // The span goes to the rasteriser's threads now, not when the driver's queue is full.
    glFlush();
    while (m_paceFences.size() > spansAhead) {
        constexpr GLuint64 kSecond = 1000000000;
        // A wait that times out after a second is repeated, so the loop ends when the fence is
        // signalled or the wait fails, and the fence is deleted either way. The flush above
        // matters: a fence that never left the driver's queue could keep this loop waiting
        // forever.
        while (glClientWaitSync(m_paceFences.front(), 0, kSecond) == GL_TIMEOUT_EXPIRED) {
        }
        glDeleteSync(m_paceFences.front());
        m_paceFences.pop_front();
    }
}

// Drops the marks without waiting for them. It does not check the context itself, so callers must
// hold it.
void CGlDevice9::DropPaceFences()
{
    for (GLsync fence : m_paceFences) {
        glDeleteSync(fence);
    }
    m_paceFences.clear();
}

void CGlDevice9::SetForceAllStates(bool on)
{
    m_gl->Shadow().SetForceAll(on);
}

// Needed after GL was changed without the shadow's knowledge. Matrices, light values and material
// are not kept in the shadow, so their dirty flags have to be raised as well, and the Unknown mode
// makes either branch of ApplyTransforms load its matrices again.
void CGlDevice9::InvalidateGlState()
{
    m_gl->Shadow().Invalidate();
    m_lightsDirty = m_materialDirty = m_worldViewDirty = m_projectionDirty = true;
    m_transformMode = TransformMode::Unknown;
}

// Also the point where names released on other threads get deleted. That deletion binds texture 0
// and buffer 0, so this call has to come before a draw binds anything of its own.
void CGlDevice9::EnterGl()
{
    m_gl->AssertCurrent();
    m_gl->FlushDeletes();
}

// A capability that already stands as wanted costs no GL call. Slot and cap must be paired the
// same way at each call site, or the shadow would describe the wrong capability.
void CGlDevice9::SetCap(Slot slot, GLenum cap, bool on)
{
    if (m_gl->Shadow().Update(slot, on ? 1u : 0u)) {
        if (on) {
            glEnable(cap);
        } else {
            glDisable(cap);
        }
    }
}

void CGlDevice9::SetClientArray(Slot slot, GLenum array, bool on)
{
    if (m_gl->Shadow().Update(slot, on ? 1u : 0u)) {
        if (on) {
            glEnableClientState(array);
        } else {
            glDisableClientState(array);
        }
    }
}

HRESULT CGlDevice9::TestCooperativeLevel()
{
    // port: a GL context is never lost.
    return D3D_OK;
}

// The caller receives a reference of its own and has to release it. A device made without an owner
// stores null and answers an error.
HRESULT CGlDevice9::GetDirect3D(IDirect3D9** ppD3D9)
{
    if (!ppD3D9) {
        return D3DERR_INVALIDCALL;
    }
    *ppD3D9 = m_owner;
    if (!m_owner) {
        return D3DERR_INVALIDCALL;
    }
    m_owner->AddRef();
    return D3D_OK;
}

HRESULT CGlDevice9::GetDeviceCaps(D3DCAPS9* pCaps)
{
    if (!pCaps) {
        return D3DERR_INVALIDCALL;
    }
    *pCaps = m_caps;
    return D3D_OK;
}

// Describes the desktop of the display that shows the window, which may differ in size from the
// back buffer.
HRESULT CGlDevice9::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* pMode)
{
    if (!pMode || swapChain != 0) {
        return D3DERR_INVALIDCALL;
    }
    SDL_DisplayMode mode{};
    // SDL answers a negative index when it cannot tell the display; that is turned into display 0.
    const int display = std::max(0, SDL_GetWindowDisplayIndex(m_gl->Window()));
    if (SDL_GetDesktopDisplayMode(display, &mode) != 0) {
        return D3DERR_NOTAVAILABLE;
    }
    pMode->Width = static_cast<UINT>(mode.w);
    pMode->Height = static_cast<UINT>(mode.h);
    pMode->RefreshRate = static_cast<UINT>(mode.refresh_rate);
    // Two formats are told apart: a 16-bit desktop is R5G6B5, and each other depth is reported as
    // X8R8G8B8.
    pMode->Format = SDL_BITSPERPIXEL(mode.format) == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
    return D3D_OK;
}

// Takes over the new parameters and returns the state to defaults without resizing the window. As
// in Create, missing sizes and formats are written back to pp. A kept frame survives and can still
// be shown; the next Present sees that its size no longer matches and replaces it.
HRESULT CGlDevice9::Reset(D3DPRESENT_PARAMETERS* pp)
{
    if (!pp) {
        return D3DERR_INVALIDCALL;
    }
    EnterGl();
    if (pp->BackBufferWidth == 0 || pp->BackBufferHeight == 0) {
        int w = 0;
        int h = 0;
        SDL_GL_GetDrawableSize(m_gl->Window(), &w, &h);
        pp->BackBufferWidth = static_cast<UINT>(std::max(w, 1));
        pp->BackBufferHeight = static_cast<UINT>(std::max(h, 1));
    }
    if (pp->BackBufferFormat == D3DFMT_UNKNOWN) {
        pp->BackBufferFormat = D3DFMT_X8R8G8B8;
    }
    // Has to run before m_pp changes: ClearParts flips the rectangle with the back buffer height,
    // and the held rectangle was made for the old one.
    ClearHeldDepth();
    m_pp = *pp;
    // Direct3D returns every state to its default on Reset.
    m_state.Reset(m_pp.BackBufferWidth, m_pp.BackBufferHeight, m_pp.EnableAutoDepthStencil);
    // A scene left open before the reset must not make the next BeginScene fail.
    m_inScene = false;
    InvalidateGlState();
    return D3D_OK;
}

// Keeps a copy of the frame when one is due, then swaps. The copy has to come first, because the
// back buffer's contents are undefined after a swap. A held depth clear is not run here and
// carries over into the next frame.
HRESULT CGlDevice9::Present(const void* pSourceRect, const void* pDestRect, HWND, const void* pDirtyRegion)
{
    if (pSourceRect || pDestRect || pDirtyRegion) {
        D3DLogUnsupportedOnce("IDirect3DDevice9::Present with rectangles");
        return D3DERR_INVALIDCALL;
    }
    EnterGl();
    const DWORD now = timeGetTime();
    const bool sizeChanged = m_keptWidth != m_pp.BackBufferWidth || m_keptHeight != m_pp.BackBufferHeight;
    // A copy is due on request, with no interval set, when nothing of the right size is kept, or
    // when the interval has passed. With an interval of 100 and the last copy at 5000, a frame at
    // 5080 is skipped and one at 5100 is copied.
    if (m_keepNext || m_keepIntervalMs == 0 || m_keptTexture == 0 || sizeChanged ||
        now - m_lastKeepTime >= m_keepIntervalMs) {
        KeepFrame();
        m_lastKeepTime = now;
        m_keepNext = false;
    }
    SDL_GL_SwapWindow(m_gl->Window());
    // The swap waits for the frame's drawing: its marks are done.
    DropPaceFences();
    return D3D_OK;
}

// Copies the back buffer into a texture of the same size, which is created again when the size
// changes. Where no copy can be kept, name, width and height all end up 0; PresentKeptFrame and
// ReadKeptFrame take a zero name to mean that there is no frame.
void CGlDevice9::KeepFrame()
{
    const UINT width = m_pp.BackBufferWidth;
    const UINT height = m_pp.BackBufferHeight;
    const UINT limit = static_cast<UINT>(std::max(m_gl->MaxTextureSize(), 1));
    if (width > limit || height > limit) {
        // Too big to keep: an old, smaller frame must not stand in for this one.
        m_gl->DeleteTexture(m_keptTexture);
        m_keptTexture = 0;
        m_keptWidth = m_keptHeight = 0;
        return;
    }
    if (m_keptTexture == 0 || m_keptWidth != width || m_keptHeight != height) {
        m_gl->DeleteTexture(m_keptTexture);
        m_keptTexture = 0;
        m_keptWidth = m_keptHeight = 0;
        // Earlier errors are not ours to report; drop them so the check below sees only ours.
        while (glGetError() != GL_NO_ERROR) {
        }
        GLuint name = 0;
        glGenTextures(1, &name);
        m_gl->BindTexture(name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_RGB,
                     GL_UNSIGNED_BYTE, nullptr);
        // The new name moves into m_keptTexture only once its storage exists. After a failed
        // allocation the members stay 0, so the next Present tries again.
        if (glGetError() != GL_NO_ERROR) {
            m_gl->DeleteTexture(name);
            return;
        }
        m_keptTexture = name;
        m_keptWidth = width;
        m_keptHeight = height;
    }
    m_gl->BindTexture(m_keptTexture);
    // The back buffer's rows start at the bottom, as the device draws them: kept as they are.
    glReadBuffer(GL_BACK);
    // Overwrites the texture's existing storage, so keeping another frame of the same size
    // allocates nothing.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
}

// Draws the kept frame over the whole window and swaps, leaving m_state as it is. The viewport
// comes from the window and not from the back buffer, so an 800 by 600 frame is stretched to fill
// a drawable of 1600 by 1200.
HRESULT CGlDevice9::PresentKeptFrame()
{
    if (m_keptTexture == 0) {
        return D3DERR_INVALIDCALL;
    }
    EnterGl();
    // Set straight on GL, then the whole shadow is forgotten: the next draw sets its own state.
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(m_gl->Window(), &width, &height);
    glViewport(0, 0, std::max(width, 1), std::max(height, 1));
    glDepthRange(0.0, 1.0);
    for (GLenum cap : {GL_SCISSOR_TEST, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_BLEND, GL_ALPHA_TEST, GL_CULL_FACE, GL_FOG,
                       GL_LIGHTING, GL_COLOR_MATERIAL}) {
        glDisable(cap);
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m_keptTexture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Texture rows run bottom-up like GL's window coordinates: no flip.
    glBegin(GL_TRIANGLE_STRIP);
    // The corners go lower left, lower right, upper left, upper right, as a strip needs. With both
    // matrices at identity, -1 to 1 spans the viewport.
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, 1.0f);
    glEnd();
    InvalidateGlState();
    SDL_GL_SwapWindow(m_gl->Window());
    return D3D_OK;
}

// Delivers rows from the top down, three bytes a pixel, without padding. The outputs are cleared
// first, so a false answer comes with an empty vector and a zero size.
bool CGlDevice9::ReadKeptFrame(std::vector<uint8_t>& rgb, int& width, int& height)
{
    rgb.clear();
    width = 0;
    height = 0;
    if (m_keptTexture == 0) {
        return false;
    }
    EnterGl();
    const size_t row = static_cast<size_t>(m_keptWidth) * 3;
    std::vector<uint8_t> bottomUp(row * m_keptHeight);
    m_gl->BindTexture(m_keptTexture);
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    // With GL's default alignment of 4, a row of 5 pixels would take 16 bytes instead of 15 and
    // the read would run past the end of bottomUp. The former value is restored afterwards for
    // other readers.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    rgb.resize(bottomUp.size());
    for (UINT y = 0; y < m_keptHeight; ++y) {
        // The texture holds the bottom row first, so row 0 of the result is taken from row
        // m_keptHeight - 1.
        std::copy_n(bottomUp.data() + static_cast<size_t>(m_keptHeight - 1 - y) * row, row, rgb.data() + y * row);
    }
    width = static_cast<int>(m_keptWidth);
    height = static_cast<int>(m_keptHeight);
    return true;
}

// Each call makes a new surface object, so two calls give different pointers for the same back
// buffer. There is one swap chain with one back buffer, hence the checks for 0.
HRESULT CGlDevice9::GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                                  IDirect3DSurface9** ppBackBuffer)
{
    if (!ppBackBuffer) {
        return D3DERR_INVALIDCALL;
    }
    *ppBackBuffer = nullptr;
    if (swapChain != 0 || backBuffer != 0 || type != D3DBACKBUFFER_TYPE_MONO) {
        return D3DERR_INVALIDCALL;
    }
    *ppBackBuffer = new CBackBufferSurface9(this, m_pp.BackBufferWidth, m_pp.BackBufferHeight, m_pp.BackBufferFormat);
    return D3D_OK;
}

// Refuses anything the device cannot hold before an object is made. After the first pointer check,
// *ppTexture is null on each refusal.
HRESULT CGlDevice9::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DTexture9** ppTexture, void** pSharedHandle)
{
    if (!ppTexture) {
        return D3DERR_INVALIDCALL;
    }
    *ppTexture = nullptr;
    if (width == 0 || height == 0 || width > m_caps.MaxTextureWidth || height > m_caps.MaxTextureHeight ||
        pSharedHandle) {
        return D3DERR_INVALIDCALL;
    }
    if (!D3DIsTextureFormatSupported(format)) {
        D3DLogUnsupportedOnce("CreateTexture with a format other than A8R8G8B8, X8R8G8B8, R5G6B5, X1R5G5B5, "
                              "A1R5G5B5, A4R4G4B4, DXT1, DXT3, DXT5");
        return D3DERR_INVALIDCALL;
    }
    if (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) {
        D3DLogUnsupportedOnce("CreateTexture of a render target or depth-stencil texture");
        return D3DERR_INVALIDCALL;
    }
    EnterGl();
    *ppTexture = new CGlTexture9(m_gl, width, height, levels, usage, format, pool);
    return D3D_OK;
}

HRESULT CGlDevice9::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer9** ppVertexBuffer, void** pSharedHandle)
{
    if (!ppVertexBuffer) {
        return D3DERR_INVALIDCALL;
    }
    *ppVertexBuffer = nullptr;
    if (length == 0 || pSharedHandle) {
        return D3DERR_INVALIDCALL;
    }
    // Too large a request is answered as lack of video memory rather than as an invalid call, so a
    // program can tell it from a zero length.
    if (length > kMaxVertexBufferBytes) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    EnterGl();
    *ppVertexBuffer = new CGlVertexBuffer9(m_gl, length, usage, fvf, pool);
    return D3D_OK;
}

// BeginScene and EndScene only check that they come in pairs; the draws and clears here do not
// look at m_inScene.
HRESULT CGlDevice9::BeginScene()
{
    if (m_inScene) {
        return D3DERR_INVALIDCALL;
    }
    m_inScene = true;
    return D3D_OK;
}

HRESULT CGlDevice9::EndScene()
{
    if (!m_inScene) {
        return D3DERR_INVALIDCALL;
    }
    m_inScene = false;
    return D3D_OK;
}

// Clips the rectangles to the viewport, settles a depth clear still held from earlier, then holds
// the new clear or runs it. Repeated depth clears of the same area, with no draw using depth
// between them, thus end up as one GL clear.
HRESULT CGlDevice9::Clear(DWORD count, const D3DRECT* pRects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    if (count > 0 && !pRects) {
        return D3DERR_INVALIDCALL;
    }
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL) {
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (mask == 0) {
        return D3DERR_INVALIDCALL;
    }

    // Direct3D clears the viewport, or the parts of the listed rectangles inside it.
    const D3DVIEWPORT9& vp = m_state.Viewport();
    // Right and bottom edges are exclusive: a viewport at X 10 with width 100 spans 10 to 110.
    const D3DRECT viewport{static_cast<LONG>(vp.X), static_cast<LONG>(vp.Y), static_cast<LONG>(vp.X + vp.Width),
                           static_cast<LONG>(vp.Y + vp.Height)};
    std::vector<D3DRECT> parts;
    // Stores the overlap with the viewport. Against a viewport from 10 to 110, a rectangle from 50
    // to 200 becomes 50 to 110; one that lies outside, or has its edges swapped, leaves nothing
    // and is dropped.
    auto addPart = [&](const D3DRECT& r) {
        const D3DRECT part{std::max(r.x1, viewport.x1), std::max(r.y1, viewport.y1), std::min(r.x2, viewport.x2),
                           std::min(r.y2, viewport.y2)};
        if (part.x2 > part.x1 && part.y2 > part.y1) {
            parts.push_back(part);
        }
    };
    if (count == 0) {
        addPart(viewport);
    } else {
        for (DWORD i = 0; i < count; ++i) {
            addPart(pRects[i]);
        }
    }
    // Nothing to clear: no state is touched (switching the scissor test on and off for
    // nothing costs a software rasteriser its state checks at the next draw).
    if (parts.empty()) {
        return D3D_OK;
    }

    if (m_depthClearHeld) {
        // A depth clear of the same pixels or more replaces the held one.
        const D3DRECT& held = m_heldDepthRect;
        // A held clear may be forgotten only if a single new depth rectangle covers all of it.
        // Otherwise it has to run now, before the new clear, since the later clear must win where
        // they overlap. A held clear of x 0 to 100 followed by one of 0 to 50 runs in full, and
        // then the new one is held. A clear of colour alone makes it run too.
        const bool replaced = (mask & GL_DEPTH_BUFFER_BIT) && parts.size() == 1 && parts[0].x1 <= held.x1 &&
                              parts[0].y1 <= held.y1 && parts[0].x2 >= held.x2 && parts[0].y2 >= held.y2;
        if (replaced) {
            m_depthClearHeld = false;
        } else {
            ClearHeldDepth();
        }
    }
    // Clears that include colour or stencil, or consist of several rectangles, go to GL at once:
    // the held state has room for one rectangle and one depth.
    if (mask == GL_DEPTH_BUFFER_BIT && parts.size() == 1) {
        m_depthClearHeld = true;
        m_heldDepthRect = parts[0];
        m_heldDepth = z;
        return D3D_OK;
    }
    ClearParts(mask, parts, color, z, stencil);
    return D3D_OK;
}

// Does nothing when no clear is held, so callers need not ask first. The colour and stencil
// arguments are placeholders that go unread, because the mask names depth alone.
void CGlDevice9::ClearHeldDepth()
{
    if (!m_depthClearHeld) {
        return;
    }
    m_depthClearHeld = false;
    ClearParts(GL_DEPTH_BUFFER_BIT, {m_heldDepthRect}, 0, m_heldDepth, 0);
}

// Expects parts that are not empty and already clipped. glClear ignores the viewport but obeys the
// scissor test, so each rectangle is set as the scissor box in turn. The write masks opened here
// stay open in GL; as the shadow records them, the next draw puts its own masks back where it
// needs them.
void CGlDevice9::ClearParts(GLbitfield mask, const std::vector<D3DRECT>& parts, D3DCOLOR color, float z,
                            DWORD stencil)
{
    EnterGl();
    CGlStateShadow& sh = m_gl->Shadow();
    // Clear ignores the write masks of the render states; GL's glClear obeys them.
    if (mask & GL_COLOR_BUFFER_BIT) {
        if (sh.Update(Slot::ColorMask, 0xF)) {
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        }
        GLfloat c[4];
        ColorToFloats(color, c);
        if (sh.UpdateFloat(Slot::ClearColor, c[0], c[1], c[2], c[3])) {
            glClearColor(c[0], c[1], c[2], c[3]);
        }
    }
    if (mask & GL_DEPTH_BUFFER_BIT) {
        if (sh.Update(Slot::DepthMask, 1)) {
            glDepthMask(GL_TRUE);
        }
        // Clamped before the shadow compares it, so 1.5 and 1.0 count as the same clear depth.
        const float depth = std::clamp(z, 0.0f, 1.0f);
        if (sh.UpdateFloat(Slot::ClearDepth, depth)) {
            glClearDepth(depth);
        }
    }
    if (mask & GL_STENCIL_BUFFER_BIT) {
        if (sh.Update(Slot::StencilWriteMask, 0xFFFFFFFF)) {
            glStencilMask(0xFFFFFFFF);
        }
        if (sh.Update(Slot::ClearStencil, stencil)) {
            glClearStencil(static_cast<GLint>(stencil));
        }
    }

    // GL counts rows from the bottom. With a height of 600, a part from y 100 to 200 gets a box
    // that starts at 600 - 200 = 400 and is 100 rows high.
    const LONG height = static_cast<LONG>(m_pp.BackBufferHeight);
    SetCap(Slot::ScissorTest, GL_SCISSOR_TEST, true);
    for (const D3DRECT& r : parts) {
        if (sh.Update(Slot::ScissorBox, static_cast<uint32_t>(r.x1), static_cast<uint32_t>(height - r.y2),
                      static_cast<uint32_t>(r.x2 - r.x1), static_cast<uint32_t>(r.y2 - r.y1))) {
            glScissor(r.x1, height - r.y2, r.x2 - r.x1, r.y2 - r.y1);
        }
        glClear(mask);
    }
    // Left on, the test would confine later drawing to the last rectangle.
    SetCap(Slot::ScissorTest, GL_SCISSOR_TEST, false);
}

// Records the matrix and marks what depends on it. GL stores light positions in eye space, so a
// new view means that the lights have to be given again; a new world matrix leaves them where they
// are.
HRESULT CGlDevice9::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* pMatrix)
{
    if (!pMatrix) {
        return D3DERR_INVALIDCALL;
    }
    if (!m_state.SetTransform(state, *pMatrix)) {
        D3DLogUnsupportedOnce("SetTransform of a transform other than WORLD, VIEW, PROJECTION");
        return D3DERR_INVALIDCALL;
    }
    if (state == D3DTS_PROJECTION) {
        m_projectionDirty = true;
    } else {
        m_worldViewDirty = true;
        if (state == D3DTS_VIEW) {
            m_lightsDirty = true;
        }
    }
    return D3D_OK;
}

HRESULT CGlDevice9::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* pMatrix)
{
    return pMatrix && m_state.GetTransform(state, *pMatrix) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT CGlDevice9::SetViewport(const D3DVIEWPORT9* pViewport)
{
    if (!pViewport) {
        return D3DERR_INVALIDCALL;
    }
    const D3DVIEWPORT9& v = *pViewport;
    // The sums are made in 64 bits: X 0xFFFFFFFF with Width 2 gives 4294967297 and is refused,
    // where 32 bits would wrap to 1. The depth test is a negated condition so that a NaN in MinZ
    // or MaxZ is refused as well.
    if (v.Width == 0 || v.Height == 0 || static_cast<uint64_t>(v.X) + v.Width > m_pp.BackBufferWidth ||
        static_cast<uint64_t>(v.Y) + v.Height > m_pp.BackBufferHeight || !(v.MinZ >= 0.0f && v.MaxZ <= 1.0f)) {
        return D3DERR_INVALIDCALL;
    }
    m_state.SetViewport(v);
    return D3D_OK;
}

HRESULT CGlDevice9::GetViewport(D3DVIEWPORT9* pViewport)
{
    if (!pViewport) {
        return D3DERR_INVALIDCALL;
    }
    *pViewport = m_state.Viewport();
    return D3D_OK;
}

HRESULT CGlDevice9::SetMaterial(const D3DMATERIAL9* pMaterial)
{
    if (!pMaterial) {
        return D3DERR_INVALIDCALL;
    }
    m_state.SetMaterial(*pMaterial);
    // The material reaches GL at the next draw with lighting on; until then the flag stays set.
    m_materialDirty = true;
    return D3D_OK;
}

HRESULT CGlDevice9::GetMaterial(D3DMATERIAL9* pMaterial)
{
    if (!pMaterial) {
        return D3DERR_INVALIDCALL;
    }
    *pMaterial = m_state.Material();
    return D3D_OK;
}

HRESULT CGlDevice9::SetLight(DWORD index, const D3DLIGHT9* pLight)
{
    if (!pLight || !m_state.SetLight(index, *pLight)) {
        return D3DERR_INVALIDCALL;
    }
    m_lightsDirty = true;
    return D3D_OK;
}

HRESULT CGlDevice9::GetLight(DWORD index, D3DLIGHT9* pLight)
{
    return pLight && m_state.GetLight(index, *pLight) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT CGlDevice9::LightEnable(DWORD index, BOOL enable)
{
    if (!m_state.LightEnable(index, enable)) {
        return D3DERR_INVALIDCALL;
    }
    m_lightsDirty = true;
    return D3D_OK;
}

HRESULT CGlDevice9::GetLightEnable(DWORD index, BOOL* pEnable)
{
    return pEnable && m_state.GetLightEnable(index, *pEnable) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT CGlDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (!m_state.SetRenderState(state, value)) {
        D3DLogUnsupportedOnce(("SetRenderState " + std::to_string(state)).c_str());
        return D3DERR_INVALIDCALL;
    }
    // Whether specular is on decides what ApplyMaterial sends, and that runs only for a dirty
    // material. States that a draw reads afresh need no such flag.
    if (state == D3DRS_SPECULARENABLE) {
        m_materialDirty = true;
    }
    return D3D_OK;
}

HRESULT CGlDevice9::GetRenderState(D3DRENDERSTATETYPE state, DWORD* pValue)
{
    if (!pValue || !CD3DDeviceState::IsKnownRenderState(state)) {
        return D3DERR_INVALIDCALL;
    }
    *pValue = m_state.GetRenderState(state);
    return D3D_OK;
}

HRESULT CGlDevice9::SetTexture(DWORD stage, IDirect3DBaseTexture9* pTexture)
{
    if (pTexture && !dynamic_cast<CGlTexture9*>(pTexture)) {
        return D3DERR_INVALIDCALL;   // a texture of another device
    }
    // The texture is still recorded, so GetTexture can answer it, but drawing looks at stage 0
    // alone.
    if (stage != 0 && pTexture) {
        D3DLogUnsupportedOnce("SetTexture on a stage other than 0");
    }
    return m_state.SetTexture(stage, pTexture) ? D3D_OK : D3DERR_INVALIDCALL;
}

// The caller gets a reference of its own. An empty stage is not an error: the answer is D3D_OK
// with a null pointer.
HRESULT CGlDevice9::GetTexture(DWORD stage, IDirect3DBaseTexture9** ppTexture)
{
    if (!ppTexture || stage >= CD3DDeviceState::kStages) {
        return D3DERR_INVALIDCALL;
    }
    *ppTexture = m_state.Texture(stage);
    if (*ppTexture) {
        (*ppTexture)->AddRef();
    }
    return D3D_OK;
}

HRESULT CGlDevice9::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (!m_state.SetStageState(stage, type, value)) {
        D3DLogUnsupportedOnce(("SetTextureStageState " + std::to_string(type)).c_str());
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

HRESULT CGlDevice9::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* pValue)
{
    if (!pValue || stage >= CD3DDeviceState::kStages || !CD3DDeviceState::IsKnownStageState(type)) {
        return D3DERR_INVALIDCALL;
    }
    *pValue = m_state.GetStageState(stage, type);
    return D3D_OK;
}

HRESULT CGlDevice9::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    return m_state.SetSamplerState(sampler, type, value) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT CGlDevice9::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* pValue)
{
    if (!pValue || sampler >= CD3DDeviceState::kSamplers || !CD3DDeviceState::IsKnownSamplerState(type)) {
        return D3DERR_INVALIDCALL;
    }
    *pValue = m_state.GetSamplerState(sampler, type);
    return D3D_OK;
}

// An unsupported format does not replace the current one. The draws check the format again all the
// same, because the state starts with 0, a format without a position.
HRESULT CGlDevice9::SetFVF(DWORD fvf)
{
    if (!CFvfLayout(fvf).IsSupported()) {
        D3DLogUnsupportedOnce("SetFVF with bits other than XYZ/XYZRHW, NORMAL, DIFFUSE, SPECULAR, TEXn");
        return D3DERR_INVALIDCALL;
    }
    m_state.SetFvf(fvf);
    return D3D_OK;
}

HRESULT CGlDevice9::GetFVF(DWORD* pFvf)
{
    if (!pFvf) {
        return D3DERR_INVALIDCALL;
    }
    *pFvf = m_state.Fvf();
    return D3D_OK;
}

// Offset and stride are stored unchecked. DrawPrimitive tests them, since whether they fit depends
// on the vertex format and the start vertex, which can change up to the draw.
HRESULT CGlDevice9::SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9* pStreamData, UINT offsetInBytes,
                                    UINT stride)
{
    if (streamNumber != 0) {
        D3DLogUnsupportedOnce("SetStreamSource on a stream other than 0");
        return D3DERR_INVALIDCALL;
    }
    if (pStreamData && !dynamic_cast<CGlVertexBuffer9*>(pStreamData)) {
        return D3DERR_INVALIDCALL;
    }
    m_state.SetStream(pStreamData, offsetInBytes, stride);
    return D3D_OK;
}

// ---- drawing ---------------------------------------------------------------------------

void CGlDevice9::ApplyRasterStates()
{
    // Reads the render states afresh for each draw and lets the shadow decide whether GL has to
    // hear of them. While culling, blending, the alpha test or stencil is off, its parameters are
    // not sent; they follow at the first draw that has it on.
    CGlStateShadow& sh = m_gl->Shadow();
    auto rs = [this](D3DRENDERSTATETYPE s) { return m_state.GetRenderState(s); };

    // D3DZB_USEW counts as on and uses the ordinary depth test. With the test off, GL writes no
    // depth either, whatever the mask below says.
    SetCap(Slot::DepthTest, GL_DEPTH_TEST, rs(D3DRS_ZENABLE) != D3DZB_FALSE);
    const GLenum depthFunc = CompareToGl(rs(D3DRS_ZFUNC));
    if (sh.Update(Slot::DepthFunc, depthFunc)) {
        glDepthFunc(depthFunc);
    }
    const bool depthWrite = rs(D3DRS_ZWRITEENABLE) != FALSE;
    if (sh.Update(Slot::DepthMask, depthWrite ? 1u : 0u)) {
        glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
    }

    // Faces are culled by their winding on the screen: clockwise faces are GL's front faces.
    const DWORD cull = rs(D3DRS_CULLMODE);
    if (sh.Update(Slot::FrontFace, GL_CW)) {
        glFrontFace(GL_CW);
    }
    SetCap(Slot::CullFace, GL_CULL_FACE, cull == D3DCULL_CW || cull == D3DCULL_CCW);
    if (cull == D3DCULL_CW || cull == D3DCULL_CCW) {
        // D3DCULL_CCW removes counter-clockwise faces, and those are GL's back faces under the
        // winding set above.
        const GLenum face = cull == D3DCULL_CCW ? GL_BACK : GL_FRONT;
        if (sh.Update(Slot::CullFaceMode, face)) {
            glCullFace(face);
        }
    }

    const DWORD fill = rs(D3DRS_FILLMODE);
    const GLenum polygonMode = fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL;
    if (sh.Update(Slot::PolygonMode, polygonMode)) {
        glPolygonMode(GL_FRONT_AND_BACK, polygonMode);
    }
    const GLenum shade = rs(D3DRS_SHADEMODE) == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH;
    if (sh.Update(Slot::ShadeModel, shade)) {
        glShadeModel(shade);
    }

    const bool blend = rs(D3DRS_ALPHABLENDENABLE) != FALSE;
    SetCap(Slot::Blend, GL_BLEND, blend);
    if (blend) {
        const GLenum src = BlendToGl(rs(D3DRS_SRCBLEND));
        const GLenum dst = BlendToGl(rs(D3DRS_DESTBLEND));
        if (sh.Update(Slot::BlendFunc, src, dst)) {
            glBlendFunc(src, dst);
        }
        const GLenum op = BlendOpToGl(rs(D3DRS_BLENDOP));
        if (sh.Update(Slot::BlendEquation, op)) {
            glBlendEquation(op);
        }
    }

    const bool alphaTest = rs(D3DRS_ALPHATESTENABLE) != FALSE;
    SetCap(Slot::AlphaTest, GL_ALPHA_TEST, alphaTest);
    if (alphaTest) {
        const GLenum func = CompareToGl(rs(D3DRS_ALPHAFUNC));
        // The low eight bits of the reference count: 0x80 becomes 128 / 255, about 0.502. The
        // shadow compares integers here, so the float is handed over as its bit pattern.
        const float ref = static_cast<float>(rs(D3DRS_ALPHAREF) & 0xFF) / 255.0f;
        if (sh.Update(Slot::AlphaFunc, func, std::bit_cast<uint32_t>(ref))) {
            glAlphaFunc(func, ref);
        }
    }

    // Bits 0 to 3 stand for red, green, blue and alpha. ClearParts records 0xF in the same slot
    // for all channels open, so the two have to keep the same encoding.
    const DWORD writeMask = rs(D3DRS_COLORWRITEENABLE) & 0xF;
    if (sh.Update(Slot::ColorMask, writeMask)) {
        glColorMask((writeMask & 1) != 0, (writeMask & 2) != 0, (writeMask & 4) != 0, (writeMask & 8) != 0);
    }
    ApplyStencil();
}

// GL keeps separate stencil state for each facing, while Direct3D shares the reference, mask and
// write mask between them. With two-sided stencil off, the back faces are given the front's
// function and operations; otherwise they would go on using those of an earlier two-sided draw.
void CGlDevice9::ApplyStencil()
{
    CGlStateShadow& sh = m_gl->Shadow();
    auto rs = [this](D3DRENDERSTATETYPE s) { return m_state.GetRenderState(s); };
    const bool stencil = rs(D3DRS_STENCILENABLE) != FALSE;
    SetCap(Slot::StencilTest, GL_STENCIL_TEST, stencil);
    if (!stencil) {
        return;
    }
    const bool twoSided = rs(D3DRS_TWOSIDEDSTENCILMODE) != FALSE;
    const GLint ref = static_cast<GLint>(rs(D3DRS_STENCILREF) & 0xFF);
    const GLuint mask = rs(D3DRS_STENCILMASK);
    // Clockwise faces (GL's front faces here) use the plain states, counter-clockwise ones the
    // CCW states when two-sided stencil is on.
    const GLenum frontFunc = CompareToGl(rs(D3DRS_STENCILFUNC));
    const GLenum backFunc = twoSided ? CompareToGl(rs(D3DRS_CCW_STENCILFUNC)) : frontFunc;
    if (sh.Update(Slot::StencilFuncFront, frontFunc, static_cast<uint32_t>(ref), mask)) {
        glStencilFuncSeparate(GL_FRONT, frontFunc, ref, mask);
    }
    if (sh.Update(Slot::StencilFuncBack, backFunc, static_cast<uint32_t>(ref), mask)) {
        glStencilFuncSeparate(GL_BACK, backFunc, ref, mask);
    }
    const GLenum fail = StencilOpToGl(rs(D3DRS_STENCILFAIL));
    const GLenum zfail = StencilOpToGl(rs(D3DRS_STENCILZFAIL));
    const GLenum pass = StencilOpToGl(rs(D3DRS_STENCILPASS));
    if (sh.Update(Slot::StencilOpFront, fail, zfail, pass)) {
        glStencilOpSeparate(GL_FRONT, fail, zfail, pass);
    }
    const GLenum backFail = twoSided ? StencilOpToGl(rs(D3DRS_CCW_STENCILFAIL)) : fail;
    const GLenum backZfail = twoSided ? StencilOpToGl(rs(D3DRS_CCW_STENCILZFAIL)) : zfail;
    const GLenum backPass = twoSided ? StencilOpToGl(rs(D3DRS_CCW_STENCILPASS)) : pass;
    if (sh.Update(Slot::StencilOpBack, backFail, backZfail, backPass)) {
        glStencilOpSeparate(GL_BACK, backFail, backZfail, backPass);
    }
    const GLuint writeMask = rs(D3DRS_STENCILWRITEMASK);
    if (sh.Update(Slot::StencilWriteMask, writeMask)) {
        glStencilMask(writeMask);
    }
}

// Table fog wins when both modes are set. Pre-transformed vertices get no fog here, as they are
// drawn in screen space and have no eye distance to work it out from.
void CGlDevice9::ApplyFog(bool pretransformed)
{
    CGlStateShadow& sh = m_gl->Shadow();
    auto rs = [this](D3DRENDERSTATETYPE s) { return m_state.GetRenderState(s); };
    // port: table (pixel) fog is computed like vertex fog, from the eye distance.
    const DWORD mode = rs(D3DRS_FOGTABLEMODE) != D3DFOG_NONE ? rs(D3DRS_FOGTABLEMODE) : rs(D3DRS_FOGVERTEXMODE);
    const bool fog = rs(D3DRS_FOGENABLE) != FALSE && !pretransformed && mode != D3DFOG_NONE;
    SetCap(Slot::Fog, GL_FOG, fog);
    if (!fog) {
        return;
    }
    // D3DFOG_NONE has been ruled out by now, so linear fog is what remains.
    const GLenum glMode = mode == D3DFOG_EXP ? GL_EXP : mode == D3DFOG_EXP2 ? GL_EXP2 : GL_LINEAR;
    if (sh.Update(Slot::FogMode, glMode)) {
        glFogi(GL_FOG_MODE, static_cast<GLint>(glMode));
    }
    // Direct3D passes these three as the bits of a float inside a DWORD, so a plain integer read
    // would give nonsense.
    const float start = m_state.GetRenderStateFloat(D3DRS_FOGSTART);
    const float end = m_state.GetRenderStateFloat(D3DRS_FOGEND);
    const float density = m_state.GetRenderStateFloat(D3DRS_FOGDENSITY);
    if (sh.UpdateFloat(Slot::FogStart, start)) {
        glFogf(GL_FOG_START, start);
    }
    if (sh.UpdateFloat(Slot::FogEnd, end)) {
        glFogf(GL_FOG_END, end);
    }
    if (sh.UpdateFloat(Slot::FogDensity, density)) {
        glFogf(GL_FOG_DENSITY, density);
    }
    const DWORD color = rs(D3DRS_FOGCOLOR);
    if (sh.Update(Slot::FogColor, color)) {
        GLfloat c[4];
        ColorToFloats(color, c);
        glFogfv(GL_FOG_COLOR, c);
    }
    // port: range fog needs GL_NV_fog_distance; without it the plane distance is used and the
    // capability record does not offer range fog.
    if (m_gl->HasFogDistance()) {
        const GLenum distance = rs(D3DRS_RANGEFOGENABLE) ? GL_EYE_RADIAL_NV : GL_EYE_PLANE_ABSOLUTE_NV;
        if (sh.Update(Slot::FogDistance, distance)) {
            glFogi(GL_FOG_DISTANCE_MODE_NV, static_cast<GLint>(distance));
        }
    }
}

// Sends the whole material and lowers the dirty flag. Colours that GL_COLOR_MATERIAL tracks at
// that moment keep following the vertex colour, and GL disregards the values sent for them here.
void CGlDevice9::ApplyMaterial()
{
    const D3DMATERIAL9& m = m_state.Material();
    GLfloat c[4];
    ColorValueToFloats(m.Ambient, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, c);
    ColorValueToFloats(m.Diffuse, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, c);
    // GL's fixed-function lighting has no switch for specular highlights; a black specular colour
    // takes them out.
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (m_state.GetRenderState(D3DRS_SPECULARENABLE)) {
        ColorValueToFloats(m.Specular, c);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, c);
    } else {
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    }
    ColorValueToFloats(m.Emissive, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, c);
    // GL accepts a shininess from 0 to 128 and answers an error outside that range, keeping the
    // old value.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m.Power, 0.0f, 128.0f));
    m_materialDirty = false;
}

void CGlDevice9::ApplyLights()
{
    // Lights are given with only the view loaded, so GL keeps them where Direct3D has them:
    // in world space.
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&m_state.View().m[0][0]);
    m_worldViewDirty = true;
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Light index i maps straight to GL_LIGHT0 + i, and the cast relies on the light slots of the
    // shadow being consecutive. An index that was never set counts as off.
    for (DWORD i = 0; i < CD3DDeviceState::kMaxLights; ++i) {
        const auto it = m_state.Lights().find(i);
        const bool on = it != m_state.Lights().end() && it->second.enabled;
        const GLenum light = GL_LIGHT0 + i;
        SetCap(static_cast<Slot>(Slot::Light0 + static_cast<int>(i)), light, on);
        // The values of a light that is off are not sent. LightEnable marks the lights dirty, so
        // they follow when it is switched on.
        if (!on) {
            continue;
        }
        const D3DLIGHT9& l = it->second.light;
        GLfloat c[4];
        ColorValueToFloats(l.Ambient, c);
        glLightfv(light, GL_AMBIENT, c);
        ColorValueToFloats(l.Diffuse, c);
        glLightfv(light, GL_DIFFUSE, c);
        if (m_state.GetRenderState(D3DRS_SPECULARENABLE)) {
            ColorValueToFloats(l.Specular, c);
            glLightfv(light, GL_SPECULAR, c);
        } else {
            glLightfv(light, GL_SPECULAR, black);
        }
        if (l.Type == D3DLIGHT_DIRECTIONAL) {
            // GL wants the direction towards the light.
            const GLfloat position[4] = {-l.Direction.x, -l.Direction.y, -l.Direction.z, 0.0f};
            // A w of 0 tells GL that this is a direction. Light shining straight down, (0, -1, 0),
            // is sent as (0, 1, 0, 0).
            glLightfv(light, GL_POSITION, position);
            // A GL light keeps its former values, so the cone of a spot light that used this index
            // before has to be undone; 180 means no cone.
            glLightf(light, GL_SPOT_CUTOFF, 180.0f);
            glLightf(light, GL_CONSTANT_ATTENUATION, 1.0f);
            glLightf(light, GL_LINEAR_ATTENUATION, 0.0f);
            glLightf(light, GL_QUADRATIC_ATTENUATION, 0.0f);
            continue;
        }
        const GLfloat position[4] = {l.Position.x, l.Position.y, l.Position.z, 1.0f};
        glLightfv(light, GL_POSITION, position);
        // GL divides by constant + linear * d + quadratic * d * d. With all three at zero that
        // would be a division by zero, so such a light shines without attenuation.
        const bool noAttenuation = l.Attenuation0 == 0.0f && l.Attenuation1 == 0.0f && l.Attenuation2 == 0.0f;
        glLightf(light, GL_CONSTANT_ATTENUATION, noAttenuation ? 1.0f : l.Attenuation0);
        glLightf(light, GL_LINEAR_ATTENUATION, l.Attenuation1);
        glLightf(light, GL_QUADRATIC_ATTENUATION, l.Attenuation2);
        if (l.Type == D3DLIGHT_SPOT) {
            // port: GL has one cone with an exponent falloff; the outer cone and Falloff
            // approximate Direct3D's inner/outer cones. Range is not applied.
            const GLfloat direction[3] = {l.Direction.x, l.Direction.y, l.Direction.z};
            glLightfv(light, GL_SPOT_DIRECTION, direction);
            // Phi is the full cone angle in radians, while GL wants half the angle in degrees: pi
            // / 2 gives 45. Apart from the special 180, GL accepts 0 to 90.
            glLightf(light, GL_SPOT_CUTOFF, std::clamp(l.Phi * 0.5f * 57.29578f, 0.0f, 90.0f));
            glLightf(light, GL_SPOT_EXPONENT, std::clamp(l.Falloff, 0.0f, 128.0f));
        } else {
            glLightf(light, GL_SPOT_CUTOFF, 180.0f);
        }
    }
    m_lightsDirty = false;
}

// Callers pass lighting as false for pre-transformed vertices. An unlit draw still has to set the
// switch and end colour tracking, but returns before the normals, the ambient light and the
// material.
void CGlDevice9::ApplyLighting(const CFvfLayout& layout, bool lighting)
{
    CGlStateShadow& sh = m_gl->Shadow();
    auto rs = [this](D3DRENDERSTATETYPE s) { return m_state.GetRenderState(s); };
    SetCap(Slot::Lighting, GL_LIGHTING, lighting);

    // A vertex colour stands in for the material colours whose source is COLOR1.
    GLenum tracked = 0;
    if (lighting && layout.DiffuseOffset() != CFvfLayout::kAbsent && rs(D3DRS_COLORVERTEX)) {
        const bool diffuse = rs(D3DRS_DIFFUSEMATERIALSOURCE) == D3DMCS_COLOR1;
        const bool ambient = rs(D3DRS_AMBIENTMATERIALSOURCE) == D3DMCS_COLOR1;
        const bool emissive = rs(D3DRS_EMISSIVEMATERIALSOURCE) == D3DMCS_COLOR1;
        // GL tracks one choice at a time, so the first match in this order is used: diffuse with
        // ambient, diffuse, ambient, emissive.
        tracked = diffuse && ambient ? GL_AMBIENT_AND_DIFFUSE
                  : diffuse          ? GL_DIFFUSE
                  : ambient          ? GL_AMBIENT
                  : emissive         ? GL_EMISSION
                                     : 0;
    }
    if (tracked != 0) {
        // The mode is set before tracking is enabled, because enabling it copies the current
        // colour at once into whichever material colours the mode names.
        if (sh.Update(Slot::ColorMaterialMode, tracked)) {
            glColorMaterial(GL_FRONT_AND_BACK, tracked);
        }
        SetCap(Slot::ColorMaterial, GL_COLOR_MATERIAL, true);
        m_colorMaterialOn = true;
    } else {
        SetCap(Slot::ColorMaterial, GL_COLOR_MATERIAL, false);
        if (m_colorMaterialOn) {
            // GL_COLOR_MATERIAL wrote the vertex colours into the material: restore it.
            m_materialDirty = true;
            m_colorMaterialOn = false;
        }
    }
    if (!lighting) {
        return;
    }
    SetCap(Slot::Normalize, GL_NORMALIZE, rs(D3DRS_NORMALIZENORMALS) != FALSE);
    const DWORD ambient = rs(D3DRS_AMBIENT);
    if (sh.Update(Slot::LightModelAmbient, ambient)) {
        GLfloat c[4];
        ColorToFloats(ambient, c);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, c);
    }
    // Has to come after the tracking code, which may just have marked the material dirty. Forced
    // states send it at each lit draw.
    if (m_materialDirty || sh.IsForceAll()) {
        ApplyMaterial();
    }
}

// Switches between two matrix setups, screen space and world space, and loads matrices only when
// the mode changes, something is dirty or states are forced. The screen setup depends on nothing
// but the back buffer size, and Reset sets the mode to Unknown, so a new size is picked up.
void CGlDevice9::ApplyTransforms(bool pretransformed, bool lighting)
{
    const bool force = m_gl->Shadow().IsForceAll();
    if (pretransformed) {
        if (m_transformMode != TransformMode::Pretransformed || force) {
            // Screen pixels with y down; Direct3D 9 puts pixel centres on integer coordinates,
            // GL on half-integers, hence the half-pixel shift. z 0..1 maps to the depth range.
            // port: an edge running exactly through pixel centres belongs to the pixels right of
            // and below it in Direct3D (top-left rule); GL leaves that case to the driver, and
            // with the y flip Mesa gives the top row away. Shifting a hair less than half a pixel
            // moves such edges just before the centres, so a quad from (0, 0) to (w, h) covers
            // every pixel and one from (x, y) to (x + 1, y + 1) exactly pixel (x, y). Edges that
            // do not pass within that hair of a centre fill the same pixels as the exact shift.
            const double shift = 0.5 - PixelEdgeNudge();
            const double w = m_pp.BackBufferWidth;
            const double h = m_pp.BackBufferHeight;
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            // With 8 sub-pixel bits the shift is 0.4921875, so x = 0 lands just left of the first
            // pixel's centre at 0.5. Passing the larger y as bottom turns the picture so that y
            // runs down. Near 0 and far -1 make GL's depth 2z - 1: z 0 goes to -1 and z 1 to 1.
            glOrtho(-shift, w - shift, h - shift, -shift, 0.0, -1.0);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            m_transformMode = TransformMode::Pretransformed;
        }
        return;
    }
    // Lights go first: ApplyLights leaves the view alone in the modelview matrix and raises
    // m_worldViewDirty, so the load below has to follow it. An unlit draw leaves the lights dirty
    // for the next lit one.
    if (lighting && (m_lightsDirty || force)) {
        ApplyLights();
    }
    if (m_transformMode != TransformMode::World || m_worldViewDirty || force) {
        const D3DMATRIX worldView = Multiply(m_state.World(), m_state.View());
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(&worldView.m[0][0]);
        m_worldViewDirty = false;
    }
    if (m_transformMode != TransformMode::World || m_projectionDirty || force) {
        // Direct3D's clip z runs 0..w, GL's -w..w: z' = 2z - w.
        D3DMATRIX depthFix{};
        // For a row vector, _33 doubles z and _43 subtracts w. A far-plane point with z = w = 5
        // gets 2 * 5 - 5 = 5, and a near-plane point with z = 0 gets -5.
        depthFix._11 = depthFix._22 = depthFix._44 = 1.0f;
        depthFix._33 = 2.0f;
        depthFix._43 = -1.0f;
        const D3DMATRIX projection = Multiply(m_state.Projection(), depthFix);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(&projection.m[0][0]);
        glMatrixMode(GL_MODELVIEW);
        m_projectionDirty = false;
    }
    m_transformMode = TransformMode::World;
}

double CGlDevice9::PixelEdgeNudge() const
{
    // Two steps of the rasteriser's sub-pixel grid, so snapping the vertex cannot put the edge
    // back on the centre; no finer than 1/128 pixel, where float positions on a large screen
    // would blur it, and no coarser than the 4 bits GL promises.
    const int bits = std::clamp(static_cast<int>(m_gl->SubpixelBits()), 4, 8);
    // 4 bits give 2 / 16 = 0.125 pixel, so the shift in ApplyTransforms becomes 0.375; 8 bits or
    // more give 2 / 256, which is the 1/128 limit.
    return 2.0 / static_cast<double>(1 << bits);
}

void CGlDevice9::ApplyViewport(bool pretransformed)
{
    CGlStateShadow& sh = m_gl->Shadow();
    const LONG height = static_cast<LONG>(m_pp.BackBufferHeight);
    D3DVIEWPORT9 vp = m_state.Viewport();
    if (pretransformed) {
        // port: pre-transformed vertices are placed on the whole back buffer and their z is
        // the depth as given; a smaller viewport does not clip them.
        vp = D3DVIEWPORT9{0, 0, m_pp.BackBufferWidth, m_pp.BackBufferHeight, 0.0f, 1.0f};
    }
    // GL places the viewport by its lower edge. With a back buffer 600 high, Y 50 and Height 200
    // give 600 - 250 = 350.
    const GLint y = height - static_cast<GLint>(vp.Y + vp.Height);
    if (sh.Update(Slot::Viewport, vp.X, static_cast<uint32_t>(y), vp.Width, vp.Height)) {
        glViewport(static_cast<GLint>(vp.X), y, static_cast<GLsizei>(vp.Width), static_cast<GLsizei>(vp.Height));
    }
    if (sh.UpdateFloat(Slot::DepthRange, vp.MinZ, vp.MaxZ)) {
        glDepthRange(vp.MinZ, vp.MaxZ);
    }
    // After an invalidation the shadow does not know whether the scissor test is on, so each draw
    // settles it here.
    SetCap(Slot::ScissorTest, GL_SCISSOR_TEST, false);
}

// Turns stage 0's operations into GL's texture environment. The common product of texture and
// diffuse uses GL_MODULATE; the rest goes through GL_COMBINE, with separate equations for colour
// and alpha.
void CGlDevice9::ApplyTexEnv()
{
    CGlStateShadow& sh = m_gl->Shadow();
    const DWORD colorOp = m_state.GetStageState(0, D3DTSS_COLOROP);
    const DWORD colorArg1 = m_state.GetStageState(0, D3DTSS_COLORARG1);
    const DWORD colorArg2 = m_state.GetStageState(0, D3DTSS_COLORARG2);
    const DWORD alphaOp = m_state.GetStageState(0, D3DTSS_ALPHAOP);
    const DWORD alphaArg1 = m_state.GetStageState(0, D3DTSS_ALPHAARG1);
    const DWORD alphaArg2 = m_state.GetStageState(0, D3DTSS_ALPHAARG2);

    // The combiner settings are left as they are: GL disregards them in this mode, and the shadow
    // still knows them for the next combined draw.
    if (IsTextureTimesDiffuseStage()) {
        if (sh.Update(Slot::TexEnvMode, GL_MODULATE)) {
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        }
        return;
    }
    if (sh.Update(Slot::TexEnvMode, GL_COMBINE)) {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    }
    const Combine rgb = CombineFor(colorOp, colorArg1, colorArg2);
    const Combine alpha = CombineFor(alphaOp, alphaArg1, alphaArg2);
    if (sh.Update(Slot::TexEnvCombineRgb, rgb.function)) {
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, static_cast<GLint>(rgb.function));
    }
    if (sh.Update(Slot::TexEnvCombineAlpha, alpha.function)) {
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, static_cast<GLint>(alpha.function));
    }
    const GLenum src0 = TexArgSource(rgb.arg0);
    const GLenum src1 = TexArgSource(rgb.arg1);
    // The two sources share a slot, so a change in either sends both.
    if (sh.Update(Slot::TexEnvSourcesRgb, src0, src1)) {
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, static_cast<GLint>(src0));
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, static_cast<GLint>(src1));
    }
    const GLenum op0 = TexArgOperandRgb(rgb.arg0);
    const GLenum op1 = TexArgOperandRgb(rgb.arg1);
    if (sh.Update(Slot::TexEnvOperandsRgb, op0, op1)) {
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, static_cast<GLint>(op0));
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, static_cast<GLint>(op1));
    }
    const GLenum asrc0 = TexArgSource(alpha.arg0);
    const GLenum asrc1 = TexArgSource(alpha.arg1);
    if (sh.Update(Slot::TexEnvSourcesAlpha, asrc0, asrc1)) {
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, static_cast<GLint>(asrc0));
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, static_cast<GLint>(asrc1));
    }
    const GLenum aop0 = TexArgOperandAlpha(alpha.arg0);
    const GLenum aop1 = TexArgOperandAlpha(alpha.arg1);
    if (sh.Update(Slot::TexEnvOperandsAlpha, aop0, aop1)) {
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, static_cast<GLint>(aop0));
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, static_cast<GLint>(aop1));
    }
    if (sh.Update(Slot::TexEnvScale, rgb.scale, alpha.scale)) {
        glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, static_cast<GLfloat>(rgb.scale));
        glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, static_cast<GLfloat>(alpha.scale));
    }
    // D3DTA_TFACTOR arguments read this colour through GL_CONSTANT.
    const DWORD factor = m_state.GetRenderState(D3DRS_TEXTUREFACTOR);
    if (sh.Update(Slot::TexEnvColor, factor)) {
        GLfloat c[4];
        ColorToFloats(factor, c);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c);
    }
}

// The answer tells SetupArrays whether texture coordinates are needed. With no texture on stage 0,
// or its colour operation disabled, GL draws the plain vertex or lit colour.
bool CGlDevice9::ApplyTextureStage()
{
    auto* texture = dynamic_cast<CGlTexture9*>(m_state.Texture(0));
    bool texturing = texture && m_state.GetStageState(0, D3DTSS_COLOROP) != D3DTOP_DISABLE;
    // A border that is not white can be sampled outside the texture.
    const bool border = m_state.GetSamplerState(0, D3DSAMP_ADDRESSU) == D3DTADDRESS_BORDER ||
                        m_state.GetSamplerState(0, D3DSAMP_ADDRESSV) == D3DTADDRESS_BORDER;
    if (texturing && texture->IsOpaqueWhite() && IsTextureTimesDiffuseStage() &&
        (!border || m_state.GetSamplerState(0, D3DSAMP_BORDERCOLOR) == 0xFFFFFFFF)) {
        // White times the diffuse colour is the diffuse colour: the same pixels without a
        // texel fetch (the editor draws its highlights and volumes, tens of thousands of
        // pieces, with a white texture).
        texturing = false;
    }
    SetCap(Slot::Texture2D, GL_TEXTURE_2D, texturing);
    if (!texturing) {
        return false;
    }
    // Direct3D keeps sampler state per stage, GL per texture object: give the bound texture
    // the stage's settings.
    CGlTexture9::SamplerParams params;
    // A texture with one level is sampled without a mip filter, whatever the sampler state says,
    // so GL is not asked for levels that do not exist.
    const DWORD mip = texture->GetLevelCount() > 1 ? m_state.GetSamplerState(0, D3DSAMP_MIPFILTER) : D3DTEXF_NONE;
    params.minFilter = MinFilterToGl(m_state.GetSamplerState(0, D3DSAMP_MINFILTER), mip);
    // Magnification has just these two filters in GL, so anisotropic becomes linear.
    params.magFilter = m_state.GetSamplerState(0, D3DSAMP_MAGFILTER) == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR;
    params.wrapS = AddressToGl(m_state.GetSamplerState(0, D3DSAMP_ADDRESSU));
    params.wrapT = AddressToGl(m_state.GetSamplerState(0, D3DSAMP_ADDRESSV));
    params.border = m_state.GetSamplerState(0, D3DSAMP_BORDERCOLOR);
    texture->BindWithSampler(params);
    ApplyTexEnv();
    return true;
}

// Both halves have to be plain products, since GL_MODULATE multiplies colour and alpha alike.
bool CGlDevice9::IsTextureTimesDiffuseStage() const
{
    return IsTextureTimesDiffuse(m_state.GetStageState(0, D3DTSS_COLOROP), m_state.GetStageState(0, D3DTSS_COLORARG1),
                                 m_state.GetStageState(0, D3DTSS_COLORARG2)) &&
           IsTextureTimesDiffuse(m_state.GetStageState(0, D3DTSS_ALPHAOP), m_state.GetStageState(0, D3DTSS_ALPHAARG1),
                                 m_state.GetStageState(0, D3DTSS_ALPHAARG2));
}

// GL decides at each pointer call, by the array buffer bound at that moment, whether the value is
// an offset or an address. The caller therefore has to bind its vertex buffer, or 0 for client
// memory, before calling this.
void CGlDevice9::SetupArrays(uintptr_t base, UINT stride, const CFvfLayout& layout, bool texturing)
{
    // base is a client pointer or an offset into the bound buffer: add as integers.
    auto at = [base](int offset) { return reinterpret_cast<const void*>(base + static_cast<uintptr_t>(offset)); };
    CGlStateShadow& sh = m_gl->Shadow();
    const GLsizei s = static_cast<GLsizei>(stride);
    SetClientArray(Slot::VertexArray, GL_VERTEX_ARRAY, true);
    glVertexPointer(layout.IsPretransformed() ? 4 : 3, GL_FLOAT, s, at(0));

    const bool normals = layout.NormalOffset() != CFvfLayout::kAbsent;
    SetClientArray(Slot::NormalArray, GL_NORMAL_ARRAY, normals);
    if (normals) {
        glNormalPointer(GL_FLOAT, s, at(layout.NormalOffset()));
    } else if (sh.Update(Slot::CurrentNormal, 0)) {
        // Without normals Direct3D lights with a zero normal: ambient and emissive only.
        glNormal3f(0.0f, 0.0f, 0.0f);
    }

    const bool colors = layout.DiffuseOffset() != CFvfLayout::kAbsent;
    SetClientArray(Slot::ColorArray, GL_COLOR_ARRAY, colors);
    if (colors) {
        // GL reads the bytes as red, green, blue, alpha, while a D3DCOLOR in little-endian memory
        // is blue, green, red, alpha. This relies on vertices that were converted beforehand.
        glColorPointer(4, GL_UNSIGNED_BYTE, s, at(layout.DiffuseOffset()));
    } else if (sh.Update(Slot::CurrentColor, 0xFFFFFFFF)) {
        // Direct3D takes white for vertices that carry no diffuse colour. GL uses this current
        // colour wherever the colour array is off.
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }

    // Set 0 is the one used, as only stage 0 is drawn; further sets in the format merely widen the
    // vertex.
    const bool texCoords = texturing && layout.TexCoordCount() > 0;
    SetClientArray(Slot::TexCoordArray, GL_TEXTURE_COORD_ARRAY, texCoords);
    if (texCoords) {
        glTexCoordPointer(2, GL_FLOAT, s, at(layout.TexCoordOffset(0)));
    }
}

// Last step of both draw paths. Forgetting the two slots makes the next draw without colours or
// normals send its white or zero normal again, even if the shadow held that same value before.
void CGlDevice9::DrawArrays(D3DPRIMITIVETYPE type, GLint first, UINT vertexCount, const CFvfLayout& layout)
{
    glDrawArrays(PrimitiveToGl(type), first, static_cast<GLsizei>(vertexCount));
    ++m_drawCalls;
    // GL leaves the current colour and normal undefined after drawing from arrays of them.
    if (layout.DiffuseOffset() != CFvfLayout::kAbsent) {
        m_gl->Shadow().Forget(Slot::CurrentColor);
    }
    if (layout.NormalOffset() != CFvfLayout::kAbsent) {
        m_gl->Shadow().Forget(Slot::CurrentNormal);
    }
}

// Draws from the buffer on stream 0. All checks come before EnterGl, so a refused draw neither
// changes GL nor uses up a held depth clear.
HRESULT CGlDevice9::DrawPrimitive(D3DPRIMITIVETYPE primitiveType, UINT startVertex, UINT primitiveCount)
{
    const CFvfLayout layout(m_state.Fvf());
    const UINT vertices = CFvfLayout::VertexCount(primitiveType, primitiveCount);
    const UINT stride = m_state.StreamStride();
    auto* buffer = dynamic_cast<CGlVertexBuffer9*>(m_state.StreamBuffer());
    // A zero or huge primitive count and an unknown type all show up as vertices == 0. The stride
    // may exceed the layout but not fall short of it; as a layout has at least 12 bytes, this also
    // rules out a stride of 0 for the divisions below.
    if (!buffer || vertices == 0 || !layout.IsSupported() || stride < layout.Size() || buffer->IsLocked()) {
        return D3DERR_INVALIDCALL;
    }
    const UINT offset = m_state.StreamOffset();
    // Offset 64, start vertex 10, 6 vertices and stride 32 need 64 + 16 * 32 = 576 bytes. A 32-bit
    // product could wrap to a small number for a large startVertex.
    const uint64_t end = offset + (static_cast<uint64_t>(startVertex) + vertices) * stride;
    if (end > buffer->Length()) {
        return D3DERR_INVALIDCALL;
    }
    EnterGl();
    // A draw without the depth test neither reads nor writes depth, so the held clear can go on
    // waiting.
    if (m_state.GetRenderState(D3DRS_ZENABLE) != D3DZB_FALSE) {
        ClearHeldDepth();
    }
    const bool rhw = layout.IsPretransformed();
    const bool lighting = m_state.GetRenderState(D3DRS_LIGHTING) != FALSE && !rhw;
    ApplyRasterStates();
    ApplyFog(rhw);
    ApplyLighting(layout, lighting);
    ApplyTransforms(rhw, lighting);
    ApplyViewport(rhw);
    const bool texturing = ApplyTextureStage();
    buffer->BindFor(m_state.Fvf(), stride, offset);
    // The buffer was converted with its first vertex at offset % stride.
    const UINT firstVertex = offset / stride + startVertex;
    // With offset 100 and stride 32, the base is 100 % 32 = 4 and 100 / 32 = 3 vertices are added
    // to the start, so vertex 0 is read at 4 + 3 * 32 = 100 again.
    SetupArrays(offset % stride, stride, layout, texturing);
    DrawArrays(primitiveType, static_cast<GLint>(firstVertex), vertices, layout);
    return D3D_OK;
}

// Draws vertices from the caller's memory through a converted copy, leaving the caller's data as
// it was. The state steps are the same as in DrawPrimitive, so a change to one usually belongs in
// the other.
HRESULT CGlDevice9::DrawPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT primitiveCount,
                                    const void* pVertexStreamZeroData, UINT vertexStreamZeroStride)
{
    const CFvfLayout layout(m_state.Fvf());
    const UINT vertices = CFvfLayout::VertexCount(primitiveType, primitiveCount);
    const UINT stride = vertexStreamZeroStride;
    if (!pVertexStreamZeroData || vertices == 0 || !layout.IsSupported() || stride < layout.Size()) {
        return D3DERR_INVALIDCALL;
    }
    EnterGl();
    if (m_state.GetRenderState(D3DRS_ZENABLE) != D3DZB_FALSE) {
        ClearHeldDepth();
    }
    const bool rhw = layout.IsPretransformed();
    const bool lighting = m_state.GetRenderState(D3DRS_LIGHTING) != FALSE && !rhw;
    ApplyRasterStates();
    ApplyFog(rhw);
    ApplyLighting(layout, lighting);
    ApplyTransforms(rhw, lighting);
    ApplyViewport(rhw);
    const bool texturing = ApplyTextureStage();

    // The length of the caller's data cannot be checked: six vertices with a stride of 28 require
    // 168 readable bytes.
    const size_t bytes = static_cast<size_t>(vertices) * stride;
    const BYTE* source = static_cast<const BYTE*>(pVertexStreamZeroData);
    // GL reads this copy during the draw call, so m_scratch must not be resized between
    // SetupArrays and DrawArrays.
    m_scratch.assign(source, source + bytes);
    ConvertVerticesForGl(m_scratch.data(), vertices, stride, layout);
    // With a vertex buffer still bound, GL would take the scratch addresses for offsets into that
    // buffer.
    m_gl->BindArrayBuffer(0);
    SetupArrays(reinterpret_cast<uintptr_t>(m_scratch.data()), stride, layout, texturing);
    DrawArrays(primitiveType, 0, vertices, layout);
    // Direct3D unbinds stream 0 after a draw from user memory.
    m_state.SetStream(nullptr, 0, 0);
    return D3D_OK;
}
