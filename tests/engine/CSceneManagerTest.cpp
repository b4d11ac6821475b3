/*
 * Exercises the scene manager through its request cycle: a request is posted, ProcessRequest acts
 * on it, a stage loader thread fills the state store, and one pass of the missions lets
 * "__startup" leave traces that the tests read back. The fixture wraps that cycle in helpers, so a
 * test names a stage, sends a request and compares the store, the scene and the stage key
 * afterwards. The manager, the stage table, the switches and the store are singletons that outlive
 * a test, so the loaders are waited for on both sides of each one. Further tests cover who owns
 * the window's context during a load, saved slots, serialization, and the light, fog and gravity
 * derived from the switches.
 */
#include "engine/CSceneManager.h"

#include "core/DataPath.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CScene.h"
#include "engine/CStage.h"
#include "engine/CStageManager.h"
#include "engine/CStateManager.h"
#include "mission/CMissionManager.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "platform/window/CAppWindow.h"
#include "platform/window/WinWindow.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/SavedGameSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// Registered during static initialisation, so the program folder is set up before the first suite
// copies files into it. GoogleTest owns the object and deletes it.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// Runs the missions once, as a frame of play does.
void RunMissions()
{
    // The stage's missions go first, then the scenario's. In both, conditions are checked before
    // events are run.
    for (CMissionManager* missions :
         {CMissionManager::GetStageInstance(), CMissionManager::GetScenarioInstance()}) {
        missions->CheckAllConditions(0.0f);
        missions->RunAllEvents(0.0f);
    }
}

// Reads a variable as empty when it is missing, which lets the tests compare against "". A
// variable whose value equals its own key would read as empty too.
CString State(const char* key)
{
    // GetState answers the key itself for a missing variable.
    CStateManager* store = CStateManager::GetInstance();
    return store->GetState(key) == key ? CString() : store->GetState(key);
}

// Shared fixture: scenario files are copied once per suite, while the loaders and the test pilot
// switch are settled before each test.
class SceneManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The request suite inherits this function, so in one process the copy can run twice.
        // Without overwrite_existing the second copy would throw on files that are already there.
        std::filesystem::copy(std::string(TARVIN_FIXTURES) + "/scenemgr/scen",
                              ProgramFolderEnvironment::Folder() + "/scen",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        CGeneral::GetInstance()->SetScenarioFolder("scen");
    }

    void SetUp() override
    {
        m_scenes = CSceneManager::GetInstance();
        // A loader left over from earlier work must be finished before the stage table is looked
        // at.
        m_scenes->WaitForLoaders();
        // Both rows, "first" and "second", must be present; a test that shortens the table has to
        // load it again.
        ASSERT_EQ(CStageManager::GetInstance()->GetStageCount(), 2);
        // One of the request rows turns this switch on, and it would otherwise stay on for later
        // tests.
        CCheat::GetInstance()->SetEnabled(CheatId::TESTPILOT, FALSE);
    }

    void TearDown() override { m_scenes->WaitForLoaders(); }

    // Posts a request, lets the manager act on it as the frame loop does, waits for the
    // stage loader and runs one frame of missions.
    void Process(int code, int argument)
    {
        // The order matters: missions run on this thread, so they may only start once the loader
        // has finished changing the store and the scene.
        m_scenes->SetRequest(code, argument);
        m_scenes->ProcessRequest();
        m_scenes->WaitForLoaders();
        RunMissions();
    }

    // A stage loaded and running as if content had been playing it.
    void StartStage(const char* key)
    {
        // The key comes first because a restart loads the stage the manager currently names. The
        // store's "stage_name" then proves that this stage's "__startup" really ran.
        m_scenes->SetStageName(key);
        Process(CSceneManager::RequestRestartStage, 0);
        ASSERT_EQ(State("stage_name"), key);
    }

    // Points at the singleton; the fixture does not own it.
    CSceneManager* m_scenes = nullptr;
};

