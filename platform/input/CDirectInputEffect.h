/*
 * Declares a reference-counted effect that shares ownership of its pad's core and names its effect
 * there by index.
 */
#pragma once
// A force-feedback effect on a pad's haptic device.

#include <atomic>
#include <memory>

#include "platform/input/IDirectInputEffect.h"

class CInputDeviceCore;

class CDirectInputEffect : public IDirectInputEffect {
public:
    // `index`: the effect as CPadForceFeedback::CreateEffect answered it.
    CDirectInputEffect(std::shared_ptr<CInputDeviceCore> core, const GUID& type, int index);
    CDirectInputEffect(const CDirectInputEffect&) = delete;
    CDirectInputEffect& operator=(const CDirectInputEffect&) = delete;

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetEffectGuid(GUID* type) override;
    HRESULT Start(DWORD iterations, DWORD flags) override;

private:
    // Private, so that outside code ends the object through Release.
    ~CDirectInputEffect() override;

    // Starts at one: the creator holds the first reference and owes a Release.
    std::atomic<ULONG> m_refs{1};
    std::shared_ptr<CInputDeviceCore> m_core;
    GUID m_type;
    int m_index;
};
