// The frame loop of the form on a settable clock: the limiter and the time step, what each
// early return leaves out, the window-size cycle, the window commands reached through the
// input slots from real key events, and the frame's event handlers.

#include "app/CAppForm.h"

#include "app/CAppFrameWnd.h"
#include "core/CTimeCounter.h"
#include "core/DebugUtil.h"
#include "core/IniFile.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CSceneManager.h"
#include "platform/fs/HostFileWriter.h"
#include "platform/win32/Profile.h"
#include "platform/window/CKeyStateTable.h"
#include "platform/window/ClockForTests.h"
#include "render/CTextureManager.h"
#include "tests/support/FormWindow.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/PinGlDriver.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/PushedInputOnly.h"
#include "tests/support/SettingsWrites.h"
#include "tests/support/TestFiles.h"
#include "ui/CHighEditManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

DWORD g_now = 1000;

class CAppFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A scenario for the first frames to start: the fixture of the scene manager's tests.
        const std::string folder = ProgramFolderEnvironment::Folder();
        std::filesystem::copy(std::string(TARVIN_FIXTURES) + "/scenemgr/scen", folder + "/scen",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
        WriteBytes(folder + "/tarvin.ini", "[Scenario]\r\nDefault=scen\r\n");
        g_now = 1000;
        SetClockForTests([] { return g_now; });
        CGeneral* general = CGeneral::GetInstance();
        general->SetStageLoaderRunning(FALSE);
        general->SetModelLoaderRunning(FALSE);
        general->SetScreenWidth(640);
        general->SetScreenHeight(480);
        general->SetGameClock(0.0f);
        CGeneral::SetMenuApplyDelay(FALSE);
        ResetSwitches();

        ASSERT_NO_FATAL_FAILURE(OpenFormWindow(m_frame, m_form));
        CTextureManager::GetInstance()->GetTextureId("splash.bmp");
        // The first frames start the model loader and then the scenario, whose first stage
        // loads on its own thread.
        CSceneManager* scenes = CSceneManager::GetInstance();
        for (int i = 0; i < 50 && (scenes->GetSceneKind() == 0 || general->IsLoaderRunning()); ++i) {
            g_now += 100;
            m_form->FrameMove();
            scenes->WaitForLoaders();
            CSceneManager::ReclaimContext();
        }
        ASSERT_NE(scenes->GetSceneKind(), 0);
        ASSERT_FALSE(general->IsLoaderRunning());
        m_form->SetLastFrameStart(g_now);
    }

    void TearDown() override
    {
        m_frame.reset();
        SetClockForTests({});
    }

    static void ResetSwitches()
    {
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetValue(CheatId::FPS, 60);
        cheat->SetEnabled(CheatId::FLEXIBLEFPS, TRUE);
        cheat->SetValue(CheatId::FLEXIBLEFPS, 20);
        cheat->SetEnabled(CheatId::SPEEDLEVEL, TRUE);
        cheat->SetValue(CheatId::SPEEDLEVEL, 100);
        cheat->SetEnabled(CheatId::COMAOKURI, FALSE);
        cheat->SetEnabled(CheatId::FILELOAD, FALSE);
        cheat->SetEnabled(CheatId::FILESAVE, FALSE);
        cheat->SetEnabled(CheatId::DEBUGINPUT, FALSE);
        cheat->SetConsoleOpen(FALSE);
        cheat->SetConsoleText("");
    }

    // One frame `elapsed` ms after the previous frame start; TRUE when it passed the limiter.
    bool Frame(DWORD elapsed)
    {
        g_now = m_form->GetLastFrameStart() + elapsed;
        const int before = m_form->GetFramesRun();
        m_form->FrameMove();
        return m_form->GetFramesRun() != before;
    }

    std::unique_ptr<CAppFrameWnd> m_frame;
    CAppForm* m_form = nullptr;
};

struct LimiterCase {
    int fps;
    BOOL flexible;
    int flexibleValue;
    BOOL speed;
    int speedValue;
    DWORD lastStart;
    DWORD now;
    bool runs;
    float step;
};

