#pragma once
// One device held by the input device manager.

#include "platform/input/DInput.h"

struct TDeviceInfo {
    IDirectInputDevice8* pdidDevice = nullptr;   // one reference held by the manager
    // The owner's state block for the device, set by the owner's callback: one zeroed
    // DWORD per action of the format. Freed (delete[]) with the device.
    DWORD* pdwParam = nullptr;
};
