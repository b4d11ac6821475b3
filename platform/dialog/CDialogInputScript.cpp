#include "platform/dialog/CDialogInputScript.h"

#include <SDL.h>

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
};

constexpr KeyName kKeys[] = {
    {"up", SDLK_UP, SDL_SCANCODE_UP},
    {"down", SDLK_DOWN, SDL_SCANCODE_DOWN},
    {"return", SDLK_RETURN, SDL_SCANCODE_RETURN},
    {"escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE},
};

bool ParseNumber(const std::string& text, int& value)
{
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && last == end && value >= 0;
}

}  // namespace

bool CDialogInputScript::Parse(const char* text, std::string& error)
{
    m_steps.clear();
    m_next = 0;
    std::vector<Step> steps;
    const std::string script = text ? text : "";
    size_t start = 0;
    while (start < script.size()) {
        const size_t end = script.find_first_of(" ,", start);
        const std::string word = script.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? script.size() : end + 1;
        if (word.empty())
            continue;
        Step step;
        if (word.rfind("click:", 0) == 0) {
            const std::string place = word.substr(6);
            const size_t colon = place.find(':');
            if (colon == std::string::npos || !ParseNumber(place.substr(0, colon), step.x) ||
                !ParseNumber(place.substr(colon + 1), step.y)) {
                error = "expected click:<x>:<y>, got \"" + word + "\"";
                return false;
            }
        } else {
            for (const KeyName& k : kKeys) {
                if (word == k.name) {
                    step.key = k.key;
                    step.scancode = k.scancode;
                }
            }
            if (step.key == 0) {
                error = "unknown step \"" + word + "\"";
                return false;
            }
        }
        steps.push_back(step);
    }
    m_steps = std::move(steps);
    return true;
}

void CDialogInputScript::OnDialogFrame(int frame)
{
    if (IsDone() || frame < kFramesPerStep || frame % kFramesPerStep != 0)
        return;
    Push(m_steps[m_next++]);
}

void CDialogInputScript::Push(const Step& step) const
{
    CSdlWindow* window = CSdlWindow::GetInstance();
    if (!window || !window->GetWindow())
        return;
    SDL_Window* sdl = window->GetWindow();
    const Uint32 id = SDL_GetWindowID(sdl);
    if (step.key != 0) {
        for (const bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.windowID = id;
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = step.key;
            e.key.keysym.scancode = static_cast<SDL_Scancode>(step.scancode);
            SDL_PushEvent(&e);
        }
        return;
    }
    // The dialogs read the pointer's place from the system, not from events: it really moves.
    SDL_WarpMouseInWindow(sdl, step.x, step.y);
    for (const bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = step.x;
        e.button.y = step.y;
        SDL_PushEvent(&e);
    }
}
