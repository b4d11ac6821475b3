/*
 * Turns a script of words into key, text, click and close steps and feeds them to SDL's event
 * queue while dialogs are drawn. Parse() fills m_steps, and OnDialogFrame() then does at most one
 * thing a frame: a key release that is due, else a second click that is due, else the next step
 * through Push(). While a release or a second click is pending, no new step starts and IsDone()
 * stays false. Push() picks the kind of event from which fields of the step are set.
 */
#include "platform/dialog/CDialogInputScript.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/window/CSdlWindow.h"

namespace {

// A dialog shows its first frames before it takes a step, and draws a few between steps.
constexpr int kFramesPerStep = 4;

struct KeyName {
    const char* name;
    SDL_Keycode key;
    SDL_Scancode scancode;
    bool held;   // read by the edits from the key's state: down for a frame before it goes up
};

// Parse() compares these names exactly, so script words are lower case.
constexpr KeyName kKeys[] = {
    {"up", SDLK_UP, SDL_SCANCODE_UP, false},
    {"down", SDLK_DOWN, SDL_SCANCODE_DOWN, false},
    {"return", SDLK_RETURN, SDL_SCANCODE_RETURN, false},
    {"escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, false},
    {"backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true},
    {"delete", SDLK_DELETE, SDL_SCANCODE_DELETE, true},
    {"home", SDLK_HOME, SDL_SCANCODE_HOME, true},
    {"end", SDLK_END, SDL_SCANCODE_END, true},
};

// A key released this many frames after its press: a frame in between sees it down.
constexpr int kFramesKeyHeld = 1;

// The second press of a double click comes this many frames after the first: a frame
// between them sees the button up, as the dialog view needs to count two presses.
constexpr int kFramesBetweenClicks = 2;

// The whole text must be one decimal number from 0 up to the largest int: "", "-3", "5x" and an
// overflowing number all fail. `value` may already have been written when this returns false, so
// callers use it after success only.
bool ParseNumber(const std::string& text, int& value)
{
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && last == end && value >= 0;
}

// "100:200" gives x 100 and y 200. The split is at the first colon, so "1:2:3" fails because "2:3"
// is not a number.
bool ParsePlace(const std::string& place, int& x, int& y)
{
    const size_t colon = place.find(':');
    return colon != std::string::npos && ParseNumber(place.substr(0, colon), x) && ParseNumber(place.substr(colon + 1), y);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "%XX" escapes turned into their bytes; false on a "%" without two hex digits.
bool Unescape(const std::string& text, std::string& bytes)
{
    bytes.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        // Both digits must lie inside the text. "%2" at the end fails here, and the second
        // character is not read unless the first was a digit.
        const int high = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
        if (low < 0)
            return false;
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

}  // namespace

// Steps gather in a local list that is moved to m_steps after the last word, so a failure anywhere
// leaves an empty script. A null or empty text is a valid script with no steps. `error` is written
// on failure only.
bool CDialogInputScript::Parse(const char* text, std::string& error)
{
    m_steps.clear();
    m_next = 0;
    m_secondClickDue = false;
    m_keyUpDue = false;
    std::vector<Step> steps;
    const std::string script = text ? text : "";
    size_t start = 0;
    while (start < script.size()) {
        const size_t end = script.find_first_of(" ,", start);
        const std::string word = script.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Each separator ends a word, so the ", " in "up, down" yields an empty word, which is
        // skipped.
        start = end == std::string::npos ? script.size() : end + 1;
        if (word.empty())
            continue;
        Step step;
        if (word == "close") {
            step.close = true;
        } else if (word.rfind("click:", 0) == 0 || word.rfind("double:", 0) == 0) {
            step.twice = word[0] == 'd';
            if (!ParsePlace(word.substr(word.find(':') + 1), step.x, step.y)) {
                error = std::string("expected ") + (step.twice ? "double" : "click") + ":<x>:<y>, got \"" + word + "\"";
                return false;
            }
        } else if (word.rfind("text:", 0) == 0) {
            // Empty text is refused because Push() tells a text step by its non-empty text; it
            // would otherwise be taken for a click at 0,0.
            if (!Unescape(word.substr(5), step.text) || step.text.empty()) {
                error = "expected text:<characters> with %XX escapes, got \"" + word + "\"";
                return false;
            }
        } else {
            // "<key>*<count>": the key that many times; "+<key>": kept down.
            const bool kept = word[0] == '+';
            const size_t star = word.find('*');
            // In "+down*3" the star is at 5, so 4 characters from position 1 give "down". Without
            // a star, npos as the length takes the rest of the word.
            const std::string name = word.substr(kept ? 1 : 0, star == std::string::npos ? star : star - (kept ? 1 : 0));
            int count = 1;
            if (star != std::string::npos && (!ParseNumber(word.substr(star + 1), count) || count < 1)) {
                error = "expected <key>*<count>, got \"" + word + "\"";
                return false;
            }
            for (const KeyName& k : kKeys) {
                if (name == k.name) {
                    step.key = k.key;
                    step.scancode = k.scancode;
                    // A kept key counts as held whatever the table says, so that Push() leaves its
                    // release to OnDialogFrame().
                    step.held = k.held || kept;
                    step.kept = kept;
                }
            }
            if (step.key == 0) {
                error = "unknown step \"" + word + "\"";
                return false;
            }
            // One copy fewer than the count, as the push_back below adds the last: "down*3"
            // inserts two here.
            steps.insert(steps.end(), count - 1, step);
        }
        steps.push_back(step);
    }
    m_steps = std::move(steps);
    return true;
}

void CDialogInputScript::OnDialogFrame(int frame)
{
    // A key pressed at frame 8 is due up at frame 9. A count below 8 is taken as another dialog's,
    // and that is what releases a kept key. Until then every frame returns here, which holds back
    // the steps that follow.
    if (m_keyUpDue) {
        // Also when another dialog took over from the one the key was pressed in (a kept key
        // only then).
        if ((frame >= m_keyUpFrame && !m_keyUp.kept) || frame < m_keyUpFrame - kFramesKeyHeld) {
            m_keyUpDue = false;
            PushKey(m_keyUp, false);
        }
        return;
    }
    // A double click begun at frame 4 gets its second press at frame 6, before the next step can
    // start at frame 8.
    if (m_secondClickDue) {
        if (frame >= m_secondClickFrame) {
            m_secondClickDue = false;
            PushClick(m_secondClick, 2);
        }
        return;
    }
    // Steps go out at frames 4, 8, 12 and so on. Frame 0 is a multiple of 4 too, hence the
    // separate lower bound.
    if (IsDone() || frame < kFramesPerStep || frame % kFramesPerStep != 0)
        return;
    const Step& step = m_steps[m_next++];
    Push(step);
    // Push() sent the press alone. The step is copied, so the release does not depend on m_steps.
    if (step.held) {
        m_keyUpDue = true;
        m_keyUpFrame = frame + kFramesKeyHeld;
        m_keyUp = step;
    }
    if (step.twice) {
        m_secondClickDue = true;
        m_secondClickFrame = frame + kFramesBetweenClicks;
        m_secondClick = step;
    }
}

void CDialogInputScript::Push(const Step& step)
{
    // Without a window nothing is sent, yet the step is spent: the caller has already moved m_next
    // past it.
    CSdlWindow* window = CSdlWindow::GetInstance();
    if (!window || !window->GetWindow())
        return;
    SDL_Window* sdl = window->GetWindow();
    const Uint32 id = SDL_GetWindowID(sdl);
    if (step.close) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        e.window.windowID = id;
        SDL_PushEvent(&e);
        return;
    }
    if (!step.text.empty()) {
        // An event holds a few characters: the text goes in pieces cut between characters.
        constexpr size_t kRoom = SDL_TEXTINPUTEVENT_TEXT_SIZE - 1;
        size_t start = 0;
        while (start < step.text.size()) {
            // With 31 bytes of room, 30 ASCII letters and a three-byte character would be cut
            // after that character's first byte. Byte 31 is a continuation byte (10xxxxxx), so
            // `end` steps back to 30 and the character opens the next piece. Stopping at start + 1
            // keeps the loop advancing even on malformed UTF-8.
            size_t end = std::min(step.text.size(), start + kRoom);
            while (end < step.text.size() && end > start + 1 && (static_cast<unsigned char>(step.text[end]) & 0xC0) == 0x80)
                --end;
            SDL_Event e{};
            e.type = SDL_TEXTINPUT;
            e.text.windowID = id;
            std::memcpy(e.text.text, step.text.data() + start, end - start);
            SDL_PushEvent(&e);
            start = end;
        }
        return;
    }
    if (step.key != 0) {
        PushKey(step, true);
        if (!step.held)
            PushKey(step, false);
        return;
    }
    // No close, text or key is set, so the step is a click. For a double click this is the first
    // press, and OnDialogFrame() sends the second.
    PushClick(step, 1);
}

// The window is looked up on each call because a release may come frames after its press, or in
// another dialog.
void CDialogInputScript::PushKey(const Step& step, bool down) const
{
    CSdlWindow* window = CSdlWindow::GetInstance();
    if (!window || !window->GetWindow())
        return;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(window->GetWindow());
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = step.key;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(step.scancode);
    SDL_PushEvent(&e);
}

void CDialogInputScript::PushClick(const Step& step, int clicks) const
{
    CSdlWindow* window = CSdlWindow::GetInstance();
    if (!window || !window->GetWindow())
        return;
    SDL_Window* sdl = window->GetWindow();
    const Uint32 id = SDL_GetWindowID(sdl);
    // The dialogs read the pointer's place from the system, not from events: it really moves.
    SDL_WarpMouseInWindow(sdl, step.x, step.y);
    for (const bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        // The second click of a double click carries 2 here, as SDL reports one made by hand.
        e.button.clicks = static_cast<Uint8>(clicks);
        e.button.x = step.x;
        e.button.y = step.y;
        SDL_PushEvent(&e);
    }
}
