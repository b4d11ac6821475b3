// The "<Frame>" event run frame by frame in stage missions with keys pushed through the real
// SDL pump and polled as the frame loop does: message lines and the three waits, the key,
// menu and area jumps, the world, sound and game keywords on the real sound, music, force,
// switch and scene classes, and a time wait carried through a saved game.

#include "app/CSceneGame.h"
#include "core/DataLine.h"
#include "core/DataPath.h"
#include "engine/CCheat.h"
#include "engine/CEvent.h"
#include "engine/CForceManager.h"
#include "engine/CInput.h"
#include "engine/CInputDevices.h"
#include "engine/CMp3.h"
#include "engine/CScene.h"
#include "engine/CSceneManager.h"
#include "engine/CSoundEffect.h"
#include "engine/CStateManager.h"
#include "mission/CEventFrame.h"
#include "mission/CFramedMessage.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/input/InputBackend.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "platform/music/CMciCommandRecording.h"
#include "platform/sound/CSoundRecording.h"
#include "platform/window/CAppWindow.h"
#include "platform/window/CSdlWindow.h"
#include "platform/window/ClockForTests.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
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

// Registered while the program's statics are set up, before the tests start. Google Test takes
// over the environment object and deletes it, so it must not be deleted here.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// The length of one frame in seconds. The frame counts expected below come from it: 2.5 s are 150
// frames and 1 s is 60.
constexpr float kFrame = 1.0f / 60.0f;

// Builds a mission from complete lines. The split serves only to find the tag, and the text is cut
// from the unsplit line so that quotes and separators survive. The mission and its events are
// handed on as raw pointers and are not deleted here. The mission is enabled without any
// condition, so the next Frame starts it.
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

// Most missions here end with a line that sets a variable such as "done". Asking for it shows
// whether the mission got past the line under test.
bool Has(const char* key)
{
    return CStateManager::GetInstance()->HasState(key) != FALSE;
}

CString State(const char* key)
{
    return CStateManager::GetInstance()->GetState(key);
}

// Counts the recorded plays whose file name starts with the given text, since the recording was
// last cleared.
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
        // The clock reads a member, so time moves only when a test polls, and the result does not
        // depend on how fast the machine runs.
        SetClockForTests([this] { return m_now; });
        ASSERT_TRUE(m_window.Create(64, 64, FALSE)) << SDL_GetError();
        // An answer of 0 means success here, so this is not a check for FALSE.
        ASSERT_EQ(CInput::GetInstance()->Create(m_window.GetHwnd()), 0);
        Focus();
        PollOnly();
        CInput::GetInstance()->Flush();
        PollOnly();  // settles the hit-any-key wait's previous flag: nothing pressed
        // A throw-away event is enough, because the memory of what was pressed is shared by all
        // frame events and not kept in each one. Without this call a key state left by an earlier
        // test could count in the first wait.
        CEventFrame settle;
        settle.WaitHitAnyKey();

        // The chime has to exist as a file before a message line asks for it, as the plays counted
        // by the tests go through the real sound class.
        Touch(ProgramFolderEnvironment::Folder() + "/__common/sound/hitanykey.wav",
              MakeWaveBytes(1, 16, 22050, 2205));
        CSoundEffect::GetInstance()->Create(m_window.GetHwnd());
        CSoundRecording::Enable(true);
        // Cleared after switching on, so that the counts start from zero for each test.
        CSoundRecording::Clear();

        // Comes last so that every test begins with an empty mission list and overlay, whatever
        // the steps above have touched.
        ClearMissions();
    }

    // Takes things down in the order of their dependence: missions first, then the sound and input
    // devices that were created on the window's handle, and the window after them.
    void TearDown() override
    {
        ClearMissions();
        CSoundRecording::Enable(false);
        CSoundRecording::Clear();
        CSoundEffect::GetInstance()->Release();
        CInputDevices::GetInstance()->RemoveAllDevices();
        m_window.Destroy();
        // The clock function holds a pointer to this fixture, which is about to be destroyed, so
        // it has to be taken out before the test ends.
        SetClockForTests({});
    }

    // Called before and after each test and also between the rows of a table, so that one row's
    // mission, variables and overlay cannot reach the next.
    static void ClearMissions()
    {
        ResetGameSingletons();
        CFramedMessage* overlay = CFramedMessage::GetInstance();
        overlay->Reset();
        // Setting a light with no fade time only arranges the change. The call to FrameMove after
        // it carries it out, and so the order matters.
        overlay->SetIllumination(0.0f, 0.0f);
        overlay->FrameMove(0.0f);
        // The "draw" key can switch the message record on and leave it open, and an open record
        // would carry over into the next row or test.
        CCheat::GetInstance()->SetEnabled(CheatId::MESSAGERECORD, FALSE);
        CCheat::GetInstance()->SetValue(CheatId::MESSAGERECORDCOUNT, 20);
    }

    // Only puts the event into the SDL queue. The game sees it at the next PumpEvents, so several
    // pushes before one poll all arrive together.
    void Push(SDL_Scancode scancode, bool down) { PushScancode(scancode, down, false, m_window.Sdl().GetWindow()); }

    void Focus() { PushFocusGained(m_window.Sdl().GetWindow()); }

    // Moves input on without running any mission, which lets a press grow old before a line starts
    // or a release pass between two cases. The clock goes forward 16 ms on each poll, apart from
    // the frame time that Frame hands to missions and overlay.
    void PollOnly()
    {
        m_now += 16;
        m_window.PumpEvents();
        CInput::GetInstance()->Poll();
    }

    // The frame loop's order: events, the poll, the stage missions, then the overlay.
    void Frame(float dt = kFrame)
    {
        PollOnly();
        CMissionManager* stage = CMissionManager::GetStageInstance();
        stage->CheckAllConditions(dt);
        stage->RunAllEvents(dt);
        CFramedMessage::GetInstance()->FrameMove(dt);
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

    // Milliseconds shown by the test clock. It only goes up during a test, by 16 for each poll.
    DWORD m_now = 10000;
    CAppWindow m_window;
};

