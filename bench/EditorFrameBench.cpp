// The map editor's frame, in the real application (window, device, limiter) on a temporary
// copy of the bundled sample content, the sample's first stage without its opening scene.
//
//   xvfb-run -a env LIBGL_ALWAYS_SOFTWARE=1 taskset -c 4-7 build-bench/bench/tarvin_bench_EditorFrameBench
//
// Every run of the application is a process of its own, started as the program starts (the
// game's singletons outlive an application object).
//
// BM_EditorStandingAt60: processor time per frame at the default cap of 60, the player standing
// in the stage against the map editor open on the same stage with nothing selected (the caret
// where the player stands), in three alternating pairs of runs of 300 warm-up frames and 180
// measured ones; the medians of each side and their ratio. Each run is this program started
// again (not a forked copy), so that its heap is a fresh program's.
//
// BM_EditorFrameSelection: one process: the stage's objects replaced by a generated map of
// 30,000 crates (100 x 300 on a grid 2 units apart), the editor open with its caret at the
// grid's corner; the limiter out of the way, wall time and processor time per frame with
// nothing selected, with 10,000 crates selected (an area selection from the caret over the
// first 100 rows) and with those 10,000 on the clipboard, in three rounds of the three states
// (30 frames each, the first 5 left out). The camera stays where it is; the ratios are each
// state's median over the median with nothing selected.
//
// BM_EditorFrameSelectionInView: the same on a map whose 10,000 selected crates all lie in
// view: packed into the caret cube one step right of the origin (100 x 100, 0.0005 apart), with
// 20,051 more on the grid beyond x = 10; the caret cube is the selection, so every
// highlighted piece is drawn.

#include "app/CApp.h"
#include "app/CAppFrameWnd.h"
#include "bench/AppProcess.h"
#include "bench/BenchCommon.h"
#include "editor/CEditorHighlight.h"
#include "editor/CMapEditor.h"
#include "engine/CCheat.h"
#include "platform/fs/HostPath.h"
#include "world/CCompositeField.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kStandingWarmUp = 300;
constexpr int kStandingFrames = 180;

constexpr int kColumns = 100;
constexpr int kRows = 300;
constexpr double kSpacing = 2.0;
constexpr int kSelectedRows = 100;

std::string g_root;

// The crates of the generated map: the sample's crate, held in place, on a grid from (1, 0, 1).
std::string GeneratedMap()
{
    std::string map;
    char line[512];
    for (int i = 0; i < kColumns * kRows; ++i) {
        std::snprintf(line, sizeof line,
                      "[Profile], \"crate%d\", \"crate\", [Position], %.4f, 0.0000, %.4f, [Material], "
                      "\"floor.bmp\", [FieldMaterial], \"stone\", FALSE, [Movable], FALSE, FALSE, [Posture], "
                      "0.0000, 0.0000, 0.0000, \r\n",
                      i, 1.0 + (i % kColumns) * kSpacing, 1.0 + (i / kColumns) * kSpacing);
        map += line;
    }
    return map;
}

constexpr int kPackedSide = 100;
constexpr int kPackedRest = 20051;

// The crates of the map whose selection is in view: kPackedSide x kPackedSide in the cube from
// (1, 0, 0), then kPackedRest on a grid 2 units apart from x = 10.
std::string PackedMap()
{
    std::string map;
    char line[512];
    for (int i = 0; i < kPackedSide * kPackedSide + kPackedRest; ++i) {
        const bool packed = i < kPackedSide * kPackedSide;
        const int k = packed ? i : i - kPackedSide * kPackedSide;
        const double x = packed ? 1.1 + (k % kPackedSide) * 0.0005 : 10.0 + (k % 150) * 2.0;
        const double z = packed ? 0.1 + (k / kPackedSide) * 0.0005 : (k / 150) * 2.0;
        std::snprintf(line, sizeof line, "[Profile], \"c%d\", \"crate\", [Position], %.4f, 0.1000, %.4f, \r\n", i, x,
                      z);
        map += line;
    }
    return map;
}

