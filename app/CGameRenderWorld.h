#pragma once
// The game's world as the renderer asks it: the camera's target among the entities and the
// object tree, the map editor's state, the object tree's walls, the entities' shadow volumes
// and blows. Installed by CServiceHooks.

#include "render/CRenderWorld.h"

class CGameRenderWorld : public CRenderWorld {
public:
    static CGameRenderWorld* GetInstance();

    BOOL HasEntity(const char* name) const override;
    void ResetEntityCameraPath(const char* name) override;
    void UpdateEntityCamera(const char* name, float dt) override;
    BOOL GetEntityCenter(const char* name, CDoubleVector* center) const override;
    BOOL GetEntityMotion(const char* name, CDoubleVector* position, CDoubleVector* inertia,
                         CDoubleVector* direction) const override;
    BOOL GetObjectCenter(const char* name, CDoubleVector* center) const override;
    BOOL IsMapEditing() const override;
    BYTE CollideCameraObjects(const CDoubleVector& corner, const CDoubleVector& size, const CDoubleVector& move,
                              CDoubleVector* allowed) override;
    void SweepCameraBox(const CDoubleVector& corner, const CDoubleVector& size, const CDoubleVector& move,
                        DWORD flags, CDoubleVector* allowed) override;
    int RenderShadowVolumes() override;
    void DamageEntitiesInBox(const CDoubleVector& corner, const CDoubleVector& size, DWORD mask,
                             float damage) override;

private:
    CGameRenderWorld() = default;
};
