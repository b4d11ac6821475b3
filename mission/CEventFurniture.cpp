#include "mission/CEventFurniture.h"

#include "world/CCompositeField.h"
#include "world/CFurniture.h"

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
    CStringArray fields;
    SplitText(fields);

    auto* furniture = new CFurniture;
    furniture->Prepare(0, 0);
    // Only the "[VisibleType]" group is read; name, definition and position keep the
    // constructor's defaults. A group with fewer than five values is skipped.
    furniture->ParseFurniture(0, fields);
    furniture->UpdateTransform();
    CCompositeField::GetInstance()->AddObject(furniture);
    return TRUE;
}
