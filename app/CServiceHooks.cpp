#include "app/CServiceHooks.h"

#include "app/CD3DApplication.h"
#include "app/CGameWorld.h"
#include "editor/CActiveMissionListDlg.h"
#include "editor/CEntityListDlg.h"
#include "editor/CItemListDlg.h"
#include "editor/CStatePropertyDlg.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "engine/CSoundEffect.h"
#include "engine/CStateManager.h"
#include "entity/CEntity.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "mission/CItemManager.h"
#include "render/CCamera.h"
#include "render/CDynamicModelManager.h"
#include "render/CFog.h"
#include "render/CImageFont.h"
#include "render/CLightManager.h"
#include "render/CPartsManager.h"
#include "render/CTextFont.h"
#include "render/CTextureManager.h"
#include "render/TTextFont.h"
#include "world/CCompositeField.h"
#include "world/CFieldMaterialManager.h"

namespace {

void InstallSwitchHooks()
{
    CCheat::SetSwitchHook(CheatId::MISSIONSTATE, [](CCheat& cheat) {
        CStatePropertyDlg dialog(nullptr);
        dialog.DoModal();
        cheat.SetEnabled(CheatId::MISSIONSTATE, FALSE);
    });
    CCheat::SetSwitchHook(CheatId::MISSIONLIST, [](CCheat& cheat) {
        CActiveMissionListDlg dialog(nullptr);
        dialog.DoModal();
        cheat.SetEnabled(CheatId::MISSIONLIST, FALSE);
    });
    CCheat::SetSwitchHook(CheatId::VISIBLEPROFILE, [](CCheat& cheat) {
        CEntityListDlg dialog(nullptr);
        // An empty pick (no entities, nothing selected) keeps the target as it was.
        if (dialog.DoModal() == IDOK && !dialog.GetPickedName().IsEmpty())
            cheat.SetProfileTarget(dialog.GetPickedName());
    });
    CCheat::SetSwitchHook(CheatId::ITEMUSE, [](CCheat& cheat) {
        CItemListDlg dialog(nullptr);
        if (dialog.DoModal() == IDOK) {
            const CString item = dialog.GetPickedName();
            if (!item.IsEmpty()) {
                // The item's count lives in the state store; using it needs one at least.
                CStateManager* states = CStateManager::GetInstance();
                if (states->GetFloat(item) < 1.0f)
                    states->SetFloat(item, 1.0f);
                CItemManager::GetInstance()->UseItem(
                    item, CEntityManager::GetInstance()->GetPlayerName());
            }
        }
        cheat.SetEnabled(CheatId::ITEMUSE, FALSE);
    });
    CCheat::SetSwitchHook(CheatId::RESETMATERIAL, [](CCheat& cheat) {
        CFieldMaterialManager::GetInstance()->LoadStageFile();
        CTextureManager::GetInstance()->RemoveAll();
        CTextureManager::GetInstance()->LoadMultiTextures();
        CSoundEffect::GetInstance()->ReleaseAll();
        CImageFont::GetInstance()->Load("font_alphabeta.txt");
        CItemManager::GetInstance()->Load();
        CPartsManager::GetInstance()->ResetMaterial();
        cheat.SetEnabled(CheatId::RESETMATERIAL, FALSE);
    });
    CCheat::SetSwitchHook(CheatId::CAMERAFOLLOWTYPE, [](CCheat&) {
        const CString target = CCamera::GetInstance()->GetTargetName();
        CEntity* entity = CEntityManager::GetInstance()->FindEntity(target);
        if (auto* living = dynamic_cast<CEntityLiving*>(entity))
            living->ResetCamera();
    });
}

void InstallConsoleHooks()
{
    // The console's text is queued as screen text every frame it is open.
    CCheat::SetConsoleClosedHook([] { CTextFont::GetInstance()->RemoveAll(); });
}

void InstallGeneralHooks()
{
    CGeneral::SetShutdownHooks(
        [] {
            CCompositeField::GetInstance()->RemoveAll();
            CPartsManager::GetInstance()->ReleaseBuffers();
            CTextureManager::GetInstance()->ReleaseTextures();
            CPartsManager::GetInstance()->RemoveAll();
            CDynamicModelManager::GetInstance()->RemoveAll();
        },
        [] {
            if (CD3DApplication* application = CGeneral::GetInstance()->GetApplication())
                application->Cleanup3DEnvironment();
        });
    CGeneral::SetSceneStatesHooks(
        [] { CLightManager::GetInstance()->Apply(); },
        [] {
            IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice();
            const CCamera* camera = CCamera::GetInstance();
            device->SetTransform(D3DTS_VIEW, &camera->GetDeviceViewMatrix());
            device->SetTransform(D3DTS_PROJECTION, &camera->GetProjectionMatrix());
            CFog::GetInstance()->Disable();
        });
    CGeneral::SetMessageBoxHook([](const CString& text) {
        const TTextFont box(0.0f, 1.0f, 0.0f, 1.0f, text, TTextFont::ALIGN_LEFT, 0x80FF, 0.03f);
        const float lineSpacing = 0.1f;
        const float annotationRatio = 1.0f;
        CTextFont::GetInstance()->DrawTextBox(box, &lineSpacing, &annotationRatio);
    });
}

}  // namespace

void CServiceHooks::Install()
{
    InstallSwitchHooks();
    InstallConsoleHooks();
    InstallGeneralHooks();
    CSceneManager::SetWorld(CGameWorld::GetInstance());
}

