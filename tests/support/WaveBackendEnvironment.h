#pragma once
// Sound tests that listen to what OpenAL Soft mixed: its wave back end writes the mix to a
// file in the test's program folder. OpenAL Soft reads its configuration when it first opens
// a device, so the back end and its output file are chosen before any test runs, as a global
// environment:
//   const auto* const g_env = ::testing::AddGlobalTestEnvironment(new WaveBackendEnvironment);

#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"

#include <stdlib.h>
#include <time.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

class WaveBackendEnvironment : public ProgramFolderEnvironment {
public:
    void SetUp() override
    {
        ProgramFolderEnvironment::SetUp();
        const std::string conf = Root() + "/alsoft.conf";
        s_output = Root() + "/mix.wav";
        WriteBytes(conf, "[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\nfrequency=22050\n"
                         "hrtf=false\nstereo-mode=speakers\n[wave]\nfile=" + s_output + "\n");
        ::setenv("ALSOFT_CONF", conf.c_str(), 1);
        ::setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    // The mix file (a stereo 16-bit WAV at 22050 Hz).
    static inline std::string s_output;
};

// Real time for the mixer to play through.
inline void SleepMs(long ms)
{
    const timespec pause{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
}

// The runs of sound in a stereo 16-bit mix file, as their lengths in frames; runs are
// separated by more than 1000 frames (45 ms) of silence.
inline std::vector<size_t> SoundRunLengths(const std::string& file)
{
    std::vector<size_t> runs;
    const size_t data = file.find("data", 12);
    if (data == std::string::npos)
        return runs;
    const std::string mix = file.substr(data + 8);
    const auto* samples = reinterpret_cast<const int16_t*>(mix.data());
    const size_t frames = mix.size() / 4;
    size_t quiet = 1000000;
    size_t start = 0;
    for (size_t i = 0; i < frames; ++i) {
        if (std::abs(samples[2 * i]) < 30 && std::abs(samples[2 * i + 1]) < 30) {
            if (++quiet == 1000 && !runs.empty())
                runs.back() = i - 1000 - start;
            continue;
        }
        if (quiet > 1000) {
            runs.push_back(0);
            start = i;
        }
        quiet = 0;
    }
    if (!runs.empty() && quiet < 1000)
        runs.back() = frames - start;
    return runs;
}
