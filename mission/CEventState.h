#pragma once
// The mission event on mission-state variables: sets, computes, rounds, formats and
// removes variables, empties the store and writes the system save. Numbers are worked
// in single precision and stored with four decimals. Every keyword is done at once; an
// unknown keyword or a short line does nothing.

#include "engine/CEvent.h"

#include <span>

class CEventState : public CEvent {
public:
    // The keywords it knows, in the order it tries them.
    static std::span<const char* const> Keywords();

    CEvent* Clone() const override;
    CString GetCategory() const override;  // "<State>"
    BOOL Execute(float dt) override;

    // The "[FormatIntString]" formatting: `format` must hold exactly one conversion
    // ("%", optional flags "-+ #0", an optional width, then d, i, u, x or X) and
    // otherwise plain text and "%%". FALSE, with `out` empty, for any other format and
    // for a result longer than FormatLimit bytes.
    static BOOL FormatInt(const char* format, int value, CString& out);
    static constexpr int FormatLimit = 255;
};
