/*
 * Keeps four light records and sends them to the device on request. The setters, ApplyStageLight
 * and ApplyMenuLight among them, change only the stored slots; the device sees the change at the
 * next Apply or ApplyWithDirection.
 */
#include "render/CLightManager.h"

#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"

#include <cstring>

void CLightManager::Reset()
{
    std::memset(m_lights, 0, sizeof(m_lights));
}

void CLightManager::SetLight(int slot, const D3DLIGHT9& light)
{
    if (slot < 0 || slot >= kLightCount)
        return;
    m_lights[slot] = light;
}

const D3DLIGHT9& CLightManager::GetLight(int slot) const
{
    return m_lights[(slot < 0 || slot >= kLightCount) ? 0 : slot];
}

void CLightManager::Apply() const
{
    ApplyLights(nullptr);
}

void CLightManager::ApplyWithDirection(float x, float y, float z) const
{
    const D3DVECTOR direction{x, y, z};
    ApplyLights(&direction);
}

void CLightManager::ApplyLights(const D3DVECTOR* direction) const
{
    IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice();
    if (!device)
        return;
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    for (int i = 0; i < kLightCount; ++i) {
        // No Direct3D light type is 0, so the zeroes left by Reset mark an empty slot.
        if (m_lights[i].Type == 0) {
            device->LightEnable(i, FALSE);
            continue;
        }
        // Works on a copy, so the white diffuse and the imposed direction never reach the stored
        // record.
        D3DLIGHT9 light = m_lights[i];
        if (light.Type == D3DLIGHT_DIRECTIONAL) {
            // The colour of a directional light comes from the materials, not the light.
            light.Diffuse.r = 1.0f;
            light.Diffuse.g = 1.0f;
            light.Diffuse.b = 1.0f;
            if (direction)
                light.Direction = *direction;
        }
        device->SetLight(i, &light);
        device->LightEnable(i, TRUE);
    }
}

void CLightManager::SetDirectionalLight(const D3DXVECTOR3& direction, const D3DXCOLOR& diffuse)
{
    D3DLIGHT9 light;
    // Clears the fields not set below, such as ambient and specular, which would otherwise be
    // indeterminate.
    std::memset(&light, 0, sizeof(light));
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = diffuse;
    light.Direction.x = direction.x;
    light.Direction.y = direction.y;
    light.Direction.z = direction.z;
    SetLight(0, light);
}

void CLightManager::ApplyStageLight()
{
    SetDirectionalLight(GetStageLightDirection(), GetStageLightColor());
}

void CLightManager::ApplyMenuLight()
{
    // Points the way the light travels, mostly downwards. Its length is about 2.29, so normalizing
    // gives roughly (0.22, -0.87, 0.44).
    D3DXVECTOR3 direction(0.5f, -2.0f, 1.0f);
    D3DXVec3Normalize(&direction, &direction);
    SetDirectionalLight(direction, D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f));
}
