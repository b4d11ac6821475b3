#include "mission/CConditionCheat.h"

#include "engine/CCheat.h"
#include "core/DataLine.h"

CCondition* CConditionCheat::Clone() const
{
    auto* copy = new CConditionCheat;
    copy->CopyFrom(*this);
    return copy;
}

CString CConditionCheat::GetCategory() const
{
    return "<Cheat>";
}

BOOL CConditionCheat::Evaluate(float /*dt*/)
{
    CStringArray fields;
    const int count = SplitText(fields);
    if (count >= 3 && fields[0] == "[Enable]") {
        const CCheat* cheat = CCheat::GetInstance();
        const bool enabled = cheat->IsEnabled(cheat->FindId(fields[1])) != FALSE;
        return enabled == (ParseBool(fields[2]) != FALSE) ? TRUE : FALSE;
    }
    // Unknown keywords and short lines never block a mission.
    return TRUE;
}
