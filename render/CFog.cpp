/*
 * Writes the fog settings straight into the device's render states and keeps nothing itself, so an
 * Enable that passes its checks sends colour, mode and range or density afresh, while Disable
 * clears only the enable flag.
 */
#include "render/CFog.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"

#include <bit>

void CFog::Enable(D3DCOLOR colour, float start, float end, D3DFOGMODE mode, float density) const
{
    CCheat* cheat = CCheat::GetInstance();
    if (!cheat->IsEnabled(CheatId::VISIBLEFOG))
        return;
    CGeneral* general = CGeneral::GetInstance();
    IDirect3DDevice9* device = general->GetDevice();
    if (!device)
        return;

    // The view works in world units times the same scale.
    float scale = 10.0f;
    if (cheat->IsEnabled(CheatId::WORLDSCALE))
        scale = static_cast<float>(cheat->GetValue(CheatId::WORLDSCALE));
    // With the default scale of 10, a start of 50 becomes 500, in step with the scaled view.
    start *= scale;
    end *= scale;

    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGCOLOR, colour);
    if (mode == D3DFOG_LINEAR) {
        device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
        // SetRenderState takes a DWORD, so the float's bits go through unchanged. A numeric cast
        // would send the integer 500 for 500.0f, which the device would read as a float close to
        // zero.
        device->SetRenderState(D3DRS_FOGSTART, std::bit_cast<DWORD>(start));
        device->SetRenderState(D3DRS_FOGEND, std::bit_cast<DWORD>(end));
    } else {
        device->SetRenderState(D3DRS_FOGVERTEXMODE, mode);
        device->SetRenderState(D3DRS_FOGDENSITY, std::bit_cast<DWORD>(density));
    }

    // Before the form records the capabilities, the device itself is asked.
    D3DCAPS9 deviceCaps{};
    const D3DCAPS9* caps = general->GetCaps();
    if (!caps && SUCCEEDED(device->GetDeviceCaps(&deviceCaps)))
        caps = &deviceCaps;
    if (caps && (caps->RasterCaps & D3DPRASTERCAPS_FOGRANGE))
        device->SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
}

void CFog::Disable() const
{
    IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice();
    if (device)
        device->SetRenderState(D3DRS_FOGENABLE, FALSE);
}
