// GDI text and fills on the back buffer, drawn through the device at the call. First against
// the recording device, whose draws are composited here in software (the text's own quads,
// sampled from its own glyph texture); then for real under xvfb with the GL device.

#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/d3d/CGlDevice9.h"
#include "platform/d3d/CMemoryTexture9.h"
#include "platform/d3d/CRecordingDevice.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/SurfaceDC.h"
#include "platform/gdi/WinGdi.h"

namespace {

// Kept as escaped bytes because the source is UTF-8 while lfFaceName is filled byte for byte. The
// 15 bytes and their terminator fit LF_FACESIZE, so MakeLogFont does not cut the name.
const char kMsPGothic[] = "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E"; // ＭＳ Ｐゴシック
// Five characters in ten bytes. The lengths given to TextOut and GetTextExtent come from size(),
// so they count bytes and not characters. The last trail byte is 0x5C, the ASCII backslash, which
// must not be taken as a character of its own.
const std::string kJapanese = "\x82\xA0\x82\xA2\x8A\xBF\x8E\x9A\x83\x5C"; // あい漢字ソ
const std::string kAscii = "Hello, GDI!";

// Canvas::Composite refuses draws in another format, because it reads the recorded bytes directly
// as Vertex.
constexpr DWORD kTextFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Laid out as kTextFvf orders its parts: transformed position, diffuse colour, one pair of texture
// coordinates. Reordering the members would make every cast of recorded bytes read the wrong
// values.
struct Vertex {
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};
// 16 bytes of position, 4 of colour and 8 of texture coordinates. Padding or a wider DWORD would
// shift each vertex after the first.
static_assert(sizeof(Vertex) == 28);

// Defaults to black, so a new Canvas starts out black and a pixel counts as lit only when
// something was drawn there.
struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

LOGFONTA MakeLogFont(const char* face, LONG height, BYTE charset, BYTE underline = 0)
{
    // The zeroed structure supplies the terminator: strncpy copies at most LF_FACESIZE - 1 bytes
    // and may leave a long name without one.
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    lf.lfUnderline = underline;
    lf.lfCharSet = charset;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// The back buffer as the recorded draws leave it: each quad's pixels whose centres it covers,
// sampled (point) from its texture, blended source-alpha over what is there.
class Canvas {
public:
    Canvas(int width, int height) : m_width(width), m_height(height), m_pixels(size_t(width) * height) {}

    // The ASSERT macros return from this function only. A draw that fails a check is reported and
    // left out of the canvas, and the caller goes on to the next one.
    void Composite(const CRecordingDevice::Draw& draw)
    {
        ASSERT_EQ(draw.fvf, kTextFvf);
        ASSERT_EQ(draw.stride, sizeof(Vertex));
        ASSERT_EQ(draw.type, D3DPT_TRIANGLELIST);
        // The texels are read on the CPU, which needs the memory texture behind the interface. A
        // draw without a texture fails here too, so solid fills have to be textured like the text.
        auto* texture = dynamic_cast<CMemoryTexture9*>(draw.texture);
        ASSERT_NE(texture, nullptr);
        ASSERT_EQ(texture->Format(), D3DFMT_A8R8G8B8);
        const CMemoryTexture9::Level& level = texture->LevelData(0);
        const auto* vertices = reinterpret_cast<const Vertex*>(draw.vertices.data());
        const size_t count = draw.vertices.size() / sizeof(Vertex);
        ASSERT_EQ(count % 6, 0u);
        // Six vertices are two triangles, taken together as one upright rectangle. Only its bounds
        // and the texture coordinates of two opposite corners are kept, so rotated or skewed quads
        // would be composited wrongly.
        for (size_t q = 0; q < count; q += 6) {
            // The bounds start inside out so that the first vertex passes both corner tests below
            // and replaces every starting value.
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f, u0 = 0, v0 = 0, u1 = 0, v1 = 0;
            for (size_t i = q; i < q + 6; ++i) {
                // The comparison must include equality. If the top right and bottom left corners
                // come first, the bounds already touch the top left corner when it arrives, and a
                // strict test would keep the wrong u0 and v0. The bottom right corner works the
                // same way.
                if (vertices[i].x <= x0 && vertices[i].y <= y0) {
                    u0 = vertices[i].u;
                    v0 = vertices[i].v;
                }
                if (vertices[i].x >= x1 && vertices[i].y >= y1) {
                    u1 = vertices[i].u;
                    v1 = vertices[i].v;
                }
                x0 = std::min(x0, vertices[i].x);
                y0 = std::min(y0, vertices[i].y);
                x1 = std::max(x1, vertices[i].x);
                y1 = std::max(y1, vertices[i].y);
            }
            // One colour serves the whole quad; the colours of the other five vertices are not
            // looked at.
            const DWORD colour = vertices[q].colour;
            for (int y = 0; y < m_height; ++y) {
                for (int x = 0; x < m_width; ++x) {
                    // Pixel centres lie on whole coordinates, and the right and bottom edges are
                    // left out. A quad from 9.5 to 39.5 covers columns 10 to 39, and a neighbour
                    // starting at 39.5 takes column 40 without blending any pixel twice.
                    if (x < x0 || x >= x1 || y < y0 || y >= y1) {
                        continue;
                    }
                    // With a quad from 9.5 to 39.5, pixel 10 lies 0.5/30 of the way across, the
                    // middle of the first texel when texels and pixels match one to one. The
                    // divisor is not zero, since a covered pixel needs x0 < x1.
                    const float u = u0 + (x - x0) / (x1 - x0) * (u1 - u0);
                    const float v = v0 + (y - y0) / (y1 - y0) * (v1 - v0);
                    // The clamp keeps a coordinate of 1.0 or a rounding error from reading past
                    // the last column or row of the texture.
                    const int tx = std::clamp(int(u * level.width), 0, int(level.width) - 1);
                    const int ty = std::clamp(int(v * level.height), 0, int(level.height) - 1);
                    // Rows are stepped by the pitch, which may be larger than width times 4.
                    // A8R8G8B8 lies in memory as blue, green, red, alpha, hence index 3 for alpha
                    // and 2 for red below.
                    const BYTE* texel = &level.bytes[size_t(ty) * level.pitch + size_t(tx) * 4];
                    // Texture and vertex alpha are multiplied, as the MODULATE stage does.
                    // Dividing by 255 keeps the ends exact: 255 with 255 stays 255, so full ink
                    // shows the text colour unchanged.
                    const int alpha = texel[3] * int(colour >> 24) / 255;
                    Rgb& p = m_pixels[size_t(y) * m_width + x];
                    const Rgb src{int((colour >> 16) & 0xFF) * texel[2] / 255, int((colour >> 8) & 0xFF) * texel[1] / 255,
                                  int(colour & 0xFF) * texel[0] / 255};
                    // Source-alpha blending in whole numbers. White at alpha 128 over a channel of
                    // 200 gives (255 * 128 + 200 * 127) / 255 = 227; alpha 0 leaves the old value
                    // and alpha 255 replaces it.
                    p.r = (src.r * alpha + p.r * (255 - alpha)) / 255;
                    p.g = (src.g * alpha + p.g * (255 - alpha)) / 255;
                    p.b = (src.b * alpha + p.b * (255 - alpha)) / 255;
                }
            }
        }
    }

    // There is no range check, so callers must keep x and y inside Width() and Height().
    Rgb At(int x, int y) const { return m_pixels[size_t(y) * m_width + x]; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    int m_width;
    int m_height;
    std::vector<Rgb> m_pixels;
};

// Relies on a black background. Text drawn in black would count as not drawn, so the tests use
// other colours.
bool Lit(const Rgb& p) { return p.r != 0 || p.g != 0 || p.b != 0; }

// The states a game frame leaves behind, which text must neither inherit nor disturb.
void SetGameStates(IDirect3DDevice9* device, IDirect3DTexture9* gameTexture)
{
    // The blend, cull, depth and colour stage values below differ from those expected at a text
    // draw. A state the text forgets to set shows up at the draw, and one it forgets to restore
    // shows up when the snapshots are compared.
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAREF, 8);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    // The sampler states are not checked at the draws, only by comparing the snapshots from before
    // and after the text.
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    device->SetTexture(0, gameTexture);
    const D3DVIEWPORT9 half{0, 0, 320, 240, 0.0f, 1.0f};
    device->SetViewport(&half);
}

// The maps hold only the states the device answered for. Two snapshots therefore also differ when
// a state is readable in one and not in the other.
struct StateSnapshot {
    std::map<DWORD, DWORD> render;
    std::map<std::pair<DWORD, DWORD>, DWORD> stage;
    std::map<DWORD, DWORD> sampler;
    DWORD fvf = 0;
    IDirect3DBaseTexture9* texture = nullptr;
    D3DVIEWPORT9 viewport{};

    // Textures are compared by address, not by content, and the viewport byte by byte.
    bool operator==(const StateSnapshot& o) const
    {
        return render == o.render && stage == o.stage && sampler == o.sampler && fvf == o.fvf &&
               texture == o.texture && std::memcmp(&viewport, &o.viewport, sizeof(viewport)) == 0;
    }
};

StateSnapshot Snapshot(IDirect3DDevice9* device)
{
    StateSnapshot s;
    // Every number is asked for, whether or not the enumeration names it. Refused ones are left
    // out of the map instead of being stored as 0, which could pass for a real value.
    for (DWORD state = 0; state < 256; ++state) {
        DWORD value = 0;
        if (SUCCEEDED(device->GetRenderState(static_cast<D3DRENDERSTATETYPE>(state), &value))) {
            s.render[state] = value;
        }
    }
    for (DWORD stage = 0; stage < 2; ++stage) {
        for (DWORD type = 0; type < 33; ++type) {
            DWORD value = 0;
            if (SUCCEEDED(device->GetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(type), &value))) {
                s.stage[{stage, type}] = value;
            }
        }
    }
    for (DWORD type = 0; type < 14; ++type) {
        DWORD value = 0;
        if (SUCCEEDED(device->GetSamplerState(0, static_cast<D3DSAMPLERSTATETYPE>(type), &value))) {
            s.sampler[type] = value;
        }
    }
    device->GetFVF(&s.fvf);
    device->GetTexture(0, &s.texture);
    // GetTexture adds a reference, which is given back at once so that snapshots do not keep
    // textures alive. The stored pointer is good for comparing only and must not be used to reach
    // the texture.
    if (s.texture) {
        s.texture->Release();
    }
    device->GetViewport(&s.viewport);
    return s;
}

// A recording device that also notes the render states in force at each draw.
class StateAtDrawDevice : public CRecordingDevice {
public:
    StateAtDrawDevice() : CRecordingDevice(320, 120) {}
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* data, UINT stride) override
    {
        // Taken before the call is passed on, while the states are those the draw will use. Draws
        // made through any other device method are not noted.
        statesAtDraws.push_back(Snapshot(this));
        return CRecordingDevice::DrawPrimitiveUP(type, count, data, stride);
    }
    std::vector<StateSnapshot> statesAtDraws;

protected:
    // Protected, so a test can neither delete the device nor put it on the stack. It has to be
    // created with new and given up through Release.
    ~StateAtDrawDevice() override = default;
};

