/*
 * Keeps the current state of one input device and tells its listeners about changes. The setters
 * drop out-of-range and unchanged input, store the new value and then call Notify, so a listener
 * that reads the core from its callback sees the new state. HoldKey is the exception that stores
 * without telling anyone. Focus loss and detaching go through the same listener list, which holds
 * plain pointers: a listener has to be removed before it dies.
 */
#include "platform/input/CInputDeviceCore.h"

#include <algorithm>

#include "platform/input/IInputDeviceListener.h"

CInputDeviceCore::CInputDeviceCore(DWORD devType, const GUID& instance, const GUID& product,
                                   const std::string& name, bool forceFeedback)
    : m_devType(devType), m_instance(instance), m_product(product), m_name(name), m_forceFeedback(forceFeedback)
{
}

template <class F>
void CInputDeviceCore::Notify(F f)
{
    // A listener may go away while it is told (a device released from a callback).
    const auto listeners = m_listeners;
    for (IInputDeviceListener* l : listeners) {
        // Looked up by address in the live list, so a listener removed meanwhile is not
        // dereferenced. One added meanwhile is not in the copy and hears nothing of this change.
        if (std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end())
            f(l);
    }
}

void CInputDeviceCore::SetKey(int dik, bool down)
{
    if (dik <= 0 || dik > 255 || m_keys[dik] == down)
        return;
    m_keys[dik] = down;
    Notify([&](IInputDeviceListener* l) { l->OnKey(dik, down); });
}

void CInputDeviceCore::HoldKey(int dik)
{
    if (dik > 0 && dik <= 255)
        m_keys[dik] = true;
}

void CInputDeviceCore::SetPadButton(InputPadButton button, bool down)
{
    const size_t i = static_cast<size_t>(button);
    if (i >= m_buttons.size() || m_buttons[i] == down)
        return;
    m_buttons[i] = down;
    Notify([&](IInputDeviceListener* l) { l->OnPadButton(button, down); });
}

void CInputDeviceCore::SetPadAxis(InputPadAxis axis, int value)
{
    const size_t i = static_cast<size_t>(axis);
    // Clamped before the comparison: 40000 on an axis already at 32767 is no change.
    value = std::clamp(value, -32768, 32767);
    if (i >= m_axes.size() || m_axes[i] == value)
        return;
    m_axes[i] = value;
    Notify([&](IInputDeviceListener* l) { l->OnPadAxis(axis); });
}

bool CInputDeviceCore::IsKeyDown(int dik) const
{
    return dik > 0 && dik <= 255 && m_keys[dik];
}

bool CInputDeviceCore::IsPadButtonDown(InputPadButton button) const
{
    const size_t i = static_cast<size_t>(button);
    return i < m_buttons.size() && m_buttons[i];
}

int CInputDeviceCore::GetPadAxis(InputPadAxis axis) const
{
    const size_t i = static_cast<size_t>(axis);
    return i < m_axes.size() ? m_axes[i] : 0;
}

void CInputDeviceCore::LoseFocus()
{
    Notify([](IInputDeviceListener* l) { l->OnFocusLost(); });
    // Pad buttons and axes keep their values; only keys are cleared.
    m_keys.fill(false);
}

void CInputDeviceCore::Detach()
{
    if (!m_attached)
        return;
    m_attached = false;
    Notify([](IInputDeviceListener* l) { l->OnDetached(); });
}

void CInputDeviceCore::AddListener(IInputDeviceListener* listener)
{
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void CInputDeviceCore::RemoveListener(IInputDeviceListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}
