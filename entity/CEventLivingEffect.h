#pragma once
// The "<Effect>" living event: changes how the owner living looks and what it carries. Least behaviour until its keywords are
// built: it goes on at once and writes its own text back unchanged.

#include "entity/CEventLiving.h"

class CEventLivingEffect : public CEventLiving {
public:
    CEventLiving* Clone() const override
    {
        auto* copy = new CEventLivingEffect;
        copy->CopyFrom(*this);
        return copy;
    }
    CString GetCategory() const override { return CString("<Effect>"); }
    int ExecuteLiving(float /*dt*/, CLivingActionControl* /*control*/) override { return 1; }
};
