#pragma once
// The "<LivingState>" living event: writes the owner living's own state map. Least behaviour until its keywords are
// built: it goes on at once and writes its own text back unchanged.

#include "entity/CEventLiving.h"

class CEventLivingLivingState : public CEventLiving {
public:
    CEventLiving* Clone() const override
    {
        auto* copy = new CEventLivingLivingState;
        copy->CopyFrom(*this);
        return copy;
    }
    CString GetCategory() const override { return CString("<LivingState>"); }
    int ExecuteLiving(float /*dt*/, CLivingActionControl* /*control*/) override { return 1; }
};
