// The glow of the lamp of the two-room fixture's first room: the stage loaded through the real
// definition registry and object tree, the lamp lit by the "[Backlight]" line of its own
// function, and the play part's update and render run frame after frame on the GL device (under
// xvfb with Mesa's software rasteriser).

#include "app/CSceneGame_Play.h"

#include "core/DataPath.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "platform/d3dx/D3DX.h"
#include "render/CBillboardManager.h"
#include "render/CCamera.h"
#include "render/CLightManager.h"
#include "render/CPartsManager.h"
#include "render/CPartsRenderer.h"
#include "render/CTextureManager.h"
#include "tests/support/GameGlDevice.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/SampleAtStartUp.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsFunctional.h"
#include "world/CObjPartsManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr float kFrame = 1.0f / 30.0f;

class Play : public CSceneGame_Play {};

class BacklightGlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixture scenario in the program folder, beside the common files the program ships.
        CopyTwoRoomsInto(ProgramFolderEnvironment::Folder());
        ReadSampleAsAtStartUp();
        CGeneral* general = CGeneral::GetInstance();
        general->SetScreenWidth(kWidth);
        general->SetScreenHeight(kHeight);
        ASSERT_NO_FATAL_FAILURE(m_gl.Open(kWidth, kHeight));
        CTextureManager::GetInstance()->RemoveAll();
        CPartsRenderer::GetInstance()->RemoveAll();
        CBillboardManager::GetInstance()->RemoveAll();
        CLightManager::GetInstance()->Reset();
        CCamera::GetInstance()->Reset();
        CCamera::GetInstance()->UpdateView();

        CObjPartsManager* defines = CObjPartsManager::GetInstance();
        defines->RemoveAllDefines();
        defines->LoadScenarioDefine(ResolveRootDataPath("obj_define.txt"));
        defines->LoadStageDefine(ResolveRootDataPath("obj_define.txt"));
        CCompositeField::GetInstance()->LoadObjectFile(ResolveRootDataPath("stage.map"));
        CCompositeField::GetInstance()->CollectAllObjects(m_objects);
        for (CObjParts* object : m_objects) {
            if (object->GetName() == "lamp")
                m_lamp = object;
        }
        ASSERT_NE(m_lamp, nullptr) << "the first room has a lamp";
        ASSERT_NE(CPartsManager::GetInstance()->FindParts("_a_panel:"), nullptr);
    }

    void TearDown() override
    {
        ResetGameSingletons();
        CPartsRenderer::GetInstance()->RemoveAll();
        CBillboardManager::GetInstance()->RemoveAll();
        CTextureManager::GetInstance()->RemoveAll();
        CLightManager::GetInstance()->Reset();
        CCamera::GetInstance()->Reset();
        CGeneral* general = CGeneral::GetInstance();
        general->RemoveAllMessages();
        general->SetGameClock(0.0f);
        m_gl.Close();
    }

    // The lamp's backlight as its "[Backlight]" line sets it: (size, c1, c2, c3, 1.0).
    CBacklightParameter BacklightOfItsFunction() const
    {
        const CObjPartsDefine* define = m_lamp->GetDefine();
        EXPECT_NE(define, nullptr);
        if (!define)
            return {};
        const CStringArray* script = define->GetFunctionScript("[TimePassedFunction]");
        EXPECT_NE(script, nullptr);
        if (!script)
            return {};
        for (int i = 0; i + 4 < script->GetSize(); ++i) {
            if ((*script)[i] == "[Backlight]") {
                auto value = [&](int k) { return static_cast<float>(std::atof((*script)[i + k])); };
                return CBacklightParameter(value(1), value(2), value(3), value(4), 1.0f);
            }
        }
        ADD_FAILURE() << "the lamp's function has no [Backlight] line";
        return {};
    }

    // One frame of play at a game clock: the update, then the world's passes.
    void PlayFrame(float clock)
    {
        CGeneral::GetInstance()->SetGameClock(clock);
        m_play.FrameMove(kFrame);
        m_billboardsAfterUpdate = 0;
        for (const TBillboardDesc& group : CBillboardManager::GetInstance()->GetEarlyLayer())
            m_billboardsAfterUpdate += static_cast<int>(group.billboards.size());
        IDirect3DDevice9* device = m_gl.Device();
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        m_play.RenderWorld();
        ASSERT_EQ(device->EndScene(), D3D_OK);
    }

    // The screen position of a world point (world units).
    static void Project(const D3DXVECTOR3& point, int* x, int* y)
    {
        const CCamera* camera = CCamera::GetInstance();
        CCheat* cheat = CCheat::GetInstance();
        const float scale = cheat->IsEnabled(CheatId::WORLDSCALE)
                                ? static_cast<float>(cheat->GetValue(CheatId::WORLDSCALE))
                                : 10.0f;
        D3DXMATRIX world;
        D3DXMatrixScaling(&world, scale, scale, scale);
        D3DVIEWPORT9 viewport{0, 0, kWidth, kHeight, 0.0f, 1.0f};
        D3DXVECTOR3 screen;
        D3DXVec3Project(&screen, &point, &viewport, &camera->GetProjectionMatrix(), &camera->GetDeviceViewMatrix(),
                        &world);
        *x = static_cast<int>(screen.x);
        *y = static_cast<int>(screen.y);
    }

    int LitObjects() const
    {
        int lit = 0;
        for (const CObjParts* object : m_objects)
            lit += object->IsBacklightLit() ? 1 : 0;
        return lit;
    }

    GameGlDevice m_gl;
    Play m_play;
    std::vector<CObjParts*> m_objects;
    CObjParts* m_lamp = nullptr;
    int m_billboardsAfterUpdate = 0;
};

