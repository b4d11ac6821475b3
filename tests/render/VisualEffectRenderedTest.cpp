// Every kind of visual effect that draws, fired through SpawnAt and drawn by the play part's
// world passes on the GL device (run under xvfb with Mesa's software rasteriser): each shows
// where its billboards are, over a dark, empty frame.

#include "render/CVisualEffect.h"

#include "app/CSceneGame_Play.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "platform/d3dx/D3DX.h"
#include "platform/win32/WinRandom.h"
#include "render/CBillboardBase.h"
#include "render/CBillboardManager.h"
#include "render/CCamera.h"
#include "render/CLightManager.h"
#include "render/CPartsManager.h"
#include "render/CPartsRenderer.h"
#include "render/CTextureManager.h"
#include "render/GRADIENTVERTEX.h"
#include "tests/support/GameGlDevice.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Each test compares single pixels of frames read back from the device. SetUp puts the
// process-wide managers, the camera and the cheat switches into a known state. DrawFrame then
// renders whatever billboards exist, and ScreenPoint turns a billboard's position into the pixel
// to look at. Both tests need the same order: spawn, move the billboards' time on where the kind
// needs it, draw, compare with the cleared colour or an empty frame. TearDown empties the shared
// managers again for the next test.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr int kWidth = 160;
constexpr int kHeight = 120;
// Used twice and must agree: SetUp hands it to the WORLDSCALE switch for the drawing, and
// ScreenPoint scales by it to find the pixel. The switch takes an int, so a fraction here would be
// cut off on one side only.
constexpr float kWorldScale = 5.0f;
// The tests spell out its channels again as {0x10, 0x18, 0x20}; change them together.
constexpr D3DCOLOR kClear = 0xFF101820u;

GRADIENTVERTEX Corner(float x, float y, float z, float nx, float ny, float nz, float u, float v)
{
    GRADIENTVERTEX vertex;
    vertex.x = x;
    vertex.y = y;
    vertex.z = z;
    vertex.nx = nx;
    vertex.ny = ny;
    vertex.nz = nz;
    vertex.color = 0xFFFFFFFF;
    vertex.tu = u;
    vertex.tv = v;
    return vertex;
}

// The two helper pieces the billboards draw: a unit quad centred on its origin facing -z,
// and the same quad lying flat, facing up. Clockwise seen from the side they face.
void AddHelperPieces()
{
    CPartsManager* parts = CPartsManager::GetInstance();
    const D3DXVECTOR3 low(-0.5f, -0.5f, -0.5f);
    const D3DXVECTOR3 high(0.5f, 0.5f, 0.5f);
    // Both pieces share these half-unit bounds although each is flat. A piece is two triangles
    // that share a diagonal, six corners in all, with v running from 1 at the bottom (or near)
    // edge to 0 at the opposite one.
    parts->AddMeshParts("_a_panel:",
                        {Corner(-0.5f, -0.5f, 0, 0, 0, -1, 0, 1), Corner(-0.5f, 0.5f, 0, 0, 0, -1, 0, 0),
                         Corner(0.5f, 0.5f, 0, 0, 0, -1, 1, 0), Corner(-0.5f, -0.5f, 0, 0, 0, -1, 0, 1),
                         Corner(0.5f, 0.5f, 0, 0, 0, -1, 1, 0), Corner(0.5f, -0.5f, 0, 0, 0, -1, 1, 1)},
                        low, high);
    parts->AddMeshParts("_a_floor:",
                        {Corner(-0.5f, 0, -0.5f, 0, 1, 0, 0, 1), Corner(-0.5f, 0, 0.5f, 0, 1, 0, 0, 0),
                         Corner(0.5f, 0, 0.5f, 0, 1, 0, 1, 0), Corner(-0.5f, 0, -0.5f, 0, 1, 0, 0, 1),
                         Corner(0.5f, 0, 0.5f, 0, 1, 0, 1, 0), Corner(0.5f, 0, -0.5f, 0, 1, 0, 1, 1)},
                        low, high);
}

