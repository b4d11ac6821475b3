#pragma once
// The input settings: screen-relative movement, force feedback, the input configuration.

#include "ui/CMenuSettingsMenu.h"

class CMenuInputMenu : public CMenuSettingsMenu {
public:
    // The rings of "menu_input.txt" over "menu_input.bmp"; the input devices are found again.
    CMenuInputMenu();
    ~CMenuInputMenu() override;

    int Update(float step) override;

    // "apply" asks the frame loop for the input configuration (action slot 12 held).
    int HandleActionMap();
    // SCREENMOVE on or off.
    int HandleInputOrigin();
    // FORCEFEEDBACK on (the device made again) or off; "impact.txt" is read again whatever
    // the answer.
    int HandleForceFeedback();
};