TEST_F(FrameEventTest, MessageLineWaitsForANewPressAndChimes)
{
    CFramedMessage* overlay = CFramedMessage::GetInstance();
    CMission* mission = AddStageMission(
        "m", {"<Frame>, First line", "<Frame>, Second line", "<State>, [SetStateString], done, yes"});

    // A key pressed before the message appears and still held does not finish it.
    Down(SDL_SCANCODE_LCTRL);
    // This poll takes the press while no message is showing yet. From the first frame on the key
    // is merely held, so the three frames that follow leave the mission at its first line.
    PollOnly();
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(mission->GetCurrentEvent(), 0);
    // Letting go is not a press either: the line has to stay, and no chime may sound.
    Up(SDL_SCANCODE_LCTRL);
    Frame();
    EXPECT_EQ(mission->GetCurrentEvent(), 0);
    EXPECT_EQ(CountPlays("hitanykey.wav"), 0);
    EXPECT_EQ(overlay->GetText(), "First line");
    EXPECT_EQ(overlay->GetRecordCount(), 1) << "a waiting message is recorded once";
    EXPECT_TRUE(overlay->IsHitAnyKey()) << "the prompt shows while it waits";

    // A new press finishes it with the chime; the next line waits for its own press.
    Tap(SDL_SCANCODE_RETURN);
    // One frame does two things: the first line ends with its chime, and the second starts at
    // once. That is why the overlay already shows the second text and the record count has gone up
    // to 2.
    Frame();
    EXPECT_EQ(mission->GetCurrentEvent(), 1);
    EXPECT_EQ(CountPlays("hitanykey.wav"), 1);
    EXPECT_EQ(overlay->GetText(), "Second line") << "the mission goes on in the same frame";
    EXPECT_EQ(overlay->GetRecordCount(), 2);
    EXPECT_TRUE(overlay->IsHitAnyKey()) << "the same press does not finish it";
    Frame();
    EXPECT_EQ(mission->GetCurrentEvent(), 1);

    // Cancel held finishes the wait too (Escape gives menu and cancel).
    Down(SDL_SCANCODE_ESCAPE);
    Frame();
    EXPECT_TRUE(Has("done"));
    // Two chimes for two finished messages, so the cancel key sounds just as an ordinary press
    // does.
    EXPECT_EQ(CountPlays("hitanykey.wav"), 2);
    Up(SDL_SCANCODE_ESCAPE);
}

TEST_F(FrameEventTest, MessageLinesShowVariablesRecordRepeatsOnceAndDrawOpensTheRecord)
{
    CFramedMessage* overlay = CFramedMessage::GetInstance();
    // The part between the two "#" signs becomes the name line, "Ann", and the rest becomes the
    // body. "%who%" is replaced only in the body, while GetText still gives the value as it was
    // stored.
    CStateManager::GetInstance()->SetState("greeting", "#Ann#Hello, %who%");
    CStateManager::GetInstance()->SetState("who", "Bob");
    CMission* mission = AddStageMission(
        "m", {"<Frame>, [FrameVisible], TRUE, TRUE, TRUE", "<Frame>, greeting", "<Frame>, greeting",
              "<Frame>, \"Tea, or coffee?\"", "<Frame>", "<State>, [SetStateString], done, yes"});
    // "[FrameVisible]" is done at once, so after this single frame the mission already stands at
    // its second event, the first greeting, with index 1.
    Frame();
    EXPECT_EQ(overlay->GetText(), "#Ann#Hello, %who%") << "a state name shows its value";
    EXPECT_EQ(overlay->GetNameLine(), "Ann");
    EXPECT_EQ(overlay->GetBody(), "Hello, Bob");

    // "draw" pressed while the prompt and the text show opens the record instead.
    Tap(SDL_SCANCODE_LSHIFT);
    // The key that opens the record must not also finish the message: the index stays at 1 and
    // there is no chime.
    Frame();
    EXPECT_TRUE(CCheat::GetInstance()->IsEnabled(CheatId::MESSAGERECORD));
    EXPECT_EQ(mission->GetCurrentEvent(), 1);
    EXPECT_EQ(CountPlays("hitanykey.wav"), 0);
    CCheat::GetInstance()->SetEnabled(CheatId::MESSAGERECORD, FALSE);
    Frame();  // a press on the very next poll would not be new

    Tap(SDL_SCANCODE_RETURN);
    Frame();
    EXPECT_EQ(mission->GetCurrentEvent(), 2);
    Frame();
    EXPECT_EQ(mission->GetCurrentEvent(), 2) << "an equal line waits for its own press";
    EXPECT_EQ(overlay->GetRecordCount(), 1) << "and is recorded once";
    Tap(SDL_SCANCODE_RETURN);
    Frame();
    // The frame after each press gives the input one poll without a new key, so that the next tap
    // counts as new.
    Frame();
    EXPECT_EQ(overlay->GetText(), "Tea, or coffee?") << "quotes keep the separators";
    Tap(SDL_SCANCODE_RETURN);
    Frame();
    Frame();
    EXPECT_EQ(overlay->GetText(), "") << "an empty line is a message too";
    EXPECT_FALSE(Has("done"));
    Tap(SDL_SCANCODE_RETURN);
    Frame();
    EXPECT_TRUE(Has("done"));
    // Four message lines were finished by four presses of Return, at indexes 1 to 4. The press
    // that opened the record adds none.
    EXPECT_EQ(CountPlays("hitanykey.wav"), 4);
}

