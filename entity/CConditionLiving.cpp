/*
 * Gives living conditions their neutral base behaviour: copying carries the owner over from
 * another living condition, while cloning and evaluating yield nothing.
 */
#include "entity/CConditionLiving.h"

void CConditionLiving::CopyFrom(const CCondition& other)
{
    CCondition::CopyFrom(other);
    if (const auto* living = dynamic_cast<const CConditionLiving*>(&other)) {
        m_pOwnerLiving = living->m_pOwnerLiving;
    }
}

CConditionLiving* CConditionLiving::Clone() const
{
    return nullptr;
}

CString CConditionLiving::GetCategory() const
{
    return CString();
}

BOOL CConditionLiving::Evaluate(float /*dt*/)
{
    return FALSE;
}
