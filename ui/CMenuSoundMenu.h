#pragma once
// The sound settings: effect and music volumes with the level bar, the player as listener.

#include "ui/CMenuBaseMenu.h"

#include <cstdint>

class CMenuSoundMenu : public CMenuBaseMenu {
public:
    CMenuSoundMenu();
    ~CMenuSoundMenu() override;

    int Update(float step) override;

    int HandleSeVolume();
    int HandleBgmVolume();
    int HandleListener();

private:
    int32_t m_nSavedSe = 5;
    int32_t m_nSavedBgm = 5;
};
