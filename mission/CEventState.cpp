/*
 * Runs one line of script against the store of mission variables. Execute splits the text into
 * fields, offers them first to the shared arithmetic keywords and then compares the first field
 * with its own keywords, returning TRUE on every path so that a mission never waits here.
 * FormatInt turns a number into text by a format that comes from the script, so it takes that
 * format apart and checks it before snprintf is given any of it.
 */
#include "mission/CEventState.h"

#include "core/MathUtil.h"
#include "core/TKeywordList.h"
#include "engine/CSceneManager.h"
#include "engine/CStateManager.h"
#include "engine/TStateArithmetic.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Every keyword this interpreter matches, in the order it tries them.
constexpr auto kKeywords = JoinKeywords(kStateArithmeticKeywords, TKeywordList{
    "[Reset]",
    "[Int]",
    "[FormatIntString]",
    "[Remove]",
    "[SystemSave]",
});

// Runs while compiling, so the words compared in Execute are looked up in the same table that
// Keywords() hands out and cost nothing at run time.
consteval const char* K(std::string_view word)
{
    return kKeywords.Known(word);
}

bool IsFlag(char c)
{
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}

bool IsConversion(char c)
{
    return c == 'd' || c == 'i' || c == 'u' || c == 'x' || c == 'X';
}

}  // namespace

CEvent* CEventState::Clone() const
{
    auto* copy = new CEventState;
    copy->CopyFrom(*this);
    return copy;
}

CString CEventState::GetCategory() const
{
    return "<State>";
}

BOOL CEventState::FormatInt(const char* format, int value, CString& out)
{
    out.Empty();
    if (format == nullptr)
        return FALSE;

    // The script's format never reaches printf as it is: plain text is copied here and
    // only the one checked conversion is handed over, on its own.
    std::string result;
    // Set once the one permitted conversion has been written. It refuses a second one and, after
    // the loop, a format that had none.
    bool converted = false;
    for (const char* p = format; *p != '\0';) {
        if (*p != '%') {
            result += *p++;
            continue;
        }
        if (p[1] == '%') {
            result += '%';
            p += 2;
            continue;
        }
        if (converted)
            return FALSE;  // a second conversion

        std::string conversionText = "%";
        ++p;
        while (IsFlag(*p))
            conversionText += *p++;
        int width = 0;
        // Testing after each digit keeps the width far from overflowing an int. "%255d" passes,
        // "%256d" is refused.
        while (*p >= '0' && *p <= '9') {
            width = width * 10 + (*p - '0');
            if (width > FormatLimit)
                return FALSE;  // could never fit
            conversionText += *p++;
        }
        if (!IsConversion(*p))
            return FALSE;  // precision, "*", length modifiers, other conversions, a lone "%"
        conversionText += *p;
        const char conversion = *p++;

        char piece[FormatLimit + 1];
        int written;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        // The signed conversions take the value as it is; u, x and X need an unsigned argument, so
        // -1 with "%x" gives "ffffffff".
        if (conversion == 'd' || conversion == 'i')
            written = std::snprintf(piece, sizeof(piece), conversionText.c_str(), value);
        else
            written = std::snprintf(piece, sizeof(piece), conversionText.c_str(), static_cast<unsigned>(value));
#pragma GCC diagnostic pop
        // snprintf returns the length it wanted, so a value at or above the buffer size means the
        // piece was cut.
        if (written < 0 || written >= static_cast<int>(sizeof(piece)))
            return FALSE;
        result.append(piece, static_cast<size_t>(written));
        converted = true;
    }
    if (!converted || result.size() > static_cast<size_t>(FormatLimit))
        return FALSE;
    out = CString(result.data(), static_cast<int>(result.size()));
    return TRUE;
}

BOOL CEventState::Execute(float /*dt*/)
{
    CStringArray fields;
    const int count = SplitText(fields);
    if (count < 1)
        return TRUE;

    CStateManager* store = CStateManager::GetInstance();
    const CString& keyword = fields[0];
    // Names of variables to set are taken as written (they may be "(*)" group keys).
    const char* name = count >= 2 ? static_cast<const char*>(fields[1]) : "";

    // The arithmetic keywords come first, and a TRUE from Run means the line has been dealt with.
    if (TStateArithmetic<CStateManager>::Run(*store, fields, count))
        return TRUE;
    if (keyword == K("[Reset]")) {
        store->RemoveAll();
    } else if (count >= 2 && keyword == K("[Int]")) {
        CString text;
        text.Format("%d", TruncateToInt(store->GetFloat(name)));
        store->SetState(name, text);
    } else if (count >= 4 && keyword == K("[FormatIntString]")) {
        CString text;
        // A refused format leaves the text empty, and that empty text is still stored: the
        // variable loses its old value.
        FormatInt(fields[2], TruncateToInt(store->GetFloat(fields[3])), text);
        store->SetState(name, text);
    } else if (count >= 2 && keyword == K("[Remove]")) {
        store->RemoveState(name);
    } else if (keyword == K("[SystemSave]")) {
        CSceneManager::GetInstance()->SaveGame("__SystemSaveSlot.sav", TRUE);
    }
    return TRUE;
}

std::span<const char* const> CEventState::Keywords()
{
    return kKeywords.All();
}
