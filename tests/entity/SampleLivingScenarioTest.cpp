// The sample player's controls (data/sample/living.txt) on the first sample stage, with keys
// held on a scripted keyboard and read through the real input slots: it climbs the block by
// the left wall and gets over its top, jumps at it, hangs from its edge and pulls itself up,
// climbs onto the low block with Jump, pushes the crate, slides down the icy slope, keeps its speed through a jump and loses it to
// the floor's grip, leaves each floor's footsteps and landings (billboards, sounds, the
// landing's force) and presses the switch by the lamp, which starts the lamp's light again.

#include "core/DataPath.h"
#include "engine/CCheat.h"
#include "engine/CEvent.h"
#include "engine/CForceManager.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CInputDevices.h"
#include "engine/CSceneManager.h"
#include "engine/CSoundEffect.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "entity/CLivingManager.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/input/CScriptedInputBackend.h"
#include "platform/input/DInputKeys.h"
#include "platform/input/InputBackend.h"
#include "platform/sound/CSoundRecording.h"
#include "render/CBillboardManager.h"
#include "render/CCamera.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SampleAtStartUp.h"
#include "world/CCompositeField.h"
#include "world/CFieldMaterialManager.h"
#include "world/CObjParts.h"
#include "world/CObjPartsManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr float kFrame = 1.0f / 60.0f;

HWND FakeWindow()
{
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000));
}

void RunLine(const std::string& line)
{
    CStringArray fields;
    SplitFields(line.c_str(), fields, ",", TRUE);
    CEvent* event = CreateEvent(fields[0]);
    ASSERT_NE(event, nullptr) << line;
    event->SetText(GetCommandTextAfterTag(line.c_str()));
    event->Execute(kFrame);
    delete event;
}

// Textures of the last billboard layer, one per billboard, with where each stands.
struct Picture {
    std::string texture;
    CDoubleVector at;
};

std::vector<Picture> Pictures()
{
    std::vector<Picture> out;
    for (TBillboardDesc& group : CBillboardManager::GetInstance()->GetLastLayer()) {
        for (auto& b : group.billboards)
            out.push_back({group.strTexture.GetString(), CDoubleVector(b->vecPosition)});
    }
    return out;
}

std::vector<std::string> PlayedSounds()
{
    std::vector<std::string> out;
    for (const std::string& line : CSoundRecording::LinesStartingWith("Play ")) {
        const std::string rest = line.substr(5);
        out.push_back(rest.substr(0, rest.find(' ')));
    }
    return out;
}

class SampleLivingScenarioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        CopySampleInto(ProgramFolderEnvironment::Folder());
        ReadSampleAsAtStartUp();
    }

    void SetUp() override
    {
        CObjPartsManager* defines = CObjPartsManager::GetInstance();
        defines->RemoveAllDefines();
        defines->LoadScenarioDefine(ResolveRootDataPath("obj_define.txt"));
        defines->LoadStageDefine(ResolveRootDataPath("obj_define.txt"));
        CCompositeField::GetInstance()->LoadObjectFile(ResolveRootDataPath("stage.map"));
        ASSERT_TRUE(CFieldMaterialManager::GetInstance()->Load(ResolveRootDataPath("fieldmaterial.txt")));
        CLivingManager::GetInstance()->LoadFrom(ResolveRootDataPath("living.txt"));
        ASSERT_NE(CLivingManager::GetInstance()->FindByName("Player"), nullptr);

        // The eye behind the spawn looking along +z: Fore is +z, Right is +x.
        CCamera* camera = CCamera::GetInstance();
        camera->Reset();
        camera->SetEye(CDoubleVector(0, 1, -2.5));
        camera->SetLookAt(CDoubleVector(0, 0, 2));

        m_backend = std::make_shared<CScriptedInputBackend>();
        m_keyboard = m_backend->AddKeyboard();
        SetInputBackendForTests(m_backend);
        ASSERT_EQ(CInput::GetInstance()->Create(FakeWindow()), 0);
        CInput::GetInstance()->Flush();

        CCheat* cheat = CCheat::GetInstance();
        cheat->SetValue(CheatId::SOUNDVOLUME, 50);
        cheat->SetValue(CheatId::MAXSOUNDCOUNT, 16);
        cheat->SetValue(CheatId::MAXSOUNDDISTANCE, 50);
        cheat->SetEnabled(CheatId::MUTELIVINGSOUND, FALSE);
        ASSERT_TRUE(CSoundEffect::GetInstance()->Create(nullptr));
        CSoundRecording::Enable(true);
        Clear();
    }

    void TearDown() override
    {
        for (int dik : {DIK_UP, DIK_DOWN, DIK_LEFT, DIK_RIGHT, DIK_LCONTROL, DIK_LMENU})
            m_keyboard->SetKey(dik, false);
        CEntityManager::GetInstance()->RemoveAll();
        CEntityManager::GetInstance()->DeletePending();
        CCompositeField::GetInstance()->RemoveAll();
        CLivingManager::GetInstance()->RemoveAll();
        CInputDevices::GetInstance()->RemoveAllDevices();
        SetInputBackendForTests(nullptr);
        CSoundEffect::GetInstance()->Release();
        CSoundRecording::Enable(false);
        Clear();
    }

    static void Clear()
    {
        CBillboardManager::GetInstance()->RemoveAll();
        CSoundRecording::Clear();
        CForceManager::GetInstance()->RemoveAll();
    }

    // The player as the stage's start makes it, at (x, y, z), steered by the keys.
    CEntityLiving* Player(double x, double y, double z)
    {
        char line[320];
        std::snprintf(line, sizeof line,
                      "<Living>, [Born], Player, %g, %g, %g, [LivingType], Player, [EntityCollision], -0.25, 0, "
                      "-0.25, 0.5, 1.75, 0.5, [HPType], 10",
                      x, y, z);
        RunLine(line);
        RunLine("<Living>, [UserInput], Player, TRUE");
        auto* living = dynamic_cast<CEntityLiving*>(CEntityManager::GetInstance()->FindEntity("Player"));
        EXPECT_NE(living, nullptr);
        if (living)
            EXPECT_TRUE(living->IsPlayer());
        return living;
    }

    // The play frame's order: input, placed objects, livings.
    void Frames(int count)
    {
        CCheat* cheat = CCheat::GetInstance();
        const float distance = static_cast<float>(cheat->GetValue(CheatId::VISIBLEDISTANCE));
        for (int i = 0; i < count; ++i) {
            CInput::GetInstance()->Poll();
            if (m_objectsRun)
                CCompositeField::GetInstance()->FrameMoveObjects(CCamera::GetInstance()->GetEye(), distance, kFrame);
            CEntityManager::GetInstance()->FrameMove(kFrame);
        }
    }

    // Frames until the player's action is `action` (at most `limit`); the frames taken, or
    // -1.
    int FramesUntilAction(CEntityLiving* living, const char* action, int limit)
    {
        for (int i = 0; i < limit; ++i) {
            if (living->GetActionLiving().GetActionName() == action)
                return i;
            Frames(1);
        }
        return living->GetActionLiving().GetActionName() == action ? limit : -1;
    }

    void Hold(int dik, bool down) { m_keyboard->SetKey(dik, down); }

    static std::string Action(const CEntityLiving* living)
    {
        return living->GetActionLiving().GetActionName().GetString();
    }

    static CDoubleVector Where(const CEntityLiving* living) { return living->GetPosition(); }

    // The placed objects' functions run too (the lamp's sparks and the door's clang).
    bool m_objectsRun = true;
    std::shared_ptr<CScriptedInputBackend> m_backend;
    std::shared_ptr<CInputDeviceCore> m_keyboard;
};

