#pragma once
// Where a dialog host drew one control, in pixels of the program's window: the place the
// dialog's layout gave it, and what its content needed there (its text with every word
// whole, a frame's height). Content larger than the place was cut at the place's edges.
// Tools and tests read it to see that a dialog fits its window.

#include "platform/dialog/DialogControlKind.h"
#include "platform/win32/WinGeometry.h"

struct DialogDrawnControl {
    int id = 0;
    DialogControlKind kind = DialogControlKind::Static;
    RECT place{0, 0, 0, 0};
    RECT content{0, 0, 0, 0};
};
