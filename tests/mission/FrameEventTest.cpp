// The "<Frame>" event run frame by frame in stage missions with keys pushed through the real
// SDL pump and polled as the frame loop does: message lines and the three waits, the key,
// menu and area jumps, the world, sound and game keywords on the real sound, music, force,
// switch and scene classes, and a time wait carried through a saved game.

#include "core/DataLine.h"
#include "core/DataPath.h"
#include "engine/CCheat.h"
#include "engine/CForceManager.h"
#include "engine/CInput.h"
#include "engine/CInputDevices.h"
#include "engine/CMp3.h"
#include "engine/CScene.h"
#include "engine/CSceneGame.h"
#include "engine/CSceneManager.h"
#include "engine/CSoundEffect.h"
#include "mission/CEvent.h"
#include "mission/CEventFrame.h"
#include "mission/CFramedMessage.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "mission/CStateManager.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/input/InputBackend.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "platform/music/CMciCommandRecording.h"
#include "platform/sound/CSoundRecording.h"
#include "platform/window/CAppWindow.h"
#include "platform/window/CSdlWindow.h"
#include "platform/window/ClockForTests.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/SoundTestWave.h"
#include "tests/support/TestFiles.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <list>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr float kFrame = 1.0f / 60.0f;

CMission* AddStageMission(const char* name, std::initializer_list<const char*> events)
{
    auto* mission = new CMission;
    mission->SetName(name);
    for (const char* line : events) {
        CStringArray fields;
        SplitFields(line, fields, ",", TRUE);
        CEvent* event = CreateEvent(fields[0]);
        event->SetText(GetCommandTextAfterTag(line));
        mission->AddEvent(event);
    }
    mission->SetEnabled(TRUE);
    CMissionManager::GetStageInstance()->AddMission(mission);
    return mission;
}

bool Has(const char* key)
{
    return CStateManager::GetInstance()->HasState(key) != FALSE;
}

CString State(const char* key)
{
    return CStateManager::GetInstance()->GetState(key);
}

int CountPlays(const std::string& sound)
{
    return static_cast<int>(CSoundRecording::LinesStartingWith("Play " + sound).size());
}

// A window whose keys reach the action slots through the pump, a sound device for the 2D
// sounds, and an empty stage mission list.
class FrameEventTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetInputBackendForTests(nullptr);
        SetClockForTests([this] { return m_now; });
        ASSERT_TRUE(m_window.Create(64, 64, FALSE)) << SDL_GetError();
        ASSERT_EQ(CInput::GetInstance()->Create(m_window.GetHwnd()), 0);
        Focus();
        PollOnly();
        CInput::GetInstance()->Flush();
        PollOnly();  // settles the hit-any-key wait's previous flag: nothing pressed
        CEventFrame settle;
        settle.WaitHitAnyKey();

        Touch(ProgramFolderEnvironment::Folder() + "/__common/sound/hitanykey.wav",
              MakeWaveBytes(1, 16, 22050, 2205));
        CSoundEffect::GetInstance()->Create(m_window.GetHwnd());
        CSoundRecording::Enable(true);
        CSoundRecording::Clear();

        ClearMissions();
    }

    void TearDown() override
    {
        ClearMissions();
        CSoundRecording::Enable(false);
        CSoundRecording::Clear();
        CSoundEffect::GetInstance()->Release();
        CInputDevices::GetInstance()->RemoveAllDevices();
        m_window.Destroy();
        SetClockForTests({});
    }

    static void ClearMissions()
    {
        CMissionManager::GetStageInstance()->Clear();
        CStateManager::GetInstance()->RemoveAll();
        CFramedMessage::GetInstance()->Reset();
    }

    void Push(SDL_Scancode scancode, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = scancode;
        e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        e.key.windowID = SDL_GetWindowID(m_window.Sdl().GetWindow());
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    void Focus()
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        e.window.windowID = SDL_GetWindowID(m_window.Sdl().GetWindow());
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    void PollOnly()
    {
        m_now += 16;
        m_window.PumpEvents();
        CInput::GetInstance()->Poll();
    }

    // The frame loop's order: events, the poll, then the stage missions.
    void Frame(float dt = kFrame)
    {
        PollOnly();
        CMissionManager* stage = CMissionManager::GetStageInstance();
        stage->CheckAllConditions(dt);
        stage->RunAllEvents(dt);
    }

    // A key held from this frame on, or let go.
    void Down(SDL_Scancode key) { Push(key, true); }
    void Up(SDL_Scancode key) { Push(key, false); }
    // Pressed and let go between two polls: a press all the same.
    void Tap(SDL_Scancode key)
    {
        Push(key, true);
        Push(key, false);
    }

    DWORD m_now = 10000;
    CAppWindow m_window;
};

