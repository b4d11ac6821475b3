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
    enum class Kind { Key, PadButton, PadAxis };
    struct Step {
        int frame = 0;
        Kind kind = Kind::Key;
        int key = 0;        // an SDL key code
        int scancode = 0;   // or a pad's button or axis
        bool down = true;   // false: the key or button goes up
        int value = 0;      // an axis's value
    };

    void Push(const Step& step);
    void PlugInPad();

    std::vector<Step> m_steps;   // in frame order
    size_t m_next = 0;
    bool m_usesPad = false;
    int m_padIndex = -1;
    struct _SDL_Joystick* m_pad = nullptr;
};
