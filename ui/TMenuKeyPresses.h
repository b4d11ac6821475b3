#pragma once
// The presses of one menu key waiting for a turning menu to settle: each press is one step, a
// tap that came and went between two polls too, and a press made during a step waits for it.

#include "engine/CInput.h"

struct TMenuKeyPresses {
    BYTE slot;
    int waiting = 0;

    // Counts this frame's press of the key.
    void Take()
    {
        if (IsActionPressed(slot))
            ++waiting;
    }
    // Whether the settled menu steps now: for a waiting press, or for the key still held (a key
    // held on steps again each time a step has finished).
    bool Step()
    {
        if (waiting > 0) {
            --waiting;
            return true;
        }
        return IsActionDown(slot) != 0;
    }
    void Drop() { waiting = 0; }
};
