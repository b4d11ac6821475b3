#pragma once
// A mission condition on an item count: "[Equip], item, number, operator" compares the
// whole count of the item with the number.
// A line whose keyword is unknown, or that has too few fields, holds.

#include "engine/CCondition.h"

#include <span>

class CConditionItem : public CCondition {
public:
    // The keywords it knows, in the order it tries them.
    static std::span<const char* const> Keywords();

    CCondition* Clone() const override;
    CString GetCategory() const override;  // "<Item>"
    BOOL Evaluate(float dt) override;
};
