// The sample's opening scene (the first stage's mission file) run frame by frame with keys
// pushed through the real SDL pump: the music it starts, heard through OpenAL Soft's wave back
// end, the rumble curve it hands the force manager, the light switches and the state value
// its choice sets, for both ways.

#include "engine/CCheat.h"
#include "engine/CForceManager.h"
#include "engine/CInput.h"
#include "engine/CInputDevices.h"
#include "engine/CMp3.h"
#include "engine/CStateManager.h"
#include "mission/CFramedMessage.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "platform/input/InputBackend.h"
#include "platform/music/CMciCommandRecording.h"
#include "platform/window/CAppWindow.h"
#include "platform/window/CSdlWindow.h"
#include "platform/window/ClockForTests.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <list>
#include <string>
#include <vector>

namespace {

// OpenAL Soft reads its configuration at its first use: the music's device writes the wave
// file. No sound-effect device is made here, so the file holds the music alone.
class WaveOutputEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        s_output = s_folder.path + "/music.wav";
        const std::string conf = s_folder.path + "/alsoft.conf";
        WriteBytes(conf, "[general]\ndrivers=wave\nchannels=mono\nsample-type=int16\n[wave]\nfile=" + s_output +
                             "\n");
        ::setenv("ALSOFT_CONF", conf.c_str(), 1);
        ::setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    static inline TempFolder s_folder;
    static inline std::string s_output;
};

const auto* const g_program = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);
const auto* const g_wave = ::testing::AddGlobalTestEnvironment(new WaveOutputEnvironment);

constexpr float kFrame = 1.0f / 60.0f;
const std::string kBrightWay = "\x96\xbe\x82\xe9\x82\xa2\x95\xfb\x82\xd6";
const std::string kDarkWay = "\x88\xc3\x82\xa2\x95\xfb\x82\xd6";

// The RMS level of a mono 16-bit wave file's samples from `from` to `to` seconds.
double Level(const std::string& bytes, int rate, double from, double to)
{
    const size_t data = bytes.find("data", 12);
    if (data == std::string::npos)
        return 0.0;
    const size_t first = data + 8;
    const size_t count = (bytes.size() - first) / 2;
    const size_t begin = static_cast<size_t>(from * rate);
    const size_t end = std::min(count, static_cast<size_t>(to * rate));
    double sum = 0;
    for (size_t i = begin; i < end; ++i) {
        int16_t s;
        std::memcpy(&s, bytes.data() + first + 2 * i, 2);
        sum += (s / 32768.0) * (s / 32768.0);
    }
    return end > begin ? std::sqrt(sum / static_cast<double>(end - begin)) : 0.0;
}

class SampleOpeningTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string sound = ProgramFolderEnvironment::Folder() + "/__common/sound/";
        std::filesystem::create_directories(sound);
        std::filesystem::copy_file(std::string(TARVIN_DATA) + "/__common/sound/stage_theme.mp3",
                                   sound + "stage_theme.mp3", std::filesystem::copy_options::overwrite_existing);

        SetInputBackendForTests(nullptr);
        SetClockForTests([this] { return m_now; });
        ASSERT_TRUE(m_window.Create(64, 64, FALSE)) << SDL_GetError();
        ASSERT_EQ(CInput::GetInstance()->Create(m_window.GetHwnd()), 0);
        ASSERT_NO_FATAL_FAILURE(PushFocusGained(m_window.Sdl().GetWindow()));
        Poll();
        CInput::GetInstance()->Flush();

        CCheat::GetInstance()->SetValue(CheatId::MUSICVOLUME, 100);
        Reset();
    }

    void TearDown() override
    {
        Reset();
        CMp3::GetInstance()->Stop();
        CInputDevices::GetInstance()->RemoveAllDevices();
        m_window.Destroy();
        SetClockForTests({});
    }

    static void Reset()
    {
        ResetGameSingletons();
        CFramedMessage::GetInstance()->Reset();
    }

    void Poll()
    {
        m_now += 16;
        m_window.PumpEvents();
        CInput::GetInstance()->Poll();
    }

    // One frame as the game scene runs it: input, missions, overlay, forces, music.
    void Frame()
    {
        Poll();
        CMissionManager* stage = CMissionManager::GetStageInstance();
        stage->CheckAllConditions(kFrame);
        stage->RunAllEvents(kFrame);
        CFramedMessage::GetInstance()->FrameMove(kFrame);
        CForceManager::GetInstance()->FrameMove(kFrame);
        CMp3::GetInstance()->FrameMove(kFrame);
    }

    // A key, then a quiet frame, as a player's presses are apart.
    void Press(SDL_Scancode key)
    {
        PushScancodeTap(key, m_window.Sdl().GetWindow());
        Frame();
        Frame();
    }

    DWORD m_now = 10000;
    CAppWindow m_window;
};

