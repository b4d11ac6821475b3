#pragma once

// The game's registries as a fresh process holds them, for the fixtures of the game's tests:
// all the tests of a file run in one process and share the singletons.

#include "editor/CEditorUnsavedFiles.h"
#include "engine/CForceManager.h"
#include "engine/CGeneral.h"
#include "engine/CStateManager.h"
#include "entity/CEntityManager.h"
#include "entity/CLivingManager.h"
#include "mission/CFramedMessage.h"
#include "mission/CMissionManager.h"
#include "world/CCompositeField.h"
#include "world/CObjPartsManager.h"

// Empties what a world, its content files and the missions leave behind: the entities (those
// waiting to be freed too), the living definitions, the rumble forces, the object tree and the
// object definitions, the stage and scenario missions, the state store, the message macros,
// the messages on screen and the editors' unsaved edits. The models (pieces, bone models and their motions) stay: the program
// reads them once, at start-up, and fixtures that share them keep them between tests; a fixture
// that reads models of its own empties them itself, as it does what belongs to a device
// (textures, the renderer) and the views (camera, lights, switches). The field materials stay
// too: their registry reads the current stage's file when it is first asked for, so touching it
// here would read content in tests that never use it; the fixtures that fill it empty it.
inline void ResetGameSingletons()
{
    CEntityManager* entities = CEntityManager::GetInstance();
    entities->RemoveAll();
    entities->DeletePending();
    CLivingManager::GetInstance()->RemoveAll();
    CForceManager::GetInstance()->RemoveAll();
    CCompositeField::GetInstance()->RemoveAll();
    CObjPartsManager::GetInstance()->RemoveAllDefines();
    CMissionManager::GetStageInstance()->Clear();
    CMissionManager::GetScenarioInstance()->Clear();
    CStateManager::GetInstance()->RemoveAll();
    CFramedMessage::GetInstance()->RemoveAllMacros();
    CGeneral::GetInstance()->RemoveAllMessages();
    CEditorUnsavedFiles::GetInstance()->Reset();
}
