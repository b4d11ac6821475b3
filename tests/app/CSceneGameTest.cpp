// The game scene and its play part: the order of a frame of play (render groups, animated
// textures, camera, stage then scenario missions) under WORLDSTOP and MESSAGERECORD, the
// menus opened by the switches and the menu keys, the results the menus hand back as
// scene requests, the statistics, the result lines and the saved-game record.

#include "app/CSceneGame.h"
#include "app/CSceneGame_Play.h"
#include "editor/CMenuHighEditMapEdit.h"
#include "editor/CMenuHighEditScenerioEdit.h"
#include "engine/CCheat.h"
#include "engine/CCondition.h"
#include "engine/CEvent.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CInputDevices.h"
#include "engine/CScene.h"
#include "engine/CSceneManager.h"
#include "engine/CStateManager.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/input/CScriptedInputBackend.h"
#include "platform/input/DInputKeys.h"
#include "platform/input/InputBackend.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "render/CCamera.h"
#include "render/CPartsRenderer.h"
#include "render/CTextureManager.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "ui/CMenuBaseMenu.h"
#include "ui/CMenuGameMenu.h"
#include "ui/CMenuSaveMenu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The initializer runs during static initialization, so the environment is registered before the
// test program starts running tests. GoogleTest takes ownership of the object, so nothing here
// deletes it; the pointer exists just to give the registration call a place to run.
const auto* const g_programFolder =
    ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// One frame at sixty frames a second, about 0.0167 s. The texture frame times and the expected
// camera travel below are worked out against this value, so changing it means checking them again.
constexpr float kStep = 1.0f / 60.0f;

// These helpers reach process-wide singletons. Whatever a test puts in them outlives the test
// body, which is why the fixture resets them on both sides of a test.
CCheat* Cheat() { return CCheat::GetInstance(); }
CMissionManager* Stage() { return CMissionManager::GetStageInstance(); }
CMissionManager* Scenario() { return CMissionManager::GetScenarioInstance(); }
CStateManager* States() { return CStateManager::GetInstance(); }

// A mission of script lines ("<tag>, keyword, ..."), enabled.
CMission* AddMission(CMissionManager* manager, const char* name, std::vector<const char*> conditions,
                     std::vector<const char*> events)
{
    // The mission, its conditions and its events are created with new and handed on as raw
    // pointers; nothing in this helper frees them. The returned pointer is a view for the caller,
    // not a transfer of ownership.
    auto* mission = new CMission;
    mission->SetName(name);
    for (const char* line : conditions) {
        const CString text(line);
        // The text before the first comma selects the class to create, so a line must have a comma
        // after its tag. For "<State>, [GetStateString], order, S, Equal" the factory gets
        // "<State>", and the text after the tag is passed to SetText.
        CCondition* condition = CreateCondition(text.Left(text.Find(',')));
        condition->SetText(GetCommandTextAfterTag(text));
        mission->AddCondition(condition);
    }
    for (const char* line : events) {
        const CString text(line);
        CEvent* event = CreateEvent(text.Left(text.Find(',')));
        event->SetText(GetCommandTextAfterTag(text));
        mission->AddEvent(event);
    }
    manager->AddMission(mission);
    // Enabling goes by name, so it has to follow AddMission. Callers that want a dormant mission
    // must switch it off again afterwards, as AddMenuHooks does.
    manager->SetEnabled(name, TRUE);
    return mission;
}

// The step each run of the mission's event was given.
class StepEvent : public CEvent {
public:
    // The vector is borrowed, not copied. It must stay alive for as long as a mission holding this
    // event can still run.
    explicit StepEvent(std::vector<float>* steps) : m_steps(steps) { SetText("step"); }
    BOOL Execute(float dt) override
    {
        m_steps->push_back(dt);
        return FALSE;   // waits, so it runs again next frame
    }

private:
    std::vector<float>* m_steps;
};

