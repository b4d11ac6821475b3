#pragma once
// What the renderer asks of the game above it: the entity or placed object the camera
// follows, whether the map editor holds the camera, the walls the camera keeps out of, the
// entities' shadow volumes and the entities an effect's blow reaches. The program installs its
// world when it starts (app/CServiceHooks, CRenderWorld::Install). Without one the renderer
// asks a world of nothing: no entity or object is found, nothing is hit and no volume is drawn.

#include "core/CDoubleVector.h"
#include "platform/win32/WinTypes.h"

class CRenderWorld {
public:
    CRenderWorld() = default;
    virtual ~CRenderWorld() = default;
    CRenderWorld(const CRenderWorld&) = delete;
    CRenderWorld& operator=(const CRenderWorld&) = delete;

    // The world installed, or the world of nothing when none is (or after Install(nullptr)).
    static CRenderWorld& Get();
    static void Install(CRenderWorld* world);

    // --- The camera's target, by name.

    // Whether an entity of the name is there to follow.
    virtual BOOL HasEntity(const char* /*name*/) const { return FALSE; }
    // The followed living starts its follow-camera path again (nothing for other entities).
    virtual void ResetEntityCameraPath(const char* /*name*/) {}
    // The followed entity steers the camera itself for a frame of `dt` seconds.
    virtual void UpdateEntityCamera(const char* /*name*/, float /*dt*/) {}
    // The centre of the entity's box in world units; FALSE (and nothing set) without one.
    virtual BOOL GetEntityCenter(const char* /*name*/, CDoubleVector* /*center*/) const { return FALSE; }
    // The entity's position, its inertia and the way it faces, for the sound listener;
    // FALSE (and nothing set) without one.
    virtual BOOL GetEntityMotion(const char* /*name*/, CDoubleVector* /*position*/, CDoubleVector* /*inertia*/,
                                 CDoubleVector* /*direction*/) const
    {
        return FALSE;
    }
    // The centre of the placed object's collision box; FALSE (and nothing set) without one.
    virtual BOOL GetObjectCenter(const char* /*name*/, CDoubleVector* /*center*/) const { return FALSE; }

    // Whether the map editor holds the camera.
    virtual BOOL IsMapEditing() const { return FALSE; }

    // --- The walls around the camera (collision units: world units x 4096).

    // Sweeps a box (minimum corner, size, move) through the objects that stop the camera:
    // nonzero on a contact, with the allowed move set (left alone otherwise).
    virtual BYTE CollideCameraObjects(const CDoubleVector& /*corner*/, const CDoubleVector& /*size*/,
                                      const CDoubleVector& /*move*/, CDoubleVector* /*allowed*/)
    {
        return 0;
    }
    // Sweeps a box through the objects and the entities of the flags as the camera sees them:
    // the allowed move (the whole move when nothing is met).
    virtual void SweepCameraBox(const CDoubleVector& /*corner*/, const CDoubleVector& /*size*/,
                                const CDoubleVector& move, DWORD /*flags*/, CDoubleVector* allowed)
    {
        *allowed = move;
    }

    // --- Entities.

    // Draws every active entity's shadow volume; answers how many were drawn.
    virtual int RenderShadowVolumes() { return 0; }
    // Every entity of the clan mask whose box the standing box (collision units) touches
    // takes the damage.
    virtual void DamageEntitiesInBox(const CDoubleVector& /*corner*/, const CDoubleVector& /*size*/,
                                     DWORD /*mask*/, float /*damage*/)
    {
    }
};