// The choice runs on the menu base's radio buttons, driven by keys through the pump.
TEST_F(FrameEventTest, RadioChoiceStoresTheAnswer)
{
    // Pressing and releasing cancel are separate steps because the choice has to remain open
    // through both of those frames, while one tap is enough for the other keys.
    enum Step { Back, Apply, PressCancel, ReleaseCancel };
    struct Case {
        const char* items;
        std::vector<Step> steps;
        const char* answer;
    };
    // The part before the first "/" is the caption and the others are the buttons, with the first
    // one chosen at the start. One step down from Tea gives Coffee. Three steps go to Coffee,
    // Water and round to Tea. Cancel stores the caption, whichever button was chosen at the time.
    const Case cases[] = {
        {"Drink?/Tea/Coffee/Water", {Back, Apply}, "Coffee"},
        {"Drink?/Tea/Coffee/Water", {Apply}, "Tea"},
        {"Drink?/Tea/Coffee/Water", {Back, Back, Back, Apply}, "Tea"},  // wraps round
        {"Drink?/Tea/Coffee/Water", {Back, PressCancel, ReleaseCancel}, "Drink?"},
        {"/Tea/Coffee", {PressCancel, ReleaseCancel}, ""},  // cancel with an empty caption
        {"Just a line", {Apply}, ""},                       // no "/": nothing to choose
    };
    for (const Case& c : cases) {
        // Needed for each row, as the answer and the "done" mark of the row before would otherwise
        // satisfy the checks.
        ClearMissions();
        CStateManager::GetInstance()->SetState("items", c.items);
        CFramedMessage* overlay = CFramedMessage::GetInstance();
        AddStageMission("r", {"<Frame>, [RadioButton], answer, items",
                              "<State>, [SetStateString], done, yes"});
        Frame();
        // The choice is open after one frame even for a text without "/", where it still waits for
        // a key.
        ASSERT_TRUE(overlay->HasRadioButtons()) << c.items;
        for (Step step : c.steps) {
            if (step == Back)
                Tap(SDL_SCANCODE_DOWN);
            else if (step == Apply)
                Tap(SDL_SCANCODE_RETURN);
            else
                Push(SDL_SCANCODE_ESCAPE, step == PressCancel);
            Frame();
            // The line never ends in the same frame as a key step. The answer is taken up in the
            // extra frame after this loop.
            EXPECT_FALSE(Has("done")) << c.items;
        }
        Frame();
        EXPECT_TRUE(Has("done")) << c.items;
        EXPECT_EQ(State("answer"), c.answer) << c.items;
        EXPECT_FALSE(overlay->HasRadioButtons()) << c.items;
        // A poll without keys, so that the last tap is no longer new when the next row opens its
        // choice.
        PollOnly();
    }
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
    // The waits differ in what may cut them short. "[TimeWait]" takes no notice of keys, and
    // "[TimeWaitEx]" does so only with TRUE as its last argument. In the last rows a held cancel
    // ends "[HitAnyKey]" at once, but a held jump key does not, since it would need a new press.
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
            // Takes the press before the mission exists, so the line under test meets a key that
            // is already held.
            PollOnly();
            CEventFrame().WaitHitAnyKey();  // the press is old news by the time the line runs
        }
        AddStageMission("w", {line.c_str(), "<State>, [SetStateString], done, yes"});
        int finished = 0;
        // The limit of 200 frames lies above the longest expected wait of 150, so a row that
        // expects 0 really stands for a wait that has not ended.
        for (int frame = 1; frame <= 200 && finished == 0; ++frame) {
            Frame();
            // The line that sets "done" runs in the very frame that ends the wait, so this frame
            // number is the length of the wait itself.
            if (Has("done"))
                finished = frame;
        }
        EXPECT_EQ(finished, c.frames) << c.line << " held " << c.held;
        if (c.held != SDL_SCANCODE_UNKNOWN) {
            Up(c.held);
            PollOnly();
        }
    }
    // The Escape row of "[HitAnyKey]" does finish, and it still makes no sound.
    EXPECT_EQ(CountPlays("hitanykey.wav"), 0) << "only message lines chime";
}

TEST_F(FrameEventTest, TimeWaitWaitsAgainAfterAReset)
{
    CEventFrame wait;
    wait.SetText("[TimeWait], 2.5");
    int frames = 0;
    // Counts just the calls that answered FALSE. The call that ends the wait leaves the loop
    // uncounted, so 149 unfinished frames and the last one make 150.
    while (!wait.Execute(kFrame) && frames < 1000)
        ++frames;
    EXPECT_EQ(frames + 1, 150);
    // A finished wait stays finished however often it is run. It takes Reset to make it count from
    // the start again, as a repeated mission would need.
    EXPECT_TRUE(wait.Execute(kFrame));
    wait.Reset();
    EXPECT_FALSE(wait.Execute(kFrame));
}

TEST_F(FrameEventTest, KeyMenuAndAreaJumps)
{
    // A tap is still new when the line runs, while a held key has already been taken by an earlier
    // poll. The two kinds of key jump differ in exactly this.
    enum Input { None, TapReturn, HoldJump, HoldDown, HoldEscape };
    struct Case {
        const char* jump;
        Input input;
        bool taken;
    };
    // "jump", "back" and "cancel" are the left control, down and Escape keys of this table. An
    // unknown action name behaves like a missing one and accepts any held action, so "nonsense"
    // jumps with the down key. A missing label or a missing argument leaves the mission running on
    // to the next line.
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
        // A label the mission does not hold: goes on at once, as when not taken.
        {":JumpIfHitAnyKey, Nowhere", TapReturn, false},
        {":JumpIfPressKey, Nowhere, jump", HoldJump, false},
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
        // The tap is only queued here. The poll inside Frame picks it up, so it counts as new in
        // just the frame that runs the jump.
        if (c.input == TapReturn)
            Tap(SDL_SCANCODE_RETURN);
        const std::string line = std::string("<Frame>, ") + c.jump;
        // Four events: the jump at 0, the "fell" mark at 1, the label at 2 and the "arrived" mark
        // at 3. A jump that is taken skips index 1 and stops at 2 for this frame. One that is not
        // taken runs all four in the same frame.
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
        // Releases all three keys, whichever the row held. The two polls after it take the
        // releases and then one state with nothing new, so no key reaches the next row.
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
    // The closed case has to come first, as the menu is opened in the second round and not closed
    // again by this loop.
    for (bool open : {false, true}) {
        ClearMissions();
        if (open)
            scenes->OpenMenu(CSceneGame::kMenuGame);
        AddStageMission("j", {"<Frame>, :JumpIfMenu, T", "<State>, [SetStateString], fell, yes",
                              "<Frame>, :T:"});
        Frame();
        EXPECT_EQ(Has("fell"), !open);
    }
    // The scene belongs to a singleton. Left in place it would change tests that count on having
    // no scene, such as the ":JumpIfMenu" row above.
    scenes->DeleteScene();
}

