// One frame of the world drawn on the GL device (run under xvfb with Mesa's software
// rasteriser): a mesh piece of three quads goes through the render groups under the stage
// light and fog, and pixels read back show lighting in world space and the stage fog colour.

#include "render/CPartsRenderer.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "platform/d3dx/D3DX.h"
#include "render/CCamera.h"
#include "render/CFog.h"
#include "render/CLightManager.h"
#include "render/CParts.h"
#include "render/CPartsManager.h"
#include "render/CTextureManager.h"
#include "render/TPartsNode.h"
#include "tests/support/GameGlDevice.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr int kWidth = 128;
constexpr int kHeight = 128;

GRADIENTVERTEX Vertex(float x, float y, float z, float nx, float ny, float nz)
{
    GRADIENTVERTEX v;
    v.x = x;
    v.y = y;
    v.z = z;
    v.nx = nx;
    v.ny = ny;
    v.nz = nz;
    v.color = 0xFFFFFFFF;
    return v;
}

// Two triangles (a, b, c) and (a, c, d); the corners run clockwise seen from the front.
void AddQuad(std::vector<GRADIENTVERTEX>& out, const D3DXVECTOR3 (&p)[4], const D3DXVECTOR3& n)
{
    for (int index : {0, 1, 2, 0, 2, 3})
        out.push_back(Vertex(p[index].x, p[index].y, p[index].z, n.x, n.y, n.z));
}

// World points (world units) at which the frame is sampled: the middle of each quad.
const D3DXVECTOR3 kUpwardMiddle(-2.0f, 0.0f, 1.0f);
const D3DXVECTOR3 kFacingMiddle(2.0f, 1.0f, 0.0f);
const D3DXVECTOR3 kFarPoint(0.0f, 2.0f, 26.0f);

// The test piece: with the eye at (0, 3, -6), an upward-facing quad and a quad facing -z, both
// nearer than 10 units (VISIBLEFOGMIN), and behind them a wide quad facing -z at z = 26,
// farther than 20 units (VISIBLEFOGMAX) at every corner but within the far plane (40).
std::vector<GRADIENTVERTEX> TestPiece()
{
    std::vector<GRADIENTVERTEX> vertices;
    const D3DXVECTOR3 upward[4] = {{-3, 0, 0}, {-3, 0, 2}, {-1, 0, 2}, {-1, 0, 0}};
    AddQuad(vertices, upward, D3DXVECTOR3(0, 1, 0));
    const D3DXVECTOR3 facing[4] = {{1, 0, 0}, {1, 2, 0}, {3, 2, 0}, {3, 0, 0}};
    AddQuad(vertices, facing, D3DXVECTOR3(0, 0, -1));
    const D3DXVECTOR3 back[4] = {{-40, -6, 26}, {-40, 20, 26}, {40, 20, 26}, {40, -6, 26}};
    AddQuad(vertices, back, D3DXVECTOR3(0, 0, -1));
    return vertices;
}

class RenderedFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A white texture: modulated with the lit colour it leaves that colour as it is.
        Touch(ProgramFolderEnvironment::Folder() + "/__common/texture/white.bmp", SolidBitmap(2, 2, 0xFFFFFF));
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("frame");
        general->SetMapFolder("stage1");
        general->SetModFolder("");

        ASSERT_NO_FATAL_FAILURE(m_gl.Open(kWidth, kHeight));
        m_device = m_gl.Device();

        // The stage as a stage file would leave it, with a blue fog from 10 to 20 units.
        CCheat* cheat = CCheat::GetInstance();
        cheat->ResetStageSwitches();
        cheat->SetValue(CheatId::STAGEFOGR, 0);
        cheat->SetValue(CheatId::STAGEFOGG, 0);
        cheat->SetValue(CheatId::STAGEFOGB, 100);
        cheat->SetEnabled(CheatId::VISIBLEFOG, TRUE);
        cheat->SetEnabled(CheatId::TRANSPARENTFOG, FALSE);
        cheat->SetEnabled(CheatId::VISIBLEGAMMA, FALSE);
        cheat->SetEnabled(CheatId::VISIBLEMAXEMISSIVE, FALSE);
        cheat->SetEnabled(CheatId::CULLING, TRUE);
        cheat->SetEnabled(CheatId::WORLDSCALE, TRUE);
        cheat->SetValue(CheatId::WORLDSCALE, 5);
        cheat->SetValue(CheatId::VISIBLEDISTANCE, 40);
        cheat->SetValue(CheatId::VISIBLEMINZ, 10);

        // The stage light: white, straight down.
        D3DLIGHT9 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
        light.Direction = {0.0f, -1.0f, 0.0f};
        CLightManager::GetInstance()->Reset();
        CLightManager::GetInstance()->SetLight(0, light);

        CCamera* camera = CCamera::GetInstance();
        camera->Reset();
        camera->SetEye(CDoubleVector(0.0, 3.0, -6.0));
        camera->SetLookAt(CDoubleVector(0.0, 0.0, 4.0));
        camera->UpdateView();

        Parts()->RemoveAll();
        Textures()->RemoveAll();
        m_piece = Parts()->AddMeshParts("test:frame", TestPiece(), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
        ASSERT_NE(m_piece, CPartsManager::kNoParts);
    }

    void TearDown() override
    {
        CPartsRenderer::GetInstance()->RemoveAll();
        Parts()->RemoveAll();
        Textures()->RemoveAll();
        CLightManager::GetInstance()->Reset();
        CCamera::GetInstance()->Reset();
        CCheat::GetInstance()->ResetStageSwitches();
        m_gl.Close();
    }

    static CPartsManager* Parts() { return CPartsManager::GetInstance(); }
    static CTextureManager* Textures() { return CTextureManager::GetInstance(); }

    // The world drawing of a play frame as far as the groups go: default states, the stage
    // fog, the piece registered as a lit field piece, the passes, fog off for the rest.
    void DrawFrame()
    {
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(m_device->BeginScene(), D3D_OK);
        CGeneral* general = CGeneral::GetInstance();
        CCheat* cheat = CCheat::GetInstance();
        general->SetDefaultRenderStates();
        const D3DCOLOR fog = D3DCOLOR_ARGB(0xFF, cheat->GetValue(CheatId::STAGEFOGR) * 255 / 100,
                                           cheat->GetValue(CheatId::STAGEFOGG) * 255 / 100,
                                           cheat->GetValue(CheatId::STAGEFOGB) * 255 / 100);
        CFog::GetInstance()->Enable(fog, static_cast<float>(cheat->GetValue(CheatId::VISIBLEFOGMIN)),
                                    static_cast<float>(cheat->GetValue(CheatId::VISIBLEFOGMAX)), D3DFOG_LINEAR,
                                    1.0f);

        CPartsRenderer* groups = CPartsRenderer::GetInstance();
        groups->RemoveAll();
        TPartsNode node;
        node.strPartsName = "test:frame";
        node.wPartsId = m_piece;
        node.strTextureName = "white.bmp";
        groups->AddByLightingMode(node, 1.0f, nullptr, D3DXCOLOR(0.0f, 0.0f, 0.0f, 0.0f));
        ASSERT_EQ(groups->GetLitFieldGroups().size(), 1u);

        general->ApplyStageMaterial();
        groups->RenderByLightingMode();
        groups->RenderFieldOpaque();
        groups->RenderOpaque();
        groups->RenderDirectionalLit();
        CFog::GetInstance()->Disable();
        groups->RenderSorted();
        groups->RenderTranslucent();
        groups->RenderAdditive();
        ASSERT_EQ(m_device->EndScene(), D3D_OK);
    }

    // The pixel (D3D coordinates, y down) on which a world point lands.
    void Project(const D3DXVECTOR3& point, int* x, int* y) const
    {
        const CCamera* camera = CCamera::GetInstance();
        D3DXMATRIX world;
        D3DXMatrixScaling(&world, 5.0f, 5.0f, 5.0f);
        D3DVIEWPORT9 viewport{0, 0, kWidth, kHeight, 0.0f, 1.0f};
        D3DXVECTOR3 screen;
        D3DXVec3Project(&screen, &point, &viewport, &camera->GetProjectionMatrix(), &camera->GetDeviceViewMatrix(),
                        &world);
        *x = static_cast<int>(screen.x);
        *y = static_cast<int>(screen.y);
    }

    Rgb PixelAt(const D3DXVECTOR3& point) const
    {
        int x = 0;
        int y = 0;
        Project(point, &x, &y);
        EXPECT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight) << "off screen at " << x << "," << y;
        return m_gl.PixelAt(x, y);
    }

    static void ExpectColour(const char* what, Rgb got, Rgb expected)
    {
        const int tolerance = 3;
        EXPECT_TRUE(std::abs(got.r - expected.r) <= tolerance && std::abs(got.g - expected.g) <= tolerance &&
                    std::abs(got.b - expected.b) <= tolerance)
            << what << " is (" << got.r << "," << got.g << "," << got.b << "), expected (" << expected.r << ","
            << expected.g << "," << expected.b << ")";
    }

    GameGlDevice m_gl;
    IDirect3DDevice9* m_device = nullptr;
    WORD m_piece = CPartsManager::kNoParts;
};

