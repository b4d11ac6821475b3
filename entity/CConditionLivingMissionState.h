#pragma once
// The "<MissionState>" living condition: tests the mission state store.

#include "entity/CConditionLiving.h"

#include <span>

class CConditionLivingMissionState : public CConditionLiving {
public:
    // The keywords it knows, in the order it tries them.
    static std::span<const char* const> Keywords();

    CConditionLiving* Clone() const override
    {
        auto* copy = new CConditionLivingMissionState;
        copy->CopyFrom(*this);
        return copy;
    }
    CString GetCategory() const override { return CString("<MissionState>"); }
    // "[GetStateString], State, Value, Compare", "[GetStateFloat], State, Value, Compare"
    // and "[GetStateBool], State, True", State (and the string form's Value) read from the
    // store ("%var%" expanded, a missing key reads as its text). Needs no owner. An unknown
    // keyword or too few arguments hold.
    BOOL Evaluate(float dt) override;
};
