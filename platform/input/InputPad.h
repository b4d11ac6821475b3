#pragma once
// The controls of a game pad that the input layer reads, named by position.

enum class InputPadButton {
    South,      // A
    East,       // B
    West,       // X
    North,      // Y
    Start,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};

enum class InputPadAxis {
    LeftX,      // negative = left
    LeftY,      // negative = up (forward)
    Count
};
