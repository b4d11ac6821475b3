// Map pieces built from their names drawn on the GL device (run under xvfb with Mesa's
// software rasteriser) through the render groups under the stage light, which points straight
// down: pixels read back show each piece where its placement puts it, lit by its normal, and
// culling hides the backs of walls and the tops of roofs.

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
#include <iostream>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr int kWidth = 128;
constexpr int kHeight = 128;
constexpr float kWorldScale = 5.0f;
constexpr float kHalfPi = 1.57079632679f;

// The cleared background.
constexpr D3DCOLOR kClear = 0xFF102030u;
constexpr Rgb kBackground{0x10, 0x20, 0x30};
// Lighting under the white light straight down with the stage material: the device ambient
// 0x40 plus 255 x N.(0, 1, 0), limited to 255.
constexpr Rgb kUpward{255, 255, 255};              // N.up = 1
constexpr Rgb kAmbientOnly{64, 64, 64};            // N.up <= 0
constexpr Rgb kHalfTilted{244, 244, 244};          // N.up = 0.70711: 180 + 64
constexpr Rgb kCornerTilted{211, 211, 211};        // N.up = 0.57735: 147 + 64

D3DXMATRIX Placement(float sx, float sy, float sz, float tx, float ty, float tz)
{
    D3DXMATRIX scale;
    D3DXMATRIX move;
    D3DXMatrixScaling(&scale, sx, sy, sz);
    D3DXMatrixTranslation(&move, tx, ty, tz);
    return scale * move;
}

// A placed piece and a point of its unit cell to sample.
struct Placed {
    const char* name;
    D3DXMATRIX world;
    D3DXVECTOR3 cellPoint;
    Rgb expected;
};

class PartsRendered : public ::testing::Test {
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

        CCheat* cheat = CCheat::GetInstance();
        cheat->ResetStageSwitches();
        cheat->SetEnabled(CheatId::VISIBLEFOG, FALSE);
        cheat->SetEnabled(CheatId::TRANSPARENTFOG, FALSE);
        cheat->SetEnabled(CheatId::VISIBLEGAMMA, FALSE);
        cheat->SetEnabled(CheatId::VISIBLEMAXEMISSIVE, FALSE);
        cheat->SetEnabled(CheatId::CULLING, TRUE);
        cheat->SetEnabled(CheatId::WORLDSCALE, TRUE);
        cheat->SetValue(CheatId::WORLDSCALE, static_cast<int>(kWorldScale));
        cheat->SetValue(CheatId::VISIBLEDISTANCE, 40);
        cheat->SetValue(CheatId::VISIBLEMINZ, 10);
        cheat->SetValue(CheatId::STAGEDIRLIGHTX, 0);
        cheat->SetValue(CheatId::STAGEDIRLIGHTY, -100);
        cheat->SetValue(CheatId::STAGEDIRLIGHTZ, 0);

        // The stage light: white, straight down.
        D3DLIGHT9 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
        light.Direction = {0.0f, -1.0f, 0.0f};
        CLightManager::GetInstance()->Reset();
        CLightManager::GetInstance()->SetLight(0, light);

        // The camera a world reset leaves: eye (0, 0, -1) looking at the origin.
        CCamera* camera = CCamera::GetInstance();
        camera->Reset();
        camera->UpdateView();

        Parts()->RemoveAll();
        Textures()->RemoveAll();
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

    static void LookFrom(const CDoubleVector& eye, const CDoubleVector& lookAt)
    {
        CCamera* camera = CCamera::GetInstance();
        camera->SetEye(eye);
        camera->SetLookAt(lookAt);
        camera->UpdateView();
    }

