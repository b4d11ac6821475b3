#pragma once
// A DirectInput device over one raw device: the action map routes the device's keys,
// buttons and axes to the application's actions, and every change of a mapped object is
// buffered while the device is acquired.

#include <array>
#include <atomic>
#include <deque>
#include <memory>
#include <vector>

#include "platform/input/IDirectInputDevice8.h"
#include "platform/input/IInputDeviceListener.h"

class CInputDeviceCore;
class IInputBackend;

class CDirectInputDevice8 : public IDirectInputDevice8, private IInputDeviceListener {
public:
    CDirectInputDevice8(std::shared_ptr<IInputBackend> backend, std::shared_ptr<CInputDeviceCore> core);
    CDirectInputDevice8(const CDirectInputDevice8&) = delete;
    CDirectInputDevice8& operator=(const CDirectInputDevice8&) = delete;

    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetCapabilities(LPDIDEVCAPS caps) override;
    HRESULT GetDeviceInfo(LPDIDEVICEINSTANCE instance) override;
    HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) override;
    HRESULT SetProperty(REFGUID property, LPCDIPROPHEADER header) override;
    HRESULT GetProperty(REFGUID property, LPDIPROPHEADER header) override;
    HRESULT BuildActionMap(LPDIACTIONFORMAT format, LPCSTR userName, DWORD flags) override;
    HRESULT SetActionMap(LPDIACTIONFORMAT format, LPCSTR userName, DWORD flags) override;
    HRESULT Acquire() override;
    HRESULT Unacquire() override;
    HRESULT Poll() override;
    HRESULT GetDeviceData(DWORD objectDataSize, LPDIDEVICEOBJECTDATA data, DWORD* inOut, DWORD flags) override;
    HRESULT SetDataFormat(LPCDIDATAFORMAT format) override;
    HRESULT EnumEffectsInFile(LPCSTR fileName, LPDIENUMEFFECTSINFILECALLBACK callback, void* ref,
                              DWORD flags) override;
    HRESULT CreateEffect(REFGUID type, LPCDIEFFECT effect, IDirectInputEffect** out, void* outer) override;
    HRESULT SendForceFeedbackCommand(DWORD command) override;

    // How many actions of the format this device can serve.
    int CountMappable(const DIACTIONFORMAT& format) const;

private:
    ~CDirectInputDevice8() override;

    enum class ObjectKind { Key, Button, Axis };
    struct Object {
        ObjectKind kind;
        int index;        // DIK code, InputPadButton or InputPadAxis
    };
    struct Mapping {
        Object object;
        UINT appData;
    };

    // The object of this device that serves a semantic, if any.
    bool ObjectForSemantic(DWORD semantic, Object& object) const;
    static DWORD ObjectOffset(const Object& object);
    static DWORD ObjectId(const Object& object);
    bool IsValidFormat(const DIACTIONFORMAT* format) const;

    // The axis value in the map's range, with the dead zone; the D-pad wins over the stick.
    LONG AxisValue(int axis) const;
    void ResetAxes();
    void UpdateAxes();
    // Buffers the change for every action mapped to the object; false when it could not
    // be buffered for all of them.
    bool Queue(const Object& object, DWORD data);
    void DropAcquisition();

    void OnKey(int dik, bool down) override;
    void OnPadButton(InputPadButton button, bool down) override;
    void OnPadAxis(InputPadAxis axis) override;
    void OnFocusLost() override;
    void OnDetached() override;

    // A release that could not be buffered (a modal loop ran, the buffer was full) is
    // buffered at the next poll that can: a key let go never stays down for the game.
    void QueueLostReleases();

    std::atomic<ULONG> m_refs{1};
    std::shared_ptr<IInputBackend> m_backend;
    std::shared_ptr<CInputDeviceCore> m_core;
    HWND m_hwnd = nullptr;
    DWORD m_coopFlags = 0;
    bool m_acquired = false;
    bool m_mapped = false;
    std::vector<Mapping> m_map;
    LONG m_axisMin = -100;
    LONG m_axisMax = 100;
    DWORD m_deadZone = 0;            // 0..10000 of the axis travel
    DWORD m_bufferSize = 0;
    std::deque<DIDEVICEOBJECTDATA> m_buffer;
    bool m_overflow = false;
    DWORD m_sequence = 0;
    LONG m_lastAxis[2] = {0, 0};
    // Keys and buttons whose last buffered change is a press.
    std::array<bool, 256> m_keysDown{};
    std::array<bool, static_cast<size_t>(InputPadButton::Count)> m_buttonsDown{};
};
