// An action script with a motion, a timed move and a sound, played on an entity of the tests
// through the registry's update and heard through OpenAL Soft's wave back end; developer
// switch MUTELIVINGSOUND silences the sound and the script goes on all the same.

#include "entity/CAction.h"

#include "engine/CCheat.h"
#include "engine/CSoundEffect.h"
#include "entity/CEntityManager.h"
#include "platform/sound/CSoundRecording.h"
#include "render/CCamera.h"
#include "tests/entity/ActionTestSupport.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/SoundTestWave.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaveBackendEnvironment.h"
#include "tests/world/FieldTestSupport.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace action_test;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new WaveBackendEnvironment);

constexpr float kStep = 0.125f;
constexpr int kRate = 22050;

class ActionScriptSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Touch(ProgramFolderEnvironment::Folder() + "/__common/sound/tone.wav",
              MakeWaveBytes(1, 16, kRate, kRate / 4, 440.0, 0.8));
        // The motion of 0.5 s, then the sound and a one-unit move forward over 0.5 s, then
        // half a second of waiting.
        WriteScript("scene.txt", "Motion, walk\r\nPlay3D, tone.wav\r\nMoveForTime, 0.5, 0, 0, -4096\r\n"
                                 "TimeWait, 0.5\r\n");
        field_test::ResetWorld();
        registry->RemoveAll();
        ResetMotions();
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetValue(CheatId::SOUNDVOLUME, 100);
        cheat->SetEnabled(CheatId::WORLDSTOP, FALSE);
        CCamera::GetInstance()->SetEye(CDoubleVector(0, 0, 0));
        CSoundRecording::Enable(true);
        CSoundRecording::Clear();
    }
    void TearDown() override
    {
        CSoundEffect::GetInstance()->Release();
        CSoundRecording::Enable(false);
        registry->RemoveAll();
        CCheat::GetInstance()->SetEnabled(CheatId::MUTELIVINGSOUND, FALSE);
    }

    // Plays the scene frame by frame, each frame followed by the sound update and a little
    // real time for the mixer; answers, per frame, "<line counter> <action> <z> <plays>".
    std::vector<std::string> Run()
    {
        auto* actor = new RunnerEntity("actor", CDoubleVector(1, 0, 2));
        BuildTable(actor->runner);
        actor->runner.SetAction("ActionIdle");
        registry->Add(actor);
        EXPECT_TRUE(actor->runner.LoadScript("scene.txt"));

        CSoundEffect* sound = CSoundEffect::GetInstance();
        EXPECT_TRUE(sound->Create(nullptr));
        const D3DXVECTOR3 eye(0, 0, 0), front(0, 0, 1);
        sound->SetListener(&eye, nullptr, &front);
        SleepMs(300);
        std::vector<std::string> trace;
        size_t plays = 0;
        for (int frame = 1; frame <= 12; ++frame) {
            registry->FrameMove(kStep);
            const size_t now = CSoundRecording::LinesStartingWith("Play tone.wav").size();
            char text[96];
            std::snprintf(text, sizeof text, "%d %s %.2f %zu", actor->runner.GetProgramCounter(),
                          actor->runner.GetActionName().GetString(), actor->World().z, now - plays);
            trace.push_back(text);
            plays = now;
            sound->FrameMove(kStep);
            SleepMs(60);
        }
        SleepMs(400);
        sound->Release();   // closes the device, which finishes the file
        return trace;
    }

    CEntityManager* registry = CEntityManager::GetInstance();
};

TEST_F(ActionScriptSoundTest, EachLineRunsInItsFrameAndTheSoundIsHeard)
{
    const std::vector<std::string> expected = {
        "1 ActionDemo 2.00 0",   // 1: the motion starts
        "1 ActionDemo 2.00 0",   // 2
        "1 ActionDemo 2.00 0",   // 3
        "1 ActionDemo 2.00 0",   // 4
        "4 ActionDemo 2.00 1",   // 5: the motion ends: sound, move, wait
        "4 ActionDemo 1.75 0",   // 6: the move, a quarter unit a frame
        "4 ActionDemo 1.50 0",   // 7
        "4 ActionDemo 1.25 0",   // 8
        "4 ActionDemo 1.00 0",   // 9: the wait is used up
        "4 ActionIdle 1.00 0",   // 10: the script ends
        "4 ActionIdle 1.00 0",   // 11
        "4 ActionIdle 1.00 0",   // 12
    };
    EXPECT_EQ(expected, Run());
    const std::vector<size_t> runs = SoundRunLengths(ReadBytes(WaveBackendEnvironment::s_output));
    ASSERT_EQ(1u, runs.size());
    EXPECT_GT(runs[0], static_cast<size_t>(kRate / 8));
    EXPECT_LT(runs[0], static_cast<size_t>(kRate / 2));
}

TEST_F(ActionScriptSoundTest, MuteLivingSoundSilencesTheScriptsSound)
{
    CCheat::GetInstance()->SetEnabled(CheatId::MUTELIVINGSOUND, TRUE);
    const std::vector<std::string> trace = Run();
    EXPECT_EQ("4 ActionDemo 2.00 0", trace[4]);
    EXPECT_EQ("4 ActionIdle 1.00 0", trace[9]) << "the script went on";
    EXPECT_TRUE(SoundRunLengths(ReadBytes(WaveBackendEnvironment::s_output)).empty());
}

}  // namespace
