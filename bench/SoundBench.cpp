// Starting cached sounds: 100 CSoundEffect::Play3D calls of sounds already in the 3D cache,
// as a busy frame may make them, against the same OpenAL calls issued directly (the floor).
// The ratio must stay below 2: a cached start allocates nothing and touches no file.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIN_BENCH=ON
//   ninja -C build-bench tarvin_bench_SoundBench && ALSOFT_DRIVERS=null build-bench/bench/tarvin_bench_SoundBench
//
// Both runs play the same seven mono sounds of two sources each, round robin, so every
// start finds its sound still playing and stops and rewinds it first, as the game does.

#include "bench/BenchCommon.h"
#include "engine/CCheat.h"
#include "engine/CSoundEffect.h"
#include "platform/fs/HostPath.h"

#include <AL/al.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kPlays = 100;
constexpr int kSounds = 7;   // what MAXSOUNDCOUNT 8 keeps
// Seconds per 100 starts on the floor run, which runs first, for the game run's ratio.
double g_floorSeconds = 0.0;

std::string Name(int i) { return "bench" + std::to_string(i) + ".wav"; }

std::string WaveBytes()
{
    const int frames = 22050 * 5;
    std::string data;
    for (int i = 0; i < frames; ++i) {
        const int16_t s = static_cast<int16_t>(8000 * std::sin(i * 0.1));
        data.push_back(static_cast<char>(s & 0xFF));
        data.push_back(static_cast<char>((s >> 8) & 0xFF));
    }
    auto le = [](uint32_t v, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return out;
    };
    return "RIFF" + le(36 + data.size(), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(22050, 4) +
           le(44100, 4) + le(2, 2) + le(16, 2) + "data" + le(data.size(), 4) + data;
}

bool SetUpProgramFolder()
{
    static bool ready = false;
    if (ready)
        return true;
    const std::string root = MakeTempRoot("/tmp/tarvin-sound-bench-XXXXXX");
    if (root.empty())
        return false;
    HostPath::SetExeFolderForTests(root);
    std::filesystem::create_directories(root + "/__common/sound");
    for (int i = 0; i < kSounds; ++i) {
        if (!WriteText(root + "/__common/sound/" + Name(i), WaveBytes()))
            return false;
    }
    ready = CSoundEffect::GetInstance()->Create(nullptr) == TRUE;
    return ready;
}

void BM_FloorDirectOpenAL(benchmark::State& state)
{
    if (!SetUpProgramFolder()) {
        state.SkipWithError("no sound device");
        return;
    }
    // The same buffers and sources the game's sounds have: one buffer, two sources each.
    std::vector<ALuint> buffers(kSounds), sources(kSounds * 2);
    alGenBuffers(kSounds, buffers.data());
    alGenSources(kSounds * 2, sources.data());
    const std::string wave = WaveBytes();
    for (int i = 0; i < kSounds; ++i) {
        alBufferData(buffers[i], AL_FORMAT_MONO16, wave.data() + 44, static_cast<ALsizei>(wave.size() - 44), 22050);
        alSourcei(sources[2 * i], AL_BUFFER, static_cast<ALint>(buffers[i]));
        alSourcei(sources[2 * i + 1], AL_BUFFER, static_cast<ALint>(buffers[i]));
    }
    double total = 0.0;
    int64_t runs = 0;
    for (auto _ : state) {
        const double start = WallSeconds();
        for (int p = 0; p < kPlays; ++p) {
            const ALuint* pair = &sources[2 * (p % kSounds)];
            ALint playing = 0, other = 0;
            alGetSourcei(pair[0], AL_SOURCE_STATE, &playing);
            alGetSourcei(pair[1], AL_SOURCE_STATE, &other);
            if (playing == AL_PLAYING || other == AL_PLAYING) {
                alSourceStopv(2, pair);
                alSourceRewindv(2, pair);
            }
            const float x = static_cast<float>(p);
            alSource3f(pair[0], AL_POSITION, x, 0.0f, -1.0f);
            alSource3f(pair[0], AL_VELOCITY, 0.0f, 0.0f, 0.0f);
            alSource3f(pair[0], AL_DIRECTION, 0.0f, 0.0f, 1.0f);
            alSourcef(pair[0], AL_CONE_INNER_ANGLE, 360.0f);
            alSourcef(pair[0], AL_CONE_OUTER_ANGLE, 360.0f);
            alSourcef(pair[0], AL_CONE_OUTER_GAIN, 0.0f);
            alSourcef(pair[0], AL_REFERENCE_DISTANCE, 0.5f);
            alSourcef(pair[0], AL_MAX_DISTANCE, 1.0e9f);
            alSourcei(pair[0], AL_SOURCE_RELATIVE, AL_FALSE);
            alSourcef(pair[0], AL_GAIN, 1.0f);
            alGetSourcei(pair[0], AL_SOURCE_STATE, &playing);
            alSourcef(pair[0], AL_GAIN, 1.0f);
            alSourcei(pair[0], AL_LOOPING, AL_FALSE);
            alSourcePlay(pair[0]);
            benchmark::DoNotOptimize(alGetError());
        }
        const double seconds = WallSeconds() - start;
        state.SetIterationTime(seconds);
        total += seconds;
        ++runs;
    }
    if (runs > 0)
        g_floorSeconds = total / static_cast<double>(runs);
    alDeleteSources(kSounds * 2, sources.data());
    alDeleteBuffers(kSounds, buffers.data());
}

void BM_Play3DCached(benchmark::State& state)
{
    if (!SetUpProgramFolder()) {
        state.SkipWithError("no sound device");
        return;
    }
    CSoundEffect* sound = CSoundEffect::GetInstance();
    std::vector<std::string> names;
    for (int i = 0; i < kSounds; ++i) {
        names.push_back(Name(i));
        sound->Play3D(names.back().c_str(), D3DXVECTOR3(0, 0, 1));   // loads it, untimed
    }
    double total = 0.0;
    int64_t runs = 0;
    for (auto _ : state) {
        const double start = WallSeconds();
        for (int p = 0; p < kPlays; ++p) {
            sound->Play3D(names[p % kSounds].c_str(), D3DXVECTOR3(static_cast<float>(p), 0, 1));
        }
        const double seconds = WallSeconds() - start;
        state.SetIterationTime(seconds);
        total += seconds;
        ++runs;
    }
    if (runs > 0 && g_floorSeconds > 0.0)
        state.counters["ratio_to_floor"] = (total / static_cast<double>(runs)) / g_floorSeconds;
}

}  // namespace

BENCHMARK(BM_FloorDirectOpenAL)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_Play3DCached)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
