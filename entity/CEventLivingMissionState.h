#pragma once
// The "<MissionState>" living event: writes the mission state store.

#include "entity/CEventLiving.h"

#include <span>

class CEventLivingMissionState : public CEventLiving {
public:
    // The keywords it knows, in the order it tries them.
    static std::span<const char* const> Keywords();

    CEventLiving* Clone() const override
    {
        auto* copy = new CEventLivingMissionState;
        copy->CopyFrom(*this);
        return copy;
    }
    CString GetCategory() const override { return CString("<MissionState>"); }
    // Every argument first has "()" expanded to the owner's name ("()" alone is the name).
    // "[SetStateString]", "[SetStateFloat]", "[SetStateBool]" (State, Value);
    // "[AddStateFloat]", "[SubStateFloat]", "[MulStateFloat]", "[DevStateFloat]" (DstKey,
    // A, B; the division guarded); "[SetStateRandomFloat]", "[SetStateRandomInt]" (Key,
    // Min, Max); "[SetStateFromLivingState]" (mission key, living key);
    // "[SetStateFromHp]" (mission key); "[StorePosition]" and "[StorePosture]" (Key: the
    // keys Key(x), Key(y), Key(z) get the owner's position or facing). Values are read
    // from the store. Unknown keywords and missing arguments change nothing. Goes on.
    int ExecuteLiving(float dt, CLivingActionControl* control) override;
};
