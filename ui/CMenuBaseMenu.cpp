#include "ui/CMenuBaseMenu.h"

CMenuBaseMenu::CMenuBaseMenu() = default;

CMenuBaseMenu::~CMenuBaseMenu() = default;

void CMenuBaseMenu::Render()
{
    m_rings.Render();
    if (m_bRadioMode)
        DrawRadioButtons(m_nRadioIndex);
}

int CMenuBaseMenu::Update(float step)
{
    if (!m_bLevelBar)
        m_rings.Update(step);
    if (m_bRadioMode)
        UpdateRadioButtons();
    return 1;
}

void CMenuBaseMenu::SetRadioButtons(const char* /*text*/) {}
CString CMenuBaseMenu::GetRadioButtonResult() const { return CString(); }
void CMenuBaseMenu::UpdateRadioButtons() {}
void CMenuBaseMenu::DrawRadioButtons(int /*index*/) {}