TEST_F(CAppFormTest, LimiterAndTimeStepTable)
{
    const LimiterCase cases[] = {
        {60, TRUE, 20, TRUE, 100, 5000, 5016, false, 0.0f},
        {60, TRUE, 20, TRUE, 100, 5000, 5017, true, 0.017f},
        {60, FALSE, 20, TRUE, 100, 5000, 5017, true, 1.0f / 60.0f},
        {60, TRUE, 20, TRUE, 100, 5000, 5200, true, 0.05f},         // a stall is capped at 1/20 s
        {60, FALSE, 20, TRUE, 100, 5000, 5200, true, 1.0f / 60.0f},
        {60, TRUE, 10, TRUE, 100, 5000, 5200, true, 0.1f},          // the cap follows the value
        {60, TRUE, 20, TRUE, 50, 5000, 5017, true, 0.0085f},        // SPEEDLEVEL 50 halves
        {60, TRUE, 20, FALSE, 50, 5000, 5017, true, 0.017f},        // ...only while enabled
        {30, FALSE, 20, TRUE, 100, 5000, 5033, false, 0.0f},
        {30, FALSE, 20, TRUE, 100, 5000, 5034, true, 1.0f / 30.0f},
        {0, FALSE, 20, TRUE, 100, 5000, 6000, true, 1.0f},          // FPS 0 runs as 1
        {-5, FALSE, 20, TRUE, 100, 5000, 5500, false, 0.0f},        // ...and so does a negative one
        {-5, FALSE, 20, TRUE, 100, 5000, 6000, true, 1.0f},
        {60, TRUE, 20, TRUE, 100, 0xFFFFFFF0u, 0x10u, true, 0.032f}, // the millisecond clock wraps
    };
    m_frame->OnKillFocus();
    CCheat* cheat = CCheat::GetInstance();
    for (const LimiterCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "FPS " << c.fps << " flexible " << c.flexible << "/"
                                        << c.flexibleValue << " speed " << c.speed << "/" << c.speedValue
                                        << " elapsed " << (c.now - c.lastStart));
        cheat->SetValue(CheatId::FPS, c.fps);
        cheat->SetEnabled(CheatId::FLEXIBLEFPS, c.flexible);
        cheat->SetValue(CheatId::FLEXIBLEFPS, c.flexibleValue);
        cheat->SetEnabled(CheatId::SPEEDLEVEL, c.speed);
        cheat->SetValue(CheatId::SPEEDLEVEL, c.speedValue);
        m_form->SetLastFrameStart(c.lastStart);
        m_form->SetElapsedTime(-1.0f);
        g_now = c.now;
        const int before = m_form->GetFramesRun();
        m_form->FrameMove();
        EXPECT_EQ(m_form->GetFramesRun() != before, c.runs);
        if (c.runs) {
            EXPECT_NEAR(m_form->GetElapsedTime(), c.step, 1e-6f);
            EXPECT_EQ(m_form->GetLastFrameStart(), c.now);
            EXPECT_EQ(m_form->GetMillisecondsToNextFrame(), DWORD(std::ceil(1000.0 / std::max(c.fps, 1))));
        } else {
            EXPECT_EQ(m_form->GetElapsedTime(), -1.0f);
            EXPECT_EQ(m_form->GetLastFrameStart(), c.lastStart);
            EXPECT_GT(m_form->GetMillisecondsToNextFrame(), 0u);
        }
    }
}

// What each early return of the frame leaves out. The witnesses: debug line 2 (written by
// the active part), a pending scene request (processed at the very end), the time mark.
TEST_F(CAppFormTest, EachEarlyReturnSkipsTheRestOfTheFrame)
{
    CGeneral* general = CGeneral::GetInstance();
    CSceneManager* scenes = CSceneManager::GetInstance();
    CTimeCounter* timing = CTimeCounter::GetInstance();
    auto arm = [&] {
        SetDebugTextLine(2, "");
        scenes->SetRequest(7, -1);
        timing->SetMark(0);
    };
    auto reportWritten = [] { return !GetDebugTextLine(2).IsEmpty(); };

    // A loader runs: only the pending resize and the final time mark.
    general->SetResizePending(TRUE);
    general->SetStageLoaderRunning(TRUE);
    arm();
    EXPECT_FALSE(Frame(100));
    EXPECT_FALSE(general->IsResizePending());
    EXPECT_FALSE(reportWritten());
    EXPECT_EQ(scenes->GetRequestCode(), 7);
    EXPECT_EQ(timing->GetMark(), g_now);
    general->SetStageLoaderRunning(FALSE);

    // The limiter: nothing at all, not even the time mark.
    arm();
    EXPECT_FALSE(Frame(10));
    EXPECT_FALSE(reportWritten());
    EXPECT_EQ(scenes->GetRequestCode(), 7);
    EXPECT_EQ(timing->GetMark(), 0u);

    // An inactive window: the active part is left out, the request is still processed.
    m_frame->OnKillFocus();
    arm();
    EXPECT_TRUE(Frame(20));
    EXPECT_FALSE(reportWritten());
    EXPECT_EQ(scenes->GetRequestCode(), 0);
    EXPECT_EQ(timing->GetMark(), g_now);

    // Active, but the texture manager holds no names: the frame ends before the request.
    m_frame->OnSetFocus();
    CTextureManager::GetInstance()->RemoveAll();
    arm();
    EXPECT_TRUE(Frame(20));
    EXPECT_TRUE(reportWritten());
    EXPECT_EQ(scenes->GetRequestCode(), 7);

    // With a name again the whole frame runs; MENUAPPLYDELAY holds the request.
    CTextureManager::GetInstance()->GetTextureId("splash.bmp");
    CGeneral::SetMenuApplyDelay(TRUE);
    arm();
    EXPECT_TRUE(Frame(20));
    EXPECT_TRUE(reportWritten());
    EXPECT_EQ(scenes->GetRequestCode(), 7);
    CGeneral::SetMenuApplyDelay(FALSE);
    arm();
    EXPECT_TRUE(Frame(20));
    EXPECT_EQ(scenes->GetRequestCode(), 0);
}

