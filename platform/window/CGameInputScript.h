#pragma once
// Input for tools and tests: keys that reach the game the way the player's do. Each step is
// pushed into SDL's event queue between two frames, so the real event pump, the key state
// table and the input layer see it. A script is groups separated by spaces, each a frame and
// its steps separated by commas:
//   "<frame>:<step>,<step>,..."   the steps pushed once <frame> - 1 frames have run (so the
//                                  frame <frame> pumps them); frames from 2, in any order;
// a step is a key by its SDL scancode name ("F11", "Escape", "Return", "Backspace", "A", "8",
// "Left_Ctrl": a space in the name is written "_"):
//   "+<key>"   the key goes down;
//   "-<key>"   the key goes up;
//   "<key>"    the key goes down, and up again before the next frame (held for one frame,
//              as the console and the game's input want a press);
// or a control of a game pad, by SDL's game-controller names:
//   "+Pad.<button>", "-Pad.<button>", "Pad.<button>"   a button ("a", "b", "start", "dpup"),
//                                                      as a key;
//   "Pad.<axis>=<value>"                               an axis ("leftx", "lefty") moved to a
//                                                      value from -32768 to 32767.
// or the mouse, at pixels of the window's client area (the top-left pixel is 0/0):
//   "Mouse.to=<x>/<y>"                                 the pointer moves to pixel (x, y);
//   "+Mouse.left", "-Mouse.left", "Mouse.left"         the left button goes down, goes up, or
//                                                      is clicked (down, and up again before
//                                                      the next frame), as a key;
//   "+Mouse.right", "-Mouse.right", "Mouse.right"      the same with the right button;
//   "Mouse.left.double", "Mouse.right.double"          a double click: down, then up and
//                                                      down again as the second click of the
//                                                      series before the next frame, and up
//                                                      before the frame after it.
// The buttons act where the pointer was last moved to (0/0 until then).
// A script with a pad step plugs in a virtual pad once the first frame has run, as a player
// plugs one in during play; the game finds it on its next poll, so pad steps come from
// frame 4 on. SDL turns the pad's changes into events in the real event pump.

#include <string>
#include <vector>

class CGameInputScript {
public:
    // False (with the reason in `error`) when a group or a step is not understood; nothing
    // is kept then.
    bool Parse(const char* text, std::string& error);

    // Called after every game frame with the frames run so far: pushes the steps of the
    // next frame, and any of earlier frames still waiting.
    void OnFrame(int framesRun);

    bool IsDone() const { return m_next >= m_steps.size(); }

private:
    enum class Kind { Key, PadButton, PadAxis, MouseMove, MouseButton };
    struct Step {
        int frame = 0;
        Kind kind = Kind::Key;
        int key = 0;        // an SDL key code, or the pointer's x
        int scancode = 0;   // or a pad's button or axis, or an SDL mouse button
        bool down = true;   // false: the key or button goes up
        int value = 0;      // an axis's value, or the pointer's y
        int clicks = 1;     // a mouse press: its place in a series of clicks
    };

    // "Mouse...." steps of `word` (its sign already taken off `name`) appended to `steps`;
    // false when it names nothing.
    static bool ParseMouseStep(const std::string& name, bool tap, Step step, std::vector<Step>& steps);

    void Push(const Step& step);
    void PushMouse(const Step& step, unsigned windowId);
    void PlugInPad();

    std::vector<Step> m_steps;   // in frame order
    size_t m_next = 0;
    bool m_usesPad = false;
    int m_padIndex = -1;
    struct _SDL_Joystick* m_pad = nullptr;
    // Where the pointer was last moved to: the buttons act there.
    int m_mouseX = 0;
    int m_mouseY = 0;
};