TEST_F(SampleLivingScenarioTest, ItClimbsTheBlockAndGetsOverItsTop)
{
    // The block stands on x -8 to -7, z 0.5 to 2.5, from the ground (y -1) to y 1.2.
    CEntityLiving* player = Player(-6.2, -1, 2.0);
    ASSERT_NE(player, nullptr);
    Frames(10);
    Hold(DIK_LEFT, true);
    ASSERT_GE(FramesUntilAction(player, "ActionClimb", 60), 0) << "walking into the block starts no climb; at x "
                                                               << Where(player).x;
    Hold(DIK_LEFT, false);
    EXPECT_NEAR(Where(player).x, -6.75, 0.05) << "closed in on the face";

    // No key: it stays on the wall.
    const double y = Where(player).y;
    Frames(30);
    EXPECT_EQ(Action(player), "ActionClimb");
    EXPECT_NEAR(Where(player).y, y, 1e-3);

    // Fore climbs at 1.5 a second until the top is within reach, then it stands on the top.
    Hold(DIK_UP, true);
    Frames(20);
    EXPECT_GT(Where(player).y, y + 0.4);
    const int frames = FramesUntilAction(player, "ActionIdle", 180);
    Hold(DIK_UP, false);
    ASSERT_GE(frames, 0) << "never got over the top; at y " << Where(player).y;
    Frames(5);
    EXPECT_NEAR(Where(player).y, 1.2, 0.01) << "on the top";
    EXPECT_LT(Where(player).x, -7.0 + 0.25);
    EXPECT_GT(Where(player).x, -8.0);
    EXPECT_TRUE(player->IsGround());
}

TEST_F(SampleLivingScenarioTest, AJumpAtTheBlockHangsFromItsEdgeAndJumpPullsItUp)
{
    CEntityLiving* player = Player(-6.0, -1, 2.0);
    ASSERT_NE(player, nullptr);
    Frames(10);
    Hold(DIK_LEFT, true);
    Frames(4);
    Hold(DIK_LCONTROL, true);
    Frames(1);
    Hold(DIK_LCONTROL, false);
    EXPECT_EQ(Action(player), "ActionJump");
    ASSERT_GE(FramesUntilAction(player, "ActionHang", 60), 0) << "no ledge caught; " << Action(player) << " at y "
                                                              << Where(player).y;
    Hold(DIK_LEFT, false);
    // Hanging: the head level with the top (y 1.2), the box against the face.
    Frames(30);
    EXPECT_EQ(Action(player), "ActionHang");
    EXPECT_NEAR(Where(player).y + 1.75, 1.2, 0.01);
    EXPECT_NEAR(Where(player).x, -6.75, 0.01);

    Hold(DIK_LCONTROL, true);
    Frames(1);
    Hold(DIK_LCONTROL, false);
    EXPECT_EQ(Action(player), "ActionIdle");
    Frames(10);
    EXPECT_NEAR(Where(player).y, 1.2, 0.01) << "standing on the top";
    EXPECT_LT(Where(player).x, -7.0);
    EXPECT_TRUE(player->IsGround());
}

TEST_F(SampleLivingScenarioTest, JumpAgainstTheLowBlockClimbsOntoIt)
{
    // The block 1.2 high stands on x -6 to -4.5, z 0.5 to 1.5; its top (y 0.2) is below the
    // head of the player walking into its far face.
    CEntityLiving* player = Player(-5.25, -1, 2.3);
    ASSERT_NE(player, nullptr);
    Frames(10);
    Hold(DIK_DOWN, true);
    Frames(30);
    EXPECT_NEAR(Where(player).z - 0.25, 1.5, 0.01) << "against the face";
    EXPECT_NEAR(Where(player).y, -1.0, 1e-3);
    Hold(DIK_LCONTROL, true);
    Frames(1);
    Hold(DIK_LCONTROL, false);
    Hold(DIK_DOWN, false);
    Frames(20);
    EXPECT_EQ(Action(player), "ActionIdle");
    EXPECT_NEAR(Where(player).y, 0.2, 0.01) << "on the top";
    EXPECT_LT(Where(player).z, 1.5);
    EXPECT_TRUE(player->IsGround());
}

