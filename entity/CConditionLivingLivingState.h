#pragma once
// The "<LivingState>" living condition: tests the owner living's own state map. Least behaviour until its
// keywords are built: it never holds and writes its own text back unchanged.

#include "entity/CConditionLiving.h"

class CConditionLivingLivingState : public CConditionLiving {
public:
    CConditionLiving* Clone() const override
    {
        auto* copy = new CConditionLivingLivingState;
        copy->CopyFrom(*this);
        return copy;
    }
    CString GetCategory() const override { return CString("<LivingState>"); }
    BOOL Evaluate(float /*dt*/) override { return FALSE; }
};
