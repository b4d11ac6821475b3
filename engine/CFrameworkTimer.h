#pragma once
// The framework timer: application time that can be stopped and started, and the time
// between two frames. Runs on timeGetTime, so a test can drive it with a settable clock.
// Millisecond differences are taken as unsigned 32-bit values, so the clock may wrap.

#include "platform/win32/WinTypes.h"

class CFrameworkTimer {
public:
    static CFrameworkTimer* GetInstance();

    CFrameworkTimer() = default;

    // Application time starts again at 0 and runs.
    void Reset();
    // Runs again; the time spent stopped does not count as application time.
    void Start();
    // Freezes application time; elapsed time reads 0 until Start.
    void Stop();
    // Moves a stopped timer 0.1 s forward.
    void Advance();

    // Seconds of the system clock.
    double GetAbsoluteTime() const;
    // Seconds since Reset (or the first Start), without stopped spans.
    double GetAppTime() const;
    // Seconds since the previous call (0 while stopped).
    double GetElapsedTime();

    bool IsStopped() const { return m_bStopped; }

private:
    DWORD Now() const;

    bool m_bStopped = true;
    DWORD m_dwBase = 0;
    DWORD m_dwStop = 0;
    DWORD m_dwLastElapsed = 0;
};
