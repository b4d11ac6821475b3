#pragma once
// The entity base. Completed by the entity subsystem.

#include "engine/CDoubleVector.h"
#include "platform/win32/WinTypes.h"

class CEntity {
public:
    CEntity() = default;
    virtual ~CEntity() = default;
    CEntity(const CEntity&) = delete;
    CEntity& operator=(const CEntity&) = delete;

    // FALSE once the entity is dead or removed.
    BOOL IsActive() const { return FALSE; }
    // The stored position, in 1/4096 of a world unit.
    CDoubleVector GetFixedPosition() const { return CDoubleVector(); }

    // The position in world units: the stored position divided by 4096.
    CDoubleVector GetPosition() const { return CDoubleVector(); }
    // The centre of the collision box in world units.
    CDoubleVector GetCenter() const { return CDoubleVector(); }
    // The velocity.
    CDoubleVector GetInertia() const { return CDoubleVector(); }
    // The unit forward vector of the world matrix.
    CDoubleVector GetDirection() const { return CDoubleVector(); }
    // The entity steers the camera while the camera follows it in target mode.
    virtual void UpdateCamera(float /*dt*/) {}
};
