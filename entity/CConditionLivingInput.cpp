/*
 * Evaluates a condition line on player input by splitting its text, matching the first field as
 * keyword and testing an action slot or whether the owner is the player.
 */
#include "entity/CConditionLivingInput.h"

#include "core/DataLine.h"
#include "core/DebugUtil.h"
#include "core/TKeywordList.h"
#include "engine/CInput.h"
#include "entity/CEntityLiving.h"

namespace {

// Every keyword this interpreter matches, in the order it tries them.
constexpr TKeywordList kKeywords{
    "[Press]",
    "[Edge]",
    "[UpEdge]",
    "[IsUserInput]",
};

consteval const char* K(std::string_view word)
{
    return kKeywords.Known(word);
}

}  // namespace

BOOL CConditionLivingInput::Evaluate(float /*dt*/)
{
    if (m_pOwnerLiving == nullptr)
        return FALSE;
    CStringArray fields;
    const int count = SplitText(fields);
    const CString keyword = count > 0 ? fields[0] : CString();
    const BOOL player = m_pOwnerLiving->IsPlayer();

    if ((keyword == K("[Press]") || keyword == K("[Edge]") || keyword == K("[UpEdge]")) && count >= 4) {
        const CString& key = fields[1];
        BOOL value = FALSE;
        if (!key.IsEmpty()) {
            // Only the first letter of the key field picks the slot; an empty field skips the
            // lookup and leaves the value FALSE.
            const BYTE slot = ActionSlotByLetter(key[0]);
            int state = 0;
            if (keyword == K("[Press]"))
                state = IsActionDown(slot);
            else if (keyword == K("[Edge]"))
                state = IsActionPressed(slot);
            else
                state = IsActionReleased(slot);
            value = state != 0 && player;
        }
        // The result is compared as text, so a line that asks for FALSE can hold for a living that
        // is not the player.
        return CompareTextByOperator(FormatBool(value), fields[2], fields[3]);
    }
    // This form has no operator: the field is parsed as a flag and must equal the player test.
    if (keyword == K("[IsUserInput]") && count >= 2)
        return ParseBool(fields[1]) == (player ? TRUE : FALSE);
    return TRUE;
}

std::span<const char* const> CConditionLivingInput::Keywords()
{
    return kKeywords.All();
}
