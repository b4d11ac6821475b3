#include "entity/CEventLivingLivingState.h"

#include "core/TKeywordList.h"
#include "engine/CStateManager.h"
#include "engine/TStateArithmetic.h"
#include "entity/CEntityLiving.h"

#include <algorithm>

namespace {

// Every keyword this interpreter matches, in the order it tries them.
constexpr auto kKeywords = JoinKeywords(kStateArithmeticKeywords, TKeywordList{
    "[SetStateFromMissionState]",
    "[SateUpdateFallPower]",
});

consteval const char* K(std::string_view word)
{
    return kKeywords.Known(word);
}

// The living's own state under the mission state store's names, for the shared arithmetic.
struct LivingStateStore {
    CActionLiving& state;
    CString GetState(const char* key) const { return state.GetStateString(key); }
    float GetFloat(const char* key) const { return state.GetStateFloat(key); }
    BOOL GetBool(const char* key) const { return state.GetStateBool(key); }
    void SetState(const char* key, const char* value) { state.SetStateString(key, value); }
    void SetFloat(const char* key, float value) { state.SetStateFloat(key, value); }
    void SetBool(const char* key, BOOL value) { state.SetStateBool(key, value); }
};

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

    LivingStateStore own{state};
    if (TStateArithmetic<LivingStateStore>::Run(own, fields, count))
        return 1;
    if (count >= 3 && keyword == K("[SetStateFromMissionState]")) {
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
