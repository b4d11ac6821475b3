#include "platform/input/CHeldKeyFilter.h"

#include "platform/input/CInputDeviceCore.h"
#include "platform/input/DInputKeys.h"

namespace {

// SDL reads the held modifiers back in the same step as the focus gain.
constexpr DWORD kModifierMs = 50;
// The autorepeat of the held key reaches us within one repeat interval (40 ms by
// default); this leaves room for slow repeat rates without swallowing a later press.
// port: SDL cannot tell us whether the key was let go in the other window, so a key
// released there and pressed again this soon after coming back reads as held.
constexpr DWORD kRepeatMs = 500;

}  // namespace

bool CHeldKeyFilter::IsModifier(int dik)
{
    switch (dik) {
    case DIK_LCONTROL:
    case DIK_RCONTROL:
    case DIK_LSHIFT:
    case DIK_RSHIFT:
    case DIK_LMENU:
    case DIK_RMENU:
    case DIK_LWIN:
    case DIK_RWIN:
        return true;
    default:
        return false;
    }
}

bool CHeldKeyFilter::KeyDown(int dik, DWORD now)
{
    if (dik <= 0 || dik > 255 || !m_regained || !m_heldAtLoss[dik])
        return false;
    // Only its first key-down can bring a key back; a later one is a press.
    m_heldAtLoss[dik] = false;
    return now - m_gainTime <= (IsModifier(dik) ? kModifierMs : kRepeatMs);
}

void CHeldKeyFilter::KeyUp(int dik)
{
    if (dik <= 0 || dik > 255)
        return;
    m_lettingGo[dik] = true;
    m_heldAtLoss[dik] = false;
}

void CHeldKeyFilter::OtherEvent()
{
    m_lettingGo.fill(false);
}

void CHeldKeyFilter::FocusLost(const CInputDeviceCore& keyboard)
{
    for (int dik = 1; dik < 256; ++dik)
        m_heldAtLoss[dik] = m_lettingGo[dik] || keyboard.IsKeyDown(dik);
    m_lettingGo.fill(false);
    m_regained = false;
}

void CHeldKeyFilter::FocusGained(DWORD now)
{
    m_regained = true;
    m_gainTime = now;
}
