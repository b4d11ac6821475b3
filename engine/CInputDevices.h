#pragma once
// The input device manager: owns the DirectInput object and the devices it finds for the
// program's action format, sets their cooperative level and action map, and hands every
// new device to the owner's callback.

#include <vector>

#include "engine/TDeviceInfo.h"
#include "platform/input/DInput.h"
#include "platform/win32/WinTypes.h"

struct TActionSlot;

// Called for each new device; may set info->pdwParam. A failure leaves the device out.
using LPINPUTDEVICECALLBACK = HRESULT (*)(TDeviceInfo* info, const DIDEVICEINSTANCE* instance, void* param);

class CInputDevices {
public:
    static CInputDevices* GetInstance();

    ~CInputDevices();
    CInputDevices(const CInputDevices&) = delete;
    CInputDevices& operator=(const CInputDevices&) = delete;

    // Keeps the arguments, creates the DirectInput object and enumerates the devices for
    // the format. The first failing result, else 0. A second call starts over.
    HRESULT Create(HWND hwnd, LPCSTR userName, const DIACTIONFORMAT* format, LPINPUTDEVICECALLBACK callback,
                   void* callbackParam);
    // Copies the format, then either re-enumerates the devices or re-applies the maps of
    // the devices held. The first failing result, else 0.
    HRESULT SetActionFormat(const DIACTIONFORMAT* format, BOOL reenumerate);
    HRESULT AddDevice(const DIDEVICEINSTANCE* instance, IDirectInputDevice8* device);
    void RemoveAllDevices();
    void UnacquireDevices();
    // Re-targets the devices at a new window.
    HRESULT SetFocus(HWND hwnd);
    std::vector<TDeviceInfo>& GetDevices() { return m_devices; }
    HRESULT ConfigureDevices(HWND hwnd, void* target, LPDICONFIGUREDEVICESCALLBACK callback, DWORD flags, void* ref);

    IDirectInput8* GetDirectInput() const { return m_pDI; }
    const DIACTIONFORMAT& GetActionFormat() const { return m_diaf; }

private:
    CInputDevices();

    static BOOL EnumSuitableDevicesCallback(const DIDEVICEINSTANCE* instance, IDirectInputDevice8* device,
                                            DWORD flags, DWORD remaining, void* ref);
    HRESULT ApplyCooperativeLevel(IDirectInputDevice8* device);
    void ReleaseDirectInput();

    // port: no COM here; kept FALSE, so nothing is uninitialised.
    BOOL m_bComInitialized = FALSE;
    HWND m_hWnd = nullptr;
    LPCSTR m_pszUserName = nullptr;
    IDirectInput8* m_pDI = nullptr;
    std::vector<TDeviceInfo> m_devices;
    DIACTIONFORMAT m_diaf{};
    std::vector<DIACTION> m_actions;     // the copy's actions (the format points here)
    LPINPUTDEVICECALLBACK m_pCallback = nullptr;
    void* m_pCallbackParam = nullptr;
};

// A hook for excluding devices from enumeration; excludes none.
BOOL IsPadDevice(const GUID& product);
// Hooks for pad vibration: after each poll with the action slots (does nothing), and with
// the strengths of the low and the high motor (drives every attached pad's motors).
void SetPadVibration(const TActionSlot* slots);
void SetPadVibration(float low, float high);
