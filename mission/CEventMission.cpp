/*
 * Switches missions on and off by name, waits for one to finish, and narrows the managers to the
 * owner of the event. Switching and narrowing go to the scenario and the stage manager alike,
 * while a wait looks at a single mission. Only the wait can answer FALSE, which makes the event
 * run again.
 */
#include "mission/CEventMission.h"

#include "core/DataLine.h"
#include "core/TKeywordList.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"

namespace {

// Every keyword this interpreter matches, in the order it tries them.
constexpr TKeywordList kKeywords{
    "[Enable]",
    "[MissionWait]",
    "[Solo]",
    "[XSolo]",
};

consteval const char* K(std::string_view word)
{
    return kKeywords.Known(word);
}

}  // namespace

CEvent* CEventMission::Clone() const
{
    auto* copy = new CEventMission;
    copy->CopyFrom(*this);
    return copy;
}

CString CEventMission::GetCategory() const
{
    return CString("<Mission>");
}

BOOL CEventMission::Execute(float /*dt*/)
{
    CStringArray fields;
    const int count = SplitText(fields);
    if (count < 1)
        return TRUE;
    const CString& keyword = fields[0];
    CMissionManager* scenario = CMissionManager::GetScenarioInstance();
    CMissionManager* stage = CMissionManager::GetStageInstance();

    if (keyword == K("[Enable]") && count >= 3) {
        // A reset that reaches a running mission waits for its running step (CMission).
        const BOOL enabled = ParseBool(fields[2]);
        scenario->SetEnabled(fields[1], enabled);
        stage->SetEnabled(fields[1], enabled);
        return TRUE;
    }
    if (keyword == K("[MissionWait]") && count >= 2) {
        // The stage is asked first, so its mission is the one waited on when both managers know
        // the name.
        const CMission* mission = stage->FindMission(fields[1]);
        if (!mission)
            mission = scenario->FindMission(fields[1]);
        if (!mission)
            return TRUE;
        // A disabled mission counts as finished. With 5 events, a current event of 4 still waits
        // and 5 does not.
        const BOOL unfinished =
            mission->IsEnabled() && mission->GetCurrentEvent() < mission->GetEventCount();
        return unfinished ? FALSE : TRUE;
    }
    if (keyword == K("[Solo]")) {
        // Without an owner there is no name to narrow to, so both managers stay as they are.
        if (m_pOwner) {
            const CString name = m_pOwner->GetName();
            scenario->SetSolo(name);
            stage->SetSolo(name);
        }
        return TRUE;
    }
    if (keyword == K("[XSolo]")) {
        scenario->SetSolo("");
        stage->SetSolo("");
        return TRUE;
    }
    return TRUE;
}

std::span<const char* const> CEventMission::Keywords()
{
    return kKeywords.All();
}
