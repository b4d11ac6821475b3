#pragma once
// The "<Owner>" living condition: tests the owner living's own action, hit points, motion and probes. Only "[IsGround]" is
// built yet; every other keyword never holds. The text is written back unchanged.

#include "entity/CConditionLiving.h"

class CConditionLivingOwner : public CConditionLiving {
public:
    CConditionLiving* Clone() const override
    {
        auto* copy = new CConditionLivingOwner;
        copy->CopyFrom(*this);
        return copy;
    }
    CString GetCategory() const override { return CString("<Owner>"); }
    // "[IsGround]": the owner stands on a floor as expected. The other keywords are not
    // built yet and never hold.
    BOOL Evaluate(float dt) override;
};
