#pragma once
// A move request of a functional object: a target offset from the stored position in the
// object's frame, a speed and a collision mode ("Force" or "TouchStop").

#include "core/CDoubleVector.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

class TMoveReuest {
public:
    TMoveReuest() = default;
    virtual ~TMoveReuest() = default;
    TMoveReuest(const TMoveReuest&) = default;
    TMoveReuest& operator=(const TMoveReuest&) = default;

    // Active, vector (three doubles), label, speed, extra value, collision mode, wait.
    virtual void Serialize(CArchive& ar)
    {
        if (ar.IsStoring()) {
            ar << bActive << vecTarget.x << vecTarget.y << vecTarget.z << strLabel << fSpeed
               << fExtra << strCollisionMode << bWait;
        } else {
            ar >> bActive >> vecTarget.x >> vecTarget.y >> vecTarget.z >> strLabel >> fSpeed >>
                fExtra >> strCollisionMode >> bWait;
        }
    }

    BOOL bActive = FALSE;
    CDoubleVector vecTarget;      // offset from the stored position, turned by posture y
    CString strLabel;             // stored, saved and copied
    float fSpeed = 0.0f;          // world units per second
    float fExtra = 0.0f;          // stored, saved and copied
    CString strCollisionMode;     // "Force" or "TouchStop"
    BOOL bWait = FALSE;           // the script is held until the move ends
};
