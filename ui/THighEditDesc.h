#pragma once
// The record from which an editor menu makes one widget: its kind, name, caption, whether a
// button toggles, its rectangle in screen fractions at scale 1.0 and the edges it keeps its
// distance to when the layout is scaled.

#include <cstdint>

struct THighEditDesc {
    // Widget kinds; any other value makes no widget.
    enum Kind : int32_t {
        BUTTON = 0,  // CHighEditButton
        LIST = 1,    // CHighEditListBox
        COMBO = 2,   // CHighEditComboList
        CARET = 3,   // CHighEditCaretControl
        VIEW = 4,    // CHighEditViewControl
    };

    int32_t type = BUTTON;
    const char* name = "";
    const char* caption = "";
    int32_t toggle = 0;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    int32_t anchorRight = 0;
    int32_t anchorBottom = 0;
};
