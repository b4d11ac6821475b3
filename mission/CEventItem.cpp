/*
 * Runs one line of item script against the item counts. Execute splits the event's text, matches
 * the first field against the keyword table and hands the rest to the item manager. Each path
 * answers done, so this event does not hold its mission.
 */
#include "mission/CEventItem.h"

#include "core/MathUtil.h"
#include "core/TKeywordList.h"
#include "engine/CStateManager.h"
#include "mission/CItemManager.h"
#include "platform/mfc/CStringArray.h"

#include <cmath>
#include <cstdint>

namespace {

// Every keyword this interpreter matches, in the order it tries them.
constexpr TKeywordList kKeywords{
    "[Get]",
    "[Drop]",
    "[SetCount]",
    "[Initialize]",
};

consteval const char* K(std::string_view word)
{
    return kKeywords.Known(word);
}

}  // namespace

CEvent* CEventItem::Clone() const
{
    auto* copy = new CEventItem;
    copy->CopyFrom(*this);
    return copy;
}

CString CEventItem::GetCategory() const
{
    return "<Item>";
}

BOOL CEventItem::Execute(float /*dt*/)
{
    CStringArray fields;
    const int count = SplitText(fields);
    // The count includes the keyword: a bare "[Initialize]" gives 1 and changes nothing.
    if (count < 2)
        return TRUE;
    CItemManager* items = CItemManager::GetInstance();
    CStateManager* states = CStateManager::GetInstance();
    const CString& keyword = fields[0];
    // Item names are used as written, while the count and the reset flag go through the state
    // manager.
    if (keyword == K("[Get]"))
        items->AddCount(fields[1], 1);
    else if (keyword == K("[Drop]"))
        items->SubCount(fields[1], 1);
    else if (keyword == K("[SetCount]") && count >= 3)
        items->SetCount(fields[1], TruncateToInt(states->GetFloat(fields[2])));
    else if (keyword == K("[Initialize]"))
        items->ResetCounts(states->GetBool(fields[1]));
    return TRUE;
}

std::span<const char* const> CEventItem::Keywords()
{
    return kKeywords.All();
}
