// Billboard layers drawn on the GL device (run under xvfb with Mesa's software rasteriser):
// a billboard faces the camera from every side, an additive one adds its colour to what lies
// behind it, and a group without depth testing shows through a wall.

#include "render/CBillboardManager.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "platform/d3dx/D3DX.h"
#include "render/CCamera.h"
#include "render/CLightManager.h"
#include "render/CParts.h"
#include "render/CPartsManager.h"
#include "render/CTextureManager.h"
#include "tests/support/GameGlDevice.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr int kSize = 128;
constexpr float kWorldScale = 5.0f;
constexpr D3DCOLOR kClear = 0xFF000000u;

// A square of `side` units centred on its origin facing -z, lit form.
void AddQuadPiece(const char* name, float side)
{
    const float h = side * 0.5f;
    auto vertex = [](float x, float y, float u, float v) {
        GRADIENTVERTEX out;
        out.x = x;
        out.y = y;
        out.nz = -1.0f;
        out.tu = u;
        out.tv = v;
        return out;
    };
    const std::vector<GRADIENTVERTEX> quad = {
        vertex(-h, h, 0, 0), vertex(h, h, 1, 0),  vertex(-h, -h, 0, 1),
        vertex(h, h, 1, 0),  vertex(h, -h, 1, 1), vertex(-h, -h, 0, 1),
    };
    CPartsManager::GetInstance()->AddMeshParts(name, quad, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0));
}

bool Near(Rgb got, Rgb expected, int tolerance = 6)
{
    return std::abs(got.r - expected.r) <= tolerance && std::abs(got.g - expected.g) <= tolerance &&
           std::abs(got.b - expected.b) <= tolerance;
}

std::string Text(Rgb c)
{
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

class BillboardRendered : public ::testing::Test {
protected:
    void SetUp() override
    {
        Touch(ProgramFolderEnvironment::Folder() + "/__common/texture/white.bmp", SolidBitmap(2, 2, 0xFFFFFF));
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("billboards");
        general->SetMapFolder("stage1");
        general->SetModFolder("");
        general->SetScreenWidth(kSize);
        general->SetScreenHeight(kSize);
        ASSERT_NO_FATAL_FAILURE(m_gl.Open(kSize, kSize));
        m_device = m_gl.Device();

        CCheat* cheat = CCheat::GetInstance();
        cheat->ResetStageSwitches();
        cheat->SetEnabled(CheatId::VISIBLEFOG, FALSE);
        cheat->SetEnabled(CheatId::VISIBLEGAMMA, FALSE);
        cheat->SetEnabled(CheatId::CULLING, TRUE);
        cheat->SetEnabled(CheatId::WORLDSCALE, TRUE);
        cheat->SetValue(CheatId::WORLDSCALE, static_cast<int>(kWorldScale));
        cheat->SetValue(CheatId::VISIBLEDISTANCE, 1000);
        cheat->SetValue(CheatId::VISIBLEMINZ, 10);
        CLightManager::GetInstance()->Reset();

        CCamera::GetInstance()->Reset();
        CCamera::GetInstance()->UpdateView();
        Billboards()->RemoveAll();
        CPartsManager::GetInstance()->RemoveAll();
        CTextureManager::GetInstance()->RemoveAll();
        AddQuadPiece("_a_panel:", 1.0f);
    }

    void TearDown() override
    {
        Billboards()->RemoveAll();
        CPartsManager::GetInstance()->RemoveAll();
        CTextureManager::GetInstance()->RemoveAll();
        CLightManager::GetInstance()->Reset();
        CCamera::GetInstance()->Reset();
        CCheat::GetInstance()->ResetStageSwitches();
        m_gl.Close();
    }

    static CBillboardManager* Billboards() { return CBillboardManager::GetInstance(); }

    static void LookFrom(const CDoubleVector& eye, const CDoubleVector& lookAt)
    {
        CCamera* camera = CCamera::GetInstance();
        camera->SetEye(eye);
        camera->SetLookAt(lookAt);
        camera->UpdateView();
    }

    // The play render's states for the layers: alpha blending from source alpha, the stage
    // defaults otherwise; no global ambient, so a billboard shows exactly its colour.
    void BeginFrame()
    {
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0), D3D_OK);
        ASSERT_EQ(m_device->BeginScene(), D3D_OK);
        CGeneral::GetInstance()->SetDefaultRenderStates();
        m_device->SetRenderState(D3DRS_AMBIENT, 0);
        m_device->SetTransform(D3DTS_VIEW, &CCamera::GetInstance()->GetDeviceViewMatrix());
        m_device->SetTransform(D3DTS_PROJECTION, &CCamera::GetInstance()->GetProjectionMatrix());
    }

    void EndFrame() { ASSERT_EQ(m_device->EndScene(), D3D_OK); }

    // The pixel at a world point (world units).
    Rgb PixelAt(const D3DXVECTOR3& point) const
    {
        const CCamera* camera = CCamera::GetInstance();
        D3DXMATRIX world;
        D3DXMatrixScaling(&world, kWorldScale, kWorldScale, kWorldScale);
        D3DVIEWPORT9 viewport{0, 0, kSize, kSize, 0.0f, 1.0f};
        D3DXVECTOR3 screen;
        D3DXVec3Project(&screen, &point, &viewport, &camera->GetProjectionMatrix(), &camera->GetDeviceViewMatrix(),
                        &world);
        return m_gl.PixelAt(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }

    // The smallest screen rectangle holding every pixel that is not the background.
    struct Box {
        int left = kSize, top = kSize, right = -1, bottom = -1;
        bool Empty() const { return right < left; }
    };
    Box Covered() const
    {
        Box box;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const Rgb c = m_gl.PixelAt(x, y);
                if (c.r + c.g + c.b > 30) {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x);
                    box.top = std::min(box.top, y);
                    box.bottom = std::max(box.bottom, y);
                }
            }
        }
        return box;
    }

    GameGlDevice m_gl;
    IDirect3DDevice9* m_device = nullptr;
};