class SceneGameTest : public ::testing::Test {
protected:
    // Table-driven tests also call this by hand at the top of each row, so it has to work
    // repeatedly within one test. It therefore puts known values in place instead of relying on
    // what the previous row left behind.
    void SetUp() override
    {
        // The scene manager starts the model loader when it is first built.
        CSceneManager::GetInstance()->WaitForLoaders();
        // A request left by an earlier test would otherwise satisfy or spoil the checks on
        // GetRequestCode, several of which expect 0.
        CSceneManager::GetInstance()->SetRequest(0, 0);
        for (int id : {CheatId::WORLDSTOP, CheatId::STATISTIC, CheatId::MESSAGERECORD, CheatId::MANUALCAMERA,
                       CheatId::MENUENABLE, CheatId::OPENMENU, CheatId::MAPEDITMENU,
                       CheatId::SCENARIOEDITMENU})
            Cheat()->SetEnabled(id, FALSE);
        CGeneral::SetMenuApplyDelay(FALSE);
        ResetGameSingletons();
        CPartsRenderer::GetInstance()->RemoveAll();
        CTextureManager::GetInstance()->RemoveAllMultiTextures();
        // Camera tests measure movement from the current eye position, so each one starts from the
        // reset position and not from where the last test's target had pulled the eye.
        CCamera::GetInstance()->Reset();
    }

    // Also called by hand at the end of each table row, while the row's local variables are still
    // in scope. That order matters where missions hold pointers to those locals.
    void TearDown() override
    {
        ResetGameSingletons();
        CGeneral::SetMenuApplyDelay(FALSE);
        CSceneManager::GetInstance()->SetRequest(0, 0);
    }

    // The hooks the scene enables, present and disabled in both mission sets.
    void AddMenuHooks()
    {
        // Four missions result: two names in each of the two managers. AddMission leaves them
        // enabled, so each is switched off at once; a hook found enabled later was enabled by the
        // scene. Their event writes a state named "unused", which keeps them out of the "order"
        // traces.
        for (CMissionManager* manager : {Stage(), Scenario()}) {
            for (const char* name : {"__menu_open", "__menu_close"}) {
                AddMission(manager, name, {}, {"<State>, [SetStateString], unused, x"});
                manager->SetEnabled(name, FALSE);
            }
        }
    }

    static bool HookEnabled(CMissionManager* manager, const char* name)
    {
        // A mission that was never added reads as disabled instead of being dereferenced, so the
        // helper can be asked about names that are absent.
        const CMission* mission = manager->FindMission(name);
        return mission != nullptr && mission->IsEnabled();
    }

    // True needs the hook enabled in the stage set and in the scenario set. False means that at
    // least one of them is not enabled.
    static bool BothEnabled(const char* name) { return HookEnabled(Stage(), name) && HookEnabled(Scenario(), name); }
};

// ---- the play part's frame ----

TEST_F(SceneGameTest, StageMissionsCheckAndRunBeforeTheScenarioMissions)
{
    // Each mission appends its letter once its condition holds. The scenario mission waits
    // for the stage mission's letter and sees it in the same frame; the late stage mission
    // waits for the scenario's letter and sees it only in the next frame.
    States()->SetState("order", "");
    // %order% is replaced by the state's current value, so each run appends one letter: "" becomes
    // "S", then "SC", then "SCL". The final string also shows that the first two missions do not
    // run a second time, since a repeat would add another letter.
    AddMission(Stage(), "stage", {}, {"<State>, [SetStateString], order, %order%S"});
    AddMission(Stage(), "late", {"<State>, [GetStateString], order, SC, Equal"},
               {"<State>, [SetStateString], order, %order%L"});
    AddMission(Scenario(), "scenario", {"<State>, [GetStateString], order, S, Equal"},
               {"<State>, [SetStateString], order, %order%C"});

    EXPECT_EQ(CSceneGame_Play::GetInstance()->FrameMove(kStep), 0);
    EXPECT_STREQ(States()->GetState("order"), "SC");
    CSceneGame_Play::GetInstance()->FrameMove(kStep);
    EXPECT_STREQ(States()->GetState("order"), "SCL");
}

