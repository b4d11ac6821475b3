#pragma once
// A spin request of a functional object: turns one current visible rotation angle towards
// a target at a speed.

#include "platform/mfc/CArchive.h"
#include "platform/win32/WinTypes.h"

class TSpinReuest {
public:
    TSpinReuest() = default;
    virtual ~TSpinReuest() = default;
    TSpinReuest(const TSpinReuest&) = default;
    TSpinReuest& operator=(const TSpinReuest&) = default;

    // Active, target angle, speed, wait.
    virtual void Serialize(CArchive& ar)
    {
        if (ar.IsStoring())
            ar << bActive << fTarget << fSpeed << bWait;
        else
            ar >> bActive >> fTarget >> fSpeed >> bWait;
    }

    BOOL bActive = FALSE;
    float fTarget = 0.0f;         // degrees
    float fSpeed = 0.0f;          // degrees per second
    BOOL bWait = FALSE;           // the script is held until the spin ends
};