TEST_F(BillboardRendered, AFacingBillboardCoversTheSameSquareFromEverySide)
{
    CBillboardBase* facing = Billboards()->AddLast("white.bmp", 1, 0, 0.0f, nullptr);
    // A fixed billboard with the identity orientation keeps facing -z: edge-on from the side.
    CBillboardBase* fixed = Billboards()->AddLast("white.bmp", 1, 0, 0.0f, nullptr);
    fixed->bFixedOrientation = TRUE;

    std::vector<Box> boxes;
    for (int quarter = 0; quarter < 4; ++quarter) {
        SCOPED_TRACE("yaw " + std::to_string(quarter * 90));
        const double yaw = quarter * 1.5707963267948966;
        LookFrom(CDoubleVector(-4.0 * std::sin(yaw), 0.0, -4.0 * std::cos(yaw)), CDoubleVector(0, 0, 0));

        fixed->fScale = 0.0f;   // the facing one alone
        BeginFrame();
        Billboards()->RenderLast();
        EndFrame();
        const Box box = Covered();
        ASSERT_FALSE(box.Empty());
        boxes.push_back(box);
        EXPECT_TRUE(Near(PixelAt(D3DXVECTOR3(0, 0, 0)), Rgb{255, 255, 255}));

        facing->fScale = 0.0f;  // the fixed one alone
        fixed->fScale = 1.0f;
        BeginFrame();
        Billboards()->RenderLast();
        EndFrame();
        // Seen from the front it is the same square; from the sides it is edge-on; from
        // behind it is culled.
        const Box fixedBox = Covered();
        if (quarter == 0) {
            EXPECT_EQ(fixedBox.left, box.left);
            EXPECT_EQ(fixedBox.right, box.right);
        } else {
            EXPECT_LE(fixedBox.right - fixedBox.left, 1) << "fixed billboard still drawn flat on from the side";
        }
        facing->fScale = 1.0f;
    }
    for (const Box& box : boxes) {
        EXPECT_NEAR(box.left, boxes[0].left, 1);
        EXPECT_NEAR(box.right, boxes[0].right, 1);
        EXPECT_NEAR(box.top, boxes[0].top, 1);
        EXPECT_NEAR(box.bottom, boxes[0].bottom, 1);
        // Square on a square screen, and about as large as a unit 4 units away appears.
        EXPECT_NEAR(box.right - box.left, box.bottom - box.top, 1);
        EXPECT_GT(box.right - box.left, 10);
    }
}

