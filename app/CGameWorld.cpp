#include "app/CGameWorld.h"

#include "app/CSceneGame.h"
#include "app/CSceneGame_Play.h"
#include "core/DataPath.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "engine/CStage.h"
#include "engine/CStageManager.h"
#include "engine/CStateManager.h"
#include "entity/CEntityManager.h"
#include "entity/CLivingManager.h"
#include "mission/CFramedMessage.h"
#include "mission/CMissionManager.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/fs/HostPath.h"
#include "platform/mfc/CArchive.h"
#include "render/CBillboardManager.h"
#include "render/CBoneManager.h"
#include "render/CCamera.h"
#include "render/CDynamicModelManager.h"
#include "render/CFieldLoader.h"
#include "render/CImageFont.h"
#include "render/CLightManager.h"
#include "render/CPartsManager.h"
#include "render/CTextFont.h"
#include "render/CTextureManager.h"
#include "world/CCompositeField.h"
#include "world/CFieldMaterialManager.h"
#include "world/CObjParts.h"
#include "world/CObjPartsManager.h"

#include <algorithm>
#include <vector>

CGameWorld* CGameWorld::GetInstance()
{
    static CGameWorld instance;
    return &instance;
}

CScene* CGameWorld::MakeScene(int kind)
{
    if (kind == 2 || kind == 3)
        return new CSceneGame;
    return nullptr;
}

void CGameWorld::ShowSplash()
{
    CTextureManager::GetInstance()->ReleaseTextures();
    CFieldLoader::GetInstance()->Start("splash.bmp");
}

void CGameWorld::ResetWorld()
{
    ReloadTextures();

    CLightManager::GetInstance()->Reset();
    CEntityManager::GetInstance()->RemoveAll();
    CCompositeField::GetInstance()->RemoveAll();

    CObjPartsManager::GetInstance()->RemoveAllDefines();
    CBillboardManager::GetInstance()->RemoveAll();
    CPartsManager::GetInstance()->ReleaseBuffers();
    CDynamicModelManager::GetInstance()->ReleaseBuffers();

    CTextFont::GetInstance()->RemoveAll();
    CImageFont::GetInstance()->Load("font_alphabeta.txt");

    CCamera::GetInstance()->Reset();
    CFramedMessage::GetInstance()->Reset();
}

void CGameWorld::ReloadTextures()
{
    CTextureManager* textures = CTextureManager::GetInstance();
    textures->RemoveAll();
    textures->LoadMultiTextures();
}

void CGameWorld::StartLoadingScreen(const CStage* stage)
{
    if (stage != nullptr)
        CFieldLoader::GetInstance()->Start(stage->GetLoadingImage());
}

void CGameWorld::PrepareStageLoad()
{
    CLivingManager::GetInstance()->Load();
    CTextureManager::GetInstance()->SetTexture(CFieldLoader::GetInstance()->GetImageName());
}

void CGameWorld::DrawLoadingScreen()
{
    CFieldLoader::GetInstance()->Draw();
}

void CGameWorld::LoadStageDefines(const CStage& stage)
{
    CObjPartsManager* defines = CObjPartsManager::GetInstance();
    defines->LoadScenarioDefine(ResolveRootDataPath(stage.GetObjDefineScenario()));
    const CString name = stage.GetObjDefineMap();
    const CString path = ResolveRootDataPath(name);
    defines->LoadStageDefine(path);
    // The objects that then find no definition are named with the file looked for; a refused
    // name or stage folder was named by the resolver.
    const CString folder = stage.GetFolder();
    if (path.IsEmpty() && !name.IsEmpty() && HostPath::IsContentNameSafe(name.View()) &&
        (folder.IsEmpty() || HostPath::IsContentNameSafe(folder.View())))
        defines->NoteStageDefineNotFound(folder.IsEmpty() ? name : folder + "\\" + name);
}

void CGameWorld::LoadStageFiles(const CStage& stage)
{
    LoadStageDefines(stage);
    // Each stage brings its own materials; loading them only on first use kept the
    // previous stage's.
    CFieldMaterialManager::GetInstance()->LoadStageFile(&stage);
    // The map advances the loading screen line by line.
    CCompositeField::GetInstance()->LoadObjectFile(ResolveRootDataPath(stage.GetMap()));

    CMissionManager* stageMissions = CMissionManager::GetStageInstance();
    stageMissions->Clear();
    stageMissions->LoadStageFile(stage.GetMissionMap());
    CMissionManager* scenarioMissions = CMissionManager::GetScenarioInstance();
    scenarioMissions->Clear();
    scenarioMissions->LoadStageFile(stage.GetMissionScenario());
}

void CGameWorld::StartStageMissions()
{
    ExecuteEventLine("<Mission>, \"[Enable]\", \"__startup\", TRUE");
}

std::thread CGameWorld::StartModelLoader(const std::function<BOOL()>& handOver)
{
    return CBoneManager::GetInstance()->LoadModels(handOver);
}

BOOL CGameWorld::SerializeRecords(CArchive& ar)
{
    // The order is the saved game's format.
    const bool ok = CGeneral::GetInstance()->Serialize(ar) &&
                    CSceneManager::GetInstance()->Serialize(ar) &&
                    CStageManager::GetInstance()->Serialize(ar) &&
                    CSceneGame_Play::GetInstance()->Serialize(ar) &&
                    CPartsManager::GetInstance()->Serialize(ar) &&
                    CCompositeField::GetInstance()->Serialize(ar) &&
                    CEntityManager::GetInstance()->Serialize(ar) &&
                    CStateManager::GetInstance()->Serialize(ar) &&
                    CCamera::GetInstance()->Serialize(ar) &&
                    CMissionManager::GetScenarioInstance()->Serialize(ar) &&
                    CMissionManager::GetStageInstance()->Serialize(ar) &&
                    CFramedMessage::GetInstance()->Serialize(ar) &&
                    CCheat::GetInstance()->Serialize(ar);
    return ok ? TRUE : FALSE;
}

void CGameWorld::ReloadStageDefines(const CStage& stage)
{
    CObjPartsManager::GetInstance()->RemoveAllDefines();
    LoadStageDefines(stage);
}

void CGameWorld::ResolveObjectDefines()
{
    // Loaded objects forget where their definitions were found. They look them up again in
    // the order of the places they had, so that definitions made on demand take the same
    // places again and the game saves as it was saved; an object that had not looked its
    // definition up stays so.
    std::vector<CObjParts*> objects;
    CCompositeField::GetInstance()->CollectAllObjects(objects);
    std::stable_sort(objects.begin(), objects.end(), [](const CObjParts* a, const CObjParts* b) {
        return a->GetLoadedDefineId() < b->GetLoadedDefineId();
    });
    for (CObjParts* object : objects) {
        if (object->GetLoadedDefineId() < 0)
            continue;
        // A definition made on demand is found by name, and its place kept, on a second look.
        if (object->GetDefine() != nullptr && object->GetDefineIdentify().GetId() < 0)
            object->GetDefine();
    }
}

BOOL CGameWorld::IsPlayerInField() const
{
    return CEntityManager::GetInstance()->IsPlayerInField();
}
