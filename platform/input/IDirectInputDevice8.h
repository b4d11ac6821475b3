#pragma once
// One DirectInput device (the keyboard or a game pad) read through an action map.

#include "platform/input/DInputEffects.h"
#include "platform/input/DInputTypes.h"

class IDirectInputEffect;

class IDirectInputDevice8 {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    virtual HRESULT GetCapabilities(LPDIDEVCAPS caps) = 0;
    virtual HRESULT GetDeviceInfo(LPDIDEVICEINSTANCE instance) = 0;
    // Flags: DISCL_EXCLUSIVE or DISCL_NONEXCLUSIVE, DISCL_FOREGROUND or DISCL_BACKGROUND,
    // optionally DISCL_NOWINKEY. Only while unacquired.
    virtual HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) = 0;
    virtual HRESULT SetProperty(REFGUID property, LPCDIPROPHEADER header) = 0;
    virtual HRESULT GetProperty(REFGUID property, LPDIPROPHEADER header) = 0;
    // Fills in which object of this device serves each action it can serve.
    virtual HRESULT BuildActionMap(LPDIACTIONFORMAT format, LPCSTR userName, DWORD flags) = 0;
    // Takes the actions BuildActionMap gave this device; only while unacquired.
    virtual HRESULT SetActionMap(LPDIACTIONFORMAT format, LPCSTR userName, DWORD flags) = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    virtual HRESULT Poll() = 0;
    // Takes up to *inOut buffered changes, oldest first; *inOut becomes the number taken.
    // DI_BUFFEROVERFLOW when changes were lost since the previous read.
    virtual HRESULT GetDeviceData(DWORD objectDataSize, LPDIDEVICEOBJECTDATA data, DWORD* inOut, DWORD flags) = 0;


    // Force feedback. The device reads no state through a data format; the format only
    // readies it for Acquire. Only c_dfDIJoystick is known.
    virtual HRESULT SetDataFormat(LPCDIDATAFORMAT format) = 0;
    // Calls back once per effect of an effect file (a host or Windows-style path), in file
    // order. A file that cannot be read or is no effect file fails and calls nothing.
    virtual HRESULT EnumEffectsInFile(LPCSTR fileName, LPDIENUMEFFECTSINFILECALLBACK callback, void* ref,
                                      DWORD flags) = 0;
    virtual HRESULT CreateEffect(REFGUID type, LPCDIEFFECT effect, IDirectInputEffect** out, void* outer) = 0;
    // DISFFC_STOPALL stops every effect of the device.
    virtual HRESULT SendForceFeedbackCommand(DWORD command) = 0;

protected:
    virtual ~IDirectInputDevice8() = default;
};

using IDirectInputDevice8A = IDirectInputDevice8;
using LPDIRECTINPUTDEVICE8 = IDirectInputDevice8*;
using LPDIRECTINPUTDEVICE8A = IDirectInputDevice8*;
