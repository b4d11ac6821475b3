/*
 * Compares the distance between the owner and a named entity with a limit. Evaluate resolves the
 * name, the limit and the operator through the owner's LivingState, then measures from centre to
 * centre.
 */
#include "entity/CConditionLivingTarget.h"

#include "core/MathUtil.h"
#include "core/TKeywordList.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"

namespace {

// Every keyword this interpreter matches, in the order it tries them.
constexpr TKeywordList kKeywords{
    "[EntityDistance]",
};

consteval const char* K(std::string_view word)
{
    return kKeywords.Known(word);
}

}  // namespace

BOOL CConditionLivingTarget::Evaluate(float /*dt*/)
{
    // Tested before the keyword, so without an owner even an unknown keyword answers FALSE.
    if (m_pOwnerLiving == nullptr)
        return FALSE;
    CStringArray fields;
    const int count = SplitText(fields);
    const CString keyword = count > 0 ? fields[0] : CString();

    if (keyword == K("[EntityDistance]") && count >= 4) {
        const CActionLiving& state = m_pOwnerLiving->GetActionLiving();
        const CEntity* other = CEntityManager::GetInstance()->FindEntity(state.GetStateString(fields[1]));
        if (other == nullptr)
            return FALSE;
        const double distance = DoubleVectorLength(m_pOwnerLiving->GetCenter() - other->GetCenter());
        // The distance is the left operand: 300 against a limit of 500 satisfies "Less". It is
        // compared in position units, with no scaling of the limit.
        return CompareByOperator(distance, static_cast<double>(state.GetStateFloat(fields[2])),
                                 state.GetStateString(fields[3]));
    }
    return TRUE;
}

std::span<const char* const> CConditionLivingTarget::Keywords()
{
    return kKeywords.All();
}
