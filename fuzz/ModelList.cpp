// The model list (modelz.txt) comes from a content folder anyone can write: whatever it
// holds, the model loader thread must read it and the models it names (and the rink and
// mirror pieces it makes), and the first stage must start on what was loaded and play a few
// frames, drawn.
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
    fuzz_game::WriteFile("sample/modelz.txt", data, size);
    CSceneManager* scenes = CSceneManager::GetInstance();
    scenes->StartModelLoader();
    scenes->WaitForLoaders();
    fuzz_game::StartScenario();
    fuzz_game::RunFrames(10);
    return 0;
}
