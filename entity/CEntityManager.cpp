/*
 * Keeps the stage's entities in one owning list and runs the shadow and gauge passes over it.
 * Updates and box sweeps go through the composite field instead, so an entity has to be registered
 * there as well as listed here. Removal deactivates the entity, takes it off the list and hands it
 * to Dispose, which deletes it or, while the field is being walked, parks it in m_pendingDeletes
 * for DeletePending. Leaving the first list before entering the second keeps an entity from being
 * freed through both.
 */
#include "entity/CEntityManager.h"

#include "core/MathUtil.h"
#include "engine/CCheat.h"
#include "entity/CEntityLiving.h"
#include "platform/mfc/CArchive.h"
#include "render/CCamera.h"
#include "world/CCompositeField.h"

#include <algorithm>
#include <cstring>

namespace {

// The fewest bytes an entity's record takes (empty strings): a stored count is checked
// against what is left at this much per entity.
constexpr uint32_t kMinEntityRecordBytes = 558;
// The cube around the camera eye whose entities are updated (half side, world units).
constexpr float kUpdateReach = 500.0f;
// The largest single-precision number: no entity is that far.
constexpr double kFarthest = 3.4028234663852886e38;

// A null name counts as the empty string, so it matches an entity whose name is empty.
bool Named(const CEntity* entity, const char* name)
{
    return entity->GetName() == (name != nullptr ? name : "");
}

}  // namespace

CEntityManager::~CEntityManager()
{
    // At exit nothing walks the tree any more (which may be gone already): delete at once.
    for (CEntity* entity : m_entities)
        entity->Deactivate();
    // A separate pass: Deactivate runs on each entity while the others still exist, so it can
    // reach them without touching freed memory.
    for (CEntity* entity : m_entities)
        delete entity;
    m_entities.clear();
    for (CEntity* entity : m_pendingDeletes)
        delete entity;
    m_pendingDeletes.clear();
}

void CEntityManager::Add(CEntity* entity)
{
    if (entity == nullptr)
        return;
    m_entities.push_back(entity);
    entity->RegisterInField();
}

void CEntityManager::Dispose(CEntity* entity)
{
    if (CCompositeField::GetInstance()->IsWalking()) {
        // The walk or another entity may still hold it: off the tree now, freed at the end.
        entity->UnregisterFromField();
        if (!IsDeletePending(entity))
            m_pendingDeletes.push_back(entity);
        return;
    }
    delete entity;
}

void CEntityManager::Remove(CEntity* entity)
{
    // Only the pointer value is compared, so asking for an entity that has already gone does not
    // read through it.
    const auto found = std::find(m_entities.begin(), m_entities.end(), entity);
    if (found == m_entities.end())
        return;
    entity->Deactivate();
    m_entities.erase(found);
    Dispose(entity);
}

void CEntityManager::RemoveAll()
{
    // Every entity lets go of the others before any is freed.
    for (CEntity* entity : m_entities)
        entity->Deactivate();
    // The member list is empty before the first delete, so a destructor that looks into the
    // registry finds no half-freed entities and cannot disturb this loop.
    std::list<CEntity*> entities;
    entities.swap(m_entities);
    for (CEntity* entity : entities)
        Dispose(entity);
}

BOOL CEntityManager::IsDeletePending(const CEntity* entity) const
{
    return std::find(m_pendingDeletes.begin(), m_pendingDeletes.end(), entity) != m_pendingDeletes.end();
}

void CEntityManager::DeletePending()
{
    // Swapped out first: a Dispose reached from one of these destructors would add to the fresh
    // member vector, not to the one being walked here.
    std::vector<CEntity*> pending;
    pending.swap(m_pendingDeletes);
    for (CEntity* entity : pending)
        delete entity;
}

CEntity* CEntityManager::FindEntity(const char* name) const
{
    CEntity* found = nullptr;
    for (CEntity* entity : m_entities) {
        if (entity->IsActive() && Named(entity, name)) {
            found = entity;
            break;
        }
    }
    if (!CCheat::GetInstance()->IsEnabled(CheatId::TESTPILOT))
        return found;
    // The entity found decides by its kind, whatever name was asked; the name only counts when
    // nothing was found. Asking for "Hero" thus leads to "TestPilot" if Hero's kind is "Player".
    const bool asksPlayer = found != nullptr ? found->GetKind() == "Player"
                                             : (name != nullptr && std::strcmp(name, "Player") == 0);
    if (!asksPlayer)
        return found;
    for (CEntity* entity : m_entities) {
        if (Named(entity, "TestPilot"))
            return entity;
    }
    return found;
}

CEntity* CEntityManager::FindNearestEntity(const CDoubleVector& point, DWORD mask, float minimum,
                                           float maximum) const
{
    CEntity* best = nullptr;
    double bestValue = kFarthest;
    for (CEntity* entity : m_entities) {
        if (!entity->IsActive() || entity->IsGhost() || (entity->GetClan() & mask) == 0)
            continue;
        // Squared, so the bounds are squares too: 9 and 100 stand for 3 to 10 units. The upper
        // bound gives way by the tolerance: with a maximum of 100, d = 100 leaves minus the
        // tolerance, which is below zero, and passes.
        const double d = DoubleVectorDistanceSq(entity->GetPosition(), point);
        // Only an entity nearer by more than the tolerance replaces the best: of two at
        // nearly the same distance the earlier in the list stays.
        if (d < minimum || d - maximum - kNearlyEqualEpsilon >= 0.0 || d - bestValue + kNearlyEqualEpsilon >= 0.0)
            continue;
        best = entity;
        bestValue = d;
    }
    return best;
}