TEST_F(CAppFormTest, ScreenSizeCycleTableWritesTheSettings)
{
    struct Case {
        int width, height;
        BOOL backwards;
        int newWidth, newHeight;
    };
    const Case cases[] = {
        {640, 480, FALSE, 720, 576},  {720, 576, FALSE, 1024, 768}, {1024, 768, FALSE, 320, 240},
        {320, 240, FALSE, 480, 360},  {480, 360, FALSE, 640, 480},  {640, 480, TRUE, 480, 360},
        {480, 360, TRUE, 320, 240},   {1024, 768, TRUE, 720, 576},  {800, 600, FALSE, 640, 480},
        {800, 600, TRUE, 480, 360},
    };
    CGeneral* general = CGeneral::GetInstance();
    // Width and height go in one write of the file: a program ended between two writes would
    // keep one without the other.
    int writes = 0;
    CountSettingsWrites(writes);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.backwards ? " backwards" : " forwards"));
        general->SetScreenWidth(c.width);
        general->SetScreenHeight(c.height);
        general->SetResizePending(FALSE);
        writes = 0;
        m_form->CycleScreenSize(c.backwards);
        EXPECT_EQ(writes, 1);
        EXPECT_EQ(general->GetScreenWidth(), c.newWidth);
        EXPECT_EQ(general->GetScreenHeight(), c.newHeight);
        EXPECT_TRUE(general->IsResizePending());
        EXPECT_STREQ(ReadIniString(GetIniPath(), "Screen", "Width", "").GetString(),
                     std::to_string(c.newWidth).c_str());
        EXPECT_STREQ(ReadIniString(GetIniPath(), "Screen", "Height", "").GetString(),
                     std::to_string(c.newHeight).c_str());
    }
    StopCountingSettingsWrites();

    // A file that cannot be written (a full disk here) keeps both old values and is named.
    general->RemoveAllMessages();
    const std::string before = ReadBytes(ProgramFolderEnvironment::Folder() + "/tarvin.ini");
    HostFileWriter::FailWritesOfForTests("tarvin.ini");
    m_form->CycleScreenSize(FALSE);
    HostFileWriter::FailWritesOfForTests("");
    EXPECT_EQ(ReadBytes(ProgramFolderEnvironment::Folder() + "/tarvin.ini"), before);
    ASSERT_EQ(general->GetMessages().GetSize(), 1);
    EXPECT_EQ(std::string(general->GetMessages()[0].GetString()),
              "Settings : tarvin.ini could not be written");
    general->RemoveAllMessages();
}

TEST_F(CAppFormTest, AClientSizeChangedFromOutsideGetsABackBufferOfThatSize)
{
    CGeneral* general = CGeneral::GetInstance();
    CAppWindow& window = m_frame->GetWindow();
    SDL_Window* sdl = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdl, nullptr);
    // The device, on the frame's window, as start-up makes it; the start-up size is the
    // window's already.
    PinGlDriver();
    general->SetResizePending(FALSE);
    ASSERT_TRUE(m_form->OnInitialUpdate());
    ASSERT_NE(general->GetDevice(), nullptr);
    auto backBuffer = [general] {
        return std::to_string(general->GetBackBufferDesc()->Width) + " x " +
               std::to_string(general->GetBackBufferDesc()->Height);
    };
    EXPECT_EQ(backBuffer(), "640 x 480");

    // Sized as a window manager would, not through the program's window commands: the size
    // event resizes the back buffer at once.
    SDL_SetWindowSize(sdl, 500, 300);
    window.PumpEvents();
    EXPECT_EQ(backBuffer(), "500 x 300");

    // While a loader thread holds the device the event leaves it alone; the next frame that
    // runs does it.
    general->SetStageLoaderRunning(TRUE);
    SDL_SetWindowSize(sdl, 420, 260);
    window.PumpEvents();
    EXPECT_EQ(backBuffer(), "500 x 300");
    general->SetStageLoaderRunning(FALSE);
    EXPECT_TRUE(Frame(100));
    EXPECT_EQ(backBuffer(), "420 x 260");

    // The configured size is the window commands' business and stays as it was.
    EXPECT_EQ(general->GetScreenWidth(), 640);
    EXPECT_EQ(general->GetScreenHeight(), 480);
}

