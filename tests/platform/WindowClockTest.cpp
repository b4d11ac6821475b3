// timeGetTime, its settable clock, and Sleep.

#include "platform/window/ClockForTests.h"
#include "platform/window/WinWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(WindowClockTest, SettableClockDrivesTimeGetTime)
{
    std::atomic<DWORD> now{1000};
    SetClockForTests([&] { return now.load(); });
    EXPECT_EQ(timeGetTime(), 1000u);
    now += 16;
    EXPECT_EQ(timeGetTime(), 1016u);
    // Elapsed-time arithmetic across the 32-bit wrap, as the game's counters do it.
    now = 0xFFFFFFF0u;
    const DWORD mark = timeGetTime();
    now += 0x20;
    EXPECT_EQ(timeGetTime() - mark, 0x20u);
    SetClockForTests({});
}

TEST(WindowClockTest, RealClockIsMonotonicMilliseconds)
{
    SetClockForTests({});
    const DWORD start = timeGetTime();
    Sleep(30);
    const DWORD elapsed = timeGetTime() - start;
    EXPECT_GE(elapsed, 30u);
    EXPECT_LT(elapsed, 5000u);
    DWORD last = timeGetTime();
    for (int i = 0; i < 1000; ++i) {
        const DWORD t = timeGetTime();
        EXPECT_LE(t - last, 1000u);   // never steps back (that would wrap to a huge number)
        last = t;
    }
}

TEST(WindowClockTest, ClockCanBeSetWhileOtherThreadsRead)
{
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop)
            (void)timeGetTime();
    });
    for (DWORD i = 0; i < 200; ++i) {
        SetClockForTests([i] { return i; });
        EXPECT_EQ(timeGetTime(), i);
    }
    SetClockForTests({});
    stop = true;
    reader.join();
}

}
