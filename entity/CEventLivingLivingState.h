#pragma once
// The "<LivingState>" living event: writes the owner living's own state map.

#include "entity/CEventLiving.h"

#include <span>

class CEventLivingLivingState : public CEventLiving {
public:
    // The keywords it knows, in the order it tries them.
    static std::span<const char* const> Keywords();

    CEventLiving* Clone() const override
    {
        auto* copy = new CEventLivingLivingState;
        copy->CopyFrom(*this);
        return copy;
    }
    CString GetCategory() const override { return CString("<LivingState>"); }
    // "[SetStateString]", "[SetStateFloat]", "[SetStateBool]" (State, Value);
    // "[AddStateFloat]", "[SubStateFloat]", "[MulStateFloat]", "[DevStateFloat]" (DstKey,
    // A, B; the division guarded); "[SetStateRandomFloat]", "[SetStateRandomInt]" (Key,
    // Min, Max as literal numbers); "[SetStateFromMissionState]" (living key, mission key);
    // "[SateUpdateFallPower]" ("FallPower" := the smaller of itself and the owner's
    // vertical inertia). Values are read through the LivingState (a key never set reads
    // as its own text). Unknown keywords and missing arguments change nothing. Goes on.
    int ExecuteLiving(float dt, CLivingActionControl* control) override;
};
