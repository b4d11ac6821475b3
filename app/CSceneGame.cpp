#include "app/CSceneGame.h"

#include "app/CSceneGame_Edit.h"
#include "app/CSceneGame_Play.h"
#include "editor/CMapEditor.h"
#include "editor/CMenuHighEditMapEdit.h"
#include "editor/CMenuHighEditScenerioEdit.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CSceneManager.h"
#include "engine/CSoundEffect.h"
#include "mission/CFramedMessage.h"
#include "mission/CMissionManager.h"
#include "platform/d3d/D3D9.h"
#include "platform/d3dx/D3DXVECTOR2.h"
#include "platform/dialog/IDialogHost.h"
#include "platform/mfc/CArchive.h"
#include "render/CCamera.h"
#include "render/CFieldLoader.h"
#include "render/CLightManager.h"
#include "render/CTextFont.h"
#include "render/CTextureManager.h"
#include "ui/CHighEditManager.h"
#include "ui/CMenuBaseMenu.h"
#include "ui/CMenuGameMenu.h"
#include "ui/CMenuSaveMenu.h"

namespace {

// The map-edit menu on screen: the menu itself, or the one Scenario Edit's Edit... runs
// inside its own menu while a stage is edited. None for any other menu.
const CMenuHighEditMapEdit* ShownMapEditMenu(const CMenuBaseMenu* menu)
{
    if (const auto* mapEdit = dynamic_cast<const CMenuHighEditMapEdit*>(menu))
        return mapEdit;
    if (const auto* scenarioEdit = dynamic_cast<const CMenuHighEditScenerioEdit*>(menu))
        return scenarioEdit->GetStageMenu();
    return nullptr;
}

}  // namespace

CSceneGame::~CSceneGame()
{
    DeleteMenu();
}

void CSceneGame::DeleteMenu()
{
    delete m_pMenu;
    m_pMenu = nullptr;
}

void CSceneGame::Release()
{
    CScene::Release();
    DeleteMenu();
}

BOOL CSceneGame::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        if (!CScene::Serialize(ar))
            return FALSE;
        ar << m_nSubState << m_nSavedSubState << m_nReserved;
        return TRUE;
    }
    Release();
    if (!CScene::Serialize(ar))
        return FALSE;
    int32_t subState = 0;
    int32_t savedSubState = 0;
    int32_t reserved = 0;
    ar >> subState >> savedSubState >> reserved;
    if (ar.IsFailed())
        return FALSE;
    m_nSubState = subState;
    m_nSavedSubState = savedSubState;
    m_nReserved = reserved;
    return TRUE;
}

void CSceneGame::OpenMenu(int kind)
{
    DeleteMenu();
    switch (kind) {
    case kMenuSave:
        m_pMenu = new CMenuSaveMenu;
        m_nSubState = kSaveMenu;
        break;
    case kMenuScenarioEdit:
        // The editors' dialogs are a click away from here on.
        PrepareDialogs();
        m_pMenu = new CMenuHighEditScenerioEdit;
        m_nSubState = kScenarioEditMenu;
        break;
    case kMenuMapEdit:
        PrepareDialogs();
        m_pMenu = new CMenuHighEditMapEdit;
        m_nSubState = kMapEditMenu;
        break;
    default:
        m_pMenu = new CMenuGameMenu;
        m_nSubState = kGameMenu;
        break;
    }
}

void CSceneGame::EnableMissions(const char* name)
{
    CMissionManager::GetStageInstance()->SetEnabled(name, TRUE);
    CMissionManager::GetScenarioInstance()->SetEnabled(name, TRUE);
}