// The sample in a program folder of the process's own, its first stage started by the
// scenario's key without its opening scene, and the generated map beside it.
bool PrepareProgramFolder()
{
    static const bool ready = [] {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        g_root = CopySampleToTempRoot("/tmp/tarvin-editorbench-XXXXXX");
        if (g_root.empty())
            return false;
        if (!SetScenarioStartKey(g_root + "/sample", "stage1"))
            return false;
        LeaveOutOpening(g_root);
        if (!WriteText(g_root + "/generated.map", GeneratedMap()) || !WriteText(g_root + "/packed.map", PackedMap()))
            return false;
        HostPath::SetExeFolderForTests(g_root);
        return true;
    }();
    return ready;
}

void OpenMapEditor()
{
    CCheat* cheat = CCheat::GetInstance();
    cheat->SetEnabled(CheatId::MAPEDITMENU, TRUE);
    cheat->SetEnabled(CheatId::OPENMENU, TRUE);
}

// A standing run is a program started afresh (the benchmark program again, with the child's
// mode in its environment): a forked copy would keep the benchmark's heap, whose layout hides
// what the program's own heap does frame by frame.
constexpr const char* kStandingMode = "TARVIN_EDITOR_BENCH_STANDING";  // "game" or "editor"
constexpr const char* kStandingRoot = "TARVIN_EDITOR_BENCH_ROOT";
constexpr const char* kStandingOut = "TARVIN_EDITOR_BENCH_OUT";        // a file descriptor

// The child: processor milliseconds per frame written to the descriptor, then gone.
void StandingChild(benchmark::State& state)
{
    for (auto _ : state) {
    }
    const bool inEditor = std::string(std::getenv(kStandingMode)) == "editor";
    HostPath::SetExeFolderForTests(std::getenv(kStandingRoot));
    const int out = std::atoi(std::getenv(kStandingOut));
    double cpuPerFrame = 0.0;
    const char* arguments[] = {"tarvin"};
    CApp app(1, arguments);
    double cpuStart = 0.0;
    bool measured = false;
    app.SetFrameHook([&](int done) {
        if (done == 1)
            CCheat::GetInstance()->SetValue(CheatId::FPS, 60);
        if (done == 120 && inEditor)
            OpenMapEditor();
        if (done == kStandingWarmUp)
            cpuStart = CpuSeconds();
        if (done == kStandingWarmUp + kStandingFrames) {
            cpuPerFrame = 1000.0 * (CpuSeconds() - cpuStart) / kStandingFrames;
            measured = !inEditor || CMapEditor::GetInstance()->IsEditing();
            if (CAppFrameWnd* frame = app.GetMainWnd())
                frame->PostClose();
        }
    });
    const bool ok = app.Run() == 0 && measured;
    const bool written = write(out, &cpuPerFrame, sizeof cpuPerFrame) == static_cast<ssize_t>(sizeof cpuPerFrame);
    _exit(ok && written ? 0 : 1);
}

const bool g_standingChild = [] {
    if (std::getenv(kStandingMode) && std::getenv(kStandingRoot) && std::getenv(kStandingOut))
        benchmark::RegisterBenchmark("StandingChild", StandingChild)->Iterations(1);
    return true;
}();

// Processor milliseconds per frame standing at the cap, in the game or in the editor.
bool RunStanding(bool inEditor, double& cpuPerFrame)
{
    std::vector<double> figures(1, 0.0);
    const bool ran = RunChildProcess(
        [inEditor](int out) {
            setenv(kStandingMode, inEditor ? "editor" : "game", 1);
            setenv(kStandingRoot, g_root.c_str(), 1);
            setenv(kStandingOut, std::to_string(out).c_str(), 1);
            // The child's own benchmark report is not this one's.
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0)
                dup2(quiet, 1);
            execl("/proc/self/exe", "tarvin_bench_EditorFrameBench", "--benchmark_filter=^StandingChild/", nullptr);
        },
        figures);
    cpuPerFrame = figures[0];
    return ran && cpuPerFrame > 0.0;
}

