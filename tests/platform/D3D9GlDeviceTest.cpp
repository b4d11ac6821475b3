// The GL device drawing real pixels (run under xvfb with Mesa's software rasteriser). Each test
// reads back pixels whose value changes when one Direct3D-to-GL mapping is wrong; a failing test
// leaves a PNG of the frame in d3d-failures/ beside the test program.

#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/d3d/CGlDevice9.h"
#include "platform/d3d/DeviceExtras.h"
#include "tests/support/D3D9TestVertices.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 64;

struct LitColorVertex {
    float x, y, z;
    float nx, ny, nz;
    DWORD color;
    float u, v;
};
static_assert(sizeof(LitColorVertex) == 36);
constexpr DWORD kLitColorFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct LitVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(LitVertex) == 32);
constexpr DWORD kLitFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

struct Rgb {
    int r, g, b;
};

// Rotation about z for row vectors: (x, y) -> (x cos - y sin, x sin + y cos).
D3DMATRIX RotationZ(float cosine, float sine)
{
    D3DMATRIX m = Identity();
    m._11 = cosine;
    m._12 = sine;
    m._21 = -sine;
    m._22 = cosine;
    return m;
}

DWORD FloatBits(float f)
{
    return std::bit_cast<DWORD>(f);
}

class D3D9GlDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        m_window = SDL_CreateWindow("d3d9 test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
        m_context = SDL_GL_CreateContext(m_window);
        ASSERT_NE(m_context, nullptr) << SDL_GetError();
        ASSERT_EQ(SDL_GL_MakeCurrent(m_window, m_context), 0);

        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = kWidth;
        pp.BackBufferHeight = kHeight;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        ASSERT_EQ(CGlDevice9::Create(m_window, m_context, nullptr, &pp, &m_device), D3D_OK);
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000,
                                  1.0f, 0),
                  D3D_OK);
    }

    void TearDown() override
    {
        if (HasFailure() && m_context) {
            SaveScreenshot();
        }
        for (IDirect3DTexture9* texture : m_textures) {
            texture->Release();
        }
        if (m_device) {
            m_device->Release();
        }
        if (m_context) {
            SDL_GL_DeleteContext(m_context);
        }
        if (m_window) {
            SDL_DestroyWindow(m_window);
        }
        // SDL video stays initialised until the process ends: unloading the GL driver earlier would
        // turn its own allocations into leaks of an unnamed module.
    }

    void SaveScreenshot()
    {
        std::vector<unsigned char> pixels(kWidth * kHeight * 4);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        std::vector<unsigned char> flipped(pixels.size());
        for (int y = 0; y < kHeight; ++y) {
            std::memcpy(&flipped[y * kWidth * 4], &pixels[(kHeight - 1 - y) * kWidth * 4], kWidth * 4);
        }
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::filesystem::path folder =
            std::filesystem::read_symlink("/proc/self/exe").parent_path() / "d3d-failures";
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        const std::string file =
            (folder / (std::string(info->test_suite_name()) + "." + info->name() + ".png")).string();
        stbi_write_png(file.c_str(), kWidth, kHeight, 4, flipped.data(), kWidth * 4);
        std::fprintf(stderr, "screenshot: %s\n", file.c_str());
    }

    // (x, y) in Direct3D's pixel coordinates, y down.
    Rgb Pixel(int x, int y) const
    {
        unsigned char p[4] = {};
        glReadBuffer(GL_BACK);
        glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }
    float Depth(int x, int y) const
    {
        float d = -1.0f;
        glReadPixels(x, kHeight - 1 - y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &d);
        return d;
    }
    int Stencil(int x, int y) const
    {
        unsigned char s = 0;
        glReadPixels(x, kHeight - 1 - y, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &s);
        return s;
    }

    void ExpectPixel(int x, int y, Rgb expected, int tolerance = 3) const
    {
        const Rgb got = Pixel(x, y);
        EXPECT_TRUE(std::abs(got.r - expected.r) <= tolerance && std::abs(got.g - expected.g) <= tolerance &&
                    std::abs(got.b - expected.b) <= tolerance)
            << "pixel (" << x << "," << y << ") is (" << got.r << "," << got.g << "," << got.b << "), expected ("
            << expected.r << "," << expected.g << "," << expected.b << ")";
    }

    // A pre-transformed rectangle from (x1, y1) to (x2, y2) with texture coordinates 0..1.
    void DrawScreenRect(float x1, float y1, float x2, float y2, DWORD color, float u2 = 1.0f, float v = -1.0f)
    {
        const float v1 = v < 0.0f ? 0.0f : v;
        const float v2 = v < 0.0f ? 1.0f : v;
        const ScreenVertex quad[4] = {
            {x1, y1, 0.0f, 1.0f, color, 0.0f, v1},
            {x2, y1, 0.0f, 1.0f, color, u2, v1},
            {x2, y2, 0.0f, 1.0f, color, u2, v2},
            {x1, y2, 0.0f, 1.0f, color, 0.0f, v2},
        };
        ASSERT_EQ(m_device->SetFVF(kScreenFvf), D3D_OK);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(ScreenVertex)), D3D_OK);
    }

    IDirect3DTexture9* MakeTexture(UINT width, UINT height, UINT levels, const std::vector<DWORD>& level0)
    {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(m_device->CreateTexture(width, height, levels, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                                          nullptr),
                  D3D_OK);
        if (!texture) {
            return nullptr;
        }
        m_textures.push_back(texture);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < height; ++y) {
            std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, &level0[y * width], width * 4);
        }
        EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
        return texture;
    }

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    std::vector<IDirect3DTexture9*> m_textures;
};

} // namespace

