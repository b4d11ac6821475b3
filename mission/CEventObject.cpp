#include "mission/CEventObject.h"

CEvent* CEventObject::Clone() const
{
    auto* copy = new CEventObject;
    copy->CopyFrom(*this);
    return copy;
}

CString CEventObject::GetCategory() const
{
    return "<Object>";
}

BOOL CEventObject::Execute(float /*dt*/)
{
    return TRUE;
}

void CEventObject::LoadMap(const char* /*name*/) {}