// Joins one recording device, a device context on it and one selected font. The size of 320 by 120
// is repeated in the device, the context and the canvas, and the three must be changed together.
class GdiTextRecorded : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_device = new StateAtDrawDevice;
        ASSERT_EQ(CreateSurfaceDC(m_device, 320, 120, &m_hdc), D3D_OK);
        m_dc = CDC::FromHandle(m_hdc);
        ASSERT_NE(m_dc, nullptr);
    }
    void TearDown() override
    {
        // The order matters: the old font goes back before the test's font is deleted, the context
        // is released before the resources it draws with, and the device goes last because the
        // calls before it still use it.
        if (m_old) {
            m_dc->SelectObject(m_old);
        }
        m_font.DeleteObject();
        // This release is expected to succeed, so a test on this fixture must not release m_hdc
        // itself.
        EXPECT_EQ(ReleaseSurfaceDC(m_hdc), D3D_OK);
        ReleaseSurfaceDCResources(m_device);
        m_device->Release();
    }

    // Meant for a context that still has its first font. Calling it again without first selecting
    // m_old and deleting m_font would overwrite m_old with the test's own font, and TearDown could
    // no longer put the original back.
    void Use(const LOGFONTA& lf)
    {
        ASSERT_TRUE(m_font.CreateFontIndirect(&lf));
        m_old = m_dc->SelectObject(&m_font);
        ASSERT_NE(m_old, nullptr);
    }
    // Everything drawn since the last call, composited onto a black canvas.
    Canvas Drawn()
    {
        Canvas canvas(320, 120);
        for (const CRecordingDevice::Draw& draw : m_device->Draws()) {
            // The texture is sampled now and not as it was at the draw. The result is right only
            // while the glyphs drawn are still at their places in it.
            canvas.Composite(draw);
        }
        // Clearing the trace makes the next call start afresh. A test that inspects Draws() itself
        // has to do so before calling Drawn().
        m_device->ClearTrace();
        return canvas;
    }

    StateAtDrawDevice* m_device = nullptr;
    HDC m_hdc = nullptr;
    CDC* m_dc = nullptr;
    CFont m_font;
    CFont* m_old = nullptr;
};

