#include "mission/CEventCheat.h"

#include "core/MathUtil.h"
#include "core/TKeywordList.h"
#include "engine/CCheat.h"
#include "engine/CStateManager.h"

#include <cmath>

namespace {

// Every keyword this interpreter matches, in the order it tries them.
constexpr TKeywordList kKeywords{
    "[SetParam]",
};

consteval const char* K(std::string_view word)
{
    return kKeywords.Known(word);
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
    if (count >= 2 && fields[0] == K("[SetParam]")) {
        CString command = fields[1];
        if (count >= 3 && !fields[2].IsEmpty()) {
            const float value = CStateManager::GetInstance()->GetFloat(fields[2]);
            command.Format("%s%d", static_cast<const char*>(fields[1]), TruncateToInt(value));
        }
        CCheat::GetInstance()->ApplyCommand(command);
    }
    return TRUE;
}

std::span<const char* const> CEventCheat::Keywords()
{
    return kKeywords.All();
}
