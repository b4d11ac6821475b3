#pragma once
// The stage table of the scenario (scenario.txt): its title, start stage, window icon and
// one row per stage. Completed by the stage subsystem; until then the table stays empty.

#include "platform/mfc/CString.h"

class CStage;

class CStageManager {
public:
    static CStageManager* GetInstance()
    {
        static CStageManager instance;
        return &instance;
    }

    virtual ~CStageManager() = default;
    CStageManager(const CStageManager&) = delete;
    CStageManager& operator=(const CStageManager&) = delete;

    // Reads scenario.txt again.
    void Load() {}
    CString GetTitle() const { return CString(); }
    CString GetStartStageKey() const { return CString(); }
    // The window icon file named by the "__scenario" line.
    CString GetIconFile() const { return CString(); }
    int GetStageCount() const { return 0; }
    // The row of the scene manager's stage key and occurrence index, or none.
    CStage* GetCurrentStage() const { return nullptr; }

private:
    CStageManager() = default;
};