TEST_F(SceneGameTest, WorldStopHoldsTheWorldWhileCameraAndMissionsKeepTheFrameStep)
{
    struct Case {
        // The switch is the input of a row; the two flags after it are the outcomes expected after
        // one frame.
        BOOL worldStop;
        bool animationAdvances;     // the animated texture takes the world step
        bool staticGroupsKept;      // a still world keeps its opaque groups
    };
    const Case cases[] = {
        {FALSE, true, false},
        {TRUE, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.worldStop ? "WORLDSTOP" : "running");
        // GoogleTest has run the fixture's SetUp once for the whole test, not once per row.
        // Without this call the second row would inherit the first row's missions, groups, texture
        // frames and camera position.
        SetUp();
        Cheat()->SetEnabled(CheatId::WORLDSTOP, c.worldStop);

        CTextureManager* textures = CTextureManager::GetInstance();
        // Each texture frame lasts 0.01 s. One step of about 0.0167 s is longer than one frame but
        // shorter than both together, so a running world lands on the second frame and does not
        // wrap back to the first.
        textures->AddMultiTextureFrame("anim", "first.bmp", 0.01f);
        textures->AddMultiTextureFrame("anim", "second.bmp", 0.01f);
        // The id of the first picture is the baseline: "anim" resolves to the id of its current
        // frame, so a different id after the step means the animation advanced.
        const WORD first = textures->GetTextureId("first.bmp");

        CPartsRenderer* groups = CPartsRenderer::GetInstance();
        TPartsNode node;
        node.strTextureName = "wall.bmp";
        // One group of each kind is queued before the frame. The additive and sorted ones must be
        // gone afterwards in both rows, while the opaque one survives only when the world is
        // stopped.
        groups->AddOpaque(node, 1.0f, nullptr, D3DXCOLOR(0, 0, 0, 0));
        groups->AddAdditive(node, 1.0f, nullptr, D3DXCOLOR(0, 0, 0, 0));
        groups->AddSorted(node, 1.0f, nullptr, D3DXCOLOR(0, 0, 0, 0));

        CCamera* camera = CCamera::GetInstance();
        // The target lies towards negative z, so progress shows as a falling eye.z. The expected
        // travel is 10 * 1/60, about 0.167.
        camera->SetTargetEye(CDoubleVector(0.0, 0.0, -101.0));
        const double eyeBefore = camera->GetEye().z;

        // The two step events keep pointers to these vectors, so both are declared before the
        // missions and are still alive when TearDown runs at the end of the row.
        std::vector<float> stageSteps;
        std::vector<float> scenarioSteps;
        auto* stageMission = new CMission;
        stageMission->SetName("stage");
        stageMission->AddEvent(new StepEvent(&stageSteps));
        Stage()->AddMission(stageMission);
        Stage()->SetEnabled("stage", TRUE);
        auto* scenarioMission = new CMission;
        scenarioMission->SetName("scenario");
        scenarioMission->AddEvent(new StepEvent(&scenarioSteps));
        Scenario()->AddMission(scenarioMission);
        Scenario()->SetEnabled("scenario", TRUE);

        CSceneGame_Play::GetInstance()->FrameMove(kStep);

        EXPECT_EQ(textures->GetTextureId("anim") != first, c.animationAdvances);
        EXPECT_EQ(groups->GetOpaqueGroups().size(), c.staticGroupsKept ? 1u : 0u);
        EXPECT_TRUE(groups->GetAdditiveGroups().empty());
        EXPECT_TRUE(groups->GetSorted().empty());
        // The camera walks towards its target with the frame's own step either way.
        EXPECT_LT(camera->GetEye().z, eyeBefore - 0.01);
        EXPECT_NEAR(camera->GetEye().z, eyeBefore - 10.0 * kStep, 1e-3);
        // Comparing with a one-element vector checks two things: the event ran exactly once in the
        // frame, and it got the step unscaled. The exact float comparison works because the step
        // is passed through without arithmetic.
        EXPECT_EQ(stageSteps, std::vector<float>{kStep});
        EXPECT_EQ(scenarioSteps, std::vector<float>{kStep});
        TearDown();
    }
}

