/*
 * Sends the selected item's action to a level bar for effect volume, another for music volume, or
 * on/off radio buttons for the listener switch. The two bars share the base class's current level,
 * while each has its own saved level for a cancel. The effect bar also moves the sound listener.
 */
#include "ui/CMenuSoundMenu.h"

#include "core/CDoubleVector.h"
#include "engine/CCheat.h"
#include "engine/CSoundEffect.h"
#include "platform/d3dx/D3DXVECTOR3.h"
#include "render/CCamera.h"

namespace {

constexpr int kVolumeStep = 10;

}  // namespace

CMenuSoundMenu::CMenuSoundMenu()
{
    m_rings.SetWallpaper("menu_sound.bmp");
    ReadMenuFile("menu_sound.txt");
    CCheat* cheat = CCheat::GetInstance();
    // Dividing by the step turns a volume into a level: 70 gives 7.
    m_nSavedSe = cheat->GetValue(CheatId::SOUNDVOLUME) / kVolumeStep;
    m_nSavedBgm = cheat->GetValue(CheatId::MUSICVOLUME) / kVolumeStep;
}

CMenuSoundMenu::~CMenuSoundMenu() = default;

int CMenuSoundMenu::Update(float step)
{
    return UpdateSettings(step, [this](const CString& action, int& open) {
        if (action == "SEVOLUME")
            open = HandleSeVolume();
        else if (action == "BGMVOLUME")
            open = HandleBgmVolume();
        else if (action == "LISTENER")
            open = HandleListener();
        else
            return FALSE;
        return TRUE;
    });
}

int CMenuSoundMenu::HandleSeVolume()
{
    const int open = RunLevelBar(CheatId::SOUNDVOLUME, kVolumeStep, m_nSavedSe, kLevelStoreAndSound);
    if (open) {
        // Two units down z from the camera's look-at point for each level below the top.
        const CDoubleVector lookAt = CCamera::GetInstance()->GetLookAt();
        // Level 10 puts the listener on the look-at point itself; level 4 puts it 2 x (10 - 4) =
        // 12 units down z.
        const D3DXVECTOR3 position(static_cast<float>(lookAt.x), static_cast<float>(lookAt.y),
                                   static_cast<float>(lookAt.z - 2.0 * (10 - m_nLevel)));
        CSoundEffect::GetInstance()->SetListener(&position, nullptr, nullptr);
    }
    return open;
}

int CMenuSoundMenu::HandleBgmVolume()
{
    // The steps have already set the volume heard, so confirming only records the level and hides
    // the bar.
    return RunLevelBar(CheatId::MUSICVOLUME, kVolumeStep, m_nSavedBgm, kLevelHideOnly);
}

int CMenuSoundMenu::HandleListener()
{
    BOOL ended = FALSE;
    return RunOnOffRadio(CheatId::PLAYERLISTENER, ended);
}
