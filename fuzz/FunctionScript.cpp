// A stage's object definitions come from a content folder anyone can write: whatever their
// function scripts say, the stage must load them and run them frame after frame (the
// objects of the stage's map take their definitions by name), drawn, with the player
// walking about.
#include "fuzz/FuzzGame.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_game::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_game::Reset();
    fuzz_game::WriteFile("sample/stage1/obj_define.txt", data, size);
    fuzz_game::StartScenario();
    fuzz_game::RunFrames(60);
    return 0;
}
