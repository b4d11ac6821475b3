// A ring menu drawn by the real game scene: one unit-cube item model on a ring of the game
// menu, over a wallpaper. On the recording device: the menu camera's view, the item's world
// matrix and material, the wallpaper and the arrows. On the GL device (under xvfb with Mesa's
// software rasteriser): the cube's lit colour at its projected centre, the wallpaper beside
// it, and the arrows, which show only while there is more than one ring.

#include "app/CSceneGame.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "platform/d3d/CRecordingDevice.h"
#include "platform/d3dx/D3DX.h"
#include "render/CCamera.h"
#include "render/CPartsManager.h"
#include "render/CTextureManager.h"
#include "render/GRADIENTVERTEX.h"
#include "tests/support/GameGlDevice.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/RecordingTestDevice.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"
#include "ui/CMenuBaseMenu.h"
#include "ui/CRingMenu.h"
#include "ui/CRingMenuItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr DWORD kWallColour = 0x3060A0;

// What the device held at each draw.
struct DrawState {
    D3DMATRIX world, view, projection;
    D3DMATERIAL9 material;
    IDirect3DBaseTexture9* texture;
    bool screen;   // drawn from memory (the screen quads)
    std::vector<ScreenVertex> quad;
};

class SceneDevice : public CRecordingDevice {
public:
    SceneDevice() : CRecordingDevice(kWidth, kHeight) {}

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT count) override
    {
        const HRESULT hr = CRecordingDevice::DrawPrimitive(type, start, count);
        if (SUCCEEDED(hr))
            Keep(false);
        return hr;
    }

    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* data, UINT stride) override
    {
        const HRESULT hr = CRecordingDevice::DrawPrimitiveUP(type, count, data, stride);
        if (SUCCEEDED(hr))
            Keep(true);
        return hr;
    }

    // The scene clears the depth buffer just before it draws the menu.
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) override
    {
        if (flags == D3DCLEAR_ZBUFFER)
            menuStart = draws.size();
        return CRecordingDevice::Clear(count, rects, flags, colour, z, stencil);
    }

    std::vector<DrawState> draws;
    size_t menuStart = 0;

private:
    void Keep(bool screen)
    {
        DrawState s{};
        s.world = State().World();
        s.view = State().View();
        s.projection = State().Projection();
        s.material = State().Material();
        s.texture = State().Texture(0);
        s.screen = screen;
        if (screen && Draws().back().stride == sizeof(ScreenVertex))
            s.quad = ScreenVertices(Draws().back());
        draws.push_back(s);
    }
};

// A cube of side 1 round its origin, each face wound clockwise seen from outside.
std::vector<GRADIENTVERTEX> UnitCube()
{
    struct Face {
        D3DXVECTOR3 n, u, v;   // u x v = -n
    };
    const Face faces[] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    std::vector<GRADIENTVERTEX> out;
    for (const Face& f : faces) {
        const D3DXVECTOR3 c = f.n * 0.5f;
        const D3DXVECTOR3 corners[4] = {c - f.u * 0.5f + f.v * 0.5f, c + f.u * 0.5f + f.v * 0.5f,
                                        c + f.u * 0.5f - f.v * 0.5f, c - f.u * 0.5f - f.v * 0.5f};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k : {0, 1, 2, 0, 2, 3}) {
            GRADIENTVERTEX v;
            v.x = corners[k].x;
            v.y = corners[k].y;
            v.z = corners[k].z;
            v.nx = f.n.x;
            v.ny = f.n.y;
            v.nz = f.n.z;
            v.color = 0xFFFFFFFF;
            v.tu = uv[k][0];
            v.tv = uv[k][1];
            out.push_back(v);
        }
    }
    return out;
}

