#pragma once
// SDL scancodes (key positions) to DirectInput key codes. Private to platform/input.

#include <SDL.h>

class CSdlScancodeMap {
public:
    // 0 for a key DirectInput has no code for.
    static int DikFromScancode(SDL_Scancode scancode);
};
