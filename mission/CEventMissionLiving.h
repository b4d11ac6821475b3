#pragma once
// The "<Living>" mission event (also made for "<Enemy>", written back as "<Living>"):
// births, clans, posture, freezing, position, inertia, HP, the face image, demo
// animations and effects, the living's state strings and the player's living. Only
// "[ActionWait]" ever holds its mission.

#include "engine/CEvent.h"

#include <span>

class CEventMissionLiving : public CEvent {
public:
    // The keywords it knows, in the order it tries them.
    static std::span<const char* const> Keywords();

    CEvent* Clone() const override;
    CString GetCategory() const override;  // "<Living>"
    // Done (TRUE) unless "[ActionWait]" finds the living in its demo.
    BOOL Execute(float dt) override;
    // "[Born]": a new living named and placed by the fields from `index` on, then the
    // living's text-record groups; reset, given its first frame and registered. A living
    // whose "[LivingType]" living.txt does not define is not borne ("Living type not
    // found : %s"); one whose type's model is not loaded is borne with the line "Model not
    // found : %s (%s)" (model, type). Each line once a stage. A living without a
    // "[LivingType]" group is borne as before.
    void BornLiving(int index, const CStringArray& fields);
};
