#pragma once
// A backend for tests: devices are added and pulled out by the test, which then feeds
// their raw state through the cores (CInputDeviceCore::SetKey and the like).

#include <memory>
#include <vector>

#include "platform/input/CInputDeviceCore.h"
#include "platform/input/IInputBackend.h"

class CScriptedInputBackend : public IInputBackend {
public:
    CScriptedInputBackend() = default;

    std::shared_ptr<CInputDeviceCore> AddKeyboard();
    // A game pad plugged in (counts as a device change). A force-feedback pad records its
    // rumble and effects (CInputDeviceCore::GetForceFeedback).
    std::shared_ptr<CInputDeviceCore> AddPad(const char* name, bool forceFeedback = false);
    // The device pulled out (counts as a device change for a pad).
    void Remove(const std::shared_ptr<CInputDeviceCore>& device);
    // Focus loss tells every device; regaining it tells nothing.
    void SetForeground(bool foreground);
    // A modal loop runs (a dialog over the game): no change can be buffered, but the window
    // keeps the focus and the devices their acquisition.
    void SetModal(bool modal) { m_modal = modal; }

    std::vector<std::shared_ptr<CInputDeviceCore>> GetAttachedDevices() override;
    bool IsForeground() override { return m_foreground && !m_modal; }
    DWORD GetDeviceChangeCount() override { return m_changes; }

private:
    std::vector<std::shared_ptr<CInputDeviceCore>> m_devices;
    bool m_foreground = true;
    bool m_modal = false;
    DWORD m_changes = 0;
    DWORD m_nextId = 1;
};