TEST_F(SampleLivingScenarioTest, WalkingIntoTheCratePushesIt)
{
    CObjParts* crate = CCompositeField::GetInstance()->FindObject("crate");
    ASSERT_NE(crate, nullptr);
    const CDoubleVector start = crate->GetPosition();
    EXPECT_NEAR(start.x, -5.6, 1e-6);
    CEntityLiving* player = Player(-3.9, -1, 3.4);
    ASSERT_NE(player, nullptr);
    Frames(10);
    Hold(DIK_LEFT, true);
    Frames(60);
    const CDoubleVector moved = crate->GetPosition();
    EXPECT_LT(moved.x, start.x - 0.5) << "pushed left";
    EXPECT_NEAR(moved.y, start.y, 1e-6);
    EXPECT_NEAR(moved.z, start.z, 1e-6);
    // The player follows it, its box front within the push reach of the crate's right face.
    const double gap = (Where(player).x - 0.25) - (moved.x + 0.8);
    EXPECT_GE(gap, -1e-3);
    EXPECT_LT(gap, 0.4);
    // Until the crate meets the left wall (x -8) and stops there; so does the player.
    Frames(90);
    EXPECT_NEAR(crate->GetPosition().x, -8.0, 0.01);
    const double x = Where(player).x;
    Frames(10);
    Hold(DIK_LEFT, false);
    EXPECT_NEAR(crate->GetPosition().x, -8.0, 0.01);
    EXPECT_NEAR(Where(player).x, x, 1e-6);
}

TEST_F(SampleLivingScenarioTest, TheIcySlopeSlidesThePlayerDownButTheStoneRampDoesNot)
{
    // The ice slope and the stone ramp beside it both rise from y -1 at z 4 to y -0.5 at
    // z 8 (7 degrees): past ice's 5, far short of stone's 50. Both players are let go over
    // z 6, where the surface is at y -0.75.
    CEntityLiving* slider = Player(-6.0, -0.6, 6.0);
    ASSERT_NE(slider, nullptr);
    Frames(60);
    EXPECT_LT(Where(slider).z, 4.0) << "slid off the foot of the slope";
    EXPECT_NEAR(Where(slider).y, -1.0, 0.01);
    // On the flat floor it stands again.
    const CDoubleVector stopped = Where(slider);
    Frames(30);
    EXPECT_NEAR(Where(slider).z, stopped.z, 1e-6);
    CEntityManager::GetInstance()->RemoveAll();
    CEntityManager::GetInstance()->DeletePending();

    CEntityLiving* stander = Player(-2.0, -0.6, 6.0);
    ASSERT_NE(stander, nullptr);
    Frames(60);
    EXPECT_GT(Where(stander).z, 5.75) << "the stone holds it (it creeps at most)";
    EXPECT_LT(Where(stander).y, -0.7);
}

TEST_F(SampleLivingScenarioTest, AJumpIsBrakedOnlyWhileTheFloorIsInReachAndStopsOnLanding)
{
    CEntityLiving* player = Player(-3.5, -1, 2.5);
    ASSERT_NE(player, nullptr);
    Frames(10);
    Hold(DIK_RIGHT, true);
    Frames(10);
    const double walk = player->GetInertia().x;
    EXPECT_GT(walk, 2.5);
    Hold(DIK_LCONTROL, true);
    Frames(1);
    Hold(DIK_LCONTROL, false);
    Hold(DIK_RIGHT, false);
    ASSERT_EQ(Action(player), "ActionJump");
    // Near the stone the grip brakes the speed; higher up nothing grips and it holds.
    std::vector<double> speeds;
    while (Action(player) != "ActionIdle" && speeds.size() < 120) {
        speeds.push_back(player->GetInertia().x);
        Frames(1);
    }
    ASSERT_GT(speeds.size(), 15u) << "landed";
    ASSERT_LT(speeds.size(), 35u);
    int held = 0;
    for (size_t i = 1; i < speeds.size(); ++i) {
        EXPECT_LE(speeds[i], speeds[i - 1] + 1e-9) << "frame " << i;
        if (std::fabs(speeds[i] - speeds[i - 1]) < 1e-9)
            ++held;
    }
    EXPECT_LT(speeds[1], walk) << "braked while the floor is in reach";
    EXPECT_GE(held, 5) << "held while nothing grips";
    EXPECT_GT(speeds.back(), 1.5);
    // Standing on the floor again it stops.
    Frames(2);
    EXPECT_NEAR(player->GetInertia().x, 0.0, 1e-9);
    const double x = Where(player).x;
    Frames(30);
    EXPECT_NEAR(Where(player).x, x, 1e-6);
}

