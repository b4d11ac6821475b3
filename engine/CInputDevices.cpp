/*
 * Finds the DirectInput devices that suit an action format and keeps each one ready for
 * action-mapped reading. Creation stores the window, user name and callback, then enumerates;
 * every device found passes through the cooperative level, the owner's callback and the action map
 * before it joins the list. The stored format and window are shared by all these steps, so they
 * must be set before any device is added. Changing the format, the window or the mappings
 * unacquires the devices, and nothing here acquires them again. Two pad functions at the end stand
 * apart from the device list.
 */
#include "engine/CInputDevices.h"

#include "core/DebugUtil.h"

#include <cstring>

CInputDevices* CInputDevices::GetInstance()
{
    static CInputDevices instance;
    return &instance;
}

CInputDevices::CInputDevices() = default;

CInputDevices::~CInputDevices()
{
    // Devices go before the DirectInput object that made them.
    RemoveAllDevices();
    ReleaseDirectInput();
}

void CInputDevices::ReleaseDirectInput()
{
    if (m_pDI) {
        m_pDI->Release();
        m_pDI = nullptr;
    }
}

HRESULT CInputDevices::Create(HWND hwnd, LPCSTR userName, const DIACTIONFORMAT* format,
                              LPINPUTDEVICECALLBACK callback, void* callbackParam)
{
    // A second creation must not keep the devices and the object of the first.
    RemoveAllDevices();
    ReleaseDirectInput();

    m_hWnd = hwnd;
    // Only the pointer is kept, so the string must outlive its use here: later format changes and
    // the configuration dialog read it again.
    m_pszUserName = userName;
    m_pCallback = callback;
    m_pCallbackParam = callbackParam;

    void* di = nullptr;
    const HRESULT hr = DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &di, nullptr);
    if (FAILED(hr))
        return hr;
    m_pDI = static_cast<IDirectInput8*>(di);
    // Enumeration runs inside this call and already invokes the callback, which is why the window,
    // callback and parameter are stored above.
    return SetActionFormat(format, TRUE);
}

HRESULT CInputDevices::SetActionFormat(const DIACTIONFORMAT* format, BOOL reenumerate)
{
    if (!format)
        return DIERR_INVALIDPARAM;
    // Copied through a temporary: the caller may hand back our own copy.
    std::vector<DIACTION> actions;
    if (format->rgoAction)
        actions.assign(format->rgoAction, format->rgoAction + format->dwNumActions);
    // The plain copy still points at the caller's actions; the pointer is redirected to the vector
    // below, so the caller's array may go away afterwards.
    m_diaf = *format;
    m_actions = std::move(actions);
    m_diaf.rgoAction = m_actions.empty() ? nullptr : m_actions.data();

    if (!m_pDI)
        return DIERR_NOTINITIALIZED;

    if (!reenumerate) {
        // DirectInput refuses to set an action map on an acquired device.
        UnacquireDevices();
        for (TDeviceInfo& info : m_devices) {
            // Building writes the device's mappings into the shared format, so each device's map
            // must be set before the next one is built.
            HRESULT hr = info.pdidDevice->BuildActionMap(&m_diaf, m_pszUserName, DIDBAM_DEFAULT);
            if (FAILED(hr))
                return hr;
            hr = info.pdidDevice->SetActionMap(&m_diaf, m_pszUserName, DIDSAM_DEFAULT);
            if (FAILED(hr))
                return hr;
        }
        return S_OK;
    }

    // Enumeration adds every suitable device afresh; keeping the old entries would list them
    // twice.
    RemoveAllDevices();
    const HRESULT hr =
        m_pDI->EnumDevicesBySemantics(m_pszUserName, &m_diaf, &CInputDevices::EnumSuitableDevicesCallback, this, 0);
    return FAILED(hr) ? hr : S_OK;
}

BOOL CInputDevices::EnumSuitableDevicesCallback(const DIDEVICEINSTANCE* instance, IDirectInputDevice8* device,
                                                DWORD, DWORD, void* ref)
{
    CInputDevices* self = static_cast<CInputDevices*>(ref);
    // The result of adding is dropped: a device that fails is left out while the enumeration goes
    // on, so success can still mean an empty list.
    if (!IsPadDevice(instance ? instance->guidProduct : GUID_NULL))
        self->AddDevice(instance, device);
    return DIENUM_CONTINUE;
}

