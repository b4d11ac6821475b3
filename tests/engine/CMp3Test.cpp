// The music player: the exact MCI strings it sends (read from the music layer's recording),
// its volume and fade, and the loop that restarts a piece only through the end-of-play
// notification reaching the form through the window's real event pump.

#include "engine/CMp3.h"

#include "app/CApp.h"
#include "app/CAppForm.h"
#include "app/CAppFrameWnd.h"
#include "core/DataPath.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CSoundEffect.h"
#include "platform/dialog/CImGuiDialogHost.h"
#include "platform/music/CMciCommandRecording.h"
#include "platform/sound/CSoundRecording.h"
#include "platform/win32/MessageBox.h"
#include "platform/window/CAppWindow.h"
#include "platform/window/CSdlWindow.h"
#include "platform/window/ClockForTests.h"
#include "platform/window/WinWindow.h"
#include "tests/support/FormWindow.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/PinGlDriver.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/SoundTestWave.h"
#include "tests/support/TestFiles.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

std::string ToneWav(double seconds)
{
    // A mono 16-bit 440 Hz tone at 12000 of 32767.
    return MakeWaveBytes(1, 16, 22050, static_cast<int>(seconds * 22050), 440.0, 12000.0 / 32767.0);
}

std::string SoundFile(const std::string& name)
{
    return ProgramFolderEnvironment::Folder() + "/__common/sound/" + name;
}

// The path CMp3 opens, as the data path resolver gives it.
std::string OpenCommand(const std::string& name)
{
    return "open \"" + std::string(ResolveSoundPath(name.c_str()).View()) + "\" alias mp3music";
}

class CMp3Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        Touch(SoundFile("short.wav"), ToneWav(0.2));
        Touch(SoundFile("long.wav"), ToneWav(3.0));
        CCheat::GetInstance()->SetValue(CheatId::MUSICVOLUME, 50);
        CMp3::GetInstance()->Stop();
        m_recording.Clear();
    }

    void TearDown() override { CMp3::GetInstance()->Stop(); }

    std::vector<std::string> Commands() const { return m_recording.Commands(); }

    CMciCommandRecording m_recording;
};

TEST_F(CMp3Test, PlayStopAndVolumeSendExactlyTheirStrings)
{
    CMp3* mp3 = CMp3::GetInstance();
    mp3->Play("long.wav", TRUE);
    EXPECT_TRUE(mp3->IsPlaying());
    EXPECT_TRUE(mp3->IsLoop());
    mp3->Stop();
    EXPECT_FALSE(mp3->IsPlaying());
    const std::vector<std::string> expected = {
        "stop mp3music wait",
        "close mp3music wait",
        OpenCommand("long.wav"),
        "seek mp3music to start",
        "play mp3music NOTIFY",
        "setaudio mp3music volume to 500",
        "stop mp3music wait",
        "close mp3music wait",
    };
    EXPECT_EQ(Commands(), expected);
    // The piece was really open: every command but the first stop and close succeeded.
    const std::vector<MCIERROR> results = m_recording.Results();
    ASSERT_EQ(results.size(), expected.size());
    for (size_t i = 2; i < results.size(); ++i)
        EXPECT_EQ(results[i], 0u) << expected[i];
}

TEST_F(CMp3Test, VolumeIsTenTimesThePercentAndNeverNegative)
{
    struct Case {
        int percent;
        const char* command;
    };
    const Case cases[] = {
        {50, "setaudio mp3music volume to 500"},
        {-5, "setaudio mp3music volume to 0"},
        {0, "setaudio mp3music volume to 0"},
        // Sent as it is; the music layer holds the level at the file's own.
        {150, "setaudio mp3music volume to 1500"},
    };
    for (const Case& c : cases) {
        m_recording.Clear();
        CMp3::GetInstance()->SetVolume(c.percent);
        EXPECT_EQ(Commands(), std::vector<std::string>{c.command}) << c.percent;
    }
}

