// A box entity's volume shadow on the GL device (run under xvfb with Mesa's software
// rasteriser): the helper unit box hangs one unit above a white floor, lit straight down,
// and the play part draws the frame with and without VISIBLESHADOW. The pixels the shadow
// darkens are those of the floor under the box (and of the box itself), and the floor under
// the box is darkened: at WORLDSCALE 5 and 10, with two-sided stencil and with two passes.
// A volume drawn without the world scaling of the geometry would land elsewhere.

#include "app/CSceneGame_Play.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "entity/CEntity.h"
#include "entity/CEntityManager.h"
#include "platform/d3dx/D3DX.h"
#include "render/CBillboardManager.h"
#include "render/CCamera.h"
#include "render/CLightManager.h"
#include "render/CPartsManager.h"
#include "render/CPartsRenderer.h"
#include "render/CTextureManager.h"
#include "tests/support/GlTestDevice.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"
#include "world/CCompositeField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Draws one small scene twice through the play part, with the shadow off and then on, and reads
// both frames back to find the pixels that changed. The fixture opens the GL device, sets light
// and camera in the singletons and registers one box entity. CheckShadow then picks a world scale
// and a set of caps, has DrawFrame make the pair and compares them pixel by pixel. Project sends
// the box's corners through the camera's matrices to get the expected place on screen, and
// InsideHull tells whether a pixel belongs there.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// The device, the general's screen size, the viewport in Project and the row stride of the pixel
// vectors all use this size and have to agree.
constexpr int kWidth = 160;
constexpr int kHeight = 120;

// The box: the unit cube from (10, 1, 10) to (11, 2, 11).
class BoxEntity : public CEntity {
public:
    BoxEntity()
    {
        SetName("box");
        m_strModelName = "_a_box:";
        m_strTextureName = "white.bmp";
        // Positions are fixed point, 4096 to a world unit, so 10 is stored as 40960. The box below
        // is in plain world units and starts at the position instead of being centred on it.
        SetFixedPosition(CDoubleVector(10.0, 1.0, 10.0) * 4096.0);
        SetBox(CDoubleVector(0.0, 0.0, 0.0), CDoubleVector(1.0, 1.0, 1.0));
        SetShadow(TRUE, FALSE);
    }
};

// The play part with a white floor of 8 x 8 at y = 0 under the box.
class FloorPlay : public CSceneGame_Play {
protected:
    void RegisterVisible() override
    {
        CSceneGame_Play::RegisterVisible();
        TPartsNode floor;
        floor.strPartsName = "_a_floor:";
        floor.wPartsId = CPartsManager::GetInstance()->GetPartsId("_a_floor:");
        floor.strTextureName = "white.bmp";
        D3DXMATRIX scale, move;
        D3DXMatrixScaling(&scale, 8.0f, 1.0f, 8.0f);
        D3DXMatrixTranslation(&move, 10.5f, 0.0f, 10.5f);
        // Scale first, then move: in the other order the translation would be scaled as well and
        // the floor would land at x = 84 instead of 10.5.
        D3DXMatrixMultiply(&floor.matWorld, &scale, &move);
        CPartsRenderer::GetInstance()->AddOpaque(floor, 1.0f, nullptr, D3DXCOLOR(0.0f, 0.0f, 0.0f, 0.0f));
    }
};

struct Point {
    double x, y;
};

