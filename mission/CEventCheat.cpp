#include "mission/CEventCheat.h"

#include "engine/CCheat.h"
#include "mission/CStateManager.h"

#include <climits>
#include <cmath>

namespace {

// Cut toward zero; out-of-range values saturate instead of overflowing.
int TruncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT_MAX;
    if (value <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

CEvent* CEventCheat::Clone() const
{
    auto* copy = new CEventCheat;
    copy->CopyFrom(*this);
    return copy;
}

CString CEventCheat::GetCategory() const
{
    return "<Cheat>";
}

BOOL CEventCheat::Execute(float /*dt*/)
{
    CStringArray fields;
    const int count = SplitText(fields);
    // Without a name the command would be empty and match no switch.
    if (count >= 2 && fields[0] == "[SetParam]") {
        CString command = fields[1];
        if (count >= 3 && !fields[2].IsEmpty()) {
            const float value = CStateManager::GetInstance()->GetFloat(fields[2]);
            command.Format("%s%d", static_cast<const char*>(fields[1]), TruncateToInt(value));
        }
        CCheat::GetInstance()->ApplyCommand(command);
    }
    return TRUE;
}
