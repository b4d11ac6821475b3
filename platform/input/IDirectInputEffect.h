#pragma once
// One force-feedback effect created on a device.

#include "platform/input/DInputEffects.h"

class IDirectInputEffect {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    virtual HRESULT GetEffectGuid(GUID* type) = 0;
    // Plays the effect `iterations` times from its beginning (INFINITE_DURATION: until
    // stopped). Only the flag 0 is supported.
    virtual HRESULT Start(DWORD iterations, DWORD flags) = 0;

protected:
    virtual ~IDirectInputEffect() = default;
};

using LPDIRECTINPUTEFFECT = IDirectInputEffect*;