void BM_EditorStandingAt60(benchmark::State& state)
{
    if (!PrepareProgramFolder()) {
        state.SkipWithError("no program folder");
        return;
    }
    for (auto _ : state) {
        std::vector<double> game;
        std::vector<double> editor;
        for (int pair = 0; pair < 3; ++pair) {
            for (bool inEditor : {false, true}) {
                double cpu = 0.0;
                if (!RunStanding(inEditor, cpu)) {
                    state.SkipWithError("the application ended early or the editor did not open");
                    return;
                }
                (inEditor ? editor : game).push_back(cpu);
            }
        }
        const double g = Median(game);
        const double e = Median(editor);
        state.SetIterationTime(e / 1000.0);
        state.counters["game_cpu_ms_per_frame"] = g;
        state.counters["editor_cpu_ms_per_frame"] = e;
        state.counters["editor_per_game"] = g > 0.0 ? e / g : 0.0;
        for (size_t i = 0; i < game.size(); ++i)
            std::fprintf(stderr, "standing pair %zu: game %.2f ms, editor %.2f ms, ratio %.3f\n", i, game[i],
                         editor[i], editor[i] / game[i]);
    }
}
BENCHMARK(BM_EditorStandingAt60)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// In view, the selection and the clipboard again with the highlight drawn without pacing
// (CEditorHighlight::SetPacedPieces(0)): the driver then holds a whole frame of draws.
enum class Held { Nothing, Selection, Clipboard, SelectionUnpaced, ClipboardUnpaced, Count };

// The editor's state for `held`: the caret stays where it is, so the camera does not move.
// In view, the caret cube itself is the selection; otherwise an area from the caret.
void Hold(Held held, bool inView)
{
    CMapEditor* editor = CMapEditor::GetInstance();
    editor->ClearClipboard();
    editor->areaActive = 0;
    const bool unpaced = held == Held::SelectionUnpaced || held == Held::ClipboardUnpaced;
    CEditorHighlight::SetPacedPieces(unpaced ? 0 : CEditorHighlight::kPacedPieces);
    if (unpaced)
        held = held == Held::SelectionUnpaced ? Held::Selection : Held::Clipboard;
    if (held == Held::Nothing) {
        // The caret cube away from the crates, the camera where it was.
        if (inView)
            editor->caretSize = 0.05;
        return;
    }
    if (inView) {
        editor->caretSize = 1.0;
    } else {
        // The box from the caret cube (just outside the grid's corner) to the anchor cube: the
        // first kSelectedRows rows, every column.
        editor->areaActive = 1;
        const double far = kSelectedRows * kSpacing - 0.5;
        editor->areaAnchor = CDoubleVector(kColumns * kSpacing - 0.5, 0.5, far);
    }
    if (held == Held::Clipboard) {
        editor->CopyArea();
        editor->areaActive = 0;
    }
}