// Where the canvas has pixels set: inside rect, and outside it.
struct Coverage {
    int inside = 0;
    int outside = 0;
    int notRed = 0; // lit pixels whose red is not the strongest channel
};

// The rectangle's right and bottom edges are outside, as in GDI: a RECT from 37 to 117 holds
// columns 37 to 116.
Coverage Measure(const Canvas& canvas, const RECT& rect)
{
    Coverage c;
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            const Rgb p = canvas.At(x, y);
            if (!Lit(p)) {
                continue;
            }
            const bool in = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
            ++(in ? c.inside : c.outside);
            // Equal channels count as not red, so white or grey ink is caught as well as blue or
            // green.
            if (p.r <= p.g || p.r <= p.b) {
                ++c.notRed;
            }
        }
    }
    return c;
}

} // namespace

TEST_F(GdiTextRecorded, TextIsInkedInsideItsMeasuredExtentOnlyInTheTextColour)
{
    struct Case {
        const char* name;
        LOGFONTA font;
        std::string text;
    };
    const Case cases[] = {
        {"japanese", MakeLogFont(kMsPGothic, -16, SHIFTJIS_CHARSET), kJapanese},
        {"ascii", MakeLogFont(kMsPGothic, -16, SHIFTJIS_CHARSET), kAscii},
        {"ascii in an ANSI font", MakeLogFont("ANSI", -20, ANSI_CHARSET), kAscii},
        {"japanese in an ANSI font", MakeLogFont("ANSI", -20, ANSI_CHARSET), kJapanese},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // m_old is still null in the first round. In later rounds the previous font has to leave
        // the context and be deleted before Use can create the next one in the same CFont.
        if (m_old) {
            m_dc->SelectObject(m_old);
            m_font.DeleteObject();
        }
        Use(c.font);
        m_dc->SetBkMode(TRANSPARENT);
        // A COLORREF has red in its lowest byte, while the vertex colour has it in bits 16 to 23.
        // If the two were not swapped the text would come out blue and every lit pixel would count
        // in notRed.
        m_dc->SetTextColor(0x0000FF); // GDI red
        // Measured with the same font and byte count as the TextOut below, whose position is the
        // top left corner of the text cell. That is why the extent can serve directly as the limit
        // for the ink.
        const CSize size = m_dc->GetTextExtent(c.text.c_str(), static_cast<int>(c.text.size()));
        ASSERT_TRUE(m_dc->TextOut(37, 41, c.text.c_str(), static_cast<int>(c.text.size())));
        const Coverage coverage = Measure(Drawn(), RECT{37, 41, 37 + size.cx, 41 + size.cy});
        // Asks for more than two lit pixels per column on average: text 80 pixels wide needs over
        // 160. A few stray dots or a single thin line would not pass.
        EXPECT_GT(coverage.inside, size.cx * 2) << "too little ink for " << size.cx << " x " << size.cy;
        EXPECT_EQ(coverage.outside, 0);
        EXPECT_EQ(coverage.notRed, 0);
    }
}

