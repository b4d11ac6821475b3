#pragma once

// For in-process tests of a scenario copied into the program folder as "sample" (the bundled
// sample or a fixture of its shape).

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"

// Reads the copied scenario as start-up does, on the folder of its first stage: the switches
// of cheat.txt, then the scene manager's model load, which empties the piece registry and
// makes the pieces only the model list names (the helper pieces, the rink and the mirror).
inline void ReadSampleAsAtStartUp()
{
    CCheat::GetInstance()->LoadCheatFile();
    CGeneral* general = CGeneral::GetInstance();
    general->SetScenarioFolder("sample");
    general->SetMapFolder("stage1");
    general->SetModFolder("");
    CSceneManager::GetInstance()->WaitForLoaders();
}
