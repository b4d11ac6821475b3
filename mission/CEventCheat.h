#pragma once
// The mission event on developer switches: "[SetParam], NAME[, value]" applies the
// switch command NAME followed by the value as a whole number, or NAME alone when there
// is no value ("XNAME" switches it off), as a line of cheat.txt would. Always done.

#include "engine/CEvent.h"

#include <span>

class CEventCheat : public CEvent {
public:
    // The keywords it knows, in the order it tries them.
    static std::span<const char* const> Keywords();

    CEvent* Clone() const override;
    CString GetCategory() const override;  // "<Cheat>"
    BOOL Execute(float dt) override;
};
