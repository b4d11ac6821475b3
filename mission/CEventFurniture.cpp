#include "mission/CEventFurniture.h"

CEvent* CEventFurniture::Clone() const
{
    auto* copy = new CEventFurniture;
    copy->CopyFrom(*this);
    return copy;
}

CString CEventFurniture::GetCategory() const
{
    return "<Furniture>";
}

BOOL CEventFurniture::Execute(float /*dt*/)
{
    return TRUE;
}
