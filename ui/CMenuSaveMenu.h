#pragma once
// The menu that saves the game into a slot.
// Completed by the menu subsystem; until then it has no items and finishes at once.

#include "ui/CMenuBaseMenu.h"

class CMenuSaveMenu : public CMenuBaseMenu {
public:
    CMenuSaveMenu() = default;
    ~CMenuSaveMenu() override = default;
};
