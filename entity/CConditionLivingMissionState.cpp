/*
 * Decides one condition line by reading the mission state store. Evaluate splits the line, lets
 * the first field pick the test and takes the state, the value and the operator from the fields
 * after it. The field count includes the keyword, so 4 means three arguments.
 */
#include "entity/CConditionLivingMissionState.h"

#include "core/DataLine.h"
#include "core/DebugUtil.h"
#include "core/MathUtil.h"
#include "core/TKeywordList.h"
#include "engine/CStateManager.h"

namespace {

// Every keyword this interpreter matches, in the order it tries them.
constexpr TKeywordList kKeywords{
    "[GetStateString]",
    "[GetStateFloat]",
    "[GetStateBool]",
};

consteval const char* K(std::string_view word)
{
    return kKeywords.Known(word);
}

}  // namespace

BOOL CConditionLivingMissionState::Evaluate(float /*dt*/)
{
    CStringArray fields;
    const int count = SplitText(fields);
    const CString keyword = count > 0 ? fields[0] : CString();
    const CStateManager* store = CStateManager::GetInstance();

    if (keyword == K("[GetStateString]") && count >= 4)
        return CompareTextByOperator(store->GetState(fields[1]), store->GetState(fields[2]), fields[3]);
    if (keyword == K("[GetStateFloat]") && count >= 4) {
        const float value = store->GetFloat(fields[1]);
        // This value is parsed as a literal number and not looked up in the store, unlike the
        // second operand of the string form.
        const float operand = ParseFloat(fields[2]);
        return CompareByOperator(static_cast<double>(value), static_cast<double>(operand), fields[3]);
    }
    if (keyword == K("[GetStateBool]") && count >= 3)
        return ParseBool(fields[2]) == (store->GetBool(fields[1]) ? TRUE : FALSE);
    return TRUE;
}

std::span<const char* const> CConditionLivingMissionState::Keywords()
{
    return kKeywords.All();
}