TEST_F(SceneGameTest, MessageRecordStopsTheWholeFrameOfPlay)
{
    Cheat()->SetEnabled(CheatId::MESSAGERECORD, TRUE);
    States()->SetState("order", "");
    AddMission(Stage(), "stage", {}, {"<State>, [SetStateString], order, %order%S"});
    AddMission(Scenario(), "scenario", {}, {"<State>, [SetStateString], order, %order%C"});
    TPartsNode node;
    CPartsRenderer::GetInstance()->AddSorted(node, 1.0f, nullptr, D3DXCOLOR(0, 0, 0, 0));
    CCamera::GetInstance()->SetTargetEye(CDoubleVector(0.0, 0.0, -101.0));
    const double eyeBefore = CCamera::GetInstance()->GetEye().z;

    // The frame still answers 0, so the return value does not tell a held frame from a played one.
    // The states, groups and camera have to be checked instead.
    EXPECT_EQ(CSceneGame_Play::GetInstance()->FrameMove(kStep), 0);

    EXPECT_STREQ(States()->GetState("order"), "");
    // The sorted group is still queued. In a normal frame it would have been removed, even under
    // WORLDSTOP, so this shows that the group clearing was skipped too.
    EXPECT_EQ(CPartsRenderer::GetInstance()->GetSorted().size(), 1u);
    // Exact equality is intended: the camera must not be stepped at all, not merely moved by a
    // small amount.
    EXPECT_DOUBLE_EQ(CCamera::GetInstance()->GetEye().z, eyeBefore);

    Cheat()->SetEnabled(CheatId::MESSAGERECORD, FALSE);
    // With the switch off, the same missions run in their usual order, so the held frame neither
    // used them up nor disabled them.
    CSceneGame_Play::GetInstance()->FrameMove(kStep);
    EXPECT_STREQ(States()->GetState("order"), "SC");
}

TEST_F(SceneGameTest, ThePlayingSceneRunsThePlayPart)
{
    States()->SetState("order", "");
    AddMission(Stage(), "stage", {}, {"<State>, [SetStateString], order, %order%S"});
    // A newly built scene starts in the playing sub-state, so its first FrameMove goes straight to
    // the play part.
    CSceneGame scene;
    scene.FrameMove(kStep);
    EXPECT_STREQ(States()->GetState("order"), "S");
    EXPECT_EQ(CSceneManager::GetInstance()->GetRequestCode(), 0);   // the play part answers 0
}

// ---- menus ----

TEST_F(SceneGameTest, MenusOpenByTheSwitchesOnly)
{
    struct Case {
        const char* name;
        BOOL menuEnable;
        BOOL mapEdit;
        BOOL scenarioEdit;
        // The expected sub-state tells which menu was chosen, since each kind of menu has its own.
        int subState;
    };
    const Case cases[] = {
        {"game menu, even with MENUENABLE off", FALSE, FALSE, FALSE, CSceneGame::kGameMenu},
        {"scenario-edit menu", TRUE, FALSE, TRUE, CSceneGame::kScenarioEditMenu},
        {"map-edit menu wins over scenario edit", TRUE, TRUE, TRUE, CSceneGame::kMapEditMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        AddMenuHooks();
        Cheat()->SetEnabled(CheatId::MENUENABLE, c.menuEnable);
        Cheat()->SetEnabled(CheatId::MAPEDITMENU, c.mapEdit);
        Cheat()->SetEnabled(CheatId::SCENARIOEDITMENU, c.scenarioEdit);

        CSceneGame scene;
        // The edit switches are already set here, yet no menu may appear. They only choose the
        // kind of menu; OPENMENU is what triggers the opening.
        scene.FrameMove(kStep);
        EXPECT_FALSE(scene.IsMenuOpen());
        EXPECT_FALSE(BothEnabled("__menu_open"));

        Cheat()->SetEnabled(CheatId::OPENMENU, TRUE);
        scene.FrameMove(kStep);
        EXPECT_TRUE(scene.IsMenuOpen());
        EXPECT_EQ(scene.GetSubState(), c.subState);
        // The saved sub-state is the one that was active before the menu opened, here playing.
        EXPECT_EQ(scene.GetSavedSubState(), CSceneGame::kPlaying);
        EXPECT_FALSE(Cheat()->IsEnabled(CheatId::OPENMENU));   // opens once
        EXPECT_TRUE(BothEnabled("__menu_open"));
        EXPECT_FALSE(BothEnabled("__menu_close"));
        TearDown();
    }
}

// The menu key (Escape, slot 8) read through a scripted keyboard.
class SceneGameMenuKeyTest : public SceneGameTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first because it resets the singletons. The scripted backend has
        // to be installed before Create, so that the input system is built on it and not on real
        // devices.
        SceneGameTest::SetUp();
        m_backend = std::make_shared<CScriptedInputBackend>();
        m_keyboard = m_backend->AddKeyboard();
        SetInputBackendForTests(m_backend);
        // The window handle is an arbitrary non-null number and not a real window, so nothing in
        // this setup may use it as one.
        ASSERT_EQ(CInput::GetInstance()->Create(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000))), 0);
        CInput::GetInstance()->Flush();
    }

    void TearDown() override
    {
        // The key is released and the input flushed first, so that no press carries over. The
        // devices are then removed before the scripted backend is withdrawn, and the base fixture
        // finishes last, mirroring SetUp.
        m_keyboard->SetKey(DIK_ESCAPE, false);
        CInput::GetInstance()->Flush();
        CInputDevices::GetInstance()->RemoveAllDevices();
        SetInputBackendForTests(nullptr);
        SceneGameTest::TearDown();
    }

    void PressMenuKey()
    {
        m_keyboard->SetKey(DIK_ESCAPE, true);
        // Setting the key changes just the scripted device; Poll carries it into the input state
        // that IsActionPressed reads. The assertion after it leaves only this helper on failure,
        // not the calling test.
        CInput::GetInstance()->Poll();
        ASSERT_EQ(IsActionPressed(ActionSlot::MENU), 1);
    }

    std::shared_ptr<CScriptedInputBackend> m_backend;
    std::shared_ptr<CInputDeviceCore> m_keyboard;
};

