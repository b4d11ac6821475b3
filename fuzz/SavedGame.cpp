// A saved game is read back from files the player may have damaged or swapped: whatever the
// slot file and its companion hold, loading the slot during play (as the quick load does)
// must load the game or refuse it cleanly, and the game must play on, frame after frame,
// drawn.
//
// Whatever the companion names, the game goes on in the scenario in use, and the map file the
// editors would write to is a file of the program folder (the map file a load restores: a
// name inside the scenario folder, or the stage's own map).
//
// An input is the slot file's text, a NUL, then the companion's bytes (without a NUL, the
// whole input is the companion and the slot file names the first stage). With
// TARVIN_FUZZ_SEEDS=<folder> set, the start-up writes two such inputs, saved from the first
// stage as played, into that folder.
#include "core/DataPath.h"
#include "fuzz/FuzzGame.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr const char* kSlot = "__SaveSlot01.sav";

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteSeed(const char* folder, const char* name)
{
    CSceneManager::GetInstance()->SaveGame(kSlot, FALSE);
    const std::string slot = fuzz_game::Folder() + "/sample/" + kSlot;
    std::ofstream(std::string(folder) + "/" + name, std::ios::binary)
        << ReadAll(slot) << '\0' << ReadAll(slot + "bin");
}

// The scenario folder as the start set it, and a map file (when there is one) under the
// program folder whose name there stays inside it.
void CheckPaths()
{
    if (CGeneral::GetInstance()->GetScenarioFolder() != "sample") {
        std::fprintf(stderr, "the load changed the scenario folder\n");
        std::abort();
    }
    const std::string map = CSceneManager::GetInstance()->GetMapFile().GetString();
    if (map.empty())
        return;
    const std::string exe = GetExeFolder().GetString();
    const std::string rest = map.size() > exe.size() + 1 && map.compare(0, exe.size(), exe) == 0 &&
                                     (map[exe.size()] == '\\' || map[exe.size()] == '/')
                                 ? map.substr(exe.size() + 1)
                                 : std::string();
    if (rest.empty() || !HostPath::IsContentNameSafe(rest) || rest.find_first_of("*?") != std::string::npos) {
        std::fprintf(stderr, "the load restored the map file %s\n", map.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_game::Init();
    if (const char* seeds = std::getenv("TARVIN_FUZZ_SEEDS")) {
        fuzz_game::Reset();
        fuzz_game::StartScenario();
        fuzz_game::RunFrames(10);
        WriteSeed(seeds, "saved_early");
        fuzz_game::RunFrames(150);
        WriteSeed(seeds, "saved_later");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_game::Reset();
    const void* nul = std::memchr(data, 0, size);
    const size_t textSize = nul != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - data) : 0;
    const size_t binStart = nul != nullptr ? textSize + 1 : 0;
    if (nul != nullptr)
        fuzz_game::WriteFile(std::string("sample/") + kSlot, data, textSize);
    else
        fuzz_game::WriteFile(std::string("sample/") + kSlot, "<Scene>, \"stage1\"\n");
    fuzz_game::WriteFile(std::string("sample/") + kSlot + "bin", data + binStart, size - binStart);

    fuzz_game::StartScenario();
    fuzz_game::RunFrames(5);
    // The load menu's line of the slot, then the load.
    CString stageKey;
    CString time;
    CSceneManager::ReadSaveHeader(kSlot, stageKey, time);
    CSceneManager::GetInstance()->LoadGame(kSlot);
    CheckPaths();
    fuzz_game::RunFrames(30);
    return 0;
}