TEST_F(SceneManagerTest, StartScenarioLoadsTheStartStageOnALoaderThreadAndRunsStartup)
{
    // A value from before the start; its disappearance marks the moment the loader empties the
    // store.
    CStateManager::GetInstance()->SetState("left_over", "1");
    CGeneral* general = CGeneral::GetInstance();

    // The loader waits for the model loader, so the flags can be seen while it waits.
    general->SetModelLoaderRunning(TRUE);
    // An argument of -1 leaves the stored argument as it was.
    m_scenes->SetRequest(CSceneManager::RequestStartScenario, -1);
    m_scenes->ProcessRequest();
    EXPECT_TRUE(general->IsStageLoaderRunning());
    // EndLoaders answers false while the loader is still at work, without waiting for it.
    EXPECT_FALSE(m_scenes->EndLoaders());
    // Long enough for a loader that did not wait to have emptied the store, which the next two
    // checks would notice.
    Sleep(250);
    EXPECT_TRUE(general->IsStageLoaderRunning());
    EXPECT_EQ(State("left_over"), "1") << "the loader ran while the model loader was busy";

    general->SetModelLoaderRunning(FALSE);
    m_scenes->WaitForLoaders();
    EXPECT_FALSE(general->IsStageLoaderRunning());
    // A default id would mean that no loader thread had been started; the id stays readable after
    // the thread has ended.
    EXPECT_NE(m_scenes->GetStageLoaderThreadId(), std::thread::id());
    EXPECT_NE(m_scenes->GetStageLoaderThreadId(), std::this_thread::get_id());

    EXPECT_EQ(m_scenes->GetRequestCode(), 0);
    EXPECT_EQ(m_scenes->GetSceneKind(), CSceneManager::SceneGame);
    EXPECT_NE(m_scenes->GetScene(), nullptr);
    EXPECT_EQ(m_scenes->GetStageName(), "first");
    EXPECT_EQ(general->GetMapFolder(), "first");

    // The store was emptied before "__startup" was enabled in both managers.
    EXPECT_EQ(State("left_over"), "");
    // The loader only enables "__startup"; its variables appear when the missions run on this
    // thread.
    RunMissions();
    EXPECT_EQ(State("stage_name"), "first");
    EXPECT_EQ(State("scenario_started"), "TRUE");
    EXPECT_EQ(State("later_ran"), "") << "only \"__startup\" is enabled by the loader";
}

TEST_F(SceneManagerTest, TheLoaderTakesTheContextAndTheMainThreadTakesItBack)
{
    CAppWindow window;
    ASSERT_TRUE(window.Create(32, 32, FALSE));
    // The thread that creates the window starts as the owner of its context.
    ASSERT_TRUE(window.IsContextOwner());
    CGeneral* general = CGeneral::GetInstance();

    general->SetModelLoaderRunning(TRUE);
    m_scenes->SetStageName("second");
    m_scenes->SetRequest(CSceneManager::RequestRestartStage, 0);
    m_scenes->ProcessRequest();
    // Released before the loader started; nothing takes it back while a flag is set.
    EXPECT_FALSE(window.IsContextOwner());
    EXPECT_FALSE(CSceneManager::ReclaimContext());
    EXPECT_FALSE(window.IsContextOwner());

    general->SetModelLoaderRunning(FALSE);
    // Polls the flag alone, so the ownerless state between the loader's release and this thread's
    // reclaim can still be observed below.
    while (general->IsLoaderRunning())
        Sleep(1);
    // The loader let go before it cleared its flag, so the context is free to take.
    EXPECT_EQ(window.GetContextOwner(), std::thread::id());
    EXPECT_TRUE(CSceneManager::ReclaimContext());
    EXPECT_TRUE(window.IsContextOwner());
    m_scenes->WaitForLoaders();
    EXPECT_TRUE(window.IsContextOwner());
}

