#pragma once
// The raw state of one physical device (the keyboard or a game pad), fed by a backend and
// shared by every device object made for it. Only changes reach the listeners.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/DInputTypes.h"
#include "platform/input/InputPad.h"

class CPadForceFeedback;
class IInputDeviceListener;

class CInputDeviceCore {
public:
    // devType: DI8DEVTYPE_KEYBOARD or DI8DEVTYPE_GAMEPAD in the low byte.
    CInputDeviceCore(DWORD devType, const GUID& instance, const GUID& product, const std::string& name,
                     bool forceFeedback);
    CInputDeviceCore(const CInputDeviceCore&) = delete;
    CInputDeviceCore& operator=(const CInputDeviceCore&) = delete;

    DWORD GetDevType() const { return m_devType; }
    bool IsKeyboard() const { return GET_DIDEVICE_TYPE(m_devType) == DI8DEVTYPE_KEYBOARD; }
    const GUID& GetInstanceGuid() const { return m_instance; }
    const GUID& GetProductGuid() const { return m_product; }
    const std::string& GetName() const { return m_name; }
    bool HasForceFeedback() const { return m_forceFeedback; }
    bool IsAttached() const { return m_attached; }

    // Raw input. A key that is already down going down again (a repeat) is no change.
    void SetKey(int dik, bool down);
    // A key found down that was held all along (through a focus change): down from now
    // on, but no change is reported, as DirectInput reports none for it.
    void HoldKey(int dik);
    void SetPadButton(InputPadButton button, bool down);
    void SetPadAxis(InputPadAxis axis, int value);   // -32768..32767

    bool IsKeyDown(int dik) const;
    bool IsPadButtonDown(InputPadButton button) const;
    int GetPadAxis(InputPadAxis axis) const;

    // The window lost the focus: listeners drop their acquisition first, then the held keys
    // are forgotten without a report (their key-ups happen in another window).
    void LoseFocus();
    // The device was pulled out.
    void Detach();

    // For tests: SetCooperativeLevel on this device answers this failure (S_OK: none).
    void SetCooperativeLevelFailure(HRESULT hr) { m_coopFailure = hr; }
    HRESULT GetCooperativeLevelFailure() const { return m_coopFailure; }

    // The pad's motors and haptic effects; null for the keyboard and pads without them.
    const std::shared_ptr<CPadForceFeedback>& GetForceFeedback() const { return m_forceOutput; }
    void SetForceFeedback(std::shared_ptr<CPadForceFeedback> output) { m_forceOutput = std::move(output); }

    void AddListener(IInputDeviceListener* listener);
    void RemoveListener(IInputDeviceListener* listener);

private:
    template <class F>
    void Notify(F f);

    DWORD m_devType;
    GUID m_instance;
    GUID m_product;
    std::string m_name;
    bool m_forceFeedback;
    bool m_attached = true;
    HRESULT m_coopFailure = S_OK;
    std::shared_ptr<CPadForceFeedback> m_forceOutput;
    std::array<bool, 256> m_keys{};
    std::array<bool, static_cast<size_t>(InputPadButton::Count)> m_buttons{};
    std::array<int, static_cast<size_t>(InputPadAxis::Count)> m_axes{};
    std::vector<IInputDeviceListener*> m_listeners;
};
