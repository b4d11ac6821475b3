// The first opening of the map editor's placed-object table as a user meets it, in the real
// program: a copy of `tarvin` in a program folder with a copy of the sample, started on stage
// 1 without its opening scene under an X server of its own at 640 x 480, as the end-to-end
// tests start it. Its run hooks open the map editor from the console, take the caret to the
// crate and click Edit->, then Edit; the table opens on the objects in the caret's cube and
// Escape closes it. Timed by bench/DialogOpenPreload, loaded into the program with LD_PRELOAD:
// from the push of the mouse press that opens the table to the end of the swap of the first
// frame that shows it.
//
//   TARVIN_DATA=$PWD/data taskset -c 4-7 build-bench/bench/tarvin_bench_DialogOpenBench
//   TARVIN_BENCH_BEFORE=/path/to/an/older/tarvin TARVIN_BENCH_BEFORE_CARET_PAD=0.36,0.79,0.5,0.2
//       TARVIN_DATA=$PWD/data taskset -c 4-7 build-bench/bench/tarvin_bench_DialogOpenBench
//       (one command line; the pad's place only for an older build whose pad stood elsewhere)
//
// BM_FirstTableOpening/1: the sample's crate alone in the cube, one row: what the first
// opening of any dialog costs (the dialogs' fonts, the dialog's first frame).
// BM_FirstTableOpening/40000: 40,000 more objects in the cube (small boxes of definition
// `benchdot`, drawn as the built-in box piece, a definition's default model, on a 200 x 200
// grid), 40,001 rows. The map is valid content: the program reports nothing about it.
//
// BM_ModellessMapEditorFrame: the same map with `benchdot`'s model left empty, so that none of
// its 40,000 objects has a model and the program reports them as invalid data (in one line,
// "Invalid Data : 40000 objects of benchdot []"; builds before that line was gathered wrote
// one line an object, to the screen and to standard error); the map editor opened on it
// (console MAPEDITMENU, the menu key) and left idle: the median time of a frame over 100 idle
// frames, the resident memory at the first of them and how much it rose above that by the
// last (in per cent), and the count of "Invalid Data" lines the program wrote to standard
// error. The frames are timed by the same preloaded library (TARVIN_BENCH_FRAME_LOG). An
// older build named by TARVIN_BENCH_BEFORE runs TARVIN_BENCH_BEFORE_FRAMES idle frames (5:
// its frames of this map took seconds each).
//
// Seven runs each (TARVIN_BENCH_RUNS=<n> for another count); with TARVIN_BENCH_BEFORE naming
// another build of the program, as many runs of that build alternate with the build's own, on
// the same content. The counters give the medians ("ms" this build's, "before_ms" the
// other's; "shown_ms" the part of this build's after the host began to show the table, its
// rows made), the largest of this build's runs and the load average (1 minute) before and
// after. The program beside this benchmark, or TARVIN_BENCH_PROGRAM, is this build's;
// TARVIN_DATA names the sample (see BenchCommon.h).

#include "bench/AppProcess.h"
#include "bench/BenchCommon.h"
#include "world/CCollision.h"
#include "world/CObjPartsDefine.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 7;
// The caret's cube at the crate (CaretToStageOneCrate): from (-6, -1, 3), one unit.
constexpr int kGridSide = 200;

// The TARVIN_GAME_INPUT script of the end-to-end tests of the map editor on the run's 640 x 480
// window (tests/support/EditorRunTest.h): each group of steps at its frame.
class InputScript {
public:
    // The pointer moved to the middle of a widget of the built-in layout (screen fractions),
    // the left button clicked two frames later, the next group `gap` frames after that.
    InputScript& Click(float x, float y, float w, float h, int gap)
    {
        const long cx = std::lround((x + w * 0.5f) * 640.0f);
        const long cy = std::lround((y + h * 0.5f) * 480.0f);
        return At("Mouse.to=" + std::to_string(cx) + "/" + std::to_string(cy), 2).At("Mouse.left", gap);
    }
    InputScript& At(const std::string& steps, int gap)
    {
        m_text += (m_text.empty() ? "" : " ") + std::to_string(m_frame) + ":" + steps;
        m_frame += gap;
        return *this;
    }
    const std::string& Text() const { return m_text; }
    int Frame() const { return m_frame; }

private:
    int m_frame = 8;
    std::string m_text;
};

// The caret pad's place in the map editor's layout, in screen fractions: left, top, width and
// height. This build's is where the built-in layout puts it; an older build's may differ
// (1710ef7's stood at 0.36, 0.79, 0.5, 0.2): TARVIN_BENCH_BEFORE_CARET_PAD gives it as four
// numbers separated by commas.
struct TCaretPad {
    float left = 0.47f;
    float top = 0.53f;
    float width = 0.52f;
    float height = 0.2f;
};

