#pragma once
// The "<Target>" living event: target and place queries written to the owner's LivingState.

#include "entity/CEventLiving.h"

#include <span>

class CEventLivingTarget : public CEventLiving {
public:
    // The keywords it knows, in the order it tries them.
    static std::span<const char* const> Keywords();

    CEventLiving* Clone() const override
    {
        auto* copy = new CEventLivingTarget;
        copy->CopyFrom(*this);
        return copy;
    }
    CString GetCategory() const override { return CString("<Target>"); }
    // "[Targeting], Range": "_bTargeting" and, when a target is found, "_fTargetPosX/Y/Z"
    // (the target is let go again); "[UnTargeting]": "_bTargeting" := FALSE;
    // "[RegistHome]": "_fHomePosX/Y/Z" := the owner's position; "[ItemDistance],
    // toVariable, Range": the instance name of the nearest visible editor-named placed
    // object with a digit in its name closer than Range, else "". Goes on.
    int ExecuteLiving(float dt, CLivingActionControl* control) override;
};
