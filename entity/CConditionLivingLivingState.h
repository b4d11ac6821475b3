#pragma once
// The "<LivingState>" living condition: tests the owner living's own state map.

#include "entity/CConditionLiving.h"

#include <span>

class CConditionLivingLivingState : public CConditionLiving {
public:
    // The keywords it knows, in the order it tries them.
    static std::span<const char* const> Keywords();

    CConditionLiving* Clone() const override
    {
        auto* copy = new CConditionLivingLivingState;
        copy->CopyFrom(*this);
        return copy;
    }
    CString GetCategory() const override { return CString("<LivingState>"); }
    // "[GetStateString], State, Value, Compare" (text operator), "[GetStateFloat], State,
    // Value, Compare" (number operator against the number Value) and "[GetStateBool],
    // State, True". State (and the string form's Value) is a LivingState key; a key never
    // set reads as its own text, so it may be a literal. An unknown keyword or too few
    // arguments hold; without an owner it never holds.
    BOOL Evaluate(float dt) override;
};