TEST_F(FrameEventTest, MessageLineWaitsForANewPressAndChimes)
{
    CMission* mission = AddStageMission(
        "m", {"<Frame>, First line", "<Frame>, Second line", "<State>, [SetStateString], done, yes"});

    // A key pressed before the message appears and still held does not finish it.
    Down(SDL_SCANCODE_LCTRL);
    PollOnly();
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(mission->GetCurrentEvent(), 0);
    Up(SDL_SCANCODE_LCTRL);
    Frame();
    EXPECT_EQ(mission->GetCurrentEvent(), 0);
    EXPECT_EQ(CountPlays("hitanykey.wav"), 0);

    // A new press finishes it with the chime; the next line waits for its own press.
    Tap(SDL_SCANCODE_RETURN);
    Frame();
    EXPECT_EQ(mission->GetCurrentEvent(), 1);
    EXPECT_EQ(CountPlays("hitanykey.wav"), 1);
    Frame();
    Frame();
    EXPECT_EQ(mission->GetCurrentEvent(), 1);

    // Cancel held finishes the wait too (Escape gives menu and cancel).
    Down(SDL_SCANCODE_ESCAPE);
    Frame();
    EXPECT_TRUE(Has("done"));
    EXPECT_EQ(CountPlays("hitanykey.wav"), 2);
    Up(SDL_SCANCODE_ESCAPE);
}

TEST_F(FrameEventTest, WaitsByTimeAndKeys)
{
    struct Case {
        const char* line;
        SDL_Scancode held;   // SDL_SCANCODE_UNKNOWN: none
        int frames;          // frames to the end of the wait (0: never within 200)
    };
    // 2.5 s at 1/60 s ends on the frame whose elapsed time reaches 2.5 - 0.000125.
    const int timeFrames = 150;
    const Case cases[] = {
        {"[TimeWait], 2.5", SDL_SCANCODE_UNKNOWN, timeFrames},
        {"[TimeWait], 2.5", SDL_SCANCODE_LCTRL, timeFrames},  // keys never skip it
        {"[TimeWaitEx], 2.5, FALSE", SDL_SCANCODE_LCTRL, timeFrames},
        {"[TimeWaitEx], 2.5, TRUE", SDL_SCANCODE_UNKNOWN, timeFrames},
        {"[TimeWaitEx], 2.5, TRUE", SDL_SCANCODE_LCTRL, 1},   // jump held
        {"[TimeWaitEx], 2.5, TRUE", SDL_SCANCODE_ESCAPE, 1},  // menu comes with cancel
        {"[TimeWaitEx], 2.5, TRUE", SDL_SCANCODE_RETURN, 1},  // apply
        {"[TimeWaitEx], 2.5", SDL_SCANCODE_UNKNOWN, 1},       // one short: done at once
        {"[TimeWait]", SDL_SCANCODE_UNKNOWN, 1},
        {"[KeyUpWait]", SDL_SCANCODE_UNKNOWN, 1},
        {"[KeyUpWait]", SDL_SCANCODE_DOWN, 0},
        {"[HitAnyKey]", SDL_SCANCODE_UNKNOWN, 0},
        {"[HitAnyKey]", SDL_SCANCODE_ESCAPE, 1},              // cancel held
        {"[HitAnyKey]", SDL_SCANCODE_LCTRL, 0},               // held from before: no new press
    };
    for (const Case& c : cases) {
        ClearMissions();
        const std::string line = std::string("<Frame>, ") + c.line;
        if (c.held != SDL_SCANCODE_UNKNOWN) {
            Down(c.held);
            PollOnly();
            CEventFrame().WaitHitAnyKey();  // the press is old news by the time the line runs
        }
        AddStageMission("w", {line.c_str(), "<State>, [SetStateString], done, yes"});
        int finished = 0;
        for (int frame = 1; frame <= 200 && finished == 0; ++frame) {
            Frame();
            if (Has("done"))
                finished = frame;
        }
        EXPECT_EQ(finished, c.frames) << c.line << " held " << c.held;
        if (c.held != SDL_SCANCODE_UNKNOWN) {
            Up(c.held);
            PollOnly();
        }
    }
    EXPECT_EQ(CountPlays("hitanykey.wav"), 0) << "only message lines chime";
}

