#pragma once
// The "<MissionState>" living condition: tests the mission state store. Least behaviour until its
// keywords are built: it never holds and writes its own text back unchanged.

#include "entity/CConditionLiving.h"

class CConditionLivingMissionState : public CConditionLiving {
public:
    CConditionLiving* Clone() const override
    {
        auto* copy = new CConditionLivingMissionState;
        copy->CopyFrom(*this);
        return copy;
    }
    CString GetCategory() const override { return CString("<MissionState>"); }
    BOOL Evaluate(float /*dt*/) override { return FALSE; }
};