// Tries single keywords by running one event directly, without a mission or a frame loop, and
// looks at the real classes that the keyword acts on. It uses the window, sound and input of its
// base and adds wave files and known switch values.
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
        // Music volume is a percentage in the registry and ten times that in the music command, so
        // 40 shows up below as "volume to 400".
        cheat->SetValue(CheatId::MUSICVOLUME, 40);
        cheat->SetEnabled(CheatId::WORLDSTOP, FALSE);
        cheat->SetEnabled(CheatId::FILESAVE, FALSE);
        cheat->SetEnabled(CheatId::FILELOAD, FALSE);
        cheat->SetEnabled(CheatId::TESTPILOT, FALSE);
        ResetGameSingletons();
        CMp3::GetInstance()->Stop();
        // Cleared after Stop, because stopping the music may itself send commands that no test
        // wants to see.
        m_mci.Clear();
    }
    void TearDown() override
    {
        CMp3::GetInstance()->Stop();
        ResetGameSingletons();
        // A scene made by a test, its menu and the reserved text would otherwise live on in the
        // scene manager.
        CSceneManager::GetInstance()->DeleteScene();
        CSceneManager::GetInstance()->SetReservedText("");
        CCheat::GetInstance()->SetEnabled(CheatId::TESTPILOT, FALSE);
        CCheat::GetInstance()->SetEnabled(CheatId::WORLDSTOP, FALSE);
        // The base goes last, as it destroys the window on which the sound and input devices were
        // created.
        FrameEventTest::TearDown();
    }

    // Runs one "<Frame>" line alone (as the one-shot line runner does) and answers its answer.
    static BOOL Run(const char* text)
    {
        CEventFrame event;
        event.SetText(text);
        // With no time passing, a line that fades only sets up its fade. A test that wants to see
        // the effect has to call the overlay's FrameMove afterwards.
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
    // Still a single play: the keyword without a file name is done but makes no sound.
    EXPECT_EQ(CSoundRecording::LinesStartingWith("Play ").size(), 1u);

    m_mci.Clear();
    EXPECT_TRUE(Run("[BGMPlay], tune"));  // the name read through the store
    const std::string open =
        "open \"" + std::string(ResolveSoundPath("theme.wav").View()) + "\" alias mp3music";
    // Starting music sends the stop and close pair twice, once for the explicit stop and once more
    // as part of playing. The volume is also set twice. The order matters, since the whole list is
    // compared.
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
    // The same list again, so the keyword does not notice that this file is already playing and
    // does not leave it running.
    EXPECT_EQ(m_mci.Commands(), play);

    EXPECT_TRUE(Run("[BGMFadeOut], 2"));
    EXPECT_TRUE(CMp3::GetInstance()->IsFading());
    // Cleared after the fade has begun, so the empty list below speaks only for the two lines
    // without an argument.
    m_mci.Clear();
    EXPECT_TRUE(Run("[BGMPlay]"));
    EXPECT_TRUE(Run("[BGMFadeOut]"));
    EXPECT_TRUE(m_mci.Commands().empty());

    CStateManager::GetInstance()->SetState("strength", "0.75");
    // The arguments after the name are motor, start, from, to, length and loop. "strength" is read
    // through the store and gives the 0.75 checked below, and "Low" picks motor 0.
    EXPECT_TRUE(Run("[ForceFeedback], hit, Low, 0.1, strength, 0, 0.5, TRUE"));
    EXPECT_TRUE(Run("[ForceFeedback], hit, low, 0, 1, 1, 0.2, FALSE"));  // exact word: high
    EXPECT_TRUE(Run("[ForceFeedback], other, High, 0, 1, 1, 0.2, FALSE"));
    EXPECT_TRUE(Run("[ForceFeedback], short, Low, 0, 1, 1, 0.2"));        // one short
    // Refers to the manager's own list and not to a copy, so the sizes checked after each removal
    // are current. The reference to the first force must not be used any more once "hit" has been
    // removed.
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
    // Three forces become one, because a removal takes away all forces of that name and not just
    // the first.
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
    // Without its argument the keyword leaves the switch as it is. It neither toggles it nor takes
    // the gap for FALSE.
    EXPECT_TRUE(Run("[WorldStop]"));
    EXPECT_TRUE(cheat->IsEnabled(CheatId::WORLDSTOP));
    EXPECT_TRUE(Run("[WorldStop], FALSE"));
    EXPECT_FALSE(cheat->IsEnabled(CheatId::WORLDSTOP));

    EXPECT_TRUE(Run("[DirectionalLight], 0.5, -1, 0"));
    // The registry holds whole numbers, so each part of the direction is stored times 100: 0.5
    // gives 50 and -1 gives -100.
    EXPECT_EQ(cheat->GetValue(CheatId::STAGEDIRLIGHTX), 50);
    EXPECT_EQ(cheat->GetValue(CheatId::STAGEDIRLIGHTY), -100);
    EXPECT_EQ(cheat->GetValue(CheatId::STAGEDIRLIGHTZ), 0);
    EXPECT_TRUE(Run("[DirectionalLight], 1, 1"));
    // Two of three parts are not enough. X would be 100 had the line been used in part.
    EXPECT_EQ(cheat->GetValue(CheatId::STAGEDIRLIGHTX), 50);

    // Kept so that it can be put back at the end, as the scene manager outlives this test.
    const CString wallpaper = scenes->GetWallpaper();
    EXPECT_TRUE(Run("[WallPaper]"));
    EXPECT_EQ(scenes->GetWallpaper(), wallpaper);
    EXPECT_TRUE(Run("[WallPaper], night.bmp"));
    EXPECT_EQ(scenes->GetWallpaper(), "night.bmp");
    scenes->SetWallpaper(wallpaper);

    EXPECT_TRUE(Run("[QuickSave]"));
    EXPECT_TRUE(cheat->IsEnabled(CheatId::FILESAVE));
    // The keyword only raises a request: the switch goes on with 99 as its value, and the test
    // sees no saving or loading here.
    EXPECT_EQ(cheat->GetValue(CheatId::FILESAVE), 99);
    // Saving must not raise the loading request as well. Both are checked because the two keywords
    // differ in just the switch they use.
    EXPECT_FALSE(cheat->IsEnabled(CheatId::FILELOAD));
    EXPECT_TRUE(Run("[QuickLoad]"));
    EXPECT_TRUE(cheat->IsEnabled(CheatId::FILELOAD));
    EXPECT_EQ(cheat->GetValue(CheatId::FILELOAD), 99);
    // Taken back by hand, so that no open request is left for a later test.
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
    // During test play the text is still recorded, but the save menu stays closed.
    EXPECT_TRUE(Run("[Save], slotText"));
    EXPECT_EQ(scenes->GetReservedText(), "slotText");
    EXPECT_FALSE(game->IsMenuOpen());

    CCheat::GetInstance()->SetEnabled(CheatId::TESTPILOT, FALSE);
    // The variable exists and has another value, so a lookup would show as "not read" in the
    // reserved text.
    CStateManager::GetInstance()->SetState("where", "not read");
    EXPECT_TRUE(Run("[Save], where"));  // the name as written
    EXPECT_EQ(scenes->GetReservedText(), "where");
    EXPECT_TRUE(game->IsMenuOpen());
    EXPECT_EQ(game->GetSubState(), CSceneGame::kSaveMenu);

    EXPECT_TRUE(Run("[Save]"));
    // Unlike most keywords, this one also acts without its argument and clears the text recorded
    // before.
    EXPECT_EQ(scenes->GetReservedText(), "");
}

