#include "mission/CEventMissionLiving.h"

#include "core/MathUtil.h"
#include "core/TKeywordList.h"
#include "engine/CGeneral.h"
#include "engine/CStateManager.h"
#include "entity/CAction.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "entity/CLivingManager.h"
#include "render/CBoneManager.h"
#include "render/CPartsManager.h"

#include <cstring>
#include <vector>

namespace {

enum Keyword {
    kBorn,
    kSetClan,
    kSetTargetClan,
    kSetPosture,
    kActive,
    kDemoAnimation,
    kActionWait,
    kUserInput,
    kAddDemoEffect,
    kStorePosition,
    kSetPosition,
    kCameraReset,
    kInertia,
    kTargetPlayer,
    kSetStateString,
    kGetStateString,
    kFaceImage,
    kSetHp,
    kNone,
};

struct TKeywordRow {
    const char* text;
    int fields;  // keyword included
};

const TKeywordRow kKeywords[kNone] = {
    {"[Born]", 3},           {"[SetClan]", 3},        {"[SetTargetClan]", 3}, {"[SetPosture]", 3},
    {"[Active]", 3},         {"[DemoAnimation]", 3},  {"[ActionWait]", 2},    {"[UserInput]", 3},
    {"[AddDemoEffect]", 3},  {"[StorePosition]", 3},  {"[SetPosition]", 5},   {"[CameraReset]", 2},
    {"[Inertia]", 5},        {"[TargetPlayer]", 2},   {"[SetStateString]", 4}, {"[GetStateString]", 4},
    {"[FaceImage]", 3},      {"[SetHp]", 3},
};

// A line with too few fields for a keyword goes on to the next one, so it ends at kNone.
Keyword FindKeyword(const CString& keyword, int fields)
{
    for (int i = 0; i < kNone; ++i) {
        if (fields >= kKeywords[i].fields && std::strcmp(keyword, kKeywords[i].text) == 0)
            return static_cast<Keyword>(i);
    }
    return kNone;
}

float PostureDegrees(const CString& direction)
{
    if (std::strcmp(direction, "Right") == 0)
        return 270.0f;
    if (std::strcmp(direction, "Back") == 0)
        return 180.0f;
    if (std::strcmp(direction, "Left") == 0)
        return 90.0f;
    return 0.0f;
}

}  // namespace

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
    const Keyword keyword = FindKeyword(count > 0 ? fields[0] : CString(), count);
    if (keyword == kNone)
        return TRUE;
    if (keyword == kBorn) {
        BornLiving(1, fields);
        return TRUE;
    }
    if (keyword == kTargetPlayer) {
        // The name is taken as written: no state lookup.
        CEntityManager::GetInstance()->SetPlayerName(fields[1]);
        return TRUE;
    }

    CStateManager* store = CStateManager::GetInstance();
    int next = 1;
    auto text = [&]() { return store->GetState(fields[next++]); };
    auto number = [&]() { return store->GetFloat(fields[next++]); };
    auto flag = [&]() { return store->GetBool(fields[next++]); };
    auto literal = [&]() { return fields[next++]; };

    CEntity* entity = CEntityManager::GetInstance()->FindEntity(text());
    if (entity == nullptr)
        return TRUE;
    // Some keywords reach the living's own parts: on another kind of entity they do nothing.
    auto* living = dynamic_cast<CEntityLiving*>(entity);

    switch (keyword) {
    case kSetClan:
        entity->SetClan(static_cast<DWORD>(static_cast<int>(number())));
        break;
    case kSetTargetClan:
        entity->SetTargetClan(static_cast<DWORD>(static_cast<int>(number())));
        break;
    case kSetPosture: {
        D3DXMATRIX rotation;
        D3DXMatrixRotationY(&rotation, PostureDegrees(text()) * kLivingDegreeToRadian);
        entity->SetMatrix(rotation);
        break;
    }
    case kActive:
        entity->SetFrozen(flag() ? FALSE : TRUE);
        break;
    case kDemoAnimation: {
        const CString file = text();
        if (CAction* action = entity->GetAction()) {
            action->Stop();
            action->LoadScript(file);
            action->RunScript();
        }
        break;
    }
    case kActionWait: {
        const CAction* action = entity->GetAction();
        return action != nullptr && action->IsDemo() ? FALSE : TRUE;
    }
    case kUserInput: {
        const BOOL on = flag();
        if (living != nullptr)
            living->SetPlayer(on);
        break;
    }
    case kAddDemoEffect: {
        const CString file = text();
        if (living != nullptr)
            living->GetDemoEffects().Add(file);
        break;
    }
    case kStorePosition: {
        store->SetVector(literal(), entity->GetPosition());
        break;
    }
    case kSetPosition: {
        const float x = number();
        const float y = number();
        const float z = number();
        entity->SetFixedPosition(CDoubleVector(x * 4096.0, y * 4096.0, z * 4096.0));
        if (living != nullptr)
            living->ResetCameraPath();
        break;
    }
    case kCameraReset:
        if (living != nullptr)
            living->ResetCamera();
        break;
    case kInertia: {
        const float x = number();
        const float y = number();
        const float z = number();
        entity->SetInertia(CDoubleVector(x, y, z));
        break;
    }
    case kSetStateString: {
        const CString key = literal();
        const CString value = text();
        if (living != nullptr)
            living->GetActionLiving().SetStateString(key, value);
        break;
    }
    case kGetStateString: {
        const CString key = literal();
        const CString target = literal();
        if (living != nullptr)
            store->SetState(target, living->GetActionLiving().GetStateString(key));
        break;
    }
    case kFaceImage:
        entity->SetFaceImage(text());
        break;
    case kSetHp: {
        // Capped at the maximum; there is no lower bound.
        const float hp = number();
        entity->SetHp(hp < entity->GetMaxHp() ? hp : entity->GetMaxHp());
        break;
    }
    case kBorn:
    case kTargetPlayer:
    case kNone:
        break;
    }
    return TRUE;
}