class VisualEffectRendered : public ::testing::Test {
protected:
    void SetUp() override
    {
        Touch(ProgramFolderEnvironment::Folder() + "/__common/texture/solid_white.bmp", SolidBitmap(2, 2, 0xFFFFFF));
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("effects");
        general->SetMapFolder("stage1");
        general->SetModFolder("");

        // A fatal failure inside Open only returns from Open; the macro makes SetUp return too, so
        // no device is fetched after a failed start.
        ASSERT_NO_FATAL_FAILURE(m_gl.Open(kWidth, kHeight));
        m_device = m_gl.Device();

        // The reset comes first so that the settings below have the last word. Fog and gamma are
        // off because the tests compare raw colours with a tolerance of a few steps.
        CCheat* cheat = CCheat::GetInstance();
        cheat->ResetStageSwitches();
        cheat->SetEnabled(CheatId::VISIBLEFOG, FALSE);
        cheat->SetEnabled(CheatId::TRANSPARENTFOG, FALSE);
        cheat->SetEnabled(CheatId::VISIBLEGAMMA, FALSE);
        cheat->SetEnabled(CheatId::VISIBLESHADOW, FALSE);
        cheat->SetEnabled(CheatId::WORLDSCALE, TRUE);
        cheat->SetValue(CheatId::WORLDSCALE, static_cast<int>(kWorldScale));
        cheat->SetValue(CheatId::VISIBLEDISTANCE, 40);
        cheat->SetValue(CheatId::VISIBLEMINZ, 10);

        // No backdrop: the frame behind the effects stays the cleared colour.
        m_wallpaper = CSceneManager::GetInstance()->GetWallpaper();
        // The scene manager outlives the test, so the old name is kept in m_wallpaper and put back
        // by TearDown.
        CSceneManager::GetInstance()->SetWallpaper("");

        CLightManager::GetInstance()->Reset();
        CPartsRenderer::GetInstance()->RemoveAll();
        Parts()->RemoveAll();
        Textures()->RemoveAll();
        Billboards()->RemoveAll();
        // Has to follow Parts()->RemoveAll(), which would take the pieces away again.
        AddHelperPieces();

        // Looking down at the emission point from the front and above, so that a ring lying
        // on the floor shows too.
        CCamera* camera = CCamera::GetInstance();
        camera->Reset();
        camera->SetEye(CDoubleVector(0, 4, -6));
        camera->SetLookAt(CDoubleVector(0, 0.5, 0));
        camera->UpdateView();
    }

    // The managers are emptied while the device is still open; closing it comes last.
    void TearDown() override
    {
        CSceneManager::GetInstance()->SetWallpaper(m_wallpaper);
        Billboards()->RemoveAll();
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
    static CBillboardManager* Billboards() { return CBillboardManager::GetInstance(); }

    // The play part's world passes over a cleared frame, read back.
    std::vector<Rgb> DrawFrame()
    {
        // The checks are EXPECT and not ASSERT because gtest's ASSERT macros return without a
        // value, which a function returning a vector can't do.
        EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0), D3D_OK);
        EXPECT_EQ(m_device->BeginScene(), D3D_OK);
        CSceneGame_Play::GetInstance()->RenderWorld();
        EXPECT_EQ(m_device->EndScene(), D3D_OK);
        return m_gl.Frame();
    }

    // The screen pixel of a world point (world units); false when it is off the screen.
    static bool ScreenPoint(const D3DXVECTOR3& point, int* x, int* y)
    {
        // Follows the drawing's own chain: world scale, device view, projection, viewport. The
        // point (0, 0.5, 0) becomes (0, 2.5, 0) before the view is applied. The viewport has to
        // match the size the device was opened with. Both outputs are written even when the result
        // is false.
        const CCamera* camera = CCamera::GetInstance();
        D3DXMATRIX world;
        D3DXMatrixScaling(&world, kWorldScale, kWorldScale, kWorldScale);
        D3DVIEWPORT9 viewport{0, 0, kWidth, kHeight, 0.0f, 1.0f};
        D3DXVECTOR3 screen;
        D3DXVec3Project(&screen, &point, &viewport, &camera->GetProjectionMatrix(), &camera->GetDeviceViewMatrix(),
                        &world);
        *x = static_cast<int>(screen.x);
        *y = static_cast<int>(screen.y);
        return *x >= 0 && *x < kWidth && *y >= 0 && *y < kHeight;
    }

    // The sum of the channel distances, so brighter and darker count alike. Ten steps in each
    // channel give 30, which is just enough for the tests to call a pixel changed.
    static int Difference(const Rgb& a, const Rgb& b)
    {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }

    GameGlDevice m_gl;
    // Borrowed from m_gl, and usable only between its Open and Close.
    IDirect3DDevice9* m_device = nullptr;
    CString m_wallpaper;
};

// Every billboard of every layer.
std::vector<const CBillboardBase*> LiveBillboards()
{
    // The pointers stay owned by the manager's groups: a FrameMove that ends a billboard, or
    // RemoveAll, leaves them dangling. All three layers are walked because a panel goes to the
    // late layer and the other kinds to the last one.
    std::vector<const CBillboardBase*> out;
    CBillboardManager* billboards = CBillboardManager::GetInstance();
    for (CBillboardManager::Layer* layer :
         {&billboards->GetEarlyLayer(), &billboards->GetLateLayer(), &billboards->GetLastLayer()}) {
        for (TBillboardDesc& group : *layer) {
            for (auto& billboard : group.billboards)
                out.push_back(billboard.get());
        }
    }
    return out;
}