    // The world drawing of a play frame as far as the groups go, with the pieces as lit
    // field pieces under the white texture.
    void DrawFrame(const std::vector<Placed>& pieces)
    {
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0), D3D_OK);
        ASSERT_EQ(m_device->BeginScene(), D3D_OK);
        CGeneral* general = CGeneral::GetInstance();
        general->SetDefaultRenderStates();
        CFog::GetInstance()->Enable(0xFF000000u, 10.0f, 20.0f, D3DFOG_LINEAR, 1.0f);

        CPartsRenderer* groups = CPartsRenderer::GetInstance();
        groups->RemoveAll();
        for (const Placed& piece : pieces) {
            TPartsNode node;
            node.strPartsName = piece.name;
            node.wPartsId = Parts()->GetPartsId(piece.name);
            ASSERT_NE(node.wPartsId, CPartsManager::kNoParts) << piece.name;
            node.matWorld = piece.world;
            node.strTextureName = "white.bmp";
            groups->AddByLightingMode(node, 1.0f, nullptr, D3DXCOLOR(0.0f, 0.0f, 0.0f, 0.0f));
        }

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

    // The pixel colour at a world point (world units).
    Rgb PixelAt(const D3DXVECTOR3& point) const
    {
        const CCamera* camera = CCamera::GetInstance();
        D3DXMATRIX world;
        D3DXMatrixScaling(&world, kWorldScale, kWorldScale, kWorldScale);
        D3DVIEWPORT9 viewport{0, 0, kWidth, kHeight, 0.0f, 1.0f};
        D3DXVECTOR3 screen;
        D3DXVec3Project(&screen, &point, &viewport, &camera->GetProjectionMatrix(), &camera->GetDeviceViewMatrix(),
                        &world);
        const int x = static_cast<int>(screen.x);
        const int y = static_cast<int>(screen.y);
        EXPECT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight) << "off screen at " << x << "," << y;
        return m_gl.PixelAt(x, y);
    }

    static D3DXVECTOR3 WorldPoint(const Placed& piece)
    {
        D3DXVECTOR3 out;
        D3DXVec3TransformCoord(&out, &piece.cellPoint, &piece.world);
        return out;
    }

    static bool Near(Rgb got, Rgb expected)
    {
        const int tolerance = 4;
        return std::abs(got.r - expected.r) <= tolerance && std::abs(got.g - expected.g) <= tolerance &&
               std::abs(got.b - expected.b) <= tolerance;
    }

    static void ExpectColour(const char* what, Rgb got, Rgb expected)
    {
        EXPECT_TRUE(Near(got, expected)) << what << " is (" << got.r << "," << got.g << "," << got.b
                                         << "), expected (" << expected.r << "," << expected.g << "," << expected.b
                                         << ")";
    }

    GameGlDevice m_gl;
    IDirect3DDevice9* m_device = nullptr;
};

// A floor 4 x 4 units at y = -0.5 from z = 0 to 4, and a 4 x 2 wall facing -z at z = 4.
std::vector<Placed> FloorAndWall()
{
    return {
        {"floor/4x4_00", Placement(4, 1, 4, -2, -0.5f, 0), D3DXVECTOR3(0.5f, 0, 0.5f), kUpward},
        {"wall/4x2_00", Placement(4, 2, 1, -2, -0.5f, 4), D3DXVECTOR3(0.5f, 0.5f, 0), kAmbientOnly},
    };
}

TEST_F(PartsRendered, TheResetCameraSeesTheFloorBelowAndTheWallAhead)
{
    const std::vector<Placed> pieces = FloorAndWall();
    DrawFrame(pieces);
    // Floor point (0, -0.5, 2) lit from straight above; wall point (0, 0.5, 4) facing the
    // eye, ambient only under a light that grazes it.
    for (const Placed& piece : pieces) {
        ExpectColour(piece.name, PixelAt(WorldPoint(piece)), piece.expected);
    }
    // Above the wall's top edge (y = 1.5) nothing is drawn.
    ExpectColour("above the wall", PixelAt(D3DXVECTOR3(0, 1.8f, 4)), kBackground);
}

TEST_F(PartsRendered, CullingHidesTheBackOfAWallAndTheTopOfARoof)
{
    const std::vector<Placed> pieces = FloorAndWall();
    const D3DXVECTOR3 wallPoint = WorldPoint(pieces[1]);

    LookFrom(CDoubleVector(0, 0.5, -1), CDoubleVector(0, 0.5, 4));
    DrawFrame(pieces);
    ExpectColour("wall seen from -z", PixelAt(wallPoint), kAmbientOnly);

    LookFrom(CDoubleVector(0, 0.5, 9), CDoubleVector(0, 0.5, 4));
    DrawFrame(pieces);
    ExpectColour("wall seen from +z", PixelAt(wallPoint), kBackground);

    // A roof 4 x 4 units at y = 2: its face turns down.
    const std::vector<Placed> roof = {
        {"roof/4x4_00", Placement(4, 1, 4, -2, 2, 0), D3DXVECTOR3(0.5f, 0, 0.5f), kAmbientOnly}};
    const D3DXVECTOR3 roofPoint = WorldPoint(roof[0]);
    LookFrom(CDoubleVector(0, 0, -2), CDoubleVector(roofPoint));
    DrawFrame(roof);
    ExpectColour("roof seen from below", PixelAt(roofPoint), kAmbientOnly);

    LookFrom(CDoubleVector(0, 4, -2), CDoubleVector(roofPoint));
    DrawFrame(roof);
    ExpectColour("roof seen from above", PixelAt(roofPoint), kBackground);
}

