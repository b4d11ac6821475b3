#pragma once
// The "<Move>" living event: moves the owner living. Least behaviour until its keywords are
// built: it goes on at once and writes its own text back unchanged.

#include "entity/CEventLiving.h"

class CEventLivingMove : public CEventLiving {
public:
    CEventLiving* Clone() const override
    {
        auto* copy = new CEventLivingMove;
        copy->CopyFrom(*this);
        return copy;
    }
    CString GetCategory() const override { return CString("<Move>"); }
    int ExecuteLiving(float /*dt*/, CLivingActionControl* /*control*/) override { return 1; }
};
