#include "entity/CConditionLivingLivingState.h"

#include "core/DataLine.h"
#include "core/DebugUtil.h"
#include "core/MathUtil.h"
#include "entity/CEntityLiving.h"

BOOL CConditionLivingLivingState::Evaluate(float /*dt*/)
{
    if (m_pOwnerLiving == nullptr)
        return FALSE;
    CStringArray fields;
    const int count = SplitText(fields);
    const CString keyword = count > 0 ? fields[0] : CString();
    const CActionLiving& state = m_pOwnerLiving->GetActionLiving();

    if (keyword == "[GetStateString]" && count >= 4)
        return CompareTextByOperator(state.GetStateString(fields[1]), state.GetStateString(fields[2]), fields[3]);
    if (keyword == "[GetStateFloat]" && count >= 4) {
        const float value = state.GetStateFloat(fields[1]);
        const float operand = ParseFloat(fields[2]);
        return CompareByOperator(static_cast<double>(value), static_cast<double>(operand), fields[3]);
    }
    if (keyword == "[GetStateBool]" && count >= 3)
        return ParseBool(fields[2]) == (state.GetStateBool(fields[1]) ? TRUE : FALSE);
    return TRUE;
}
