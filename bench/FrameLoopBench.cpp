// The application's own frame loop (window, device, limiter, idle sleep) on a temporary copy
// of the bundled sample content: how fast frames pass with the limiter out of the way, and
// how much processor time the program takes per second of running at the default cap.
//
//   xvfb-run -a env LIBGL_ALWAYS_SOFTWARE=1 build-bench/bench/tarvin_bench_FrameLoopBench
//
// Each repetition runs a whole application in a process of its own, started as the program
// starts (the game's singletons outlive an application object: a second one in the same
// process would find the first one's scene in place and never load the stage); the measured
// span starts after a few warm-up frames, so start-up and shut-down are not in it. Processor
// time is the whole process's (the software rasteriser's threads included), not the X
// server's.
//
// The standing benchmarks run the sample's first stage without its opening scene, the player
// standing where it is born, and compare the frame as it used to be drawn (the backdrop first
// over the whole screen, the shadow shade drawn without a volume; or only the opaque passes
// blended and alpha tested) with the frame as it is drawn now, in alternating runs of one
// process; the fill figures count the samples that pass in each pass through a GL occlusion
// query, and the fragment shader invocations where the driver counts them, which do not depend
// on the machine.

#include "app/CApp.h"
#include "app/CAppFrameWnd.h"
#include "app/CSceneGame.h"
#include "app/CSceneGame_Play.h"
#include "bench/AppProcess.h"
#include "bench/BenchCommon.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "platform/d3d/CGlDevice9.h"
#include "platform/fs/HostPath.h"
#include "platform/window/ClockForTests.h"
#include "render/CShadow.h"
#include "world/CCompositeField.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Frames run before the measured span: the first scene starts and the rate switch applies.
constexpr int WarmUpFrames = 30;
// Before a standing span: the stage has loaded and the camera has come to rest behind the
// player (five seconds at the cap).
constexpr int StandingWarmUpFrames = 300;

std::string g_root;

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
        if (!SetScenarioStartKey(g_root + "/sample", "stage1")) {
            std::fprintf(stderr, "no start key in %s/sample/scenario.txt\n", g_root.c_str());
            return false;
        }
        HostPath::SetExeFolderForTests(g_root);
        return true;
    }();
    return ready;
}

// The ways of drawing the frame a comparison runs: as it was before the backdrop went behind
// the opaque passes, as it was before the opaque passes went without blending, and as it is
// drawn now.
enum class Drawing { Before, OpaqueBlended, Now };

void DrawAs(Drawing drawing)
{
    const BOOL before = drawing == Drawing::Before ? TRUE : FALSE;
    CSceneGame_Play::GetInstance()->SetBackdropFirst(before);
    CShadow::GetInstance()->SetShadeAlways(before);
    CSceneGame::SetDepthClearAlways(before);
    CSceneGame_Play::GetInstance()->SetOpaqueBlendAlways(drawing == Drawing::Now ? FALSE : TRUE);
}

// The stage's objects are in the world (its loader has run).
bool HasStage()
{
    std::vector<CObjParts*> objects;
    CCompositeField::GetInstance()->CollectAllObjects(objects);
    return !objects.empty();
}

struct Span {
    double wall = 0.0;  // seconds
    double cpu = 0.0;   // seconds of processor time, all threads
    int frames = 0;
};

