#include "mission/CConditionCheat.h"

#include "engine/CCheat.h"
#include "core/DataLine.h"
#include "core/TKeywordList.h"

namespace {

// Every keyword this interpreter matches, in the order it tries them.
constexpr TKeywordList kKeywords{
    "[Enable]",
};

consteval const char* K(std::string_view word)
{
    return kKeywords.Known(word);
}

}  // namespace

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
    if (count >= 3 && fields[0] == K("[Enable]")) {
        const CCheat* cheat = CCheat::GetInstance();
        const bool enabled = cheat->IsEnabled(cheat->FindId(fields[1])) != FALSE;
        return enabled == (ParseBool(fields[2]) != FALSE) ? TRUE : FALSE;
    }
    // Unknown keywords and short lines never block a mission.
    return TRUE;
}

std::span<const char* const> CConditionCheat::Keywords()
{
    return kKeywords.All();
}
