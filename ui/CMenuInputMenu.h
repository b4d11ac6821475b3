#pragma once
// The input settings: screen-relative movement, force feedback, the input configuration.

#include "ui/CMenuBaseMenu.h"

class CMenuInputMenu : public CMenuBaseMenu {
public:
    CMenuInputMenu();
    ~CMenuInputMenu() override;

    int Update(float step) override;

    int HandleActionMap();
    int HandleInputOrigin();
    int HandleForceFeedback();
};
