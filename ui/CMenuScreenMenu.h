#pragma once
// The screen settings: gamma with the level bar, shadows, the display settings dialog.

#include "ui/CMenuSettingsMenu.h"

#include <cstdint>

class CMenuScreenMenu : public CMenuSettingsMenu {
public:
    // The rings of "menu_screen.txt" over "menu_screen.bmp"; the saved gamma level is
    // VISIBLEGAMMA / 20.
    CMenuScreenMenu();
    ~CMenuScreenMenu() override;

    int Update(float step) override;

    // VISIBLEGAMMA = 20 x level.
    int HandleGamma();
    // VISIBLESHADOW on or off.
    int HandleShadow();
    // "apply" asks the frame loop for the display settings (action slot 11 held).
    int HandleVideoDevice();

    // The level a cancelled gamma bar goes back to.
    int32_t GetSavedGamma() const { return m_nSavedGamma; }

private:
    int32_t m_nSavedGamma = 5;
};
