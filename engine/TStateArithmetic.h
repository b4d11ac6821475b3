#pragma once
// The arithmetic of state values, one copy for every script family that writes them: the
// missions' state events and the livings' events on the mission state store and on their own
// state. Each family's interpreter tries these lines first, in this order, on its own store.

#include "core/DataLine.h"
#include "core/MathUtil.h"
#include "core/TKeywordList.h"
#include "platform/mfc/CStringArray.h"

#include <string_view>

inline constexpr TKeywordList kStateArithmeticKeywords{
    "[SetStateString]",
    "[SetStateFloat]",
    "[SetStateBool]",
    "[AddStateFloat]",
    "[SubStateFloat]",
    "[MulStateFloat]",
    "[DevStateFloat]",
    "[SetStateRandomFloat]",
    "[SetStateRandomInt]",
};

// `Store` reads and writes values by key as the mission state store does: GetState, GetFloat,
// GetBool, SetState, SetFloat, SetBool.
template <class Store>
struct TStateArithmetic {
    static consteval const char* K(std::string_view word) { return kStateArithmeticKeywords.Known(word); }

    // Runs the line (fields[0] its keyword, fields[1] the key written) on `store`. FALSE when
    // the line is none of these or has too few fields, for the family's own keywords.
    static BOOL Run(Store& store, const CStringArray& fields, int count)
    {
        if (count < 3)
            return FALSE;
        const CString& keyword = fields[0];
        const char* key = fields[1];

        if (keyword == K("[SetStateString]")) {
            store.SetState(key, store.GetState(fields[2]));
        } else if (keyword == K("[SetStateFloat]")) {
            store.SetFloat(key, store.GetFloat(fields[2]));
        } else if (keyword == K("[SetStateBool]")) {
            store.SetBool(key, store.GetBool(fields[2]));
        } else if (count < 4) {
            return FALSE;
        } else if (keyword == K("[AddStateFloat]")) {
            store.SetFloat(key, store.GetFloat(fields[2]) + store.GetFloat(fields[3]));
        } else if (keyword == K("[SubStateFloat]")) {
            store.SetFloat(key, store.GetFloat(fields[2]) - store.GetFloat(fields[3]));
        } else if (keyword == K("[MulStateFloat]")) {
            store.SetFloat(key, store.GetFloat(fields[2]) * store.GetFloat(fields[3]));
        } else if (keyword == K("[DevStateFloat]")) {
            store.SetFloat(key, static_cast<float>(SafeDivide(store.GetFloat(fields[2]), store.GetFloat(fields[3]))));
        } else if (keyword == K("[SetStateRandomFloat]")) {
            store.SetFloat(key, RandomBetween(ParseFloat(fields[2]), ParseFloat(fields[3])));
        } else if (keyword == K("[SetStateRandomInt]")) {
            store.SetFloat(key, RandomWholeBetween(ParseFloat(fields[2]), ParseFloat(fields[3])));
        } else {
            return FALSE;
        }
        return TRUE;
    }
};
