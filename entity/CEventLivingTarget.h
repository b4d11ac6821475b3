#pragma once
// The "<Target>" living event: target and place queries. Least behaviour until its keywords are
// built: it goes on at once and writes its own text back unchanged.

#include "entity/CEventLiving.h"

class CEventLivingTarget : public CEventLiving {
public:
    CEventLiving* Clone() const override
    {
        auto* copy = new CEventLivingTarget;
        copy->CopyFrom(*this);
        return copy;
    }
    CString GetCategory() const override { return CString("<Target>"); }
    int ExecuteLiving(float /*dt*/, CLivingActionControl* /*control*/) override { return 1; }
};
