#pragma once
// The "<Target>" living condition: tests the distance to another entity.

#include "entity/CConditionLiving.h"

#include <span>

class CConditionLivingTarget : public CConditionLiving {
public:
    // The keywords it knows, in the order it tries them.
    static std::span<const char* const> Keywords();

    CConditionLiving* Clone() const override
    {
        auto* copy = new CConditionLivingTarget;
        copy->CopyFrom(*this);
        return copy;
    }
    CString GetCategory() const override { return CString("<Target>"); }
    // "[EntityDistance], Entity, Distance, Compare": the distance between the centres of
    // the owner and the entity of that name, by the number operator. Each argument may be
    // a LivingState key or a literal. No such entity, or no owner: it never holds. An
    // unknown keyword or too few arguments hold.
    BOOL Evaluate(float dt) override;
};
