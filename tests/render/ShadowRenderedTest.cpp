// The shadow shade on the GL device (run under xvfb with Mesa's software rasteriser): counts
// are put into the stencil buffer the way the volumes are counted, then the shade darkens
// exactly the pixels whose count is not zero, a count wrapped below zero included.

#include "render/CShadow.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "render/CTextureManager.h"
#include "tests/support/D3D9TestVertices.h"
#include "tests/support/GameGlDevice.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr int kWidth = 96;
constexpr int kHeight = 32;
constexpr D3DCOLOR kGrey = 0xFFC8C8C8;   // 200 in each channel

class ShadowRendered : public ::testing::Test {
protected:
    void SetUp() override
    {
        Touch(ProgramFolderEnvironment::Folder() + "/__common/texture/solid_white.bmp",
              SolidBitmap(2, 2, 0xFFFFFF));
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("shadow");
        general->SetMapFolder("stage1");
        general->SetModFolder("");
        ASSERT_NO_FATAL_FAILURE(m_gl.Open(kWidth, kHeight));
        m_device = m_gl.Device();
        ASSERT_EQ(m_device->GetDeviceCaps(&m_caps), D3D_OK);
        ASSERT_TRUE(m_caps.StencilCaps & D3DSTENCILCAPS_TWOSIDED) << "no stencil buffer";
        general->SetCaps(&m_caps);
        CTextureManager::GetInstance()->RemoveAll();

        CCheat* cheat = CCheat::GetInstance();
        cheat->SetEnabled(CheatId::VISIBLEGAMMA, FALSE);
        cheat->SetValue(CheatId::VISIBLESHADOWALPHA, 50);
        cheat->SetValue(CheatId::VISIBLESHADOWFACTOR, 50);
        cheat->SetValue(CheatId::STAGEAMBIENTR, 10);
        cheat->SetValue(CheatId::STAGEAMBIENTG, 10);
        cheat->SetValue(CheatId::STAGEAMBIENTB, 10);
    }

    void TearDown() override
    {
        CTextureManager::GetInstance()->RemoveAll();
        CGeneral* general = CGeneral::GetInstance();
        general->RemoveAllMessages();
        m_gl.Close();
    }

    // One pre-transformed triangle from three pixel corners.
    void DrawTriangle(const float (&corners)[3][2])
    {
        ScreenVertex v[3];
        for (int i = 0; i < 3; ++i)
            v[i] = {corners[i][0], corners[i][1], 0.5f, 1.0f, 0xFFFFFFFF, 0.0f, 0.0f};
        m_device->SetFVF(kScreenFvf);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(ScreenVertex)), D3D_OK);
    }

    static void ExpectNear(const Rgb& got, int want, const char* where)
    {
        SCOPED_TRACE(where);
        EXPECT_LE(std::abs(got.r - want), 2) << got.r;
        EXPECT_LE(std::abs(got.g - want), 2) << got.g;
        EXPECT_LE(std::abs(got.b - want), 2) << got.b;
    }

    GameGlDevice m_gl;
    IDirect3DDevice9* m_device = nullptr;
    D3DCAPS9 m_caps{};
};

TEST_F(ShadowRendered, ShadeDarkensWhereTheStencilCountIsNotZero)
{
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kGrey, 1.0f, 0);
    m_device->BeginScene();
    // The frame's defaults: among them the vertex alpha modulating the texture's.
    CGeneral::GetInstance()->SetDefaultRenderStates();

    // The counting states of the volumes: front (clockwise) faces up, back faces down with
    // wrapping, the colour buffer left alone.
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    m_device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    m_device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    m_device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
    m_device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, TRUE);
    m_device->SetRenderState(D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS);
    m_device->SetRenderState(D3DRS_CCW_STENCILPASS, D3DSTENCILOP_DECR);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    // Left square: a front face, count 1. Middle square: a back face alone, count 255.
    // Right square: a front and a back face over each other, count 0 again.
    ASSERT_NO_FATAL_FAILURE(DrawTriangle({{0, 0}, {32, 0}, {0, 32}}));
    ASSERT_NO_FATAL_FAILURE(DrawTriangle({{32, 0}, {32, 32}, {64, 0}}));
    ASSERT_NO_FATAL_FAILURE(DrawTriangle({{64, 0}, {96, 0}, {64, 32}}));
    ASSERT_NO_FATAL_FAILURE(DrawTriangle({{64, 0}, {64, 32}, {96, 0}}));
    m_device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, FALSE);
    m_device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    ExpectNear(m_gl.PixelAt(4, 4), 200, "counting leaves the colour");

    // The stencil pass (no entity volumes yet) keeps the counts; the shade uses them. The
    // counts were made by hand, not by volumes, so the shade is asked for whatever the pass drew.
    CShadow* shadow = CShadow::GetInstance();
    shadow->RenderVolumes();
    EXPECT_FALSE(shadow->HasDrawnVolumes());
    shadow->SetShadeAlways(TRUE);
    shadow->RenderShade();
    shadow->SetShadeAlways(FALSE);
    m_device->EndScene();

    // Colour 20 at alpha 127 over 200: 20 x 127/255 + 200 x 128/255.
    const int shaded = (20 * 127 + 200 * 128 + 127) / 255;
    ExpectNear(m_gl.PixelAt(4, 4), shaded, "count 1");
    ExpectNear(m_gl.PixelAt(36, 4), shaded, "count 255");
    ExpectNear(m_gl.PixelAt(72, 4), 200, "count back to 0");
    ExpectNear(m_gl.PixelAt(27, 27), 200, "outside the counted triangle");
    ExpectNear(m_gl.PixelAt(60, 27), 200, "outside the wrapped triangle");
}

}  // namespace
