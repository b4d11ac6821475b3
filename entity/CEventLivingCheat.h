#pragma once
// The "<Cheat>" living event: sets developer switches. Least behaviour until its keywords are
// built: it goes on at once and writes its own text back unchanged.

#include "entity/CEventLiving.h"

class CEventLivingCheat : public CEventLiving {
public:
    CEventLiving* Clone() const override
    {
        auto* copy = new CEventLivingCheat;
        copy->CopyFrom(*this);
        return copy;
    }
    CString GetCategory() const override { return CString("<Cheat>"); }
    int ExecuteLiving(float /*dt*/, CLivingActionControl* /*control*/) override { return 1; }
};
