#include "ui/CMenuSaveMenu.h"

#include "engine/CCheat.h"
#include "engine/CSceneManager.h"
#include "engine/CSoundEffect.h"
#include "engine/CStateManager.h"

CMenuSaveMenu::CMenuSaveMenu()
{
    // The load menu's construction made its own ring.
    m_rings.RemoveAllRings();
    BuildSlots();
}

CMenuSaveMenu::~CMenuSaveMenu() = default;

void CMenuSaveMenu::BuildSlots()
{
    m_rings.SetWallpaper("menu_game.bmp");
    FillSlots(m_rings.CreateRing("Save"));
}

int CMenuSaveMenu::Execute()
{
    const CString name = m_rings.GetSelectedName();
    // The "[Save]" event's key learns the slot, and learns "" when no slot was chosen.
    const CString key = CSceneManager::GetInstance()->GetReservedText();
    if (!key.IsEmpty())
        CStateManager::GetInstance()->SetState(key, name);

    CSoundEffect* sound = CSoundEffect::GetInstance();
    if (!name.IsEmpty()) {
        CString command;
        command.Format("FILESAVE%s", name.GetString());
        if (CCheat::GetInstance()->ApplyCommand(command)) {
            sound->Play2D("input_apply.wav", 0, -1);
            return 1;
        }
    }
    sound->Play2D("input_fail.wav", 0, -1);
    return 0;
}
