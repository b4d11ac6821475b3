// The developer switches file (cheat.txt) is a text file anyone can edit: whatever it holds,
// start-up must apply its lines, and the game must play with the switches they set, frame
// after frame, drawn.
//
// With TARVIN_FUZZ_SEEDS=<folder> set, the start-up writes a file naming every switch with
// its value, and one disabling them all, into that folder.
#include "fuzz/FuzzGame.h"


#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_game::Init();
    if (const char* seeds = std::getenv("TARVIN_FUZZ_SEEDS")) {
        // The names, from the registry's saved-game record.
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            CCheat::GetInstance()->Serialize(ar);
            ar.Close();
        }
        CMemFile bytes(file.Data());
        CArchive ar(&bytes, CArchive::load);
        uint32_t consoleOpen = 0;
        WORD category = 0;
        int32_t cursor = 0;
        CString text;
        uint32_t count = 0;
        ar >> consoleOpen >> category >> cursor >> text >> text >> count;
        std::ofstream on(std::string(seeds) + "/cheat_every_switch", std::ios::binary);
        std::ofstream off(std::string(seeds) + "/cheat_every_switch_off", std::ios::binary);
        for (uint32_t i = 0; i < count && !ar.IsFailed(); ++i) {
            int32_t switchCategory = 0;
            int32_t id = 0;
            CString name;
            BOOL enabled = FALSE;
            int32_t value = 0;
            ar >> switchCategory >> id >> name >> enabled >> value;
            on << name.GetString();
            if (value >= 0)
                on << value;
            on << "\r\n";
            off << "X" << name.GetString() << "\r\n";
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_game::Reset();
    fuzz_game::WriteFile("cheat.txt", data, size);
    CCheat::GetInstance()->LoadCheatFile();
    fuzz_game::StartScenario();
    fuzz_game::RunFrames(30);
    return 0;
}
