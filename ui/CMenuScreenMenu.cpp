/*
 * Routes the selected item's action to a level bar for gamma, on/off radio buttons for shadows or
 * a request for the display settings. The base class supplies the frame, the closing and the
 * saving; this class keeps just the gamma level a cancel returns to.
 */
#include "ui/CMenuScreenMenu.h"

#include "engine/CCheat.h"
#include "engine/CInput.h"

namespace {

// With levels 0 to 10 the bar spans 0 to 200.
constexpr int kGammaStep = 20;

}  // namespace

CMenuScreenMenu::CMenuScreenMenu()
{
    m_rings.SetWallpaper("menu_screen.bmp");
    ReadMenuFile("menu_screen.txt");
    // Taken before a bar can open, because its steps overwrite the switch.
    m_nSavedGamma = CCheat::GetInstance()->GetValue(CheatId::VISIBLEGAMMA) / kGammaStep;
}

CMenuScreenMenu::~CMenuScreenMenu() = default;

int CMenuScreenMenu::Update(float step)
{
    return UpdateSettings(step, [this](const CString& action, int& open) {
        if (action == "GAMMA")
            open = HandleGamma();
        else if (action == "SHADOW")
            open = HandleShadow();
        else if (action == "VIDEODEVICE")
            open = HandleVideoDevice();
        else
            return FALSE;
        return TRUE;
    });
}

int CMenuScreenMenu::HandleGamma()
{
    return RunLevelBar(CheatId::VISIBLEGAMMA, kGammaStep, m_nSavedGamma, kLevelStore);
}

int CMenuScreenMenu::HandleShadow()
{
    BOOL ended = FALSE;
    return RunOnOffRadio(CheatId::VISIBLESHADOW, ended);
}

int CMenuScreenMenu::HandleVideoDevice()
{
    if (IsActionPressed(ActionSlot::APPLY))
        SetActionDown(ActionSlot::CONFIGDISPLAY, 1);
    return IsActionPressed(ActionSlot::CANCEL) ? 0 : 1;
}