TEST_F(D3D9GlDevice, DirectionalLightLightsInWorldSpaceWithTheVertexColourAsDiffuse)
{
    // World turns +90 degrees about z, the view -90 degrees: a light given in eye space, or
    // moved by the world matrix, would hit the normal head-on (N.L = 1) instead of N.L = 0.64.
    const D3DMATRIX world = RotationZ(0.0f, 1.0f);
    const D3DMATRIX view = RotationZ(0.0f, -1.0f);
    const D3DMATRIX projection = OrthoLH(4.0f, 4.0f, 0.0f, 10.0f);
    m_device->SetTransform(D3DTS_WORLD, &world);
    m_device->SetTransform(D3DTS_VIEW, &view);
    m_device->SetTransform(D3DTS_PROJECTION, &projection);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    m_device->SetRenderState(D3DRS_AMBIENT, 0x00404040);

    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
    light.Direction = {0.0f, -0.6f, 0.8f};
    ASSERT_EQ(m_device->SetLight(0, &light), D3D_OK);
    ASSERT_EQ(m_device->LightEnable(0, TRUE), D3D_OK);
    D3DMATERIAL9 material{};
    material.Diffuse = {0.0f, 0.0f, 1.0f, 1.0f};   // replaced by the vertex colour
    material.Ambient = {0.2f, 0.2f, 0.2f, 1.0f};
    m_device->SetMaterial(&material);

    auto quad = [](DWORD color) {
        std::vector<LitColorVertex> v;
        const float c[4][2] = {{-3, -3}, {-3, 3}, {3, 3}, {3, -3}};
        for (int i : {0, 1, 2, 0, 2, 3}) {
            v.push_back({c[i][0], c[i][1], 5.0f, 0.0f, 0.6f, -0.8f, color, 0.0f, 0.0f});
        }
        return v;
    };
    const std::vector<LitColorVertex> red = quad(0xFFFF0000);
    m_device->SetFVF(kLitColorFvf);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, red.data(), sizeof(LitColorVertex)), D3D_OK);
    // red = 0.5 * 0.64 + 0.2 * 0.251 = 0.370 -> 94; green and blue = 0.2 * 0.251 -> 13.
    ExpectPixel(32, 32, {94, 13, 13});

    // Without a vertex colour the material's own diffuse comes back (blue), not the last vertex colour.
    std::vector<LitVertex> plain;
    for (const LitColorVertex& v : red) {
        plain.push_back({v.x, v.y, v.z, v.nx, v.ny, v.nz, 0.0f, 0.0f});
    }
    m_device->SetFVF(kLitFvf);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, plain.data(), sizeof(LitVertex)), D3D_OK);
    ExpectPixel(32, 32, {13, 13, 94});

    // Lighting off: the vertex colour as it is (D3DCOLOR bytes B, G, R, A in memory).
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    const std::vector<LitColorVertex> mixed = quad(0xFF204080);
    m_device->SetFVF(kLitColorFvf);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, mixed.data(), sizeof(LitColorVertex)), D3D_OK);
    ExpectPixel(32, 32, {0x20, 0x40, 0x80}, 1);

    // Lighting off and no vertex colour: white.
    m_device->SetFVF(kLitFvf);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, plain.data(), sizeof(LitVertex)), D3D_OK);
    ExpectPixel(32, 32, {255, 255, 255}, 1);
}

TEST_F(D3D9GlDevice, LinearFogBlendsByViewDepthAndSparesPretransformedDraws)
{
    const D3DMATRIX identity = Identity();
    const D3DMATRIX projection = OrthoLH(64.0f, 64.0f, 0.0f, 10.0f);
    m_device->SetTransform(D3DTS_WORLD, &identity);
    m_device->SetTransform(D3DTS_VIEW, &identity);
    m_device->SetTransform(D3DTS_PROJECTION, &projection);
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    m_device->SetRenderState(D3DRS_FOGCOLOR, 0xFFFFFFFF);
    m_device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    m_device->SetRenderState(D3DRS_FOGSTART, FloatBits(0.0f));
    m_device->SetRenderState(D3DRS_FOGEND, FloatBits(10.0f));

    // Left half at view depth 2.5, right half at 7.5; both black.
    auto half = [](float x1, float x2, float z) {
        std::vector<ColorVertex> v;
        const float c[4][2] = {{x1, -32}, {x1, 32}, {x2, 32}, {x2, -32}};
        for (int i : {0, 1, 2, 0, 2, 3}) {
            v.push_back({c[i][0], c[i][1], z, 0xFF000000});
        }
        return v;
    };
    const std::vector<ColorVertex> nearHalf = half(-32, 0, 2.5f);
    const std::vector<ColorVertex> farHalf = half(0, 32, 7.5f);
    m_device->SetFVF(kColorFvf);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, nearHalf.data(), sizeof(ColorVertex)), D3D_OK);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, farHalf.data(), sizeof(ColorVertex)), D3D_OK);
    // Fog factor (end - d) / (end - start): 0.75 keeps a quarter of white, 0.25 three quarters.
    ExpectPixel(16, 20, {64, 64, 64});
    ExpectPixel(48, 20, {191, 191, 191});

    // A pre-transformed black rectangle stays black even with a fog range that would turn
    // every depth white.
    m_device->SetRenderState(D3DRS_FOGSTART, FloatBits(-20.0f));
    m_device->SetRenderState(D3DRS_FOGEND, FloatBits(-10.0f));
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    DrawScreenRect(0, 40, 64, 64, 0xFF000000);
    ExpectPixel(16, 50, {0, 0, 0}, 1);
}