TCaretPad BeforeCaretPad()
{
    TCaretPad pad;
    if (const char* text = std::getenv("TARVIN_BENCH_BEFORE_CARET_PAD"); text != nullptr && text[0] != '\0') {
        TCaretPad read;
        if (std::sscanf(text, "%f,%f,%f,%f", &read.left, &read.top, &read.width, &read.height) == 4)
            pad = read;
        else
            std::fprintf(stderr, "TARVIN_BENCH_BEFORE_CARET_PAD: expected four numbers, got \"%s\"\n", text);
    }
    return pad;
}

// MAPEDITMENU typed in the console, the console closed and the menu key opens the editor; the
// caret pad's steps from the origin to (-6, -1, 3), whose cube holds the crate; Edit->, Edit.
InputScript OpenTableScript(const TCaretPad& pad)
{
    InputScript script;
    script.At("+F11,+Escape", 2).At("-F11,-Escape", 4);
    for (const char key : std::string("MAPEDITMENU"))
        script.At(std::string(1, key), 2);
    script.At("Return", 4).At("Escape", 8).At("Escape", 20);
    // The pad's twelve columns and four rows; its arrows in the third row and the fourth.
    const float column = pad.width / 12.0f;
    const float third = pad.top + pad.height * 0.5f;
    const float fourth = pad.top + pad.height * 0.75f;
    // Few frames between the steps: with 40,000 objects in the cube a frame of the editor
    // takes a good part of a second on a software rasteriser (each is highlighted).
    for (int step = 0; step < 6; ++step)
        script.Click(pad.left + column * 9.0f, third, column, pad.height / 4.0f, 3);     // left
    script.Click(pad.left + column * 10.0f, fourth, column, pad.height / 4.0f, 3);   // down
    for (int step = 0; step < 3; ++step)
        script.Click(pad.left + column * 10.0f, third, column, pad.height / 4.0f, 3);    // forward
    script.Click(0.0f, 0.37f, 0.15f, 0.04f, 4);     // Edit->
    script.Click(0.15f, 0.53f, 0.1f, 0.04f, 4);     // Edit
    return script;
}

// Beside this benchmark; found once, as it starts (a rebuild may replace it meanwhile).
const std::string& PreloadLibrary()
{
    static const std::string path =
        (fs::canonical("/proc/self/exe").parent_path() / "libtarvin_bench_DialogOpenPreload.so").string();
    return path;
}

// The sample copied into `folder` with `program` beside it, started on stage 1 without its
// opening scene; `extra` more objects in the caret's cube at the crate, of a definition whose
// model is the default one, or none with `withoutModel`. False when it could not be made.
bool MakeProgramFolder(const std::string& folder, const std::string& program, int extra, bool withoutModel = false)
{
    if (!MakeStageOneFolder(folder, program))
        return false;
    if (extra == 0)
        return true;
    // Small boxes: little to draw, nothing in the player's way. A definition without a model
    // is not valid content: the program says so.
    CObjPartsDefine define;
    define.SetName("benchdot");
    if (withoutModel)
        define.SetModelName("");
    define.GetCollision()->SetSizeVector(CDoubleVector(0.001, 0.001, 0.001));
    const std::string defines = folder + "/sample/stage1/obj_define.txt";
    if (!WriteText(defines, ReadAll(defines) + define.ToString().GetString() + "\r\n"))
        return false;
    std::string map = ReadAll(folder + "/sample/stage1/stage.map");
    char line[160];
    for (int i = 0; i < extra; ++i) {
        std::snprintf(line, sizeof line, "[Profile], \"dot%d\", \"benchdot\", [Position], %.4f, -0.5000, %.4f, \r\n", i,
                      -6.0 + (i % kGridSide + 0.5) / kGridSide, 3.0 + (i / kGridSide % kGridSide + 0.5) / kGridSide);
        map += line;
    }
    return WriteText(folder + "/sample/stage1/stage.map", map);
}

struct TOpening {
    double pressToFrame = -1.0;   // ms; negative when the run did not tell
    double shownToFrame = -1.0;   // from the host's showing the dialog (its rows made) on
};