// TRUE when p lies inside the convex hull of the points (or within `margin` pixels of it).
bool InsideHull(std::vector<Point> points, Point p, double margin)
{
    // Sorting by x, then y, lets the two passes below walk the outline left to right and back. The
    // points must not be empty; the callers pass four or eight corners.
    std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    auto cross = [](const Point& o, const Point& a, const Point& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<Point> hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        // A cross product of zero or less means the middle point lies on the line or makes a
        // clockwise turn, so it is dropped. Only true corners remain.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    // The way back starts at the last point but one, as the last is already on the hull. The bound
    // t keeps this pass from popping points of the first one.
    for (size_t i = points.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    // The second pass ends on the point the first began with, so the duplicate is cut off.
    hull.resize(k - 1);
    // Inside every edge (counter-clockwise), allowing the margin.
    for (size_t i = 0; i < hull.size(); ++i) {
        const Point& a = hull[i];
        const Point& b = hull[(i + 1) % hull.size()];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        if (length == 0.0)
            continue;
        // Cross product over edge length is the signed distance to the edge's line, negative
        // outside. For the edge (0,0) to (10,0), the point (5,-1) gives -10 / 10 = -1 and passes a
        // margin of 1.5, while (5,-2) fails.
        if (cross(a, b, p) / length < -margin)
            return false;
    }
    return true;
}

class EntityShadowRendered : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The files have to be in place and the folders set before the loaders are waited for,
        // since the part lookups below depend on what was loaded.
        CopyTwoRoomsInto(ProgramFolderEnvironment::Folder());
        Touch(ProgramFolderEnvironment::Folder() + "/__common/texture/white.bmp", SolidBitmap(2, 2, 0xFFFFFF));
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("sample");
        general->SetMapFolder("stage1");
        general->SetModFolder("");
        // The scenario's helper pieces, "_a_box:" and "_a_floor:" among them.
        CSceneManager::GetInstance()->WaitForLoaders();
        ASSERT_NE(CPartsManager::GetInstance()->FindParts("_a_box:"), nullptr);
        ASSERT_NE(CPartsManager::GetInstance()->FindParts("_a_floor:"), nullptr);

        general->SetScreenWidth(kWidth);
        general->SetScreenHeight(kHeight);
        // A fatal failure inside Open would only leave Open; the macro ends SetUp too, so no
        // device is used that was never made.
        ASSERT_NO_FATAL_FAILURE(m_gl.Open(kWidth, kHeight));
        m_device = m_gl.Device();
        ASSERT_EQ(m_device->GetDeviceCaps(&m_caps), D3D_OK);
        ASSERT_TRUE(m_caps.StencilCaps & D3DSTENCILCAPS_TWOSIDED) << "no stencil buffer";
        m_capsOneSided = m_caps;
        // Same device, but with the two-sided bit hidden: handing over this copy makes the
        // two-pass case run on hardware that can do both.
        m_capsOneSided.StencilCaps &= ~static_cast<DWORD>(D3DSTENCILCAPS_TWOSIDED);
        general->SetDevice(m_device);
        general->SetBackBufferDesc(m_gl.BackBufferDesc());
        CTextureManager::GetInstance()->RemoveAll();
        CPartsRenderer::GetInstance()->RemoveAll();
        CBillboardManager::GetInstance()->RemoveAll();
        ResetGameSingletons();
        CCompositeField::GetInstance()->ResetBounds(CDoubleVector(0, 0, 0), CDoubleVector(1024, 1024, 1024));
        CSceneManager::GetInstance()->SetWallpaper("");

        CCheat* cheat = CCheat::GetInstance();
        // The reset comes first so that it cannot undo the values set after it. These hold for
        // both frames; DrawFrame changes nothing but VISIBLESHADOW between them.
        cheat->ResetStageSwitches();
        for (int id : {CheatId::VISIBLEFOG, CheatId::VISIBLEGAMMA, CheatId::VISIBLEMAXEMISSIVE, CheatId::TRANSPARENTFOG,
                       CheatId::VISIBLECOLLISION, CheatId::VISIBLEFUNCTIONAREA, CheatId::CAMERAVISIBLEPATH})
            cheat->SetEnabled(id, FALSE);
        cheat->SetEnabled(CheatId::CULLING, TRUE);
        cheat->SetEnabled(CheatId::WORLDSCALE, TRUE);
        cheat->SetValue(CheatId::VISIBLEDISTANCE, 60);
        // Straight down.
        cheat->SetValue(CheatId::STAGEDIRLIGHTX, 0);
        cheat->SetValue(CheatId::STAGEDIRLIGHTY, -100);
        cheat->SetValue(CheatId::STAGEDIRLIGHTZ, 0);
        cheat->SetValue(CheatId::VISIBLESHADOWLENGTH, 10);
        cheat->SetValue(CheatId::VISIBLESHADOWALPHA, 60);
        cheat->SetValue(CheatId::VISIBLESHADOWFACTOR, 0);
        CLightManager::GetInstance()->ApplyStageLight();

        CCamera* camera = CCamera::GetInstance();
        camera->Reset();
        // The eye looks from the low z side, about 42 degrees down. A sight line to the square's
        // far edge (z = 11) crosses z = 10 at height 0.83, below the box's bottom at 1, so the box
        // hides no part of the square.
        camera->SetEye(CDoubleVector(10.5, 5.0, 5.0));
        camera->SetLookAt(CDoubleVector(10.5, 0.0, 10.5));

        m_box = new BoxEntity;
        CEntityManager::GetInstance()->Add(m_box);
        m_box->UpdateVisibility(0.0f);
    }

    void TearDown() override
    {
        ResetGameSingletons();
        // Textures and parts are let go while the device is still open. The general's pointers to
        // the device and to the fixture's caps are cleared before Close, so none outlives its
        // target.
        CPartsRenderer::GetInstance()->RemoveAll();
        CTextureManager::GetInstance()->RemoveAll();
        CLightManager::GetInstance()->Reset();
        CCamera::GetInstance()->Reset();
        CCheat::GetInstance()->ResetStageSwitches();
        CCheat::GetInstance()->SetEnabled(CheatId::VISIBLESHADOW, FALSE);
        CGeneral* general = CGeneral::GetInstance();
        general->SetDevice(nullptr);
        general->SetCaps(nullptr);
        general->SetBackBufferDesc(nullptr);
        general->RemoveAllMessages();
        m_gl.Close();
    }

    std::vector<Rgb> DrawFrame(bool shadows)
    {
        CCheat::GetInstance()->SetEnabled(CheatId::VISIBLESHADOW, shadows ? TRUE : FALSE);
        // The stencil is cleared along with colour and depth, because counts left by an earlier
        // frame would shift the shadow of this one.
        EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f,
                                  0),
                  D3D_OK);
        EXPECT_EQ(m_device->BeginScene(), D3D_OK);
        FloorPlay play;
        play.RenderWorld();
        EXPECT_EQ(m_device->EndScene(), D3D_OK);
        std::vector<Rgb> pixels;
        // Row by row from y = 0, so pixel (x, y) is at y * kWidth + x, the index CheckShadow uses.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                pixels.push_back(m_gl.PixelAt(x, y));
        return pixels;
    }

    // The pixel on which a world point lands.
    Point Project(const D3DXVECTOR3& point, float scale) const
    {
        const CCamera* camera = CCamera::GetInstance();
        D3DXMATRIX world;
        // The point is given in unscaled world units and gets the world scale here. The view
        // matrix must already be updated for the same scale, which CheckShadow does before it
        // draws.
        D3DXMatrixScaling(&world, scale, scale, scale);
        D3DVIEWPORT9 viewport{0, 0, kWidth, kHeight, 0.0f, 1.0f};
        D3DXVECTOR3 screen;
        D3DXVec3Project(&screen, &point, &viewport, &camera->GetProjectionMatrix(), &camera->GetDeviceViewMatrix(),
                        &world);
        return {screen.x, screen.y};
    }

    void CheckShadow(int scale, bool twoSided);

    GlTestDevice m_gl;
    IDirect3DDevice9* m_device = nullptr;
    D3DCAPS9 m_caps{};
    D3DCAPS9 m_capsOneSided{};
    BoxEntity* m_box = nullptr;
};

