#pragma once
// The screen settings: gamma with the level bar, shadows, the display settings dialog.

#include "ui/CMenuBaseMenu.h"

#include <cstdint>

class CMenuScreenMenu : public CMenuBaseMenu {
public:
    CMenuScreenMenu();
    ~CMenuScreenMenu() override;

    int Update(float step) override;

    int HandleGamma();
    int HandleShadow();
    int HandleVideoDevice();

private:
    int32_t m_nSavedGamma = 5;
};
