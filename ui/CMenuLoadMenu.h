#pragma once
// The ring of save slots a game is loaded from: the owned "__SaveSlot" items, each with the
// stage and date of its saved game.

#include "ui/CMenuBaseMenu.h"

class CRingMenu;

class CMenuLoadMenu : public CMenuBaseMenu {
public:
    CMenuLoadMenu();
    ~CMenuLoadMenu() override;

    void Render() override;
    // Rings, then "apply" executes and "cancel" closes. Answers 1 once closed.
    int Update(float step) override;
    // Acts on the selected slot; answers 1 when the menu is to close.
    virtual int Execute();
    // The wallpaper and the slot ring.
    virtual void BuildSlots();

    // Adds one item per owned save-slot item definition to `ring`.
    void FillSlots(CRingMenu* ring);
    // 1 when the name is longer than "__SaveSlot" and begins with it.
    static int IsSaveSlotItem(const char* name);
};