TEST_F(SampleOpeningTest, BothWaysThroughTheScene)
{
    struct Way {
        bool dark;
        std::string answer;
        int x, y, z;
    };
    const Way ways[] = {{false, kBrightWay, 30, -100, 60}, {true, kDarkWay, 0, 100, -50}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.dark ? "dark way" : "bright way");
        Reset();
        CMissionManager* stage = CMissionManager::GetStageInstance();
        ASSERT_TRUE(stage->Load((std::string(TARVIN_DATA) + "/sample/stage1/stage.mapmission").c_str()));
        stage->SetEnabled("opening", TRUE);
        CMciCommandRecording music;
        CStateManager* state = CStateManager::GetInstance();
        CFramedMessage* overlay = CFramedMessage::GetInstance();

        Frame();
        EXPECT_TRUE(overlay->IsFrameVisible());
        EXPECT_EQ(overlay->GetImages().size(), 1u) << "the guide's portrait";
        EXPECT_TRUE(CMp3::GetInstance()->IsPlaying());
        EXPECT_TRUE(CMp3::GetInstance()->IsLoop());
        EXPECT_EQ(music.Commands().back(), "setaudio mp3music volume to 1000");
        const std::string firstText(overlay->GetText().View());
        Frame();
        EXPECT_EQ(std::string(overlay->GetText().View()), firstText) << "it waits for a key";

        if (!way.dark) {
            // The music has been heard for a while before the first key.
            SDL_Delay(1200);
        }

        // The first key: the rumble cue runs its falling curve on the low motor.
        Press(SDL_SCANCODE_RETURN);
        const std::list<TForce>& forces = CForceManager::GetInstance()->GetForces();
        ASSERT_EQ(forces.size(), 1u);
        EXPECT_EQ(forces.front().strName, "knock");
        EXPECT_EQ(forces.front().nMotor, 0);
        EXPECT_FLOAT_EQ(forces.front().fFrom, 1.0f);
        EXPECT_FLOAT_EQ(forces.front().fTo, 0.0f);
        EXPECT_FLOAT_EQ(forces.front().fLength, 0.5f);
        EXPECT_FALSE(forces.front().bLoop);
        EXPECT_NEAR(forces.front().fElapsed, 2 * kFrame, 1e-5) << "counted from the frame it was added";
        int frames = 2;
        while (!forces.empty() && frames < 100) {
            Frame();
            ++frames;
        }
        EXPECT_NEAR(frames, 30, 1) << "half a second of rumble";

        Press(SDL_SCANCODE_RETURN);  // the second message, then the pause
        EXPECT_FALSE(overlay->HasRadioButtons());
        for (int i = 0; i < 120 && !overlay->HasRadioButtons(); ++i)
            Frame();
        ASSERT_TRUE(overlay->HasRadioButtons()) << "the choice opens after the pause";
        Frame();
        if (way.dark)
            Press(SDL_SCANCODE_DOWN);
        Press(SDL_SCANCODE_RETURN);
        EXPECT_EQ(std::string(state->GetState("route").View()), way.answer);
        EXPECT_FALSE(overlay->HasRadioButtons());
        CCheat* cheat = CCheat::GetInstance();
        EXPECT_EQ(cheat->GetValue(CheatId::STAGEDIRLIGHTX), way.x);
        EXPECT_EQ(cheat->GetValue(CheatId::STAGEDIRLIGHTY), way.y);
        EXPECT_EQ(cheat->GetValue(CheatId::STAGEDIRLIGHTZ), way.z);

        Press(SDL_SCANCODE_RETURN);  // the last message
        EXPECT_TRUE(state->GetBool("opening_done"));
        EXPECT_TRUE(overlay->GetImages().empty());
        EXPECT_FALSE(overlay->IsFrameVisible());
        EXPECT_TRUE(CMp3::GetInstance()->IsFading());

        if (!way.dark) {
            // The last piece closed closes the music's device, which completes the file.
            CMp3::GetInstance()->Stop();
            const std::string wave = ReadBytes(WaveOutputEnvironment::s_output);
            ASSERT_GT(wave.size(), 44u) << "nothing was written";
            const uint32_t rate = static_cast<uint8_t>(wave[24]) | (static_cast<uint8_t>(wave[25]) << 8) |
                                  (static_cast<uint8_t>(wave[26]) << 16);
            ASSERT_GT(rate, 0u);
            EXPECT_GT(Level(wave, static_cast<int>(rate), 0.2, 1.0), 0.02) << "the stage music was heard";
        }
    }
}

}  // namespace
