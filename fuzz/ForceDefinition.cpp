// Force definitions come from the "forcefeedback" folders of content anyone can write:
// whatever a file holds, the force manager must carry out its lines (the effect files they
// name included) and run the curves it made for a few seconds.
#include "fuzz/FuzzGame.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_game::Init(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_game::Reset();
    fuzz_game::WriteFile("__common/forcefeedback/fuzz.txt", data, size);
    CForceManager* forces = CForceManager::GetInstance();
    forces->LoadDefinitions("fuzz.txt");
    for (int i = 0; i < 60; ++i)
        forces->FrameMove(0.05f);
    forces->RemoveAll();
    return 0;
}
