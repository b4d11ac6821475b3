/*
 * Holds WinRand and WinSRand to fixed number sequences, to the range 0 to 0x7FFF and to one state
 * shared by threads. Tests that need a known start seed it first, since draws made earlier in the
 * process move the state.
 */
#include "platform/win32/WinRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

TEST(WinRandomTest, StartsAsIfSeededWithOne)
{
    // A fresh process: the death-test child re-runs only this test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child has its own memory, so its verdict comes back as the exit code: 0 if both draws
    // matched.
    EXPECT_EXIT(
        {
            int a = WinRand();
            int b = WinRand();
            std::exit(a == 41 && b == 18467 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(WinRandomTest, RepeatsTheWindowsSequence)
{
    WinSRand(0);
    const int afterZero[] = {38, 7719, 21238, 2437, 8855};
    for (int expected : afterZero)
        EXPECT_EQ(WinRand(), expected);

    WinSRand(1);
    const int afterOne[] = {41, 18467, 6334, 26500, 19169};
    for (int expected : afterOne)
        EXPECT_EQ(WinRand(), expected);

    // The state wraps at 32 bits and only 15 bits come out.
    WinSRand(0xFFFFFFFFu);
    for (int i = 0; i < 1000; ++i) {
        int v = WinRand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 0x7FFF);
    }
}

TEST(WinRandomTest, ThreadsShareOneStateWithoutLosingDraws)
{
    // The threads' turns mix in no fixed order, so both sets of 20000 draws are sorted before
    // comparing. A lost update would show as a repeated number.
    constexpr int kThreads = 4;
    constexpr int kEach = 5000;
    WinSRand(12345);
    std::vector<int> expected;
    for (int i = 0; i < kThreads * kEach; ++i)
        expected.push_back(WinRand());
    const int after = WinRand();

    WinSRand(12345);
    std::vector<std::vector<int>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop goes on changing it; each thread appends only to its own
        // vector.
        threads.emplace_back([&drawn, t] {
            for (int i = 0; i < kEach; ++i)
                drawn[t].push_back(WinRand());
        });
    }
    for (std::thread& th : threads)
        th.join();
    std::vector<int> all;
    for (const std::vector<int>& d : drawn)
        all.insert(all.end(), d.begin(), d.end());
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
    EXPECT_EQ(WinRand(), after);   // every draw advanced the one state
}