// Runs the application with the rate switch FPS at `fps` until `frames` frames have passed
// the limiter after the warm-up, then closes its window. FALSE when it ended early, or when
// `needStage` and the stage was not in place after the warm-up.
bool RunApplicationHere(int fps, int frames, Span& span, int warmUp, bool needStage)
{
    bool stageMissing = false;
    const char* arguments[] = {"tarvin"};
    CApp app(1, arguments);
    double start = 0.0;
    double cpuStart = 0.0;
    bool measured = false;
    app.SetFrameHook([&](int done) {
        if (done == 1) {
            CCheat::GetInstance()->SetValue(CheatId::FPS, fps);
        }
        if (done == warmUp) {
            stageMissing = needStage && !HasStage();
            start = WallSeconds();
            cpuStart = CpuSeconds();
        }
        if (done == warmUp + frames) {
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
    return code == 0 && measured && !stageMissing && span.wall > 0.0;
}

// The same in a process of its own, the frame drawn the way given.
bool RunApplication(int fps, int frames, Span& span, int warmUp = WarmUpFrames, Drawing drawing = Drawing::Now,
                    bool needStage = false)
{
    std::vector<double> figures(3, 0.0);
    const bool ran = RunInChild(
        [&](std::vector<double>& out) {
            DrawAs(drawing);
            Span measured;
            const bool ok = RunApplicationHere(fps, frames, measured, warmUp, needStage);
            out = {measured.wall, measured.cpu, static_cast<double>(measured.frames)};
            return ok;
        },
        figures);
    span.wall = figures[0];
    span.cpu = figures[1];
    span.frames = static_cast<int>(figures[2]);
    return ran && span.frames > 0;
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

// The sample standing at the default cap of 60 (VISIBLESHADOW on, as the sample ships):
// the frame drawn the `before` way and as it is drawn now, in five alternating pairs of
// three-second runs; processor time per frame is the median of each side's runs.
void RunStandingBeforeAfter(benchmark::State& state, Drawing beforeWay)
{
    if (!PrepareProgramFolder()) {
        state.SkipWithError("no program folder");
        return;
    }
    LeaveOutOpening(g_root);
    for (auto _ : state) {
        std::vector<double> before;
        std::vector<double> after;
        double wall = 0.0;
        int frames = 0;
        for (int pair = 0; pair < 5; ++pair) {
            for (bool asBefore : {true, false}) {
                Span span;
                const bool ran = RunApplication(60, 180, span, StandingWarmUpFrames,
                                                asBefore ? beforeWay : Drawing::Now, true);
                if (!ran) {
                    state.SkipWithError("the application ended early or the stage was not in place");
                    return;
                }
                (asBefore ? before : after).push_back(1000.0 * span.cpu / span.frames);
                wall += span.wall;
                frames += span.frames;
            }
        }
        state.SetIterationTime(wall / frames);
        const double cpuBefore = Median(before);
        const double cpuAfter = Median(after);
        state.counters["before_cpu_ms_per_frame"] = cpuBefore;
        state.counters["after_cpu_ms_per_frame"] = cpuAfter;
        state.counters["after_per_before"] = cpuBefore > 0.0 ? cpuAfter / cpuBefore : 0.0;
    }
}

// Before: the backdrop first over the whole screen, the shade always, the opaque passes blended.
void BM_FrameLoopStandingAt60BeforeAfter(benchmark::State& state)
{
    RunStandingBeforeAfter(state, Drawing::Before);
}
BENCHMARK(BM_FrameLoopStandingAt60BeforeAfter)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Before: the opaque passes blended and alpha tested in every frame (the backdrop behind them).
void BM_FrameLoopStandingAt60Unblended(benchmark::State& state)
{
    RunStandingBeforeAfter(state, Drawing::OpaqueBlended);
}
BENCHMARK(BM_FrameLoopStandingAt60Unblended)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The sample standing at the cap, drawn as now, for ten seconds in one process: the run to
// profile (perf record -g) when looking for where the standing frame's time goes.
void BM_FrameLoopStandingAt60Profile(benchmark::State& state)
{
    if (!PrepareProgramFolder()) {
        state.SkipWithError("no program folder");
        return;
    }
    LeaveOutOpening(g_root);
    for (auto _ : state) {
        Span span;
        if (!RunApplication(60, 600, span, StandingWarmUpFrames, Drawing::Now, true)) {
            state.SkipWithError("the application ended early or the stage was not in place");
            return;
        }
        state.SetIterationTime(span.wall / span.frames);
        state.counters["cpu_ms_per_frame"] = 1000.0 * span.cpu / span.frames;
    }
}
BENCHMARK(BM_FrameLoopStandingAt60Profile)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Samples that pass the tests of each pass, counted with GL_SAMPLES_PASSED occlusion queries
// one after another (a query may not nest): the backdrop, the shadow shade, the lighting groups
// and opaque passes, and the rest of the frame (translucent passes, glows, HUD). Where the driver counts
// fragment shader invocations (GL_ARB_pipeline_statistics_query; llvmpipe counts every 4 x 4
// block its rasteriser hands to the shader, whether the early depth test then drops it or not),
// those too, in a query of their own beside.
class FillCounter {
public:
    enum Slot { Backdrop, Shade, Opaque, Rest, SlotCount };

    // FALSE when the driver has no occlusion query.
    bool Load()
    {
        const bool offered = SDL_GL_ExtensionSupported("GL_ARB_occlusion_query") == SDL_TRUE;
        m_invocationsOffered = SDL_GL_ExtensionSupported("GL_ARB_pipeline_statistics_query") == SDL_TRUE;
        m_gen = reinterpret_cast<PFNGLGENQUERIESPROC>(SDL_GL_GetProcAddress("glGenQueries"));
        m_delete = reinterpret_cast<PFNGLDELETEQUERIESPROC>(SDL_GL_GetProcAddress("glDeleteQueries"));
        m_begin = reinterpret_cast<PFNGLBEGINQUERYPROC>(SDL_GL_GetProcAddress("glBeginQuery"));
        m_end = reinterpret_cast<PFNGLENDQUERYPROC>(SDL_GL_GetProcAddress("glEndQuery"));
        m_result = reinterpret_cast<PFNGLGETQUERYOBJECTUIVPROC>(SDL_GL_GetProcAddress("glGetQueryObjectuiv"));
        return offered && m_gen && m_delete && m_begin && m_end && m_result;
    }

    bool CountsInvocations() const { return m_invocationsOffered; }

    void Mark(CSceneGame_Play::FillPass pass)
    {
        Stop();
        if (pass == CSceneGame_Play::FillPass::End) {
            ++m_frames;
            return;
        }
        using Pass = CSceneGame_Play::FillPass;
        const Slot slot = pass == Pass::Backdrop ? Backdrop
                          : pass == Pass::Shade  ? Shade
                          : pass == Pass::Opaque ? Opaque
                                                 : Rest;
        m_gen(1, &m_active);
        m_begin(GL_SAMPLES_PASSED, m_active);
        if (m_invocationsOffered) {
            m_gen(1, &m_activeInvocations);
            m_begin(kFragmentShaderInvocations, m_activeInvocations);
        }
        if (m_invocationsOffered) {
            for (size_t i = 0; i < kGeometry.size(); ++i) {
                m_gen(1, &m_activeGeometry[i]);
                m_begin(kGeometry[i], m_activeGeometry[i]);
            }
        }
        m_drawsAtStart = DrawCalls();
        m_activeSlot = slot;
    }

    // Per frame and pass: draw calls, and where the driver counts them (with the shader
    // invocations), primitives and vertices submitted and the primitives leaving the clipper
    // (those left after view-volume and back-face culling, the ones split counted apart).
    enum Geometry { Draws, Primitives, Vertices, Clipped, GeometryCount };
    double GeometryPerFrame(Slot slot, Geometry what) const
    {
        return m_frames > 0 ? static_cast<double>(m_geometry[slot][what]) / m_frames : 0.0;
    }

    // Per frame, over the frames ended since the last Reset.
    double PerFrame(Slot slot) const { return m_frames > 0 ? static_cast<double>(m_samples[slot]) / m_frames : 0.0; }
    double InvocationsPerFrame(Slot slot) const
    {
        return m_frames > 0 ? static_cast<double>(m_invocations[slot]) / m_frames : 0.0;
    }
    int Frames() const { return m_frames; }

    void Reset()
    {
        Stop();
        m_samples = {};
        m_invocations = {};
        m_geometry = {};
        m_frames = 0;
    }

private:
    static constexpr GLenum kFragmentShaderInvocations = 0x82F4;
    // GL_PRIMITIVES_SUBMITTED, GL_VERTICES_SUBMITTED, GL_CLIPPING_OUTPUT_PRIMITIVES.
    static constexpr std::array<GLenum, 3> kGeometry = {0x82EF, 0x82EE, 0x82F7};

    static uint64_t DrawCalls()
    {
        const auto* device = dynamic_cast<const CGlDevice9*>(CGeneral::GetInstance()->GetDevice());
        return device ? device->GetDrawCallCount() : 0;
    }

    GLuint Take(GLenum target, GLuint& query)
    {
        m_end(target);
        GLuint count = 0;
        m_result(query, GL_QUERY_RESULT, &count);
        m_delete(1, &query);
        query = 0;
        return count;
    }

    void Stop()
    {
        if (m_active == 0) {
            return;
        }
        m_samples[m_activeSlot] += Take(GL_SAMPLES_PASSED, m_active);
        if (m_activeInvocations != 0) {
            m_invocations[m_activeSlot] += Take(kFragmentShaderInvocations, m_activeInvocations);
            for (size_t i = 0; i < kGeometry.size(); ++i) {
                m_geometry[m_activeSlot][Primitives + i] += Take(kGeometry[i], m_activeGeometry[i]);
            }
        }
        m_geometry[m_activeSlot][Draws] += DrawCalls() - m_drawsAtStart;
    }

    PFNGLGENQUERIESPROC m_gen = nullptr;
    PFNGLDELETEQUERIESPROC m_delete = nullptr;
    PFNGLBEGINQUERYPROC m_begin = nullptr;
    PFNGLENDQUERYPROC m_end = nullptr;
    PFNGLGETQUERYOBJECTUIVPROC m_result = nullptr;
    bool m_invocationsOffered = false;
    GLuint m_active = 0;
    GLuint m_activeInvocations = 0;
    Slot m_activeSlot = Rest;
    std::array<uint64_t, SlotCount> m_samples{};
    std::array<uint64_t, SlotCount> m_invocations{};
    std::array<GLuint, kGeometry.size()> m_activeGeometry{};
    std::array<std::array<uint64_t, GeometryCount>, SlotCount> m_geometry{};
    uint64_t m_drawsAtStart = 0;
    int m_frames = 0;
};

// The fill figures of the sample standing: 60 frames after the warm-up, drawn each way,
// samples (and shader invocations) per frame of each pass.
void BM_FrameFillStanding(benchmark::State& state)
{
    if (!PrepareProgramFolder()) {
        state.SkipWithError("no program folder");
        return;
    }
    LeaveOutOpening(g_root);
    constexpr int Slots = FillCounter::SlotCount;
    for (auto _ : state) {
        struct Way {
            Drawing drawing;
            const char* prefix;
        };
        for (const Way& way : {Way{Drawing::Before, "before_"}, Way{Drawing::OpaqueBlended, "blended_"},
                               Way{Drawing::Now, "now_"}}) {
            // Samples and invocations of each slot per frame; whether the stage was in place,
            // whether the driver offers the query, whether it counts invocations.
            // Then the geometry counts of each slot.
            std::vector<double> figures(2 * Slots + 3 + Slots * FillCounter::GeometryCount, 0.0);
            const bool ran = RunInChild(
                [&](std::vector<double>& out) {
                    DrawAs(way.drawing);
                    FillCounter counter;
                    bool offered = true;
                    const char* arguments[] = {"tarvin"};
                    CApp app(1, arguments);
                    CSceneGame_Play* play = CSceneGame_Play::GetInstance();
                    app.SetFrameHook([&](int done) {
                        if (done == 1) {
                            CCheat::GetInstance()->SetValue(CheatId::FPS, 60);
                        }
                        if (done == StandingWarmUpFrames) {
                            out[2 * Slots] = HasStage() ? 1.0 : 0.0;
                            offered = counter.Load();
                            out[2 * Slots + 1] = offered ? 1.0 : 0.0;
                            out[2 * Slots + 2] = counter.CountsInvocations() ? 1.0 : 0.0;
                            if (offered) {
                                play->SetFillPassHook([&](CSceneGame_Play::FillPass pass) { counter.Mark(pass); });
                            }
                        }
                        if (done == StandingWarmUpFrames + 1) {
                            // Count whole frames only.
                            counter.Reset();
                        }
                        if (done == StandingWarmUpFrames + 61 || !offered) {
                            play->SetFillPassHook({});
                            for (int slot = 0; slot < Slots; ++slot) {
                                const auto s = static_cast<FillCounter::Slot>(slot);
                                out[slot] = counter.PerFrame(s);
                                for (int what = 0; what < FillCounter::GeometryCount; ++what) {
                                    out[2 * Slots + 3 + slot * FillCounter::GeometryCount + what] =
                                        counter.GeometryPerFrame(s, static_cast<FillCounter::Geometry>(what));
                                }
                                out[Slots + slot] = counter.InvocationsPerFrame(static_cast<FillCounter::Slot>(slot));
                            }
                            counter.Reset();
                            if (CAppFrameWnd* frame = app.GetMainWnd()) {
                                frame->PostClose();
                            }
                        }
                    });
                    return app.Run() == 0;
                },
                figures);
            if (!ran || figures[2 * Slots] == 0.0) {
                state.SkipWithError("the stage was not in place after the warm-up");
                return;
            }
            if (figures[2 * Slots + 1] == 0.0) {
                state.SkipWithError("the GL driver offers no occlusion query");
                return;
            }
            const bool invocations = figures[2 * Slots + 2] != 0.0;
            const char* names[Slots] = {"backdrop", "shade", "opaque", "rest"};
            const std::string side = way.prefix;
            double samples = 0.0;
            double shaded = 0.0;
            for (int slot = 0; slot < Slots; ++slot) {
                state.counters[side + names[slot] + "_samples"] = figures[slot];
                samples += figures[slot];
                const double* geometry = &figures[2 * Slots + 3 + slot * FillCounter::GeometryCount];
                state.counters[side + names[slot] + "_draws"] = geometry[FillCounter::Draws];
                if (invocations) {
                    state.counters[side + names[slot] + "_shaded"] = figures[Slots + slot];
                    shaded += figures[Slots + slot];
                    state.counters[side + names[slot] + "_primitives"] = geometry[FillCounter::Primitives];
                    state.counters[side + names[slot] + "_vertices"] = geometry[FillCounter::Vertices];
                    state.counters[side + names[slot] + "_clipped"] = geometry[FillCounter::Clipped];
                }
            }
            // In screens of 640 x 480.
            state.counters[side + "screens_passed"] = samples / (640.0 * 480.0);
            if (invocations) {
                state.counters[side + "screens_shaded"] = shaded / (640.0 * 480.0);
            }
        }
    }
}
BENCHMARK(BM_FrameFillStanding)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
