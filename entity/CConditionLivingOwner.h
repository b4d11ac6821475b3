#pragma once
// The "<Owner>" living condition: tests the owner living's own action, hit points, motion and probes. Least behaviour until its
// keywords are built: it never holds and writes its own text back unchanged.

#include "entity/CConditionLiving.h"

class CConditionLivingOwner : public CConditionLiving {
public:
    CConditionLiving* Clone() const override
    {
        auto* copy = new CConditionLivingOwner;
        copy->CopyFrom(*this);
        return copy;
    }
    CString GetCategory() const override { return CString("<Owner>"); }
    BOOL Evaluate(float /*dt*/) override { return FALSE; }
};
