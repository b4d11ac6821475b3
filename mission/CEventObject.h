#pragma once
// The "<Object>" mission event. Least behaviour until its class is built: it is done at
// once and keeps its own tag, so mission files round-trip unchanged.

#include "mission/CEvent.h"

class CEventObject : public CEvent {
public:
    CEvent* Clone() const override
    {
        auto* copy = new CEventObject;
        copy->CopyFrom(*this);
        return copy;
    }
    CString GetCategory() const override { return CString("<Object>"); }
    BOOL Execute(float /*dt*/) override { return TRUE; }
};
