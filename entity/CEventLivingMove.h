#pragma once
// The "<Move>" living event: moves the owner living. Only some keywords are built
// yet (see ExecuteLiving); the others go on at once. The text is written back unchanged.

#include "core/CDoubleVector.h"
#include "entity/CEventLiving.h"

class CEventLivingMove : public CEventLiving {
public:
    CEventLiving* Clone() const override
    {
        auto* copy = new CEventLivingMove;
        copy->CopyFrom(*this);
        return copy;
    }
    CString GetCategory() const override { return CString("<Move>"); }
    // "[Gravity]", "[Grip]", "[InertiaXZ]", "[InertiaY]", "[TurnToScreen]" and
    // "[TurnToTarget]"; the other keywords are not built yet and change nothing. Always
    // goes on.
    int ExecuteLiving(float dt, CLivingActionControl* control) override;
    // v turned into the camera's horizontal frame: (0, 0, -1) becomes the viewing direction.
    static void ToCameraFrame(CDoubleVector* v);
};
