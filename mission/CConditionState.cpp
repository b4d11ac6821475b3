/*
 * Answers a condition line by reading one named value from the shared state store and comparing it
 * with a reference written in the line. The keyword picks the type of comparison: text, number or
 * truth value. Evaluation only reads the store.
 */
#include "mission/CConditionState.h"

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

CCondition* CConditionState::Clone() const
{
    auto* copy = new CConditionState;
    copy->CopyFrom(*this);
    return copy;
}

CString CConditionState::GetCategory() const
{
    return "<State>";
}

BOOL CConditionState::Evaluate(float /*dt*/)
{
    CStringArray fields;
    const int count = SplitText(fields);
    const CStateManager* store = CStateManager::GetInstance();

    // Only the variable goes through the store; the reference values are literals.
    if (count >= 4 && fields[0] == K("[GetStateString]"))
        return CompareTextByOperator(store->GetState(fields[1]), fields[2], fields[3]);
    // The stored value is the left operand and the literal the right, so swapping them would turn
    // round any ordering operator.
    if (count >= 4 && fields[0] == K("[GetStateFloat]")) {
        const float value = store->GetFloat(fields[1]);
        const float reference = ParseFloat(fields[2]);
        return CompareByOperator(static_cast<double>(value), static_cast<double>(reference), fields[3]);
    }
    // Three fields are enough, as no operator follows. Both sides become bool first, so a BOOL of
    // 2 still equals TRUE.
    if (count >= 3 && fields[0] == K("[GetStateBool]")) {
        const bool value = store->GetBool(fields[1]) != FALSE;
        return value == (ParseBool(fields[2]) != FALSE) ? TRUE : FALSE;
    }
    return TRUE;
}

std::span<const char* const> CConditionState::Keywords()
{
    return kKeywords.All();
}
