#pragma once
// A condition line of a control of a living's action. Adds the owner living to the
// mission condition: the living whose control holds it. Objects are made without an
// owner (by the tag factories of CLivingActionControl.h or the file reader) and the owner
// is set top-down by CLivingDefine::SetOwner on the action runner's copy of a type; only
// conditions with an owner are evaluated. Subclasses override Clone, GetCategory and
// Evaluate.

#include "engine/CCondition.h"

class CEntityLiving;

class CConditionLiving : public CCondition {
public:
    // Copies text, skip flag, one-shot flag and, from another living condition, the owner.
    void CopyFrom(const CCondition& other) override;
    // The base answers null: only the tagged classes can be copied.
    CConditionLiving* Clone() const override;
    // "" for the base.
    CString GetCategory() const override;
    // The base never holds.
    BOOL Evaluate(float dt) override;

    CEntityLiving* GetOwnerLiving() const { return m_pOwnerLiving; }
    void SetOwnerLiving(CEntityLiving* owner) { m_pOwnerLiving = owner; }

protected:
    CEntityLiving* m_pOwnerLiving = nullptr;  // not owned
};
