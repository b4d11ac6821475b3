// Stage start: how long a stage takes from the start request to its first played frame in
// the running application (the bundled sample stage, and a generated stage whose mission
// file has 1,000 lines), and how long the stage loader thread itself takes over the
// generated stage.
//
//   xvfb-run -a env LIBGL_ALWAYS_SOFTWARE=1 build-bench/bench/tarvin_bench_StageStartBench
//
// The application runs once per benchmark and starts its stage again and again: the first
// start (program start-up) is left out, then every sample posts a scenario start from the
// frame hook and ends at the first frame of play after the load. The frame limiter runs at
// its default cap, so a sample includes the wait for the frame that takes the request.
// The loader-only benchmark drives the scene manager directly after the application has
// ended (no window: its time is the files and the missions, not the progress screen).

#include "app/CApp.h"
#include "app/CAppFrameWnd.h"
#include "bench/BenchCommon.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "engine/CStageManager.h"
#include "mission/CMissionManager.h"
#include "platform/fs/HostPath.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <time.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int Samples = 20;
// Frames of play between two samples, and before the first.
constexpr int FramesBetweenStarts = 5;
// Lines of the generated stage's mission file.
constexpr int GeneratedMissionLines = 1000;

std::string g_root;

// Written by the stage loader thread before it clears its flag; read once the flag is clear.
std::atomic<double> g_loadedAt{0.0};

// The bundled sample content: TARVIN_DATA, else data/ of the source tree.
fs::path DataFolder()
{
    const char* fromEnv = std::getenv("TARVIN_DATA");
    if (fromEnv != nullptr && fromEnv[0] != '\0') {
        return fromEnv;
    }
    return fs::path(__FILE__).parent_path().parent_path() / "data";
}

// A scenario "generated" with one stage "big" whose mission file has exactly
// GeneratedMissionLines lines: a "__startup" and missions of nine lines each (name,
// comment, a condition, three events, a blank line), padded with comment lines.
bool WriteGeneratedScenario(const fs::path& folder)
{
    fs::create_directories(folder / "big");
    std::ofstream table(folder / "scenario.txt", std::ios::binary);
    table << "\"__scenario\", \"Generated\", \"big\"\r\n"
          << "\"big\", \"Big\", \"splash.bmp\", \"big\", \"obj_define.txt\", \"obj_define.txt\", "
             "\"stage.map\", \"scenario.mapmission\", \"stage.mapmission\", \"fieldmaterial.txt\", \"\", \"\"\r\n";
    std::ofstream(folder / "scenario.mapmission", std::ios::binary)
        << "\"__startup\"\r\n\"Scenario\"\r\nCONDITION:\r\nEVENT:\r\n<State>, [SetStateBool], scenario_started, TRUE\r\n\r\n";

    std::vector<std::string> lines = {"\"__startup\"", "\"Start values\"", "CONDITION:", "EVENT:",
                                      "<State>, [SetStateFloat], counter, 0",
                                      "<Mission>, [Enable], \"m0000\", TRUE", ""};
    char text[160];
    for (int i = 0; lines.size() + 9 <= GeneratedMissionLines; ++i) {
        std::snprintf(text, sizeof(text), "\"m%04d\"", i);
        lines.push_back(text);
        std::snprintf(text, sizeof(text), "\"Generated mission %d\"", i);
        lines.push_back(text);
        lines.push_back("CONDITION:");
        std::snprintf(text, sizeof(text), "<State>, [GetStateFloat], counter, %d, MoreEqual", i);
        lines.push_back(text);
        lines.push_back("EVENT:");
        lines.push_back("<State>, [AddStateFloat], counter, counter, 1");
        std::snprintf(text, sizeof(text), "<State>, [SetStateString], m%04d_done, TRUE", i);
        lines.push_back(text);
        std::snprintf(text, sizeof(text), "<Mission>, [Enable], \"m%04d\", TRUE", i + 1);
        lines.push_back(text);
        lines.push_back("");
    }
    while (lines.size() < GeneratedMissionLines) {
        lines.insert(lines.begin(), "// generated");
    }
    std::ofstream missions(folder / "big" / "stage.mapmission", std::ios::binary);
    for (const std::string& line : lines) {
        missions << line << "\r\n";
    }
    return static_cast<bool>(missions);
}

// One program folder for the process (the path layer keeps the first one it is given): the
// sample content and the generated scenario beside it.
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
        if (!WriteGeneratedScenario(fs::path(g_root) / "generated")) {
            return false;
        }
        HostPath::SetExeFolderForTests(g_root);
        CSceneManager::SetStageLoadedHook([] { g_loadedAt.store(WallSeconds()); });
        return true;
    }();
    return ready;
}

