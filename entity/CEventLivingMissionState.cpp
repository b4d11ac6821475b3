/*
 * Writes the shared mission state from an event line. The owner's name is filled into the
 * arguments first, then the shared arithmetic gets the line, and only what it does not handle
 * reaches the keywords that copy the owner's state, HP, position or direction into the store.
 */
#include "entity/CEventLivingMissionState.h"

#include "core/TKeywordList.h"
#include "engine/CStateManager.h"
#include "engine/TStateArithmetic.h"
#include "entity/CEntityLiving.h"

namespace {

// Every keyword this interpreter matches, in the order it tries them.
constexpr auto kKeywords = JoinKeywords(kStateArithmeticKeywords, TKeywordList{
    "[SetStateFromLivingState]",
    "[SetStateFromHp]",
    "[StorePosition]",
    "[StorePosture]",
});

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
    // Points into the string in fields[1], so it has to be taken after the expansion above, and
    // that field must stay unchanged while the key is in use.
    const char* key = count >= 2 ? static_cast<const char*>(fields[1]) : "";

    // A true answer means the line is dealt with, so the branches below are skipped.
    if (TStateArithmetic<CStateManager>::Run(*store, fields, count))
        return 1;
    if (count >= 3 && keyword == K("[SetStateFromLivingState]")) {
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
