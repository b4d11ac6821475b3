// What a start of the game costs a player who plays and opens no editor: the real program, a
// copy of `tarvin` in a program folder with a copy of the sample, started on stage 1 without
// its opening scene under an X server of its own at 640 x 480 (software GL), closed after 30
// frames, as the end-to-end tests start it. Per run: the program's peak resident memory and its
// processor time (every thread's, from GNU time), the wall time of the whole run, and the time
// from the program's start to the end of its second frame, the stage's first (the frame's
// screenshot is written then; its file's time tells).
//
//   TARVIN_DATA=$PWD/data taskset -c 6,7 build-bench/bench/tarvin_bench_PlayStartBench
//   TARVIN_BENCH_BEFORE=/path/to/an/older/tarvin TARVIN_DATA=$PWD/data taskset -c 6,7 build-bench/bench/tarvin_bench_PlayStartBench
//
// Nine runs each (TARVIN_BENCH_RUNS=<n> for another count); with TARVIN_BENCH_BEFORE naming
// another build of the program, its runs alternate with this build's on the same content
// (which of the two goes first alternates too). The counters give the medians of this build's
// runs ("rss_mb", "cpu_s", "run_s", "first_frame_s") and of the other's ("before_..."), the
// medians of the ratios of a run's figure to the other build's in the same pair ("..._x"),
// and the load average (1 minute) before and after. Every run's figures go to standard error.
// The program beside this benchmark, or TARVIN_BENCH_PROGRAM, is this build's; TARVIN_DATA
// names the sample (see BenchCommon.h).

#include "bench/AppProcess.h"
#include "bench/BenchCommon.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 9;
constexpr int kFrames = 30;

struct TStart {
    double rssMb = -1.0;        // peak resident memory; negative when the run did not tell
    double cpuSeconds = 0.0;    // user and system time of all the program's threads
    double runSeconds = 0.0;    // the program's start to its end
    double firstFrame = 0.0;    // the program's start to the end of the stage's first frame
};

// The time a file was last written, on the wall clock.
double WrittenAt(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return -1.0;
    return static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) * 1e-9;
}

// One run of the program in `folder`.
TStart TimeStart(const std::string& folder)
{
    const std::string figures = folder + "/time.txt";
    const std::string started = folder + "/started.txt";
    const std::string shot = folder + "/first-frame.ppm";
    for (const std::string& file : {figures, started, shot})
        std::remove(file.c_str());
    // GNU time runs the program and tells of it alone (not of the X server); the shell it
    // starts notes the wall clock and becomes the program.
    const std::string command =
        "cd '" + folder + "' && LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy " +
        "TARVIN_CLOSE_AFTER_FRAMES=" + std::to_string(kFrames) + " TARVIN_SCREENSHOT='2:" + shot + "' " +
        "xvfb-run -a -n " + std::to_string(300 + getpid() % 500) + " -f '" + folder + ".Xauthority' -s '-screen 0 640x480x24' " +
        "timeout -k 10 600 /usr/bin/time -f '%M %U %S %e' -o '" + figures + "' " +
        "sh -c 'date +%s.%N > \"" + started + "\"; exec ./tarvin' > '" + folder + "/output.txt' 2>&1";
    const int status = std::system(command.c_str());
    std::remove((folder + ".Xauthority").c_str());
    TStart start;
    double kilobytes = 0.0;
    double user = 0.0;
    double system = 0.0;
    double elapsed = 0.0;
    double startedAt = 0.0;
    if (status != 0 || std::sscanf(ReadAll(figures).c_str(), "%lf %lf %lf %lf", &kilobytes, &user, &system, &elapsed) != 4 ||
        std::sscanf(ReadAll(started).c_str(), "%lf", &startedAt) != 1) {
        std::fprintf(stderr, "%s: the run failed (status %d)\n%s", folder.c_str(), status, ReadAll(folder + "/output.txt").c_str());
        return start;
    }
    start.rssMb = kilobytes / 1024.0;
    start.cpuSeconds = user + system;
    start.runSeconds = elapsed;
    start.firstFrame = WrittenAt(shot) - startedAt;
    return start;
}

void BM_PlayStart(benchmark::State& state)
{
    const std::string root = MakeTempRoot("/tmp/tarvin-playstartbench-XXXXXX");
    std::vector<std::pair<std::string, std::string>> sides = {{"after", ThisProgram()}};
    if (const char* before = std::getenv("TARVIN_BENCH_BEFORE"); before != nullptr && before[0] != '\0')
        sides.insert(sides.begin(), {"before", before});
    for (const auto& [name, program] : sides) {
        if (root.empty() || !MakeStageOneFolder(root + "/" + name, program)) {
            state.SkipWithError("the program folder could not be made");
            return;
        }
    }
    const double loadBefore = LoadAverage();
    std::map<std::string, std::vector<TStart>> starts;
    for (auto _ : state) {
        const char* runsFromEnv = std::getenv("TARVIN_BENCH_RUNS");
        const int runs = runsFromEnv != nullptr && std::atoi(runsFromEnv) > 0 ? std::atoi(runsFromEnv) : kRuns;
        for (int run = 0; run < runs; ++run) {
            for (size_t i = 0; i < sides.size(); ++i) {
                // Odd runs take the two builds in the other order.
                const auto& [name, program] = sides[run % 2 == 0 ? i : sides.size() - 1 - i];
                const TStart start = TimeStart(root + "/" + name);
                if (start.rssMb < 0.0) {
                    state.SkipWithError(("a run of " + program + " failed").c_str());
                    return;
                }
                std::fprintf(stderr, "%s run %d: peak %.1f MB, processor %.3f s, run %.3f s, first stage frame %.3f s, load %.2f\n",
                             name.c_str(), run + 1, start.rssMb, start.cpuSeconds, start.runSeconds, start.firstFrame,
                             LoadAverage());
                starts[name].push_back(start);
            }
        }
        state.SetIterationTime(0.001);
    }
    const std::vector<std::pair<const char*, double TStart::*>> figures = {
        {"rss_mb", &TStart::rssMb}, {"cpu_s", &TStart::cpuSeconds}, {"run_s", &TStart::runSeconds},
        {"first_frame_s", &TStart::firstFrame}};
    for (const auto& [counter, member] : figures) {
        std::vector<double> after;
        std::vector<double> before;
        std::vector<double> ratios;
        for (size_t run = 0; run < starts["after"].size(); ++run) {
            after.push_back(starts["after"][run].*member);
            if (starts.count("before") != 0) {
                before.push_back(starts["before"][run].*member);
                ratios.push_back(after.back() / before.back());
            }
        }
        state.counters[counter] = Median(after);
        if (!before.empty()) {
            state.counters[std::string("before_") + counter] = Median(before);
            state.counters[std::string(counter) + "_x"] = Median(ratios);
        }
    }
    state.counters["load_start"] = loadBefore;
    state.counters["load_end"] = LoadAverage();
}
BENCHMARK(BM_PlayStart)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