TEST_F(CMp3Test, ASecondPlayClosesTheFirstBeforeOpeningAndAFailedOpenStillCountsAsPlaying)
{
    CMp3* mp3 = CMp3::GetInstance();
    mp3->Play("long.wav", FALSE);
    m_recording.Clear();
    mp3->Play("missing.mp3", TRUE);
    const std::vector<std::string> expected = {
        "stop mp3music wait",
        "close mp3music wait",
        OpenCommand("missing.mp3"),
        "setaudio mp3music volume to 500",
    };
    EXPECT_EQ(Commands(), expected);
    EXPECT_EQ(m_recording.Results()[1], 0u);  // the first piece was closed
    EXPECT_NE(m_recording.Results()[2], 0u);  // nothing to open
    EXPECT_TRUE(mp3->IsPlaying());
    EXPECT_TRUE(mp3->IsLoop());
}

// The volume of every setaudio string, in order.
std::vector<int> Volumes(const std::vector<std::string>& commands)
{
    std::vector<int> volumes;
    const std::string prefix = "setaudio mp3music volume to ";
    for (const std::string& c : commands) {
        if (c.rfind(prefix, 0) == 0)
            volumes.push_back(std::stoi(c.substr(prefix.size())));
    }
    return volumes;
}

TEST_F(CMp3Test, AFadeLowersTheVolumeLinearlyAndStopsOnceItsTimeIsExceeded)
{
    CMp3* mp3 = CMp3::GetInstance();
    mp3->Play("long.wav", FALSE);
    mp3->FadeOut(2.0f);
    m_recording.Clear();
    const float step = 1.0f / 60.0f;
    float elapsed = 0.0f;
    int calls = 0;
    while (mp3->IsPlaying() && calls < 200) {
        mp3->FrameMove(step);
        elapsed += step;
        ++calls;
        if (mp3->IsPlaying()) {
            EXPECT_LE(elapsed, 2.0f) << calls;
            // MUSICVOLUME 50 x (1 - elapsed / 2), truncated, then x 10.
            const std::vector<int> volumes = Volumes(Commands());
            ASSERT_EQ(volumes.size(), static_cast<size_t>(calls));
            EXPECT_NEAR(volumes.back(), 500.0 * (1.0 - elapsed / 2.0), 10.0) << calls;
        }
    }
    EXPECT_GT(elapsed, 2.0f);
    EXPECT_LE(calls, 121);
    EXPECT_GE(calls, 120);
    const std::vector<std::string> commands = Commands();
    ASSERT_GE(commands.size(), 3u);
    EXPECT_EQ(commands[commands.size() - 3], "setaudio mp3music volume to 0");
    EXPECT_EQ(commands[commands.size() - 2], "stop mp3music wait");
    EXPECT_EQ(commands.back(), "close mp3music wait");
    EXPECT_FALSE(mp3->IsFading());
    // Linear: the volume went down in (nearly) equal steps and never rose.
    const std::vector<int> volumes = Volumes(commands);
    EXPECT_TRUE(std::is_sorted(volumes.rbegin(), volumes.rend()));
    EXPECT_NEAR(volumes[59], 250, 10);

    // Without a fade the frame move sends nothing.
    m_recording.Clear();
    mp3->FrameMove(step);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(CMp3Test, AFadeOfNoLengthGoesSilentAndStopsInItsFirstStep)
{
    for (float length : {0.0f, 0.0001f, -0.0001f}) {
        CMp3* mp3 = CMp3::GetInstance();
        mp3->Play("long.wav", FALSE);
        mp3->FadeOut(length);
        m_recording.Clear();
        mp3->FrameMove(1.0f / 60.0f);
        const std::vector<std::string> expected = {
            "setaudio mp3music volume to 0",
            "stop mp3music wait",
            "close mp3music wait",
        };
        EXPECT_EQ(Commands(), expected) << length;
        EXPECT_FALSE(mp3->IsPlaying());
    }
}

TEST_F(CMp3Test, MusicVolumeSwitchSendsItsVolume)
{
    CCheat::GetInstance()->SetValue(CheatId::MUSICVOLUME, 30);
    EXPECT_EQ(Commands(), std::vector<std::string>{"setaudio mp3music volume to 300"});
}

// The form on its window, fed by the real pump: the notification of the music's end reaches
// CAppForm::PreTranslateMessage as it would in the running program.
class CMp3LoopTest : public CMp3Test {
protected:
    void SetUp() override
    {
        CMp3Test::SetUp();
        CAppForm* form = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenFormWindow(m_frame, form));
        CGeneral::GetInstance()->SetTopLevelWindow(m_frame->GetSafeHwnd());
        m_frame->GetWindow().PumpEvents();
        m_recording.Clear();
    }

    void TearDown() override
    {
        CMp3Test::TearDown();
        m_frame->GetWindow().PumpEvents();
        CGeneral::GetInstance()->SetTopLevelWindow(nullptr);
        m_frame.reset();
    }

    // Pumps the window's events for `seconds`.
    void PumpFor(double seconds)
    {
        // SDL's own clock: the program's may be set by a test.
        const Uint32 end = SDL_GetTicks() + static_cast<Uint32>(seconds * 1000);
        while (static_cast<Sint32>(end - SDL_GetTicks()) > 0) {
            m_frame->GetWindow().PumpEvents();
            SDL_Delay(5);
        }
    }

    int Restarts() const
    {
        const std::vector<std::string> commands = Commands();
        int restarts = 0;
        for (size_t i = 0; i + 1 < commands.size(); ++i) {
            if (commands[i] == "seek mp3music to start" && commands[i + 1] == "play mp3music NOTIFY" &&
                (i == 0 || commands[i - 1].rfind("open ", 0) != 0))
                ++restarts;
        }
        return restarts;
    }

    std::unique_ptr<CAppFrameWnd> m_frame;
};

