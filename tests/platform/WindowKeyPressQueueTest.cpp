// The window's key presses in order, fed by SDL events through the window's real event pump:
// what the console and the map editor's shortcuts read instead of the keys' state at a frame.

#include "platform/window/CAppWindow.h"
#include "platform/window/CKeyPressQueue.h"
#include "platform/window/CKeyStateTable.h"
#include "platform/window/WinWindow.h"
#include "tests/support/KeyEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class WindowKeyPressQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CreateKeyWindow(m_window));
        m_cursor = Queue().GetLast();
    }

    static CKeyPressQueue& Queue() { return CKeyPressQueue::GetInstance(); }
    void Pump() { m_window.PumpEvents(); }
    void Push(SDL_Scancode key, bool down, bool repeat = false)
    {
        PushScancode(key, down, repeat);
    }
    void Tap(SDL_Scancode key)
    {
        Push(key, true);
        Push(key, false);
    }
    // The codes of the presses read since the last read, in order.
    std::vector<int> Read(uint64_t& cursor)
    {
        std::vector<int> codes;
        for (const TKeyPress& press : Queue().ReadAfter(cursor))
            codes.push_back(press.vk);
        return codes;
    }
    std::vector<int> Read() { return Read(m_cursor); }

    CAppWindow m_window;
    uint64_t m_cursor = 0;
};

TEST_F(WindowKeyPressQueueTest, TapsBetweenTwoReadsAreKeptInTheirOrder)
{
    // Pressed and released before the read, a key is still one press; the latch of
    // GetAsyncKeyState keeps the press too but not the order, and answers "up now".
    Tap(SDL_SCANCODE_P);
    Tap(SDL_SCANCODE_A);
    Tap(SDL_SCANCODE_M);
    Tap(SDL_SCANCODE_A);
    Pump();
    EXPECT_EQ(Read(), (std::vector<int>{'P', 'A', 'M', 'A'}));
    EXPECT_EQ(Read(), std::vector<int>{});

    // A key held across reads, with the system's repeats, is one press; so is a press
    // whose release is pumped later.
    Push(SDL_SCANCODE_S, true);
    Pump();
    Push(SDL_SCANCODE_S, true, true);
    Push(SDL_SCANCODE_S, true, true);
    Pump();
    EXPECT_EQ(Read(), std::vector<int>{'S'});
    Push(SDL_SCANCODE_S, false);
    Tap(SDL_SCANCODE_S);
    Pump();
    EXPECT_EQ(Read(), std::vector<int>{'S'});

    // Each reader has its own place: one that read nothing yet gets all of them.
    uint64_t other = 0;
    const std::vector<int> all = Read(other);
    ASSERT_GE(all.size(), 6u);
    EXPECT_EQ(std::vector<int>(all.end() - 6, all.end()), (std::vector<int>{'P', 'A', 'M', 'A', 'S', 'S'}));
}

TEST_F(WindowKeyPressQueueTest, EachPressKnowsTheKeysHeldAsItCame)
{
    // Ctrl down, S tapped, Ctrl up, S tapped: all before one read.
    Push(SDL_SCANCODE_LCTRL, true);
    Tap(SDL_SCANCODE_S);
    Push(SDL_SCANCODE_LCTRL, false);
    Tap(SDL_SCANCODE_S);
    Push(SDL_SCANCODE_F11, true);
    Tap(SDL_SCANCODE_ESCAPE);
    Push(SDL_SCANCODE_F11, false);
    Pump();
    const std::vector<TKeyPress> presses = Queue().ReadAfter(m_cursor);
    ASSERT_EQ(presses.size(), 5u);
    EXPECT_EQ(presses[0].vk, VK_LCONTROL);
    EXPECT_TRUE(presses[0].IsHeld(VK_CONTROL));
    EXPECT_EQ(presses[1].vk, 'S');
    EXPECT_TRUE(presses[1].IsHeld(VK_CONTROL));
    EXPECT_TRUE(presses[1].IsHeld('S'));
    EXPECT_EQ(presses[2].vk, 'S');
    EXPECT_FALSE(presses[2].IsHeld(VK_CONTROL));
    EXPECT_EQ(presses[4].vk, VK_ESCAPE);
    EXPECT_TRUE(presses[4].IsHeld(VK_F11));
    EXPECT_LT(presses[0].sequence, presses[1].sequence);

    // A key held on as a modal loop ends reads as up until it is released, at a press too.
    Push(SDL_SCANCODE_LCTRL, true);
    Pump();
    ForgetModalKeys();
    Tap(SDL_SCANCODE_S);
    Pump();
    const std::vector<TKeyPress> after = Queue().ReadAfter(m_cursor);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_FALSE(after[0].IsHeld(VK_CONTROL));
    Push(SDL_SCANCODE_LCTRL, false);
    Pump();
}

TEST_F(WindowKeyPressQueueTest, TakenPressesAreReadByNoOne)
{
    uint64_t console = m_cursor;
    uint64_t editor = m_cursor;
    Tap(SDL_SCANCODE_A);
    Tap(SDL_SCANCODE_B);
    Pump();
    // The first reader takes the first press before the second reads.
    std::vector<TKeyPress> first = Queue().ReadAfter(console);
    ASSERT_EQ(first.size(), 2u);
    Queue().TakeThrough(first[0].sequence);
    EXPECT_TRUE(Queue().IsTaken(first[0].sequence));
    EXPECT_FALSE(Queue().IsTaken(first[1].sequence));
    EXPECT_EQ(Read(editor), std::vector<int>{'B'});

    // A modal loop's end, and the tests' reset, take every press made so far.
    Tap(SDL_SCANCODE_C);
    Pump();
    ForgetModalKeys();
    Tap(SDL_SCANCODE_D);
    Pump();
    EXPECT_EQ(Read(editor), std::vector<int>{'D'});
    Tap(SDL_SCANCODE_E);
    Pump();
    ClearKeyLatches();
    EXPECT_EQ(Read(editor), std::vector<int>{});
    EXPECT_EQ(Read(console), std::vector<int>{});

    // A reader that starts from the newest press reads only what comes after it.
    uint64_t late = Queue().GetLast();
    Tap(SDL_SCANCODE_F);
    Pump();
    EXPECT_EQ(Read(late), std::vector<int>{'F'});
}

}  // namespace
