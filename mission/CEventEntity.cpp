#include "mission/CEventEntity.h"

void CEventEntity::CopyFrom(const CEvent& other)
{
    CEvent::CopyFrom(other);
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
    return CEvent::Serialize(ar);
}

CString CEventEntity::GetCategory() const
{
    return m_strEntityName;
}

BOOL CEventEntity::Execute(float /*dt*/)
{
    return TRUE;
}

void CEventEntity::SetEntityName(const char* name)
{
    m_strEntityName = name;
}