// One run of the program in `folder`.
TOpening TimeFirstOpening(const std::string& folder, const TCaretPad& pad)
{
    const InputScript script = OpenTableScript(pad);
    const std::string times = folder + "/dialog-times.txt";
    std::remove(times.c_str());
    const std::string command =
        "cd '" + folder + "' && LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy TARVIN_GAME_INPUT='" +
        script.Text() + "' TARVIN_DIALOG_INPUT='escape' TARVIN_CLOSE_AFTER_FRAMES=" + std::to_string(script.Frame() + 4) +
        " TARVIN_BENCH_DIALOG_TIMES='" + times + "' xvfb-run -a -n " + std::to_string(300 + getpid() % 500) + " -f '" + folder + ".Xauthority' -s '-screen 0 640x480x24' " +
        "timeout -k 10 600 env LD_PRELOAD='" + PreloadLibrary() + "' ./tarvin > '" + folder + "/output.txt' 2>&1";
    const int status = std::system(command.c_str());
    std::remove((folder + ".Xauthority").c_str());
    TOpening opening;
    const std::string lines = ReadAll(times);
    if (std::sscanf(lines.c_str(), "%lf %lf", &opening.pressToFrame, &opening.shownToFrame) != 2)
        return TOpening();
    // The table was shown and timed: what happened after it is not measured here.
    if (status != 0)
        std::fprintf(stderr, "%s: the program ended with status %d after the table was shown\n", folder.c_str(), status);
    return opening;
}

void BM_FirstTableOpening(benchmark::State& state)
{
    const int extra = static_cast<int>(state.range(0)) - 1;
    const std::string root = MakeTempRoot("/tmp/tarvin-dialogopenbench-XXXXXX");
    PreloadLibrary();
    std::vector<std::pair<std::string, std::string>> sides = {{"after", ThisProgram()}};
    if (const char* before = std::getenv("TARVIN_BENCH_BEFORE"); before != nullptr && before[0] != '\0')
        sides.insert(sides.begin(), {"before", before});
    for (const auto& [name, program] : sides) {
        if (root.empty() || !MakeProgramFolder(root + "/" + name, program, extra)) {
            state.SkipWithError("the program folder could not be made");
            return;
        }
    }
    const double loadBefore = LoadAverage();
    std::vector<double> after;
    std::vector<double> before;
    std::vector<double> shown;
    for (auto _ : state) {
        const char* runsFromEnv = std::getenv("TARVIN_BENCH_RUNS");
        const int runs = runsFromEnv != nullptr && std::atoi(runsFromEnv) > 0 ? std::atoi(runsFromEnv) : kRuns;
        for (int run = 0; run < runs; ++run) {
            for (const auto& [name, program] : sides) {
                const TOpening opening =
                    TimeFirstOpening(root + "/" + name, name == "before" ? BeforeCaretPad() : TCaretPad());
                if (opening.pressToFrame < 0.0) {
                    state.SkipWithError(("a run of " + program + " did not show the table").c_str());
                    return;
                }
                std::fprintf(stderr, "%s %d rows: %.1f ms (%.1f ms from the showing)\n", name.c_str(), extra + 1,
                             opening.pressToFrame, opening.shownToFrame);
                (name == "after" ? after : before).push_back(opening.pressToFrame);
                if (name == "after")
                    shown.push_back(opening.shownToFrame);
            }
        }
        state.SetIterationTime(Median(after) / 1000.0);
    }
    state.counters["ms"] = Median(after);
    state.counters["max_ms"] = *std::max_element(after.begin(), after.end());
    state.counters["shown_ms"] = Median(shown);
    if (!before.empty())
        state.counters["before_ms"] = Median(before);
    state.counters["load_start"] = loadBefore;
    state.counters["load_end"] = LoadAverage();
}
BENCHMARK(BM_FirstTableOpening)->Arg(1)->Arg(40000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);


struct TIdleFrames {
    int frames = 0;               // idle frames logged
    double frameMs = -1.0;        // their median
    double firstKb = -1.0;        // resident memory after the first of them
    double growthPercent = 0.0;   // the most it rose above that by the last, in per cent
    int invalidLines = 0;         // "Invalid Data" lines on standard error
};

