// Debug text lines, the keyboard tests on the asynchronous key state, the script text
// comparison, the version tests and the frame time counter.

#include "core/CTimeCounter.h"
#include "core/DebugUtil.h"

#include "platform/window/CAppWindow.h"
#include "platform/window/ClockForTests.h"
#include "platform/window/WinWindow.h"
#include "tests/support/KeyEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

TEST(DebugTextLines, TenLinesKeptAndOutOfRangeIgnored)
{
    for (int i = 0; i < DebugTextLineCount; ++i)
        SetDebugTextLine(i, ("line " + std::to_string(i)).c_str());
    SetDebugTextLine(10, "ignored");
    SetDebugTextLine(-1, "ignored");
    for (int i = 0; i < DebugTextLineCount; ++i)
        EXPECT_EQ(GetDebugTextLine(i), CString(("line " + std::to_string(i)).c_str())) << i;
    EXPECT_EQ(GetDebugTextLine(10), CString(""));
    EXPECT_EQ(GetDebugTextLine(-1), CString(""));
    EXPECT_EQ(GetDebugTextLine(1000), CString(""));

    // A copy: changing what came back leaves the line alone.
    CString copy = GetDebugTextLine(3);
    copy += "!";
    EXPECT_EQ(GetDebugTextLine(3), CString("line 3"));
}

TEST(CompareTextByOperator, Table)
{
    struct Case {
        const char* a;
        const char* b;
        const char* op;
        BOOL expected;
    };
    const Case cases[] = {
        {"abc", "abc", "Equal", TRUE},
        {"abc", "ABC", "Equal", FALSE},  // case matters
        {"abc", "abc ", "Equal", FALSE}, // no trimming
        {"", "", "Equal", TRUE},
        {"abc", "ABC", "NotEqual", TRUE},
        {"abc", "abc", "NotEqual", FALSE},
        {"abc", "abc", "equal", FALSE},  // the operator name is exact
        {"abc", "abd", "notequal", FALSE},
        {"abc", "abc", "", FALSE},
        {"abc", "abc", "==", FALSE},
        {"\x82\xa0", "\x82\xa0", "Equal", TRUE},  // Shift-JIS bytes compare as bytes
        {"\x82\xa0", "\x82\xa2", "NotEqual", TRUE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareTextByOperator(c.a, c.b, c.op), c.expected)
            << "\"" << c.a << "\" " << c.op << " \"" << c.b << "\"";
}

TEST(OsVersion, AnswersAsACurrentSystem)
{
    EXPECT_TRUE(IsOsVersion6OrLater());
    EXPECT_TRUE(IsOsVersion51OrLater());
}

// Keys through the window's real event pump.
class KeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CreateKeyWindow(m_window));
    }

    void Key(SDL_Keycode sym, SDL_Scancode scancode, bool down)
    {
        PushKey(sym, scancode, down);
        m_window.PumpEvents();
    }

    CAppWindow m_window;
};

TEST_F(KeyTest, HitOncePerPressDownEveryHeldFrame)
{
    struct Frame {
        const char* event;  // "press", "release" or nothing
        BOOL hit;           // IsKeyHit first ...
        BOOL down;          // ... then IsKeyDown in the same frame
    };
    const Frame frames[] = {
        {"", FALSE, FALSE},
        {"press", TRUE, TRUE},
        {"", FALSE, TRUE},
        {"", FALSE, TRUE},
        {"release", FALSE, FALSE},
        {"press", TRUE, TRUE},
        {"release", FALSE, FALSE},
    };
    for (size_t i = 0; i < std::size(frames); ++i) {
        const std::string event = frames[i].event;
        if (event == "press")
            Key(SDLK_f, SDL_SCANCODE_F, true);
        else if (event == "release")
            Key(SDLK_f, SDL_SCANCODE_F, false);
        EXPECT_EQ(IsKeyHit('F'), frames[i].hit) << "frame " << i;
        EXPECT_EQ(IsKeyDown('F'), frames[i].down) << "frame " << i;
    }
}

TEST_F(KeyTest, AnyQueryConsumesTheHit)
{
    // IsKeyDown asks the same key state: a hit asked for afterwards is gone.
    Key(SDLK_RETURN, SDL_SCANCODE_RETURN, true);
    EXPECT_TRUE(IsKeyDown(VK_RETURN));
    EXPECT_FALSE(IsKeyHit(VK_RETURN));
    EXPECT_TRUE(IsKeyDown(VK_RETURN));

    // A press and release between two frames is no hit: the key is not down now.
    Key(SDLK_g, SDL_SCANCODE_G, true);
    Key(SDLK_g, SDL_SCANCODE_G, false);
    EXPECT_FALSE(IsKeyHit('G'));
    EXPECT_FALSE(IsKeyDown('G'));
}

TEST_F(KeyTest, OnlyTheLowEightBitsOfTheCodeCount)
{
    Key(SDLK_F11, SDL_SCANCODE_F11, true);
    EXPECT_TRUE(IsKeyHit(0x100 | VK_F11));
    EXPECT_TRUE(IsKeyDown(0xFF00 | VK_F11));
    EXPECT_FALSE(IsKeyHit(VK_F11));
}

// The time counter against a clock the test sets.
class TimeCounterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetClockForTests([this] {
            if (m_reads.empty())
                return m_last;
            m_last = m_reads.front();
            m_reads.pop_front();
            return m_last;
        });
    }
    void TearDown() override { SetClockForTests({}); }

    std::deque<DWORD> m_reads;
    DWORD m_last = 0;
};

TEST_F(TimeCounterTest, StartsAtZero)
{
    CTimeCounter counter;
    EXPECT_EQ(counter.GetMark(), 0u);
    for (int slot = 0; slot < CTimeCounter::SlotCount; ++slot)
        EXPECT_EQ(counter.GetInterval(slot), 0u) << slot;
}

TEST_F(TimeCounterTest, LapStoresTheTimeSinceTheMarkAndMovesTheMark)
{
    CTimeCounter counter;
    m_reads = {1000};
    counter.Restart();
    EXPECT_EQ(counter.GetMark(), 1000u);

    // The clock is read once for the interval and once more for the new mark.
    m_reads = {1016, 1017, 1050, 1050};
    counter.Lap(0);
    EXPECT_EQ(counter.GetInterval(0), 16u);
    EXPECT_EQ(counter.GetMark(), 1017u);
    counter.Lap(8);
    EXPECT_EQ(counter.GetInterval(8), 33u);
    EXPECT_EQ(counter.GetMark(), 1050u);
    EXPECT_EQ(counter.GetInterval(0), 16u);
}

TEST_F(TimeCounterTest, IntervalAcrossTheClockWrap)
{
    CTimeCounter counter;
    counter.SetMark(0xFFFFFFF0u);
    m_reads = {0x10, 0x10};
    counter.Lap(4);
    EXPECT_EQ(counter.GetInterval(4), 0x20u);
}

TEST_F(TimeCounterTest, SlotsOutsideTheNineAreIgnored)
{
    CTimeCounter counter;
    m_reads = {500, 500};
    counter.Lap(9);
    counter.Lap(-1);
    counter.SetInterval(9, 7);
    for (int slot = 0; slot < CTimeCounter::SlotCount; ++slot)
        EXPECT_EQ(counter.GetInterval(slot), 0u) << slot;
    EXPECT_EQ(counter.GetInterval(9), 0u);
    EXPECT_EQ(CTimeCounter::GetInstance(), CTimeCounter::GetInstance());
}

}  // namespace