// One row per request: the state before, the request, and what was loaded after.
struct RequestCase {
    const char* name;
    const char* currentKey;  // the stage running before the request
    int tableRows;           // 1: only the "first" row is kept
    BOOL testPilot;
    int code;
    // With -1 the argument stays at the 0 that StartStage left.
    int argument;
    const char* loaded;      // the stage whose "__startup" ran; nullptr: nothing loaded
    // The stored argument once the request is done; completing a stage can change it.
    int argumentAfter;
};

class SceneManagerRequestTest : public SceneManagerTest,
                                public ::testing::WithParamInterface<RequestCase> {};

TEST_P(SceneManagerRequestTest, ActsOnTheRequest)
{
    const RequestCase& row = GetParam();
    // Gives each row the same start: the named stage running and a stored argument of 0.
    StartStage(row.currentKey);
    CStageManager* table = CStageManager::GetInstance();
    if (row.tableRows == 1) {
        // Copied by value, because the row that FindStage points to does not survive
        // RemoveAllStages.
        const CStage first = *table->FindStage("first", 0);
        table->RemoveAllStages();
        *table->AddStage() = first;
    }
    CCheat::GetInstance()->SetEnabled(CheatId::TESTPILOT, row.testPilot);
    // Any load empties the store, so this marker tells a load from a request that did nothing,
    // even when the same stage is loaded again.
    CStateManager::GetInstance()->SetState("marker", "kept");
    // Kept only to compare addresses; after a load it must not be dereferenced.
    CScene* before = m_scenes->GetScene();

    Process(row.code, row.argument);

    if (row.loaded == nullptr) {
        EXPECT_EQ(State("marker"), "kept");
        EXPECT_EQ(m_scenes->GetScene(), before);
        EXPECT_EQ(m_scenes->GetStageName(), row.currentKey);
    } else {
        EXPECT_EQ(State("marker"), "");
        EXPECT_EQ(State("stage_name"), row.loaded);
        EXPECT_EQ(m_scenes->GetStageName(), row.loaded);
    }
    EXPECT_EQ(m_scenes->GetSceneKind(), CSceneManager::SceneGame);
    EXPECT_NE(m_scenes->GetScene(), nullptr);
    EXPECT_EQ(m_scenes->GetRequestArgument(), row.argumentAfter);
    // The code is cleared in every row, so even an ignored request is used up and is not tried
    // again next frame.
    EXPECT_EQ(m_scenes->GetRequestCode(), 0);
    // Brings back both rows for the tests that follow, since the table is shared.
    table->Load();
}

// Completing with two rows and "second" current raises the argument from 0 to 1 and loads "second"
// again, as the key did not change. With one row left there is no further stage, so the scenario
// starts over at "first" with argument 0. Under the test pilot switch nothing loads and the
// argument stays 0.
INSTANTIATE_TEST_SUITE_P(
    Requests, SceneManagerRequestTest,
    ::testing::Values(
        RequestCase{"RestartKeepsTheKey", "second", 2, FALSE, 2, 0, "second", 0},
        // Content moves on by changing the key; completing loads that key's first row.
        RequestCase{"CompleteTwoRows", "second", 2, FALSE, 255, -1, "second", 1},
        RequestCase{"CompleteOnTheLastOfOneRowStartsTheScenario", "first", 1, FALSE, 255, -1,
                    "first", 0},
        RequestCase{"CompleteUnderTestPilotDoesNothing", "second", 2, TRUE, 255, -1, nullptr, 0},
        RequestCase{"ScenarioSelectStartsTheScenario", "second", 2, FALSE, 6, -1, "first", 0},
        RequestCase{"UnknownCodeIsIgnored", "second", 2, FALSE, 42, -1, nullptr, 0}),
    [](const ::testing::TestParamInfo<RequestCase>& info) { return info.param.name; });

