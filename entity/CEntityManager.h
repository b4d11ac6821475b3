#pragma once
// The entity registry. Completed by the entity subsystem; until then it holds none.

#include "platform/mfc/CString.h"

class CEntity;

class CEntityManager {
public:
    static CEntityManager* GetInstance()
    {
        static CEntityManager instance;
        return &instance;
    }

    virtual ~CEntityManager() = default;
    CEntityManager(const CEntityManager&) = delete;
    CEntityManager& operator=(const CEntityManager&) = delete;

    // The active entity of that name, or none.
    CEntity* FindEntity(const char* /*name*/) const { return nullptr; }
    // The name of the entity that receives the user's input.
    CString GetPlayerName() const { return CString(); }
    // The number of entities in the registry.
    int GetCount() const { return 0; }
    // Updates the entities near the camera with the time step; none yet.
    void FrameMove(float /*step*/) {}

private:
    CEntityManager() = default;
};
