#pragma once
// What the end-to-end runs of the map editor share: where a widget of the built-in layout is
// on the run's 640 x 480 window and how to point at it, the game-input script built step by
// step, and the fixture that runs a copy of the sample without its opening scene and with
// every frame 1/60 s long.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

constexpr int kRunWidth = 640;
constexpr int kRunHeight = 480;

// A widget of the built-in layout at BUTTONSCALE 100, in screen fractions.
struct ScreenWidget {
    float x, y, w, h;
    const char* name = "";

    int PixelLeft() const { return static_cast<int>(x * kRunWidth); }
    int PixelTop() const { return static_cast<int>(y * kRunHeight); }
    int PixelWidth() const { return static_cast<int>(w * kRunWidth); }
    int PixelHeight() const { return static_cast<int>(h * kRunHeight); }
    int CentreX() const { return static_cast<int>(std::lround((x + w * 0.5f) * kRunWidth)); }
    int CentreY() const { return static_cast<int>(std::lround((y + h * 0.5f) * kRunHeight)); }
    // The game-input step that moves the pointer to the point at (`across`, `down`) of the
    // widget's width and height.
    std::string Click(float across = 0.5f, float down = 0.5f) const
    {
        const int cx = static_cast<int>(std::lround((x + w * across) * kRunWidth));
        const int cy = static_cast<int>(std::lround((y + h * down) * kRunHeight));
        return "Mouse.to=" + std::to_string(cx) + "/" + std::to_string(cy);
    }
};

// A TARVIN_GAME_INPUT script built step by step: each group of steps at its frame.
class GameInputScript {
public:
    explicit GameInputScript(int firstFrame) : m_frame(firstFrame) {}
    // `steps` ("A", "+F11,+Escape", "Mouse.to=64/465,Mouse.left") at the current frame, the
    // next group `gap` frames later.
    GameInputScript& At(const std::string& steps, int gap)
    {
        m_text += (m_text.empty() ? "" : " ") + std::to_string(m_frame) + ":" + steps;
        m_frame += gap;
        return *this;
    }
    GameInputScript& Wait(int frames)
    {
        m_frame += frames;
        return *this;
    }
    // The pointer moved to `to` ("Mouse.to=64/465"), the left button clicked two frames later,
    // the next group `gap` frames after the click.
    GameInputScript& Click(const std::string& to, int gap) { return At(to, 2).At("Mouse.left", gap); }
    // The developer console opened (F11 with Escape), `command` typed a key every two frames
    // and applied with Return; the next group four frames later.
    GameInputScript& EnterConsoleCommand(const std::string& command)
    {
        At("+F11,+Escape", 2).At("-F11,-Escape", 4);
        for (const char key : command)
            At(std::string(1, key), 2);
        return At("Return", 4);
    }
    // MAPEDITMENU typed in the console and applied, the console closed with Escape, and eight
    // frames later the menu key (Escape again) opens the map editor; the next group `gap`
    // frames after that.
    GameInputScript& OpenMapEditorFromConsole(int gap = 20)
    {
        return EnterConsoleCommand("MAPEDITMENU").At("Escape", 8).At("Escape", gap);
    }
    const std::string& Text() const { return m_text; }
    int Frame() const { return m_frame; }

private:
    int m_frame;
    std::string m_text;
};

// The editors' entry lists (a 420 x 340 client area) stand in the middle of the window, their
// client area starting at (110, 80): the dialog-input places of a row (20 pixels apart below
// the list's header) and of the Remove and OK buttons to the right.
inline std::string EntryListRow(int row)
{
    return std::to_string(168) + ":" + std::to_string(149 + 20 * row);
}
constexpr const char* kEntryListRemove = "470:160";
constexpr const char* kEntryListOk = "470:370";

class EditorRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.path.empty());
        ASSERT_NO_FATAL_FAILURE(CopyProgramInto(m_folder.path));
        CopySampleInto(m_folder.path);
        ASSERT_NO_FATAL_FAILURE(SetSampleStartKey(m_folder.path, "stage1"));
        ASSERT_NO_FATAL_FAILURE(LeaveOutSampleOpening(m_folder.path));
        ASSERT_NO_FATAL_FAILURE(FixSampleFrameTime(m_folder.path));
    }

    std::string File(const char* name) const { return m_folder.path + "/" + name; }
};
