// The application's own frame loop (window, device, limiter, idle sleep) on a temporary copy
// of the bundled sample content: how fast frames pass with the limiter out of the way, and
// how much processor time the program takes per second of running at the default cap.
//
//   xvfb-run -a env LIBGL_ALWAYS_SOFTWARE=1 build-bench/bench/tarvin_bench_FrameLoopBench
//
// Each repetition builds and runs a whole application, as the program does; the measured
// span starts after a few warm-up frames, so start-up and shut-down are not in it. Processor
// time is the whole process's (the software rasteriser's threads included), not the X
// server's.

#include "bench/BenchCommon.h"
#include "engine/CApp.h"
#include "engine/CAppFrameWnd.h"
#include "engine/CCheat.h"
#include "platform/fs/HostPath.h"
#include "platform/window/ClockForTests.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Frames run before the measured span: the first scene starts and the rate switch applies.
constexpr int WarmUpFrames = 30;

std::string g_root;

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The bundled sample content: TARVIN_DATA, else data/ of the source tree.
fs::path DataFolder()
{
    const char* fromEnv = std::getenv("TARVIN_DATA");
    if (fromEnv != nullptr && fromEnv[0] != '\0') {
        return fromEnv;
    }
    return fs::path(__FILE__).parent_path().parent_path() / "data";
}

// One program folder for the process (the path layer keeps the first one it is given).
bool PrepareProgramFolder()
{
    static const bool ready = [] {
        // Headless defaults; a caller's own settings win.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);

        const fs::path data = DataFolder();
        if (!fs::exists(data / "tarvin.ini")) {
            std::fprintf(stderr, "no sample content at %s (set TARVIN_DATA)\n", data.c_str());
            return false;
        }
        // Made before the switch registry exists, so the folder goes after the registry has
        // saved tarvin.ini on the way out.
        g_root = MakeTempRoot("/tmp/tarvin-bench-XXXXXX");
        if (g_root.empty()) {
            return false;
        }
        std::error_code error;
        fs::copy(data, g_root, fs::copy_options::recursive, error);
        if (error) {
            std::fprintf(stderr, "copying %s: %s\n", data.c_str(), error.message().c_str());
            return false;
        }
        HostPath::SetExeFolderForTests(g_root);
        return true;
    }();
    return ready;
}

struct Span {
    double wall = 0.0;  // seconds
    double cpu = 0.0;   // seconds of processor time, all threads
    int frames = 0;
};

// Runs the application with the rate switch FPS at `fps` until `frames` frames have passed
// the limiter after the warm-up, then closes its window. FALSE when it ended early.
bool RunApplication(int fps, int frames, Span& span)
{
    const char* arguments[] = {"tarvin"};
    CApp app(1, arguments);
    double start = 0.0;
    double cpuStart = 0.0;
    bool measured = false;
    app.SetFrameHook([&](int done) {
        if (done == 1) {
            CCheat::GetInstance()->SetValue(CheatId::FPS, fps);
        }
        if (done == WarmUpFrames) {
            start = WallSeconds();
            cpuStart = CpuSeconds();
        }
        if (done == WarmUpFrames + frames) {
            span.wall = WallSeconds() - start;
            span.cpu = CpuSeconds() - cpuStart;
            span.frames = frames;
            measured = true;
            if (CAppFrameWnd* frame = app.GetMainWnd()) {
                frame->PostClose();
            }
        }
    });
    const int code = app.Run();
    return code == 0 && measured && span.wall > 0.0;
}

void RunFrames(benchmark::State& state, int fps, int frames)
{
    if (!PrepareProgramFolder()) {
        state.SkipWithError("no program folder");
        return;
    }
    for (auto _ : state) {
        Span span;
        if (!RunApplication(fps, frames, span)) {
            state.SkipWithError("the application ended before the frames were run");
            break;
        }
        state.SetIterationTime(span.wall / span.frames);
        state.counters["fps"] = span.frames / span.wall;
        state.counters["cpu_ms_per_frame"] = 1000.0 * span.cpu / span.frames;
        state.counters["cpu_per_wall_s"] = span.cpu / span.wall;
    }
}

// The rate switch set out of reach: a frame passes whenever the millisecond clock has moved
// since the last one, and the idle loop sleeps a millisecond when it has not, so this cannot
// report more than 1000 frames a second.
void BM_FrameLoopFps100000(benchmark::State& state)
{
    RunFrames(state, 100000, 1000);
}
BENCHMARK(BM_FrameLoopFps100000)
    ->Iterations(1)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The limiter out of the way: the program's clock counts microseconds as if they were
// milliseconds, so every idle call runs a frame and none sleeps. What one frame costs when
// frames run back to back (the empty scene does not care that its time runs fast).
void BM_FrameLoopFreeRunning(benchmark::State& state)
{
    SetClockForTests([] { return static_cast<DWORD>(static_cast<uint64_t>(WallSeconds() * 1e6)); });
    RunFrames(state, 100000, 1000);
    SetClockForTests({});
}
BENCHMARK(BM_FrameLoopFreeRunning)
    ->Iterations(1)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The default cap of 60 frames a second for three seconds: between frames the program
// sleeps, so the processor time per wall second is what one frame costs times 60.
void BM_FrameLoopAt60(benchmark::State& state)
{
    RunFrames(state, 60, 180);
}
BENCHMARK(BM_FrameLoopAt60)
    ->Iterations(1)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
