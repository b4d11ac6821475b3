#pragma once
// The millisecond timings of one frame that the debug report prints: the frame loop and
// the world render store the time since the mark in a slot and move the mark on.

#include "platform/win32/WinTypes.h"

class CTimeCounter {
public:
    static constexpr int SlotCount = 9;

    static CTimeCounter* GetInstance();

    CTimeCounter() = default;
    virtual ~CTimeCounter();
    CTimeCounter(const CTimeCounter&) = delete;
    CTimeCounter& operator=(const CTimeCounter&) = delete;

    // Slot `slot` := timeGetTime() - mark, then mark := timeGetTime() (the clock is read
    // twice, as the timing code always did). A slot outside 0..8 is ignored.
    void Lap(int slot);
    // mark := timeGetTime().
    void Restart();

    DWORD GetMark() const { return m_dwMark; }
    void SetMark(DWORD mark) { m_dwMark = mark; }
    DWORD GetInterval(int slot) const;  // 0 outside 0..8
    void SetInterval(int slot, DWORD milliseconds);

private:
    DWORD m_dwMark = 0;
    DWORD m_dwInterval[SlotCount] = {};
};
