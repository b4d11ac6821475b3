#include "entity/CConditionLivingOwner.h"

#include "core/DataLine.h"
#include "entity/CEntityLiving.h"

BOOL CConditionLivingOwner::Evaluate(float /*dt*/)
{
    if (m_pOwnerLiving == nullptr)
        return FALSE;
    CStringArray fields;
    const int count = SplitText(fields);
    const CString keyword = count > 0 ? fields[0] : CString();
    if (keyword == "[IsGround]" && count >= 2)
        return (m_pOwnerLiving->IsGround() ? TRUE : FALSE) == ParseBool(fields[1]);
    return FALSE;
}