// The pieces keep buffers of the device they were made on: every case runs on one device.
TEST_F(EntityShadowRendered, TheShadowLiesUnderTheBoxOnly)
{
    for (const int scale : {5, 10}) {
        for (const bool twoSided : {true, false}) {
            SCOPED_TRACE(std::to_string(scale) + (twoSided ? " two-sided" : " two passes"));
            CheckShadow(scale, twoSided);
        }
    }
}

void EntityShadowRendered::CheckShadow(int scale, bool twoSided)
{
    CCheat::GetInstance()->SetValue(CheatId::WORLDSCALE, scale);
    CGeneral::GetInstance()->SetCaps(twoSided ? &m_caps : &m_capsOneSided);
    CCamera::GetInstance()->UpdateView();

    const std::vector<Rgb> plain = DrawFrame(false);
    const std::vector<Rgb> shaded = DrawFrame(true);
    if (const char* folder = std::getenv("TARVIN_SHADOW_PICTURES")) {
        // For a look at the frames: binary PPM files.
        for (const auto& [name, pixels] : {std::pair{"plain", &plain}, std::pair{"shaded", &shaded}}) {
            const std::string path = std::string(folder) + "/shadow_" + std::to_string(scale) +
                                     (twoSided ? "_two_" : "_one_") + name + ".ppm";
            if (FILE* file = std::fopen(path.c_str(), "wb")) {
                std::fprintf(file, "P6 %d %d 255\n", kWidth, kHeight);
                for (const Rgb& p : *pixels) {
                    const unsigned char rgb[3] = {static_cast<unsigned char>(p.r), static_cast<unsigned char>(p.g),
                                                  static_cast<unsigned char>(p.b)};
                    std::fwrite(rgb, 1, 3, file);
                }
                std::fclose(file);
            }
        }
    }
    EXPECT_GT(m_box->GetShadowVertexCount(), 2) << "the box built a volume";

    // Where the shadow may fall: the floor square under the box, and the box itself.
    std::vector<Point> under, box;
    for (float x : {10.0f, 11.0f})
        for (float z : {10.0f, 11.0f}) {
            under.push_back(Project(D3DXVECTOR3(x, 0.0f, z), static_cast<float>(scale)));
            for (float y : {1.0f, 2.0f})
                box.push_back(Project(D3DXVECTOR3(x, y, z), static_cast<float>(scale)));
        }

    int darkened = 0;
    int stray = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgb& a = plain[y * kWidth + x];
            const Rgb& b = shaded[y * kWidth + x];
            // Summed over three channels, a drop of up to 12 counts as unchanged: white 765
            // against 753 is skipped, 752 is counted.
            if (a.r + a.g + a.b - (b.r + b.g + b.b) <= 12)
                continue;
            // The pixel's centre is tested, and 1.5 pixels of margin allow for rasterised edges.
            const Point p{x + 0.5, y + 0.5};
            if (InsideHull(under, p, 1.5) || InsideHull(box, p, 1.5))
                ++darkened;
            else
                ++stray;
        }
    }
    // Both checks are needed: a missing shadow would leave no stray pixels either, so a minimum of
    // darkened ones is asked for as well.
    EXPECT_EQ(stray, 0) << "pixels darkened away from the box";
    EXPECT_GT(darkened, 20);

    // The floor just inside the near edge of the square, in front of the box, is darker
    // than the floor just outside it.
    for (float inX : {10.2f, 10.5f, 10.8f}) {
        SCOPED_TRACE(inX);
        const Point in = Project(D3DXVECTOR3(inX, 0.0f, 10.15f), static_cast<float>(scale));
        const Point out = Project(D3DXVECTOR3(inX, 0.0f, 9.7f), static_cast<float>(scale));
        // Truncation picks the pixel that contains the projected point. The index is not
        // range-checked, so these points must stay in view if the camera is moved.
        const Rgb& inside = shaded[static_cast<int>(in.y) * kWidth + static_cast<int>(in.x)];
        const Rgb& outside = shaded[static_cast<int>(out.y) * kWidth + static_cast<int>(out.x)];
        const Rgb& lit = plain[static_cast<int>(in.y) * kWidth + static_cast<int>(in.x)];
        // Red alone will do on a white floor. The neighbour in the same frame rules out a frame
        // that is darker all over; the same pixel without shadow rules out a difference that comes
        // from the lighting.
        EXPECT_LT(inside.r + 30, outside.r) << inside.r << " vs " << outside.r;
        EXPECT_LT(inside.r + 30, lit.r);
    }
}


}  // namespace
