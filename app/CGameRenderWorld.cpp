/*
 * Answers the renderer's questions by passing them to the entity manager, the object tree and the
 * map editor. It keeps no state of its own: entities and objects are looked up by name on every
 * call, so no pointer outlives the call that found it. Queries report an unknown name with FALSE,
 * and camera commands ignore it.
 */
#include "app/CGameRenderWorld.h"

#include "editor/CMapEditor.h"
#include "entity/CEntity.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"

#include <vector>

namespace {

CEntity* FindEntity(const char* name)
{
    return CEntityManager::GetInstance()->FindEntity(name);
}

}  // namespace

CGameRenderWorld* CGameRenderWorld::GetInstance()
{
    // Built on the first call and kept until the program ends; callers must not delete it.
    static CGameRenderWorld instance;
    return &instance;
}

BOOL CGameRenderWorld::HasEntity(const char* name) const
{
    return FindEntity(name) != nullptr ? TRUE : FALSE;
}

void CGameRenderWorld::ResetEntityCameraPath(const char* name)
{
    // dynamic_cast gives null both for an unknown name and for an entity that is not a
    // CEntityLiving, so either case does nothing.
    if (auto* living = dynamic_cast<CEntityLiving*>(FindEntity(name)))
        living->ResetCameraPath();
}

void CGameRenderWorld::UpdateEntityCamera(const char* name, float dt)
{
    if (CEntity* entity = FindEntity(name))
        entity->UpdateCamera(dt);
}

BOOL CGameRenderWorld::GetEntityCenter(const char* name, CDoubleVector* center) const
{
    const CEntity* entity = FindEntity(name);
    // On FALSE the caller's vector is left as it was, so check the result before using it.
    if (entity == nullptr)
        return FALSE;
    *center = entity->GetCenter();
    return TRUE;
}

// Writes all three vectors or none of them. None of the pointers may be null.
BOOL CGameRenderWorld::GetEntityMotion(const char* name, CDoubleVector* position, CDoubleVector* inertia,
                                       CDoubleVector* direction) const
{
    const CEntity* entity = FindEntity(name);
    if (entity == nullptr)
        return FALSE;
    *position = entity->GetPosition();
    *inertia = entity->GetInertia();
    *direction = entity->GetDirection();
    return TRUE;
}

BOOL CGameRenderWorld::GetObjectCenter(const char* name, CDoubleVector* center) const
{
    // Searches the object tree, not the entities, so an entity's name is not looked up here.
    const CObjParts* object = CCompositeField::GetInstance()->FindObject(name);
    if (object == nullptr)
        return FALSE;
    *center = object->GetCollisionCenter();
    return TRUE;
}

BOOL CGameRenderWorld::IsMapEditing() const
{
    return CMapEditor::GetInstance()->IsEditing() != 0 ? TRUE : FALSE;
}

BYTE CGameRenderWorld::CollideCameraObjects(const CDoubleVector& corner, const CDoubleVector& size,
                                            const CDoubleVector& move, CDoubleVector* allowed)
{
    // CollideObjects also takes places for a normal and a ground value. The camera needs neither,
    // so both are dropped and only the allowed move and the returned byte reach the caller.
    CDoubleVector normal;
    double ground = 0.0;
    return CCompositeField::GetInstance()->CollideObjects(corner, size, move, allowed, &normal, &ground, "",
                                                          nullptr, TRUE, 0, 0.0);
}

void CGameRenderWorld::SweepCameraBox(const CDoubleVector& corner, const CDoubleVector& size,
                                      const CDoubleVector& move, DWORD flags, CDoubleVector* allowed)
{
    *allowed = move;
    // The allowed move was preset to the full move, so that stands if the collision leaves it
    // untouched. The outcome reaches the caller only through it.
    CCompositeField::GetInstance()->Collide(TRUE, "", corner, size, move, allowed, nullptr, nullptr, flags,
                                            nullptr, nullptr, 0, 0.0);
}

int CGameRenderWorld::RenderShadowVolumes()
{
    return CEntityManager::GetInstance()->RenderShadowVolumes();
}

void CGameRenderWorld::DamageEntitiesInBox(const CDoubleVector& corner, const CDoubleVector& size, DWORD mask,
                                           float damage)
{
    std::vector<CEntity*> hit;
    CEntityManager::GetInstance()->HitTestSegment(corner, size, CDoubleVector(), mask, nullptr, nullptr, nullptr,
                                                  &hit, nullptr, FALSE);
    // Damage is dealt only after the search has finished, so a blow cannot disturb the entity list
    // while it is being walked. Every entity found takes the full amount; it is not shared out.
    for (CEntity* entity : hit)
        entity->TakeDamage(damage);
}
