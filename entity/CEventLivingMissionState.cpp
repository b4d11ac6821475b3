#include "entity/CEventLivingMissionState.h"

#include "core/DataLine.h"
#include "core/MathUtil.h"
#include "entity/CEntityLiving.h"
#include "mission/CStateManager.h"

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

    if (count >= 3 && keyword == "[SetStateString]") {
        store->SetState(key, store->GetState(fields[2]));
    } else if (count >= 3 && keyword == "[SetStateFloat]") {
        store->SetFloat(key, store->GetFloat(fields[2]));
    } else if (count >= 3 && keyword == "[SetStateBool]") {
        store->SetBool(key, store->GetBool(fields[2]));
    } else if (count >= 4 && keyword == "[AddStateFloat]") {
        store->SetFloat(key, store->GetFloat(fields[2]) + store->GetFloat(fields[3]));
    } else if (count >= 4 && keyword == "[SubStateFloat]") {
        store->SetFloat(key, store->GetFloat(fields[2]) - store->GetFloat(fields[3]));
    } else if (count >= 4 && keyword == "[MulStateFloat]") {
        store->SetFloat(key, store->GetFloat(fields[2]) * store->GetFloat(fields[3]));
    } else if (count >= 4 && keyword == "[DevStateFloat]") {
        store->SetFloat(key, GuardedQuotient(store->GetFloat(fields[2]), store->GetFloat(fields[3])));
    } else if (count >= 4 && keyword == "[SetStateRandomFloat]") {
        store->SetFloat(key, RandomBetween(ParseFloat(fields[2]), ParseFloat(fields[3])));
    } else if (count >= 4 && keyword == "[SetStateRandomInt]") {
        store->SetFloat(key, RandomWholeBetween(ParseFloat(fields[2]), ParseFloat(fields[3])));
    } else if (count >= 3 && keyword == "[SetStateFromLivingState]") {
        store->SetState(key, state.GetOwnerStateString(fields[2]));
    } else if (count >= 2 && keyword == "[SetStateFromHp]") {
        store->SetFloat(key, m_pOwnerLiving->GetHp());
    } else if (count >= 2 && keyword == "[StorePosition]") {
        store->SetVector(fields[1], m_pOwnerLiving->GetPosition());
    } else if (count >= 2 && keyword == "[StorePosture]") {
        store->SetVector(fields[1], m_pOwnerLiving->GetDirection());
    }
    return 1;
}
