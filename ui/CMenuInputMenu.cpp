/*
 * Reads its rings from a definition file, then each frame routes the selected item's action string
 * to one of three handlers through the shared settings frame. Two handlers run on/off radio
 * buttons over a switch, the third raises an action slot, and the handler's answer becomes the
 * menu's open flag.
 */
#include "ui/CMenuInputMenu.h"

#include "engine/CCheat.h"
#include "engine/CForceManager.h"
#include "engine/CInput.h"
#include "engine/CSoundEffect.h"

CMenuInputMenu::CMenuInputMenu()
{
    m_rings.SetWallpaper("menu_input.bmp");
    ReadMenuFile("menu_input.txt");
    // A pad plugged in since the last enumeration shows up in the configuration.
    CInput::GetInstance()->ReenumerateDevices();
}

CMenuInputMenu::~CMenuInputMenu() = default;

int CMenuInputMenu::Update(float step)
{
    return UpdateSettings(step, [this](const CString& action, int& open) {
        if (action == "ACTIONMAP")
            open = HandleActionMap();
        else if (action == "INPUTORIGIN")
            open = HandleInputOrigin();
        else if (action == "FORCEFEEDBACK")
            open = HandleForceFeedback();
        else
            return FALSE;
        return TRUE;
    });
}

int CMenuInputMenu::HandleActionMap()
{
    // The request leaves the menu open; only a cancel closes it.
    if (IsActionPressed(ActionSlot::APPLY)) {
        CSoundEffect::GetInstance()->Play2D("input_apply.wav", 0, -1);
        SetActionDown(ActionSlot::CONFIGINPUT, 1);
    }
    return IsActionPressed(ActionSlot::CANCEL) ? 0 : 1;
}

int CMenuInputMenu::HandleInputOrigin()
{
    BOOL ended = FALSE;
    return RunOnOffRadio(CheatId::SCREENMOVE, ended);
}

int CMenuInputMenu::HandleForceFeedback()
{
    BOOL ended = FALSE;
    const int open = RunOnOffRadio(CheatId::FORCEFEEDBACK, ended);
    // Set on the one frame the buttons close, by a cancel too. RunOnOffRadio has already stored
    // the flag, so ApplySwitch acts on the new value.
    if (ended) {
        if (GetRadioIndex() == 0)
            CCheat::GetInstance()->ApplySwitch(CheatId::FORCEFEEDBACK);
        CForceManager::GetInstance()->LoadDefinitions("impact.txt");
    }
    return open;
}