TEST_F(FrameEventTest, TimeWaitWaitsAgainAfterAReset)
{
    CEventFrame wait;
    wait.SetText("[TimeWait], 2.5");
    int frames = 0;
    while (!wait.Execute(kFrame) && frames < 1000)
        ++frames;
    EXPECT_EQ(frames + 1, 150);
    EXPECT_TRUE(wait.Execute(kFrame));
    wait.Reset();
    EXPECT_FALSE(wait.Execute(kFrame));
}

TEST_F(FrameEventTest, KeyMenuAndAreaJumps)
{
    enum Input { None, TapReturn, HoldJump, HoldDown, HoldEscape };
    struct Case {
        const char* jump;
        Input input;
        bool taken;
    };
    const Case cases[] = {
        {":JumpIfHitAnyKey, T", None, false},
        {":JumpIfHitAnyKey, T", TapReturn, true},
        {":JumpIfHitAnyKey, T", HoldJump, false},  // held from before: no press this poll
        {":JumpIfPressKey, T, jump", HoldJump, true},
        {":JumpIfPressKey, T, Jump", HoldJump, true},   // names in any case
        {":JumpIfPressKey, T, jump", HoldDown, false},
        {":JumpIfPressKey, T, back", HoldDown, true},
        {":JumpIfPressKey, T, jump", None, false},
        {":JumpIfPressKey, T, nonsense", HoldDown, true},  // unknown name: any action held
        {":JumpIfPressKey, T", HoldDown, true},            // no name: any action held
        {":JumpIfPressKey, T", None, false},
        {":JumpIfPressKey, T, cancel", HoldEscape, true},
        {":JumpIfMenu, T", None, false},                    // no scene
        {":JumpIfArea, T, hero, door", HoldDown, false},   // no such entity
        {":JumpIfArea, T, hero", None, false},             // one short
        {":JumpIfHitAnyKey", TapReturn, false},            // one short
    };
    for (const Case& c : cases) {
        ClearMissions();
        if (c.input == HoldJump || c.input == HoldDown || c.input == HoldEscape) {
            const SDL_Scancode key = c.input == HoldJump ? SDL_SCANCODE_LCTRL
                                     : c.input == HoldDown ? SDL_SCANCODE_DOWN
                                                           : SDL_SCANCODE_ESCAPE;
            Down(key);
            PollOnly();  // the press is taken by this poll; the key stays held
        }
        if (c.input == TapReturn)
            Tap(SDL_SCANCODE_RETURN);
        const std::string line = std::string("<Frame>, ") + c.jump;
        CMission* mission = AddStageMission(
            "j", {line.c_str(), "<State>, [SetStateString], fell, yes", "<Frame>, :T:",
                  "<State>, [SetStateString], arrived, yes"});
        Frame();
        EXPECT_EQ(Has("fell"), !c.taken) << c.jump;
        if (c.taken) {
            // A taken key jump answers 0: the label line runs next frame.
            EXPECT_FALSE(Has("arrived")) << c.jump;
            EXPECT_EQ(mission->GetCurrentEvent(), 2) << c.jump;
        } else {
            EXPECT_TRUE(Has("arrived")) << c.jump;
        }
        for (SDL_Scancode key : {SDL_SCANCODE_LCTRL, SDL_SCANCODE_DOWN, SDL_SCANCODE_ESCAPE})
            Up(key);
        PollOnly();
        PollOnly();
    }
}