TEST_F(GdiTextRecorded, TextDrawsWithItsOwnStatesAndPutsTheGameStatesBack)
{
    IDirect3DTexture9* gameTexture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &gameTexture, nullptr), D3D_OK);
    SetGameStates(m_device, gameTexture);
    Use(MakeLogFont(kMsPGothic, -16, SHIFTJIS_CHARSET));
    // Taken after the game states are set and the font is selected, so any difference found later
    // comes from the two text calls.
    const StateSnapshot before = Snapshot(m_device);

    m_dc->SetBkMode(OPAQUE);
    // At x = 300 the text runs over the right edge of the 320 pixel buffer, so states are also
    // checked for clipped output. The second call goes through the plain function on the handle
    // instead of the CDC.
    ASSERT_TRUE(m_dc->TextOut(300, 10, kJapanese.c_str(), static_cast<int>(kJapanese.size())));
    ASSERT_TRUE(TextOutA(m_hdc, 0, 100, kAscii.c_str(), static_cast<int>(kAscii.size())));

    ASSERT_FALSE(m_device->statesAtDraws.empty());
    for (const StateSnapshot& at : m_device->statesAtDraws) {
        // at() throws when the device did not answer for a state, so a state missing from the
        // snapshot fails the test too.
        EXPECT_EQ(at.render.at(D3DRS_ZENABLE), 0u);
        EXPECT_EQ(at.render.at(D3DRS_STENCILENABLE), 0u);
        EXPECT_EQ(at.render.at(D3DRS_FOGENABLE), 0u);
        EXPECT_EQ(at.render.at(D3DRS_LIGHTING), 0u);
        EXPECT_EQ(at.render.at(D3DRS_ALPHATESTENABLE), 0u);
        EXPECT_EQ(at.render.at(D3DRS_ALPHABLENDENABLE), 1u);
        EXPECT_EQ(at.render.at(D3DRS_SRCBLEND), DWORD(D3DBLEND_SRCALPHA));
        EXPECT_EQ(at.render.at(D3DRS_DESTBLEND), DWORD(D3DBLEND_INVSRCALPHA));
        EXPECT_EQ(at.render.at(D3DRS_CULLMODE), DWORD(D3DCULL_NONE));
        EXPECT_EQ(at.stage.at({0, D3DTSS_COLOROP}), DWORD(D3DTOP_MODULATE));
        EXPECT_EQ(at.fvf, kTextFvf);
        EXPECT_NE(at.texture, nullptr);
        // The text has to bind its own glyph page and not draw from whatever the game left on
        // stage 0.
        EXPECT_NE(at.texture, gameTexture);
        EXPECT_EQ(at.viewport.Width, 320u);
        EXPECT_EQ(at.viewport.Height, 120u);
    }
    EXPECT_TRUE(Snapshot(m_device) == before);
    // The text is inked even though the game left the viewport at a quarter of the screen.
    EXPECT_GT(Measure(Drawn(), RECT{0, 0, 320, 120}).inside, 0);
    gameTexture->Release();
}

TEST_F(GdiTextRecorded, OpaqueModeFillsTheExtentWithTheBackgroundColour)
{
    Use(MakeLogFont(kMsPGothic, -16, SHIFTJIS_CHARSET));
    EXPECT_EQ(m_dc->GetBkMode(), OPAQUE); // the default, as on Windows
    m_dc->SetBkColor(RGB(0, 0, 200));
    m_dc->SetTextColor(RGB(255, 255, 255));
    const CSize size = m_dc->GetTextExtent(CString(kAscii.c_str()));
    ASSERT_TRUE(m_dc->TextOut(10, 20, CString(kAscii.c_str())));
    const Canvas canvas = Drawn();
    int background = 0;
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            const bool in = x >= 10 && x < 10 + size.cx && y >= 20 && y < 20 + size.cy;
            // Works because neither colour is black: white ink, blue background and each blend of
            // the two are lit. Every pixel of the extent must therefore be covered and every pixel
            // around it untouched.
            EXPECT_EQ(Lit(canvas.At(x, y)), in) << x << "," << y;
            // Counts pure background only; the blended edges of glyphs are left out. More than
            // half of the extent must stay pure, so an extent of 88 by 16 would need over 704 such
            // pixels.
            background += canvas.At(x, y) == Rgb{0, 0, 200};
        }
    }
    EXPECT_GT(background, size.cx * size.cy / 2);
}

