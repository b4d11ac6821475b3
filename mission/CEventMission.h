#pragma once
// The "<Mission>" event: enables and disables missions by name in both mission managers,
// waits for a mission to finish, and narrows both managers to the mission that holds it.

#include "engine/CEvent.h"

#include <span>

class CEventMission : public CEvent {
public:
    // The keywords it knows, in the order it tries them.
    static std::span<const char* const> Keywords();

    CEvent* Clone() const override;
    CString GetCategory() const override;
    // "[Enable]", "[MissionWait]", "[Solo]", "[XSolo]"; an unknown keyword or too few
    // fields does nothing and is done.
    BOOL Execute(float dt) override;
};