TEST_F(SceneManagerTest, TheLastRequestOfAFrameWinsAndMinusOneKeepsTheArgument)
{
    StartStage("second");
    CStateManager::GetInstance()->SetState("marker", "kept");
    // The 7 is stored here and survives the second request, whose -1 replaces the code but not the
    // argument.
    m_scenes->SetRequest(CSceneManager::RequestScenarioSelect, 7);
    m_scenes->SetRequest(CSceneManager::RequestRestartStage, -1);
    EXPECT_EQ(m_scenes->GetRequestCode(), CSceneManager::RequestRestartStage);
    EXPECT_EQ(m_scenes->GetRequestArgument(), 7);
    m_scenes->ProcessRequest();
    m_scenes->WaitForLoaders();
    RunMissions();
    // Scenario select would have gone back to "first".
    EXPECT_EQ(State("stage_name"), "second");
    EXPECT_EQ(State("marker"), "");
}

TEST_F(SceneManagerTest, AnUnknownStageKeyIsDroppedAndTheSceneKept)
{
    StartStage("first");
    CScene* before = m_scenes->GetScene();
    // The key is looked up before anything is torn down: with no row for "nowhere" the store, the
    // scene and the loader flag stay untouched.
    CStateManager::GetInstance()->SetState("marker", "kept");
    m_scenes->SetStageName("nowhere");
    Process(CSceneManager::RequestRestartStage, 0);
    EXPECT_EQ(m_scenes->GetScene(), before);
    EXPECT_EQ(State("marker"), "kept");
    EXPECT_FALSE(CGeneral::GetInstance()->IsStageLoaderRunning());
}

TEST_F(SceneManagerTest, ScenarioSelectWithoutASceneStartsTheScenario)
{
    // An empty scene kind leaves no scene object, so the request has to work without one.
    m_scenes->SetScene(CSceneManager::SceneEmpty);
    ASSERT_EQ(m_scenes->GetScene(), nullptr);
    Process(CSceneManager::RequestScenarioSelect, -1);
    EXPECT_NE(m_scenes->GetScene(), nullptr);
    EXPECT_EQ(State("stage_name"), "first");
}

TEST_F(SceneManagerTest, LoadSlotRestartsTheStageAndLoadsTheSlotInsteadOfStartup)
{
    StartStage("second");
    CGeneral* general = CGeneral::GetInstance();
    CStateManager* store = CStateManager::GetInstance();
    // A system save that a stage start without a slot would read.
    store->SetState("__from_system", "yes");
    ASSERT_TRUE(m_scenes->SaveGame("__SystemSaveSlot.sav", TRUE));
    // Removed after the system save is written, so it can only come back by that save being read.
    store->RemoveState("__from_system");
    // A value "__startup" never writes, which tells the slot's contents from a fresh start.
    store->SetState("stage_name", "from the slot");
    ASSERT_TRUE(m_scenes->SaveGame("__SaveSlot05.sav", FALSE));
    store->SetState("marker", "kept");
    // Clears earlier messages so that SaveLines reports only what the loads below produce.
    general->RemoveAllMessages();

    // The argument is the slot number, written with two digits in the file name: 5 selects
    // "__SaveSlot05.sav".
    Process(CSceneManager::RequestLoadSlot, 5);
    RunMissions();

    // The store was emptied and filled from the slot; neither the system save nor
    // "__startup" ran.
    EXPECT_EQ(State("marker"), "");
    EXPECT_EQ(State("stage_name"), "from the slot");
    EXPECT_EQ(State("__from_system"), "");
    // The manager's own stage key is separate from the store's "stage_name": the slot replaced the
    // latter, while the former still names the running stage.
    EXPECT_EQ(m_scenes->GetStageName(), "second");
    EXPECT_EQ(SaveLines(), std::vector<std::string>{});

    // A damaged slot leaves the fresh stage, which then starts as a stage without a slot.
    const std::string bin = ProgramFolderEnvironment::Folder() + "/scen/__SaveSlot06.savbin";
    WriteBytes(bin, "not a saved game");
    WriteBytes(ProgramFolderEnvironment::Folder() + "/scen/__SaveSlot06.sav", "<Scene>, \"second\"\r\n");
    Process(CSceneManager::RequestLoadSlot, 6);
    RunMissions();
    EXPECT_EQ(State("stage_name"), "second");
    EXPECT_EQ(State("__from_system"), "yes");
    EXPECT_EQ(SaveLines(),
              std::vector<std::string>{"LoadGame : damaged saved game __SaveSlot06.savbin (not loaded)"});
    // The rejected file is left on disk exactly as it was.
    EXPECT_EQ(ReadBytes(bin), "not a saved game");
    general->RemoveAllMessages();
}