TEST_F(GdiTextRecorded, OutputIsCutAtTheBackBufferAndDrawTextRectangle)
{
    Use(MakeLogFont(kMsPGothic, -16, SHIFTJIS_CHARSET));
    m_dc->SetBkMode(OPAQUE);
    // The first call crosses the right and bottom edges, the second the left and top ones.
    m_dc->TextOut(300, 110, kJapanese.c_str(), static_cast<int>(kJapanese.size()));
    m_dc->TextOut(-7, -5, kJapanese.c_str(), static_cast<int>(kJapanese.size()));
    RECT box{100, 30, 140, 90};
    const std::string twoLines = kAscii + "\n" + kAscii;
    const int height = m_dc->DrawText(twoLines.c_str(), static_cast<int>(twoLines.size()), &box, 0);
    // The height returned is that of both text lines, measured separately here, and does not
    // depend on the height of the box.
    EXPECT_EQ(height, 2 * m_dc->GetTextExtent("A", 1).cy);
    for (const CRecordingDevice::Draw& draw : m_device->Draws()) {
        const auto* v = reinterpret_cast<const Vertex*>(draw.vertices.data());
        for (size_t i = 0; i < draw.vertices.size() / sizeof(Vertex); ++i) {
            // The limits are the outer edges of pixels 0 and 319, half a pixel beyond their
            // centres. The quads themselves have to be cut; leaving the overhang for the viewport
            // to hide would fail here.
            EXPECT_GE(v[i].x, -0.5f);
            EXPECT_LE(v[i].x, 319.5f);
            EXPECT_GE(v[i].y, -0.5f);
            EXPECT_LE(v[i].y, 119.5f);
        }
    }
    const Canvas canvas = Drawn();
    // Inside the DrawText box both lines show; its right edge cuts the text.
    int firstLine = 0, secondLine = 0;
    for (int x = 0; x < canvas.Width(); ++x) {
        for (int y = 30; y < 90; ++y) {
            // Columns well to either side of the box are searched too, so that ink running past
            // its edges at 100 and 140 is found and not merely ignored.
            if (x >= 60 && x < 280 && Lit(canvas.At(x, y))) {
                // Ink is then credited to a line by the middle of the returned height: with a
                // height of 32, rows 30 to 45 belong to the first line and the rows from 46 on to
                // the second.
                EXPECT_TRUE(x >= 100 && x < 140) << x << "," << y;
                (y < 30 + height / 2 ? firstLine : secondLine) += 1;
            }
        }
    }
    EXPECT_GT(firstLine, 0);
    EXPECT_GT(secondLine, 0);
}

