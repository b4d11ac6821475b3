#pragma once

// Key presses queued as SDL delivers them: they reach the game through the window's real
// event pump.

#include "platform/window/CAppWindow.h"
#include "platform/window/CKeyStateTable.h"
#include "platform/window/WinWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

// Creates a small hidden window for the keys to reach, with no key held or latched from
// before. Call it inside ASSERT_NO_FATAL_FAILURE.
inline void CreateKeyWindow(CAppWindow& window)
{
    ASSERT_TRUE(window.Create(64, 64, FALSE)) << SDL_GetError();
    window.PumpEvents();
    CKeyStateTable::GetInstance().ReleaseAll();
    ClearKeyLatches();
}

// Queues one key down (or up) event for `window`, by default the one whose context is
// current; repeat marks a key held down by the system's auto-repeat.
inline void PushKey(SDL_Keycode sym, SDL_Scancode scancode, bool down, bool repeat = false,
                    SDL_Window* window = SDL_GL_GetCurrentWindow())
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    e.key.windowID = SDL_GetWindowID(window);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}
