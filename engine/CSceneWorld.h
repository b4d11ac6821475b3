#pragma once
// What the scene manager asks of the game above the services when it starts, loads and saves
// stages: the game scene, the registries of the world, the loading screens, the stage's files
// and the records of a saved game. The program installs its world when it starts
// (app/CServiceHooks, CSceneManager::SetWorld). Without one the manager runs a world of
// nothing: no scene is made, nothing is loaded, and a save fails.

#include "platform/win32/WinTypes.h"

#include <functional>
#include <thread>

class CArchive;
class CScene;
class CStage;

class CSceneWorld {
public:
    CSceneWorld() = default;
    virtual ~CSceneWorld() = default;
    CSceneWorld(const CSceneWorld&) = delete;
    CSceneWorld& operator=(const CSceneWorld&) = delete;

    // A new scene of the kind (kinds 2 and 3 are game scenes), not yet initialised; none for
    // a kind without a scene object.
    virtual CScene* MakeScene(int /*kind*/) { return nullptr; }
    // The first picture, while the models load: the textures dropped, the splash shown.
    virtual void ShowSplash() {}
    // Every registry of the world emptied for a new scene: textures (the shared ones loaded
    // again), lights, entities, the object tree and its definitions, billboards, model
    // buffers, the fonts, the camera and the framed message.
    virtual void ResetWorld() {}
    // The stage's textures dropped and the shared ones loaded again.
    virtual void ReloadTextures() {}
    // The loading screen of a stage about to load (its picture; none: the last one stays).
    virtual void StartLoadingScreen(const CStage* /*stage*/) {}
    // On the main thread, once the loader flag is set and before the loader thread starts:
    // the stage's living types read, the loading picture bound.
    virtual void PrepareStageLoad() {}
    // On the stage loader thread when it holds the GL context: the loading screen drawn.
    virtual void DrawLoadingScreen() {}
    // On the stage loader thread: the stage's object definitions, field materials, map and
    // both mission sets, in that order.
    virtual void LoadStageFiles(const CStage& /*stage*/) {}
    // A stage that starts without a saved game enables its "__startup" missions.
    virtual void StartStageMissions() {}
    // Starts the model loader thread; `handOver` gives it the GL context when it answers TRUE.
    virtual std::thread StartModelLoader(const std::function<BOOL()>& /*handOver*/) { return {}; }
    // The thirteen records of a saved game through one archive, in their fixed order; FALSE at
    // the first failure.
    virtual BOOL SerializeRecords(CArchive& /*ar*/) { return FALSE; }
    // After a saved game is read: the object definitions the stage names read again (they
    // are not saved).
    virtual void ReloadStageDefines(const CStage& /*stage*/) {}
    // Every object of the tree looks its definition up again.
    virtual void ResolveObjectDefines() {}
    // Whether the player's living stands in the field.
    virtual BOOL IsPlayerInField() const { return FALSE; }
};