TEST_F(SceneGameMenuKeyTest, TheMenuKeyOpensTheGameMenuOnlyWhileMenusAreEnabled)
{
    for (BOOL menuEnable : {TRUE, FALSE}) {
        SCOPED_TRACE(menuEnable ? "MENUENABLE" : "MENUENABLE off");
        // This loop clears the missions instead of repeating the whole fixture, which would
        // rebuild the input as well. Clearing removes the hooks of the first pass, where the open
        // hook was enabled, so the second pass starts with four fresh, disabled ones.
        Stage()->Clear();
        Scenario()->Clear();
        AddMenuHooks();
        Cheat()->SetEnabled(CheatId::MENUENABLE, menuEnable);
        CSceneGame scene;
        PressMenuKey();
        scene.FrameMove(kStep);
        EXPECT_EQ(scene.IsMenuOpen(), menuEnable);
        EXPECT_EQ(scene.GetSubState(), menuEnable ? CSceneGame::kGameMenu : CSceneGame::kPlaying);
        EXPECT_EQ(BothEnabled("__menu_open"), menuEnable == TRUE);
        // Releasing the key and flushing makes the next pass see a new press instead of a key
        // still held down.
        m_keyboard->SetKey(DIK_ESCAPE, false);
        CInput::GetInstance()->Flush();
    }
}

TEST_F(SceneGameMenuKeyTest, AMenuClosingInThisFrameIsNotReopenedByTheMenuKey)
{
    AddMenuHooks();
    Cheat()->SetEnabled(CheatId::MENUENABLE, TRUE);
    CSceneGame scene;
    scene.OpenMenu(CSceneGame::kMenuGame);
    // Close does not remove the menu by itself; the scene finishes it in the next FrameMove. The
    // key is therefore down in the very frame in which the menu goes away.
    scene.GetMenu()->Close();
    PressMenuKey();

    scene.FrameMove(kStep);

    EXPECT_FALSE(scene.IsMenuOpen());
    EXPECT_EQ(scene.GetSubState(), CSceneGame::kPlaying);
    EXPECT_TRUE(BothEnabled("__menu_close"));
    EXPECT_FALSE(BothEnabled("__menu_open"));
    // OPENMENU still opens it in the same frame as a close.
    scene.OpenMenu(CSceneGame::kMenuGame);
    scene.GetMenu()->Close();
    // The switch is a separate way in from the key: the same closing frame that ignores the key
    // must still honour OPENMENU.
    Cheat()->SetEnabled(CheatId::OPENMENU, TRUE);
    scene.FrameMove(kStep);
    EXPECT_TRUE(scene.IsMenuOpen());
    EXPECT_EQ(scene.GetSubState(), CSceneGame::kGameMenu);
}

