#include "entity/CEventLivingOwner.h"

#include "entity/CEntityLiving.h"
#include "entity/CLivingActionControl.h"

int CEventLivingOwner::ExecuteLiving(float /*dt*/, CLivingActionControl* control)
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
    if (keyword == "[Continue]") {
        // Checked again next frame and started over: a control that acts every frame.
        if (control != nullptr) {
            control->SetEventCursor(0);
            control->SetTriggered(FALSE);
        }
        return 0;
    }
    return 1;
}