// One run of the program in `folder`: the map editor opened from the console, then `idle`
// frames with nothing done after 10 frames to settle.
TIdleFrames TimeIdleEditorFrames(const std::string& folder, int idle)
{
    InputScript script;
    script.At("+F11,+Escape", 2).At("-F11,-Escape", 4);
    for (const char key : std::string("MAPEDITMENU"))
        script.At(std::string(1, key), 2);
    script.At("Return", 4).At("Escape", 8).At("Escape", 10);
    const std::string log = folder + "/frames.txt";
    std::remove(log.c_str());
    const std::string command =
        "cd '" + folder + "' && LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy TARVIN_GAME_INPUT='" +
        script.Text() + "' TARVIN_CLOSE_AFTER_FRAMES=" + std::to_string(script.Frame() + idle + 1) +
        " TARVIN_BENCH_FRAME_LOG='" + log + "' xvfb-run -a -n " + std::to_string(300 + getpid() % 500) + " -f '" +
        folder + ".Xauthority' -s '-screen 0 640x480x24' " + "timeout -k 10 3000 env LD_PRELOAD='" +
        PreloadLibrary() + "' ./tarvin > '" + folder + "/output.txt' 2>&1";
    const int status = std::system(command.c_str());
    std::remove((folder + ".Xauthority").c_str());
    TIdleFrames result;
    if (status != 0)
        std::fprintf(stderr, "%s: the program ended with status %d\n", folder.c_str(), status);
    std::vector<std::pair<double, double>> frames;   // seconds, kB
    {
        const std::string text = ReadAll(log);
        const char* at = text.c_str();
        double seconds = 0.0;
        double kb = 0.0;
        int used = 0;
        while (std::sscanf(at, "%lf %lf%n", &seconds, &kb, &used) == 2) {
            frames.emplace_back(seconds, kb);
            at += used;
        }
    }
    // The last idle + 1 swaps: idle frames between them.
    if (static_cast<int>(frames.size()) < idle + 1)
        return result;
    frames.erase(frames.begin(), frames.end() - (idle + 1));
    std::vector<double> times;
    double most = frames.front().second;
    for (size_t i = 1; i < frames.size(); ++i) {
        times.push_back((frames[i].first - frames[i - 1].first) * 1000.0);
        most = std::max(most, frames[i].second);
    }
    result.frames = idle;
    result.frameMs = Median(times);
    result.firstKb = frames.front().second;
    result.growthPercent = (most - result.firstKb) / result.firstKb * 100.0;
    const std::string output = ReadAll(folder + "/output.txt");
    for (size_t at = output.find("Invalid Data"); at != std::string::npos; at = output.find("Invalid Data", at + 1))
        ++result.invalidLines;
    return result;
}

void BM_ModellessMapEditorFrame(benchmark::State& state)
{
    constexpr int kIdleFrames = 100;
    const int extra = static_cast<int>(state.range(0));
    const std::string root = MakeTempRoot("/tmp/tarvin-modellessbench-XXXXXX");
    PreloadLibrary();
    std::vector<std::pair<std::string, std::string>> sides = {{"after", ThisProgram()}};
    if (const char* before = std::getenv("TARVIN_BENCH_BEFORE"); before != nullptr && before[0] != '\0')
        sides.insert(sides.begin(), {"before", before});
    const char* beforeFromEnv = std::getenv("TARVIN_BENCH_BEFORE_FRAMES");
    const int beforeFrames = beforeFromEnv != nullptr && std::atoi(beforeFromEnv) > 0 ? std::atoi(beforeFromEnv) : 5;
    for (const auto& [name, program] : sides) {
        if (root.empty() || !MakeProgramFolder(root + "/" + name, program, extra, true)) {
            state.SkipWithError("the program folder could not be made");
            return;
        }
    }
    std::fprintf(stderr, "the %d objects of definition benchdot have no model: the program reports them as invalid data\n",
                 extra);
    const double loadBefore = LoadAverage();
    TIdleFrames after;
    for (auto _ : state) {
        for (const auto& [name, program] : sides) {
            const int idle = name == "after" ? kIdleFrames : beforeFrames;
            const TIdleFrames run = TimeIdleEditorFrames(root + "/" + name, idle);
            if (run.frames == 0) {
                state.SkipWithError(("a run of " + program + " did not log its frames").c_str());
                return;
            }
            std::fprintf(stderr, "%s: %d idle frames, median %.1f ms; %.0f kB at the first, up %.3f%% at most; %d "
                                 "Invalid Data lines on standard error\n",
                         name.c_str(), run.frames, run.frameMs, run.firstKb, run.growthPercent, run.invalidLines);
            if (name == "after")
                after = run;
            else
                state.counters["before_ms"] = run.frameMs;
        }
        state.SetIterationTime(after.frameMs / 1000.0);
    }
    state.counters["ms"] = after.frameMs;
    state.counters["first_MB"] = after.firstKb / 1024.0;
    state.counters["growth_pct"] = after.growthPercent;
    state.counters["invalid_lines"] = after.invalidLines;
    state.counters["load_start"] = loadBefore;
    state.counters["load_end"] = LoadAverage();
}
BENCHMARK(BM_ModellessMapEditorFrame)->Arg(40000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
