// Action scripts come from the "animation" folders of content anyone can write: whatever a
// script says, the player must play it as missions start it ("[DemoAnimation]"), frame
// after frame, drawn, while the stage goes on around it.
#include "fuzz/FuzzGame.h"

#include "mission/ScriptCommandFactory.h"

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
    fuzz_game::WriteFile("sample/animation/fuzz.txt", data, size);
    fuzz_game::StartScenario();
    fuzz_game::RunFrames(4);
    ExecuteEventLine("<Living>, [DemoAnimation], Player, fuzz.txt");
    fuzz_game::RunFrames(60);
    return 0;
}