TEST_F(SceneManagerTest, ResetWorldReturnsTheStageStateToItsStart)
{
    StartStage("second");
    CCheat* cheat = CCheat::GetInstance();
    m_scenes->SetWallpaper("sky.bmp");
    m_scenes->GetScene()->SetPassedTime(12.5f);
    // These values differ from the start values checked below (100 for the fog, 0 for the view
    // position), so a reset that skipped one would show.
    cheat->SetValue(CheatId::STAGEFOGR, 7);
    cheat->SetValue(CheatId::VIEWPOSITION, 3);
    for (int id : {CheatId::WORLDSTOP, CheatId::MANUALCAMERA, CheatId::MUTELIVINGSOUND, CheatId::MUTEOBJECTSOUND})
        cheat->SetEnabled(id, TRUE);

    m_scenes->ResetWorld();

    EXPECT_EQ(m_scenes->GetWallpaper(), "solid_white.bmp");
    EXPECT_FLOAT_EQ(m_scenes->GetScene()->GetPassedTime(), 0.0f);
    EXPECT_EQ(cheat->GetValue(CheatId::STAGEFOGR), 100);
    EXPECT_EQ(cheat->GetValue(CheatId::VIEWPOSITION), 0);
    for (int id : {CheatId::WORLDSTOP, CheatId::MANUALCAMERA, CheatId::MUTELIVINGSOUND, CheatId::MUTEOBJECTSOUND})
        EXPECT_FALSE(cheat->IsEnabled(id)) << id;
    EXPECT_EQ(m_scenes->GetReservedText(), "");
}

// Serializes the manager to bytes. The archive is closed before the data is taken, so nothing is
// left in its buffer.
std::vector<BYTE> Store(CSceneManager* scenes)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(scenes->Serialize(ar));
        ar.Close();
    }
    return file.Data();
}

// Returns what Serialize answers, so a caller can expect a failure on a broken record.
BOOL Load(CSceneManager* scenes, const std::vector<BYTE>& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    return scenes->Serialize(ar);
}

