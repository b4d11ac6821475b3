#include "platform/window/CWinClock.h"

#include <chrono>

std::mutex CWinClock::s_mutex;
std::function<DWORD()> CWinClock::s_source;

DWORD CWinClock::Now()
{
    std::function<DWORD()> source;
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        source = s_source;
    }
    if (source)
        return source();
    // The monotonic clock counts from boot, like the Windows timer; it wraps the same way.
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    return static_cast<DWORD>(static_cast<uint64_t>(ms));
}

void CWinClock::SetSource(std::function<DWORD()> source)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    s_source = std::move(source);
}
