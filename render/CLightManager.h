#pragma once
// The four device lights the scenes set up (the stage's directional light, the lights of the
// message overlay's model view), applied to the device on demand, optionally with one
// direction imposed on every directional light.

#include "platform/d3d/D3D9.h"
#include "platform/d3dx/D3DX.h"

class CLightManager {
public:
    static constexpr int kLightCount = 4;

    static CLightManager* GetInstance()
    {
        static CLightManager instance;
        return &instance;
    }

    virtual ~CLightManager() = default;
    CLightManager(const CLightManager&) = delete;
    CLightManager& operator=(const CLightManager&) = delete;

    // Four lights, every byte zero (no light).
    void Reset();
    // Copies the record into the slot; a slot outside 0..3 is ignored.
    void SetLight(int slot, const D3DLIGHT9& light);
    // The stored record of a slot (slot 0 for one outside 0..3).
    const D3DLIGHT9& GetLight(int slot) const;
    // Lighting on; each slot's light set and enabled, or disabled when it is no light.
    // Directional lights go out with white diffuse. Nothing without a device.
    void Apply() const;
    // As Apply, with every directional light pointing (x, y, z).
    void ApplyWithDirection(float x, float y, float z) const;
    // Slot 0 becomes the stage's directional light (the developer switches' direction and
    // colour), or the menus' white light from above and behind; the others stay.
    void ApplyStageLight();
    void ApplyMenuLight();

private:
    CLightManager() { Reset(); }

    void ApplyLights(const D3DVECTOR* direction) const;
    void SetDirectionalLight(const D3DXVECTOR3& direction, const D3DXCOLOR& diffuse);

    D3DLIGHT9 m_lights[kLightCount];
};
