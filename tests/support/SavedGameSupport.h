#pragma once

// Shared pieces of the saved-game tests: an owner's record as it would be saved now, and the
// golden scenario started and run for one frame.

#include "app/CSceneGame_Play.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CScene.h"
#include "engine/CSceneManager.h"
#include "engine/CStageManager.h"
#include "engine/CStateManager.h"
#include "entity/CEntityManager.h"
#include "mission/CFramedMessage.h"
#include "mission/CMissionManager.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "render/CCamera.h"
#include "render/CPartsManager.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "world/CCompositeField.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// One owner's record as it would be saved now.
template <class Owner>
std::string RecordOf(Owner* owner)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(owner->Serialize(ar));
        ar.Close();
    }
    return std::string(file.Data().begin(), file.Data().end());
}

// The 13 records of the game as it is now, in the companion's order.
inline std::vector<std::string> CurrentRecords()
{
    return {
        RecordOf(CGeneral::GetInstance()),
        RecordOf(CSceneManager::GetInstance()),
        RecordOf(CStageManager::GetInstance()),
        RecordOf(CSceneGame_Play::GetInstance()),
        RecordOf(CPartsManager::GetInstance()),
        RecordOf(CCompositeField::GetInstance()),
        RecordOf(CEntityManager::GetInstance()),
        RecordOf(CStateManager::GetInstance()),
        RecordOf(CCamera::GetInstance()),
        RecordOf(CMissionManager::GetScenarioInstance()),
        RecordOf(CMissionManager::GetStageInstance()),
        RecordOf(CFramedMessage::GetInstance()),
        RecordOf(CCheat::GetInstance()),
    };
}

// The message lines on screen that saved games wrote ("LoadGame ...", "SaveGame ...").
inline std::vector<std::string> SaveLines()
{
    std::vector<std::string> lines;
    const CStringArray& messages = CGeneral::GetInstance()->GetMessages();
    for (int i = 0; i < messages.GetSize(); ++i) {
        const std::string line = messages[i].GetString();
        if (line.rfind("LoadGame", 0) == 0 || line.rfind("SaveGame", 0) == 0)
            lines.push_back(line);
    }
    return lines;
}

// Copies the golden scenario (tests/fixtures/savegolden) into the program folder, starts it
// and runs one frame of step 0, counted as the frame loop counts it: the startup mission runs.
inline void StartGoldenScenario()
{
    namespace fs = std::filesystem;
    fs::copy(fs::path(TARVIN_FIXTURES) / "savegolden", ProgramFolderEnvironment::Folder(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    CGeneral* general = CGeneral::GetInstance();
    general->SetScenarioFolder("golden");
    general->SetModFolder("");
    CSceneManager* scenes = CSceneManager::GetInstance();
    // The scene manager starts the model loader when it is made: a stage start must not
    // reset the pieces under it.
    scenes->WaitForLoaders();
    scenes->SetRequest(CSceneManager::RequestStartScenario, -1);
    scenes->ProcessRequest();
    scenes->WaitForLoaders();
    CScene* scene = scenes->GetScene();
    scene->SetFrameCounter(scene->GetFrameCounter() + 1);
    scene->FrameMove(0.0f);
}
