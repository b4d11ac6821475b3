#pragma once
// The "<Target>" living condition: tests distance to another entity. Least behaviour until its
// keywords are built: it never holds and writes its own text back unchanged.

#include "entity/CConditionLiving.h"

class CConditionLivingTarget : public CConditionLiving {
public:
    CConditionLiving* Clone() const override
    {
        auto* copy = new CConditionLivingTarget;
        copy->CopyFrom(*this);
        return copy;
    }
    CString GetCategory() const override { return CString("<Target>"); }
    BOOL Evaluate(float /*dt*/) override { return FALSE; }
};
