#pragma once

// Helpers for the end-to-end tests that start the real program from a copy of it in a fresh
// program folder: where the built program is, the lines of the exit report it writes and the
// PPM pictures it keeps. Files are read with ReadBytes (TestFiles.h).

#include "tests/support/ScenarioStartKey.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifndef TARVIN_EXE
#define TARVIN_EXE ""
#endif

// Every file under the program folder `folder` with its bytes, by path within it, but the
// run's own files (its output, report, trace): what a run must leave as it was.
inline std::map<std::string, std::string> ProgramFolderFiles(
    const std::string& folder, std::initializer_list<const char*> own = {"output.txt", "report.txt", "trace.txt"})
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        bool runs = false;
        for (const char* file : own)
            runs = runs || name == file;
        if (entry.is_regular_file() && !runs)
            files[name] = ReadBytes(entry.path().string());
    }
    return files;
}

// The leak checker's settings for a program run, before the program's name: a leak ends the
// run with status 23, which no path of the program answers (the sanitizers' own 1 is also a
// failing start-up's), but for the libraries' blocks named in tests/lsan.supp. The
// leak check does not track the dynamic thread-local blocks handed out by __tls_get_addr:
// with this C library it can take a garbage range for one of them and crash at exit, one
// run in three on a busy machine.
inline std::string LeakCheckEnvironment()
{
    return "ASAN_OPTIONS=exitcode=23:intercept_tls_get_addr=0 LSAN_OPTIONS='suppressions=" TARVIN_FIXTURES
           "/../lsan.supp:print_suppressions=0'";
}

// Runs the program copied into `folder` on the X display `display`, with `environment`
// before its name, its output in output.txt and its exit report in report.txt, while `watch`
// runs here with a question that answers whether the program has ended. A program still
// running after 120 s is ended (status 124), and killed 10 s later if it stays. Answers
// std::system's status.
inline int RunProgramOnDisplay(const std::string& folder, const std::string& display, const std::string& environment,
                               const std::function<void(const std::function<bool()>&)>& watch)
{
    std::ostringstream command;
    command << "cd '" << folder << "' && DISPLAY=" << display
            << " LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy TARVIN_EXIT_REPORT='" << folder
            << "/report.txt' " << LeakCheckEnvironment() << " " << environment << " timeout -k 10 120 ./tarvin > '"
            << folder << "/output.txt' 2>&1";
    std::atomic<bool> ended{false};
    int status = -1;
    std::thread program([&] {
        status = std::system(command.str().c_str());
        ended = true;
    });
    watch([&] { return ended.load(); });
    program.join();
    return status;
}

// The program to start: $TARVIN_EXE when set, else the one the build made.
inline std::string TarvinExe()
{
    const char* fromEnv = std::getenv("TARVIN_EXE");
    return fromEnv != nullptr && fromEnv[0] != '\0' ? fromEnv : TARVIN_EXE;
}

// Copies the program into `folder` as "tarvin". Fails the test when there is none: call it
// inside ASSERT_NO_FATAL_FAILURE.
inline void CopyProgramInto(const std::string& folder)
{
    ASSERT_FALSE(folder.empty());
    const std::string exe = TarvinExe();
    ASSERT_FALSE(exe.empty()) << "set TARVIN_EXE to the built program";
    std::filesystem::copy_file(exe, std::filesystem::path(folder) / "tarvin");
}

