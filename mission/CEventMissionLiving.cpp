#include "mission/CEventMissionLiving.h"

#include "entity/CAction.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "mission/CStateManager.h"

CEvent* CEventMissionLiving::Clone() const
{
    auto* copy = new CEventMissionLiving;
    copy->CopyFrom(*this);
    return copy;
}

CString CEventMissionLiving::GetCategory() const
{
    return "<Living>";
}

BOOL CEventMissionLiving::Execute(float /*dt*/)
{
    CStringArray fields;
    const int count = SplitText(fields);
    const CString keyword = count > 0 ? fields[0] : CString();
    if (keyword == "[Born]" && count >= 3) {
        BornLiving(1, fields);
        return TRUE;
    }
    if (keyword == "[TargetPlayer]" && count >= 2) {
        // The name is taken as written: no state lookup.
        CEntityManager::GetInstance()->SetPlayerName(fields[1]);
        return TRUE;
    }
    const CStateManager* state = CStateManager::GetInstance();
    if (keyword == "[DemoAnimation]" && count >= 3) {
        CEntity* entity = CEntityManager::GetInstance()->FindEntity(state->GetState(fields[1]));
        if (entity != nullptr && entity->GetAction() != nullptr) {
            CAction* action = entity->GetAction();
            action->Stop();
            action->LoadScript(state->GetState(fields[2]));
            action->RunScript();
        }
        return TRUE;
    }
    if (keyword == "[UserInput]" && count >= 3) {
        auto* living = dynamic_cast<CEntityLiving*>(CEntityManager::GetInstance()->FindEntity(state->GetState(fields[1])));
        if (living != nullptr)
            living->SetPlayer(state->GetBool(fields[2]));
        return TRUE;
    }
    return TRUE;
}

void CEventMissionLiving::BornLiving(int index, const CStringArray& fields)
{
    auto* living = new CEntityLiving;
    WORD at = static_cast<WORD>(index);
    living->ParseNameAndPosition(at, fields);
    living->LoadText(at, fields);
    living->Reset();
    living->UpdateAction(0.0f);
    CEntityManager::GetInstance()->Add(living);
}