bool Near(const Rgb& p, int r, int g, int b, int tolerance)
{
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

std::string Text(const Rgb& p)
{
    return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
}

class RingMenuRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string textures = ProgramFolderEnvironment::Folder() + "/__common/texture/";
        Touch(textures + "wall.bmp", SolidBitmap(4, 4, kWallColour));
        Touch(textures + "cube.bmp", SolidBitmap(4, 4, 0xFFFFFF));
        // Red above, green below: the lower arrow shows it upside down.
        Touch(textures + "arrow.dds", BitmapOf(8, 8, [](int, int y) { return y < 4 ? 0xFF0000u : 0x00FF00u; }));
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("ringrender");
        general->SetMapFolder("stage");
        general->SetModFolder("");
        // The model loader empties the piece registry when it ends.
        CSceneManager::GetInstance()->WaitForLoaders();
        // The cube's model offset: the first vector of its mesh.
        ASSERT_NE(CPartsManager::GetInstance()->AddMeshParts("cube:", UnitCube(), D3DXVECTOR3(0.25f, 0.0f, 0.0f),
                                                             D3DXVECTOR3(1.0f, 1.0f, 1.0f)),
                  CPartsManager::kNoParts);
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetEnabled(CheatId::WORLDSCALE, FALSE);
        cheat->SetEnabled(CheatId::SCENERENDER, TRUE);
        cheat->SetEnabled(CheatId::MESSAGERECORD, FALSE);
        cheat->SetEnabled(CheatId::VISIBLEGAMMA, TRUE);
        CTextureManager::GetInstance()->RemoveAll();
    }

    void TearDown() override
    {
        CTextureManager::GetInstance()->RemoveAll();
        CPartsManager::GetInstance()->RemoveAll();
        CCheat::GetInstance()->SetValue(CheatId::VISIBLEGAMMA, 100);
    }

    // The game menu of the scene with the cube on its first ring (spun a quarter turn) and,
    // for `rings` 2, a second ring.
    static CRingMenuItem* OpenMenu(CSceneGame& scene, int rings)
    {
        scene.OpenMenu(CSceneGame::kMenuGame);
        CRingMenuManager& manager = scene.GetMenu()->GetRings();
        manager.RemoveAllRings();
        manager.SetWallpaper("wall.bmp");
        CRingMenuItem* cube = manager.CreateRing("")->AddItem("cube", "", 1, "cube:", "cube.bmp", 0, "", 2.0f);
        cube->Spin(1.0f);
        if (rings > 1)
            manager.CreateRing("")->AddItem("other", "", 1, "cube:", "cube.bmp", 1, "", 2.0f);
        return cube;
    }

    static IDirect3DBaseTexture9* Texture(const char* name)
    {
        CTextureManager* textures = CTextureManager::GetInstance();
        return textures->GetTexture(textures->GetTextureId(name));
    }
};

void ExpectMatrix(const D3DMATRIX& actual, const D3DXMATRIX& expected, float tolerance)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << "row " << r << " column " << c;
}

// Where the cube's centre and its left and right extremes land on the screen.
struct Projected {
    float x, y, left, right;
};