TEST_F(FrameKeywordTest, StatisticsStoresThePlayTime)
{
    CSceneManager* scenes = CSceneManager::GetInstance();
    struct Case {
        float seconds;
        const char* text;
    };
    // The parts are hours, minutes and seconds, with the fraction dropped: 3725.9 gives 3725,
    // which is one hour, two minutes and five seconds. Hours grow past two digits when needed. The
    // last row stops at 2147483647 seconds, which is 596523 hours with 847 seconds left, so 14
    // minutes and 7 seconds.
    const Case cases[] = {
        {3725.9f, "01:02'05"},
        {360000.0f, "100:00'00"},
        {59.99f, "00:00'59"},
        {0.0f, "00:00'00"},
        {1.0e12f, "596523:14'07"},  // saturates at the largest int
    };
    scenes->SetScene(CSceneManager::SceneGame);
    ASSERT_NE(scenes->GetScene(), nullptr);
    // The target variable already holds a name-like value. Were the argument looked up first, the
    // time would go to "elsewhere", and the check after the loop would find it.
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

TEST_F(FrameKeywordTest, OverlayKeywordsSetTheOverlay)
{
    CFramedMessage* overlay = CFramedMessage::GetInstance();
    CStateManager* state = CStateManager::GetInstance();
    state->SetState("half", "0.5");
    state->SetState("pic", "portrait.bmp");
    state->SetState("v", "seven");

    EXPECT_TRUE(Run("[FrameArea], 0.1, 0.6, 0.9, half, 0.02, 0.03"));
    EXPECT_FLOAT_EQ(overlay->GetFrameLeft(), 0.1f);
    EXPECT_FLOAT_EQ(overlay->GetFrameTop(), 0.6f);
    EXPECT_FLOAT_EQ(overlay->GetFrameRight(), 0.9f);
    EXPECT_FLOAT_EQ(overlay->GetFrameBottom(), 0.5f);
    EXPECT_FLOAT_EQ(overlay->GetBorderWidth(), 0.02f);
    EXPECT_FLOAT_EQ(overlay->GetBorderHeight(), 0.03f);
    EXPECT_TRUE(Run("[FrameArea], 0, 0, 1, 1, 0"));  // one short
    // The short line would have moved the left edge to 0, so 0.1 shows that none of its values was
    // used.
    EXPECT_FLOAT_EQ(overlay->GetFrameLeft(), 0.1f);

    EXPECT_TRUE(Run("[Texture], pic"));
    EXPECT_EQ(overlay->GetFrameTexture(), "portrait.bmp");

    // Frame colours in Direct3D order from 0..1, text colours in GDI order from 0..255.
    const struct {
        // The rows build on each other without a reset, so each one lists the complete state after
        // it. A line for one colour has to leave the other alone, and a short line repeats the
        // values of the row above it.
        const char* line;
        DWORD frame;
        float alpha;
        DWORD text;
    } colours[] = {
        {"[FrameColor], 1, 0, 0, 1", 0x0000FF, 1.0f, 0xFFFFFF},
        {"[FrameColor], 0, 0, 1, half", 0xFF0000, 0.5f, 0xFFFFFF},
        {"[FrameColor], 0.5, 0.5, 0.5", 0xFF0000, 0.5f, 0xFFFFFF},  // one short
        {"[TextColor], 255, 0, 0", 0xFF0000, 0.5f, 0x0000FF},
        {"[TextColor], 0, 0, 255", 0xFF0000, 0.5f, 0xFF0000},
        {"[TextColor], 256, 0, 0", 0xFF0000, 0.5f, 0x000000},  // the low 8 bits
        {"[TextColor], -1, 0, 0", 0xFF0000, 0.5f, 0x0000FF},
        {"[TextColor], 1.9, 0, 0", 0xFF0000, 0.5f, 0x000001},  // towards zero
        {"[TextColor], 9, 9", 0xFF0000, 0.5f, 0x000001},       // one short
    };
    for (const auto& c : colours) {
        EXPECT_TRUE(Run(c.line));
        EXPECT_EQ(overlay->GetFrameColor(), c.frame) << c.line;
        EXPECT_FLOAT_EQ(overlay->GetFrameAlpha(), c.alpha) << c.line;
        EXPECT_EQ(overlay->GetTextColor(), c.text) << c.line;
    }

    EXPECT_TRUE(Run("[TextScale], 0.06, half, 0.4"));
    EXPECT_FLOAT_EQ(overlay->GetTextHeight(), 0.06f);
    EXPECT_FLOAT_EQ(overlay->GetLineSpacing(), 0.5f);
    EXPECT_FLOAT_EQ(overlay->GetSmallScale(), 0.4f);
    EXPECT_TRUE(Run("[TextAlign], DT_CENTER"));
    EXPECT_EQ(overlay->GetTextAlign(), 1);
    EXPECT_TRUE(Run("[TextAlign]"));
    // Still 1 from the line before: a missing argument does not bring back a default alignment.
    EXPECT_EQ(overlay->GetTextAlign(), 1);

    // Pictures and models.
    EXPECT_TRUE(Run("[ImageSet], face, pic, 0.2, 0.3, 0.25, 1, 0, 0, FALSE"));
    EXPECT_TRUE(Run("[ImageSet], other, pic, 0.2, 0.3, 0.25, 1, 0, 0"));  // eight: no change
    // The second line has eight arguments and the keyword needs nine, so only "face" is there.
    ASSERT_EQ(overlay->GetImages().size(), 1u);
    EXPECT_EQ(overlay->GetImages()[0].m_strName, "face");
    EXPECT_EQ(overlay->GetImages()[0].m_strTexture, "portrait.bmp");
    EXPECT_TRUE(Run("[ImageRemove], face"));
    EXPECT_TRUE(overlay->GetImages().empty());

    EXPECT_TRUE(Run("[ModelSet], cup, , cup.x, 0, 0, 5, 2, 1, 90, 0"));
    ASSERT_EQ(overlay->GetModels().size(), 1u);
    EXPECT_EQ(overlay->GetModels()[0].m_strName, "cup");
    EXPECT_TRUE(Run("[ModelSet], cup, , cup.x, 0, 0, 5, 2, 1, 90"));  // nine: the empty name
    // A short "[ModelSet]" is not ignored as other short lines are. It acts on a model with an
    // empty name, and so a second entry appears beside "cup".
    ASSERT_EQ(overlay->GetModels().size(), 2u);
    EXPECT_EQ(overlay->GetModels()[1].m_strName, "");
    EXPECT_TRUE(Run("[ModelSet]"));  // retargets the same empty-named model
    EXPECT_EQ(overlay->GetModels().size(), 2u);
    EXPECT_TRUE(Run("[ModelRemove], cup"));
    ASSERT_EQ(overlay->GetModels().size(), 1u);

    // Storms: a 51st layer is not added.
    for (int i = 0; i < CFramedMessage::kMaxStorms + 1; ++i)
        EXPECT_TRUE(Run("[AddStorm], rain.bmp, 30, 20, 0, 0, 0.1, 2, 1, 1, 1, 2, 0, 1, 3"));
    // The loop runs once more than the limit allows. The extra line is done like the others, yet
    // the list stays at the limit.
    ASSERT_EQ(static_cast<int>(overlay->GetStorms().size()), CFramedMessage::kMaxStorms);
    const TStorm& storm = overlay->GetStorms()[0];
    EXPECT_EQ(storm.m_strTexture, "rain.bmp");
    // These fields come from spread-out places in the line, the second, seventh, eleventh and
    // fourteenth argument, so a reader that slipped by one would be noticed.
    EXPECT_FLOAT_EQ(storm.m_fRangeH, 30.0f);
    EXPECT_FLOAT_EQ(storm.m_fSpeedV, 2.0f);
    EXPECT_FLOAT_EQ(storm.m_fZoomPeak, 2.0f);
    EXPECT_FLOAT_EQ(storm.m_fAlphaPeriod, 3.0f);
    EXPECT_TRUE(Run("[StormAlpha], 1, 0"));
    // The new alpha takes effect at the next frame even though the fade time is 0, so it must not
    // be checked before this call.
    overlay->FrameMove(kFrame);
    EXPECT_FLOAT_EQ(overlay->GetStormAlpha(), 1.0f);
    EXPECT_TRUE(Run("[RemoveAllStorm]"));
    EXPECT_TRUE(overlay->GetStorms().empty());
    // Removing the storms also puts their alpha back to 0, so storms added later do not appear
    // until it is set again.
    EXPECT_EQ(overlay->GetStormAlpha(), 0.0f);

    // Font texts: the private font's text is expanded but never looked up.
    EXPECT_TRUE(Run("[AddImageFont], v, 0.1, 0.5, 0.2, 0.05, 1, 255, 128, 0"));
    ASSERT_EQ(overlay->GetImageFontTexts().size(), 1u);
    EXPECT_EQ(overlay->GetImageFontTexts()[0].m_strText, "seven");
    // Red 255 lies in the lowest byte, green 128 is 0x80 in the next and blue is 0, which makes
    // 0x0080FF.
    EXPECT_EQ(overlay->GetImageFontTexts()[0].m_dwColor, 0x0080FFu);
    EXPECT_TRUE(Run("[RemoveAllImageFont]"));
    EXPECT_TRUE(overlay->GetImageFontTexts().empty());
    EXPECT_TRUE(Run("[AddPrivateFont], v, Center, 0, 1, 0.1, 0.05, 0.5, 0, 0, 255, TRUE, FALSE"));
    EXPECT_TRUE(Run("[AddPrivateFont], %v%, Right, 0, 1, 0.1, 0.05, 0.5, 0, 0, 255, TRUE, FALSE"));
    EXPECT_TRUE(Run("[AddPrivateFont], v, Right, 0, 1, 0.1, 0.05, 0.5, 0, 0, 255, TRUE"));
    // The third line lacks its last argument and adds nothing, so just two of the three texts are
    // present.
    ASSERT_EQ(overlay->GetPrivateFontTexts().size(), 2u);
    EXPECT_EQ(overlay->GetPrivateFontTexts()[0].m_strText, "v");
    EXPECT_EQ(overlay->GetPrivateFontTexts()[1].m_strText, "seven");
    EXPECT_EQ(overlay->GetPrivateFontTexts()[0].m_dwColor, 0xFF0000u);
    EXPECT_TRUE(overlay->GetPrivateFontTexts()[0].m_bBold);
    EXPECT_TRUE(Run("[RemoveAllPrivateFont]"));
    EXPECT_TRUE(overlay->GetPrivateFontTexts().empty());

    // "[Text]" shows without waiting; hiding the text empties it and the prompt, while the
    // pictures stay.
    EXPECT_TRUE(Run("[ImageSet], face, pic, 0.2, 0.3, 0.25, 1, 0, 0, FALSE"));
    EXPECT_TRUE(Run("[FrameVisible], TRUE, TRUE, TRUE"));
    EXPECT_TRUE(Run("[Text], v"));
    EXPECT_EQ(overlay->GetText(), "seven");
    // Set directly, because "[Text]" does not wait and would not show the prompt by itself. The
    // line after it then has a prompt to take away.
    overlay->SetHitAnyKey(TRUE);
    EXPECT_TRUE(Run("[FrameVisible], TRUE, FALSE, TRUE"));
    EXPECT_EQ(overlay->GetText(), "");
    EXPECT_FALSE(overlay->IsHitAnyKey());
    EXPECT_FALSE(overlay->IsTextVisible());
    EXPECT_TRUE(overlay->IsFrameVisible());
    EXPECT_EQ(overlay->GetImages().size(), 1u);
    EXPECT_EQ(overlay->GetRecordCount(), 1) << "the empty text is not recorded";
    EXPECT_TRUE(Run("[FrameVisible], FALSE, FALSE"));
    // The short line asks for everything to be hidden, and the frame is still visible, so it was
    // ignored.
    EXPECT_TRUE(overlay->IsFrameVisible());
}

TEST_F(FrameKeywordTest, IlluminationFadesTheEmissiveSwitchAndFogMovesOnlyItsColour)
{
    CFramedMessage* overlay = CFramedMessage::GetInstance();
    CCheat* cheat = CCheat::GetInstance();
    EXPECT_TRUE(Run("[Illumination], 1, 0"));
    // The light goes from the overlay to the switch registry in FrameMove. Until then the switch
    // keeps its old state.
    overlay->FrameMove(kFrame);
    EXPECT_TRUE(cheat->IsEnabled(CheatId::VISIBLEMAXEMISSIVE));
    EXPECT_EQ(cheat->GetValue(CheatId::VISIBLEMAXEMISSIVE), 100);

    EXPECT_TRUE(Run("[Illumination], 0, 2"));
    int frames = 0;
    int previous = 100;
    // The loop ends when the switch goes off, and the limit of 400 frames keeps a fade that never
    // ended from hanging the test.
    while (cheat->IsEnabled(CheatId::VISIBLEMAXEMISSIVE) && frames < 400) {
        overlay->FrameMove(kFrame);
        ++frames;
        const int now = cheat->GetValue(CheatId::VISIBLEMAXEMISSIVE);
        // The light may stay equal from one frame to the next, as the registry holds whole
        // numbers, but it must not grow again on the way down.
        EXPECT_LE(now, previous);
        previous = now;
    }
    EXPECT_NEAR(frames, 121, 1) << "two seconds of fade, then switched off";
    EXPECT_EQ(cheat->GetValue(CheatId::VISIBLEMAXEMISSIVE), 0);
    EXPECT_TRUE(Run("[Illumination], 1"));  // one short
    overlay->FrameMove(kFrame);
    EXPECT_FALSE(cheat->IsEnabled(CheatId::VISIBLEMAXEMISSIVE));

    // Two distances unlike those in the lines below, so that the plain fog colour can be seen to
    // leave them untouched.
    cheat->SetValue(CheatId::VISIBLEFOGMIN, 120);
    cheat->SetValue(CheatId::VISIBLEFOGMAX, 900);
    EXPECT_TRUE(Run("[FogColor], 1, 0.5, 0, 0"));
    overlay->FrameMove(kFrame);
    // Colours are stored times 100 as well: 1 gives 100 and 0.5 gives 50.
    EXPECT_EQ(cheat->GetValue(CheatId::STAGEFOGR), 100);
    EXPECT_EQ(cheat->GetValue(CheatId::STAGEFOGG), 50);
    EXPECT_EQ(cheat->GetValue(CheatId::STAGEFOGB), 0);
    EXPECT_EQ(cheat->GetValue(CheatId::VISIBLEFOGMIN), 120);
    EXPECT_EQ(cheat->GetValue(CheatId::VISIBLEFOGMAX), 900);
    EXPECT_TRUE(Run("[FogColorEx], 0, 0, 1, 10, 50, 0"));
    overlay->FrameMove(kFrame);
    EXPECT_EQ(cheat->GetValue(CheatId::STAGEFOGB), 100);
    EXPECT_EQ(cheat->GetValue(CheatId::VISIBLEFOGMIN), 10);
    EXPECT_EQ(cheat->GetValue(CheatId::VISIBLEFOGMAX), 50);
    EXPECT_TRUE(Run("[FogColorEx], 1, 1, 1, 10, 50"));  // one short
    overlay->FrameMove(kFrame);
    // Red is still 0 from the line before. The short line would have made it 100.
    EXPECT_EQ(cheat->GetValue(CheatId::STAGEFOGR), 0);
}

// Turns an object's saved record into bytes that can be compared. It takes a plain function
// pointer, so the lambdas passed to it cannot capture anything. The archive lives in an inner
// block so that it is finished before the bytes are read.
std::vector<BYTE> Bytes(BOOL (*store)(CArchive&))
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        store(ar);
    }
    return file.Data();
}

