#pragma once
// One effect of the current effect file, created on the force-feedback device.

#include "platform/input/DInput.h"

struct TForceEffect {
    IDirectInputEffect* pEffect = nullptr;   // owned by CEffectForce
    DWORD dwIterations = 1;
};
