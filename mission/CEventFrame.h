#pragma once
// The "<Frame>" event, and the event of every tag no other class claims: the storytelling
// command. A plain line shows a message in the framed-message overlay and waits for a new
// key press; bracketed keywords wait, set up the overlay, play sound and music, change light
// and fog, save, rumble and keep statistics; colon keywords jump to a label (a name between
// two colons) of the mission. A keyword beginning "@@" appends the rest of the line to the
// text macro named after the "@@". Every run reads the text afresh; a keyword with too few
// arguments, an unknown bracket keyword and a label are done at once.

#include "engine/CEvent.h"

#include <span>

class CEventFrame : public CEvent {
public:
    // The keywords it knows, in the order it tries them.
    static std::span<const char* const> Keywords();

    // Copies owner, text, skip flag and, from another frame event, the elapsed time.
    void CopyFrom(const CEvent& other) override;
    CEvent* Clone() const override;
    // The event record, then the elapsed time as a float.
    BOOL Serialize(CArchive& ar) override;
    CString GetCategory() const override;
    // Adds dt to the elapsed time and runs the line once. The waits, "[RadioButton]" and a
    // message line answer 0 until they are over. ":Jump" (label) answers 0;
    // ":JumpIfString", ":JumpIfFloat" and ":JumpIfBool" answer 1, so a taken jump continues
    // after the label in the same frame; the key, menu and area jumps answer 0 once taken.
    // A jump to a label the mission does not hold is named in a message line and answers 1:
    // the mission goes on with the line after the jump. Every other keyword acts at once
    // and answers 1.
    BOOL Execute(float dt) override;
    // The elapsed time starts again from 0.
    void Reset() override;

    // Seconds this event has been run since it was last reset.
    float GetElapsed() const { return m_fElapsed; }

    // The waits; each answers TRUE once it is over.
    // Over when `time` - elapsed is below 0.000125, or, when skippable, while any action
    // but "menu" is held.
    BOOL WaitTime(float time, BOOL skippable) const;
    // Over while no action is held.
    BOOL WaitKeyUp() const;
    // Over on a new press of any action (the flag was clear at the previous call of any
    // frame event) or while "cancel" is held; "draw" pressed while the prompt and the text
    // show opens the message record instead. The overlay's prompt shows while it waits.
    BOOL WaitHitAnyKey() const;

private:
    // FALSE when the owner mission holds no such label; TRUE after a jump or without an
    // owner mission.
    BOOL JumpTo(const char* label) const;

    float m_fElapsed = 0.0f;
    // The any-action-pressed flag at the previous hit-any-key wait, of any frame event.
    static BOOL s_bPreviousAnyPressed;
};