TEST_F(BillboardRendered, AnAdditiveFlashBrightensTheDarkFloorUnderIt)
{
    // The camera looks down onto a dark floor lying flat at y = -1.
    LookFrom(CDoubleVector(0, 3, -3), CDoubleVector(0, -1, 0));
    CBillboardBase* floor = Billboards()->AddEarly("white.bmp", 1, 0, 0.0f, nullptr);
    floor->bFixedOrientation = TRUE;
    D3DXMatrixRotationX(&floor->matOrientation, 1.5707963f);
    floor->fScale = 12.0f;
    floor->vecPosition = D3DXVECTOR3(0, -1, 0);
    floor->dwColour = 0x303030;

    CBillboardBase* flash = Billboards()->AddLast("white.bmp", 1, 1, 0.0f, nullptr);
    flash->vecPosition = D3DXVECTOR3(0, -0.5f, 0);
    flash->dwColour = 0x0040C0;   // red C0, green 40, blue 0
    flash->bDrawOnce = TRUE;

    BeginFrame();
    Billboards()->RenderEarly();
    Billboards()->RenderLast();
    EndFrame();

    const Rgb dark{0x30, 0x30, 0x30};
    const Rgb under = PixelAt(D3DXVECTOR3(0, -0.5f, 0));
    const Rgb beside = PixelAt(D3DXVECTOR3(2.0f, -1, 0));
    EXPECT_TRUE(Near(beside, dark)) << Text(beside);
    EXPECT_TRUE(Near(under, Rgb{0x30 + 0xC0, 0x30 + 0x40, 0x30})) << Text(under);
    EXPECT_FALSE(flash->bAlive);

    // Drawn once: the next update takes it away, and the floor is dark again.
    Billboards()->FrameMove(1.0f);
    BeginFrame();
    Billboards()->RenderEarly();
    Billboards()->RenderLast();
    EndFrame();
    EXPECT_TRUE(Near(PixelAt(D3DXVECTOR3(0, -0.5f, 0)), dark));
}

TEST_F(BillboardRendered, AGroupWithoutDepthTestDrawsOverAWall)
{
    // A grey wall at z = 1 that writes depth, drawn as the opaque passes draw pieces.
    AddQuadPiece("test/wall:", 4.0f);
    BeginFrame();
    D3DXMATRIX wallAt;
    D3DXMatrixTranslation(&wallAt, 0, 0, 1);
    CGeneral::GetInstance()->SetWorldTransform(wallAt);
    D3DMATERIAL9 grey{};
    grey.Emissive = {0.5f, 0.5f, 0.5f, 1.0f};
    grey.Diffuse = {0.0f, 0.0f, 0.0f, 1.0f};
    m_device->SetMaterial(&grey);
    ASSERT_TRUE(CTextureManager::GetInstance()->SetTexture("white.bmp"));
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    CPartsManager::GetInstance()->FindParts("test/wall:")->Render();

    // Behind it: a red billboard with depth testing, a green one without.
    CBillboardBase* hidden = Billboards()->AddLate("white.bmp", 1, 0, 0.0f, nullptr);
    hidden->vecPosition = D3DXVECTOR3(-0.6f, 0, 3);
    hidden->fScale = 0.8f;
    hidden->dwColour = 0x0000FF;
    CBillboardBase* over = Billboards()->AddLate("white.bmp", 0, 0, 0.0f, nullptr);
    over->vecPosition = D3DXVECTOR3(0.6f, 0, 3);
    over->fScale = 0.8f;
    over->dwColour = 0x00FF00;
    Billboards()->RenderLate();
    EndFrame();

    const Rgb wall{128, 128, 128};
    EXPECT_TRUE(Near(PixelAt(hidden->vecPosition), wall, 8)) << Text(PixelAt(hidden->vecPosition));
    EXPECT_TRUE(Near(PixelAt(over->vecPosition), Rgb{0, 255, 0})) << Text(PixelAt(over->vecPosition));
    // The layer leaves depth testing on for what follows.
    DWORD z = 0;
    m_device->GetRenderState(D3DRS_ZENABLE, &z);
    EXPECT_EQ(z, static_cast<DWORD>(TRUE));
}

}  // namespace