void CSceneGame::ApplyMenuResult(int result)
{
    CSceneManager* scenes = CSceneManager::GetInstance();
    switch (result & 0xFFFF) {
    case 2:   // restart the stage
        CGeneral::SetMenuApplyDelay(TRUE);
        scenes->SetRequest(CSceneManager::RequestRestartStage, 0);
        break;
    case 3:   // load a game
        CGeneral::SetMenuApplyDelay(TRUE);
        scenes->SetRequest(CSceneManager::RequestLoadSlot, 0);
        break;
    case 5:   // the scenario-edit menu opens next frame
        CCheat::GetInstance()->SetEnabled(CheatId::SCENARIOEDITMENU, TRUE);
        CCheat::GetInstance()->SetEnabled(CheatId::OPENMENU, TRUE);
        break;
    case 8:   // scenario select
        CGeneral::SetMenuApplyDelay(TRUE);
        scenes->SetRequest(CSceneManager::RequestScenarioSelect, -1);
        break;
    default:
        break;
    }
}

void CSceneGame::FrameMove(float step)
{
    UpdateStatistics(step);

    CCheat* cheat = CCheat::GetInstance();
    // The menu key's press belongs to the menu alone. A message line waiting for a key takes
    // "cancel" (which the menu key also gives) as its key, and an open choice takes its
    // release as a cancel: the frame in which the key opens the menu runs no play.
    const BOOL menuKey = cheat->IsEnabled(CheatId::MENUENABLE) && IsActionPressed(ActionSlot::MENU) ? TRUE : FALSE;
    int finished = 0;
    switch (m_nSubState) {
    case kPlaying:
        if (menuKey && !m_pMenu && !cheat->IsEnabled(CheatId::MESSAGERECORD))
            break;
        if (CSceneGame_Play::GetInstance()->FrameMove(step) != 0)
            CSceneManager::GetInstance()->SetRequest(CSceneManager::RequestStageComplete, -1);
        break;
    case kGameMenu:
    case kSaveMenu:
    case kMapEditMenu:
    case kScenarioEditMenu:
        // Behind the menu the overlay's timed changes go on; its choice does not take the
        // menu's keys.
        if (m_nSubState == kGameMenu || m_nSubState == kSaveMenu)
            CFramedMessage::GetInstance()->FrameMoveBehindMenu(step);
        if (m_pMenu) {
            finished = m_pMenu->Update(step);
            ApplyMenuResult(m_pMenu->GetResult());
        }
        break;
    default:
        break;
    }

    BOOL closed = FALSE;
    if (m_pMenu && (!m_pMenu->IsOpen() || finished != 0)) {
        m_nSubState = m_nSavedSubState;
        DeleteMenu();
        EnableMissions("__menu_close");
        closed = TRUE;
        // The menu key that closed the menu is let go in play: what is left of its press
        // (the frames it is still held, its release) is not play's.
        SetActionDown(ActionSlot::MENU, 0);
        SetActionDown(ActionSlot::CANCEL, 0);
    } else if (!m_pMenu && m_nSubState != kPlaying) {
        // A loaded game comes back in the sub-state of the menu it was saved from, but
        // without that menu: nothing would ever update or close it again.
        m_nSubState = kPlaying;
        m_nSavedSubState = kPlaying;
        EnableMissions("__menu_close");
        closed = TRUE;
    }

    if (!m_pMenu) {
        BOOL open = cheat->IsEnabled(CheatId::OPENMENU);
        if (!closed && menuKey)
            open = TRUE;
        cheat->SetEnabled(CheatId::OPENMENU, FALSE);
        if (open) {
            if (m_nSubState == kPlaying) {
                CSoundEffect::GetInstance()->Play2D("menu_open.wav", 0, -1);
                m_nSavedSubState = kPlaying;
                if (cheat->IsEnabled(CheatId::MAPEDITMENU))
                    OpenMenu(kMenuMapEdit);
                else if (cheat->IsEnabled(CheatId::SCENARIOEDITMENU))
                    OpenMenu(kMenuScenarioEdit);
                else
                    OpenMenu(kMenuGame);
            }
            EnableMissions("__menu_open");
        }
    }

    CHighEditManager::GetInstance()->Update(step);
}

