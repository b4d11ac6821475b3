#include "render/CLightManager.h"

#include "engine/CGeneral.h"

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
        if (m_lights[i].Type == 0) {
            device->LightEnable(i, FALSE);
            continue;
        }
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