Projected Project(const DrawState& s)
{
    const D3DVIEWPORT9 viewport{0, 0, kWidth, kHeight, 0.0f, 1.0f};
    const D3DXMATRIX projection(s.projection);
    const D3DXMATRIX view(s.view);
    const D3DXMATRIX world(s.world);
    Projected p{};
    D3DXVECTOR3 screen;
    const D3DXVECTOR3 centre(0.0f, 0.0f, 0.0f);
    D3DXVec3Project(&screen, &centre, &viewport, &projection, &view, &world);
    p.x = screen.x;
    p.y = screen.y;
    p.left = 1e9f;
    p.right = -1e9f;
    for (int i = 0; i < 8; ++i) {
        const D3DXVECTOR3 corner(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
        D3DXVec3Project(&screen, &corner, &viewport, &projection, &view, &world);
        p.left = std::min(p.left, screen.x);
        p.right = std::max(p.right, screen.x);
    }
    return p;
}

TEST_F(RingMenuRenderTest, TheMenuCameraTheItemsWorldMatrixAndMaterialAndTheScreenQuads)
{
    CCheat::GetInstance()->SetValue(CheatId::VISIBLEGAMMA, 80);
    auto* device = new SceneDevice;
    D3DSURFACE_DESC backBuffer{};
    backBuffer.Width = kWidth;
    backBuffer.Height = kHeight;
    CGeneral* general = CGeneral::GetInstance();
    general->SetDevice(device);
    general->SetBackBufferDesc(&backBuffer);
    CCamera* camera = CCamera::GetInstance();
    camera->SetEye(CDoubleVector(1.0, 2.0, 3.0));
    camera->SetLookAt(CDoubleVector(4.0, 5.0, 6.0));

    for (int rings : {1, 2}) {
        SCOPED_TRACE(std::to_string(rings) + " rings");
        CSceneGame scene;
        OpenMenu(scene, rings);
        device->draws.clear();
        scene.Render();
        // The scene puts its own camera back.
        EXPECT_EQ(camera->GetEye().x, 1.0);
        EXPECT_EQ(camera->GetLookAt().z, 6.0);

        std::vector<DrawState> menu(device->draws.begin() + static_cast<long>(device->menuStart), device->draws.end());
        ASSERT_FALSE(menu.empty());

        // The wallpaper first, over the whole screen.
        ASSERT_TRUE(menu[0].screen);
        EXPECT_EQ(menu[0].texture, Texture("wall.bmp"));
        ASSERT_EQ(menu[0].quad.size(), 4u);
        EXPECT_NEAR(menu[0].quad[0].x, 0.0f, 1.0f);
        EXPECT_NEAR(menu[0].quad[0].y, 0.0f, 1.0f);
        EXPECT_NEAR(menu[0].quad[2].x, kWidth, 1.0f);
        EXPECT_NEAR(menu[0].quad[2].y, kHeight, 1.0f);

        // The arrows, the lower one upside down, only with a second ring.
        std::vector<DrawState> arrows;
        for (const DrawState& s : menu)
            if (s.texture == Texture("arrow.dds"))
                arrows.push_back(s);
        if (rings == 1) {
            EXPECT_TRUE(arrows.empty());
        } else {
            ASSERT_EQ(arrows.size(), 2u);
            ASSERT_EQ(arrows[0].quad.size(), 4u);
            ASSERT_EQ(arrows[1].quad.size(), 4u);
            EXPECT_NEAR(arrows[0].quad[0].x, 280.0f, 1.0f);
            EXPECT_NEAR(arrows[0].quad[0].y, 0.0f, 1.0f);
            EXPECT_NEAR(arrows[0].quad[2].x, 360.0f, 1.0f);
            EXPECT_NEAR(arrows[0].quad[2].y, 40.0f, 1.0f);
            EXPECT_FLOAT_EQ(arrows[0].quad[0].v, 0.0f);
            EXPECT_FLOAT_EQ(arrows[0].quad[2].v, 1.0f);
            EXPECT_NEAR(arrows[1].quad[0].y, 440.0f, 1.0f);
            EXPECT_NEAR(arrows[1].quad[2].y, 480.0f, 1.0f);
            EXPECT_FLOAT_EQ(arrows[1].quad[0].v, 1.0f);
            EXPECT_FLOAT_EQ(arrows[1].quad[2].v, 0.0f);
        }

        // The cube of the front ring.
        const auto cube = std::find_if(menu.begin(), menu.end(), [](const DrawState& s) {
            return !s.screen && s.texture == Texture("cube.bmp");
        });
        ASSERT_NE(cube, menu.end());

        // The view from (0, 2, -30) to (0, 0, -20), in device units (ten to a world unit).
        const D3DXVECTOR3 eye(0.0f, 20.0f, -300.0f);
        const D3DXVECTOR3 at(0.0f, 0.0f, -200.0f);
        const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
        D3DXMATRIX view;
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        ExpectMatrix(cube->view, view, 1e-4f);

        // Scale 2 (zoom 1 x the item's 2), the model offset (0.25, 0, 0), a quarter turn about
        // y, the place in front of the ring (0, 0, -10 sqrt 2 - 5), then the world scale 10:
        // the axes become 20 x (0, 0, -1), (0, 1, 0), (1, 0, 0), and the offset turns to
        // (0, 0, -0.25), so the origin lands at 10 x (0, 0, -14.1421356 - 5 - 0.25).
        const D3DXMATRIX world(0.0f, 0.0f, -20.0f, 0.0f,
                               0.0f, 20.0f, 0.0f, 0.0f,
                               20.0f, 0.0f, 0.0f, 0.0f,
                               0.0f, 0.0f, -193.921356f, 1.0f);
        ExpectMatrix(cube->world, world, 1e-3f);

        // Gamma 0.8 times the front item's brightness 1, the alpha of a ring at scale 1.
        const D3DMATERIAL9& m = cube->material;
        EXPECT_FLOAT_EQ(m.Diffuse.r, 0.8f);
        EXPECT_FLOAT_EQ(m.Diffuse.g, 0.8f);
        EXPECT_FLOAT_EQ(m.Diffuse.b, 0.8f);
        EXPECT_FLOAT_EQ(m.Diffuse.a, 1.0f);
        EXPECT_FLOAT_EQ(m.Ambient.r, 0.24f);
        EXPECT_FLOAT_EQ(m.Ambient.b, 0.24f);
        EXPECT_FLOAT_EQ(m.Ambient.a, 0.0f);
        EXPECT_FLOAT_EQ(m.Specular.r, 1.0f);
        EXPECT_FLOAT_EQ(m.Specular.a, 1.0f);
        EXPECT_FLOAT_EQ(m.Emissive.r, 0.0f);
        EXPECT_FLOAT_EQ(m.Emissive.a, 0.0f);
        EXPECT_FLOAT_EQ(m.Power, 0.0f);
    }

    CTextureManager::GetInstance()->RemoveAll();
    CPartsManager::GetInstance()->ReleaseBuffers();
    general->SetDevice(nullptr);
    general->SetBackBufferDesc(nullptr);
    device->Release();
}

TEST_F(RingMenuRenderTest, EveryItemOfALargerOrEvenRingIsDrawnOnItsPlace)
{
    auto* device = new SceneDevice;
    D3DSURFACE_DESC backBuffer{};
    backBuffer.Width = kWidth;
    backBuffer.Height = kHeight;
    CGeneral* general = CGeneral::GetInstance();
    general->SetDevice(device);
    general->SetBackBufferDesc(&backBuffer);
    const double ringZ = -14.1421356;   // the front ring's centre, (0, 0, -10 sqrt 2)
    constexpr double kPi = 3.14159265358979323846;

    for (int n : {6, 9}) {
        for (float turned : {0.0f, 0.1f}) {
            SCOPED_TRACE(std::to_string(n) + " items, " + std::to_string(turned) + " s into a turn");
            CSceneGame scene;
            scene.OpenMenu(CSceneGame::kMenuGame);
            CRingMenuManager& manager = scene.GetMenu()->GetRings();
            manager.RemoveAllRings();
            CRingMenu* ring = manager.CreateRing("");
            for (int k = 0; k < n; ++k)
                ring->AddItem(("cube" + std::to_string(k)).c_str(), "", 1, "cube:", "cube.bmp",
                              static_cast<WORD>(k), "", 1.0f);
            // Item 1 in front, or a turn from 0 to 1 a third under way (unspun, so that each
            // cube's model offset points along x).
            ring->RotateRight();
            ring->Update(turned > 0.0f ? turned : CRingMenu::kTurnTime);
            const double step = 360.0 / n;
            const double behind = turned > 0.0f ? step * (CRingMenu::kTurnTime - turned) / CRingMenu::kTurnTime : 0.0;

            device->draws.clear();
            scene.Render();
            std::vector<double> drawn;
            for (const DrawState& s : device->draws) {
                if (s.screen || s.texture != Texture("cube.bmp"))
                    continue;
                // The cube's origin, in world units, less its unturned model offset.
                const double x = s.world.m[3][0] / 10.0 - 0.25;
                const double z = s.world.m[3][2] / 10.0;
                EXPECT_NEAR(std::hypot(x, z - ringZ), 5.0, 1e-3);
                drawn.push_back(std::atan2(x, -(z - ringZ)) * 180.0 / kPi);
            }
            // In the draw order: an even count draws the item left of the front one twice.
            ASSERT_EQ(drawn.size(), CRingMenu::DrawOrder(n, 1).size());
            for (int k = 0; k < n; ++k) {
                // Item k's place: (k - 1) steps right of the front, less the turn still to run.
                const double place = (k - 1) * step + behind;
                const bool found = std::any_of(drawn.begin(), drawn.end(), [&](double d) {
                    const double apart = std::remainder(d - place, 360.0);
                    return std::fabs(apart) < 1e-2;
                });
                EXPECT_TRUE(found) << "item " << k << " at " << place << " degrees";
            }
        }
    }

    CTextureManager::GetInstance()->RemoveAll();
    CPartsManager::GetInstance()->ReleaseBuffers();
    general->SetDevice(nullptr);
    general->SetBackBufferDesc(nullptr);
    device->Release();
}

TEST_F(RingMenuRenderTest, TheLitCubeStandsOnTheWallpaperWithArrowsOnlyForMoreRings)
{
    CCheat::GetInstance()->SetValue(CheatId::VISIBLEGAMMA, 100);

    // Where the cube lands, from the matrices the menu gives the device.
    Projected cube{};
    {
        auto* device = new SceneDevice;
        D3DSURFACE_DESC backBuffer{};
        backBuffer.Width = kWidth;
        backBuffer.Height = kHeight;
        CGeneral::GetInstance()->SetDevice(device);
        CGeneral::GetInstance()->SetBackBufferDesc(&backBuffer);
        CSceneGame scene;
        OpenMenu(scene, 1);
        scene.Render();
        const auto drawn = std::find_if(device->draws.begin(), device->draws.end(), [](const DrawState& s) {
            return !s.screen && s.texture == Texture("cube.bmp");
        });
        ASSERT_NE(drawn, device->draws.end());
        cube = Project(*drawn);
        CTextureManager::GetInstance()->RemoveAll();
        CPartsManager::GetInstance()->ReleaseBuffers();
        CGeneral::GetInstance()->SetDevice(nullptr);
        CGeneral::GetInstance()->SetBackBufferDesc(nullptr);
        device->Release();
    }
    // About 100 pixels wide, near the middle of the screen.
    ASSERT_GT(cube.right - cube.left, 60.0f);
    ASSERT_GT(cube.left, 100.0f);
    ASSERT_LT(cube.right, kWidth - 100.0f);

    // The front face (normal -z) under the white menu light along (0.5, -2, 1): the material
    // ambient 0.3 times the ambient level 0x40, plus the diffuse 1 times cos = 1 / sqrt(5.25).
    const int lit = static_cast<int>(255.0 * (0.3 * 0x40 / 255.0 + 1.0 / std::sqrt(5.25)) + 0.5);
    const int wallR = (kWallColour >> 16) & 0xFF, wallG = (kWallColour >> 8) & 0xFF, wallB = kWallColour & 0xFF;

    GameGlDevice gl;
    ASSERT_NO_FATAL_FAILURE(gl.Open(kWidth, kHeight));
    IDirect3DDevice9* device = gl.Device();
    for (int rings : {1, 2}) {
        SCOPED_TRACE(std::to_string(rings) + " rings");
        CTextureManager::GetInstance()->RemoveAll();
        CSceneGame scene;
        OpenMenu(scene, rings);
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        scene.Render();
        const std::vector<Rgb> frame = gl.Frame();
        device->EndScene();
        auto at = [&](float x, float y) {
            return frame[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
        };

        const Rgb centre = at(cube.x, cube.y);
        EXPECT_TRUE(Near(centre, lit, lit, lit, 6)) << Text(centre) << " expected " << lit;
        for (float x : {cube.left - 40.0f, cube.right + 40.0f}) {
            const Rgb beside = at(x, cube.y);
            EXPECT_TRUE(Near(beside, wallR, wallG, wallB, 3)) << "at x " << x << " " << Text(beside);
        }

        // The arrows: red above, green below, the lower one upside down.
        struct Spot {
            int y;
            int r, g, b;
        };
        const Spot arrows[] = {{10, 255, 0, 0}, {30, 0, 255, 0}, {450, 0, 255, 0}, {470, 255, 0, 0}};
        for (const Spot& s : arrows) {
            const Rgb p = at(320.0f, static_cast<float>(s.y));
            if (rings > 1)
                EXPECT_TRUE(Near(p, s.r, s.g, s.b, 8)) << "y " << s.y << " " << Text(p);
            else
                EXPECT_TRUE(Near(p, wallR, wallG, wallB, 3)) << "y " << s.y << " " << Text(p);
        }
    }
    CTextureManager::GetInstance()->RemoveAll();
    CPartsManager::GetInstance()->ReleaseBuffers();
    gl.Close();
}

}  // namespace