TEST_F(FrameEventTest, JumpIfMenuFollowsTheGameScenesMenu)
{
    CSceneManager* scenes = CSceneManager::GetInstance();
    scenes->SetScene(CSceneManager::SceneGame);
    ASSERT_NE(scenes->GetScene(), nullptr);
    for (bool open : {false, true}) {
        ClearMissions();
        if (open)
            scenes->OpenMenu(CSceneGame::kMenuGame);
        AddStageMission("j", {"<Frame>, :JumpIfMenu, T", "<State>, [SetStateString], fell, yes",
                              "<Frame>, :T:"});
        Frame();
        EXPECT_EQ(Has("fell"), !open);
    }
    scenes->DeleteScene();
}

class FrameKeywordTest : public FrameEventTest {
protected:
    void SetUp() override
    {
        FrameEventTest::SetUp();
        Touch(ProgramFolderEnvironment::Folder() + "/__common/sound/chime.wav",
              MakeWaveBytes(1, 16, 22050, 2205));
        Touch(ProgramFolderEnvironment::Folder() + "/__common/sound/theme.wav",
              MakeWaveBytes(1, 16, 22050, 22050));
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetValue(CheatId::MUSICVOLUME, 40);
        cheat->SetEnabled(CheatId::WORLDSTOP, FALSE);
        cheat->SetEnabled(CheatId::FILESAVE, FALSE);
        cheat->SetEnabled(CheatId::FILELOAD, FALSE);
        cheat->SetEnabled(CheatId::TESTPILOT, FALSE);
        CForceManager::GetInstance()->RemoveAll();
        CMp3::GetInstance()->Stop();
        m_mci.Clear();
    }
    void TearDown() override
    {
        CMp3::GetInstance()->Stop();
        CForceManager::GetInstance()->RemoveAll();
        CSceneManager::GetInstance()->DeleteScene();
        CSceneManager::GetInstance()->SetReservedText("");
        CCheat::GetInstance()->SetEnabled(CheatId::TESTPILOT, FALSE);
        CCheat::GetInstance()->SetEnabled(CheatId::WORLDSTOP, FALSE);
        FrameEventTest::TearDown();
    }

    // Runs one "<Frame>" line alone (as the one-shot line runner does) and answers its answer.
    static BOOL Run(const char* text)
    {
        CEventFrame event;
        event.SetText(text);
        return event.Execute(0.0f);
    }

    CMciCommandRecording m_mci;
};

