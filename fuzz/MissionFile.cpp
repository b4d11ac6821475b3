// A stage's mission file comes from a content folder anyone can write: whatever it holds,
// the stage must load it and play its conditions and events (frame events and framed
// messages with their texts, pictures, choices and jumps included) frame after frame,
// drawn, with the player pressing keys now and then.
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
    fuzz_game::WriteFile("sample/stage1/stage.mapmission", data, size);
    fuzz_game::StartScenario();
    fuzz_game::RunFrames(60);
    return 0;
}
