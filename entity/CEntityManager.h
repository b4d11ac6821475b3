#pragma once
// The registry of the stage's entities: it owns them (the object tree only files them),
// finds them by name, nearness or sweep, updates those near the camera, runs the shadow
// and gauge passes over them, keeps the player's name, ends an editor test run and is part
// of a saved game.
//
// While the object tree is walked (its objects' frames or the entities' updates), an
// entity that is removed is deactivated, unfiled and taken off the list at once but only
// deleted at the end of the walk, before anything else the walk put off.

#include "core/CDoubleVector.h"
#include "entity/CEntity.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <list>
#include <vector>

class CArchive;

class CEntityManager {
public:
    static CEntityManager* GetInstance()
    {
        static CEntityManager instance;
        return &instance;
    }

    virtual ~CEntityManager();
    CEntityManager(const CEntityManager&) = delete;
    CEntityManager& operator=(const CEntityManager&) = delete;

    // The count, every entity's record, the player name. Loading empties the registry and
    // rebuilds every entity as a living; a count the bytes left cannot hold, or a record
    // that runs short, answers FALSE with the registry empty.
    virtual BOOL Serialize(CArchive& ar);

    // Appends the entity (the registry owns it from now on) and files it; null is ignored.
    void Add(CEntity* entity);
    // Deactivates and deletes a registered entity (during a walk: at its end); an entity
    // not in the list is left alone.
    void Remove(CEntity* entity);
    // Deactivates every entity, then deletes them all (during a walk: at its end).
    void RemoveAll();

    // The first active entity of that name, or none. While TESTPILOT is on, "Player" (as
    // the kind of the entity found, or as the name asked when none is found) leads to the
    // entity named "TestPilot" when there is one.
    CEntity* FindEntity(const char* name) const;
    // The nearest active, solid entity of the clan mask whose squared distance from the
    // point lies in [minimum, maximum); the earlier of two within the tolerance wins.
    CEntity* FindNearestEntity(const CDoubleVector& point, DWORD mask, float minimum, float maximum) const;
    // Appends every active, solid entity whose centre lies within radius (plus the
    // tolerance) of the centre; the list is not emptied first.
    void CollectInSphere(const CDoubleVector& centre, float radius, std::vector<CEntity*>& out) const;
    // Sweeps the box (minimum corner, size, move; 1/4096 units) against the entities of the
    // object tree whose clan bits share one with the mask, leaving out the entity named
    // `excludedName` and, unless asked for, ghosts. The list (emptied first) gets every
    // entity met in visiting order; the out move starts as the whole move. TRUE on a hit,
    // with the nearest contact's allowed move and normal.
    BOOL HitTestSegment(const CDoubleVector& position, const CDoubleVector& size, const CDoubleVector& move,
                        DWORD mask, CDoubleVector* outMove, CDoubleVector* outNormal, const char* excludedName,
                        std::vector<CEntity*>* outEntities, CString* outText, BOOL withGhosts);

    // Updates the entities within 500 units of the camera eye (none under WORLDSTOP).
    void FrameMove(float step);
    // Unfiles / files every active entity (around a map load).
    void UnregisterAllFromField();
    void RegisterAllInField();
    // Every active entity builds its shadow volume for this frame.
    void BuildShadows();
    // Draws the shadow volume of every active entity, for the stencil count of the shadow
    // pass (called once or twice a frame). Answers how many volumes were drawn.
    int RenderShadowVolumes();
    // The floating HP gauges and the indicators of the active entities with HP left, other
    // than the player.
    void DrawHpGauges();
    void DrawIndicators();

    // The name of the entity that receives the user's input.
    CString GetPlayerName() const { return m_strPlayerName; }
    // Whether the player's living is in the field (the title and story stages have none).
    BOOL IsPlayerInField() const { return !m_strPlayerName.IsEmpty() && FindEntity(m_strPlayerName) != nullptr; }
    void SetPlayerName(const char* name) { m_strPlayerName = name; }
    // End of an editor test run: entities made during it go, the others are reset.
    void EndTestRun();

    // The number of entities in the registry.
    int GetCount() const { return static_cast<int>(m_entities.size()); }
    const std::list<CEntity*>& GetEntities() const { return m_entities; }

    // --- The deletions a walk of the object tree puts off.

    // TRUE while the entity waits for the end of the walk to be deleted.
    BOOL IsDeletePending(const CEntity* entity) const;
    // Deletes what waits; the object tree calls it first when its walk ends.
    void DeletePending();

private:
    CEntityManager() = default;

    // Deactivated and off the list already: delete now or at the end of the walk.
    void Dispose(CEntity* entity);

    std::list<CEntity*> m_entities;
    CString m_strPlayerName;
    std::vector<CEntity*> m_pendingDeletes;
};