TEST_F(SampleLivingScenarioTest, FootstepsAndLandingsFireTheirFloorsEffects)
{
    struct Row {
        const char* what;
        double x, y, z;
        int key;         // held for a second; 0 for none (a fall)
        std::vector<std::string> textures;
        std::vector<std::string> sounds;
        size_t forces;
    };
    // Only the livings run: the lamp's sparks and the door's clang would mix in.
    m_objectsRun = false;
    const std::vector<std::string> three(3, "step.wav");
    const Row rows[] = {
        // A step every 0.4 s of a one-second walk: at 0, 0.4 and 0.8 s.
        {"walking on grass", -6.4, -1, 0.2, DIK_UP, std::vector<std::string>(6, "dust.dds"), three, 0},
        {"walking on stone", -3.5, -1, 2.5, DIK_RIGHT, {}, three, 0},
        {"landing on grass", 6.0, 1.0, 3.0, 0, std::vector<std::string>(6, "dust.dds"), {}, 0},
        {"landing on stone", 2.0, 1.0, 1.0, 0, std::vector<std::string>(5, "spark.dds"), {"clang.wav"}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CEntityLiving* player = Player(row.x, row.y, row.z);
        ASSERT_NE(player, nullptr);
        if (row.key) {
            Frames(10);
            Clear();
            Hold(row.key, true);
            Frames(60);
            Hold(row.key, false);
        } else {
            Frames(60);
            EXPECT_EQ(Action(player), "ActionIdle");
        }
        std::vector<std::string> textures;
        for (const Picture& p : Pictures()) {
            textures.push_back(p.texture);
            // At the floor (y -1; sparks start a little above it), along the player's path.
            EXPECT_NEAR(p.at.y, -1.0, 0.15) << p.texture;
            EXPECT_LT(std::fabs(p.at.x - Where(player).x) + std::fabs(p.at.z - Where(player).z), 4.0);
        }
        EXPECT_EQ(textures, row.textures);
        EXPECT_EQ(PlayedSounds(), row.sounds);
        EXPECT_EQ(CForceManager::GetInstance()->GetForces().size(), row.forces);
        CEntityManager::GetInstance()->RemoveAll();
        CEntityManager::GetInstance()->DeletePending();
        Clear();
    }
}

TEST_F(SampleLivingScenarioTest, ActionBesideTheSwitchStartsTheLampsLightAgain)
{
    CObjParts* lamp = CCompositeField::GetInstance()->FindObject("lamp");
    ASSERT_NE(lamp, nullptr);
    CEntityLiving* player = Player(-1.2, -1, 2.3);
    ASSERT_NE(player, nullptr);
    // After 5 s the lamp's light function has faded its glow to the cold one.
    Frames(300);
    EXPECT_NEAR(lamp->GetBacklight().fSize, 1.2f, 1e-3);
    EXPECT_NEAR(lamp->GetBacklight().fRed, 0.4f, 1e-3);

    // Action away from the switch does nothing.
    CSoundRecording::Clear();
    Hold(DIK_LMENU, true);
    Frames(1);
    Hold(DIK_LMENU, false);
    Frames(1);
    EXPECT_NEAR(lamp->GetBacklight().fRed, 0.4f, 1e-3);
    const std::vector<std::string> silent = PlayedSounds();
    EXPECT_EQ(std::find(silent.begin(), silent.end(), "input_key.wav"), silent.end());

    // Beside it (its area reaches z 2.6), Action starts the light from its warm glow.
    Hold(DIK_UP, true);
    Frames(12);
    Hold(DIK_UP, false);
    Frames(5);
    EXPECT_GT(Where(player).z + 0.25, 2.6);
    EXPECT_NEAR(lamp->GetBacklight().fRed, 0.4f, 1e-3) << "walking there alone does nothing";
    CSoundRecording::Clear();
    Hold(DIK_LMENU, true);
    Frames(1);
    Hold(DIK_LMENU, false);
    Frames(2);
    EXPECT_NEAR(lamp->GetBacklight().fSize, 1.5f, 1e-3);
    EXPECT_NEAR(lamp->GetBacklight().fRed, 1.0f, 1e-3);
    // The switch clicks as it is pressed.
    const std::vector<std::string> played = PlayedSounds();
    EXPECT_NE(std::find(played.begin(), played.end(), "input_key.wav"), played.end());
}

}  // namespace
