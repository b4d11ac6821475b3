#include "platform/window/CGameInputScript.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>

#include "platform/window/CSdlWindow.h"

namespace {

// Pieces of `text` between the separator characters, empty ones dropped.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

}  // namespace

bool CGameInputScript::Parse(const char* text, std::string& error)
{
    m_steps.clear();
    m_next = 0;
    std::vector<Step> steps;
    for (const std::string& group : Split(text ? text : "", ' ')) {
        const size_t colon = group.find(':');
        int frame = 0;
        const char* end = group.data() + (colon == std::string::npos ? 0 : colon);
        const auto [last, failure] = std::from_chars(group.data(), end, frame);
        if (colon == std::string::npos || failure != std::errc() || last != end || frame < 2) {
            error = "expected <frame>:<step>,... with a frame from 2, got \"" + group + "\"";
            return false;
        }
        const std::vector<std::string> words = Split(group.substr(colon + 1), ',');
        if (words.empty()) {
            error = "no step in \"" + group + "\"";
            return false;
        }
        for (const std::string& word : words) {
            Step step;
            step.frame = frame;
            std::string name = word;
            const bool tap = name.size() == 1 || (name[0] != '+' && name[0] != '-');
            if (!tap) {
                step.down = name[0] == '+';
                name.erase(0, 1);
            }
            step.scancode = SDL_GetScancodeFromName(name.c_str());
            step.key = SDL_GetKeyFromName(name.c_str());
            if (step.scancode == SDL_SCANCODE_UNKNOWN || step.key == SDLK_UNKNOWN) {
                error = "unknown key \"" + name + "\"";
                return false;
            }
            steps.push_back(step);
            if (tap) {
                step.frame = frame + 1;
                step.down = false;
                steps.push_back(step);
            }
        }
    }
    std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.frame < b.frame; });
    m_steps = std::move(steps);
    return true;
}

void CGameInputScript::OnFrame(int framesRun)
{
    while (!IsDone() && m_steps[m_next].frame <= framesRun + 1)
        Push(m_steps[m_next++]);
}

void CGameInputScript::Push(const Step& step)
{
    CSdlWindow* window = CSdlWindow::GetInstance();
    if (!window || !window->GetWindow())
        return;
    SDL_Event e{};
    e.type = step.down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(window->GetWindow());
    e.key.state = step.down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = step.key;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(step.scancode);
    SDL_PushEvent(&e);
}
