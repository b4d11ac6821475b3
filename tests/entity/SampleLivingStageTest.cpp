// The bundled sample's first stage, started headless through the real stage loader and
// played frame by frame with the player its start mission bears (posed on the sample's
// walker): the door opens only when a living walks into its function area before it
// ("[AreaHitFunction]") and shuts again; the lift carries a living that stands on it up and
// down; demo effects emit at a posed part on their interval; the player's shadow volume is
// built from its shadow parts, but not while it is tinted or faded by a close camera.

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CScene.h"
#include "engine/CSceneManager.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "render/CBillboardManager.h"
#include "render/CCamera.h"
#include "render/CPartsManager.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ProgramRun.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr float kStep = 1.0f / 60.0f;

class SampleLivingStageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        CopySampleInto(ProgramFolderEnvironment::Folder());
        ASSERT_NO_FATAL_FAILURE(SetSampleStartKey(ProgramFolderEnvironment::Folder(), "stage1"));
        // The opening's camera and messages play no part here.
        ASSERT_NO_FATAL_FAILURE(LeaveOutSampleOpening(ProgramFolderEnvironment::Folder()));
        CCheat::GetInstance()->LoadCheatFile();
        CGeneral::GetInstance()->SetScenarioFolder("sample");
        CGeneral::GetInstance()->SetModFolder("");
    }

    void SetUp() override
    {
        // A fresh start of the stage for every test: the door shut, the lift down, its timer at 0.
        CSceneManager* scenes = CSceneManager::GetInstance();
        // The scene manager starts the model loader when it is made: a stage start must not
        // reset the pieces under it.
        scenes->WaitForLoaders();
        scenes->SetRequest(CSceneManager::RequestStartScenario, -1);
        scenes->ProcessRequest();
        scenes->WaitForLoaders();
        Frames(1);
        m_player = dynamic_cast<CEntityLiving*>(CEntityManager::GetInstance()->FindEntity("Player"));
        m_door = CCompositeField::GetInstance()->FindObject("door");
        m_lift = CCompositeField::GetInstance()->FindObject("lift");
        ASSERT_NE(m_player, nullptr);
        ASSERT_NE(m_door, nullptr);
        ASSERT_NE(m_lift, nullptr);
    }

    // Frames as the frame loop runs them: the clock, the scene's frame count (an entity is
    // updated once per counted frame) and the scene.
    static void Frames(int count)
    {
        CGeneral* general = CGeneral::GetInstance();
        CScene* scene = CSceneManager::GetInstance()->GetScene();
        ASSERT_NE(scene, nullptr);
        for (int i = 0; i < count; ++i) {
            general->SetGameClock(general->GetGameClock() + kStep);
            scene->SetFrameCounter(scene->GetFrameCounter() + 1);
            scene->FrameMove(kStep);
        }
    }

    // Puts the player's feet at (x, y, z), standing still.
    void PlaceAt(double x, double y, double z)
    {
        m_player->SetFixedPosition(CDoubleVector(x, y, z) * 4096.0);
        m_player->SetInertia(CDoubleVector());
    }

    CEntityLiving* m_player = nullptr;
    CObjParts* m_door = nullptr;
    CObjParts* m_lift = nullptr;
};

