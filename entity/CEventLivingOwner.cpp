#include "entity/CEventLivingOwner.h"

#include "entity/CEntityLiving.h"

int CEventLivingOwner::ExecuteLiving(float /*dt*/, CLivingActionControl* /*control*/)
{
    if (m_pOwnerLiving == nullptr)
        return 1;
    CStringArray fields;
    const int count = SplitText(fields);
    const CString keyword = count > 0 ? fields[0] : CString();
    if (keyword == "[ChangeAction]" && count >= 2) {
        m_pOwnerLiving->GetActionLiving().SetAction(fields[1]);
        return 0;
    }
    return 1;
}
