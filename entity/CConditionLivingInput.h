#pragma once
// The "<Input>" living condition: tests the player's input action slots.

#include "entity/CConditionLiving.h"

#include <span>

class CConditionLivingInput : public CConditionLiving {
public:
    // The keywords it knows, in the order it tries them.
    static std::span<const char* const> Keywords();

    CConditionLiving* Clone() const override
    {
        auto* copy = new CConditionLivingInput;
        copy->CopyFrom(*this);
        return copy;
    }
    CString GetCategory() const override { return CString("<Input>"); }
    // "[Press]", "[Edge]", "[UpEdge]" (slot named by the key's first letter, held / went
    // down / went up, seen only by the player's living) and "[IsUserInput]". An unknown
    // keyword or too few arguments hold; without an owner it never holds.
    BOOL Evaluate(float dt) override;
};
