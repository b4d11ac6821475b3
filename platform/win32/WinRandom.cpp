#include "platform/win32/WinRandom.h"

#include <atomic>
#include <cstdint>

namespace {

// The loader threads draw too; the update is a single atomic step so no draw is lost.
std::atomic<uint32_t> g_state{1};

}  // namespace

int WinRand()
{
    uint32_t x = g_state.load(std::memory_order_relaxed);
    uint32_t next;
    do {
        next = x * 214013u + 2531011u;
    } while (!g_state.compare_exchange_weak(x, next, std::memory_order_relaxed));
    return static_cast<int>((next >> 16) & 0x7FFF);
}

void WinSRand(unsigned seed)
{
    g_state.store(seed, std::memory_order_relaxed);
}