void CEntityManager::CollectInSphere(const CDoubleVector& centre, float radius, std::vector<CEntity*>& out) const
{
    for (CEntity* entity : m_entities) {
        if (!entity->IsActive() || entity->IsGhost())
            continue;
        // Plain distance to the entity's centre, not the squared distance to its position as in
        // FindNearestEntity, so the radius is not squared.
        if (DoubleVectorLength(entity->GetCenter() - centre) < radius + kNearlyEqualEpsilon)
            out.push_back(entity);
    }
}

BOOL CEntityManager::HitTestSegment(const CDoubleVector& position, const CDoubleVector& size,
                                    const CDoubleVector& move, DWORD mask, CDoubleVector* outMove,
                                    CDoubleVector* outNormal, const char* excludedName,
                                    std::vector<CEntity*>* outEntities, CString* outText, BOOL withGhosts)
{
    if (outEntities != nullptr)
        outEntities->clear();
    if (outMove != nullptr)
        *outMove = move;
    return CCompositeField::GetInstance()->CollideEntities(position, size, move, mask, outMove, outNormal,
                                                          excludedName, outEntities, outText, withGhosts);
}

void CEntityManager::FrameMove(float step)
{
    if (CCheat::GetInstance()->IsEnabled(CheatId::WORLDSTOP))
        return;
    CCompositeField::GetInstance()->UpdateEntities(CCamera::GetInstance()->GetEye(), kUpdateReach, step);
}

void CEntityManager::UnregisterAllFromField()
{
    for (CEntity* entity : m_entities) {
        if (entity->IsActive())
            entity->UnregisterFromField();
    }
}

void CEntityManager::RegisterAllInField()
{
    for (CEntity* entity : m_entities) {
        if (entity->IsActive())
            entity->RegisterInField();
    }
}

void CEntityManager::BuildShadows()
{
    for (CEntity* entity : m_entities) {
        if (entity->IsActive())
            entity->BuildShadow();
    }
}

int CEntityManager::RenderShadowVolumes()
{
    int drawn = 0;
    for (CEntity* entity : m_entities) {
        if (entity->IsActive() && entity->RenderShadowVolume())
            ++drawn;
    }
    return drawn;
}

void CEntityManager::DrawHpGauges()
{
    for (CEntity* entity : m_entities) {
        if (entity->IsActive() && entity->GetHp() >= kNearlyEqualEpsilon && entity->GetName() != m_strPlayerName)
            entity->DrawFloatingHpGauge();
    }
}

void CEntityManager::DrawIndicators()
{
    int index = 0;
    for (CEntity* entity : m_entities) {
        // The index advances only for entities that pass the test, so the indicators are numbered
        // without gaps: with the player second of three living entities, the others get 0 and 1.
        if (entity->IsActive() && entity->GetHp() >= kNearlyEqualEpsilon && entity->GetName() != m_strPlayerName)
            entity->DrawIndicator(index++);
    }
}

void CEntityManager::EndTestRun()
{
    for (auto it = m_entities.rbegin(); it != m_entities.rend(); ++it) {
        CEntity* entity = *it;
        if (entity->IsCreatedInTestRun())
            entity->Deactivate();
        else
            entity->Reset();
    }
    // Collected first, because removing from the list while iterating it would invalidate the
    // iterator. The test is IsActive, so an entity that is inactive after its Reset goes as well
    // as those made in the run.
    std::vector<CEntity*> gone;
    for (auto it = m_entities.rbegin(); it != m_entities.rend(); ++it) {
        if (!(*it)->IsActive())
            gone.push_back(*it);
    }
    for (CEntity* entity : gone) {
        m_entities.remove(entity);
        Dispose(entity);
    }
}

BOOL CEntityManager::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<uint32_t>(m_entities.size());
        for (CEntity* entity : m_entities)
            entity->Serialize(ar);
        ar << m_strPlayerName;
        return ar.IsFailed() ? FALSE : TRUE;
    }

    RemoveAll();
    uint32_t count = 0;
    if (!ar.ReadCount(count, kMinEntityRecordBytes))
        return FALSE;
    for (uint32_t i = 0; i < count; ++i) {
        // No class name is stored: every entity comes back as a living.
        CEntityLiving* living = new CEntityLiving;
        // Listed before its record is read, so that RemoveAll frees it too when the record fails;
        // it is filed in the field only after a full read.
        m_entities.push_back(living);
        if (!living->Serialize(ar)) {
            RemoveAll();
            return FALSE;
        }
        living->RegisterInField();
    }
    // Read into a local first: a failed load leaves the former player name in place.
    CString playerName;
    ar >> playerName;
    if (ar.IsFailed()) {
        RemoveAll();
        return FALSE;
    }
    m_strPlayerName = playerName;
    return TRUE;
}