TEST_F(FrameKeywordTest, SoundMusicAndForces)
{
    CStateManager::GetInstance()->SetState("tune", "theme.wav");
    EXPECT_TRUE(Run("[SoundEffect], chime.wav"));
    EXPECT_EQ(CountPlays("chime.wav"), 1);
    EXPECT_TRUE(Run("[SoundEffect]"));
    EXPECT_EQ(CSoundRecording::LinesStartingWith("Play ").size(), 1u);

    m_mci.Clear();
    EXPECT_TRUE(Run("[BGMPlay], tune"));  // the name read through the store
    const std::string open =
        "open \"" + std::string(ResolveSoundPath("theme.wav").View()) + "\" alias mp3music";
    const std::vector<std::string> play = {
        "stop mp3music wait", "close mp3music wait",                    // Stop
        "stop mp3music wait", "close mp3music wait", open,              // Play, looped
        "seek mp3music to start", "play mp3music NOTIFY", "setaudio mp3music volume to 400",
        "setaudio mp3music volume to 400",                               // SetVolume(MUSICVOLUME)
    };
    EXPECT_EQ(m_mci.Commands(), play);
    EXPECT_TRUE(CMp3::GetInstance()->IsPlaying());
    EXPECT_TRUE(CMp3::GetInstance()->IsLoop());
    m_mci.Clear();
    EXPECT_TRUE(Run("[BGMPlay], theme.wav"));  // the same music starts again from its start
    EXPECT_EQ(m_mci.Commands(), play);

    EXPECT_TRUE(Run("[BGMFadeOut], 2"));
    EXPECT_TRUE(CMp3::GetInstance()->IsFading());
    m_mci.Clear();
    EXPECT_TRUE(Run("[BGMPlay]"));
    EXPECT_TRUE(Run("[BGMFadeOut]"));
    EXPECT_TRUE(m_mci.Commands().empty());

    CStateManager::GetInstance()->SetState("strength", "0.75");
    EXPECT_TRUE(Run("[ForceFeedback], hit, Low, 0.1, strength, 0, 0.5, TRUE"));
    EXPECT_TRUE(Run("[ForceFeedback], hit, low, 0, 1, 1, 0.2, FALSE"));  // exact word: high
    EXPECT_TRUE(Run("[ForceFeedback], other, High, 0, 1, 1, 0.2, FALSE"));
    EXPECT_TRUE(Run("[ForceFeedback], short, Low, 0, 1, 1, 0.2"));        // one short
    const std::list<TForce>& forces = CForceManager::GetInstance()->GetForces();
    ASSERT_EQ(forces.size(), 3u);
    const TForce& first = forces.front();
    EXPECT_EQ(first.strName, "hit");
    EXPECT_EQ(first.nMotor, 0);
    EXPECT_FLOAT_EQ(first.fStart, 0.1f);
    EXPECT_FLOAT_EQ(first.fFrom, 0.75f);
    EXPECT_FLOAT_EQ(first.fTo, 0.0f);
    EXPECT_FLOAT_EQ(first.fLength, 0.5f);
    EXPECT_TRUE(first.bLoop);
    EXPECT_EQ(first.fElapsed, 0.0f);
    EXPECT_EQ(std::next(forces.begin())->nMotor, 1);
    EXPECT_TRUE(Run("[RemoveFeedback], hit"));
    ASSERT_EQ(forces.size(), 1u);
    EXPECT_EQ(forces.front().strName, "other");
    EXPECT_TRUE(Run("[RemoveFeedback]"));
    EXPECT_EQ(forces.size(), 1u);
}

TEST_F(FrameKeywordTest, WorldAndGameSwitches)
{
    CCheat* cheat = CCheat::GetInstance();
    CSceneManager* scenes = CSceneManager::GetInstance();

    EXPECT_TRUE(Run("[WorldStop], TRUE"));
    EXPECT_TRUE(cheat->IsEnabled(CheatId::WORLDSTOP));
    EXPECT_TRUE(Run("[WorldStop]"));
    EXPECT_TRUE(cheat->IsEnabled(CheatId::WORLDSTOP));
    EXPECT_TRUE(Run("[WorldStop], FALSE"));
    EXPECT_FALSE(cheat->IsEnabled(CheatId::WORLDSTOP));

    EXPECT_TRUE(Run("[DirectionalLight], 0.5, -1, 0"));
    EXPECT_EQ(cheat->GetValue(CheatId::STAGEDIRLIGHTX), 50);
    EXPECT_EQ(cheat->GetValue(CheatId::STAGEDIRLIGHTY), -100);
    EXPECT_EQ(cheat->GetValue(CheatId::STAGEDIRLIGHTZ), 0);
    EXPECT_TRUE(Run("[DirectionalLight], 1, 1"));
    EXPECT_EQ(cheat->GetValue(CheatId::STAGEDIRLIGHTX), 50);

    const CString wallpaper = scenes->GetWallpaper();
    EXPECT_TRUE(Run("[WallPaper]"));
    EXPECT_EQ(scenes->GetWallpaper(), wallpaper);
    EXPECT_TRUE(Run("[WallPaper], night.bmp"));
    EXPECT_EQ(scenes->GetWallpaper(), "night.bmp");
    scenes->SetWallpaper(wallpaper);

    EXPECT_TRUE(Run("[QuickSave]"));
    EXPECT_TRUE(cheat->IsEnabled(CheatId::FILESAVE));
    EXPECT_EQ(cheat->GetValue(CheatId::FILESAVE), 99);
    EXPECT_FALSE(cheat->IsEnabled(CheatId::FILELOAD));
    EXPECT_TRUE(Run("[QuickLoad]"));
    EXPECT_TRUE(cheat->IsEnabled(CheatId::FILELOAD));
    EXPECT_EQ(cheat->GetValue(CheatId::FILELOAD), 99);
    cheat->SetEnabled(CheatId::FILESAVE, FALSE);
    cheat->SetEnabled(CheatId::FILELOAD, FALSE);
}

