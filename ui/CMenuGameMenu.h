#pragma once
// The game menu of the stage (resume, restart, load, save, settings).
// Completed by the menu subsystem; until then it has no items and finishes at once.

#include "ui/CMenuBaseMenu.h"

class CMenuGameMenu : public CMenuBaseMenu {
public:
    CMenuGameMenu() = default;
    ~CMenuGameMenu() override = default;
};
