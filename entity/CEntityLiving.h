#pragma once
// A living character. Completed by the entity subsystem.

#include "entity/CEntity.h"

class CEntityLiving : public CEntity {
public:
    // Puts the camera back behind the living, clear of walls.
    void ResetCamera() {}
    // Starts the follow camera's own path again from the camera's eye to the living.
    void ResetCameraPath() {}
};
