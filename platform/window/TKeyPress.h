#pragma once
// One press of a key as the window saw it (CKeyPressQueue).

#include <bitset>
#include <cstdint>

struct TKeyPress {
    uint64_t sequence = 0;   // 1 for the first press, then counting up
    int vk = 0;              // the virtual-key code, low 8 bits
    // The keys down just after the press, as GetAsyncKeyState reads them (a key held back after
    // a modal loop counts as up), the pressed key and the generic Shift, Control and Menu codes
    // included.
    std::bitset<256> held;

    bool IsHeld(int key) const { return held.test(static_cast<size_t>(key & 0xFF)); }
};
