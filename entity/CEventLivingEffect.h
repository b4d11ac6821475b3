#pragma once
// The "<Effect>" living event: changes how the owner living looks and what it carries
// (floor material effects, fades, the illusion trail, time factors, the livings it carries
// on its bones, demo effects, camera shake, shadows, the root model, the follow view). Every
// line goes on at once; the text is written back unchanged.

#include "entity/CEventLiving.h"

#include <span>

class CEventLivingEffect : public CEventLiving {
public:
    // The keywords it knows, in the order it tries them.
    static std::span<const char* const> Keywords();

    CEventLiving* Clone() const override
    {
        auto* copy = new CEventLivingEffect;
        copy->CopyFrom(*this);
        return copy;
    }
    CString GetCategory() const override { return CString("<Effect>"); }
    // Without an owner, with too few arguments or an unknown keyword nothing happens.
    // Always 1 (go on).
    int ExecuteLiving(float dt, CLivingActionControl* control) override;
};
