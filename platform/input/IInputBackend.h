#pragma once
// Where the devices of the DirectInput stand-in come from: the SDL keyboard and game
// controllers, or a scripted source in tests.

#include <memory>
#include <vector>

#include "platform/win32/WinTypes.h"

class CInputDeviceCore;

class IInputBackend {
public:
    virtual ~IInputBackend() = default;
    // The devices attached now, keyboard first, then the game pads in plug-in order.
    virtual std::vector<std::shared_ptr<CInputDeviceCore>> GetAttachedDevices() = 0;
    // The window has the input focus and no modal loop runs: foreground devices can be
    // acquired and changes are buffered.
    virtual bool IsForeground() = 0;
    // Grows by one for every game pad plugged in or pulled out.
    virtual DWORD GetDeviceChangeCount() = 0;
};