// The door stands at x -1.4..-0.2, z 9 on the platform (top y = -0.5); its function area
// reaches 2.5 before it (z 6.5..9) and 0.6 to either side.
TEST_F(SampleLivingStageTest, TheDoorOpensWhenALivingComesNearAndShutsAgain)
{
    // Away from it (where the player is born): nothing moves for two seconds.
    Frames(120);
    EXPECT_FLOAT_EQ(m_door->GetVisibleRotateY(), 0.0f);
    EXPECT_EQ(std::string(m_door->GetCurrentFunctionName().GetString()), "");

    // A step before the door: its function starts and swings it at 60 degrees a second.
    PlaceAt(-0.8, -0.5, 8.0);
    Frames(2);
    EXPECT_EQ(std::string(m_door->GetCurrentFunctionName().GetString()).rfind("[AreaHitFunction]", 0), 0u);
    Frames(58);
    const float after1s = m_door->GetVisibleRotateY();
    EXPECT_NEAR(std::fabs(after1s), 60.0f, 3.0f) << after1s;

    // The player walks off; the door finishes opening (1.5 s), stands open for 2 s and shuts.
    PlaceAt(3.0, -1.0, 1.0);
    Frames(60);
    EXPECT_NEAR(std::fabs(m_door->GetVisibleRotateY()), 90.0f, 0.5f);
    Frames(200);
    EXPECT_NEAR(m_door->GetVisibleRotateY(), 0.0f, 0.5f);
    // Nobody near: it stays shut.
    Frames(60);
    EXPECT_NEAR(m_door->GetVisibleRotateY(), 0.0f, 0.5f);
    EXPECT_EQ(std::string(m_door->GetCurrentFunctionName().GetString()), "");
}

// The lift (x 1.8..3.2, z 5.2..6.6, top y = -0.5 when down) waits 0.5 s, rises 1.5 at 0.75 a
// second, waits 1.5 s at the top and sinks back.
TEST_F(SampleLivingStageTest, TheLiftCarriesTheLivingStandingOnIt)
{
    const double downTop = m_lift->GetCollisionMin().y + m_lift->GetCollisionSize().y;
    ASSERT_NEAR(downTop, -0.5, 1e-3);
    PlaceAt(2.5, downTop, 5.9);
    Frames(20);
    EXPECT_NEAR(m_player->GetPosition().y, downTop, 1e-3) << "it stands on the lift";

    // Top of the ride: both 1.5 higher.
    Frames(150);
    const double top = m_lift->GetCollisionMin().y + m_lift->GetCollisionSize().y;
    EXPECT_NEAR(top, downTop + 1.5, 1e-3);
    EXPECT_NEAR(m_player->GetPosition().y, top, 1e-2);
    EXPECT_NEAR(m_player->GetPosition().x, 2.5, 1e-3);
    EXPECT_NEAR(m_player->GetPosition().z, 5.9, 1e-3);
    // Halfway down (5 s after the start) it is still on it.
    Frames(129);
    const double sinking = m_lift->GetCollisionMin().y + m_lift->GetCollisionSize().y;
    EXPECT_LT(sinking, top - 0.3);
    EXPECT_GT(sinking, downTop + 0.3);
    EXPECT_NEAR(m_player->GetPosition().y, sinking, 2e-2);
    EXPECT_EQ(std::string(m_player->GetActionLiving().GetActionName().GetString()), "ActionIdle");
}

// The billboards of the late layer drawn with the texture; the last one's position.
int LateBillboards(const char* texture, D3DXVECTOR3* last = nullptr)
{
    int count = 0;
    for (const TBillboardDesc& group : CBillboardManager::GetInstance()->GetLateLayer()) {
        if (std::string(group.strTexture.GetString()) != texture)
            continue;
        for (const auto& billboard : group.billboards) {
            ++count;
            if (last != nullptr)
                *last = billboard->vecPosition;
        }
    }
    return count;
}