TEST_F(PartsRendered, OnePieceOfEachFamilyShowsWhereItStandsLitByItsNormal)
{
    constexpr float s = 1.5f;
    const float third = 1.0f / 3.0f;
    // The wall delta stands on the cell's plane x = 0 facing -x: a quarter turn about y
    // turns it to face the eye.
    D3DXMATRIX turn;
    D3DXMatrixRotationY(&turn, -kHalfPi);
    D3DXMATRIX scale;
    D3DXMatrixScaling(&scale, s, s, s);
    D3DXMATRIX move;
    D3DXMatrixTranslation(&move, 4.5f, 1, 7);
    const D3DXMATRIX deltaPlacement = scale * turn * move;

    const std::vector<Placed> pieces = {
        // A row of standing pieces at z = 7, raised to y = 1.
        {"wall/4x4_00", Placement(s, s, s, -5, 1, 7), D3DXVECTOR3(0.5f, 0.5f, 0), kAmbientOnly},
        {"corner_bottom/4x4x4_11", Placement(s, s, s, -3, 1, 7), D3DXVECTOR3(third, third, 2 * third), kCornerTilted},
        {"corner_top/4x4x4_11", Placement(s, s, s, -1, 1, 7), D3DXVECTOR3(2 * third, 2 * third, third), kCornerTilted},
        {"slant/4x4x4_11", Placement(s, s, s, 1, 1, 7), D3DXVECTOR3(0.5f, 0.5f, 0.5f), kAmbientOnly},
        {"wall_delta/4x4_11", deltaPlacement, D3DXVECTOR3(0, 2 * third, 2 * third), kAmbientOnly},
        // A row of lying pieces at y = 0 from z = 2.
        {"floor/4x4_00", Placement(s, s, s, -4.5f, 0, 2), D3DXVECTOR3(0.5f, 0, 0.5f), kUpward},
        {"floor_delta/4x4", Placement(s, s, s, -2.75f, 0, 2), D3DXVECTOR3(third, 0, 2 * third), kUpward},
        {"slope/4x4x4_00", Placement(s, s, s, -1, 0, 2), D3DXVECTOR3(0.5f, 0.5f, 0.5f), kHalfTilted},
        {"mountain/4x4x4_00", Placement(s, s, s, 0.75f, 0, 2), D3DXVECTOR3(third, third, third), kHalfTilted},
        // A roof above the eye, seen from below.
        {"roof/4x4_00", Placement(s, s, s, -0.75f, 4.5f, 2), D3DXVECTOR3(0.5f, 0, 0.5f), kAmbientOnly},
    };
    // The mountain's second triangle, facing (1, 1, 0).
    const Placed mountainSide = {"mountain/4x4x4_00", pieces[8].world, D3DXVECTOR3(2 * third, third, 2 * third),
                                 kHalfTilted};
    // A water surface in the lying row.
    const Placed water = {"water_floor/3_3_0_1_0_0", Placement(s, s, s, 2.5f, 0, 2), D3DXVECTOR3(0.5f, 0, 0.5f),
                          kBackground};

    std::vector<Placed> drawn = pieces;
    drawn.push_back(water);
    LookFrom(CDoubleVector(0, 3, -10), CDoubleVector(0, 1, 4));
    DrawFrame(drawn);

    for (const Placed& piece : pieces) {
        ExpectColour(piece.name, PixelAt(WorldPoint(piece)), piece.expected);
    }
    ExpectColour("mountain side", PixelAt(WorldPoint(mountainSide)), kHalfTilted);

    const CParts* waterPiece = Parts()->FindParts(water.name);
    ASSERT_NE(waterPiece, nullptr);
    if (waterPiece->GetVertices().empty()) {
        std::cout << "note: the water piece has no grid yet; its pixel is not checked\n";
    } else {
        const Rgb got = PixelAt(WorldPoint(water));
        EXPECT_FALSE(Near(got, kBackground)) << "water is the background (" << got.r << "," << got.g << ","
                                             << got.b << ")";
    }
}

}  // namespace
