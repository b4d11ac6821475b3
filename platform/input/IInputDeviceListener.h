#pragma once
// What a device object hears from the raw state of its device. Only changes are told.

#include "platform/input/InputPad.h"

class IInputDeviceListener {
public:
    virtual ~IInputDeviceListener() = default;
    virtual void OnKey(int dik, bool down) = 0;
    virtual void OnPadButton(InputPadButton button, bool down) = 0;
    virtual void OnPadAxis(InputPadAxis axis) = 0;
    // The window lost the input focus: foreground devices lose their acquisition.
    virtual void OnFocusLost() = 0;
    // The device was pulled out.
    virtual void OnDetached() = 0;
};
