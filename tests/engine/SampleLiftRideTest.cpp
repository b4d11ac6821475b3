// The bundled sample played through the real frame loop in this process, on a settable
// clock, with the arrow keys and the jump key (left Ctrl) pushed as SDL events through the
// window's real pump: the player walks to the pool, jumps onto the lift while it rests low,
// stands on it and rides it up. The keys are pressed as a player watching the stage would
// press them: on what the player and the lift are doing, not on a fixed timetable.

#include "app/CAppForm.h"
#include "app/CAppFrameWnd.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CSceneManager.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "platform/window/CKeyStateTable.h"
#include "platform/window/ClockForTests.h"
#include "tests/support/FormWindow.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/PushedInputOnly.h"
#include "tests/support/TestFiles.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

DWORD g_now = 1000;

class SampleLiftRideTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string folder = ProgramFolderEnvironment::Folder();
        CopySampleInto(folder);
        ASSERT_NO_FATAL_FAILURE(SetSampleStartKey(folder, "stage1"));
        ASSERT_NO_FATAL_FAILURE(LeaveOutSampleOpening(folder));
        // The eye stays where the start puts it and the look-at follows the player, so the
        // arrow keys keep their directions on screen while the player turns.
        ASSERT_NO_FATAL_FAILURE(KeepSampleEyeStill(folder));
        SetClockForTests([] { return g_now; });
        CCheat* cheat = CCheat::GetInstance();
        cheat->LoadCheatFile();
        // One frame is 1/60 s of game time.
        cheat->SetValue(CheatId::FPS, 60);
        cheat->SetEnabled(CheatId::FLEXIBLEFPS, FALSE);
        CGeneral* general = CGeneral::GetInstance();
        general->SetScreenWidth(640);
        general->SetScreenHeight(480);

        ASSERT_NO_FATAL_FAILURE(OpenFormWindow(m_frame, m_form));
        // Other tests' windows share the display: their focus and pointer stay out of ours.
        m_input = std::make_unique<PushedInputOnly>();
        CSceneManager* scenes = CSceneManager::GetInstance();
        for (int i = 0; i < 80 && (scenes->GetSceneKind() == 0 || general->IsLoaderRunning()); ++i) {
            g_now += 100;
            m_form->FrameMove();
            scenes->WaitForLoaders();
            CSceneManager::ReclaimContext();
        }
        ASSERT_NE(scenes->GetSceneKind(), 0);
        ASSERT_FALSE(general->IsLoaderRunning());
        m_form->SetLastFrameStart(g_now);

        ASSERT_EQ(CInput::GetInstance()->Create(m_frame->GetSafeHwnd()), 0);
        KeepWindowFocused(*m_frame);
        ASSERT_TRUE(m_frame->IsActive());
    }

    void TearDown() override
    {
        m_input.reset();
        m_frame.reset();
        SetClockForTests({});
    }

    // Events first, as the message loop does, then one frame of 1/60 s.
    void RunFrame()
    {
        m_frame->GetWindow().PumpEvents();
        g_now = m_form->GetLastFrameStart() + 17;
        m_form->FrameMove();
    }

    static CEntityLiving* Player()
    {
        return dynamic_cast<CEntityLiving*>(CEntityManager::GetInstance()->FindEntity("Player"));
    }

    static double LiftTop()
    {
        const CObjParts* lift = CCompositeField::GetInstance()->FindObject("lift");
        return lift->GetCollisionMin().y + lift->GetCollisionSize().y;
    }

    std::unique_ptr<CAppFrameWnd> m_frame;
    std::unique_ptr<PushedInputOnly> m_input;
    CAppForm* m_form = nullptr;
};

// The lift (x 1.8..3.2, z 5.2..6.6) rests with its top at y -0.5, half a unit above the
// floor round the pool: too high to step onto, low enough to jump onto.
TEST_F(SampleLiftRideTest, ThePlayerJumpsOntoTheLiftAndRidesItUp)
{
    // Born at x 0, z 2, it lands first.
    for (int i = 0; i < 60; ++i)
        RunFrame();
    CEntityLiving* player = Player();
    ASSERT_NE(player, nullptr);
    ASSERT_NEAR(player->GetPosition().y, -1.0, 1e-3);
    const double restTop = -0.5;

    // Right until it stands in line with the eye and the lift, then Up walks it straight at it.
    PushKey(SDLK_RIGHT, SDL_SCANCODE_RIGHT, true);
    for (int i = 0; i < 120 && player->GetPosition().x < 1.3; ++i)
        RunFrame();
    PushKey(SDLK_RIGHT, SDL_SCANCODE_RIGHT, false);
    PushKey(SDLK_UP, SDL_SCANCODE_UP, true);
    RunFrame();
    for (int i = 0; i < 200 && player->GetPosition().z < 3.5; ++i)
        RunFrame();
    ASSERT_GE(player->GetPosition().z, 3.5);
    // Held short of the pool's edge until the lift has come down and rests.
    PushKey(SDLK_UP, SDL_SCANCODE_UP, false);
    int waited = 0;
    for (; waited < 600 && LiftTop() > restTop + 1e-3; ++waited)
        RunFrame();
    ASSERT_LT(waited, 600) << "the lift never came down";
    // Walk on and jump a step short of it, still walking; stop once over its middle.
    PushKey(SDLK_UP, SDL_SCANCODE_UP, true);
    for (int i = 0; i < 60 && player->GetPosition().z < 4.55; ++i)
        RunFrame();
    PushKey(SDLK_LCTRL, SDL_SCANCODE_LCTRL, true);
    RunFrame();
    PushKey(SDLK_LCTRL, SDL_SCANCODE_LCTRL, false);
    double highest = player->GetPosition().y;
    for (int i = 0; i < 120 && player->GetPosition().z < 5.7; ++i) {
        RunFrame();
        highest = std::max(highest, player->GetPosition().y);
    }
    PushKey(SDLK_UP, SDL_SCANCODE_UP, false);
    EXPECT_GT(highest, restTop) << "it jumped";
    for (int i = 0; i < 20; ++i)
        RunFrame();
    const CDoubleVector landed = player->GetPosition();
    EXPECT_GT(landed.x, 1.8);
    EXPECT_LT(landed.x, 3.2);
    EXPECT_GT(landed.z, 5.2);
    EXPECT_LT(landed.z, 6.6);
    EXPECT_NEAR(landed.y, LiftTop(), 1e-2) << "standing on the lift";

    // The lift rises 1.5 and carries the player; it stays on it.
    double top = LiftTop();
    for (int i = 0; i < 300 && LiftTop() < restTop + 1.5 - 1e-3; ++i)
        RunFrame();
    top = LiftTop();
    EXPECT_NEAR(top, restTop + 1.5, 1e-3);
    EXPECT_NEAR(player->GetPosition().y, top, 2e-2);
    EXPECT_NEAR(player->GetPosition().x, landed.x, 1e-2);
    EXPECT_NEAR(player->GetPosition().z, landed.z, 1e-2);
}

}  // namespace
