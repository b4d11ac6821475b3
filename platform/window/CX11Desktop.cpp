#include "platform/window/CX11Desktop.h"

#include <SDL.h>
#include <SDL_syswm.h>

bool CX11Desktop::HasWindowManager(SDL_Window* window)
{
    if (window == nullptr)
        return true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return true;
    ::Display* display = info.info.x11.display;
    XWindowAttributes root;
    if (XGetWindowAttributes(display, DefaultRootWindow(display), &root) == 0)
        return true;
    // Only one client may redirect the root's children, and that client is the manager.
    return (root.all_event_masks & SubstructureRedirectMask) != 0;
}
