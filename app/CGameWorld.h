#pragma once
// The game's world as the scene manager starts, loads and saves it: the game scene, the
// registries of render/, world/, entity/ and mission/, the loading screens and the records of
// a saved game. Installed by CServiceHooks.

#include "engine/CSceneWorld.h"

class CGameWorld : public CSceneWorld {
public:
    static CGameWorld* GetInstance();

    CScene* MakeScene(int kind) override;
    void ShowSplash() override;
    void ResetWorld() override;
    void ReloadTextures() override;
    void StartLoadingScreen(const CStage* stage) override;
    void PrepareStageLoad() override;
    void DrawLoadingScreen() override;
    void LoadStageFiles(const CStage& stage) override;
    void StartStageMissions() override;
    std::thread StartModelLoader(const std::function<BOOL()>& handOver) override;
    // General state, scene manager, stage table, play part, models, object tree, entities,
    // state store, camera, scenario missions, stage missions, framed message, switches.
    BOOL SerializeRecords(CArchive& ar) override;
    void ReloadStageDefines(const CStage& stage) override;
    void ResolveObjectDefines() override;
    BOOL IsPlayerInField() const override;

private:
    CGameWorld() = default;

    // The scenario's and the stage's object definitions the stage row names.
    static void LoadStageDefines(const CStage& stage);
};
