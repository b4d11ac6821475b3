#include "mission/CConditionMission.h"

#include "core/TKeywordList.h"

namespace {

// Every keyword this interpreter matches, in the order it tries them.
constexpr TKeywordList kKeywords{
    "[OneShot]",
};

consteval const char* K(std::string_view word)
{
    return kKeywords.Known(word);
}

}  // namespace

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
    if (SplitText(fields) >= 1 && fields[0] == K("[OneShot]")) {
        // The mission asks for the flag before it evaluates, so the abort can only come
        // at a later check.
        SetOneShot(TRUE);
    }
    return TRUE;
}

std::span<const char* const> CConditionMission::Keywords()
{
    return kKeywords.All();
}