// "AddEffect" records start due; each visible frame emits the ones whose interval has passed
// (interval 0: every frame) at the posed part they name. A "Panel" adds one late billboard
// per emission and, with no device to draw it, stays to be counted.
TEST_F(SampleLivingStageTest, DemoEffectsEmitAtAPosedPartOnTheirInterval)
{
    CActionLiving& runner = m_player->GetActionLiving();
    ASSERT_TRUE(runner.ExecuteCommand("AddEffect, walker:head, Panel, emit_every.bmp, 1, 0, 0, 0, 0, -1, every"));
    ASSERT_TRUE(runner.ExecuteCommand("AddEffect, walker:head, Panel, emit_half.bmp, 1, 0, 0, 0, 0.5, -1, half"));
    // Named after no part of the pose: never emitted.
    ASSERT_TRUE(runner.ExecuteCommand("AddEffect, walker:tail, Panel, emit_none.bmp, 1, 0, 0, 0, 0, -1, none"));

    struct Row {
        int frames;
        int every;   // emitted so far
        int half;
    };
    // Due at once (a record starts with its interval passed), then once 30 frames of 1/60 s
    // have added up to the interval again.
    const Row rows[] = {{1, 1, 1}, {30, 30, 1}, {31, 31, 2}, {60, 60, 2}, {61, 61, 3}, {91, 91, 4}, {120, 120, 4}};
    int run = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frames);
        Frames(row.frames - run);
        run = row.frames;
        EXPECT_EQ(LateBillboards("emit_every.bmp"), row.every);
        EXPECT_EQ(LateBillboards("emit_half.bmp"), row.half);
    }
    EXPECT_EQ(LateBillboards("emit_none.bmp"), 0);

    // Where the pose puts the head's node (the idle motion has moved it a little since).
    D3DXVECTOR3 at(0, 0, 0);
    LateBillboards("emit_half.bmp", &at);
    const WORD head = CPartsManager::GetInstance()->GetPartsId("walker:head");
    const TPartsNode* node = nullptr;
    for (const TPartsNode& n : *m_player->GetCurrentParts())
        if (n.wPartsId == head)
            node = &n;
    ASSERT_NE(node, nullptr);
    EXPECT_NEAR(at.x, node->matWorld._41, 0.05);
    EXPECT_NEAR(at.y, node->matWorld._42, 0.05);
    EXPECT_NEAR(at.z, node->matWorld._43, 0.05);
}

TEST_F(SampleLivingStageTest, NoShadowVolumeWhileTintedOrFadedByTheCamera)
{
    m_player->SetShadow(TRUE, FALSE);
    // Without shadow parts a living casts no volume.
    m_player->BuildShadow();
    EXPECT_EQ(m_player->GetShadowVertexCount(), 0);

    m_player->AddShadowParts("walker:torso", "walker:torso", 1, 1, 1, 0, 0, 0, 0, 0, 0, "shade");
    Frames(1);
    ASSERT_NE(m_player->GetCurrentParts(), nullptr);
    m_player->GetRoomLight().nStageLighting = TRUE;
    m_player->BuildShadow();
    EXPECT_GT(m_player->GetShadowVertexCount(), 0);

    m_player->SetTint(1.0f, 0.2f, 0.2f, 1.0f);
    m_player->BuildShadow();
    EXPECT_EQ(m_player->GetShadowVertexCount(), 0) << "tinted";
    m_player->ResetTint();
    m_player->BuildShadow();
    EXPECT_GT(m_player->GetShadowVertexCount(), 0);

    // The camera 0.75 from the centre fades the living to half: no shadow; at 1.5 it is whole.
    CCamera* camera = CCamera::GetInstance();
    const CDoubleVector eye = camera->GetEye();
    const CDoubleVector centre = m_player->GetCenter();
    camera->SetEye(centre + CDoubleVector(0.0, 0.0, -0.75));
    ASSERT_NEAR(m_player->DistanceAlpha(), 0.5f, 1e-4);
    m_player->BuildShadow();
    EXPECT_EQ(m_player->GetShadowVertexCount(), 0) << "faded";
    camera->SetEye(centre + CDoubleVector(0.0, 0.0, -1.5));
    m_player->BuildShadow();
    EXPECT_GT(m_player->GetShadowVertexCount(), 0);
    camera->SetEye(eye);

    // Nor with the room light off.
    m_player->GetRoomLight().nStageLighting = FALSE;
    m_player->GetRoomLight().nMode = 0;
    m_player->BuildShadow();
    EXPECT_EQ(m_player->GetShadowVertexCount(), 0) << "unlit";
}

}  // namespace
