/*
 * Measures spans from one shared mark, so the order of Lap calls decides what each slot covers.
 */
#include "core/CTimeCounter.h"

#include "platform/window/WinWindow.h"

CTimeCounter* CTimeCounter::GetInstance()
{
    static CTimeCounter instance;
    return &instance;
}

CTimeCounter::~CTimeCounter() = default;

void CTimeCounter::Lap(int slot)
{
    // Unsigned difference: right across the clock's wrap at 2^32 as well.
    SetInterval(slot, timeGetTime() - m_dwMark);
    // The mark moves even when the slot was ignored, so the next lap excludes this span.
    m_dwMark = timeGetTime();
}

void CTimeCounter::Restart()
{
    m_dwMark = timeGetTime();
}

DWORD CTimeCounter::GetInterval(int slot) const
{
    return (slot >= 0 && slot < SlotCount) ? m_dwInterval[slot] : 0;
}

void CTimeCounter::SetInterval(int slot, DWORD milliseconds)
{
    if (slot >= 0 && slot < SlotCount)
        m_dwInterval[slot] = milliseconds;
}
