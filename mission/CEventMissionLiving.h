#pragma once
// The "<Living>" mission event (also made for "<Enemy>", written back as "<Living>"):
// births, the player's living and demo animations. The other keywords are not built yet:
// they are done at once and change nothing, so mission files round-trip unchanged.

#include "mission/CEvent.h"

class CEventMissionLiving : public CEvent {
public:
    CEvent* Clone() const override;
    CString GetCategory() const override;  // "<Living>"
    // Always done.
    BOOL Execute(float dt) override;
    // "[Born]": a new living named and placed by the fields from `index` on, then the
    // living's text-record groups; reset, given its first frame and registered.
    void BornLiving(int index, const CStringArray& fields);
};
