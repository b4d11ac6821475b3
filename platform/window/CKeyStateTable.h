#pragma once
// The state behind GetAsyncKeyState: per virtual-key code, down now and pressed since the
// last query. Fed by the window's event pump; safe to query from any thread.

#include <array>
#include <mutex>

#include "platform/win32/WinTypes.h"

class CKeyStateTable {
public:
    static CKeyStateTable& GetInstance();

    // A key or button went down or up. Repeats of a key already down do not latch again.
    // A left/right-specific code (VK_LSHIFT...) also drives its generic code (VK_SHIFT...).
    // Each press is also added to CKeyPressQueue, with the keys held at that moment.
    void KeyDown(int vk);
    void KeyUp(int vk);
    // GetAsyncKeyState: 0x8000 down now, 0x0001 pressed since the previous query; the query
    // clears the pressed bit of that code.
    SHORT Query(int vk);
    // Forgets every press not yet queried (after a modal dialog, so the key that closed it
    // does not reach the game), the presses waiting in CKeyPressQueue too.
    void ClearLatches();
    // Every key down now reads as up until it is released: the Return that answered a dialog,
    // still held when the dialog closes, must not act again on what is under the dialog.
    void HoldBackHeldKeys();
    // Every key up (focus lost); presses not yet queried stay latched.
    void ReleaseAll();

private:
    struct Entry {
        bool down = false;
        bool latched = false;
        bool heldBack = false;   // down, but read as up until released
    };
    static int GenericOf(int vk);
    void UpdateGeneric(int generic);

    std::mutex m_mutex;
    std::array<Entry, 256> m_keys{};
};

// Our extra for modal loops: CKeyStateTable::GetInstance().ClearLatches().
void ClearKeyLatches();
// What a modal loop does as it ends: the presses made in it are forgotten and the keys still
// held read as up until they are released.
void ForgetModalKeys();
