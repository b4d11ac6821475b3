/*
 * Decides one condition from its text: the line is split, its first field is matched against the
 * keyword table, and an item count is compared with a literal number.
 */
#include "mission/CConditionItem.h"

#include "core/DataLine.h"
#include "core/MathUtil.h"
#include "core/TKeywordList.h"
#include "mission/CItemManager.h"

namespace {

// Every keyword this interpreter matches, in the order it tries them.
constexpr TKeywordList kKeywords{
    "[Equip]",
};

consteval const char* K(std::string_view word)
{
    return kKeywords.Known(word);
}

}  // namespace

CCondition* CConditionItem::Clone() const
{
    auto* copy = new CConditionItem;
    copy->CopyFrom(*this);
    return copy;
}

CString CConditionItem::GetCategory() const
{
    return "<Item>";
}

BOOL CConditionItem::Evaluate(float /*dt*/)
{
    CStringArray fields;
    const int count = SplitText(fields);
    // The operator in fields[3] is read too, so four fields must exist. The held count is the left
    // operand, the wanted number the right.
    if (count >= 4 && fields[0] == K("[Equip]")) {
        const int have = CItemManager::GetInstance()->GetCount(fields[1]);
        const LONG wanted = ParseInt(fields[2]);
        return CompareByOperator(static_cast<double>(have), static_cast<double>(wanted), fields[3]);
    }
    return TRUE;
}

std::span<const char* const> CConditionItem::Keywords()
{
    return kKeywords.All();
}