TEST_F(D3D9GlDevice, DepthRemapsToZeroToOneAndEqualDepthRedrawPasses)
{
    const D3DMATRIX identity = Identity();
    const D3DMATRIX projection = OrthoLH(64.0f, 64.0f, 0.0f, 1.0f);
    m_device->SetTransform(D3DTS_WORLD, &identity);
    m_device->SetTransform(D3DTS_VIEW, &identity);
    m_device->SetTransform(D3DTS_PROJECTION, &projection);
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);

    auto fullQuad = [this](float z, DWORD color) {
        std::vector<ColorVertex> v;
        const float c[4][2] = {{-32, -32}, {-32, 32}, {32, 32}, {32, -32}};
        for (int i : {0, 1, 2, 0, 2, 3}) {
            v.push_back({c[i][0], c[i][1], z, color});
        }
        m_device->SetFVF(kColorFvf);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v.data(), sizeof(ColorVertex)), D3D_OK);
    };
    fullQuad(0.25f, 0xFFFF0000);
    // Direct3D depth 0.25 lands in the depth buffer as 0.25 (0.625 without the remap).
    EXPECT_NEAR(Depth(32, 32), 0.25f, 0.001f);
    ExpectPixel(32, 32, {255, 0, 0}, 1);

    fullQuad(0.25f, 0xFF00FF00);   // same depth: LESSEQUAL lets it through
    ExpectPixel(32, 32, {0, 255, 0}, 1);
    fullQuad(0.3f, 0xFF0000FF);    // behind: hidden
    ExpectPixel(32, 32, {0, 255, 0}, 1);
}

TEST_F(D3D9GlDevice, CullModesFollowScreenWinding)
{
    // Left: clockwise on screen; right: counter-clockwise. Screen pixels, y down.
    const float cw[3][2] = {{4, 4}, {28, 4}, {4, 28}};
    const float ccw[3][2] = {{36, 4}, {36, 28}, {60, 4}};
    struct Case {
        D3DCULL cull;
        bool clockwiseDrawn;
        bool counterClockwiseDrawn;
    };
    const Case cases[] = {{D3DCULL_CCW, true, false}, {D3DCULL_CW, false, true}, {D3DCULL_NONE, true, true}};

    const D3DMATRIX identity = Identity();
    const D3DMATRIX projection = OrthoLH(64.0f, 64.0f, 0.0f, 1.0f);
    m_device->SetTransform(D3DTS_WORLD, &identity);
    m_device->SetTransform(D3DTS_VIEW, &identity);
    m_device->SetTransform(D3DTS_PROJECTION, &projection);
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);

    for (bool pretransformed : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(pretransformed ? "pre-transformed" : "3D") + " cull " + std::to_string(c.cull));
            m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
            m_device->SetRenderState(D3DRS_CULLMODE, c.cull);
            for (const auto* triangle : {cw, ccw}) {
                if (pretransformed) {
                    ScreenVertex v[3];
                    for (int i = 0; i < 3; ++i) {
                        v[i] = {triangle[i][0], triangle[i][1], 0.0f, 1.0f, 0xFFFFFFFF, 0.0f, 0.0f};
                    }
                    m_device->SetFVF(kScreenFvf);
                    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(ScreenVertex)), D3D_OK);
                } else {
                    // The same triangles in world units: x right, y up, centred on the screen.
                    ColorVertex v[3];
                    for (int i = 0; i < 3; ++i) {
                        v[i] = {triangle[i][0] - 32.0f, 32.0f - triangle[i][1], 0.5f, 0xFFFFFFFF};
                    }
                    m_device->SetFVF(kColorFvf);
                    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(ColorVertex)), D3D_OK);
                }
            }
            ExpectPixel(10, 10, c.clockwiseDrawn ? Rgb{255, 255, 255} : Rgb{0, 0, 0}, 1);
            ExpectPixel(42, 10, c.counterClockwiseDrawn ? Rgb{255, 255, 255} : Rgb{0, 0, 0}, 1);
        }
    }
}

TEST_F(D3D9GlDevice, TwoSidedStencilCountsFacesWithWrappingAndTheShadeCoversThem)
{
    const float cw[3][2] = {{4, 4}, {28, 4}, {4, 28}};
    const float ccw[3][2] = {{36, 4}, {36, 28}, {60, 4}};
    struct Case {
        BOOL twoSided;
        int clockwiseCount;
        int counterClockwiseCount;
    };
    // Counter-clockwise faces decrement from 0 and wrap to 255 when two-sided stencil is on.
    const Case cases[] = {{TRUE, 1, 255}, {FALSE, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.twoSided ? "two-sided" : "one-sided");
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
        m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
        m_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        m_device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
        m_device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
        m_device->SetRenderState(D3DRS_STENCILREF, 1);
        m_device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
        m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        m_device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, c.twoSided);
        m_device->SetRenderState(D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS);
        m_device->SetRenderState(D3DRS_CCW_STENCILPASS, D3DSTENCILOP_DECR);
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        for (const auto* triangle : {cw, ccw}) {
            ScreenVertex v[3];
            for (int i = 0; i < 3; ++i) {
                v[i] = {triangle[i][0], triangle[i][1], 0.0f, 1.0f, 0xFFFFFFFF, 0.0f, 0.0f};
            }
            m_device->SetFVF(kScreenFvf);
            ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(ScreenVertex)), D3D_OK);
        }
        EXPECT_EQ(Stencil(10, 10), c.clockwiseCount);
        EXPECT_EQ(Stencil(42, 10), c.counterClockwiseCount);
        EXPECT_EQ(Stencil(32, 50), 0);
        ExpectPixel(10, 10, {0, 0, 0}, 1);   // the colour buffer was left alone

        // The shade: drawn where 1 <= stencil.
        m_device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, FALSE);
        m_device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_LESSEQUAL);
        m_device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
        m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        DrawScreenRect(-0.5f, -0.5f, 63.5f, 63.5f, 0xFF808080);
        ExpectPixel(10, 10, {128, 128, 128});
        ExpectPixel(42, 10, {128, 128, 128});
        ExpectPixel(32, 50, {0, 0, 0}, 1);
        ExpectPixel(27, 27, {0, 0, 0}, 1);   // just outside the clockwise triangle
        m_device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    }
}

