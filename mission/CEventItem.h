#pragma once
// The "<Item>" mission event. Least behaviour until its class is built: it is done at
// once and keeps its own tag, so mission files round-trip unchanged.

#include "mission/CEvent.h"

class CEventItem : public CEvent {
public:
    CEvent* Clone() const override
    {
        auto* copy = new CEventItem;
        copy->CopyFrom(*this);
        return copy;
    }
    CString GetCategory() const override { return CString("<Item>"); }
    BOOL Execute(float /*dt*/) override { return TRUE; }
};
