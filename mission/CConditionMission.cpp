#include "mission/CConditionMission.h"

CCondition* CConditionMission::Clone() const
{
    auto* copy = new CConditionMission;
    copy->CopyFrom(*this);
    return copy;
}

CString CConditionMission::GetCategory() const
{
    return "<Mission>";
}

BOOL CConditionMission::Evaluate(float /*dt*/)
{
    CStringArray fields;
    if (SplitText(fields) >= 1 && fields[0] == "[OneShot]") {
        // The mission asks for the flag before it evaluates, so the abort can only come
        // at a later check.
        SetOneShot(TRUE);
    }
    return TRUE;
}
