#pragma once

// Keeps what other clients of a shared X display cause out of a test that drives the window
// with events of its own: another test's window mapped over ours takes the focus (the form
// stops moving the scene and the held keys are released) and the pointer crossing into our
// window moves it to wherever the real pointer is. While the filter is in place, the focus
// is never lost, crossings are dropped, and a pointer move passes only to the pixel the test
// last said it moves to (PushMouseMove of KeyEvents.h says so itself). Installing it empties
// the event queue.

#include <SDL.h>

class PushedInputOnly {
public:
    PushedInputOnly()
    {
        SDL_SetEventFilter(&Filter, this);
        Current() = this;
    }
    ~PushedInputOnly()
    {
        SDL_SetEventFilter(nullptr, nullptr);
        Current() = nullptr;
    }
    PushedInputOnly(const PushedInputOnly&) = delete;
    PushedInputOnly& operator=(const PushedInputOnly&) = delete;

    // The pixel of the next pointer move the test pushes.
    void PointerTo(int x, int y)
    {
        m_x = x;
        m_y = y;
    }

    // The filter in place, if any.
    static PushedInputOnly*& Current()
    {
        static PushedInputOnly* current = nullptr;
        return current;
    }

private:
    static int Filter(void* self, SDL_Event* event)
    {
        const auto* me = static_cast<const PushedInputOnly*>(self);
        if (event->type == SDL_MOUSEMOTION)
            return event->motion.x == me->m_x && event->motion.y == me->m_y ? 1 : 0;
        if (event->type == SDL_WINDOWEVENT) {
            switch (event->window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_ENTER:
            case SDL_WINDOWEVENT_LEAVE:
                return 0;
            default:
                break;
            }
        }
        return 1;
    }

    int m_x = -1;
    int m_y = -1;
};
