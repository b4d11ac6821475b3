/*
 * Evaluates a condition line against the LivingState of the owner's action runner, read afresh on
 * each call, with the keyword choosing text, number or flag comparison.
 */
#include "entity/CConditionLivingLivingState.h"

#include "core/DataLine.h"
#include "core/DebugUtil.h"
#include "core/MathUtil.h"
#include "core/TKeywordList.h"
#include "entity/CEntityLiving.h"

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

BOOL CConditionLivingLivingState::Evaluate(float /*dt*/)
{
    if (m_pOwnerLiving == nullptr)
        return FALSE;
    CStringArray fields;
    const int count = SplitText(fields);
    const CString keyword = count > 0 ? fields[0] : CString();
    const CActionLiving& state = m_pOwnerLiving->GetActionLiving();

    // Both operands go through the state, so either may be a key or a literal; a key that was
    // never set compares as its own name.
    if (keyword == K("[GetStateString]") && count >= 4)
        return CompareTextByOperator(state.GetStateString(fields[1]), state.GetStateString(fields[2]), fields[3]);
    if (keyword == K("[GetStateFloat]") && count >= 4) {
        const float value = state.GetStateFloat(fields[1]);
        // Only the left side is looked up in the state; this operand is parsed directly as a
        // number.
        const float operand = ParseFloat(fields[2]);
        return CompareByOperator(static_cast<double>(value), static_cast<double>(operand), fields[3]);
    }
    // Three fields are enough here, because flags are tested for equality without an operator.
    if (keyword == K("[GetStateBool]") && count >= 3)
        return ParseBool(fields[2]) == (state.GetStateBool(fields[1]) ? TRUE : FALSE);
    return TRUE;
}

std::span<const char* const> CConditionLivingLivingState::Keywords()
{
    return kKeywords.All();
}
