#pragma once
// Input for tools and tests: keys that reach the game the way the player's do. Each step is
// pushed into SDL's event queue between two frames, so the real event pump, the key state
// table and the input layer see it. A script is groups separated by spaces, each a frame and
// its steps separated by commas:
//   "<frame>:<step>,<step>,..."   the steps pushed once <frame> - 1 frames have run (so the
//                                  frame <frame> pumps them); frames from 2, in any order;
// a step is a key by its SDL scancode name ("F11", "Escape", "Return", "Backspace", "A", "8"):
//   "+<key>"   the key goes down;
//   "-<key>"   the key goes up;
//   "<key>"    the key goes down, and up again before the next frame (held for one frame,
//              as the console and the game's input want a press).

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
    struct Step {
        int frame = 0;
        int key = 0;        // an SDL key code
        int scancode = 0;
        bool down = true;   // false: the key goes up
    };

    static void Push(const Step& step);

    std::vector<Step> m_steps;   // in frame order
    size_t m_next = 0;
};
