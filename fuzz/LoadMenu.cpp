// The load menu lists the save slots from the slot files of the scenario folder, which the
// player may have damaged, swapped or half deleted: whatever the slot files hold and whichever
// companions are there, the menu must list the slots (stage and date of each), turn through
// them and load the one chosen, or refuse it, and the game must play on, drawn.
//
// An input is a byte whose bits 0 to 2 say which of the slots 1 to 3 have their companion
// (a saved game of the first stage), then the slot files' texts split at NULs (a missing one
// is no file). With TARVIN_FUZZ_SEEDS=<folder> set, the start-up writes such inputs, saved
// from the first stage as played, into that folder.
#include "fuzz/FuzzGame.h"

#include "mission/CItemManager.h"
#include "ui/CMenuLoadMenu.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string g_companion;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string SlotName(int slot)
{
    return "__SaveSlot0" + std::to_string(slot) + ".sav";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_game::Init();
    fuzz_game::Reset();
    fuzz_game::StartScenario();
    fuzz_game::RunFrames(10);
    CSceneManager::GetInstance()->SaveGame(SlotName(1).c_str(), FALSE);
    const std::string slot = fuzz_game::Folder() + "/sample/" + SlotName(1);
    const std::string text = ReadAll(slot);
    g_companion = ReadAll(slot + "bin");
    if (const char* seeds = std::getenv("TARVIN_FUZZ_SEEDS")) {
        const std::string folder(seeds);
        std::ofstream(folder + "/all_three", std::ios::binary) << '\x07' << text << '\0' << text << '\0' << text;
        std::ofstream(folder + "/first_only", std::ios::binary) << '\x01' << text;
        std::ofstream(folder + "/no_companion", std::ios::binary) << '\x05' << text << '\0' << text;
        std::ofstream(folder + "/gap", std::ios::binary) << '\x06' << '\0' << text << '\0' << text;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_game::Reset();
    const unsigned companions = size > 0 ? data[0] : 0u;
    size_t at = size > 0 ? 1 : 0;
    for (int slot = 1; slot <= 3; ++slot) {
        const void* nul = std::memchr(data + at, 0, size - at);
        const size_t end = nul != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - data) : size;
        if (end > at)
            fuzz_game::WriteFile("sample/" + SlotName(slot), data + at, end - at);
        if ((companions & (1u << (slot - 1))) != 0)
            fuzz_game::WriteFile("sample/" + SlotName(slot) + "bin", g_companion);
        at = end < size ? end + 1 : size;
    }

    fuzz_game::StartScenario();
    fuzz_game::RunFrames(2);
    CItemManager* items = CItemManager::GetInstance();
    for (int slot = 1; slot <= 3; ++slot) {
        const std::string item = SlotName(slot).substr(0, 12);
        if (items->GetCount(item.c_str()) <= 0)
            items->AddCount(item.c_str(), 1);
    }
    // Opened as the game menu's load item opens it; the slot chosen after a turn or two.
    {
        CMenuLoadMenu menu;
        const int turns = companions >> 3 & 3;
        fuzz_game::RunMenu(menu, 8 * turns + 12, [turns](int frame) {
            CInputDeviceCore* keyboard = fuzz_game::Keyboard().get();
            keyboard->SetKey(DIK_RIGHT, frame % 8 == 1 && frame / 8 < turns);
            keyboard->SetKey(DIK_RETURN, frame == 8 * turns + 4);
            keyboard->SetKey(DIK_ESCAPE, frame == 8 * turns + 10);
        });
    }
    fuzz_game::ProcessRequest();
    fuzz_game::RunFrames(10);
    return 0;
}