class CAppFormInputTest : public CAppFormTest {
protected:
    void SetUp() override
    {
        CAppFormTest::SetUp();
        // Other tests' windows share the display: once focused, the window stays so.
        m_input = std::make_unique<PushedInputOnly>();
        ASSERT_EQ(CInput::GetInstance()->Create(m_frame->GetSafeHwnd()), 0);
        KeepWindowFocused(*m_frame);
        ASSERT_TRUE(m_frame->IsActive());
        // The first frame sizes the window to the configured size.
        RunFrame();
    }

    // Events first, as the message loop does, then one frame that passes the limiter.
    void RunFrame()
    {
        m_frame->GetWindow().PumpEvents();
        ASSERT_TRUE(Frame(100));
    }

    void Tap(SDL_Keycode sym, SDL_Scancode scancode)
    {
        PushKey(sym, scancode, true);
        RunFrame();
        PushKey(sym, scancode, false);
        RunFrame();
    }

    void ClientSize(int& width, int& height)
    {
        m_frame->GetWindow().PumpEvents();
        m_frame->GetWindow().GetClientSize(width, height);
    }

    std::unique_ptr<PushedInputOnly> m_input;
};

TEST_F(CAppFormInputTest, F4ThroughTheInputSlotsResizesTheWindowAndWritesTheSettings)
{
    int width = 0;
    int height = 0;
    ClientSize(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);

    Tap(SDLK_F4, SDL_SCANCODE_F4);
    EXPECT_EQ(CGeneral::GetInstance()->GetScreenWidth(), 720);
    RunFrame();   // the pending size is applied at the start of the next frame
    ClientSize(width, height);
    EXPECT_EQ(width, 720);
    EXPECT_EQ(height, 576);
    EXPECT_STREQ(ReadIniString(GetIniPath(), "Screen", "Width", "").GetString(), "720");
    EXPECT_STREQ(ReadIniString(GetIniPath(), "Screen", "Height", "").GetString(), "576");

    // Without focus the slots are not polled: F4 does nothing.
    m_frame->OnKillFocus();
    Tap(SDLK_F4, SDL_SCANCODE_F4);
    EXPECT_EQ(CGeneral::GetInstance()->GetScreenWidth(), 720);
}

TEST_F(CAppFormInputTest, ConsoleOpenedThroughTheFrameLoopAppliesFps30AndHoldsTheSlots)
{
    PushKey(SDLK_F11, SDL_SCANCODE_F11, true);
    PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true);
    RunFrame();
    PushKey(SDLK_F11, SDL_SCANCODE_F11, false);
    PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, false);
    RunFrame();
    ASSERT_TRUE(CCheat::GetInstance()->IsConsoleOpen());

    // While the console is open the slots are not polled: F4 is only typed at the console.
    Tap(SDLK_F4, SDL_SCANCODE_F4);
    EXPECT_EQ(CGeneral::GetInstance()->GetScreenWidth(), 640);

    Tap(SDLK_f, SDL_SCANCODE_F);
    Tap(SDLK_p, SDL_SCANCODE_P);
    Tap(SDLK_s, SDL_SCANCODE_S);
    Tap(SDLK_3, SDL_SCANCODE_3);
    Tap(SDLK_0, SDL_SCANCODE_0);
    Tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
    EXPECT_EQ(CCheat::GetInstance()->GetValue(CheatId::FPS), 30);

    // The limiter now lets a frame pass only every 33.3 ms.
    EXPECT_FALSE(Frame(33));
    EXPECT_TRUE(Frame(34));
}

