#pragma once
// The entity registry. Completed by the entity subsystem; until then it holds none.

#include "entity/CEntity.h"
#include "core/CDoubleVector.h"
#include "platform/mfc/CString.h"

#include <vector>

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
    // Deactivates, unfiles and deletes every entity; the registry holds none yet.
    void RemoveAll() {}
    // Updates the entities near the camera with the time step; none yet.
    void FrameMove(float /*step*/) {}
    // Every active entity builds its shadow volume for this frame; none yet.
    void BuildShadows() {}
    // Draws the shadow volume of every active entity that holds one, for the stencil count of
    // the shadow pass (called once or twice a frame); none yet.
    void RenderShadowVolumes() {}
    // The HP gauges above the entities other than the player, and their indicators; none yet.
    void DrawHpGauges() {}
    void DrawIndicators() {}

    // Deactivates and deletes one entity and unlinks it from the registry (which holds none
    // yet, so only the first two).
    void Remove(CEntity* entity)
    {
        if (entity == nullptr)
            return;
        entity->Deactivate();
        delete entity;
    }
    // Sweeps the box (minimum corner, size, move; 1/4096 units) against the entities of the
    // object tree whose clan bits share one with the mask, leaving out the entity named
    // `excludedName` and, unless asked for, ghosts. The list (emptied first) gets every
    // entity met in visiting order; the out move starts as the whole move. TRUE on a hit,
    // with the nearest contact's allowed move and normal.
    BOOL HitTestSegment(const CDoubleVector& position, const CDoubleVector& size, const CDoubleVector& move,
                        DWORD mask, CDoubleVector* outMove, CDoubleVector* outNormal, const char* excludedName,
                        std::vector<CEntity*>* outEntities, CString* outText, BOOL withGhosts)
    {
        if (outEntities != nullptr)
            outEntities->clear();
        if (outMove != nullptr)
            *outMove = move;
        return CCompositeField::GetInstance()->CollideEntities(position, size, move, mask, outMove, outNormal,
                                                              excludedName, outEntities, outText, withGhosts);
    }

private:
    CEntityManager() = default;
};
