#pragma once
// Input for tools and tests: keys and mouse clicks that reach dialogs the way the user's do.
// Each step is pushed into SDL's event queue while a dialog is open, so the real event pump
// delivers it. A script is steps separated by spaces or commas:
//   "up", "down", "return", "escape"   the key pressed and released;
//   "backspace", "delete", "home",     the key pressed, and released a frame later (the
//   "end"                              edits read them from the key's state);
//   "<key>*<count>"                    the key that many times, a step each;
//   "+<key>"                           the key pressed and kept down as the user's finger is
//                                      after the dialog it answered has closed: released at
//                                      the first frame of a dialog shown later (or by the
//                                      game input's "-<Key>"); the steps after it wait for
//                                      that dialog;
//   "click:<x>:<y>"                    the pointer moved to that pixel of the window (top-left
//                                      origin) and the left button clicked there;
//   "double:<x>:<y>"                   the same, clicked twice: the second press two frames
//                                      after the first, a double click;
//   "text:<characters>"                the characters typed (SDL text events, UTF-8); "%" with
//                                      two hex digits stands for that byte ("%20" a space,
//                                      "%2C" a comma, "%25" the percent sign);
//   "close"                            the window closed, as the window manager's close box
//                                      closes it.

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

    bool IsDone() const { return m_next >= m_steps.size() && !m_secondClickDue && !m_keyUpDue; }

private:
    struct Step {
        int key = 0;        // an SDL key code; 0 for a click or text
        int scancode = 0;
        int x = 0;
        int y = 0;
        bool twice = false;  // a double click
        bool held = false;   // a key released a frame after its press
        bool kept = false;   // a held key released only in a dialog shown later
        bool close = false;  // the window's close
        std::string text;    // typed text (UTF-8); empty for keys and clicks
    };

    void Push(const Step& step);
    void PushClick(const Step& step, int clicks) const;
    void PushKey(const Step& step, bool down) const;

    std::vector<Step> m_steps;
    size_t m_next = 0;
    // The second click of a double click, due at that frame of the same dialog.
    bool m_secondClickDue = false;
    int m_secondClickFrame = 0;
    Step m_secondClick;
    // The release of a held key, due at that frame of the same dialog (a kept key: at the
    // first frame of another dialog).
    bool m_keyUpDue = false;
    int m_keyUpFrame = 0;
    Step m_keyUp;
};
