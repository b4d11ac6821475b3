/*
 * Simulates an input backend without real hardware: tests add and remove devices and switch the
 * focus, and the cores carry the news to their listeners. The device list, the change counter and
 * the focus flag are updated before a listener is told, so a callback that queries the backend
 * sees the new situation.
 */
#include "platform/input/CScriptedInputBackend.h"

#include <algorithm>

#include "platform/input/CPadForceFeedback.h"

namespace {

GUID MakeGuid(DWORD kind, DWORD id)
{
    // Instances carry an id counted up from 1, products the id 0, so two pads differ in instance
    // but share a product. A pad added as the second device gets Data1 0x5C000002 and Data3 2.
    GUID g{};
    g.Data1 = 0x5C000000u | kind;
    g.Data2 = 0x7E57;
    g.Data3 = static_cast<WORD>(id);
    g.Data4[7] = static_cast<BYTE>(id);
    return g;
}

}

std::shared_ptr<CInputDeviceCore> CScriptedInputBackend::AddKeyboard()
{
    const DWORD id = m_nextId++;
    auto core = std::make_shared<CInputDeviceCore>(DI8DEVTYPE_KEYBOARD | (DI8DEVTYPEKEYBOARD_PCENH << 8),
                                                   MakeGuid(1, id), MakeGuid(1, 0), "Keyboard", false);
    // The keyboard comes first, as the real backend lists it.
    m_devices.insert(m_devices.begin(), core);
    // m_changes counts pads only, so a keyboard leaves it alone.
    return core;
}

std::shared_ptr<CInputDeviceCore> CScriptedInputBackend::AddPad(const char* name, bool forceFeedback)
{
    const DWORD id = m_nextId++;
    auto core = std::make_shared<CInputDeviceCore>(DI8DEVTYPE_GAMEPAD | (DI8DEVTYPEGAMEPAD_STANDARD << 8),
                                                   MakeGuid(2, id), MakeGuid(2, 0), name ? name : "",
                                                   forceFeedback);
    if (forceFeedback)
        core->SetForceFeedback(std::make_shared<CPadForceFeedback>());
    m_devices.push_back(core);
    ++m_changes;
    return core;
}

void CScriptedInputBackend::Remove(const std::shared_ptr<CInputDeviceCore>& device)
{
    auto it = std::find(m_devices.begin(), m_devices.end(), device);
    if (it == m_devices.end())
        return;
    m_devices.erase(it);
    if (!device->IsKeyboard())
        ++m_changes;
    device->Detach();
}

void CScriptedInputBackend::SetForeground(bool foreground)
{
    // Setting the same state again must not report a second loss.
    if (m_foreground == foreground)
        return;
    m_foreground = foreground;
    if (!foreground) {
        for (auto& d : m_devices)
            d->LoseFocus();
    }
}

std::vector<std::shared_ptr<CInputDeviceCore>> CScriptedInputBackend::GetAttachedDevices()
{
    return m_devices;
}
