#pragma once
// A living character. Completed by the entity subsystem.

#include "entity/CDemoEffectManager.h"
#include "entity/CEntity.h"

class CEntityLiving : public CEntity {
public:
    // Puts the camera back behind the living, clear of walls.
    void ResetCamera() {}
    // Starts the follow camera's own path again from the camera's eye to the living.
    void ResetCameraPath() {}
    // Adds to the living's inertia, whose length is limited by MAXSLIPPOWER. No inertia
    // is kept yet.
    void AddInertia(const CDoubleVector& /*push*/) {}
    // The living the user steers ("[UserInput]"); none yet.
    BOOL IsPlayer() const { return FALSE; }
    // The demo effect scripts the living runs.
    CDemoEffectManager& GetDemoEffects() { return m_demoEffects; }

private:
    CDemoEffectManager m_demoEffects;
};
