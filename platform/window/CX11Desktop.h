#pragma once
// What SDL does not tell about the desktop a window is on: whether a window manager runs
// there. Without one nobody places, sizes or fullscreens the window but the program itself.
// Private to platform/window; no X11 types here (its macros clash with the game's names).

struct SDL_Window;

class CX11Desktop {
public:
    // True when a window manager runs on the window's X display; also true for every other
    // video driver (their compositors manage every window).
    static bool HasWindowManager(SDL_Window* window);
};