TEST_F(GdiTextRecorded, SolidFillsCoverExactlyTheirRectangle)
{
    // Takes a position and a size: columns 10 to 39 and rows 20 to 24. The RECT below holds edges
    // instead, and after clipping columns 200 to 319 and rows 100 to 119 are left of it.
    m_dc->FillSolidRect(10, 20, 30, 5, RGB(128, 64, 32));
    CBrush brush(RGB(0, 255, 0));
    RECT rect{200, 100, 330, 130}; // runs off the back buffer
    m_dc->FillRect(&rect, &brush);
    const Canvas canvas = Drawn();
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            Rgb expected{};
            if (x >= 10 && x < 40 && y >= 20 && y < 25) {
                expected = Rgb{128, 64, 32};
            } else if (x >= 200 && y >= 100) {
                expected = Rgb{0, 255, 0};
            }
            // ASSERT ends the test at the first wrong pixel; a misplaced fill could otherwise
            // report thousands of the 38400 pixels.
            ASSERT_EQ(canvas.At(x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(GdiTextRecorded, UnderlineRunsUnderTheWholeExtent)
{
    Use(MakeLogFont(kMsPGothic, -16, SHIFTJIS_CHARSET, 1));
    m_dc->SetBkMode(TRANSPARENT);
    m_dc->SetTextColor(RGB(255, 255, 255));
    // The space has no ink of its own, so a row lit without a gap from end to end can only come
    // from the underline.
    const std::string text = "a b";
    const CSize size = m_dc->GetTextExtent(text.c_str(), 3);
    m_dc->TextOut(20, 20, text.c_str(), 3);
    const Canvas canvas = Drawn();
    // Some row in the lower part of the cell is fully lit from the start to the end of the
    // extent, through the space; no row above the baseline is.
    bool underlined = false;
    for (int y = 20 + size.cy / 2; y < 20 + size.cy; ++y) {
        bool full = true;
        for (int x = 20; x < 20 + size.cx; ++x) {
            // Exact white is required, so an underline that is blended or broken anywhere in the
            // extent does not count.
            full = full && canvas.At(x, y) == Rgb{255, 255, 255};
        }
        underlined = underlined || full;
    }
    EXPECT_TRUE(underlined);
}

TEST_F(GdiTextRecorded, FontDeletedWhileSelectedDrawsUntilReplaced)
{
    // The text box code rebuilds its font while it is selected: the old one is deleted first.
    Use(MakeLogFont(kMsPGothic, -16, SHIFTJIS_CHARSET));
    // The handle is copied first, because the CFont no longer holds it once DeleteObject has run.
    HFONT stale = m_font;
    EXPECT_TRUE(m_font.DeleteObject());
    EXPECT_TRUE(m_dc->TextOut(5, 5, kAscii.c_str(), static_cast<int>(kAscii.size())));
    EXPECT_GT(Measure(Drawn(), RECT{0, 0, 320, 120}).inside, 0);

    CFont other;
    const LOGFONTA lf = MakeLogFont(kMsPGothic, -24, SHIFTJIS_CHARSET);
    ASSERT_TRUE(other.CreateFontIndirect(&lf));
    CFont* previous = m_dc->SelectObject(&other);
    ASSERT_NE(previous, nullptr);
    // The font that was replaced still reports its old handle, although that handle was deleted
    // while selected.
    EXPECT_EQ(previous->GetSafeHandle(), stale);
    // Once replaced, the deleted font is gone for good.
    EXPECT_EQ(SelectObject(m_hdc, stale), nullptr);
    EXPECT_EQ(m_dc->GetCurrentFont()->GetSafeHandle(), other.GetSafeHandle());
    // The local font is destroyed when this test ends, before TearDown runs, so the context must
    // let go of it here.
    m_dc->SelectObject(m_old);
}

// Every call's output in draw order: the triangles' vertices and the page each was drawn from.
struct DrawnTriangles {
    std::vector<BYTE> vertices;
    std::vector<IDirect3DBaseTexture9*> textures;  // per triangle
};

// Flattens the draws so that only the triangles and their order matter, not how they were split
// into calls. Two draws of two triangles and one draw of four give equal results when vertices and
// textures agree.
DrawnTriangles Triangles(const std::vector<CRecordingDevice::Draw>& draws)
{
    DrawnTriangles out;
    for (const CRecordingDevice::Draw& draw : draws) {
        EXPECT_EQ(draw.type, D3DPT_TRIANGLELIST);
        out.vertices.insert(out.vertices.end(), draw.vertices.begin(), draw.vertices.end());
        // The texture is repeated once per triangle, which keeps the list in step with the
        // vertices when draws are merged.
        out.textures.insert(out.textures.end(), draw.primitiveCount, draw.texture);
    }
    return out;
}

TEST_F(GdiTextRecorded, HeldBackCallsDrawTheSameTrianglesInOrderInFewerDraws)
{
    Use(MakeLogFont(kMsPGothic, -16, SHIFTJIS_CHARSET));
    m_dc->SetTextColor(RGB(255, 0, 0));
    // Overlapping text in two colours, a fill over part of it, a background and a clipped DrawText.
    const auto calls = [this] {
        // Mode and colour are set again at the start because the lambda ends with others in force.
        // Without this the second run would start from different settings than the first.
        m_dc->SetBkMode(TRANSPARENT);
        m_dc->SetTextColor(RGB(255, 0, 0));
        EXPECT_TRUE(m_dc->TextOut(10, 10, kJapanese.c_str(), static_cast<int>(kJapanese.size())));
        m_dc->SetTextColor(RGB(0, 0, 255));
        EXPECT_TRUE(m_dc->TextOut(14, 12, kAscii.c_str(), static_cast<int>(kAscii.size())));
        // The fill overlaps both texts before it, so drawing order is part of the result:
        // gathering all fills or all text of one colour together would change the picture.
        m_dc->FillSolidRect(20, 8, 30, 10, RGB(0, 255, 0));
        m_dc->SetBkMode(OPAQUE);
        EXPECT_TRUE(m_dc->TextOut(300, 100, kAscii.c_str(), static_cast<int>(kAscii.size())));
        RECT box{40, 40, 90, 52};
        m_dc->DrawText(kJapanese.c_str(), static_cast<int>(kJapanese.size()), &box, DT_SINGLELINE);
    };

    calls();
    // Count, triangles and states are copied before ClearTrace empties the record they are
    // compared from.
    const size_t eachAtOnce = m_device->Draws().size();
    const DrawnTriangles atOnce = Triangles(m_device->Draws());
    const StateSnapshot states = Snapshot(m_device);
    m_device->ClearTrace();

    const DWORD previous = GdiSetBatchLimit(100);
    EXPECT_EQ(previous, 1u);
    EXPECT_EQ(GdiGetBatchLimit(), 100u);
    calls();
    EXPECT_TRUE(m_device->Draws().empty()) << "held back until flushed";
    EXPECT_TRUE(GdiFlush());
    const DrawnTriangles batched = Triangles(m_device->Draws());
    EXPECT_LT(m_device->Draws().size(), eachAtOnce);
    EXPECT_GE(m_device->Draws().size(), 1u);
    // The vertices include texture coordinates, so the second run must also find each glyph at the
    // same place in the atlas as the first.
    EXPECT_TRUE(batched.vertices == atOnce.vertices);
    EXPECT_TRUE(batched.textures == atOnce.textures);
    // The flush has to put the device states back just as drawing at once does.
    EXPECT_TRUE(Snapshot(m_device) == states);

    // The limit reached draws at once; 0 is the default, every call at once.
    m_device->ClearTrace();
    // With a limit of 2 the first call is held and the second reaches the limit, so both come out
    // together in a single draw.
    GdiSetBatchLimit(2);
    EXPECT_TRUE(m_dc->TextOut(0, 0, "ab", 2));
    EXPECT_TRUE(m_device->Draws().empty());
    EXPECT_TRUE(m_dc->TextOut(0, 20, "cd", 2));
    EXPECT_EQ(m_device->Draws().size(), 1u);
    // The limit is not tied to a device context, so it is put back here for the tests that follow.
    // A limit of 0 reads back as 1.
    EXPECT_EQ(GdiSetBatchLimit(0), 2u);
    EXPECT_EQ(GdiGetBatchLimit(), 1u);
}

TEST(GdiSurfaceDC, HeldBackTextIsDrawnWhenReleasedAndBeforeTheAtlasStartsOver)
{
    CRecordingDevice* device = new CRecordingDevice(640, 480);
    HDC hdc = nullptr;
    ASSERT_EQ(CreateSurfaceDC(device, 640, 480, &hdc), D3D_OK);
    CDC* dc = CDC::FromHandle(hdc);
    CFont font;
    // Glyphs so large that a few fill an atlas page: the atlas runs full and starts over.
    const LOGFONTA huge = MakeLogFont("ANSI", -400, ANSI_CHARSET);
    ASSERT_TRUE(font.CreateFontIndirect(&huge));
    CFont* old = dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    // Far above the 62 letters available, so reaching the limit cannot be what draws them; only
    // the full atlas can.
    const DWORD previous = GdiSetBatchLimit(100000);

    // Each letter a call of its own, held back, until the atlas has run full: the letters held
    // back are drawn before it starts over, while its pages still hold them.
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz";
    size_t calls = 0;
    // How many letters fit depends on the font found, so the loop stops at the first recorded draw
    // instead of after a fixed count.
    while (calls < letters.size() && device->Draws().empty()) {
        ASSERT_TRUE(dc->TextOut(0, 0, &letters[calls++], 1));
    }
    ASSERT_FALSE(device->Draws().empty()) << "the atlas never ran full";
    EXPECT_GT(calls, 2u);
    UINT triangles = 0;
    for (const CRecordingDevice::Draw& draw : device->Draws()) {
        triangles += draw.primitiveCount;
    }
    EXPECT_EQ(triangles, 2 * (calls - 2)) << "every letter before the one that found the atlas full";
    device->ClearTrace();
    ASSERT_TRUE(dc->TextOut(0, 0, "W", 1));
    // After the atlas has started over, calls are held back again, which leaves a letter waiting
    // for the release below.
    EXPECT_TRUE(device->Draws().empty());

    dc->SelectObject(old);
    font.DeleteObject();
    EXPECT_EQ(ReleaseSurfaceDC(hdc), D3D_OK);
    EXPECT_FALSE(device->Draws().empty()) << "released: what was held back is drawn";
    // Put back only after the release, so the high limit was still in force when the waiting
    // letter was drawn.
    GdiSetBatchLimit(previous);
    ReleaseSurfaceDCResources(device);
    device->Release();
}

TEST(GdiSurfaceDC, HandlesAreCheckedAndReleasedOnce)
{
    CRecordingDevice* device = new CRecordingDevice(64, 64);
    HDC hdc = nullptr;
    // A missing device and a missing place for the handle are both refused, before the one valid
    // call.
    EXPECT_NE(CreateSurfaceDC(nullptr, 64, 64, &hdc), D3D_OK);
    EXPECT_NE(CreateSurfaceDC(device, 64, 64, nullptr), D3D_OK);
    ASSERT_EQ(CreateSurfaceDC(device, 64, 64, &hdc), D3D_OK);
    EXPECT_EQ(CDC::FromHandle(hdc)->GetSafeHdc(), hdc);
    EXPECT_EQ(ReleaseSurfaceDC(hdc), D3D_OK);
    // A released handle is refused from here on. Each function reports it in its own way: an error
    // code, a null CDC, FALSE, or CLR_INVALID from SetTextColor.
    EXPECT_NE(ReleaseSurfaceDC(hdc), D3D_OK);
    EXPECT_EQ(CDC::FromHandle(hdc), nullptr);
    EXPECT_FALSE(TextOutA(hdc, 0, 0, "x", 1));
    EXPECT_EQ(SetTextColor(hdc, 0), CLR_INVALID);
    SIZE size{};
    EXPECT_FALSE(GetTextExtentPoint32A(hdc, "x", 1, &size));
    ReleaseSurfaceDCResources(device);
    device->Release();
}

// ---- With the GL device, under xvfb ----

namespace {

constexpr int kGlWidth = 256;
constexpr int kGlHeight = 96;

// Runs the same text code on a real GL context in a hidden window, so the pixels come from the GL
// driver and not from Canvas.
class GdiTextGl : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // SDL reads these attributes when the window and context are created, so they have to be
        // set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        m_window = SDL_CreateWindow("gdi test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kGlWidth,
                                    kGlHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
        m_context = SDL_GL_CreateContext(m_window);
        ASSERT_NE(m_context, nullptr) << SDL_GetError();
        ASSERT_EQ(SDL_GL_MakeCurrent(m_window, m_context), 0);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = kGlWidth;
        pp.BackBufferHeight = kGlHeight;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        ASSERT_EQ(CGlDevice9::Create(m_window, m_context, nullptr, &pp, &m_device), D3D_OK);
        // A new back buffer has undefined content. Clearing it to black makes every lit pixel one
        // that the test drew.
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000,
                                  1.0f, 0),
                  D3D_OK);
        ASSERT_EQ(CreateSurfaceDC(m_device, kGlWidth, kGlHeight, &m_hdc), D3D_OK);
        m_dc = CDC::FromHandle(m_hdc);
        const LOGFONTA lf = MakeLogFont(kMsPGothic, -18, SHIFTJIS_CHARSET);
        ASSERT_TRUE(m_font.CreateFontIndirect(&lf));
        m_old = m_dc->SelectObject(&m_font);
    }
    void TearDown() override
    {
        // TearDown also runs when an ASSERT in SetUp stopped halfway, hence the null checks. The
        // device goes before the context and the context before the window, since each needs the
        // next one while it is being freed.
        if (m_dc && m_old) {
            m_dc->SelectObject(m_old);
        }
        m_font.DeleteObject();
        if (m_hdc) {
            ReleaseSurfaceDC(m_hdc);
        }
        if (m_device) {
            ReleaseSurfaceDCResources(m_device);
            m_device->Release();
        }
        if (m_context) {
            SDL_GL_DeleteContext(m_context);
        }
        if (m_window) {
            SDL_DestroyWindow(m_window);
        }
    }

    std::vector<Rgb> ReadBack() const
    {
        std::vector<unsigned char> raw(size_t(kGlWidth) * kGlHeight * 4);
        // The back buffer is read without presenting first, as its content would no longer be
        // defined after a swap.
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kGlWidth, kGlHeight, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        std::vector<Rgb> pixels(size_t(kGlWidth) * kGlHeight);
        for (int y = 0; y < kGlHeight; ++y) {
            for (int x = 0; x < kGlWidth; ++x) {
                // GL returns the bottom row first, so row 0 of the result is taken from row 95 of
                // the raw data. Afterwards y counts downwards as in GDI.
                const unsigned char* p = &raw[(size_t(kGlHeight - 1 - y) * kGlWidth + x) * 4];
                pixels[size_t(y) * kGlWidth + x] = Rgb{p[0], p[1], p[2]};
            }
        }
        return pixels;
    }

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    HDC m_hdc = nullptr;
    CDC* m_dc = nullptr;
    CFont m_font;
    CFont* m_old = nullptr;
};

} // namespace

