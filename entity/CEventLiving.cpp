#include "entity/CEventLiving.h"


#include <cmath>

void CEventLiving::CopyFrom(const CEvent& other)
{
    // The owner living stays: a copy is given its own by the owner chain.
    CEvent::CopyFrom(other);
}

CEventLiving* CEventLiving::Clone() const
{
    return nullptr;
}

CString CEventLiving::GetCategory() const
{
    return CString();
}

BOOL CEventLiving::Execute(float /*dt*/)
{
    return TRUE;
}

CEventLiving* CEventLiving::CloneWithOwner(CEntityLiving* owner) const
{
    auto* copy = new CEventLiving;
    copy->CEventLiving::CopyFrom(*this);
    copy->m_pOwnerLiving = owner;
    return copy;
}

int CEventLiving::ExecuteLiving(float /*dt*/, CLivingActionControl* /*control*/)
{
    return 1;
}