TEST_F(D3D9GlDevice, AlphaTestGreaterEqualEightAndSourceAlphaBlending)
{
    for (bool forceAll : {false, true}) {
        SCOPED_TRACE(forceAll ? "every state forced" : "state shadow");
        static_cast<CGlDevice9*>(m_device)->SetForceAllStates(forceAll);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
        m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
        m_device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        m_device->SetRenderState(D3DRS_ALPHAREF, 8);
        m_device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        DrawScreenRect(-0.5f, -0.5f, 20.5f, 63.5f, 0x07FF0000);   // alpha 7: rejected
        DrawScreenRect(20.5f, -0.5f, 40.5f, 63.5f, 0x08FF0000);   // alpha 8: passes
        DrawScreenRect(40.5f, -0.5f, 63.5f, 63.5f, 0x80FF0000);   // half
        ExpectPixel(10, 32, {0, 0, 255}, 1);
        ExpectPixel(30, 32, {8, 0, 247}, 2);
        ExpectPixel(52, 32, {128, 0, 127}, 2);
    }
    static_cast<CGlDevice9*>(m_device)->SetForceAllStates(false);
}

TEST_F(D3D9GlDevice, TexelsMapOneToOneAtDirect3DPixelCentres)
{
    // Memory order of A8R8G8B8 is B, G, R, A; the first row is the top of the image.
    IDirect3DTexture9* texture = MakeTexture(2, 2, 1, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808080});
    ASSERT_NE(texture, nullptr);
    m_device->SetTexture(0, texture);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    // Direct3D 9's idiom for one texel per pixel: the quad's edges half a pixel outside.
    DrawScreenRect(-0.5f, -0.5f, 1.5f, 1.5f, 0xFFFFFFFF);
    ExpectPixel(0, 0, {255, 0, 0}, 1);
    ExpectPixel(1, 0, {0, 255, 0}, 1);
    ExpectPixel(0, 1, {0, 0, 255}, 1);
    ExpectPixel(1, 1, {128, 128, 128}, 1);
    ExpectPixel(2, 2, {0, 0, 0}, 1);

    // Texture times the vertex colour.
    DrawScreenRect(9.5f, 9.5f, 29.5f, 29.5f, 0xFF808080);
    ExpectPixel(12, 12, {128, 0, 0}, 2);
    ExpectPixel(26, 26, {64, 64, 64}, 2);
}

TEST_F(D3D9GlDevice, PretransformedQuadFillsExactlyThePixelsWhoseCentresItCovers)
{
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    // Edges at .25: Direct3D 9 (centres on integers) covers pixels 10..19; a missing or
    // reversed half-pixel shift moves the filled block by one pixel.
    DrawScreenRect(9.25f, 9.25f, 19.25f, 19.25f, 0xFFFF0000);
    const struct {
        int x, y;
        bool filled;
    } samples[] = {{10, 10, true}, {19, 19, true}, {10, 19, true}, {19, 10, true},
                   {9, 15, false}, {20, 15, false}, {15, 9, false}, {15, 20, false}};
    for (const auto& s : samples) {
        ExpectPixel(s.x, s.y, s.filled ? Rgb{255, 0, 0} : Rgb{0, 0, 0}, 1);
    }
}

