#pragma once
// A living character. Completed by the entity subsystem.

#include "entity/CEntity.h"

class CEntityLiving : public CEntity {
public:
    // Puts the camera back behind the living, clear of walls.
    void ResetCamera() {}
};
