#pragma once
// SDL keys and mouse buttons to Windows virtual-key codes.

#include <SDL.h>

class CSdlKeyMap {
public:
    // Letters and digits follow the keyboard layout (the SDL keycode); a key whose keycode
    // is no Latin letter or digit falls back to its position (the scancode). 0 when the
    // key has no virtual-key code.
    static int VkFromKey(SDL_Keycode key, SDL_Scancode scancode);
    // 0 for buttons without a code.
    static int VkFromMouseButton(Uint8 button);
};
