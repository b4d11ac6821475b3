#pragma once
// A mission condition on a living: "[Alive], name, TRUE|FALSE" and "[Position], name,
// x, y, z, width, height, depth". Positions are compared in the stored units of
// entities (1/4096 of a world unit), so a box in world units is written times 4096.
// A line whose keyword is unknown, or that has too few fields, holds.

#include "engine/CCondition.h"

#include <span>

class CConditionMissionLiving : public CCondition {
public:
    // The keywords it knows, in the order it tries them.
    static std::span<const char* const> Keywords();

    CCondition* Clone() const override;
    CString GetCategory() const override;  // "<Living>"
    BOOL Evaluate(float dt) override;
};
