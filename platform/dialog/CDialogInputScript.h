#pragma once
// Input for tools and tests: keys and mouse clicks that reach dialogs the way the user's do.
// Each step is pushed into SDL's event queue while a dialog is open, so the real event pump
// delivers it. A script is steps separated by spaces or commas:
//   "up", "down", "return", "escape"   the key pressed and released;
//   "click:<x>:<y>"                    the pointer moved to that pixel of the window (top-left
//                                      origin) and the left button clicked there.

#include <string>
#include <vector>

class CDialogInputScript {
public:
    // False (with the reason in `error`) when a step is not understood; nothing is kept then.
    bool Parse(const char* text, std::string& error);

    // Called for every frame drawn while a dialog is open (the dialog host's frame hook) with
    // the top dialog's frame count: the next step is pushed once a dialog has been shown for
    // a few frames, and again a few frames later, so each step meets a drawn dialog.
    void OnDialogFrame(int frame);

    bool IsDone() const { return m_next >= m_steps.size(); }

private:
    struct Step {
        int key = 0;        // an SDL key code; 0 for a click
        int scancode = 0;
        int x = 0;
        int y = 0;
    };

    void Push(const Step& step) const;

    std::vector<Step> m_steps;
    size_t m_next = 0;
};
