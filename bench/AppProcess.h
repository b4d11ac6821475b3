#pragma once
// What the benchmarks that run the whole application share: each run in a process of its own
// (the game's singletons outlive an application object: a second one in the same process
// would find the first one's scene in place), its processor time, and the sample's first
// stage without its opening scene.

#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

// The processor time of the whole process so far, every thread's (the software rasteriser's
// among them), in seconds.
inline double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Starts a child process in which `child` runs with the write end of a pipe (it ends the
// child itself, having written its figures there), and reads `figures.size()` figures from
// the pipe. FALSE when the child did not write them all or did not end normally with 0.
inline bool RunChildProcess(const std::function<void(int out)>& child, std::vector<double>& figures)
{
    int channel[2];
    if (pipe(channel) != 0) {
        return false;
    }
    // Nothing the parent has buffered is written twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(channel[0]);
        close(channel[1]);
        return false;
    }
    if (pid == 0) {
        close(channel[0]);
        child(channel[1]);
        _exit(1);
    }
    close(channel[1]);
    std::vector<double> in(figures.size(), 0.0);
    const size_t bytes = in.size() * sizeof(double);
    size_t got = 0;
    while (got < bytes) {
        const ssize_t n = read(channel[0], reinterpret_cast<char*>(in.data()) + got, bytes - got);
        if (n <= 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    close(channel[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || got != bytes) {
        return false;
    }
    figures = in;
    return true;
}

// Runs `run` in a forked child process and hands back the figures it filled in. FALSE when it
// answered FALSE or the child did not end normally.
inline bool RunInChild(const std::function<bool(std::vector<double>&)>& run, std::vector<double>& figures)
{
    const size_t count = figures.size();
    return RunChildProcess(
        [&run, count](int out) {
            std::vector<double> filled(count, 0.0);
            const bool ok = run(filled);
            const size_t bytes = filled.size() * sizeof(double);
            const bool written = write(out, filled.data(), bytes) == static_cast<ssize_t>(bytes);
            close(out);
            // No exit handlers: they belong to the parent (the program folder's removal among them).
            _exit(ok && written ? 0 : 1);
        },
        figures);
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The sample's first stage in the program folder `root` without its opening scene: the
// player stands where it is born. Once for the process; the runs made before it keep the
// opening.
inline void LeaveOutOpening(const std::string& root)
{
    static const bool done = [&root] {
        const std::filesystem::path path = std::filesystem::path(root) / "sample" / "stage1" / "stage.mapmission";
        std::string text;
        {
            std::ifstream in(path, std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        const std::string enable = "<Mission>, [Enable], \"opening\", TRUE\r\n";
        const size_t at = text.find(enable);
        if (at != std::string::npos) {
            text.erase(at, enable.size());
        }
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        return true;
    }();
    (void)done;
}
