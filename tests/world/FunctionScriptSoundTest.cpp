// The sound commands of object function scripts, heard through OpenAL Soft's wave back end:
// "[Play3DSound]" plays once at the object, "[Play3DSoundLoop]" has the object ask for its
// loop every frame until "[Stop3DSoundLoop]", and developer switch MUTEOBJECTSOUND silences
// both. The scripts run through the play part's update; the frame loop's sound update follows
// each frame, as in the game.

#include "app/CSceneGame_Play.h"

#include "engine/CCheat.h"
#include "engine/CSoundEffect.h"
#include "engine/CStateManager.h"
#include "platform/sound/CSoundRecording.h"
#include "render/CBillboardManager.h"
#include "render/CCamera.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/SoundTestWave.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaveBackendEnvironment.h"
#include "world/CCompositeField.h"
#include "world/CObjPartsFunctional.h"
#include "world/CObjPartsManager.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new WaveBackendEnvironment);

constexpr float kStep = 0.125f;
constexpr int kRate = 22050;

class Play : public CSceneGame_Play {};

class FunctionScriptSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string sounds = ProgramFolderEnvironment::Folder() + "/__common/sound/";
        Touch(sounds + "tone.wav", MakeWaveBytes(1, 16, kRate, kRate / 4, 440.0, 0.8));
        Touch(sounds + "drone.wav", MakeWaveBytes(1, 16, kRate, kRate / 2, 220.0, 0.8));
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetValue(CheatId::SOUNDVOLUME, 100);
        cheat->SetEnabled(CheatId::WORLDSTOP, FALSE);
        CCamera::GetInstance()->Reset();
        CSoundRecording::Enable(true);
        CSoundRecording::Clear();

        // A one-shot, a second later a loop for a second, then quiet.
        const std::string define =
            "[Profile], \"speaker\", \"\", [CollisionSize], 0, 0, 0, 1, 1, 1, [Function], [TimePassedFunction], "
            "\"[Play3DSound]\", \"tone.wav\", \"1\", \"[Wait]\", \"1\", \"[Play3DSoundLoop]\", \"drone.wav\", \"1\", "
            "\"[Wait]\", \"1\", \"[Stop3DSoundLoop]\", \"[Wait]\", \"100\", \r\n";
        const std::string folder = ProgramFolderEnvironment::Folder();
        WriteBytes(folder + "/speaker_define.txt", define);
        WriteBytes(folder + "/speaker.map", "[Profile], \"speaker\", \"speaker\", [Position], 1, 0, 2, \r\n");
        ResetGameSingletons();
        CObjPartsManager::GetInstance()->LoadStageDefine((folder + "/speaker_define.txt").c_str());
        CCompositeField::GetInstance()->LoadObjectFile((folder + "/speaker.map").c_str());
    }

    void TearDown() override
    {
        CSoundEffect::GetInstance()->Release();
        CSoundRecording::Enable(false);
        ResetGameSingletons();
        CBillboardManager::GetInstance()->RemoveAll();
        CCheat::GetInstance()->SetEnabled(CheatId::MUTEOBJECTSOUND, FALSE);
    }

    // Runs the speaker's function frame by frame, each frame followed by the sound update and
    // a little real time for the mixer; answers, per frame, whether the drone was asked for.
    std::vector<bool> Run()
    {
        CSoundEffect* sound = CSoundEffect::GetInstance();
        EXPECT_TRUE(sound->Create(nullptr));
        const D3DXVECTOR3 eye(0, 0, 0), front(0, 0, 1);
        sound->SetListener(&eye, nullptr, &front);
        SleepMs(300);
        std::vector<bool> asked;
        for (int frame = 1; frame <= 24; ++frame) {
            m_play.FrameMove(kStep);
            bool drone = false;
            for (const C3DSoundRequest& request : sound->GetRequests())
                drone = drone || std::strcmp(request.m_strName, "drone.wav") == 0;
            asked.push_back(drone);
            sound->FrameMove(kStep);
            SleepMs(60);
        }
        SleepMs(400);
        sound->Release();   // closes the device, which finishes the file
        return asked;
    }

    static int CountLines(const std::string& prefix)
    {
        return static_cast<int>(CSoundRecording::LinesStartingWith(prefix).size());
    }

    Play m_play;
};

TEST_F(FunctionScriptSoundTest, OneShotIsHeardAndTheLoopIsAskedForEveryFrameUntilStopped)
{
    const std::vector<bool> asked = Run();
    // The loop is set in frame 9 (after the second's wait) and asked for from the next frame's
    // update until "[Stop3DSoundLoop]" in frame 17.
    std::vector<bool> expected(24, false);
    for (int frame = 10; frame <= 17; ++frame)
        expected[frame - 1] = true;
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(CountLines("Play tone.wav"), 1);
    EXPECT_EQ(CountLines("Play drone.wav"), 1) << "the loop is started once and kept";
    EXPECT_GE(CountLines("Stop drone.wav"), 1) << "and stopped when no longer asked for";

    // Heard: the tone, then a longer run of the drone, then silence.
    const std::vector<size_t> runs = SoundRunLengths(ReadBytes(WaveBackendEnvironment::s_output));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_GT(runs[0], static_cast<size_t>(kRate / 8));
    EXPECT_LT(runs[0], static_cast<size_t>(kRate / 2));
    EXPECT_GT(runs[1], static_cast<size_t>(kRate * 3 / 10)) << "the drone plays while asked for";
}

TEST_F(FunctionScriptSoundTest, MuteObjectSoundSilencesOneShotsAndLoops)
{
    CCheat::GetInstance()->SetEnabled(CheatId::MUTEOBJECTSOUND, TRUE);
    const std::vector<bool> asked = Run();
    EXPECT_EQ(asked, std::vector<bool>(24, false));
    EXPECT_EQ(CountLines("Play "), 0);
    EXPECT_TRUE(SoundRunLengths(ReadBytes(WaveBackendEnvironment::s_output)).empty());
    // The script went on past the sounds all the same.
    const auto* speaker =
        dynamic_cast<const CObjPartsFunctional*>(CCompositeField::GetInstance()->FindObject("speaker"));
    ASSERT_NE(speaker, nullptr);
    EXPECT_EQ(std::string(speaker->GetLoopSound().GetString()), "");
}

}  // namespace
