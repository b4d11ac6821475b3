// 3D placement heard through OpenAL Soft's wave back end: the mix is written to a WAV file,
// whose channels show on which side of the listener a sound was placed.

#include "engine/CSoundEffect.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <time.h>
#include <vector>

#include "engine/CCheat.h"
#include "tests/support/SoundTestWave.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaveBackendEnvironment.h"

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new WaveBackendEnvironment);

// Left and right energy of the runs of sound in a stereo 16-bit mix, in order; runs are
// separated by silence.
struct SoundRun { double left = 0, right = 0; };

std::vector<SoundRun> SoundRuns(const std::string& mix)
{
    std::vector<SoundRun> runs;
    const auto* samples = reinterpret_cast<const int16_t*>(mix.data());
    const size_t frames = mix.size() / 4;
    size_t quiet = 1000000;
    for (size_t i = 0; i < frames; ++i) {
        const double l = samples[2 * i], r = samples[2 * i + 1];
        if (std::fabs(l) < 30 && std::fabs(r) < 30) {
            ++quiet;
            continue;
        }
        if (quiet > 1000) {
            runs.emplace_back();
        }
        quiet = 0;
        runs.back().left += l * l;
        runs.back().right += r * r;
    }
    return runs;
}

// Half a second of mixing (<chrono> does not build with the CP932 execution character set).
void Sleep()
{
    const timespec half{0, 500000000};
    nanosleep(&half, nullptr);
}

TEST(SoundEffectSpatial, ASoundIsHeardOnTheSideOfTheListenerItIsPlacedOn)
{
    Touch(ProgramFolderEnvironment::Folder() + "/__common/sound/tone.wav",
          MakeWaveBytes(1, 16, 22050, 22050 / 4, 440.0, 0.8));
    CCheat::GetInstance()->SetValue(CheatId::SOUNDVOLUME, 100);
    CSoundEffect* sound = CSoundEffect::GetInstance();
    ASSERT_TRUE(sound->Create(nullptr));
    // The camera looks along +z with +y up (left-handed): +x is on its right.
    const D3DXVECTOR3 eye(0, 0, 0), front(0, 0, 1);
    sound->SetListener(&eye, nullptr, &front);
    Sleep();
    sound->Play3D("tone.wav", D3DXVECTOR3(-3, 0, 0));   // left
    sound->FrameMove(0);
    Sleep();
    // A listener turned around (facing -z) has +x on its left.
    const D3DXVECTOR3 back(0, 0, -1);
    sound->SetListener(&eye, nullptr, &back);
    sound->Play3D("tone.wav", D3DXVECTOR3(3, 0, 2));
    sound->FrameMove(0);
    Sleep();
    sound->SetListener(&eye, nullptr, &front);
    sound->Play3D("tone.wav", D3DXVECTOR3(3, 0, 0));    // right
    sound->FrameMove(0);
    Sleep();
    sound->Release();   // closes the device, which finishes the file

    // The wave back end writes an extensible-format header; the samples follow "data" and
    // its size, as the configuration asked: stereo, 16 bits.
    const std::string file = ReadBytes(WaveBackendEnvironment::s_output);
    const size_t data = file.find("data", 12);
    ASSERT_NE(data, std::string::npos);
    const std::vector<SoundRun> runs = SoundRuns(file.substr(data + 8));
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_GT(runs[0].left, 4 * runs[0].right);
    EXPECT_GT(runs[1].left, 4 * runs[1].right);
    EXPECT_GT(runs[2].right, 4 * runs[2].left);
}

}  // namespace
