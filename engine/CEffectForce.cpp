/*
 * Finds an attached DirectInput force-feedback device, takes it for exclusive use and plays the
 * effects held in an effect file on it. PlayFile goes through LoadFile, whose callback fills
 * m_effects, and then PlayEffects; the remembered file name lets a repeated request skip the
 * loading. The effects are created by the device, so they are released before it, both on
 * destruction and when CreateDevice looks again. Without a device, loading and playing return
 * early.
 */
#include "engine/CEffectForce.h"

#include <cstdio>

#include "core/DataPath.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CInputDevices.h"

namespace {

// The debugger output is stderr here.
void DebugOutput(const char* text)
{
    std::fputs(text, stderr);
}

}

CEffectForce::CEffectForce()
{
    CreateDevice();
}

CEffectForce::~CEffectForce()
{
    ReleaseEffects();
    if (m_pDevice) {
        m_pDevice->Release();
        m_pDevice = nullptr;
    }
}

void CEffectForce::CreateDevice()
{
    // This also empties the remembered file name, so the next PlayFile loads its file again for
    // the new device.
    ReleaseEffects();
    if (m_pDevice) {
        m_pDevice->Release();
        m_pDevice = nullptr;
    }
    IDirectInput8* di = CInputDevices::GetInstance()->GetDirectInput();
    if (!di)
        return;
    // The enumeration gets this object: it runs from the constructor, before GetInstance answers.
    if (FAILED(di->EnumDevices(DI8DEVCLASS_ALL, EnumDevicesCallback, this,
                               DIEDFL_ATTACHEDONLY | DIEDFL_FORCEFEEDBACK)) ||
        !m_pDevice) {
        // Effects then go without a device. A rumble pad is optional hardware: its absence
        // is no fault of the game or its content, so it is told once, on standard error
        // only, never in the message lines.
        static bool told = false;
        if (!told) {
            told = true;
            std::fputs("Force feedback : no device\n", stderr);
        }
        return;
    }
    if (FAILED(m_pDevice->SetDataFormat(&c_dfDIJoystick)))
        return;
    // DirectInput needs exclusive access for force feedback; background access keeps the device
    // usable while another window is in front. Data format and cooperative level have to be set
    // before Acquire.
    if (FAILED(m_pDevice->SetCooperativeLevel(CGeneral::GetInstance()->GetTopLevelWindow(),
                                              DISCL_EXCLUSIVE | DISCL_BACKGROUND)))
        return;
    DIPROPDWORD autocenter{};
    autocenter.diph.dwSize = sizeof(DIPROPDWORD);
    autocenter.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    // With DIPH_DEVICE the property addresses the whole device, which requires a zero object id.
    autocenter.diph.dwObj = 0;
    autocenter.diph.dwHow = DIPH_DEVICE;
    autocenter.dwData = DIPROPAUTOCENTER_OFF;
    if (FAILED(m_pDevice->SetProperty(DIPROP_AUTOCENTER, &autocenter.diph)))
        return;
    m_pDevice->Acquire();
}

BOOL CEffectForce::EnumDevicesCallback(const DIDEVICEINSTANCE* instance, void* ref)
{
    IDirectInput8* di = CInputDevices::GetInstance()->GetDirectInput();
    CEffectForce* self = static_cast<CEffectForce*>(ref);
    // The first device that can be created ends the enumeration; a failure moves on to the next
    // candidate.
    if (di && SUCCEEDED(di->CreateDevice(instance->guidInstance, &self->m_pDevice, nullptr)))
        return DIENUM_STOP;
    return DIENUM_CONTINUE;
}

void CEffectForce::ReleaseEffects()
{
    for (TForceEffect& effect : m_effects) {
        if (effect.pEffect)
            effect.pEffect->Release();
    }
    m_effects.clear();
    m_strCurrentFile.Empty();
}

void CEffectForce::PlayFile(const CString& name)
{
    if (!CCheat::GetInstance()->IsEnabled(CheatId::FORCEFEEDBACK))
        return;
    if (name != m_strCurrentFile) {
        LoadFile(name);
        // Stored after LoadFile, because ReleaseEffects inside it empties the name. A name whose
        // file was not found is remembered too, so repeating it does not search again.
        m_strCurrentFile = name;
    }
    PlayEffects();
}

void CEffectForce::LoadFile(const CString& name)
{
    // The old effects go even when the new file cannot be loaded, so PlayEffects then has an empty
    // list to start.
    ReleaseEffects();
    if (!m_pDevice)
        return;
    const CString path = ResolveDataPath(name, "forcefeedback", TRUE, TRUE);
    if (path.IsEmpty())
        return;
    m_pDevice->EnumEffectsInFile(path, EnumAndCreateEffectsCallback, this, DIFEF_MODIFYIFNEEDED);
}

BOOL CEffectForce::EnumAndCreateEffectsCallback(const DIFILEEFFECT* effect, void* ref)
{
    CEffectForce* self = static_cast<CEffectForce*>(ref);
    IDirectInputEffect* created = nullptr;
    if (FAILED(self->m_pDevice->CreateEffect(effect->GuidEffect, effect->lpDiEffect, &created, nullptr))) {
        DebugOutput("CEffectForce::EnumAndCreateEffectsCallback().\n");
        return DIENUM_CONTINUE;
    }
    // The list takes over the reference from CreateEffect, and ReleaseEffects gives it back.
    self->m_effects.push_back({created, 1});
    return DIENUM_CONTINUE;
}

void CEffectForce::PlayEffects()
{
    if (!m_pDevice)
        return;
    // Stopping everything first makes a repeated request restart the effects from their beginning.
    if (FAILED(m_pDevice->SendForceFeedbackCommand(DISFFC_STOPALL)))
        return;
    for (TForceEffect& effect : m_effects) {
        if (FAILED(effect.pEffect->Start(effect.dwIterations, 0)))
            break;
    }
}
