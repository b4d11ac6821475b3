#pragma once
// The "<MissionState>" living event: writes the mission state store. Least behaviour until its keywords are
// built: it goes on at once and writes its own text back unchanged.

#include "entity/CEventLiving.h"

class CEventLivingMissionState : public CEventLiving {
public:
    CEventLiving* Clone() const override
    {
        auto* copy = new CEventLivingMissionState;
        copy->CopyFrom(*this);
        return copy;
    }
    CString GetCategory() const override { return CString("<MissionState>"); }
    int ExecuteLiving(float /*dt*/, CLivingActionControl* /*control*/) override { return 1; }
};
