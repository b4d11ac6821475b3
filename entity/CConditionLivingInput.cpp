#include "entity/CConditionLivingInput.h"

#include "core/DataLine.h"
#include "core/DebugUtil.h"
#include "engine/CInput.h"
#include "entity/CEntityLiving.h"

BOOL CConditionLivingInput::Evaluate(float /*dt*/)
{
    if (m_pOwnerLiving == nullptr)
        return FALSE;
    CStringArray fields;
    const int count = SplitText(fields);
    const CString keyword = count > 0 ? fields[0] : CString();
    const BOOL player = m_pOwnerLiving->IsPlayer();

    if ((keyword == "[Press]" || keyword == "[Edge]" || keyword == "[UpEdge]") && count >= 4) {
        const CString& key = fields[1];
        BOOL value = FALSE;
        if (!key.IsEmpty()) {
            const BYTE slot = ActionSlotByLetter(key[0]);
            int state = 0;
            if (keyword == "[Press]")
                state = IsActionDown(slot);
            else if (keyword == "[Edge]")
                state = IsActionPressed(slot);
            else
                state = IsActionReleased(slot);
            value = state != 0 && player;
        }
        return CompareTextByOperator(FormatBool(value), fields[2], fields[3]);
    }
    if (keyword == "[IsUserInput]" && count >= 2)
        return ParseBool(fields[1]) == (player ? TRUE : FALSE);
    return TRUE;
}