// Edges running exactly through pixel centres: Direct3D 9's top-left rule gives such a pixel to
// the quad right of and below the edge, whatever GL's own fill convention does with it.
TEST_F(D3D9GlDevice, PretransformedEdgesOnPixelCentresFollowTheTopLeftRule)
{
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    // Red channel of the whole frame, rows top down.
    auto redFrame = [] {
        std::vector<unsigned char> rgba(kWidth * kHeight * 4);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<int> red(kWidth * kHeight);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                red[y * kWidth + x] = rgba[((kHeight - 1 - y) * kWidth + x) * 4];
            }
        }
        return red;
    };
    auto clear = [this] { ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK); };
    const float w = static_cast<float>(kWidth);
    const float h = static_cast<float>(kHeight);

    // Both screen-quad idioms cover every pixel, first and last rows and columns included.
    const struct {
        const char* name;
        float x1, y1, x2, y2;
    } fullScreen[] = {{"half-pixel outside", -0.5f, -0.5f, w - 0.5f, h - 0.5f}, {"0,0 to w,h", 0.0f, 0.0f, w, h}};
    for (const auto& q : fullScreen) {
        clear();
        DrawScreenRect(q.x1, q.y1, q.x2, q.y2, 0xFFFF0000);
        const std::vector<int> red = redFrame();
        int topRow = 0, bottomRow = 0, leftColumn = 0, rightColumn = 0, anywhere = 0;
        for (int x = 0; x < kWidth; ++x) {
            topRow += red[x] != 255;
            bottomRow += red[(kHeight - 1) * kWidth + x] != 255;
        }
        for (int y = 0; y < kHeight; ++y) {
            leftColumn += red[y * kWidth] != 255;
            rightColumn += red[y * kWidth + kWidth - 1] != 255;
        }
        for (int v : red) {
            anywhere += v != 255;
        }
        EXPECT_EQ(topRow, 0) << q.name << ": uncovered pixels in the top row";
        EXPECT_EQ(bottomRow, 0) << q.name << ": uncovered pixels in the bottom row";
        EXPECT_EQ(leftColumn, 0) << q.name << ": uncovered pixels in the left column";
        EXPECT_EQ(rightColumn, 0) << q.name << ": uncovered pixels in the right column";
        EXPECT_EQ(anywhere, 0) << q.name << ": uncovered pixels in all";
    }

    // A one-pixel quad lands on exactly one pixel: from (x, y) to (x + 1, y + 1), or centred on
    // (x, y); corners of the screen included.
    const struct {
        int x, y;
    } targets[] = {{0, 0}, {kWidth - 1, kHeight - 1}, {kWidth - 1, 0}, {0, kHeight - 1}, {10, 21}};
    for (const auto& t : targets) {
        for (float offset : {0.0f, -0.5f}) {
            clear();
            const float x = static_cast<float>(t.x) + offset;
            const float y = static_cast<float>(t.y) + offset;
            DrawScreenRect(x, y, x + 1.0f, y + 1.0f, 0xFFFF0000);
            const std::vector<int> red = redFrame();
            int filled = 0;
            for (int v : red) {
                filled += v != 0;
            }
            EXPECT_EQ(red[t.y * kWidth + t.x], 255) << "pixel " << t.x << "," << t.y << " offset " << offset;
            EXPECT_EQ(filled, 1) << "pixel " << t.x << "," << t.y << " offset " << offset;
        }
    }

    // Quads sharing edges tile the screen with neither gaps nor overlaps: added up, every pixel
    // gets exactly one quad's colour.
    clear();
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    const float cutsX[] = {0.0f, 7.0f, 30.0f, 31.0f, w};
    const float cutsY[] = {0.0f, 1.0f, 20.0f, 45.0f, h};
    for (int i = 0; i + 1 < 5; ++i) {
        for (int j = 0; j + 1 < 5; ++j) {
            DrawScreenRect(cutsX[i], cutsY[j], cutsX[i + 1], cutsY[j + 1], 0xFF400000);
        }
    }
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    const std::vector<int> red = redFrame();
    int wrong = 0;
    for (int v : red) {
        wrong += v != 0x40;
    }
    EXPECT_EQ(wrong, 0) << "pixels covered by no quad or by more than one";
}

TEST_F(D3D9GlDevice, ClearWithRectanglesClearsOnlyThoseAndAnEmptyOneNothing)
{
    const D3DRECT rect{10, 10, 20, 20};
    ASSERT_EQ(m_device->Clear(1, &rect, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    ExpectPixel(10, 10, {255, 0, 0}, 1);
    ExpectPixel(19, 19, {255, 0, 0}, 1);
    ExpectPixel(20, 20, {0, 0, 0}, 1);
    ExpectPixel(9, 15, {0, 0, 0}, 1);
    ExpectPixel(15, 45, {0, 0, 0}, 1);   // the mirror image in GL's y-up rows stays untouched

    const D3DRECT empty{30, 30, 30, 40};
    ASSERT_EQ(m_device->Clear(1, &empty, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    for (int y : {0, 15, 35, 63}) {
        for (int x : {0, 15, 30, 63}) {
            EXPECT_NE(Pixel(x, y).g, 255) << x << "," << y;
        }
    }

    // Two rectangles, with the depth buffer too; depth writes off does not stop Clear.
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    const D3DRECT two[2] = {{0, 0, 4, 4}, {60, 60, 64, 64}};
    ASSERT_EQ(m_device->Clear(2, two, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 0.5f, 0), D3D_OK);
    ExpectPixel(1, 1, {0, 0, 255}, 1);
    ExpectPixel(62, 62, {0, 0, 255}, 1);
    EXPECT_NEAR(Depth(62, 62), 0.5f, 0.001f);
    EXPECT_NEAR(Depth(32, 32), 1.0f, 0.001f);
    EXPECT_EQ(m_device->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
}

// A clear of the depth buffer alone waits for a draw that tests depth; what is drawn, with
// depth or without, comes out as if it had been made at the call.
TEST_F(D3D9GlDevice, ADepthClearTakesEffectForEveryDrawAfterIt)
{
    const D3DMATRIX identity = Identity();
    const D3DMATRIX projection = OrthoLH(64.0f, 64.0f, 0.0f, 1.0f);
    m_device->SetTransform(D3DTS_WORLD, &identity);
    m_device->SetTransform(D3DTS_VIEW, &identity);
    m_device->SetTransform(D3DTS_PROJECTION, &projection);
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    auto fullQuad = [this](float z, DWORD color, BOOL depthTest) {
        m_device->SetRenderState(D3DRS_ZENABLE, depthTest ? D3DZB_TRUE : D3DZB_FALSE);
        std::vector<ColorVertex> v;
        const float c[4][2] = {{-32, -32}, {-32, 32}, {32, 32}, {32, -32}};
        for (int i : {0, 1, 2, 0, 2, 3}) {
            v.push_back({c[i][0], c[i][1], z, color});
        }
        m_device->SetFVF(kColorFvf);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v.data(), sizeof(ColorVertex)), D3D_OK);
    };
    const Rgb green{0, 255, 0};
    const Rgb blue{0, 0, 255};
    const Rgb white{255, 255, 255};

    // Depth 0.5 everywhere, cleared back to 1; a draw without the depth test between, then a
    // draw behind 0.5 passes.
    fullQuad(0.5f, 0xFFFF0000, TRUE);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    fullQuad(0.9f, 0xFF00FF00, FALSE);
    ExpectPixel(32, 32, green, 1);
    fullQuad(0.7f, 0xFF0000FF, TRUE);
    ExpectPixel(32, 32, blue, 1);
    EXPECT_NEAR(Depth(32, 32), 0.7f, 0.001f);

    // A depth clear, then one of a corner to 0 with the colour: both, in order.
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    const D3DRECT corner{0, 0, 16, 16};
    ASSERT_EQ(m_device->Clear(1, &corner, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 0.0f, 0), D3D_OK);
    fullQuad(0.8f, 0xFFFFFFFF, TRUE);
    ExpectPixel(8, 8, {0, 0, 0}, 1);
    ExpectPixel(32, 32, white, 1);

    // A depth clear replaced by a later one of the whole viewport.
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.0f, 0), D3D_OK);
    fullQuad(0.1f, 0xFFFF0000, TRUE);
    ExpectPixel(32, 32, white, 1);

    // A depth clear of a smaller viewport keeps its own rectangle when the viewport changes.
    D3DVIEWPORT9 full{};
    ASSERT_EQ(m_device->GetViewport(&full), D3D_OK);
    D3DVIEWPORT9 left = full;
    left.Width = 32;
    ASSERT_EQ(m_device->SetViewport(&left), D3D_OK);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->SetViewport(&full), D3D_OK);
    fullQuad(0.2f, 0xFF00FF00, TRUE);
    ExpectPixel(16, 32, green, 1);
    ExpectPixel(48, 32, white, 1);
}

