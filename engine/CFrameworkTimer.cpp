/*
 * Measures application time from a base mark to the clock, or to the stop mark while stopped.
 * Start moves the base past the stopped span, so time continues where it stood.
 */
#include "engine/CFrameworkTimer.h"

#include "platform/window/WinWindow.h"

CFrameworkTimer* CFrameworkTimer::GetInstance()
{
    static CFrameworkTimer instance;
    return &instance;
}

DWORD CFrameworkTimer::Now() const
{
    // While stopped, time stands at the stop mark.
    return m_bStopped ? m_dwStop : timeGetTime();
}

void CFrameworkTimer::Reset()
{
    const DWORD now = timeGetTime();
    m_dwBase = now;
    m_dwLastElapsed = now;
    m_dwStop = 0;
    m_bStopped = false;
}

void CFrameworkTimer::Start()
{
    const DWORD now = timeGetTime();
    if (m_bStopped) {
        // With base 1000, stopped at 5000 and started at 8000, the base becomes 4000, so
        // application time is still 4000 ms.
        m_dwBase += now - m_dwStop;
    }
    m_dwStop = 0;
    m_dwLastElapsed = now;
    m_bStopped = false;
}

void CFrameworkTimer::Stop()
{
    if (m_bStopped) {
        return;
    }
    const DWORD now = timeGetTime();
    m_dwStop = now;
    m_dwLastElapsed = now;
    m_bStopped = true;
}

void CFrameworkTimer::Advance()
{
    // Start measures the pause from this later mark, so the added 100 ms stay in application time.
    m_dwStop += 100;
}

double CFrameworkTimer::GetAbsoluteTime() const
{
    return timeGetTime() * 0.001;
}

double CFrameworkTimer::GetAppTime() const
{
    return static_cast<DWORD>(Now() - m_dwBase) * 0.001;
}

double CFrameworkTimer::GetElapsedTime()
{
    const DWORD now = Now();
    const DWORD elapsed = now - m_dwLastElapsed;
    m_dwLastElapsed = now;
    return elapsed * 0.001;
}