// Everything a frame line can change: the overlay's record, the switches, the state store,
// the forces, the scene manager's names, the music and sound calls and the mission's place.
struct Snapshot {
    // Comparing the serialized records catches a change in any value the classes save, without a
    // list of their fields here.
    std::vector<BYTE> overlay, cheats, states;
    size_t forces = 0;
    CString wallpaper, reserved;
    BOOL menuOpen = FALSE, radio = FALSE;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take()
{
    Snapshot s;
    s.overlay = Bytes([](CArchive& ar) { return CFramedMessage::GetInstance()->Serialize(ar); });
    s.cheats = Bytes([](CArchive& ar) { return CCheat::GetInstance()->Serialize(ar); });
    s.states = Bytes([](CArchive& ar) { return CStateManager::GetInstance()->Serialize(ar); });
    s.forces = CForceManager::GetInstance()->GetForces().size();
    s.wallpaper = CSceneManager::GetInstance()->GetWallpaper();
    s.reserved = CSceneManager::GetInstance()->GetReservedText();
    const CScene* scene = CSceneManager::GetInstance()->GetScene();
    // Without a scene this is FALSE, so the snapshot can also be taken when none is set.
    s.menuOpen = scene && scene->IsMenuOpen();
    s.radio = CFramedMessage::GetInstance()->HasRadioButtons();
    return s;
}

// Every keyword that needs arguments, given one argument too few (and values that would
// change something): done at once, nothing changed, no jump. Keys are held throughout so
// the key jumps would be taken.
TEST_F(FrameKeywordTest, OneArgumentShortIsDoneAtOnceWithoutEffect)
{
    // The arguments that are given differ from the current state wherever they can, so using them
    // in part would be seen. "[ModelSet]" and "[Save]" are not in the list, since both act even
    // when arguments are missing.
    const char* const lines[] = {
        "[TimeWait]", "[TimeWaitEx], 5", "[FrameVisible], FALSE, FALSE",
        "[FrameArea], 0.3, 0.3, 0.6, 0.6, 0.1", "[Texture]", "[FrameColor], 0.3, 0.3, 0.3",
        "[Text]", "[TextColor], 9, 9", "[TextScale], 0.1, 0.1", "[TextAlign]",
        "[ImageSet], b, pic.bmp, 0.5, 0.5, 0.5, 0.5, 0, 0", "[ImageMorph], face, 0.5, 0.5, 0.5, 0.5",
        "[ImageRotate], face, 45", "[ImageReverse], face", "[ImageZOrder], face", "[ImageRemove]",
        "[ModelRemove]", "[SoundEffect]", "[BGMPlay]", "[BGMFadeOut]", "[WorldStop]",
        "[AddStorm], rain.bmp, 30, 20, 0, 0, 0.1, 2, 1, 1, 1, 2, 0, 1", "[StormAlpha], 1",
        "[Illumination], 1", "[CreateImageFont]", "[AddImageFont], t, 0, 1, 0, 1, 1, 255, 255",
        "[CreatePrivateFont], font.ttf, Face",
        "[AddPrivateFont], t, Center, 0, 1, 0.1, 0.05, 0.5, 0, 0, 255, TRUE",
        "[DirectionalLight], 1, 1", "[FogColor], 1, 1, 1", "[FogColorEx], 1, 1, 1, 1, 1",
        "[WallPaper]", "[RadioButton], answer", "[ForceFeedback], f, Low, 0, 1, 1, 1",
        "[RemoveFeedback]", "[Statistics]", ":Jump", ":JumpIfString, T, a, a",
        ":JumpIfFloat, T, 1, 1", ":JumpIfBool, T, TRUE", ":JumpIfHitAnyKey", ":JumpIfMenu",
        ":JumpIfPressKey", ":JumpIfArea, T, hero",
    };
    CFramedMessage* overlay = CFramedMessage::GetInstance();
    // The short lines name a picture, a model and a force that really exist. Otherwise a line that
    // wrongly acted might find nothing to change and go unnoticed.
    overlay->SetImage("face", "pic.bmp", 0.2f, 0.2f, 0.2f, 1.0f, 0.0f, 0.0f, FALSE);
    overlay->SetModel("cup", "", "cup.x", 0, 0, 5, 1, 1, 0, 0);
    TForce force;
    force.strName = "f";
    CForceManager::GetInstance()->AddForce(force);
    CSceneManager::GetInstance()->SetScene(CSceneManager::SceneGame);
    CSceneManager::GetInstance()->SetReservedText("kept");
    Down(SDL_SCANCODE_DOWN);
    PollOnly();

    for (const char* line : lines) {
        // Pressed anew for each line, because a press is new for one poll only. The down key, held
        // since before the loop, serves the jumps that ask for a held key.
        Tap(SDL_SCANCODE_RETURN);
        PollOnly();
        CMission mission;
        auto* event = new CEventFrame;
        event->SetText(line);
        mission.AddEvent(event);
        auto* label = new CEventFrame;
        // Gives the jumps a label that exists. One that was taken by mistake would move the
        // mission from index 0 to 1, which the check on the current event would catch.
        label->SetText(":T:");
        mission.AddEvent(label);

        // Taken after the key press and the poll, so that only the line itself lies between the
        // two snapshots.
        const Snapshot before = Take();
        m_mci.Clear();
        CSoundRecording::Clear();
        EXPECT_TRUE(event->Execute(kFrame)) << line;
        EXPECT_EQ(mission.GetCurrentEvent(), 0) << line;
        EXPECT_TRUE(Take() == before) << line;
        EXPECT_TRUE(m_mci.Commands().empty()) << line;
        EXPECT_TRUE(CSoundRecording::LinesStartingWith("Play ").empty()) << line;
    }
    Up(SDL_SCANCODE_DOWN);
    PollOnly();
}

// A game saved while a time wait runs: the loaded wait ends after the time that was left.
TEST_F(FrameEventTest, SavedTimeWaitResumesWithTheRemainingTime)
{
    AddStageMission("w", {"<Frame>, [TimeWait], 1", "<State>, [SetStateString], done, yes"});
    // 36 frames of 1/60 s are 0.6 s of the 1 s wait, which leaves 0.4 s to be stored.
    for (int i = 0; i < 36; ++i)
        Frame();  // 0.6 s
    ASSERT_FALSE(Has("done"));

    CMemFile stored;
    {
        CArchive ar(&stored, CArchive::store);
        ASSERT_TRUE(CMissionManager::GetStageInstance()->Serialize(ar));
    }
    // Removes the running mission, so that only the loaded one can set "done" in the loop below.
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
    // 0.4 s at 60 frames a second are 24 frames. A wait that started afresh would need 60, and one
    // that lost its time altogether would end at once.
    EXPECT_EQ(frames, 24) << "0.4 s were left";
}

}  // namespace