TEST_F(D3D9GlDevice, SamplerAddressModesFollowTheStageAtEveryDraw)
{
    // Same texture object throughout; only the sampler state changes between draws.
    IDirect3DTexture9* texture = MakeTexture(2, 2, 1, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808080});
    ASSERT_NE(texture, nullptr);
    m_device->SetTexture(0, texture);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    struct Case {
        D3DTEXTUREADDRESS address;
        Rgb atU125;   // u = 1.27: wraps to 0.27 (red), clamps to 1 (green), mirrors to 0.73 (green)
    };
    const Case cases[] = {{D3DTADDRESS_WRAP, {255, 0, 0}},
                          {D3DTADDRESS_CLAMP, {0, 255, 0}},
                          {D3DTADDRESS_WRAP, {255, 0, 0}},
                          {D3DTADDRESS_MIRROR, {0, 255, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        m_device->SetSamplerState(0, D3DSAMP_ADDRESSU, c.address);
        DrawScreenRect(-0.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF, 2.0f, 0.25f);
        ExpectPixel(40, 20, c.atU125, 1);
        ExpectPixel(10, 20, {255, 0, 0}, 1);
    }
}

TEST_F(D3D9GlDevice, TexturesStayCompleteWithLinearMipFilteringWhateverTheirLevelCount)
{
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    m_device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // Only level 0 is filled (green); an incomplete texture would show the white vertex colour.
    for (UINT levels : {1u, 2u, 0u}) {
        SCOPED_TRACE(levels);
        IDirect3DTexture9* texture = MakeTexture(4, 4, levels, std::vector<DWORD>(16, 0xFF00FF00));
        ASSERT_NE(texture, nullptr);
        m_device->SetTexture(0, texture);
        DrawScreenRect(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF);
        ExpectPixel(1, 1, {0, 255, 0}, 2);
    }
}

TEST_F(D3D9GlDevice, AnOpaqueWhiteTextureTimesDiffuseDrawsTheSamePixelsWithoutTexturing)
{
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    for (D3DTEXTURESTAGESTATETYPE op : {D3DTSS_COLOROP, D3DTSS_ALPHAOP}) {
        m_device->SetTextureStageState(0, op, D3DTOP_MODULATE);
    }
    for (D3DTEXTURESTAGESTATETYPE arg : {D3DTSS_COLORARG1, D3DTSS_ALPHAARG1}) {
        m_device->SetTextureStageState(0, arg, D3DTA_TEXTURE);
    }
    for (D3DTEXTURESTAGESTATETYPE arg : {D3DTSS_COLORARG2, D3DTSS_ALPHAARG2}) {
        m_device->SetTextureStageState(0, arg, D3DTA_DIFFUSE);
    }
    // Every value of every channel, blended over a background: a pixel per colour.
    auto picture = [&](IDirect3DTexture9* texture) {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF3080C0, 1.0f, 0);
        m_device->SetTexture(0, texture);
        for (int i = 0; i < kWidth * kHeight; ++i) {
            const DWORD a = (i * 29 + 11) & 0xFF, r = i & 0xFF, g = (i * 7) & 0xFF, b = (i * 13 + 5) & 0xFF;
            const float x = static_cast<float>(i % kWidth) - 0.5f, y = static_cast<float>(i / kWidth) - 0.5f;
            DrawScreenRect(x, y, x + 1.0f, y + 1.0f, a << 24 | r << 16 | g << 8 | b, 0.5f, 0.25f);
        }
        std::vector<unsigned char> colour(kWidth * kHeight * 4);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, colour.data());
        return std::make_pair(colour, glIsEnabled(GL_TEXTURE_2D) == GL_TRUE);
    };
    std::vector<DWORD> texels(64, 0xFFFFFFFF);
    IDirect3DTexture9* white = MakeTexture(8, 8, 1, texels);
    // White where the draws sample it (the left half of the second row), black in a corner.
    texels[63] = 0xFF000000;
    IDirect3DTexture9* nearlyWhite = MakeTexture(8, 8, 1, texels);
    ASSERT_NE(white, nullptr);
    ASSERT_NE(nearlyWhite, nullptr);
    const auto sampled = picture(nearlyWhite);
    const auto left = picture(white);
    EXPECT_TRUE(sampled.second);
    EXPECT_FALSE(left.second) << "the white texture was still sampled";
    EXPECT_TRUE(left.first == sampled.first);

    // When the white texture is kept, and when it is not.
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    m_device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    auto draw = [&](IDirect3DTexture9* texture, float x2, float u2, float v) {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
        m_device->SetTexture(0, texture);
        DrawScreenRect(-0.5f, -0.5f, x2, x2, 0xFF00FF00, u2, v);
        return glIsEnabled(GL_TEXTURE_2D) == GL_TRUE;
    };
    // A chain whose smaller levels were never filled: a small draw samples them (black).
    IDirect3DTexture9* chain = MakeTexture(8, 8, 0, std::vector<DWORD>(64, 0xFFFFFFFF));
    ASSERT_NE(chain, nullptr);
    EXPECT_TRUE(draw(chain, 1.5f, 1.0f, -1.0f));
    ExpectPixel(0, 0, {0, 0, 0}, 1);
    chain->GenerateMipSubLevels();
    EXPECT_FALSE(draw(chain, 1.5f, 1.0f, -1.0f));
    ExpectPixel(0, 0, {0, 255, 0}, 1);
    // Written over: sampled again.
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(white->LockRect(0, &locked, nullptr, 0), D3D_OK);
    std::memset(locked.pBits, 0x80, static_cast<size_t>(locked.Pitch) * 8);
    ASSERT_EQ(white->UnlockRect(0), D3D_OK);
    EXPECT_TRUE(draw(white, 8.5f, 1.0f, -1.0f));
    ExpectPixel(4, 4, {0, 128, 0}, 2);
    // A border that is not white shows outside the texture; a white one does not matter.
    IDirect3DTexture9* white2 = MakeTexture(8, 8, 1, std::vector<DWORD>(64, 0xFFFFFFFF));
    ASSERT_NE(white2, nullptr);
    m_device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_BORDER);
    m_device->SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0xFF000000);
    EXPECT_TRUE(draw(white2, 8.5f, 2.0f, 0.5f));
    ExpectPixel(6, 4, {0, 0, 0}, 1);
    m_device->SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0xFFFFFFFF);
    EXPECT_FALSE(draw(white2, 8.5f, 2.0f, 0.5f));
    ExpectPixel(6, 4, {0, 255, 0}, 1);
    m_device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    // Other operations than texture times diffuse keep the texture.
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    EXPECT_TRUE(draw(white2, 8.5f, 1.0f, -1.0f));
    ExpectPixel(4, 4, {255, 255, 255}, 1);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    EXPECT_TRUE(draw(white2, 8.5f, 1.0f, -1.0f));
}