TEST_F(CMp3LoopTest, ALoopingPieceRestartsAtItsEndThroughTheNotificationOnly)
{
    CMp3* mp3 = CMp3::GetInstance();
    mp3->Play("short.wav", TRUE);
    // The piece ends (0.2 s) while nobody pumps: nothing restarts it behind the main loop.
    SDL_Delay(700);
    EXPECT_EQ(Restarts(), 0);
    m_frame->GetWindow().PumpEvents();
    EXPECT_EQ(Restarts(), 1);
    // And again at every end.
    PumpFor(1.0);
    EXPECT_GE(Restarts(), 3);
    EXPECT_TRUE(mp3->IsPlaying());

    // Stopped: its notification is an abort, and it stays stopped.
    mp3->Stop();
    m_recording.Clear();
    PumpFor(0.6);
    EXPECT_EQ(Restarts(), 0);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(CMp3LoopTest, NoRestartWithoutTheLoopFlagOrAfterASecondPlay)
{
    CMp3* mp3 = CMp3::GetInstance();
    mp3->Play("short.wav", FALSE);
    PumpFor(0.7);
    EXPECT_EQ(Restarts(), 0);

    // A looping piece replaced by another before its end: the first notification is not a
    // normal end, and the second piece, which does not loop, ends once.
    mp3->Play("long.wav", TRUE);
    mp3->Play("short.wav", FALSE);
    m_recording.Clear();
    PumpFor(0.7);
    EXPECT_EQ(Restarts(), 0);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(CMp3LoopTest, AnEndQueuedForTheFormerPieceDoesNotRestartTheNewOne)
{
    // The first piece ends while nobody pumps: its notification waits in the queue when the
    // next looping piece starts, and must not restart that one from its start.
    CMp3* mp3 = CMp3::GetInstance();
    mp3->Play("short.wav", TRUE);
    SDL_Delay(700);
    mp3->Play("long.wav", TRUE);
    m_recording.Clear();
    PumpFor(0.3);
    EXPECT_EQ(Restarts(), 0);
    EXPECT_TRUE(Commands().empty());
    EXPECT_TRUE(mp3->IsPlaying());
}

TEST_F(CMp3LoopTest, ALoopingPieceThatEndsUnderAModalDialogRestarts)
{
    // The notification reaches the form while a message box runs its own loop, as it reaches
    // the main window under a modal loop on the desktop.
    PinGlDriver();
    const char* argv[] = {"tarvin"};
    CApp app(1, argv);
    CImGuiDialogHost host(m_frame->GetWindow().Sdl());
    host.Install();
    host.SetIterationHook(app.MakeDialogIterationHook());
    // The box is answered once the piece came round three times, or after fifteen seconds (a
    // loaded machine draws the box slowly).
    const Uint32 giveUpAt = SDL_GetTicks() + 15000;
    bool answered = false;
    host.SetFrameHook([&](CDialog&, int) {
        if (!answered && (Restarts() >= 3 || static_cast<Sint32>(SDL_GetTicks() - giveUpAt) >= 0)) {
            answered = true;
            PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, true, false, m_frame->GetWindow().Sdl().GetWindow());
            PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, false, false, m_frame->GetWindow().Sdl().GetWindow());
        }
    });

    CMp3* mp3 = CMp3::GetInstance();
    mp3->Play("short.wav", TRUE);
    m_recording.Clear();
    AfxMessageBox("Paused", MB_OK);
    host.Uninstall();

    EXPECT_GE(Restarts(), 3);
    EXPECT_TRUE(mp3->IsPlaying());
}

