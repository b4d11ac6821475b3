#pragma once
// The DirectInput object: finds the devices that suit an action format.

#include "platform/input/DInputEffects.h"
#include "platform/input/IDirectInputDevice8.h"

class IDirectInput8 {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    // Calls back once for each attached device that can serve at least one action of the
    // format, keyboard first, then the game pads in the order they were plugged in.
    virtual HRESULT EnumDevicesBySemantics(LPCSTR userName, LPDIACTIONFORMAT format,
                                           LPDIENUMDEVICESBYSEMANTICSCB callback, void* ref, DWORD flags) = 0;
    // Calls back once for each attached device of the class (DI8DEVCLASS_ALL: any) that
    // passes the flags (DIEDFL_FORCEFEEDBACK: only devices with haptic effects).
    virtual HRESULT EnumDevices(DWORD devClass, LPDIENUMDEVICESCALLBACK callback, void* ref, DWORD flags) = 0;
    // A device object for an attached device's instance GUID.
    virtual HRESULT CreateDevice(REFGUID instance, IDirectInputDevice8** out, void* outer) = 0;
    // port: the system's device configuration screen is not built (the game asks for it
    // only on systems older than the one it reports); answers DIERR_UNSUPPORTED.
    virtual HRESULT ConfigureDevices(LPDICONFIGUREDEVICESCALLBACK callback, LPDICONFIGUREDEVICESPARAMS params,
                                     DWORD flags, void* ref) = 0;

protected:
    virtual ~IDirectInput8() = default;
};

using IDirectInput8A = IDirectInput8;
using LPDIRECTINPUT8 = IDirectInput8*;
using LPDIRECTINPUT8A = IDirectInput8*;
