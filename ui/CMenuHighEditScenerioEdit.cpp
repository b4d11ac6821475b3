#include "ui/CMenuHighEditScenerioEdit.h"

#include "engine/CCheat.h"
#include "engine/CSoundEffect.h"

int CMenuHighEditScenerioEdit::Update(float /*step*/)
{
    // No stage is being edited: the menu closes and the game menus work again.
    CCheat* cheat = CCheat::GetInstance();
    cheat->SetEnabled(CheatId::SCENARIOEDITMENU, FALSE);
    cheat->SetEnabled(CheatId::MENUAPPLYDELAY, FALSE);
    cheat->SetEnabled(CheatId::MENUENABLE, TRUE);
    // Only the value: applying GOTOTITLE would send the game back to the title.
    cheat->StoreValue(CheatId::GOTOTITLE, 0);
    CSoundEffect::GetInstance()->Play2D("input_cancel.wav", 0, -1);
    m_bOpen = FALSE;
    return m_bOpen ? 0 : 1;
}