TEST_F(GdiTextGl, JapaneseAndAsciiChangePixelsInsideTheirExtentsOnlyAndRedIsRed)
{
    m_dc->SetBkMode(TRANSPARENT);
    m_dc->SetTextColor(0x0000FF); // GDI red: red in the lowest byte
    const CSize japanese = m_dc->GetTextExtent(kJapanese.c_str(), static_cast<int>(kJapanese.size()));
    const CSize ascii = m_dc->GetTextExtent(kAscii.c_str(), static_cast<int>(kAscii.size()));
    ASSERT_TRUE(m_dc->TextOut(12, 8, kJapanese.c_str(), static_cast<int>(kJapanese.size())));
    ASSERT_TRUE(m_dc->TextOut(40, 50, kAscii.c_str(), static_cast<int>(kAscii.size())));
    const std::vector<Rgb> pixels = ReadBack();
    const RECT boxes[2] = {{12, 8, 12 + japanese.cx, 8 + japanese.cy}, {40, 50, 40 + ascii.cx, 50 + ascii.cy}};
    int inside[2] = {0, 0};
    int strongRed = 0;
    for (int y = 0; y < kGlHeight; ++y) {
        for (int x = 0; x < kGlWidth; ++x) {
            const Rgb p = pixels[size_t(y) * kGlWidth + x];
            if (!Lit(p)) {
                continue;
            }
            // Stays -1 for a pixel in neither box. The boxes begin at rows 8 and 50, far enough
            // apart for text of this height not to share pixels.
            int box = -1;
            for (int i = 0; i < 2; ++i) {
                if (x >= boxes[i].left && x < boxes[i].right && y >= boxes[i].top && y < boxes[i].bottom) {
                    box = i;
                }
            }
            ASSERT_NE(box, -1) << "pixel (" << x << "," << y << ") lit outside the extents";
            ++inside[box];
            EXPECT_GT(p.r, p.b) << x << "," << y;
            // A small allowance for rounding in the driver; the same holds for the limits of 250
            // and 2 in the next check.
            EXPECT_LE(p.g, 2) << x << "," << y;
            strongRed += p.r >= 250 && p.b <= 2;
        }
    }
    EXPECT_GT(inside[0], japanese.cx * 2);
    EXPECT_GT(inside[1], ascii.cx);
    // Some pixels must reach nearly full red, which shows that solid ink arrives unfaded and not
    // only as dim glyph edges.
    EXPECT_GT(strongRed, 20);
}