TEST_F(CMp3LoopTest, AFadeAdvancesAndASoundLoopIsResolvedWhileAModalDialogIsOpen)
{
    // The shell's iteration hook on the window's dialog host; a message box is answered by
    // Enter pushed through the pump after a second of the settable clock.
    PinGlDriver();
    DWORD now = 5000;
    SetClockForTests([&] { return now; });
    const char* argv[] = {"tarvin"};
    CApp app(1, argv);
    CImGuiDialogHost host(m_frame->GetWindow().Sdl());
    host.Install();
    host.SetIterationHook(app.MakeDialogIterationHook());
    int frames = 0;
    host.SetFrameHook([&](CDialog&, int) {
        now += 50;
        if (++frames == 20) {
            PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, true, false, m_frame->GetWindow().Sdl().GetWindow());
            PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, false, false, m_frame->GetWindow().Sdl().GetWindow());
        }
    });

    CMp3* mp3 = CMp3::GetInstance();
    mp3->Play("long.wav", FALSE);
    mp3->FadeOut(2.0f);
    m_recording.Clear();
    // A looping sound asked for in the frame before the box: the box's loop resolves it.
    CSoundEffect* sound = CSoundEffect::GetInstance();
    ASSERT_TRUE(sound->Create(m_frame->GetSafeHwnd()));
    CCheat::GetInstance()->SetValue(CheatId::MAXSOUNDDISTANCE, 20);
    const D3DXVECTOR3 origin(0, 0, 0);
    sound->SetListener(&origin, nullptr, nullptr);
    CSoundRecording::Enable(true);
    CSoundRecording::Clear();
    sound->QueuePlay3D("long.wav", D3DXVECTOR3(3, 0, 0));
    AfxMessageBox("Paused", MB_OK);
    host.Uninstall();
    SetClockForTests({});
    const std::vector<std::string> started = CSoundRecording::LinesStartingWith("Play long.wav");
    CSoundRecording::Enable(false);
    CSoundRecording::Clear();
    sound->Release();
    EXPECT_TRUE(sound->GetRequests().empty());
    EXPECT_EQ(started.size(), 1u);

    // About one second of the two went by under the box: the volume is near half.
    const std::vector<int> volumes = Volumes(Commands());
    ASSERT_FALSE(volumes.empty());
    EXPECT_GE(volumes.back(), 150);
    EXPECT_LE(volumes.back(), 350);
    EXPECT_TRUE(mp3->IsFading());
}

}  // namespace