TEST_F(D3D9GlDevice, VertexBufferDrawsWhatWasLastUnlocked)
{
    const D3DMATRIX identity = Identity();
    const D3DMATRIX projection = OrthoLH(64.0f, 64.0f, 0.0f, 1.0f);
    m_device->SetTransform(D3DTS_WORLD, &identity);
    m_device->SetTransform(D3DTS_VIEW, &identity);
    m_device->SetTransform(D3DTS_PROJECTION, &projection);
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);

    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(6 * sizeof(LitColorVertex), D3DUSAGE_WRITEONLY, kLitColorFvf,
                                           D3DPOOL_MANAGED, &buffer, nullptr),
              D3D_OK);
    auto fill = [buffer](DWORD color) {
        void* data = nullptr;
        ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
        const float c[4][2] = {{-32, -32}, {-32, 32}, {32, 32}, {32, -32}};
        auto* v = static_cast<LitColorVertex*>(data);
        int n = 0;
        for (int i : {0, 1, 2, 0, 2, 3}) {
            v[n++] = {c[i][0], c[i][1], 0.5f, 0.0f, 0.0f, -1.0f, color, 0.0f, 0.0f};
        }
        ASSERT_EQ(buffer->Unlock(), D3D_OK);
    };
    const uint64_t drawsBefore = static_cast<CGlDevice9*>(m_device)->GetDrawCallCount();
    fill(0xFF204080);
    m_device->SetFVF(kLitColorFvf);
    m_device->SetStreamSource(0, buffer, 0, sizeof(LitColorVertex));
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    ExpectPixel(32, 32, {0x20, 0x40, 0x80}, 1);

    fill(0xFF00FF00);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    ExpectPixel(32, 32, {0, 255, 0}, 1);
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 1, 2), D3DERR_INVALIDCALL) << "past the end";
    m_device->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();

    // The draw count (for measurements) takes the draws from a buffer and from user memory
    // that reached GL, not the refused one.
    const std::array<LitColorVertex, 3> triangle = {{{-32, -32, 0.5f, 0.0f, 0.0f, -1.0f, 0xFFFFFFFF, 0.0f, 0.0f},
                                                     {-32, 32, 0.5f, 0.0f, 0.0f, -1.0f, 0xFFFFFFFF, 0.0f, 0.0f},
                                                     {32, 32, 0.5f, 0.0f, 0.0f, -1.0f, 0xFFFFFFFF, 0.0f, 0.0f}}};
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle.data(), sizeof(LitColorVertex)), D3D_OK);
    EXPECT_EQ(static_cast<CGlDevice9*>(m_device)->GetDrawCallCount() - drawsBefore, 3u);
}

TEST_F(D3D9GlDevice, CompressedTexturesDrawTheirBlockColours)
{
    // One 4x4 block each: colour 0 red (565: 0xF800), colour 1 blue, every index 0.
    const BYTE dxt1[8] = {0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};
    // DXT5: alpha 0 = 0x80, alpha 1 = 0, every alpha index 0, then the same colour block.
    const BYTE dxt5[16] = {0x80, 0x00, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};
    struct Case {
        D3DFORMAT format;
        const BYTE* block;
        UINT size;
        Rgb overBlack;
    };
    const Case cases[] = {{D3DFMT_DXT1, dxt1, sizeof dxt1, {255, 0, 0}}, {D3DFMT_DXT5, dxt5, sizeof dxt5, {128, 0, 0}}};
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, c.format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        m_textures.push_back(texture);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        EXPECT_EQ(locked.Pitch, static_cast<INT>(c.size));
        std::memcpy(locked.pBits, c.block, c.size);
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
        m_device->SetTexture(0, texture);
        DrawScreenRect(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF);
        ExpectPixel(1, 1, c.overBlack, 2);
    }
}

