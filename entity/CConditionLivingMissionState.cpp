#include "entity/CConditionLivingMissionState.h"

#include "core/DataLine.h"
#include "core/DebugUtil.h"
#include "core/MathUtil.h"
#include "mission/CStateManager.h"

BOOL CConditionLivingMissionState::Evaluate(float /*dt*/)
{
    CStringArray fields;
    const int count = SplitText(fields);
    const CString keyword = count > 0 ? fields[0] : CString();
    const CStateManager* store = CStateManager::GetInstance();

    if (keyword == "[GetStateString]" && count >= 4)
        return CompareTextByOperator(store->GetState(fields[1]), store->GetState(fields[2]), fields[3]);
    if (keyword == "[GetStateFloat]" && count >= 4) {
        const float value = store->GetFloat(fields[1]);
        const float operand = ParseFloat(fields[2]);
        return CompareByOperator(static_cast<double>(value), static_cast<double>(operand), fields[3]);
    }
    if (keyword == "[GetStateBool]" && count >= 3)
        return ParseBool(fields[2]) == (store->GetBool(fields[1]) ? TRUE : FALSE);
    return TRUE;
}
