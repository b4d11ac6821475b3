// A game input script: its keys reach GetAsyncKeyState through the window's real event pump,
// each group just before the frame it names, and its pad steps reach a virtual game pad that
// it plugs in; a script it does not understand keeps nothing.

#include "platform/window/CGameInputScript.h"

#include "platform/window/CAppWindow.h"
#include "platform/window/CSdlWindow.h"
#include "platform/window/IWindowEventSink.h"
#include "platform/window/WinWindow.h"
#include "tests/support/KeyEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class WindowGameInputScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CreateKeyWindow(m_window));
    }

    // After `frames` frames have run: the script pushes, the next frame pumps.
    void AfterFrame(CGameInputScript& script, int frames)
    {
        script.OnFrame(frames);
        m_window.PumpEvents();
    }

    CAppWindow m_window;
};

TEST_F(WindowGameInputScriptTest, KeysArriveBeforeTheFrameTheyNameInOrder)
{
    // Groups out of order; the minus key by its name, "-", after a prefix.
    CGameInputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("5:-F11,Escape,-- 3:+F11,a,Left_Ctrl  4:+-", error)) << error;

    AfterFrame(script, 1);
    EXPECT_EQ(GetAsyncKeyState(VK_F11), 0);
    AfterFrame(script, 2);
    EXPECT_EQ(GetAsyncKeyState(VK_F11), static_cast<SHORT>(0x8001));
    // A key by itself is held for one frame: a press the console takes.
    EXPECT_EQ(GetAsyncKeyState('A'), static_cast<SHORT>(0x8001));
    EXPECT_EQ(GetAsyncKeyState(VK_LCONTROL), static_cast<SHORT>(0x8001)) << "a space in the name as _";
    EXPECT_EQ(GetAsyncKeyState(VK_OEM_MINUS), 0);
    AfterFrame(script, 3);
    EXPECT_EQ(GetAsyncKeyState('A'), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_LCONTROL), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_OEM_MINUS), static_cast<SHORT>(0x8001));
    EXPECT_EQ(GetAsyncKeyState(VK_F11), static_cast<SHORT>(0x8000));
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
    EXPECT_FALSE(script.IsDone());
    // Frames that came late still get what they were due, in order.
    AfterFrame(script, 7);
    EXPECT_TRUE(script.IsDone());
    EXPECT_EQ(GetAsyncKeyState(VK_F11), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0x0001);
    EXPECT_EQ(GetAsyncKeyState(VK_OEM_MINUS), 0);
}

TEST_F(WindowGameInputScriptTest, AScriptWithAFaultKeepsNothing)
{
    for (const char* text : {"1:A", "x:A", "3A", "3:", "3:A,NoSuchKey", "3:A 4:+Nothing", "-2:A", "4:Pad.nothing",
                             "4:+Pad.leftx=5", "4:Pad.leftx=40000", "4:Pad.leftx=", "4:Pad.leftx=1x", "4:Pad.nowhere=1",
                             "4:Left Ctrl", "4:Mouse.to=1", "4:+Mouse.to=1/2", "4:Mouse.to=1/40000", "4:Mouse.to=a/2",
                             "4:Mouse.to=/2", "4:Mouse.middle", "4:-Mouse.left.double", "4:Mouse.double", "4:Mouse."}) {
        SCOPED_TRACE(text);
        CGameInputScript script;
        std::string error;
        ASSERT_TRUE(script.Parse("2:A", error));
        EXPECT_FALSE(script.Parse(text, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(script.IsDone());
    }
}

// The pad is plugged in after the first frame; its buttons and axes change in the pump of
// the frame their group names, as a player's pad does.
TEST_F(WindowGameInputScriptTest, PadStepsMoveAVirtualPadPluggedInDuringPlay)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    const int before = SDL_NumJoysticks();
    CGameInputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("4:+Pad.b,Pad.leftx=-32768 5:-Pad.b,Pad.leftx=0 6:Pad.a", error)) << error;
    m_window.PumpEvents();
    EXPECT_EQ(SDL_NumJoysticks(), before) << "not before the first frame";
    AfterFrame(script, 1);
    ASSERT_EQ(SDL_NumJoysticks(), before + 1);
    SDL_GameController* pad = SDL_GameControllerOpen(before);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    AfterFrame(script, 2);
    EXPECT_EQ(SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_B), 0);

    struct Row {
        int frames;
        int a, b, leftx;
    };
    const Row rows[] = {{3, 0, 1, -32768}, {4, 0, 0, 0}, {5, 1, 0, 0}, {6, 0, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frames);
        AfterFrame(script, row.frames);
        EXPECT_EQ(SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_A), row.a);
        EXPECT_EQ(SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_B), row.b);
        EXPECT_EQ(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX), row.leftx);
    }
    EXPECT_TRUE(script.IsDone());
    SDL_GameControllerClose(pad);
}

// Mouse steps reach the window's listener through the real pump: the pointer at a pixel of
// the window, the buttons at the pointer, a click held for one frame and a double click as
// the second press of a series.
TEST_F(WindowGameInputScriptTest, MouseStepsReachTheWindowsListenerAtTheirFrames)
{
    struct Recorder : IWindowEventSink {
        void OnWindowEvent(const WindowEvent& e) override
        {
            if (e.type != WindowEventType::Paint && e.type != WindowEventType::SetFocus &&
                e.type != WindowEventType::KillFocus && e.type != WindowEventType::Size)
                events.push_back(e);
        }
        std::vector<WindowEvent> events;
    } recorder;
    m_window.Sdl().SetEventSink(&recorder);

    CGameInputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("3:Mouse.to=40/30,Mouse.left 5:Mouse.to=-2/7,+Mouse.right 6:-Mouse.right "
                             "8:Mouse.left.double",
                             error))
        << error;
    using T = WindowEventType;
    struct Seen {
        T type;
        int x, y;
    };
    struct Row {
        int frames;   // frames run before the pump
        std::vector<Seen> seen;
    };
    const Row rows[] = {
        {1, {}},
        {2, {{T::MouseMove, 40, 30}, {T::LButtonDown, 40, 30}}},
        {3, {{T::LButtonUp, 40, 30}}},
        {4, {{T::MouseMove, -2, 7}, {T::RButtonDown, -2, 7}}},
        {5, {{T::RButtonUp, -2, 7}}},
        {6, {}},
        {7, {{T::LButtonDown, -2, 7}}},
        {8, {{T::LButtonUp, -2, 7}, {T::LButtonDblClk, -2, 7}}},
        {9, {{T::LButtonUp, -2, 7}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frames);
        recorder.events.clear();
        AfterFrame(script, row.frames);
        ASSERT_EQ(recorder.events.size(), row.seen.size());
        for (size_t i = 0; i < row.seen.size(); ++i) {
            EXPECT_EQ(recorder.events[i].type, row.seen[i].type) << i;
            EXPECT_EQ(recorder.events[i].x, row.seen[i].x) << i;
            EXPECT_EQ(recorder.events[i].y, row.seen[i].y) << i;
        }
    }
    EXPECT_TRUE(script.IsDone());
    m_window.Sdl().SetEventSink(nullptr);
}

}  // namespace
