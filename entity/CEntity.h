#pragma once
// The entity base. Completed by the entity subsystem.

class CEntity {
public:
    CEntity() = default;
    virtual ~CEntity() = default;
    CEntity(const CEntity&) = delete;
    CEntity& operator=(const CEntity&) = delete;
};
