#pragma once
// The force-feedback device and its effect files. Completed by the force-feedback
// subsystem; until then there is no device.

#include "platform/win32/WinTypes.h"

class CEffectForce {
public:
    static CEffectForce* GetInstance()
    {
        static CEffectForce instance;
        return &instance;
    }

    virtual ~CEffectForce() = default;
    CEffectForce(const CEffectForce&) = delete;
    CEffectForce& operator=(const CEffectForce&) = delete;

    // Drops the effects and the device, then looks for a device again.
    void CreateDevice() {}

private:
    CEffectForce() = default;
};
