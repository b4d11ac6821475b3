#pragma once
// The sound settings: effect and music volumes with the level bar, the player as listener.

#include "ui/CMenuSettingsMenu.h"

#include <cstdint>

class CMenuSoundMenu : public CMenuSettingsMenu {
public:
    // The rings of "menu_sound.txt" over "menu_sound.bmp"; the saved levels are
    // SOUNDVOLUME / 10 and MUSICVOLUME / 10.
    CMenuSoundMenu();
    ~CMenuSoundMenu() override;

    int Update(float step) override;

    // SOUNDVOLUME = 10 x level, each change heard with "test.wav"; the listener stands in
    // front of the camera's look-at point, nearer the louder the level.
    int HandleSeVolume();
    // MUSICVOLUME = 10 x level; a confirm keeps the value as it is.
    int HandleBgmVolume();
    // PLAYERLISTENER on or off.
    int HandleListener();

    // The levels a cancelled bar goes back to.
    int32_t GetSavedSe() const { return m_nSavedSe; }
    int32_t GetSavedBgm() const { return m_nSavedBgm; }

private:
    int32_t m_nSavedSe = 5;
    int32_t m_nSavedBgm = 5;
};
