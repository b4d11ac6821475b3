#pragma once
// The "<Camera>" mission event. Least behaviour until its class is built: it is done at
// once and keeps its own tag, so mission files round-trip unchanged.

#include "mission/CEvent.h"

class CEventCamera : public CEvent {
public:
    CEvent* Clone() const override
    {
        auto* copy = new CEventCamera;
        copy->CopyFrom(*this);
        return copy;
    }
    CString GetCategory() const override { return CString("<Camera>"); }
    BOOL Execute(float /*dt*/) override { return TRUE; }
};