// Copies the bundled content into `folder` as the program ships it: tarvin.ini, the switch
// table, the common files and the sample scenario (data/ without its tools).
inline void CopySampleInto(const std::string& folder)
{
    namespace fs = std::filesystem;
    for (const fs::directory_entry& entry : fs::directory_iterator(TARVIN_DATA)) {
        if (entry.path().filename() != "tools")
            fs::copy(entry.path(), fs::path(folder) / entry.path().filename(),
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
}

// Copies what the program ships beside a scenario (tarvin.ini, the switch table and the common
// files of data/) into `folder`, with the fixture scenario tests/fixtures/`fixture` as its
// "sample" scenario, the folder tarvin.ini names. For runs that need a whole scenario to play
// but check nothing of the bundled one: the bundled sample can change its stages, missions
// and livings without changing what these runs see. The sample helpers below work on it.
inline void CopyFixtureScenarioInto(const std::string& folder, const std::string& fixture)
{
    namespace fs = std::filesystem;
    for (const fs::directory_entry& entry : fs::directory_iterator(TARVIN_DATA)) {
        const fs::path name = entry.path().filename();
        if (name != "tools" && name != "sample")
            fs::copy(entry.path(), fs::path(folder) / name,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    fs::copy(fs::path(TARVIN_FIXTURES) / fixture, fs::path(folder) / "sample",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// The scenario fixture of two rooms: the first with the opening scene, the player and the
// enemy, the door, the lift, the lamp, the crate, the pool and the gem pickup; the second the
// store room its mission swaps for a hall; the items, the save slots and the game menu. It
// starts on the first room.
inline void CopyTwoRoomsInto(const std::string& folder)
{
    CopyFixtureScenarioInto(folder, "two_rooms");
}

// The text as a test message shows it: line ends as \r and \n.
inline std::string ShownText(const std::string& text)
{
    std::string shown;
    for (char c : text)
        shown += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
    return shown;
}

// The failure of an edit of a copied sample whose text is not there: the sample has changed
// and the edit would do nothing.
inline std::string MissingSampleText(const std::string& path, const std::string& text)
{
    return path + " holds no \"" + ShownText(text) + "\"";
}

// The helpers below edit a copied sample for runs that look at one thing on their own. Each
// fails the test, naming the text, when the text it edits is not found: call them inside
// ASSERT_NO_FATAL_FAILURE, so that the test stops there.

// Makes `key` the start stage of a copied sample, the third field of its scenario table's
// "__scenario" line, so that the run begins on that stage's row: the first stage is played
// from its own start, or a later stage without the way there.
inline void SetSampleStartKey(const std::string& folder, const std::string& key)
{
    const std::string path = folder + "/sample/scenario.txt";
    std::string text = ReadBytes(path);
    const std::string header = "\"__scenario\"";
    if (text.find(header) == std::string::npos)
        FAIL() << MissingSampleText(path, header);
    if (!PutScenarioStartKey(text, key))
        FAIL() << path << ": its \"__scenario\" line names no start key";
    WriteBytes(path, text);
}

// Leaves the first stage's opening scene out of a copied sample, for runs that look at the
// bare stage or listen to sounds of their own: the scene's message box, music and sounds
// would cover them.
inline void LeaveOutSampleOpening(const std::string& folder)
{
    const std::string path = folder + "/sample/stage1/stage.mapmission";
    std::string text = ReadBytes(path);
    const std::string enable = "<Mission>, [Enable], \"opening\", TRUE\r\n";
    const size_t at = text.find(enable);
    if (at == std::string::npos)
        FAIL() << MissingSampleText(path, enable);
    text.erase(at, enable.size());
    WriteBytes(path, text);
}

// Leaves the start mission's livings and camera lines out of a copied sample (the player and
// the enemy, the start's eye and its hand-over of the camera to the player), for runs that
// look at the bare stage from where the camera starts.
inline void LeaveOutSamplePlayerCamera(const std::string& folder)
{
    const std::string path = folder + "/sample/stage1/stage.mapmission";
    std::string text = ReadBytes(path);
    for (const char* start : {"<Living>, [Born], \"Player\",", "<Living>, [Born], \"Enemy\",",
                              "<Living>, [DemoAnimation], \"Player\", \"dress_walker.txt\"",
                              "<Living>, [DemoAnimation], \"Enemy\", \"dress_walker.txt\"",
                              "<Camera>, [EyePos], 0.0000, 1.0000, -2.5000\r\n", "<Camera>, [TargetCamera], \"Player\"\r\n"}) {
        const size_t at = text.find(start);
        if (at == std::string::npos)
            FAIL() << MissingSampleText(path, start);
        const size_t end = text.find("\r\n", at);
        text.erase(at, end == std::string::npos ? std::string::npos : end + 2 - at);
    }
    WriteBytes(path, text);
}

// Gives the camera of a copied sample's start back to the script instead of handing it to
// the player: the eye stays where the start puts it and only the look-at follows the player,
// for runs whose keys must keep one direction on screen while the player turns (the
// player's chase camera swings behind it, and the arrow keys turn with the camera).
inline void KeepSampleEyeStill(const std::string& folder)
{
    const std::string path = folder + "/sample/stage1/stage.mapmission";
    std::string text = ReadBytes(path);
    const std::string handOver = "<Camera>, [TargetCamera], \"Player\"\r\n";
    const size_t at = text.find(handOver);
    if (at == std::string::npos)
        FAIL() << MissingSampleText(path, handOver);
    text.replace(at, handOver.size(), "<Camera>, [TargetLookAtGimmick], \"Player\"\r\n");
    WriteBytes(path, text);
}

// Moves the player's birth in a copied sample's start mission to `placement` ("x, y, z",
// then any groups of its own such as "[EntityPosture], 0, 90, 0"; without a posture it
// faces -z). The placement's groups go before the living type, which the game reads in any
// order.
inline void BearSamplePlayerAt(const std::string& folder, const std::string& placement)
{
    const std::string path = folder + "/sample/stage1/stage.mapmission";
    std::string text = ReadBytes(path);
    const std::string born =
        "<Living>, [Born], \"Player\", \"0\", \"-0.5\", \"2\", [LivingType], \"Player\", [EntityPosture], 0, 180, 0, ";
    const size_t at = text.find(born);
    if (at == std::string::npos)
        FAIL() << MissingSampleText(path, born);
    text.replace(at, born.size(), "<Living>, [Born], \"Player\", " + placement + ", [LivingType], \"Player\", ");
    WriteBytes(path, text);
}

// Makes one frame of a copied sample 1/60 s of game time however long it takes to draw
// (the "XFLEXIBLEFPS" switch line), so keys held for a number of frames walk the same way
// on a busy machine.
inline void FixSampleFrameTime(const std::string& folder)
{
    const std::string cheat = folder + "/cheat.txt";
    if (!std::filesystem::exists(cheat))
        FAIL() << "the copy has no " << cheat;
    WriteBytes(cheat, ReadBytes(cheat) + "XFLEXIBLEFPS\r\n");
}

// Takes the functions from the definitions of the copied sample's stage 1 that start with
// `profiles` ("[Profile], \"door\"").
inline void TakeSampleStageOneFunctions(const std::string& folder, std::initializer_list<const char*> profiles)
{
    const std::string path = folder + "/sample/stage1/obj_define.txt";
    std::string text = ReadBytes(path);
    for (const char* name : profiles) {
        const size_t line = text.find(name);
        if (line == std::string::npos)
            FAIL() << MissingSampleText(path, name);
        size_t end = text.find('\n', line);
        if (end != std::string::npos && end > line && text[end - 1] == '\r')
            --end;
        const size_t function = text.find(", [Function],", line);
        if (function == std::string::npos || function >= end)
            FAIL() << path << ": the line of " << name << " holds no \", [Function],\"";
        text.erase(function + 2, end - function - 2);
    }
    WriteBytes(path, text);
}

// Takes the functions from the copied sample's door and lift (the door clangs when a living
// comes near, the lift hums on its own timer), for runs that listen to other sounds.
inline void HoldSampleDoorAndLiftStill(const std::string& folder)
{
    TakeSampleStageOneFunctions(folder, {"[Profile], \"door\"", "[Profile], \"lift\""});
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The sounds of the menus, the console and the settings played in a recording, in order (the
// stage's own sounds, such as the lift's hum, left out); their lines of the recording go to
// `lines` when it is given.
inline std::vector<std::string> MenuSounds(const std::string& recording, std::vector<std::string>* lines = nullptr)
{
    std::vector<std::string> names;
    for (const std::string& line : Lines(ReadBytes(recording))) {
        if (line.rfind("Play ", 0) != 0)
            continue;
        const std::string name = line.substr(5, line.find(' ', 5) - 5);
        if (name.rfind("menu_", 0) == 0 || name.rfind("input_", 0) == 0 || name == "test.wav") {
            names.push_back(name);
            if (lines != nullptr)
                lines->push_back(line);
        }
    }
    return names;
}

// The value after "<name>=" in a line of "name=value" pairs; "" when absent.
inline std::string Field(const std::string& line, const std::string& name)
{
    std::istringstream in(line);
    for (std::string pair; in >> pair;) {
        if (pair.rfind(name + "=", 0) == 0)
            return pair.substr(name.size() + 1);
    }
    return {};
}

// What an exit report's checkpoint (TARVIN_CHECKPOINTS) kept of the run after a named frame.
struct RunCheckpoint {
    int readAt = 0;  // the frame it was read after; 0 when the report holds no such checkpoint
    std::string stageKey;
    std::map<std::string, std::string> states;    // the mission state store: key, value
    std::map<std::string, std::string> switches;  // each switch: name, "<enabled 0/1> <value>"

    // The value kept for `key`; "" when the store held none.
    std::string State(const std::string& key) const
    {
        const auto found = states.find(key);
        return found != states.end() ? found->second : std::string();
    }
    std::string Switch(const std::string& name) const
    {
        const auto found = switches.find(name);
        return found != switches.end() ? found->second : std::string();
    }
};

// The text between a line's first quote at or after `from` and its last quote; "" when the
// line holds no such pair.
inline std::string QuotedText(const std::string& line, size_t from = 0)
{
    const size_t open = line.find('"', from);
    const size_t close = line.rfind('"');
    return open == std::string::npos || close <= open ? std::string() : line.substr(open + 1, close - open - 1);
}

// The checkpoint named `frame` of an exit report's lines.
inline RunCheckpoint ReadCheckpoint(const std::vector<std::string>& report, int frame)
{
    RunCheckpoint checkpoint;
    const std::string prefix = "checkpoint " + std::to_string(frame) + " ";
    for (const std::string& line : report) {
        if (line.rfind(prefix, 0) != 0)
            continue;
        const std::string rest = line.substr(prefix.size());
        if (rest.rfind("read_at=", 0) == 0) {
            checkpoint.readAt = std::atoi(rest.c_str() + 8);
        } else if (rest.rfind("stage_key ", 0) == 0) {
            checkpoint.stageKey = QuotedText(rest);
        } else if (rest.rfind("state \"", 0) == 0) {
            // state "<key>" "<value>"
            const size_t between = rest.find("\" \"", 7);
            if (between != std::string::npos && rest.size() >= between + 4)
                checkpoint.states[rest.substr(7, between - 7)] = rest.substr(between + 3, rest.size() - between - 4);
        } else if (rest.rfind("switch ", 0) == 0) {
            const size_t name = rest.find(' ', 7);
            if (name != std::string::npos)
                checkpoint.switches[rest.substr(7, name - 7)] = rest.substr(name + 1);
        }
    }
    return checkpoint;
}

// A binary PPM as the program writes it, top row first.
struct PpmImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// False when the file is missing, not a P6 picture or shorter than its size says.
inline bool ReadPpm(const std::string& path, PpmImage& image)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> image.width >> image.height >> maxValue;
    in.get();  // the one white-space byte that ends the header
    if (magic != "P6" || maxValue != 255 || image.width <= 0 || image.height <= 0)
        return false;
    image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
    in.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
    return static_cast<size_t>(in.gcount()) == image.rgb.size();
}

// Pixels of a rectangle of a picture that are nearly white (text strokes, lit models).
inline int WhitePixels(const PpmImage& picture, int left, int top, int width, int height)
{
    int count = 0;
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            const unsigned char* p = picture.At(x, y);
            if (p[0] > 220 && p[1] > 220 && p[2] > 220)
                ++count;
        }
    }
    return count;
}

// The share of a rectangle's pixels that are nearly white.
inline double WhiteShare(const PpmImage& picture, int left, int top, int width, int height)
{
    return static_cast<double>(WhitePixels(picture, left, top, width, height)) /
           (static_cast<double>(width) * height);
}

// The mean colour of a rectangle of a picture, for checks of what a part of the screen shows.
struct Mean {
    double r = 0, g = 0, b = 0;
};

inline Mean Measure(const PpmImage& picture, int left, int top, int width, int height)
{
    Mean mean;
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            const unsigned char* p = picture.At(x, y);
            mean.r += p[0];
            mean.g += p[1];
            mean.b += p[2];
        }
    }
    const double n = static_cast<double>(width) * height;
    mean.r /= n;
    mean.g /= n;
    mean.b /= n;
    return mean;
}

// The mean difference of two pictures of one size, per channel (0..255).
inline double MeanDifference(const PpmImage& a, const PpmImage& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i)
        sum += std::abs(static_cast<int>(a.rgb[i]) - static_cast<int>(b.rgb[i]));
    return sum / static_cast<double>(a.rgb.size());
}

inline std::string Describe(const Mean& m)
{
    char text[64];
    std::snprintf(text, sizeof text, "mean (%.0f, %.0f, %.0f)", m.r, m.g, m.b);
    return text;
}