TEST_F(VisualEffectRendered, EveryKindThatDrawsShowsWhereItsBillboardsAre)
{
    // No effect has been spawned yet, so this frame is the baseline for every case. The check on
    // its colour below keeps a wrong background from passing as a visible effect.
    const std::vector<Rgb> empty = DrawFrame();
    int cx = 0;
    int cy = 0;
    ASSERT_TRUE(ScreenPoint(D3DXVECTOR3(0, 0.5f, 0), &cx, &cy));
    const Rgb background = empty[static_cast<size_t>(cy) * kWidth + cx];
    ASSERT_LT(Difference(background, {0x10, 0x18, 0x20}), 6) << "the empty frame is not the cleared colour";

    struct Case {
        const char* type;
        float spread;
        // The billboards' own time before the frame is drawn: past the start of their appear
        // phase, when they are still transparent (or, for the ring, still of no size).
        float age;
    };
    // The ages follow from each kind's phases. A burn lives 0.5 s and appears over the first 0.15
    // s, so 0.1 s finds it two thirds opaque. Shrink with spread 5 lives 1 s and appears over 0.2
    // s, so 0.1 s is halfway. A ripple grows from nothing over 0.7 s and has half that size at
    // 0.35 s. A panel must stay at 0, since an update would remove it before it is drawn. "Attack"
    // has no row because it makes no billboards.
    const Case cases[] = {
        {"Burn", 0.0f, 0.1f},
        {"Thunder", 0.3f, 0.03f},
        {"Shrink", 5.0f, 0.1f},   // life = spread x 0.2 s
        {"Splash", 4.0f, 0.05f},  // life = spread x 0.5 s
        {"Panel", 0.0f, 0.0f},
        {"Tinkerbell", 0.5f, 0.05f},
        {"Ripple", 0.0f, 0.35f},
        {"Diffuse", 0.5f, 0.3f},
        {"Dialog", 0.0f, 0.2f},
        {"Particle", 0.3f, 0.2f},
    };
    D3DXMATRIX owner;
    D3DXMatrixIdentity(&owner);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Billboards()->RemoveAll();
        // Reseeding for each case keeps the number of draws one kind takes from shifting the
        // positions of the next.
        WinSRand(0);
        CVisualEffect effect;
        effect.strType = c.type;
        effect.fSpread = c.spread;
        effect.vecOffset = CDoubleVector(0, 0.5, 0);
        // From here to the direction, the numbers matter to "Particle" alone: it appears over 0.1
        // s and then holds its size for 1 s, so its age of 0.2 s falls in the steady phase.
        effect.fInTimeSpan = 0.1f;
        effect.fInScale = 1.0f;
        effect.fLiveTimeSpan = 1.0f;
        effect.fLiveScale = 1.0f;
        effect.fOutTimeSpan = 0.5f;
        effect.vecDirection = CDoubleVector(0, 0.5, 0);
        effect.SpawnAt(0.016f, CDoubleVector(), owner, CDoubleVector(), CDoubleVector());
        if (c.age > 0.0f)
            Billboards()->FrameMove(c.age);

        const std::vector<const CBillboardBase*> shown = LiveBillboards();
        // This ends the whole test, so later kinds are not run; the pixel checks below are EXPECT
        // and let the remaining billboards and kinds go on.
        ASSERT_FALSE(shown.empty());
        const std::vector<Rgb> frame = DrawFrame();
        int onScreen = 0;
        for (const CBillboardBase* billboard : shown) {
            int x = 0;
            int y = 0;
            // Billboards scattered or flown out of view have no pixel to check. The count below
            // makes sure that at least one was compared, or a kind entirely off the screen would
            // pass unseen.
            if (!ScreenPoint(billboard->vecPosition, &x, &y))
                continue;
            ++onScreen;
            const size_t at = static_cast<size_t>(y) * kWidth + x;
            // Compares the same pixel with and without the effect. The limit of 30 lies well above
            // the 6 allowed for the plain background.
            EXPECT_GE(Difference(frame[at], empty[at]), 30)
                << "no change at (" << x << ", " << y << "): (" << frame[at].r << "," << frame[at].g << ","
                << frame[at].b << ")";
        }
        EXPECT_GT(onScreen, 0);
    }
}

TEST_F(VisualEffectRendered, APanelShowsForOneFrameOnly)
{
    CVisualEffect panel;
    panel.strType = "Panel";
    D3DXMATRIX owner;
    D3DXMatrixIdentity(&owner);
    // The point comes in as the owner's position here, with no offset, and ends at the same (0,
    // 0.5, 0) that ScreenPoint is asked for.
    panel.SpawnAt(0.016f, CDoubleVector(0, 0.5, 0), owner, CDoubleVector(), CDoubleVector());
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ScreenPoint(D3DXVECTOR3(0, 0.5f, 0), &x, &y));
    const size_t at = static_cast<size_t>(y) * kWidth + x;

    // Copies the pixel out, because the vector DrawFrame returns is gone at the end of the
    // statement.
    const Rgb first = DrawFrame()[at];
    // The next frame's update removes it: it was drawn once.
    Billboards()->FrameMove(0.016f);
    const Rgb second = DrawFrame()[at];
    const Rgb background{0x10, 0x18, 0x20};
    EXPECT_GE(Difference(first, background), 30) << "(" << first.r << "," << first.g << "," << first.b << ")";
    EXPECT_LT(Difference(second, background), 6) << "(" << second.r << "," << second.g << "," << second.b << ")";
    // The pixel alone would also match if the panel had merely turned transparent; this shows that
    // it has left its layer.
    EXPECT_TRUE(LiveBillboards().empty());
}

}  // namespace