void RunSelectionStates(benchmark::State& state, bool inView)
{
    if (!PrepareProgramFolder()) {
        state.SkipWithError("no program folder");
        return;
    }
    constexpr int kRounds = 3;
    constexpr int kFramesPerState = 30;
    constexpr int kLeftOut = 5;
    const int kStates = inView ? static_cast<int>(Held::Count) : static_cast<int>(Held::SelectionUnpaced);
    for (auto _ : state) {
        // Wall and processor ms per frame of every state and round, then the selected count.
        std::vector<double> figures(2 * kStates * kRounds + 1, 0.0);
        const bool ran = RunInChild(
            [&](std::vector<double>& out) {
                const char* arguments[] = {"tarvin"};
                CApp app(1, arguments);
                constexpr int kOpen = 120;
                constexpr int kFirst = kOpen + 30;
                double wallStart = 0.0;
                double cpuStart = 0.0;
                bool done = false;
                app.SetFrameHook([&](int frames) {
                    if (frames == 1)
                        CCheat::GetInstance()->SetValue(CheatId::FPS, 100000);
                    if (frames == kOpen) {
                        CMapEditor* editor = CMapEditor::GetInstance();
                        editor->LoadMap((g_root + (inView ? "/packed.map" : "/generated.map")).c_str());
                        editor->caretPosition = inView ? CDoubleVector(1.0, 0.0, 0.0) : CDoubleVector(-2.0, 0.0, -2.0);
                        editor->caretSize = 1.0;
                        OpenMapEditor();
                    }
                    if (frames < kFirst)
                        return;
                    const int step = frames - kFirst;
                    const int span = step / kFramesPerState;
                    const int within = step % kFramesPerState;
                    if (span > 0 && within == 0) {
                        const int finished = span - 1;
                        const int index = 2 * finished;
                        out[index] = 1000.0 * (WallSeconds() - wallStart) / (kFramesPerState - kLeftOut);
                        out[index + 1] = 1000.0 * (CpuSeconds() - cpuStart) / (kFramesPerState - kLeftOut);
                    }
                    if (span == kStates * kRounds) {
                        done = CMapEditor::GetInstance()->IsEditing() != 0;
                        if (CAppFrameWnd* frame = app.GetMainWnd())
                            frame->PostClose();
                        return;
                    }
                    if (within == 0) {
                        const Held held = static_cast<Held>(span % kStates);
                        Hold(held, inView);
                        if (held == Held::Selection)
                            out.back() = CMapEditor::GetInstance()->CountAreaObjects();
                    }
                    if (within == kLeftOut) {
                        wallStart = WallSeconds();
                        cpuStart = CpuSeconds();
                    }
                });
                return app.Run() == 0 && done;
            },
            figures);
        if (!ran) {
            state.SkipWithError("the application ended early or the editor did not open");
            return;
        }
        std::vector<double> wall[static_cast<int>(Held::Count)];
        std::vector<double> cpu[static_cast<int>(Held::Count)];
        for (int round = 0; round < kRounds; ++round) {
            for (int s = 0; s < kStates; ++s) {
                const int index = 2 * (round * kStates + s);
                wall[s].push_back(figures[index]);
                cpu[s].push_back(figures[index + 1]);
            }
            std::fprintf(stderr, "round %d: wall ms nothing %.1f, selection %.1f, clipboard %.1f", round,
                         wall[0].back(), wall[1].back(), wall[2].back());
            if (inView)
                std::fprintf(stderr, "; unpaced selection %.1f, clipboard %.1f", wall[3].back(), wall[4].back());
            std::fprintf(stderr, "\n");
        }
        const double nothing = Median(wall[0]);
        state.SetIterationTime(nothing / 1000.0);
        state.counters["selected"] = figures.back();
        state.counters["nothing_ms"] = nothing;
        state.counters["selection_ms"] = Median(wall[1]);
        state.counters["clipboard_ms"] = Median(wall[2]);
        state.counters["nothing_cpu_ms"] = Median(cpu[0]);
        state.counters["selection_cpu_ms"] = Median(cpu[1]);
        state.counters["clipboard_cpu_ms"] = Median(cpu[2]);
        state.counters["selection_per_nothing"] = nothing > 0.0 ? Median(wall[1]) / nothing : 0.0;
        state.counters["clipboard_per_nothing"] = nothing > 0.0 ? Median(wall[2]) / nothing : 0.0;
        if (inView) {
            state.counters["unpaced_selection_ms"] = Median(wall[3]);
            state.counters["unpaced_clipboard_ms"] = Median(wall[4]);
        }
    }
}

void BM_EditorFrameSelection(benchmark::State& state)
{
    RunSelectionStates(state, false);
}
BENCHMARK(BM_EditorFrameSelection)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EditorFrameSelectionInView(benchmark::State& state)
{
    RunSelectionStates(state, true);
}
BENCHMARK(BM_EditorFrameSelectionInView)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
