#pragma once
// The "<Cheat>" living event: sets developer switches.

#include "entity/CEventLiving.h"

#include <span>

class CEventLivingCheat : public CEventLiving {
public:
    // The keywords it knows, in the order it tries them.
    static std::span<const char* const> Keywords();

    CEventLiving* Clone() const override
    {
        auto* copy = new CEventLivingCheat;
        copy->CopyFrom(*this);
        return copy;
    }
    CString GetCategory() const override { return CString("<Cheat>"); }
    // "[SetParam], Cheat, Value": applies the switch command Cheat, followed by the whole
    // part of the mission number of Value when Value is given and not empty. Goes on.
    int ExecuteLiving(float dt, CLivingActionControl* control) override;
};