TEST_F(SceneManagerTest, SerializeRoundTripsWithAndWithoutAScene)
{
    StartStage("second");
    // The pending request is part of the record, and is checked after loading.
    m_scenes->SetRequest(CSceneManager::RequestLoadSlot, 4);
    // A map file inside the scenario folder comes back as it was (it is stored relative to the
    // program folder).
    const CString mapFile = GetExeFolder() + "\\scen\\second\\second.map";
    m_scenes->SetMapFile(mapFile);
    m_scenes->GetScene()->SetPassedTime(12.5f);
    const std::vector<BYTE> withScene = Store(m_scenes);
    // Dropping the scene gives the second record, and also means that any scene seen after a load
    // was built by that load.
    m_scenes->SetScene(CSceneManager::SceneEmpty);
    const std::vector<BYTE> withoutScene = Store(m_scenes);

    // A short record fails and leaves the manager as it was.
    const std::vector<BYTE> shortRecord(withScene.begin(), withScene.end() - 3);
    m_scenes->SetStageName("unchanged");
    EXPECT_FALSE(Load(m_scenes, shortRecord));
    EXPECT_EQ(m_scenes->GetStageName(), "unchanged");
    EXPECT_EQ(m_scenes->GetScene(), nullptr);

    ASSERT_TRUE(Load(m_scenes, withScene));
    EXPECT_EQ(m_scenes->GetRequestCode(), CSceneManager::RequestLoadSlot);
    EXPECT_EQ(m_scenes->GetRequestArgument(), 4);
    EXPECT_EQ(m_scenes->GetSceneKind(), CSceneManager::SceneGame);
    EXPECT_EQ(m_scenes->GetStageName(), "second");
    EXPECT_EQ(m_scenes->GetMapFile(), mapFile);
    ASSERT_NE(m_scenes->GetScene(), nullptr);
    EXPECT_FLOAT_EQ(m_scenes->GetScene()->GetPassedTime(), 12.5f);
    // Storing again must give identical bytes, which also covers fields without a check of their
    // own here.
    EXPECT_EQ(Store(m_scenes), withScene);

    ASSERT_TRUE(Load(m_scenes, withoutScene));
    EXPECT_EQ(m_scenes->GetScene(), nullptr);
    EXPECT_EQ(m_scenes->GetSceneKind(), CSceneManager::SceneEmpty);
    // Both records carry the load request for slot 4; it is cleared so that a later ProcessRequest
    // does not act on it.
    m_scenes->SetRequest(0, 0);
}

TEST_F(SceneManagerTest, StageLightAndColoursComeFromTheSwitches)
{
    CCheat* cheat = CCheat::GetInstance();
    struct Row {
        int x, y, z;
        float ex, ey, ez;
    };
    // The direction is normalised: (300, 0, -400) has length 500 and gives (0.6, 0, -0.8).
    for (const Row& row : {Row{0, -100, 0, 0.0f, -1.0f, 0.0f}, Row{300, 0, -400, 0.6f, 0.0f, -0.8f}}) {
        cheat->SetValue(CheatId::STAGEDIRLIGHTX, row.x);
        cheat->SetValue(CheatId::STAGEDIRLIGHTY, row.y);
        cheat->SetValue(CheatId::STAGEDIRLIGHTZ, row.z);
        const D3DXVECTOR3 d = GetStageLightDirection();
        EXPECT_NEAR(d.x, row.ex, 1e-5f);
        EXPECT_NEAR(d.y, row.ey, 1e-5f);
        EXPECT_NEAR(d.z, row.ez, 1e-5f);
    }
    // Setting stores hundredths cut towards zero, without normalising: 0.259 becomes 25, not 26,
    // and 1.0 becomes 100 although the vector is longer than 1.
    SetStageLightDirection(D3DXVECTOR3(0.259f, -0.5f, 1.0f));
    EXPECT_EQ(cheat->GetValue(CheatId::STAGEDIRLIGHTX), 25);
    EXPECT_EQ(cheat->GetValue(CheatId::STAGEDIRLIGHTY), -50);
    EXPECT_EQ(cheat->GetValue(CheatId::STAGEDIRLIGHTZ), 100);

    cheat->SetValue(CheatId::STAGEFOGR, 50);
    cheat->SetValue(CheatId::STAGEFOGG, 25);
    // Fog switches are percentages and are not clamped, so 200 comes out as 2.0. Alpha is 1
    // whatever the three switches hold.
    cheat->SetValue(CheatId::STAGEFOGB, 200);
    const D3DXCOLOR fog = GetStageFogColor();
    EXPECT_FLOAT_EQ(fog.r, 0.5f);
    EXPECT_FLOAT_EQ(fog.g, 0.25f);
    EXPECT_FLOAT_EQ(fog.b, 2.0f);
    EXPECT_FLOAT_EQ(fog.a, 1.0f);

    cheat->SetValue(CheatId::GRAVITYFACTOR, 50);
    EXPECT_FLOAT_EQ(GetGravity(), -15.0f);
}

}  // namespace
