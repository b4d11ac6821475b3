/*
 * Carries out one script line against an entity that is looked up by name on every run, so no
 * pointer to it is kept between frames. The line is split and its first field compared with the
 * known keywords; the demo wait comes first because it takes no argument. The animation, HP and
 * face keywords need the entity's runner, and without one they are dropped yet still count as
 * done. A line that matches nothing goes whole to the entity's own text reader. The name is the
 * only state added to the base event, so copying and storing must carry it along.
 */
#include "mission/CEventEntity.h"

#include "core/DataLine.h"
#include "core/TKeywordList.h"
#include "engine/CStateManager.h"
#include "entity/CAction.h"
#include "entity/CEntity.h"
#include "entity/CEntityManager.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CStringArray.h"

#include <cstring>

namespace {

// Every keyword this interpreter matches, in the order it tries them.
constexpr TKeywordList kKeywords{
    "[ActionWait]",
    "[DemoAnimation]",
    "[SetChildFormation]",
    "[MaxHp]",
    "[Hp]",
    "[AddHp]",
    "[FaceImage]",
};

consteval const char* K(std::string_view word)
{
    return kKeywords.Known(word);
}

// The comparison is exact, case included.
BOOL Is(const CString& keyword, const char* text)
{
    return std::strcmp(keyword, text) == 0 ? TRUE : FALSE;
}

// HP never rises above the maximum; there is no lower bound.
void SetCappedHp(CEntity* entity, float hp)
{
    // With a maximum of 200, an HP of 250 is stored as 200, while -10 is stored as it is.
    entity->SetHp(hp < entity->GetMaxHp() ? hp : entity->GetMaxHp());
}

}  // namespace

void CEventEntity::CopyFrom(const CEvent& other)
{
    CEvent::CopyFrom(other);
    // From an event of another class only the base part is taken, and the name here stays
    // unchanged.
    if (const auto* entity = dynamic_cast<const CEventEntity*>(&other))
        m_strEntityName = entity->m_strEntityName;
}

CEvent* CEventEntity::Clone() const
{
    auto* copy = new CEventEntity;
    copy->CopyFrom(*this);
    return copy;
}

BOOL CEventEntity::Serialize(CArchive& ar)
{
    if (!CEvent::Serialize(ar))
        return FALSE;
    if (ar.IsStoring())
        ar << m_strEntityName;
    else
        ar >> m_strEntityName;
    return !ar.IsFailed();
}

CString CEventEntity::GetCategory() const
{
    return m_strEntityName;
}

BOOL CEventEntity::Execute(float /*dt*/)
{
    CEntity* entity = CEntityManager::GetInstance()->FindEntity(m_strEntityName);
    if (entity == nullptr)
        return TRUE;

    CStringArray fields;
    const int count = SplitText(fields);
    const CString keyword = count > 0 ? fields[0] : CString();
    CAction* runner = entity->GetAction();

    // Without a runner there is nothing to wait for, so the line is done.
    if (Is(keyword, K("[ActionWait]")))
        return runner != nullptr && runner->IsDemo() ? FALSE : TRUE;
    // The other keywords read their one argument; without it the line falls through to
    // the entity's own record reader, which finds nothing to set.
    if (count > 1) {
        if (Is(keyword, K("[DemoAnimation]"))) {
            if (runner != nullptr) {
                // The running script is stopped before the new one is loaded; "[ActionWait]" can
                // then wait on the demo begun here.
                runner->Stop();
                runner->LoadScript(fields[1]);
                runner->RunScript();
            }
            return TRUE;
        }
        if (Is(keyword, K("[SetChildFormation]"))) {
            CStringArray group;
            group.Add("[ChildFormation]");
            group.Add(fields[1]);
            entity->LoadText(0, group);
            return TRUE;
        }
        if (Is(keyword, K("[MaxHp]"))) {
            if (runner != nullptr) {
                const float hp = ParseFloat(fields[1]);
                // HP is set to the new maximum as well, so a wounded entity comes out with full
                // HP.
                entity->SetMaxHp(hp);
                entity->SetHp(hp);
            }
            return TRUE;
        }
        if (Is(keyword, K("[Hp]"))) {
            if (runner != nullptr)
                SetCappedHp(entity, ParseFloat(fields[1]));
            return TRUE;
        }
        if (Is(keyword, K("[AddHp]"))) {
            // The argument is a share of the maximum, not points: with 150 of 200 HP, 0.5 adds 100
            // and the cap brings 250 down to 200.
            if (runner != nullptr)
                SetCappedHp(entity, entity->GetHp() + ParseFloat(fields[1]) * entity->GetMaxHp());
            return TRUE;
        }
        if (Is(keyword, K("[FaceImage]"))) {
            if (runner != nullptr)
                entity->SetFaceImage(CStateManager::GetInstance()->GetState(fields[1]));
            return TRUE;
        }
    }
    entity->LoadText(0, fields);
    return TRUE;
}

void CEventEntity::SetEntityName(const char* name)
{
    m_strEntityName = name;
}

std::span<const char* const> CEventEntity::Keywords()
{
    return kKeywords.All();
}
