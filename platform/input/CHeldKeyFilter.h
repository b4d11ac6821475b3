#pragma once
// Tells a key held through a focus change from a new press. SDL lets go of every held key
// just before it reports the focus loss; when the focus comes back it reports the held
// modifiers down again at once, and the X server's autorepeat brings the held key back as
// a fresh key-down. DirectInput reports changes only: a device acquired while a key is
// held hears nothing of it until the key is released, so these key-downs are no presses.
// Private to platform/input.

#include <array>

#include "platform/win32/WinTypes.h"

class CInputDeviceCore;

class CHeldKeyFilter {
public:
    // Every event of the window passes through these, in order (DIK codes): OtherEvent
    // for every event but a key-up or a focus change, and then its own call.
    // A key-down that is not a repeat: true when it brings back a key held all along.
    bool KeyDown(int dik, DWORD now);
    void KeyUp(int dik);
    void OtherEvent();
    // `keyboard`: the keys it still holds down are held when the focus goes.
    void FocusLost(const CInputDeviceCore& keyboard);
    void FocusGained(DWORD now);

private:
    static bool IsModifier(int dik);

    std::array<bool, 256> m_lettingGo{};    // key-ups since the last other event
    std::array<bool, 256> m_heldAtLoss{};   // held when the focus went, not released since
    bool m_regained = false;
    DWORD m_gainTime = 0;
};