HRESULT CInputDevices::ApplyCooperativeLevel(IDirectInputDevice8* device)
{
    DIDEVICEINSTANCE instance{};
    instance.dwSize = sizeof(instance);
    HRESULT hr = device->GetDeviceInfo(&instance);
    if (FAILED(hr))
        return hr;
    const DWORD flags = GET_DIDEVICE_TYPE(instance.dwDevType) == DI8DEVTYPE_KEYBOARD
                            ? DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY
                            : DISCL_NONEXCLUSIVE | DISCL_FOREGROUND;
    return device->SetCooperativeLevel(m_hWnd, flags);
}

HRESULT CInputDevices::AddDevice(const DIDEVICEINSTANCE* instance, IDirectInputDevice8* device)
{
    if (!device)
        return E_INVALIDARG;
    // The cooperative level cannot be changed while a device is acquired.
    device->Unacquire();
    HRESULT hr = ApplyCooperativeLevel(device);
    if (FAILED(hr))
        return hr;

    TDeviceInfo info;
    info.pdidDevice = device;
    if (m_pCallback) {
        hr = m_pCallback(&info, instance, m_pCallbackParam);
        if (FAILED(hr)) {
            // The state block is freed with delete[] here and on removal, so a callback must
            // allocate it with new[].
            delete[] info.pdwParam;
            return hr;
        }
    }
    hr = device->BuildActionMap(&m_diaf, m_pszUserName, DIDBAM_DEFAULT);
    if (SUCCEEDED(hr))
        hr = device->SetActionMap(&m_diaf, m_pszUserName, DIDSAM_DEFAULT);
    if (FAILED(hr)) {
        // The state block the callback gave would otherwise have no owner.
        delete[] info.pdwParam;
        return hr;
    }
    // The list takes its own reference only once nothing can fail any more, so the early returns
    // have none to give back; RemoveAllDevices releases it.
    device->AddRef();
    m_devices.push_back(info);
    return S_OK;
}

void CInputDevices::RemoveAllDevices()
{
    for (TDeviceInfo& info : m_devices) {
        delete[] info.pdwParam;
        info.pdwParam = nullptr;
        if (info.pdidDevice) {
            info.pdidDevice->Unacquire();
            info.pdidDevice->Release();
            info.pdidDevice = nullptr;
        }
    }
    m_devices.clear();
}

void CInputDevices::UnacquireDevices()
{
    for (TDeviceInfo& info : m_devices)
        info.pdidDevice->Unacquire();
}

HRESULT CInputDevices::SetFocus(HWND hwnd)
{
    // Stored first because ApplyCooperativeLevel reads it; if a device fails, those after it keep
    // their old window.
    m_hWnd = hwnd;
    UnacquireDevices();
    for (TDeviceInfo& info : m_devices) {
        const HRESULT hr = ApplyCooperativeLevel(info.pdidDevice);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CInputDevices::ConfigureDevices(HWND hwnd, void* target, LPDICONFIGUREDEVICESCALLBACK callback, DWORD flags,
                                        void* ref)
{
    if (!m_pDI)
        return DIERR_NOTINITIALIZED;
    DICONFIGUREDEVICESPARAMS params;
    std::memset(&params, 0, sizeof(params));
    params.dwSize = sizeof(params);
    params.dwcUsers = m_pszUserName ? 1 : 0;
    params.lptszUserNames = const_cast<LPSTR>(m_pszUserName);
    params.dwcFormats = 1;
    params.lprgFormats = &m_diaf;
    params.hwnd = hwnd;
    params.lpUnkDDSTarget = target;

    // This holds on a cancelled or view-only dialog too: the devices come back unacquired.
    UnacquireDevices();
    const HRESULT hr = m_pDI->ConfigureDevices(callback, &params, flags, ref);
    if (FAILED(hr))
        return hr;
    // New mappings from the edit mode take effect on fresh devices.
    if (flags & DICD_EDIT)
        return SetActionFormat(&m_diaf, TRUE);
    return S_OK;
}

// The pad hooks test the system version; nothing is excluded.
BOOL IsPadDevice(const GUID&)
{
    IsOsVersion51OrLater();
    return FALSE;
}

void SetPadVibration(const TActionSlot*)
{
    IsOsVersion51OrLater();
}

// Both motors of every attached pad, refreshed every frame; strengths beyond [0, 1] are
// held to it.
void SetPadVibration(float low, float high)
{
    IsOsVersion51OrLater();
    const auto motor = [](float strength) {
        const float s = strength > 0.0f ? (strength < 1.0f ? strength : 1.0f) : 0.0f;
        // Adding 0.5 rounds to the nearest step: 0.5 gives 32767.5 + 0.5 = 32768, and 1 gives
        // 65535.5, cut to 65535, so the WORD cannot overflow.
        return static_cast<WORD>(s * 65535.0f + 0.5f);
    };
    SetInputPadRumble(motor(low), motor(high));
}
