#pragma once
// A mission condition on a developer switch: "[Enable], NAME, TRUE|FALSE" holds when
// the switch is enabled as expected (a name that is no switch reads as not enabled).
// A line whose keyword is unknown, or that has too few fields, holds.

#include "engine/CCondition.h"

#include <span>

class CConditionCheat : public CCondition {
public:
    // The keywords it knows, in the order it tries them.
    static std::span<const char* const> Keywords();

    CCondition* Clone() const override;
    CString GetCategory() const override;  // "<Cheat>"
    BOOL Evaluate(float dt) override;
};