// The lamp's function lights its glow by its own "[Backlight]" line in its first frame. One
// glow billboard per lit object after every update, however many frames run; then the glow
// seen: additive, in the early layer, and pulsing with the game clock.
TEST_F(BacklightGlowTest, OneGlowPerLitObjectEveryFrameThatShowsAndPulsesWithTheClock)
{
    ASSERT_EQ(LitObjects(), 0);
    PlayFrame(0.0f);
    const CBacklightParameter expected = BacklightOfItsFunction();
    const CBacklightParameter& lit = m_lamp->GetBacklight();
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(lit.GetValue(i), expected.GetValue(i)) << "value " << i;
    ASSERT_EQ(LitObjects(), 1);
    EXPECT_EQ(m_billboardsAfterUpdate, 1);
    for (int frame = 1; frame < 12; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        PlayFrame(frame * kFrame);
        EXPECT_EQ(m_billboardsAfterUpdate, LitObjects());
    }
    // The pictures compared below differ by the glow alone: the door and the lift stand
    // still, and the lamp's sparks are put out (its function waits seconds before it changes
    // the glow or its colour again).
    for (CObjParts* object : m_objects) {
        if (object != m_lamp)
            object->SetActive(FALSE);
    }
    auto* lamp = dynamic_cast<CObjPartsFunctional*>(m_lamp);
    ASSERT_NE(lamp, nullptr);
    lamp->GetVisualEffects().clear();
    CBillboardManager::GetInstance()->RemoveAll();
    const CBacklightParameter itsGlow = m_lamp->GetBacklight();

    // Put out, the glow is gone after the next frame's update.
    m_lamp->GetBacklight().Clear();
    PlayFrame(1.0f);
    EXPECT_EQ(m_billboardsAfterUpdate, 0);

    // The stage without the glow, for comparison.
    ASSERT_FALSE(m_lamp->IsBacklightLit());
    PlayFrame(0.0f);
    EXPECT_EQ(m_billboardsAfterUpdate, 0);
    const D3DXVECTOR3 centre = m_lamp->GetBacklightGlow(0.0f).position;
    int cx = 0, cy = 0;
    Project(centre, &cx, &cy);
    ASSERT_TRUE(cx > 0 && cx < kWidth && cy > 0 && cy < kHeight)
        << "the lamp's head is on screen, at " << cx << "," << cy;
    const std::vector<Rgb> unlit = m_gl.Frame();

    m_lamp->GetBacklight() = itsGlow;
    ASSERT_TRUE(m_lamp->IsBacklightLit());

    // The pulse: a clock at the start of the period and one half a period on (the lamp's
    // "[BacklightBlink]" makes the period 2 s) give the size x 1 and x 1.25.
    struct Frame {
        float clock;
        float pulse;
    };
    const Frame frames[] = {{0.0f, 1.0f}, {1.0f, 1.25f}};
    std::vector<int> brightened;
    for (const Frame& frame : frames) {
        SCOPED_TRACE("clock " + std::to_string(frame.clock));
        PlayFrame(frame.clock);

        const CBillboardManager::Layer& early = CBillboardManager::GetInstance()->GetEarlyLayer();
        ASSERT_EQ(early.size(), 1u);
        EXPECT_STREQ(early[0].strTexture, "flash003.dds");
        EXPECT_NE(early[0].nAdditive, 0);
        EXPECT_NE(early[0].nDepthTest, 0);
        ASSERT_EQ(early[0].billboards.size(), 1u);
        const CBillboardBase& glow = *early[0].billboards.front();
        EXPECT_FLOAT_EQ(glow.fScale, m_lamp->GetBacklight().fSize * frame.pulse);
        EXPECT_EQ(glow.dwColour, m_lamp->GetBacklightColour());
        EXPECT_FLOAT_EQ(glow.fAlpha, 1.0f);
        EXPECT_TRUE(glow.bDrawOnce);
        EXPECT_FALSE(glow.bAlive) << "drawn once, so gone at the next update";

        // Added light only: never darker than the unlit stage, and brighter round the lamp's
        // head. The darker test keeps to the upper half round the head: the water of the
        // pool, the rink and the mirror below it ripples from frame to frame.
        const std::vector<Rgb> lit = m_gl.Frame();
        ASSERT_EQ(lit.size(), unlit.size());
        int count = 0;
        int darker = 0;
        for (size_t i = 0; i < lit.size(); ++i) {
            const bool still = i < lit.size() / 2;
            if (still && (lit[i].r + 2 < unlit[i].r || lit[i].g + 2 < unlit[i].g || lit[i].b + 2 < unlit[i].b))
                ++darker;
            const int gain = (lit[i].r - unlit[i].r) + (lit[i].g - unlit[i].g) + (lit[i].b - unlit[i].b);
            count += gain > 24 ? 1 : 0;
        }
        EXPECT_EQ(darker, 0);
        EXPECT_GT(count, 300) << "the glow brightens a patch round the lamp's head";
        brightened.push_back(count);
    }
    // The larger glow brightens a larger patch.
    EXPECT_GT(brightened[1], brightened[0] + brightened[0] / 5);
}

}  // namespace
