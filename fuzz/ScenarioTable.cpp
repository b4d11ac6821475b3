// A scenario's stage table (scenario.txt) comes from a content folder anyone can write:
// whatever it holds, the game must read it, start its start stage and go from stage to
// stage as completed stages do, each played a few frames, drawn.
#include "fuzz/FuzzGame.h"

#include "engine/CStageManager.h"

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
    fuzz_game::WriteFile("sample/scenario.txt", data, size);
    CStageManager::GetInstance()->Load();
    fuzz_game::StartScenario();
    fuzz_game::RunFrames(10);
    CSceneManager* scenes = CSceneManager::GetInstance();
    for (int i = 0; i < 2; ++i) {
        scenes->SetRequest(CSceneManager::RequestStageComplete, -1);
        fuzz_game::ProcessRequest();
        fuzz_game::RunFrames(10);
    }
    return 0;
}