TEST_F(SceneGameTest, OpenMenuMakesTheMenuOfItsKind)
{
    CSceneGame scene;
    scene.OpenMenu(CSceneGame::kMenuSave);
    // The cast checks the real class of the object, which the sub-state alone would not prove. The
    // calls below open one menu over another without closing it, and each time GetMenu must return
    // the new one.
    EXPECT_NE(dynamic_cast<CMenuSaveMenu*>(scene.GetMenu()), nullptr);
    EXPECT_EQ(scene.GetSubState(), CSceneGame::kSaveMenu);
    scene.OpenMenu(CSceneGame::kMenuScenarioEdit);
    EXPECT_NE(dynamic_cast<CMenuHighEditScenerioEdit*>(scene.GetMenu()), nullptr);
    EXPECT_EQ(scene.GetSubState(), CSceneGame::kScenarioEditMenu);
    scene.OpenMenu(CSceneGame::kMenuMapEdit);
    EXPECT_NE(dynamic_cast<CMenuHighEditMapEdit*>(scene.GetMenu()), nullptr);
    EXPECT_EQ(scene.GetSubState(), CSceneGame::kMapEditMenu);
    // A plain 7 instead of one of the named kinds gives the game menu, so an unexpected kind still
    // opens a usable menu.
    scene.OpenMenu(7);
    EXPECT_NE(dynamic_cast<CMenuGameMenu*>(scene.GetMenu()), nullptr);
    EXPECT_EQ(scene.GetSubState(), CSceneGame::kGameMenu);
}

TEST_F(SceneGameTest, MenuResultsBecomeSceneRequests)
{
    struct Case {
        // A row pairs the result a menu hands back with the request code, argument and apply-delay
        // flag expected from it. Results 7 and 0 stand for those that ask for nothing.
        int result;
        int request;
        int argument;      // -1: left as it was
        BOOL applyDelay;
    };
    const Case cases[] = {
        {2, CSceneManager::RequestRestartStage, 0, TRUE},
        {3, CSceneManager::RequestLoadSlot, 0, TRUE},
        {0x10008, CSceneManager::RequestScenarioSelect, -1, TRUE},   // only the low 16 bits count
        {8, CSceneManager::RequestScenarioSelect, -1, TRUE},
        {7, 0, -1, FALSE},
        {0, 0, -1, FALSE},
    };
    CSceneManager* scenes = CSceneManager::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        SetUp();
        AddMenuHooks();
        // The argument is preset to 9 so that "left alone" can be told from "set to 0". Results 2
        // and 3 must overwrite it with 0, while the rows marked -1 must still show 9.
        scenes->SetRequest(0, 9);

        // The save menu answers the base's result (the game menu keeps one of its own,
        // which only its items set); closed, it finishes in this frame.
        CSceneGame scene;
        scene.OpenMenu(CSceneGame::kMenuSave);
        // The result has to be in place before the frame that finishes the menu, because the scene
        // reads it then and deletes the menu in the same frame.
        scene.GetMenu()->SetResult(c.result);
        scene.GetMenu()->Close();
        scene.FrameMove(kStep);

        EXPECT_EQ(scenes->GetRequestCode(), c.request);
        EXPECT_EQ(scenes->GetRequestArgument(), c.argument == -1 ? 9 : c.argument);
        EXPECT_EQ(CGeneral::IsMenuApplyDelay(), c.applyDelay);
        // The menu finished: it is gone and the hooks ran.
        EXPECT_FALSE(scene.IsMenuOpen());
        EXPECT_EQ(scene.GetSubState(), CSceneGame::kPlaying);
        EXPECT_TRUE(BothEnabled("__menu_close"));
        TearDown();
    }
}

TEST_F(SceneGameTest, ResultFiveOpensTheScenarioEditMenuInsteadOfARequest)
{
    CSceneGame scene;
    scene.OpenMenu(CSceneGame::kMenuSave);
    scene.GetMenu()->SetResult(5);
    scene.GetMenu()->Close();
    // One frame does both halves: it finishes the save menu, then opens the scenario-edit menu.
    // OPENMENU ends up off, so the next frame does not open yet another one.
    scene.FrameMove(kStep);

    EXPECT_EQ(CSceneManager::GetInstance()->GetRequestCode(), 0);
    EXPECT_FALSE(CGeneral::IsMenuApplyDelay());
    EXPECT_TRUE(Cheat()->IsEnabled(CheatId::SCENARIOEDITMENU));
    // The menu closed; the scenario-edit menu follows it.
    EXPECT_NE(dynamic_cast<CMenuHighEditScenerioEdit*>(scene.GetMenu()), nullptr);
    EXPECT_EQ(scene.GetSubState(), CSceneGame::kScenarioEditMenu);
    EXPECT_FALSE(Cheat()->IsEnabled(CheatId::OPENMENU));
}