void CEventMissionLiving::BornLiving(int index, const CStringArray& fields)
{
    auto* living = new CEntityLiving;
    WORD at = static_cast<WORD>(index);
    living->ParseNameAndPosition(at, fields);
    living->LoadText(at, fields);
    // A living of a type living.txt does not define has no actions and no model: it would
    // hang unseen where it is born and never move. It is not borne, and the line says why.
    // (A living given no type at all stays what it is: a bare entity scripts may place.)
    const CString type = living->GetLivingType();
    const BOOL typed = living->HasLivingType();
    if (typed && CLivingManager::GetInstance()->FindByName(type) == nullptr) {
        // A living file that could not be used has been named once for all of its types.
        if (!CLivingManager::GetInstance()->IsFileUnusable()) {
            CString line;
            line.Format("Living type not found : %s : %s", CLivingManager::GetInstance()->GetFileName().GetString(),
                        type.GetString());
            CGeneral::GetInstance()->AddMessageOnce(line);
        }
        delete living;
        return;
    }
    living->Reset();
    // A type whose model is missing still acts, but is not seen: say so.
    const CString model = living->GetRootModel();
    // An unusable model list has been named once for all of its models.
    if (typed && !CBoneManager::GetInstance()->IsListUnusable() &&
        CBoneManager::GetInstance()->FindModel(model) == CBoneManager::kNoModel &&
        CPartsManager::GetInstance()->GetPartsType(living->GetRootPartsId()) == 0) {
        CString line;
        line.Format("Model not found : %s (%s)", model.GetString(), type.GetString());
        CGeneral::GetInstance()->AddMessageOnce(line);
    }
    living->UpdateAction(0.0f);
    CEntityManager::GetInstance()->Add(living);
}

std::span<const char* const> CEventMissionLiving::Keywords()
{
    static const std::vector<const char*> words =
        KeywordTexts(kKeywords, [](const TKeywordRow& row) { return row.text; });
    return words;
}
