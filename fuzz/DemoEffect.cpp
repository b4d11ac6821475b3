// Demo effect scripts come from the "animation" and "effect" folders of content anyone can
// write: whatever a script says, the livings must run it beside their actions as missions
// start it ("[AddDemoEffect]"), frame after frame, drawn.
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
    fuzz_game::WriteFile("sample/effect/fuzz.txt", data, size);
    fuzz_game::StartScenario();
    fuzz_game::RunFrames(4);
    ExecuteEventLine("<Living>, [AddDemoEffect], Player, fuzz.txt");
    ExecuteEventLine("<Living>, [AddDemoEffect], Enemy, fuzz.txt");
    fuzz_game::RunFrames(60);
    return 0;
}
