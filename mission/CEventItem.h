#pragma once
// The "<Item>" mission event, done at once: "[Get], item" adds one, "[Drop], item" takes
// one (not below 0), "[SetCount], item, count" sets the count (a state number, cut toward
// zero), "[Initialize], all" resets the defined items' counts (all, or all but the system
// items). Item names need no definition. An unknown keyword or too few fields does
// nothing.

#include "engine/CEvent.h"

#include <span>

class CEventItem : public CEvent {
public:
    // The keywords it knows, in the order it tries them.
    static std::span<const char* const> Keywords();

    CEvent* Clone() const override;
    CString GetCategory() const override;  // "<Item>"
    BOOL Execute(float dt) override;
};
