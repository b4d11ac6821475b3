#pragma once
// The one-shot mark of a mission: "[OneShot]" always holds and raises the one-shot flag,
// so that the mission is aborted at the first later check that fails after reaching it.
// Any other text holds too, without raising the flag.

#include "engine/CCondition.h"

#include <span>

class CConditionMission : public CCondition {
public:
    // The keywords it knows, in the order it tries them.
    static std::span<const char* const> Keywords();

    CCondition* Clone() const override;
    CString GetCategory() const override;  // "<Mission>"
    BOOL Evaluate(float dt) override;
};