TEST_F(FrameKeywordTest, SaveRecordsTheVariableAndOpensTheSaveMenuOutsideTestPlay)
{
    CSceneManager* scenes = CSceneManager::GetInstance();
    scenes->SetScene(CSceneManager::SceneGame);
    auto* game = dynamic_cast<CSceneGame*>(scenes->GetScene());
    ASSERT_NE(game, nullptr);

    CCheat::GetInstance()->SetEnabled(CheatId::TESTPILOT, TRUE);
    EXPECT_TRUE(Run("[Save], slotText"));
    EXPECT_EQ(scenes->GetReservedText(), "slotText");
    EXPECT_FALSE(game->IsMenuOpen());

    CCheat::GetInstance()->SetEnabled(CheatId::TESTPILOT, FALSE);
    CStateManager::GetInstance()->SetState("where", "not read");
    EXPECT_TRUE(Run("[Save], where"));  // the name as written
    EXPECT_EQ(scenes->GetReservedText(), "where");
    EXPECT_TRUE(game->IsMenuOpen());
    EXPECT_EQ(game->GetSubState(), CSceneGame::kSaveMenu);

    EXPECT_TRUE(Run("[Save]"));
    EXPECT_EQ(scenes->GetReservedText(), "");
}

TEST_F(FrameKeywordTest, StatisticsStoresThePlayTime)
{
    CSceneManager* scenes = CSceneManager::GetInstance();
    struct Case {
        float seconds;
        const char* text;
    };
    const Case cases[] = {
        {3725.9f, "01:02'05"},
        {360000.0f, "100:00'00"},
        {59.99f, "00:00'59"},
        {0.0f, "00:00'00"},
        {1.0e12f, "596523:14'07"},  // saturates at the largest int
    };
    scenes->SetScene(CSceneManager::SceneGame);
    ASSERT_NE(scenes->GetScene(), nullptr);
    CStateManager::GetInstance()->SetState("played", "elsewhere");
    for (const Case& c : cases) {
        scenes->GetScene()->SetPassedTime(c.seconds);
        EXPECT_TRUE(Run("[Statistics], played"));
        EXPECT_EQ(State("played"), c.text) << c.seconds;  // the name as written, not its value
    }
    EXPECT_FALSE(Has("elsewhere"));
    scenes->DeleteScene();
    EXPECT_TRUE(Run("[Statistics], played"));
    EXPECT_EQ(State("played"), "00:00'00") << "no scene, no play time";
}

// A game saved while a time wait runs: the loaded wait ends after the time that was left.
TEST_F(FrameEventTest, SavedTimeWaitResumesWithTheRemainingTime)
{
    AddStageMission("w", {"<Frame>, [TimeWait], 1", "<State>, [SetStateString], done, yes"});
    for (int i = 0; i < 36; ++i)
        Frame();  // 0.6 s
    ASSERT_FALSE(Has("done"));

    CMemFile stored;
    {
        CArchive ar(&stored, CArchive::store);
        ASSERT_TRUE(CMissionManager::GetStageInstance()->Serialize(ar));
    }
    ClearMissions();
    CMemFile source(stored.Data());
    {
        CArchive ar(&source, CArchive::load);
        ASSERT_TRUE(CMissionManager::GetStageInstance()->Serialize(ar));
    }
    int frames = 0;
    while (!Has("done") && frames < 100) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 24) << "0.4 s were left";
}

}  // namespace
