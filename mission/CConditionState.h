#pragma once
// A mission condition on a mission-state value: "[GetStateString], name, text, op",
// "[GetStateFloat], name, number, op" and "[GetStateBool], name, TRUE|FALSE". The name
// goes through the store (a name that is no variable reads as itself); the reference
// values are taken literally.
// A line whose keyword is unknown, or that has too few fields, holds.

#include "engine/CCondition.h"

#include <span>

class CConditionState : public CCondition {
public:
    // The keywords it knows, in the order it tries them.
    static std::span<const char* const> Keywords();

    CCondition* Clone() const override;
    CString GetCategory() const override;  // "<State>"
    BOOL Evaluate(float dt) override;
};
