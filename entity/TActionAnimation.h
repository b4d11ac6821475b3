#pragma once
// One row of an action runner's table: an action name, its posture category, its motion
// (index and length) and the action that follows when the motion ends.

#include "platform/mfc/CArchive.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>

struct TActionAnimation {
    virtual ~TActionAnimation() = default;
    // Name, category, length (float bits), motion id (u32), next action. A short load
    // answers FALSE.
    virtual BOOL Serialize(CArchive& ar)
    {
        if (ar.IsStoring()) {
            ar << Name << Category << fLength << static_cast<uint32_t>(dwMotionId) << NextAction;
            return TRUE;
        }
        uint32_t id = 0;
        ar >> Name >> Category >> fLength >> id >> NextAction;
        dwMotionId = id;
        return !ar.IsFailed();
    }

    CString Name;
    CString Category;
    float fLength = 0.0f;          // seconds
    DWORD dwMotionId = 0xFFFF;     // the 16-bit motion index; 0xFFFF: unknown motion
    CString NextAction;
};
