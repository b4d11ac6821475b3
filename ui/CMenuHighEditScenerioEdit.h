#pragma once
// The scenario-edit menu: the scenario's tables and missions.
// Completed by the menu subsystem; until then it has no items and finishes at once.

#include "ui/CMenuBaseMenu.h"

class CMenuHighEditScenerioEdit : public CMenuBaseMenu {
public:
    CMenuHighEditScenerioEdit() = default;
    ~CMenuHighEditScenerioEdit() override = default;
};
