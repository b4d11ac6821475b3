#pragma once
// One strength curve of a rumble motor.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

struct TForce {
    CString strName;          // event lines remove by it; empty for definition files
    int nMotor = 0;           // 0 low, 1 high
    float fStart = 0.0f;      // seconds from being added (or restarted) to its begin
    float fFrom = 0.0f;
    float fTo = 0.0f;
    float fLength = 0.0f;     // seconds from begin to end
    BOOL bLoop = FALSE;
    float fElapsed = 0.0f;
};
