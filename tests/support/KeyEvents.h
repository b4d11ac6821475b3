#pragma once

// Key presses queued as SDL delivers them: they reach the game through the window's real
// event pump.

#include "platform/window/CAppWindow.h"
#include "platform/window/CKeyStateTable.h"
#include "platform/window/WinWindow.h"

#include "tests/support/PushedInputOnly.h"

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

// One key down (or up) event for `window`, by default the one whose context is current, as
// SDL delivers it; repeat marks a key held down by the system's auto-repeat.
inline SDL_Event KeyEvent(SDL_Keycode sym, SDL_Scancode scancode, bool down, bool repeat = false,
                          SDL_Window* window = SDL_GL_GetCurrentWindow())
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    e.key.windowID = SDL_GetWindowID(window);
    return e;
}

// Queues one key down (or up) event for `window` (see KeyEvent).
inline void PushKey(SDL_Keycode sym, SDL_Scancode scancode, bool down, bool repeat = false,
                    SDL_Window* window = SDL_GL_GetCurrentWindow())
{
    SDL_Event e = KeyEvent(sym, scancode, down, repeat, window);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Queues one key down (or up) event of the key at `scancode`, with the key code the keyboard
// layout gives it.
inline void PushScancode(SDL_Scancode scancode, bool down, bool repeat = false,
                         SDL_Window* window = SDL_GL_GetCurrentWindow())
{
    PushKey(SDL_GetKeyFromScancode(scancode), scancode, down, repeat, window);
}

// Queues a press of the key at `scancode` and its release.
inline void PushScancodeTap(SDL_Scancode scancode, SDL_Window* window = SDL_GL_GetCurrentWindow())
{
    ASSERT_NO_FATAL_FAILURE(PushScancode(scancode, true, false, window));
    PushScancode(scancode, false, false, window);
}

// One change of `window`'s state: `what` is an SDL_WindowEventID (SDL_WINDOWEVENT_FOCUS_GAINED,
// SDL_WINDOWEVENT_MINIMIZED ...).
inline SDL_Event WindowChangeEvent(Uint8 what, SDL_Window* window = SDL_GL_GetCurrentWindow())
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = SDL_GetWindowID(window);
    return e;
}

// Queues one change of `window`'s state (see WindowChangeEvent).
inline void PushWindowChange(Uint8 what, SDL_Window* window = SDL_GL_GetCurrentWindow())
{
    SDL_Event e = WindowChangeEvent(what, window);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Queues the focus coming to `window`, as the window manager gives it.
inline void PushFocusGained(SDL_Window* window = SDL_GL_GetCurrentWindow())
{
    PushWindowChange(SDL_WINDOWEVENT_FOCUS_GAINED, window);
}

// Queues the pointer moving to pixel (x, y) of `window`'s client area.
inline void PushMouseMove(int x, int y, SDL_Window* window = SDL_GL_GetCurrentWindow())
{
    if (PushedInputOnly* filter = PushedInputOnly::Current())
        filter->PointerTo(x, y);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.windowID = SDL_GetWindowID(window);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Queues one mouse button down (or up) event at pixel (x, y); `clicks` is the press's place in
// a series of clicks (2: the second click of a double click). `button` is SDL_BUTTON_LEFT,
// SDL_BUTTON_RIGHT or SDL_BUTTON_MIDDLE.
inline void PushMouseButton(Uint8 button, bool down, int x, int y, Uint8 clicks = 1,
                            SDL_Window* window = SDL_GL_GetCurrentWindow())
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    e.button.windowID = SDL_GetWindowID(window);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}
