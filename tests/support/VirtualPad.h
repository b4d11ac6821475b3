#pragma once

#include <SDL.h>

// A virtual game controller that SDL maps like a standard pad: pushed through the real
// event pump as a player's pad would be. Tests that use it in a hidden window set
// SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS first.
class VirtualPad {
public:
    VirtualPad()
    {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Virtual Pad";
        m_index = SDL_JoystickAttachVirtualEx(&desc);
        if (m_index >= 0)
            m_joystick = SDL_JoystickOpen(m_index);
    }
    ~VirtualPad() { Detach(); }
    bool IsOk() const { return m_joystick != nullptr; }
    void Axis(SDL_GameControllerAxis axis, Sint16 value) { SDL_JoystickSetVirtualAxis(m_joystick, axis, value); }
    void Button(SDL_GameControllerButton button, bool down)
    {
        SDL_JoystickSetVirtualButton(m_joystick, button, down ? 1 : 0);
    }
    void Detach()
    {
        if (!m_joystick)
            return;
        const int index = m_index;
        SDL_JoystickClose(m_joystick);
        m_joystick = nullptr;
        SDL_JoystickDetachVirtual(index);
    }

private:
    int m_index = -1;
    SDL_Joystick* m_joystick = nullptr;
};
