/*
 * Turns one event line into a switch command for CCheat; a line that is empty or has another
 * keyword passes without effect.
 */
#include "entity/CEventLivingCheat.h"

#include "core/MathUtil.h"
#include "core/TKeywordList.h"
#include "engine/CCheat.h"
#include "engine/CStateManager.h"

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

int CEventLivingCheat::ExecuteLiving(float /*dt*/, CLivingActionControl* /*control*/)
{
    CStringArray fields;
    const int count = SplitText(fields);
    if (count < 1 || fields[0] != K("[SetParam]"))
        return 1;
    CString command = count >= 2 ? fields[1] : CString();
    if (count >= 3 && !fields[2].IsEmpty()) {
        const float value = CStateManager::GetInstance()->GetFloat(fields[2]);
        // Built from fields[1], since Format overwrites command itself. A command "Foo" with a
        // value that reads as 2.7 becomes "Foo2".
        command.Format("%s%d", static_cast<const char*>(fields[1]), TruncateToInt(value));
    }
    CCheat::GetInstance()->ApplyCommand(command);
    return 1;
}

std::span<const char* const> CEventLivingCheat::Keywords()
{
    return kKeywords.All();
}
