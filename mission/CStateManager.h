#pragma once
// The mission state store. Completed by the mission subsystem; until then it stays empty.

#include "platform/mfc/CString.h"

class CStateManager {
public:
    static CStateManager* GetInstance()
    {
        static CStateManager instance;
        return &instance;
    }

    virtual ~CStateManager() = default;
    CStateManager(const CStateManager&) = delete;
    CStateManager& operator=(const CStateManager&) = delete;

    float GetFloat(const char* /*key*/) const { return 0.0f; }
    void SetFloat(const char* /*key*/, float /*value*/) {}
    // Deletes every variable, system variables included.
    void RemoveAll() {}

private:
    CStateManager() = default;
};
