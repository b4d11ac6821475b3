#include "ui/CMenuGameMenu.h"

#include "app/CApp.h"
#include "app/CAppFrameWnd.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CSceneManager.h"
#include "engine/CSoundEffect.h"
#include "engine/CStageManager.h"
#include "entity/CEntityManager.h"
#include "mission/CItem.h"
#include "mission/CItemManager.h"
#include "platform/dialog/IDialogHost.h"
#include "ui/CMenuInputMenu.h"
#include "ui/CMenuLoadMenu.h"
#include "ui/CMenuScreenMenu.h"
#include "ui/CMenuSoundMenu.h"

namespace {

void PlayMenuSound(const char* name)
{
    CSoundEffect::GetInstance()->Play2D(name, 0, -1);
}

}  // namespace

CMenuGameMenu::CMenuGameMenu()
{
    // The stage being played names the menu file and its wallpaper in scenario.txt.
    const CString key = CSceneManager::GetInstance()->GetStageName();
    CString menuFile;
    CString wallpaper;
    if (const CStage* stage = CStageManager::GetInstance()->FindStage(key, 0)) {
        menuFile = stage->GetMenuDefine();
        wallpaper = stage->GetMenuWallPaper();
    }
    m_rings.SetWallpaper(wallpaper);
    if (!menuFile.IsEmpty())
        ReadMenuFile(menuFile);
}

CMenuGameMenu::~CMenuGameMenu()
{
    DeleteChild();
}

void CMenuGameMenu::DeleteChild()
{
    delete m_pChild;
    m_pChild = nullptr;
}

void CMenuGameMenu::Render()
{
    if (m_pChild)
        m_pChild->Render();
    else
        m_rings.Render();
}

BOOL CMenuGameMenu::CoversScreen() const
{
    return m_pChild ? m_pChild->CoversScreen() : m_rings.CoversScreen();
}

int CMenuGameMenu::Update(float step)
{
    if (m_pChild) {
        m_pChild->Update(step);
        if (m_pChild->IsOpen())
            return 0;
        // Leaving a settings or load menu leaves the game menu as well.
        m_nResult = 0;
        DeleteChild();
        return 1;
    }

    m_rings.Update(step);
    PrepareEditorWhenSelected();
    if (IsActionPressed(ActionSlot::APPLY))
        m_bOpen = Decide() == 0 ? TRUE : FALSE;
    if (IsActionPressed(ActionSlot::CANCEL))
        m_bOpen = FALSE;
    return m_bOpen ? 0 : 1;
}

void CMenuGameMenu::PrepareEditorWhenSelected()
{
    const CString name = m_rings.GetSelectedName();
    if (name == m_selected)
        return;
    m_selected = name;
    const CItem* item = name.IsEmpty() ? nullptr : CItemManager::GetInstance()->FindItem(name);
    if (item != nullptr && item->GetAction() == "SCENARIOEDIT")
        PrepareDialogs();
}

int CMenuGameMenu::Decide()
{
    const CString name = m_rings.GetSelectedName();
    // No ring, or an empty ring: nothing is selected (an item_define.txt line too short to
    // name its item must not be picked by the empty name).
    if (name.IsEmpty())
        return 0;
    CItemManager* items = CItemManager::GetInstance();
    const CItem* item = items->FindItem(name);
    if (!item)
        return 0;

    const CString action = item->GetAction();

    if (action == "MESSAGERECORD") {
        PlayMenuSound("input_apply.wav");
        CCheat::GetInstance()->SetEnabled(CheatId::MESSAGERECORD, TRUE);
        // The overlay that shows the record must not take this press as its own.
        SetActionDown(ActionSlot::APPLY, 0);
        return 1;
    }
    if (action == "SCREENSETTING" || action == "SOUNDSETTING" || action == "INPUTSETTING") {
        PlayMenuSound("menu_open.wav");
        DeleteChild();
        if (action == "SCREENSETTING")
            m_pChild = new CMenuScreenMenu;
        else if (action == "SOUNDSETTING")
            m_pChild = new CMenuSoundMenu;
        else
            m_pChild = new CMenuInputMenu;
        return 0;
    }
    if (action == "TITLE") {
        PlayMenuSound("menu_open.wav");
        DeleteChild();
        CSceneManager::GetInstance()->SetRequest(CSceneManager::RequestStartScenario, -1);
        return 1;
    }
    if (action == "SCENARIOEDIT") {
        PlayMenuSound("input_apply.wav");
        m_nResult = 5;
        return 1;
    }
    if (action == "SCENARIOSELECT") {
        PlayMenuSound("input_apply.wav");
        m_nResult = 8;
        return 1;
    }
    if (action.Left(9) == "SEQUENCE(") {
        // The stage key is the text up to the first ")". Without one (or with nothing
        // inside) there is no stage to go to: storing an empty key would leave the game
        // on a stage no save could name again, so the item is refused instead.
        const int close = action.Find(')', 9);
        const CString key = close >= 0 ? action.Mid(9, close - 9) : CString();
        if (key.IsEmpty()) {
            PlayMenuSound("input_fail.wav");
            CString line;
            line.Format("GameMenu : item %s names no stage in \"%s\" (not applied)",
                        static_cast<const char*>(name), static_cast<const char*>(action));
            CGeneral::GetInstance()->AddMessage(line);
            return 0;
        }
        PlayMenuSound("input_apply.wav");
        CSceneManager::GetInstance()->SetStageName(key);
        m_nResult = 2;
        return 1;
    }
    if (action == "LOADGAME") {
        PlayMenuSound("menu_open.wav");
        DeleteChild();
        m_pChild = new CMenuLoadMenu;
        m_nResult = 1;
        return 0;
    }
    if (action == "EXIT") {
        if (CApp* app = CApp::GetInstance()) {
            if (CAppFrameWnd* frame = app->GetMainWnd())
                frame->PostClose();
        }
        return 1;
    }

    // Any other action is the item's use, on the player. An action that names nothing is
    // named in a message line, which the menu, staying open, shows.
    if (!items->UseItem(name, CEntityManager::GetInstance()->GetPlayerName())) {
        PlayMenuSound("input_fail.wav");
        return 0;
    }
    return 1;
}
