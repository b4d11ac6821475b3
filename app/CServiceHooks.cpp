#include "app/CServiceHooks.h"

#include "app/CD3DApplication.h"
#include "app/CGameRenderWorld.h"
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
#include "platform/gdi/CSjisDecoder.h"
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

#include <vector>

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
    CGeneral::SetMessageBoxHook([](const CString& text, const CFloatRect& area) {
        const float lineSpacing = CGeneral::kMessageLineSpacing;
        const float annotationRatio = 1.0f;
        CTextFont* font = CTextFont::GetInstance();
        // The lines are the program's own and name files with backslashes: they are drawn as
        // written, a new line only where two were joined (or where a long one wraps).
        const auto boxOf = [&](const CString& lines) {
            TTextFont box(area.left, area.right, area.top, area.bottom, lines, TTextFont::ALIGN_LEFT, 0x80FF,
                          CGeneral::kMessageTextHeight);
            box.m_bLiteral = TRUE;
            return box;
        };
        // Long lines wrap (a line naming a file is read to its end), and the oldest lines give
        // way until the rest fits the screen or the part of it given. The newest is kept; when
        // it alone is taller than the part, its end is cut off and "..." shows where.
        CString shown = text;
        if (const D3DSURFACE_DESC* desc = CGeneral::GetInstance()->GetBackBufferDesc()) {
            const auto width = static_cast<int16_t>(static_cast<float>(desc->Width) * (area.right - area.left));
            const auto height = static_cast<int>(static_cast<float>(desc->Height) * (area.bottom - area.top));
            const auto fits = [&](const CString& lines) {
                SIZE extent = {0, 0};
                font->DrawTextWrapped(&extent, FALSE, boxOf(lines), 0, width, 0, &lineSpacing, &annotationRatio,
                                      FALSE, FALSE, TRUE);
                return extent.cy <= height;
            };
            bool fitting = fits(shown);
            for (int end = shown.Find('\n'); !fitting && end >= 0 && end + 1 < shown.GetLength();
                 end = shown.Find('\n')) {
                shown = shown.Mid(end + 1);
                fitting = fits(shown);
            }
            if (!fitting) {
                // The character ends of the line (a Shift-JIS character is two bytes), and the
                // most of them that fit with the "...".
                const CString line = shown.Left(shown.Find('\n') >= 0 ? shown.Find('\n') : shown.GetLength());
                std::vector<int> ends;
                for (int i = 0; i < line.GetLength();) {
                    i += CSjisDecoder::IsLeadByte(static_cast<BYTE>(line[i])) && i + 1 < line.GetLength() ? 2 : 1;
                    ends.push_back(i);
                }
                size_t low = 0;
                size_t high = ends.size();
                while (low < high) {
                    const size_t middle = (low + high + 1) / 2;
                    if (fits(line.Left(ends[middle - 1]) + "...\n"))
                        low = middle;
                    else
                        high = middle - 1;
                }
                shown = (low > 0 ? line.Left(ends[low - 1]) : CString()) + "...\n";
            }
        }
        font->DrawTextBox(boxOf(shown), &lineSpacing, &annotationRatio, FALSE, FALSE, TRUE);
    });
}

}  // namespace

void CServiceHooks::Install()
{
    InstallSwitchHooks();
    InstallConsoleHooks();
    InstallGeneralHooks();
    CSceneManager::SetWorld(CGameWorld::GetInstance());
    CRenderWorld::Install(CGameRenderWorld::GetInstance());
}