TEST_F(SceneGameTest, AMenuThatClosedItselfIsDeletedAndPlayResumes)
{
    AddMenuHooks();
    States()->SetState("order", "");
    AddMission(Stage(), "stage", {}, {"<State>, [SetStateString], order, %order%S"});
    CSceneGame scene;
    scene.OpenMenu(CSceneGame::kMenuSave);
    scene.GetMenu()->Close();
    scene.FrameMove(kStep);
    EXPECT_FALSE(scene.IsMenuOpen());
    EXPECT_EQ(scene.GetSubState(), CSceneGame::kPlaying);
    EXPECT_TRUE(BothEnabled("__menu_close"));
    // No play ran in the menu's frame.
    EXPECT_STREQ(States()->GetState("order"), "");
    // The menu's frame returned to the playing sub-state without running any mission, so the stage
    // mission gets its first run here.
    scene.FrameMove(kStep);
    EXPECT_STREQ(States()->GetState("order"), "S");
}

// ---- statistics and result lines ----

TEST_F(SceneGameTest, StatisticsCountOnlyWhileEnabled)
{
    struct Case {
        BOOL statistic;
        // Left and step are the inputs in seconds; the last three fields are the values expected
        // after one frame. The state text carries the left time with four decimals.
        float left;
        float step;
        float passedAfter;
        float leftAfter;
        const char* stateAfter;
    };
    const Case cases[] = {
        {TRUE, 1.0f, 0.25f, 0.25f, 0.75f, "0.7500"},
        {TRUE, 0.1f, 0.25f, 0.25f, 0.0f, "0.0000"},   // never below 0
        {FALSE, 1.0f, 0.25f, 0.0f, 1.0f, "unset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statistic ? "STATISTIC" : "off");
        SetUp();
        // The marker text shows whether the state was written at all. With STATISTIC off it must
        // survive, which a check on the number alone could not show.
        States()->SetState("@_fLeftTime", "unset");
        Cheat()->SetEnabled(CheatId::STATISTIC, c.statistic);
        CSceneGame scene;
        scene.SetLeftTime(c.left);
        // In the second row 0.1 - 0.25 would give -0.15, which is held at 0, while the passed time
        // still grows by the full 0.25.
        scene.FrameMove(c.step);
        EXPECT_FLOAT_EQ(scene.GetPassedTime(), c.passedAfter);
        EXPECT_FLOAT_EQ(scene.GetLeftTime(), c.leftAfter);
        EXPECT_STREQ(States()->GetState("@_fLeftTime"), c.stateAfter);
        TearDown();
    }
}

TEST_F(SceneGameTest, ResultValuesAndLines)
{
    CScene scene;
    // The format is minutes, seconds and hundredths: 75.25 s is 1 minute, 15 seconds and 25
    // hundredths, hence "01:15;25".
    const struct {
        float left;
        const char* text;
    } times[] = {{0.5f, "00:00;50"}, {75.25f, "01:15;25"}, {0.0f, "00:00;00"}};
    for (const auto& t : times) {
        scene.SetLeftTime(t.left);
        EXPECT_STREQ(scene.FormatResultValue(1), t.text);
    }
    EXPECT_STREQ(scene.FormatResultValue(0), "100");
    EXPECT_STREQ(scene.FormatResultValue(2), "00:01;00");
    EXPECT_STREQ(scene.FormatResultValue(3), "100?100");
    Cheat()->SetValue(CheatId::VISIBLECOMBO, 7);
    // A single digit is padded to two, so a value of 7 shows as "07".
    EXPECT_STREQ(scene.FormatResultValue(4), "07");

    // A line of a kind already shown replaces it and goes last.
    scene.AddResultLine({1, 0.1f, 0});
    scene.AddResultLine({4, 0.2f, 0});
    scene.AddResultLine({1, 0.3f, 0});
    ASSERT_EQ(scene.GetResultLines().size(), 2u);
    EXPECT_EQ(scene.GetResultLines()[0].m_nKind, 4);
    EXPECT_EQ(scene.GetResultLines()[1].m_nKind, 1);
    EXPECT_FLOAT_EQ(scene.GetResultLines()[1].m_fHeight, 0.3f);
    scene.RemoveResultLine(4);
    scene.RemoveResultLine(2);   // absent: nothing
    ASSERT_EQ(scene.GetResultLines().size(), 1u);
    EXPECT_EQ(scene.GetResultLines()[0].m_nKind, 1);
}

// ---- saved-game record ----

TEST_F(SceneGameTest, SerializeRoundTripDropsTheMenuAndTheResultLines)
{
    CMemFile file;
    {
        CSceneGame saved;
        saved.SetLeftTime(12.5f);
        saved.SetPassedTime(3.25f);
        saved.SetFrameCounter(42);
        saved.OpenMenu(CSceneGame::kMenuSave);   // saved from the save menu
        CArchive ar(&file, CArchive::store);
        ASSERT_TRUE(saved.Serialize(ar));
        // The archive is closed before the bytes are used, so that any buffered data reaches the
        // memory file.
        ar.Close();
    }

    AddMenuHooks();
    CSceneGame loaded;
    // The loading scene is given a result line and an open menu on purpose; otherwise finding none
    // after the load would prove nothing.
    loaded.AddResultLine({1, 0.1f, 0});
    loaded.OpenMenu(CSceneGame::kMenuGame);
    {
        // Loading goes through a second memory file made from the stored bytes, so reading begins
        // at the start and not at the position where writing ended.
        CMemFile in(file.Data());
        CArchive ar(&in, CArchive::load);
        ASSERT_TRUE(loaded.Serialize(ar));
    }
    EXPECT_FLOAT_EQ(loaded.GetLeftTime(), 12.5f);
    EXPECT_FLOAT_EQ(loaded.GetPassedTime(), 3.25f);
    EXPECT_EQ(loaded.GetFrameCounter(), 42);
    EXPECT_TRUE(loaded.GetResultLines().empty());
    EXPECT_FALSE(loaded.IsMenuOpen());
    // The record holds the sub-state but not the menu object, so right after loading the scene
    // names a save menu that does not exist.
    EXPECT_EQ(loaded.GetSubState(), CSceneGame::kSaveMenu);

    // The save menu is not saved; the loaded game must not stay in its sub-state forever.
    States()->SetState("order", "");
    AddMission(Stage(), "stage", {}, {"<State>, [SetStateString], order, %order%S"});
    // This frame notices the missing menu, enables the close hooks and goes back to playing. The
    // mission's letter is checked after the following frame, when play runs again.
    loaded.FrameMove(kStep);
    EXPECT_EQ(loaded.GetSubState(), CSceneGame::kPlaying);
    EXPECT_TRUE(BothEnabled("__menu_close"));
    loaded.FrameMove(kStep);
    EXPECT_STREQ(States()->GetState("order"), "S");
}

TEST_F(SceneGameTest, AShortRecordLoadsNothing)
{
    CMemFile file;
    {
        CSceneGame saved;
        saved.SetLeftTime(12.5f);
        CArchive ar(&file, CArchive::store);
        ASSERT_TRUE(saved.Serialize(ar));
        ar.Close();
    }
    std::vector<BYTE> bytes = file.Data();
    // The cut removes the tail of the record, so the earlier fields can still be read and the
    // shortage shows up late in the load.
    bytes.resize(bytes.size() - 6);   // cuts into the sub-states
    CSceneGame loaded;
    loaded.SetLeftTime(1.0f);
    CMemFile in(bytes);
    CArchive ar(&in, CArchive::load);
    EXPECT_FALSE(loaded.Serialize(ar));
    // The sub-state is still the one a new scene starts with, so the failed load has not left the
    // scene in a half-read menu state.
    EXPECT_EQ(loaded.GetSubState(), CSceneGame::kPlaying);
}

}  // namespace