// Where the driver offers no range fog, the capability record says so and a request for it
// keeps the plane distance.
TEST_F(D3D9GlDevice, RangeFogUsesTheDistanceFromTheEyeWhereOffered)
{
    D3DCAPS9 caps{};
    m_device->GetDeviceCaps(&caps);
    const bool offered = (caps.RasterCaps & D3DPRASTERCAPS_FOGRANGE) != 0;
    const D3DMATRIX identity = Identity();
    const D3DMATRIX projection = OrthoLH(64.0f, 64.0f, 0.0f, 10.0f);
    m_device->SetTransform(D3DTS_WORLD, &identity);
    m_device->SetTransform(D3DTS_VIEW, &identity);
    m_device->SetTransform(D3DTS_PROJECTION, &projection);
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    m_device->SetRenderState(D3DRS_FOGCOLOR, 0xFFFFFFFF);
    m_device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    m_device->SetRenderState(D3DRS_FOGSTART, FloatBits(0.0f));
    m_device->SetRenderState(D3DRS_FOGEND, FloatBits(40.0f));
    // A black quad at depth 5 whose corners lie sqrt(32^2 + 32^2 + 5^2) = 45.5 from the eye.
    std::vector<ColorVertex> quad;
    const float c[4][2] = {{-32, -32}, {-32, 32}, {32, 32}, {32, -32}};
    for (int i : {0, 1, 2, 0, 2, 3}) {
        quad.push_back({c[i][0], c[i][1], 5.0f, 0xFF000000});
    }
    struct Case {
        BOOL range;
        int grey;
    };
    // Plane distance 5: fog factor 35/40 -> 32. Range: each corner is past the fog end, so all white.
    const Case cases[] = {{FALSE, 32}, {TRUE, offered ? 255 : 32}};
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.range ? (offered ? "range" : "range asked, not offered") : "plane");
        m_device->SetRenderState(D3DRS_RANGEFOGENABLE, cs.range);
        m_device->SetFVF(kColorFvf);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad.data(), sizeof(ColorVertex)), D3D_OK);
        ExpectPixel(32, 32, {cs.grey, cs.grey, cs.grey}, 4);
    }
}

TEST_F(D3D9GlDevice, PacedDrawingGivesTheSamePictureAndDepthAsUnpaced)
{
    // Many overlapping blended squares, each at a transform of its own, alternating depth
    // writes as the editor's highlight does: the order of the blends shows in every pixel.
    const D3DMATRIX identity = Identity();
    const D3DMATRIX projection = OrthoLH(64.0f, 64.0f, 0.0f, 1.0f);
    m_device->SetTransform(D3DTS_VIEW, &identity);
    m_device->SetTransform(D3DTS_PROJECTION, &projection);
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    std::vector<ColorVertex> square;
    const float c[4][2] = {{-12, -12}, {-12, 12}, {12, 12}, {12, -12}};
    for (int i : {0, 1, 2, 0, 2, 3}) {
        square.push_back({c[i][0], c[i][1], 0.0f, 0});
    }
    using Picture = std::pair<std::vector<unsigned char>, std::vector<float>>;
    auto frame = [&](int paceEvery, unsigned ahead) -> Picture {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030, 1.0f, 0);
        for (int i = 0; i < 600; ++i) {
            if (paceEvery > 0 && i % paceEvery == 0) {
                PaceDrawing(m_device, ahead);
            }
            D3DMATRIX world = identity;
            world._41 = static_cast<float>((i * 7) % 41 - 20);
            world._42 = static_cast<float>((i * 13) % 37 - 18);
            world._43 = static_cast<float>((i * 11) % 97) / 100.0f;
            m_device->SetTransform(D3DTS_WORLD, &world);
            m_device->SetRenderState(D3DRS_ZWRITEENABLE, i % 2 == 0);
            const DWORD color = (0x30u + static_cast<DWORD>(i % 5) * 0x20u) << 24 | (i * 0x9E3779u & 0xFFFFFFu);
            for (ColorVertex& v : square) {
                v.color = color;
            }
            m_device->SetFVF(kColorFvf);
            EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, square.data(), sizeof(ColorVertex)), D3D_OK);
        }
        std::vector<unsigned char> colour(kWidth * kHeight * 4);
        std::vector<float> depth(kWidth * kHeight);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, colour.data());
        glReadPixels(0, 0, kWidth, kHeight, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        return std::make_pair(colour, depth);
    };
    const auto unpaced = frame(0, 0);
    // Marks every draw to every few hundred, waiting at every mark or only several spans
    // behind; marks across a Present too: the fences still held go with the frame.
    const struct {
        int paceEvery;
        unsigned ahead;
    } cases[] = {{1, 1}, {7, 1}, {250, 1}, {1, 0}, {1, 8}, {7, 4}, {250, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.paceEvery << " ahead " << c.ahead);
        const auto paced = frame(c.paceEvery, c.ahead);
        EXPECT_TRUE(paced.first == unpaced.first);
        EXPECT_TRUE(paced.second == unpaced.second);
        if (c.paceEvery == 7) {
            ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        }
    }
    // Marks still held when the device goes: released with it.
    PaceDrawing(m_device, 4);
    PaceDrawing(m_device, 4);
}
