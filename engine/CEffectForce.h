#pragma once
// The force-feedback device (the first attached one that can be created) and the effects
// of the effect file played last.

#include <list>

#include "engine/TForceEffect.h"
#include "platform/input/DInput.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

class CEffectForce {
public:
    static CEffectForce* GetInstance()
    {
        static CEffectForce instance;
        return &instance;
    }

    virtual ~CEffectForce();
    CEffectForce(const CEffectForce&) = delete;
    CEffectForce& operator=(const CEffectForce&) = delete;

    // Drops the effects and the device, then looks for a device again. Failures are silent.
    void CreateDevice();
    void ReleaseEffects();
    // Only under FORCEFEEDBACK: loads the file when its name changed, then starts its effects.
    void PlayFile(const CString& name);
    void LoadFile(const CString& name);
    void PlayEffects();

    IDirectInputDevice8* GetDevice() const { return m_pDevice; }
    const CString& GetCurrentFile() const { return m_strCurrentFile; }
    const std::list<TForceEffect>& GetEffects() const { return m_effects; }

private:
    CEffectForce();

    static BOOL EnumDevicesCallback(const DIDEVICEINSTANCE* instance, void* ref);
    static BOOL EnumAndCreateEffectsCallback(const DIFILEEFFECT* effect, void* ref);

    IDirectInputDevice8* m_pDevice = nullptr;
    CString m_strCurrentFile;
    std::list<TForceEffect> m_effects;
};