TEST_F(CAppFormTest, CloseIsRefusedWhileALoaderRunsAndFocusLossFlushesTheSlots)
{
    CGeneral* general = CGeneral::GetInstance();
    WindowEvent close;
    close.type = WindowEventType::Close;
    general->SetModelLoaderRunning(TRUE);
    m_frame->OnWindowEvent(close);
    EXPECT_FALSE(m_frame->IsClosed());
    EXPECT_FALSE(m_frame->GetWindow().IsQuitRequested());
    // The refused close waits for the load, and is carried out once it is over.
    EXPECT_FALSE(m_frame->DispatchRefusedClose());
    EXPECT_FALSE(m_frame->IsClosed());
    general->SetModelLoaderRunning(FALSE);
    EXPECT_TRUE(m_frame->DispatchRefusedClose());
    EXPECT_TRUE(m_frame->IsClosed());
    EXPECT_TRUE(m_frame->GetWindow().IsQuitRequested());
    EXPECT_FALSE(m_frame->DispatchRefusedClose());

    WindowEvent killFocus;
    killFocus.type = WindowEventType::KillFocus;
    SetActionDown(ActionSlot::ACTION, 1);
    CCheat::GetInstance()->SetEnabled(CheatId::DEBUGINPUT, TRUE);
    m_frame->OnWindowEvent(killFocus);
    EXPECT_EQ(IsActionDown(ActionSlot::ACTION), 1);
    CCheat::GetInstance()->SetEnabled(CheatId::DEBUGINPUT, FALSE);
    m_frame->OnWindowEvent(killFocus);
    EXPECT_EQ(IsActionDown(ActionSlot::ACTION), 0);

    // The File menu commands only hold their slots; the frame loop acts on them.
    m_frame->OnCommand(ID_CONFIG_INPUT);
    EXPECT_EQ(IsActionDown(ActionSlot::CONFIGINPUT), 1);
    m_frame->OnCommand(ID_CONFIG_DISPLAY);
    EXPECT_EQ(IsActionDown(ActionSlot::CONFIGDISPLAY), 1);
    SetActionDown(ActionSlot::CONFIGINPUT, 0);
    SetActionDown(ActionSlot::CONFIGDISPLAY, 0);
}

TEST_F(CAppFormTest, MouseReachesTheWidgetManagerAndTypedKeysAreSwallowed)
{
    CHighEditManager* widgets = CHighEditManager::GetInstance();
    int width = 0;
    int height = 0;
    m_frame->GetWindow().GetClientSize(width, height);
    ASSERT_GT(width, 0);
    // The pointer is reported in units of the configured size.
    CGeneral::GetInstance()->SetScreenWidth(width * 2);
    CGeneral::GetInstance()->SetScreenHeight(height * 2);
    WindowEvent move;
    move.type = WindowEventType::MouseMove;
    move.x = 10;
    move.y = -3;
    EXPECT_FALSE(m_form->PreTranslateMessage(move));
    EXPECT_FLOAT_EQ(widgets->GetMouseX(), 20.0f);
    EXPECT_FLOAT_EQ(widgets->GetMouseY(), -6.0f);

    struct ButtonCase {
        WindowEventType type;
        int lDown, lUp, lDbl, rDown, rUp;
    };
    const ButtonCase buttons[] = {
        {WindowEventType::LButtonDown, 1, 0, 0, 0, 0},   {WindowEventType::LButtonUp, 0, 1, 0, 0, 0},
        {WindowEventType::LButtonDblClk, 1, 0, 1, 0, 0}, {WindowEventType::RButtonDown, 1, 0, 1, 1, 0},
        {WindowEventType::RButtonUp, 1, 0, 1, 0, 1},     {WindowEventType::RButtonDblClk, 1, 0, 1, 1, 0},
    };
    for (const ButtonCase& b : buttons) {
        WindowEvent e;
        e.type = b.type;
        EXPECT_FALSE(m_form->PreTranslateMessage(e));
        EXPECT_EQ(widgets->IsLButtonDownPending(), b.lDown);
        EXPECT_EQ(widgets->IsLButtonUpPending(), b.lUp);
        EXPECT_EQ(widgets->IsLButtonDblClkPending(), b.lDbl);
        EXPECT_EQ(widgets->IsRButtonDownPending(), b.rDown);
        EXPECT_EQ(widgets->IsRButtonUpPending(), b.rUp);
    }

    WindowEvent typed;
    typed.type = WindowEventType::Char;
    EXPECT_TRUE(m_form->PreTranslateMessage(typed));
    WindowEvent altKey;
    altKey.type = WindowEventType::KeyDown;
    altKey.vk = 'F';
    altKey.alt = true;
    EXPECT_TRUE(m_form->PreTranslateMessage(altKey));
    altKey.alt = false;
    EXPECT_FALSE(m_form->PreTranslateMessage(altKey));
}

}  // namespace
