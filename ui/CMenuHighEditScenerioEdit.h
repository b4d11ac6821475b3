#pragma once
// The scenario-edit menu: the scenario's tables and missions.
// Until its table dialog exists it closes in its first update and gives the game menus back.

#include "ui/CMenuBaseMenu.h"

class CMenuHighEditScenerioEdit : public CMenuBaseMenu {
public:
    CMenuHighEditScenerioEdit() = default;
    ~CMenuHighEditScenerioEdit() override = default;

    // Leaving the menu: SCENARIOEDITMENU and MENUAPPLYDELAY off, MENUENABLE on, GOTOTITLE's
    // value 0, the cancel sound, the open flag cleared. Answers 1 once closed.
    int Update(float step) override;
};
