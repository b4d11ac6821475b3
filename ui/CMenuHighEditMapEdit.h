#pragma once
// The map-edit menu: the map editor's widgets over the stage.
// Completed by the menu subsystem; until then it has no items and finishes at once.

#include "ui/CMenuBaseMenu.h"

class CMenuHighEditMapEdit : public CMenuBaseMenu {
public:
    CMenuHighEditMapEdit() = default;
    ~CMenuHighEditMapEdit() override = default;
};