TEST_F(GdiTextGl, TextLandsOverEarlierDrawingAndTheDeviceDrawsOnAfterIt)
{
    // Fills rows 0 to 47 only, which leaves the lower half black for the quad drawn later.
    m_dc->FillSolidRect(0, 0, kGlWidth, kGlHeight / 2, RGB(0, 255, 0));
    m_dc->SetBkMode(TRANSPARENT);
    m_dc->SetTextColor(RGB(255, 255, 255));
    const std::string block = "\x81\xA1"; // ■, a full square of ink
    const CSize size = m_dc->GetTextExtent(block.c_str(), 2);
    ASSERT_TRUE(m_dc->TextOut(100, 10, block.c_str(), 2));

    // The game then draws an untextured, unblended quad with its own states: they must hold.
    m_device->SetTexture(0, nullptr);
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // The second argument defaults to the vertex colour on stage 0, so the quad needs no texture.
    // If the text's MODULATE came back into force, the colour would depend on a texture that is
    // not bound.
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    m_device->SetFVF(kTextFvf);
    // Unblended, the quad shows blue at 255. If the text had left alpha blending on, it would come
    // out at about 128 over the black background.
    const DWORD blueHalf = 0x800000FF; // alpha 0.5: must not blend
    // The half-pixel corners make the quad cover columns 200 to 219 and rows 60 to 79 exactly,
    // with (210, 70) well inside.
    const Vertex quad[4] = {{199.5f, 59.5f, 0, 1, blueHalf, 0, 0}, {219.5f, 59.5f, 0, 1, blueHalf, 0, 0},
                            {199.5f, 79.5f, 0, 1, blueHalf, 0, 0}, {219.5f, 79.5f, 0, 1, blueHalf, 0, 0}};
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);

    const std::vector<Rgb> pixels = ReadBack();
    auto at = [&pixels](int x, int y) { return pixels[size_t(y) * kGlWidth + x]; };
    EXPECT_EQ(at(5, 5), (Rgb{0, 255, 0}));
    // The middle of the solid square is full ink, so it must be pure white with none of the green
    // beneath it.
    EXPECT_EQ(at(100 + size.cx / 2, 10 + size.cy / 2), (Rgb{255, 255, 255}));
    EXPECT_EQ(at(210, 70), (Rgb{0, 0, 255}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
