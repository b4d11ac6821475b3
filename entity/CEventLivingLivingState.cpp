#include "entity/CEventLivingLivingState.h"

#include "core/DataLine.h"
#include "core/MathUtil.h"
#include "core/TKeywordList.h"
#include "engine/CStateManager.h"
#include "entity/CEntityLiving.h"

#include <algorithm>

namespace {

// Every keyword this interpreter matches, in the order it tries them.
constexpr TKeywordList kKeywords{
    "[SetStateString]",
    "[SetStateFloat]",
    "[SetStateBool]",
    "[AddStateFloat]",
    "[SubStateFloat]",
    "[MulStateFloat]",
    "[DevStateFloat]",
    "[SetStateRandomFloat]",
    "[SetStateRandomInt]",
    "[SetStateFromMissionState]",
    "[SateUpdateFallPower]",
};

consteval const char* K(std::string_view word)
{
    return kKeywords.Known(word);
}

}  // namespace

int CEventLivingLivingState::ExecuteLiving(float /*dt*/, CLivingActionControl* /*control*/)
{
    if (m_pOwnerLiving == nullptr)
        return 1;
    CStringArray fields;
    const int count = SplitText(fields);
    const CString keyword = count > 0 ? fields[0] : CString();
    CActionLiving& state = m_pOwnerLiving->GetActionLiving();
    // The key written is taken as it stands; the values go through the LivingState.
    const char* key = count >= 2 ? static_cast<const char*>(fields[1]) : "";

    if (count >= 3 && keyword == K("[SetStateString]")) {
        state.SetStateString(key, state.GetStateString(fields[2]));
    } else if (count >= 3 && keyword == K("[SetStateFloat]")) {
        state.SetStateFloat(key, state.GetStateFloat(fields[2]));
    } else if (count >= 3 && keyword == K("[SetStateBool]")) {
        state.SetStateBool(key, state.GetStateBool(fields[2]));
    } else if (count >= 4 && keyword == K("[AddStateFloat]")) {
        state.SetStateFloat(key, state.GetStateFloat(fields[2]) + state.GetStateFloat(fields[3]));
    } else if (count >= 4 && keyword == K("[SubStateFloat]")) {
        state.SetStateFloat(key, state.GetStateFloat(fields[2]) - state.GetStateFloat(fields[3]));
    } else if (count >= 4 && keyword == K("[MulStateFloat]")) {
        state.SetStateFloat(key, state.GetStateFloat(fields[2]) * state.GetStateFloat(fields[3]));
    } else if (count >= 4 && keyword == K("[DevStateFloat]")) {
        state.SetStateFloat(key, GuardedQuotient(state.GetStateFloat(fields[2]), state.GetStateFloat(fields[3])));
    } else if (count >= 4 && keyword == K("[SetStateRandomFloat]")) {
        state.SetStateFloat(key, RandomBetween(ParseFloat(fields[2]), ParseFloat(fields[3])));
    } else if (count >= 4 && keyword == K("[SetStateRandomInt]")) {
        state.SetStateFloat(key, RandomWholeBetween(ParseFloat(fields[2]), ParseFloat(fields[3])));
    } else if (count >= 3 && keyword == K("[SetStateFromMissionState]")) {
        state.SetStateString(key, CStateManager::GetInstance()->GetState(fields[2]));
    } else if (keyword == K("[SateUpdateFallPower]")) {
        const float fall = static_cast<float>(m_pOwnerLiving->GetInertia().y);
        state.SetStateFloat("FallPower", std::min(state.GetStateFloat("FallPower"), fall));
    }
    return 1;
}

std::span<const char* const> CEventLivingLivingState::Keywords()
{
    return kKeywords.All();
}
