#pragma once
// The input backend on SDL: one keyboard fed by the window's key events (by key position,
// so the layout does not matter) and one device per SDL game controller, with hot-plug.
// Events arrive through the window's event watcher, also during modal loops.
// Private to platform/input.

#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/input/CHeldKeyFilter.h"
#include "platform/input/IInputBackend.h"

class CInputDeviceCore;
class CSdlWindow;

class CSdlInputBackend : public IInputBackend {
public:
    CSdlInputBackend();
    ~CSdlInputBackend() override;
    CSdlInputBackend(const CSdlInputBackend&) = delete;
    CSdlInputBackend& operator=(const CSdlInputBackend&) = delete;

    std::vector<std::shared_ptr<CInputDeviceCore>> GetAttachedDevices() override;
    bool IsForeground() override;
    DWORD GetDeviceChangeCount() override { return m_changes; }

private:
    struct Pad {
        SDL_GameController* controller;
        SDL_JoystickID id;
        std::shared_ptr<CInputDeviceCore> core;
    };

    // Follows the window that exists now (a window made after the backend is picked up).
    void AttachToWindow();
    void HandleEvent(const SDL_Event& event);
    void OpenController(int deviceIndex);
    void CloseController(SDL_JoystickID id);
    Pad* FindPad(SDL_JoystickID id);

    std::shared_ptr<CInputDeviceCore> m_keyboard;
    CHeldKeyFilter m_heldKeys;
    std::vector<Pad> m_pads;
    CSdlWindow* m_window = nullptr;
    int m_watcherId = 0;
    bool m_focus = false;
    bool m_controllerInit = false;
    bool m_hapticInit = false;
    DWORD m_changes = 0;
};
