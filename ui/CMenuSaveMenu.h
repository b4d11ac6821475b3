#pragma once
// The ring of save slots a "[Save]" mission event opens: choosing a slot stores the slot in
// the event's state key and asks the frame loop to save there.

#include "ui/CMenuLoadMenu.h"

class CMenuSaveMenu : public CMenuLoadMenu {
public:
    CMenuSaveMenu();
    ~CMenuSaveMenu() override;

    int Execute() override;
    void BuildSlots() override;
};
