#pragma once
// The "<Input>" living condition: tests the player's input action slots. Least behaviour until its
// keywords are built: it never holds and writes its own text back unchanged.

#include "entity/CConditionLiving.h"

class CConditionLivingInput : public CConditionLiving {
public:
    CConditionLiving* Clone() const override
    {
        auto* copy = new CConditionLivingInput;
        copy->CopyFrom(*this);
        return copy;
    }
    CString GetCategory() const override { return CString("<Input>"); }
    BOOL Evaluate(float /*dt*/) override { return FALSE; }
};