TEST_F(RenderedFrame, StageLightLightsTheUpwardQuadAndTheFarQuadTakesTheFogColour)
{
    DrawFrame();

    // Stage lighting without an own light: material diffuse = STAGEDIRLIGHT (1, 1, 1),
    // ambient = STAGEAMBIENT (1, 1, 1), no emissive; the device ambient is 0x404040.
    // Upward quad: N.L = 1 under the light pointing down, 1 x 1 + 0.25 clamps to white.
    ExpectColour("upward quad", PixelAt(kUpwardMiddle), {255, 255, 255});
    // Quad facing -z: N.L = 0 in world space, ambient only: 1 x 0x40 = 64. A light carried
    // into eye space would tilt with the camera's pitch and brighten it.
    ExpectColour("quad facing -z", PixelAt(kFacingMiddle), {64, 64, 64});
    // Far quad: beyond VISIBLEFOGMAX (20 units x WORLDSCALE 5 = 100 device units) the fog
    // factor is 0 and the pixel is the fog colour STAGEFOG (0, 0, 100%) = (0, 0, 255).
    ExpectColour("far quad", PixelAt(kFarPoint), {0, 0, 255});
}

TEST_F(RenderedFrame, WithoutTheFogSwitchTheFarQuadKeepsItsOwnLighting)
{
    CCheat::GetInstance()->SetEnabled(CheatId::VISIBLEFOG, FALSE);
    DrawFrame();

    // No fog: the far quad faces -z like the near one and is ambient only, 64.
    ExpectColour("far quad", PixelAt(kFarPoint), {64, 64, 64});
    ExpectColour("upward quad", PixelAt(kUpwardMiddle), {255, 255, 255});
}

TEST_F(RenderedFrame, SortedPanesAreBlendedFarthestFirst)
{
    // One pane facing -z, drawn twice: green at z = 2 and red at z = 0 in front of it,
    // registered near first. Neither takes light (own colour black, no own light): each is its
    // emissive colour at alpha 0.5, nearer than VISIBLEFOGMIN so unfaded.
    std::vector<GRADIENTVERTEX> vertices;
    const D3DXVECTOR3 pane[4] = {{-1, 0, 0}, {-1, 2, 0}, {1, 2, 0}, {1, 0, 0}};
    AddQuad(vertices, pane, D3DXVECTOR3(0, 0, -1));
    const WORD paneId = Parts()->AddMeshParts("test:pane", vertices, D3DXVECTOR3(-1, 0, 0), D3DXVECTOR3(1, 2, 0));
    ASSERT_NE(paneId, CPartsManager::kNoParts);
    CRoomLight unlit;
    unlit.nStageLighting = 0;
    unlit.colColour = D3DXCOLOR(0.0f, 0.0f, 0.0f, 1.0f);
    auto node = [paneId](float z, float distance) {
        TPartsNode n;
        n.strPartsName = "test:pane";
        n.wPartsId = paneId;
        D3DXMatrixTranslation(&n.matWorld, 0.0f, 0.0f, z);
        n.strTextureName = "white.bmp";
        n.fDistance = distance;
        return n;
    };

    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    CGeneral::GetInstance()->SetDefaultRenderStates();
    CPartsRenderer* groups = CPartsRenderer::GetInstance();
    groups->RemoveAll();
    groups->AddSorted(node(0.0f, 37.0f), 0.5f, &unlit, D3DXCOLOR(1.0f, 0.0f, 0.0f, 1.0f));
    groups->AddSorted(node(2.0f, 65.0f), 0.5f, &unlit, D3DXCOLOR(0.0f, 1.0f, 0.0f, 1.0f));
    groups->RenderSorted();
    ASSERT_EQ(m_device->EndScene(), D3D_OK);

    // Green over black gives (0, 127, 0); red over that gives (127, 63, 0). Drawn near first,
    // the green pane would fail the depth test behind the red one: (127, 0, 0).
    ExpectColour("overlap", PixelAt(D3DXVECTOR3(0.25f, 1.0f, 0.0f)), {127, 63, 0});
    // Where only the far pane shows (seen above the near pane).
    ExpectColour("far pane alone", PixelAt(D3DXVECTOR3(0.0f, 1.9f, 2.0f)), {0, 127, 0});
}

} // namespace
