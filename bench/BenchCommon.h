#pragma once
// What the benchmark programs share: a wall clock, a temporary program folder, a file read whole,
// the load average and the program of this build.

#include <stdlib.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "tests/support/ScenarioStartKey.h"

// <chrono> does not build with the game's CP932 execution character set (its
// micro sign has no CP932 code), so the clock comes from the C library.
inline double WallSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A new folder made from a mkdtemp pattern ("/tmp/name-XXXXXX"), removed with all it holds
// when the process ends; empty when none could be made. Once per process. The removal is
// registered here, so exit handlers registered later (the switch registry saving
// tarvin.ini) run before it.
inline std::string MakeTempRoot(const char* pattern)
{
    static std::string root;
    std::string path = pattern;
    if (mkdtemp(path.data()) == nullptr)
        return {};
    root = path;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    });
    return root;
}

// The bundled sample content: TARVIN_DATA, else data/ of the source tree (as the build names
// it, or found from this file's path, which a compiler cache may have made relative).
inline std::filesystem::path SampleDataFolder()
{
    namespace fs = std::filesystem;
    const char* fromEnv = std::getenv("TARVIN_DATA");
    if (fromEnv != nullptr && fromEnv[0] != '\0')
        return fs::path(fromEnv);
#ifdef TARVIN_SAMPLE_DATA
    return fs::path(TARVIN_SAMPLE_DATA);
#else
    return fs::path(__FILE__).parent_path().parent_path() / "data";
#endif
}

// The bundled sample content copied into a new temporary folder made from `pattern` as
// MakeTempRoot makes it; empty, with the reason on standard error, when there is no sample or
// it could not be copied.
inline std::string CopySampleToTempRoot(const char* pattern)
{
    namespace fs = std::filesystem;
    const fs::path data = SampleDataFolder();
    if (!fs::exists(data / "tarvin.ini")) {
        std::fprintf(stderr, "no sample content at %s (set TARVIN_DATA)\n", data.c_str());
        return {};
    }
    const std::string root = MakeTempRoot(pattern);
    if (root.empty())
        return {};
    std::error_code error;
    fs::copy(data, root, fs::copy_options::recursive, error);
    if (error) {
        std::fprintf(stderr, "copying %s: %s\n", data.c_str(), error.message().c_str());
        return {};
    }
    return root;
}

// Writes the file whole; false when it could not be.
inline bool WriteText(const std::string& path, const std::string& text)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

// Makes `key` the start stage of the scenario in `folder` (the third field of its table's
// "__scenario" line), so that starting the scenario starts that stage: the sample starts on
// its title, and the benchmarks measure its first stage. False when the table has no such
// line.
inline bool SetScenarioStartKey(const std::string& folder, const std::string& key)
{
    const std::string path = folder + "/scenario.txt";
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (size_t read; (read = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
            text.append(buffer, read);
        std::fclose(file);
    }
    return PutScenarioStartKey(text, key) && WriteText(path, text);
}

// An 8x8 24-bit bitmap file of one grey, for benchmarks that need textures to load.
inline std::string GreyBitmap(int shade)
{
    constexpr int side = 8;
    constexpr uint32_t pixels = side * side * 3;
    std::string bytes = "BM";
    auto put = [&bytes](uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(54 + pixels, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(side, 4);
    put(side, 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(pixels, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    bytes += std::string(pixels, static_cast<char>(shade));
    return bytes;
}

// A whole file's bytes; empty when it cannot be read.
inline std::string ReadAll(const std::string& path)
{
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            text.append(buffer, n);
        std::fclose(file);
    }
    return text;
}

// The machine's load average over the last minute; -1 when it cannot be read.
inline double LoadAverage()
{
    double load = -1.0;
    if (FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1)
            load = -1.0;
        std::fclose(file);
    }
    return load;
}

// The program of this build: TARVIN_BENCH_PROGRAM, else `tarvin` in the build folder above
// the running benchmark's.
inline std::string ThisProgram()
{
    if (const char* program = std::getenv("TARVIN_BENCH_PROGRAM"); program != nullptr && program[0] != '\0')
        return program;
    return (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "tarvin").string();
}

// The sample (TARVIN_DATA, else the source tree's data/) copied into `folder` with `program`
// beside it as `tarvin`, started on stage 1 without its opening scene. False when it could not
// be made.
inline bool MakeStageOneFolder(const std::string& folder, const std::string& program)
{
    namespace fs = std::filesystem;
    const char* fromEnv = std::getenv("TARVIN_DATA");
    const fs::path data = fromEnv != nullptr && fromEnv[0] != '\0'
                              ? fs::path(fromEnv)
                              : fs::path(__FILE__).parent_path().parent_path() / "data";
    std::error_code error;
    fs::create_directories(folder, error);
    fs::copy(data, folder, fs::copy_options::recursive, error);
    if (error)
        return false;
    fs::copy_file(program, folder + "/tarvin", fs::copy_options::overwrite_existing, error);
    if (error || !SetScenarioStartKey(folder + "/sample", "stage1"))
        return false;
    const std::string missions = folder + "/sample/stage1/stage.mapmission";
    std::string text = ReadAll(missions);
    const std::string enable = "<Mission>, [Enable], \"opening\", TRUE\r\n";
    const size_t at = text.find(enable);
    if (at == std::string::npos)
        return false;
    text.erase(at, enable.size());
    return WriteText(missions, text);
}
