#pragma once
// The "<Frame>" event, and the event of every tag no other class claims. A line that is
// a label (a name between two colons) marks a jump target and is done at once; the jump
// keywords move their mission's current event to a label. A keyword beginning "@@"
// appends the rest of the line to the text macro named after the "@@".
// The overlay, sound, world and wait keywords come with the framed-message overlay; until
// then any other line is done at once and is written back unchanged.

#include "mission/CEvent.h"

class CEventFrame : public CEvent {
public:
    // Copies owner, text, skip flag and, from another frame event, the elapsed time.
    void CopyFrom(const CEvent& other) override;
    CEvent* Clone() const override;
    // The event record, then the elapsed time as a float.
    BOOL Serialize(CArchive& ar) override;
    CString GetCategory() const override;
    // ":Jump" (label) answers 0 always; ":JumpIfString" (label, a, b, operator),
    // ":JumpIfFloat" (label, a, b, operator) and ":JumpIfBool" (label, a, b) answer 1, so
    // a taken jump continues after the label in the same frame.
    BOOL Execute(float dt) override;
    // The elapsed time starts again from 0.
    void Reset() override;

    // Seconds this event has been run since it was last reset.
    float GetElapsed() const { return m_fElapsed; }

private:
    void JumpTo(const char* label) const;

    float m_fElapsed = 0.0f;
};
