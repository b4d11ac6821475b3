#include "entity/CEventLivingMissionState.h"

#include "core/DataLine.h"
#include "core/MathUtil.h"
#include "core/TKeywordList.h"
#include "engine/CStateManager.h"
#include "entity/CEntityLiving.h"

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
    "[SetStateFromLivingState]",
    "[SetStateFromHp]",
    "[StorePosition]",
    "[StorePosture]",
};

consteval const char* K(std::string_view word)
{
    return kKeywords.Known(word);
}

}  // namespace

int CEventLivingMissionState::ExecuteLiving(float /*dt*/, CLivingActionControl* /*control*/)
{
    if (m_pOwnerLiving == nullptr)
        return 1;
    CStringArray fields;
    const int count = SplitText(fields);
    const CString keyword = count > 0 ? fields[0] : CString();
    const CActionLiving& state = m_pOwnerLiving->GetActionLiving();
    // Keys and values are kept per living: "()" names the owner.
    for (int i = 1; i < count; ++i)
        fields[i] = state.ExpandOwnerName(fields[i]);
    CStateManager* store = CStateManager::GetInstance();
    const char* key = count >= 2 ? static_cast<const char*>(fields[1]) : "";

    if (count >= 3 && keyword == K("[SetStateString]")) {
        store->SetState(key, store->GetState(fields[2]));
    } else if (count >= 3 && keyword == K("[SetStateFloat]")) {
        store->SetFloat(key, store->GetFloat(fields[2]));
    } else if (count >= 3 && keyword == K("[SetStateBool]")) {
        store->SetBool(key, store->GetBool(fields[2]));
    } else if (count >= 4 && keyword == K("[AddStateFloat]")) {
        store->SetFloat(key, store->GetFloat(fields[2]) + store->GetFloat(fields[3]));
    } else if (count >= 4 && keyword == K("[SubStateFloat]")) {
        store->SetFloat(key, store->GetFloat(fields[2]) - store->GetFloat(fields[3]));
    } else if (count >= 4 && keyword == K("[MulStateFloat]")) {
        store->SetFloat(key, store->GetFloat(fields[2]) * store->GetFloat(fields[3]));
    } else if (count >= 4 && keyword == K("[DevStateFloat]")) {
        store->SetFloat(key, GuardedQuotient(store->GetFloat(fields[2]), store->GetFloat(fields[3])));
    } else if (count >= 4 && keyword == K("[SetStateRandomFloat]")) {
        store->SetFloat(key, RandomBetween(ParseFloat(fields[2]), ParseFloat(fields[3])));
    } else if (count >= 4 && keyword == K("[SetStateRandomInt]")) {
        store->SetFloat(key, RandomWholeBetween(ParseFloat(fields[2]), ParseFloat(fields[3])));
    } else if (count >= 3 && keyword == K("[SetStateFromLivingState]")) {
        store->SetState(key, state.GetOwnerStateString(fields[2]));
    } else if (count >= 2 && keyword == K("[SetStateFromHp]")) {
        store->SetFloat(key, m_pOwnerLiving->GetHp());
    } else if (count >= 2 && keyword == K("[StorePosition]")) {
        store->SetVector(fields[1], m_pOwnerLiving->GetPosition());
    } else if (count >= 2 && keyword == K("[StorePosture]")) {
        store->SetVector(fields[1], m_pOwnerLiving->GetDirection());
    }
    return 1;
}

std::span<const char* const> CEventLivingMissionState::Keywords()
{
    return kKeywords.All();
}
