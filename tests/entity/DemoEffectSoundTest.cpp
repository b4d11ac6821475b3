// "Play3D" lines of demo effect scripts, heard through OpenAL Soft's wave back end: the sound
// (named directly or through the living's LivingState) plays at the living's position, and
// developer switch MUTELIVINGSOUND silences it.

#include "entity/CDemoEffectManager.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CSoundEffect.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "platform/sound/CSoundRecording.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/SoundTestWave.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaveBackendEnvironment.h"
#include "tests/world/FieldTestSupport.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Runs two one-line demo effect scripts on a living and checks the result in two ways: the text
// lines CSoundRecording keeps, and the samples in the wave file the sound device writes. SetUp
// writes the tone and the scripts, Run plays them and counts loud frames, and each test compares
// that count with the recorded lines. Recording, cheat values and the registry are shared
// singletons, so the fixture prepares them before each test and puts them back after.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new WaveBackendEnvironment);

constexpr int kRate = 22050;

// Frames of the stereo 16-bit mix louder than the noise floor.
size_t LoudFrames(const std::string& file)
{
    // The search starts past the 12-byte RIFF/WAVE header; the samples follow the chunk's 4-byte
    // id and 4-byte size, hence the 8 below.
    const size_t data = file.find("data", 12);
    if (data == std::string::npos)
        return 0;
    const std::string mix = file.substr(data + 8);
    const auto* samples = reinterpret_cast<const int16_t*>(mix.data());
    size_t loud = 0;
    // A frame is two 16-bit samples, 4 bytes, so a trailing partial frame is dropped. A frame
    // counts once even when both channels are loud: (40, -35) adds 1, (29, -29) adds 0.
    for (size_t i = 0; i < mix.size() / 4; ++i)
        loud += std::abs(samples[2 * i]) >= 30 || std::abs(samples[2 * i + 1]) >= 30 ? 1 : 0;
    return loud;
}

class DemoEffectSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        field_test::ResetWorld();
        const std::string folder = ProgramFolderEnvironment::Folder();
        Touch(folder + "/__common/sound/tone.wav", MakeWaveBytes(1, 16, kRate, kRate / 4, 440.0, 0.8));
        Touch(folder + "/__common/effect/chime.txt", "Play3D, tone.wav\r\n");
        Touch(folder + "/__common/effect/voice.txt", "Play3D, strVoice\r\n");
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetValue(CheatId::SOUNDVOLUME, 100);
        CSoundRecording::Enable(true);
        // Drops lines recorded earlier, which would otherwise upset the exact count of plays.
        CSoundRecording::Clear();
    }
    void TearDown() override
    {
        CSoundRecording::Enable(false);
        ResetGameSingletons();
        CCheat::GetInstance()->SetEnabled(CheatId::MUTELIVINGSOUND, FALSE);
    }

    // A living at (1, 0, 2) runs the two scripts; the sound layer updates after the frame.
    // Answers the loud frames of the mix.
    static size_t Run()
    {
        CSoundEffect* sound = CSoundEffect::GetInstance();
        EXPECT_TRUE(sound->Create(nullptr));
        const D3DXVECTOR3 eye(0, 0, 0), front(0, 0, 1);
        sound->SetListener(&eye, nullptr, &front);
        SleepMs(200);

        auto* living = new CEntityLiving;
        living->SetName("Singer");
        // Fixed positions are in 1/4096 units, so x = 1 is stored as 4096.
        living->SetFixedPosition(CDoubleVector(1, 0, 2) * 4096.0);
        living->SetAction(&living->GetActionLiving());
        living->GetActionLiving().SetStateString("strVoice", "tone.wav");
        living->GetDemoEffects().SetOwner(living);
        CEntityManager::GetInstance()->Add(living);
        living->GetDemoEffects().Add("chime.txt");
        living->GetDemoEffects().Update(0.1f);
        sound->FrameMove(0.1f);
        // The frame time passed above is only simulated; the back end mixes in real time, so the
        // test must really wait for the tone to reach the file.
        SleepMs(500);
        living->GetDemoEffects().Add("voice.txt");
        living->GetDemoEffects().Update(0.1f);
        sound->FrameMove(0.1f);
        SleepMs(500);
        sound->Release();  // closes the device, which finishes the file
        return LoudFrames(ReadBytes(WaveBackendEnvironment::s_output));
    }
};

TEST_F(DemoEffectSoundTest, PlaysAtTheLivingAndIsHeard)
{
    const size_t loud = Run();
    EXPECT_EQ(CSoundRecording::LinesStartingWith("Play tone.wav").size(), 2u)
        << "named directly and through the LivingState";
    bool placed = false;
    // Name and position must stand in the same recorded line; finding them in separate lines
    // proves nothing.
    for (const std::string& line : CSoundRecording::Lines())
        placed = placed || (line.find("tone.wav") != std::string::npos && line.find("(1,0,2)") != std::string::npos);
    EXPECT_TRUE(placed) << "at the living's position";
    EXPECT_GT(loud, static_cast<size_t>(kRate / 4)) << "both tones are in the mix";
}

TEST_F(DemoEffectSoundTest, MuteLivingSoundSilencesIt)
{
    // Must be set before Run, since the scripts play their sounds there; TearDown switches it off
    // again for later tests.
    CCheat::GetInstance()->SetEnabled(CheatId::MUTELIVINGSOUND, TRUE);
    const size_t loud = Run();
    EXPECT_TRUE(CSoundRecording::LinesStartingWith("Play ").empty());
    EXPECT_EQ(loud, 0u);
}

}  // namespace