void CSceneGame::RenderWallpaper()
{
    const CString wallpaper = CSceneManager::GetInstance()->GetWallpaper();
    if (!CTextureManager::GetInstance()->SetTexture(wallpaper))
        return;
    const CGeneral* general = CGeneral::GetInstance();
    const float w = static_cast<float>(general->GetScreenWidth());
    const float h = static_cast<float>(general->GetScreenHeight());
    CTextureManager::GetInstance()->DrawScreenQuad(
        D3DXVECTOR2(0.0f, 0.0f), D3DXVECTOR2(w, 0.0f), D3DXVECTOR2(0.0f, h), D3DXVECTOR2(w, h),
        D3DXVECTOR2(0.0f, 0.0f), D3DXVECTOR2(1.0f, 0.0f), D3DXVECTOR2(0.0f, 1.0f), D3DXVECTOR2(1.0f, 1.0f),
        0xFFFFFFFF, 2);
}

void CSceneGame::Render()
{
    CCheat* cheat = CCheat::GetInstance();
    // Without the scene (a game being loaded from the menu) only the loading screen's
    // picture covers the screen.
    if (!cheat->IsEnabled(CheatId::SCENERENDER)) {
        CTextureManager* textures = CTextureManager::GetInstance();
        if (textures->SetTexture(CFieldLoader::GetInstance()->GetImageName()))
            textures->DrawScreenRect(0, 0, 0, 0, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0xFFFFFF);
        return;
    }

    CLightManager::GetInstance()->ApplyStageLight();
    CTextFont::GetInstance()->RemoveAll();
    CCamera* camera = CCamera::GetInstance();
    camera->UpdateView();

    // Under a menu whose wallpaper hides the whole screen nothing of the world or the play
    // screen would be seen: neither is drawn (the map editor's view always is). The depth
    // buffer is then still as the frame began, cleared.
    BOOL hidden = FALSE;
    if (CMapEditor::GetInstance()->IsEditing() && !cheat->IsEnabled(CheatId::TESTPILOT)) {
        CSceneGame_Edit::GetInstance()->Render();
    } else if (!s_bHiddenWorldDrawn && m_pMenu && m_pMenu->CoversScreen()) {
        CSceneGame_Play::GetInstance()->PassHiddenFrame();
        hidden = TRUE;
    } else {
        CSceneGame_Play::GetInstance()->Render();
    }

    // What is drawn over the world starts from a clear depth buffer. A clear in the middle
    // of the frame costs the software rasteriser about a millisecond, so it is left out when
    // nothing follows.
    CHighEditManager* widgets = CHighEditManager::GetInstance();
    if (!hidden && (s_bDepthClearAlways || m_pMenu || widgets->GetCount() > 0)) {
        if (IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice())
            device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    }

    if (m_pMenu) {
        const CDoubleVector eye = camera->GetEye();
        const CDoubleVector lookAt = camera->GetLookAt();
        CLightManager::GetInstance()->ApplyMenuLight();
        m_pMenu->Render();
        camera->SetEye(eye);
        camera->SetLookAt(lookAt);
        // The game and save menus' wallpaper covers the play screen's message lines, and
        // what is chosen in them (a load refused, settings not kept) says why in one. The
        // map editor's widgets cover their place: there they stand where its widgets leave
        // room, so that the file a map save wrote is read in full. That holds for a stage
        // opened from Scenario Edit as well, and for lines its loading added.
        const bool editorShown = CMapEditor::GetInstance()->IsEditing() &&
                                 !CCheat::GetInstance()->IsEnabled(CheatId::TESTPILOT);
        const CMenuHighEditMapEdit* mapEdit = ShownMapEditMenu(m_pMenu);
        if (editorShown && mapEdit != nullptr)
            CGeneral::GetInstance()->DrawMessages(mapEdit->GetMessageArea());
        else if (m_nSubState == kGameMenu || m_nSubState == kSaveMenu || editorShown)
            CGeneral::GetInstance()->DrawMessages();
    }

    widgets->RenderAll();
}