struct StartSample {
    double toFirstFrame = 0.0;  // seconds from the request to the first frame of play
    double toLoaded = 0.0;      // seconds from the request to the end of the loader's work
};

// Runs the application on `scenario` and starts its start stage Samples times. FALSE when
// it ended early or a start did not load.
bool RunStarts(const char* scenario, std::vector<StartSample>& samples)
{
    const char* arguments[] = {"tarvin"};
    CApp app(1, arguments);
    double requestedAt = 0.0;
    int nextRequest = FramesBetweenStarts;
    bool waiting = false;
    bool failed = false;
    app.SetFrameHook([&](int frames) {
        CSceneManager* scenes = CSceneManager::GetInstance();
        if (waiting) {
            // The frame that took the request started the loader; the next frame that runs
            // is the first one of play on the new stage.
            if (frames < nextRequest - FramesBetweenStarts + 2) {
                return;
            }
            waiting = false;
            const double loadedAt = g_loadedAt.load();
            if (loadedAt < requestedAt) {
                failed = true;
            }
            samples.push_back({WallSeconds() - requestedAt, loadedAt - requestedAt});
        }
        if (failed || samples.size() == static_cast<size_t>(Samples)) {
            if (CAppFrameWnd* frame = app.GetMainWnd()) {
                frame->PostClose();
            }
            return;
        }
        if (frames == nextRequest) {
            if (CGeneral::GetInstance()->GetScenarioFolder() != scenario) {
                CGeneral::GetInstance()->SetScenarioFolder(scenario);
                CStageManager::GetInstance()->Load();
            }
            scenes->SetRequest(CSceneManager::RequestStartScenario, -1);
            requestedAt = WallSeconds();
            waiting = true;
            nextRequest = frames + FramesBetweenStarts;
        }
    });
    const int code = app.Run();
    return code == 0 && !failed && samples.size() == static_cast<size_t>(Samples);
}

void ReportStarts(benchmark::State& state, const char* scenario)
{
    if (!PrepareProgramFolder()) {
        state.SkipWithError("no program folder");
        return;
    }
    std::vector<StartSample> samples;
    if (!RunStarts(scenario, samples)) {
        state.SkipWithError("the application ended before every stage start was measured");
        return;
    }
    size_t i = 0;
    double loaded = 0.0;
    for (auto _ : state) {
        state.SetIterationTime(samples[i].toFirstFrame);
        loaded += samples[i].toLoaded;
        ++i;
    }
    state.counters["request_to_loaded_ms"] = 1000.0 * loaded / static_cast<double>(i);
}

// The bundled sample scenario's start stage.
void BM_StageStartSample(benchmark::State& state)
{
    ReportStarts(state, "sample");
}
BENCHMARK(BM_StageStartSample)->Iterations(Samples)->UseManualTime()->Unit(benchmark::kMillisecond);

// The generated stage of 1,000 mission lines, through the application.
void BM_StageStartGenerated1000Lines(benchmark::State& state)
{
    ReportStarts(state, "generated");
}
BENCHMARK(BM_StageStartGenerated1000Lines)->Iterations(Samples)->UseManualTime()->Unit(benchmark::kMillisecond);

// The stage start alone on the generated stage, without a window: from the request to the
// end of the loader's work (the missions read, the scene's Init, the store emptied,
// "__startup" enabled). The main thread's part (the world reset before the loader starts)
// is in it and also shown on its own.
void BM_StageLoaderGenerated1000Lines(benchmark::State& state)
{
    if (!PrepareProgramFolder()) {
        state.SkipWithError("no program folder");
        return;
    }
    CGeneral::GetInstance()->SetScenarioFolder("generated");
    CStageManager::GetInstance()->Load();
    CSceneManager* scenes = CSceneManager::GetInstance();
    scenes->WaitForLoaders();
    double mainThread = 0.0;
    for (auto _ : state) {
        scenes->SetStageName("big");
        const double requested = WallSeconds();
        scenes->SetRequest(CSceneManager::RequestRestartStage, 0);
        scenes->ProcessRequest();
        mainThread += WallSeconds() - requested;
        scenes->WaitForLoaders();
        const double loaded = g_loadedAt.load();
        if (loaded < requested || CMissionManager::GetStageInstance()->GetCount() < 100) {
            state.SkipWithError("the generated stage did not load");
            break;
        }
        state.SetIterationTime(loaded - requested);
    }
    state.counters["main_thread_ms"] = benchmark::Counter(1000.0 * mainThread, benchmark::Counter::kAvgIterations);
    state.counters["missions"] = CMissionManager::GetStageInstance()->GetCount();
}
BENCHMARK(BM_StageLoaderGenerated1000Lines)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
