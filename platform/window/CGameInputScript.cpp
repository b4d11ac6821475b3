/*
 * Turns a text script of key, pad and mouse steps into a list sorted by frame, then feeds it to
 * SDL as the game's frames complete. Parse builds the list on the side and installs it once the
 * whole text has been understood; OnFrame walks it with one cursor, m_next, and hands the due
 * steps to Push. Key and mouse steps become queued SDL events addressed to the program's window,
 * while pad steps change the state of a virtual joystick that must be plugged in first. The fields
 * of a Step change meaning with its kind, so the parsing and pushing sides have to agree on them.
 */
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
        // With no separator left, the piece runs to the end of the text and start then becomes
        // size + 1, which ends the loop.
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// control is an SDL axis when axis is true and an SDL button otherwise; value counts for an axis
// alone.
struct CGameInputScriptPadStep {
    bool axis = false;
    int control = 0;
    int value = 0;
};

// "Pad.<button>" or "Pad.<axis>=<value>" into `step`; false when it names no control.
bool ParsePadStep(const std::string& name, bool signedStep, CGameInputScriptPadStep& step)
{
    // Drops "Pad."; the caller has already checked that the name begins with it.
    const std::string control = name.substr(4);
    const size_t equals = control.find('=');
    if (equals == std::string::npos) {
        const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(control.c_str());
        if (button == SDL_CONTROLLER_BUTTON_INVALID)
            return false;
        step.axis = false;
        step.control = button;
        return true;
    }
    const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(control.substr(0, equals).c_str());
    const char* first = control.data() + equals + 1;
    const char* last = control.data() + control.size();
    int value = 0;
    const auto [end, failure] = std::from_chars(first, last, value);
    // The number must fill everything after the '=': "leftx=12x" stops at the x and fails, and
    // "leftx=" has no digits at all. The range is that of the Sint16 which Push casts the value
    // to.
    if (signedStep || axis == SDL_CONTROLLER_AXIS_INVALID || failure != std::errc() || end != last || first == last ||
        value < -32768 || value > 32767)
        return false;
    step.axis = true;
    step.control = axis;
    step.value = value;
    return true;
}

}  // namespace

bool CGameInputScript::Parse(const char* text, std::string& error)
{
    // The old script goes before the new text is read, so a failed Parse leaves an empty script
    // and IsDone is true. A pad already plugged in and the last pointer position carry over to the
    // next script.
    m_steps.clear();
    m_next = 0;
    m_usesPad = false;
    bool usesPad = false;
    std::vector<Step> steps;
    for (const std::string& group : Split(text ? text : "", ' ')) {
        const size_t colon = group.find(':');
        int frame = 0;
        const char* end = group.data() + (colon == std::string::npos ? 0 : colon);
        const auto [last, failure] = std::from_chars(group.data(), end, frame);
        // Comparing last with end rejects trailing characters, as in "12x:A". Frame 2 is the
        // lowest because OnFrame first runs after a frame, when the next one is frame 2.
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
            // A single character is a key even when it looks like a sign: "-" taps the minus key,
            // and "--" lets it go up.
            bool tap = name.size() == 1 || (name[0] != '+' && name[0] != '-');
            if (!tap) {
                step.down = name[0] == '+';
                name.erase(0, 1);
            }
            if (name.rfind("Pad.", 0) == 0) {
                // An axis is moved, not pressed: it takes no sign.
                const bool axis = name.find('=') != std::string::npos;
                CGameInputScriptPadStep pad;
                if (!ParsePadStep(name, !tap && axis, pad)) {
                    error = "unknown pad control \"" + word + "\"";
                    return false;
                }
                usesPad = true;
                step.kind = pad.axis ? Kind::PadAxis : Kind::PadButton;
                // For a pad step, scancode carries the button or axis number, which Push passes on
                // to the joystick.
                step.scancode = pad.control;
                step.value = pad.value;
                // An axis stays where it was put until another step moves it, so no release is
                // added.
                if (pad.axis)
                    tap = false;
                steps.push_back(step);
                if (tap) {
                    // A tap is two steps: "5:Pad.a" goes down for frame 5 and up for frame 6.
                    step.frame = frame + 1;
                    step.down = false;
                    steps.push_back(step);
                }
                continue;
            }
            if (name.rfind("Mouse.", 0) == 0) {
                if (!ParseMouseStep(name, tap, step, steps)) {
                    error = "unknown mouse step \"" + word + "\"";
                    return false;
                }
                continue;
            }
            // A space would have split the group, so names are written with '_' and turned back
            // here.
            std::replace(name.begin(), name.end(), '_', ' ');
            step.scancode = SDL_GetScancodeFromName(name.c_str());
            step.key = SDL_GetKeyFromName(name.c_str());
            // The key event carries both a scancode and a key code, so the name must give both.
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
    // Stable, so steps of one frame keep the order in which they were added. In "5:A 6:A" the
    // release from the first tap and the press of the second both fall on frame 6, and the release
    // must come first.
    std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.frame < b.frame; });
    m_steps = std::move(steps);
    m_usesPad = usesPad;
    return true;
}

// Works on its own copy of step, whose frame and down the caller has set, and appends one step for
// a move or a signed button, two for a click and four for a double click.
bool CGameInputScript::ParseMouseStep(const std::string& name, bool tap, Step step, std::vector<Step>& steps)
{
    const std::string what = name.substr(6);
    if (what.rfind("to=", 0) == 0) {
        // The pointer is moved, not pressed: it takes no sign.
        const std::string place = what.substr(3);
        // Splits at the first slash; a second one, as in "1/2/3", ends up in the y part and fails
        // the check that the number fills its part.
        const size_t slash = place.find('/');
        if (!tap || slash == std::string::npos)
            return false;
        int at[2] = {0, 0};
        const std::string parts[2] = {place.substr(0, slash), place.substr(slash + 1)};
        for (int i = 0; i < 2; ++i) {
            const char* first = parts[i].data();
            const char* last = first + parts[i].size();
            const auto [end, failure] = std::from_chars(first, last, at[i]);
            if (failure != std::errc() || end != last || first == last || at[i] < -32768 || at[i] > 32767)
                return false;
        }
        step.kind = Kind::MouseMove;
        // A move has no key, so key holds x and value holds y; PushMouse reads them back that way.
        step.key = at[0];
        step.value = at[1];
        steps.push_back(step);
        return true;
    }
    // ".double" is 7 characters, and the longer size leaves at least one for the button:
    // "left.double" gives "left".
    const bool dbl = what.size() > 7 && what.compare(what.size() - 7, 7, ".double") == 0;
    const std::string button = dbl ? what.substr(0, what.size() - 7) : what;
    if (button == "left")
        step.scancode = SDL_BUTTON_LEFT;
    else if (button == "right")
        step.scancode = SDL_BUTTON_RIGHT;
    else
        return false;
    // A double click is a whole gesture: it takes no sign.
    if (dbl && !tap)
        return false;
    step.kind = Kind::MouseButton;
    steps.push_back(step);
    if (!tap)
        return true;
    Step up = step;
    up.frame = step.frame + 1;
    up.down = false;
    steps.push_back(up);
    if (dbl) {
        Step second = step;
        // A double click at frame 10 is down at 10, up and down again at 11, and up at 12. The
        // first release is appended before this press, and the stable sort keeps it so.
        second.frame = step.frame + 1;
        second.clicks = 2;
        steps.push_back(second);
        Step secondUp = second;
        secondUp.frame = step.frame + 2;
        secondUp.down = false;
        steps.push_back(secondUp);
    }
    return true;
}

void CGameInputScript::OnFrame(int framesRun)
{
    // Waits for the first frame and plugs in one pad at most; PlugInPad clears m_usesPad on
    // failure, so it is not tried again after each frame.
    if (m_usesPad && m_pad == nullptr && framesRun >= 1)
        PlugInPad();
    // After 4 frames the steps of frame 5 are due. The comparison is <= so that steps passed over
    // by a jump in framesRun still go out, in order.
    while (!IsDone() && m_steps[m_next].frame <= framesRun + 1)
        Push(m_steps[m_next++]);
}

// A pad that SDL maps as a standard game controller. It stays plugged in until SDL shuts
// down, which closes it.
void CGameInputScript::PlugInPad()
{
    // The program's window may not have the focus (a test's display): the pad must still
    // be heard.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Virtual Pad";
    m_padIndex = SDL_JoystickAttachVirtualEx(&desc);
    if (m_padIndex >= 0)
        m_pad = SDL_JoystickOpen(m_padIndex);
    // A failed attach gives a negative index and leaves m_pad null, so this covers both a failed
    // attach and a failed open.
    if (m_pad == nullptr) {
        SDL_Log("CGameInputScript: no virtual pad: %s", SDL_GetError());
        m_usesPad = false;
    }
}

void CGameInputScript::Push(const Step& step)
{
    if (step.kind == Kind::PadButton || step.kind == Kind::PadAxis) {
        // OnFrame has already moved past the step, so without a pad it is dropped and not retried;
        // the same holds below when there is no window.
        if (m_pad == nullptr)
            return;
        if (step.kind == Kind::PadAxis)
            SDL_JoystickSetVirtualAxis(m_pad, step.scancode, static_cast<Sint16>(step.value));
        else
            SDL_JoystickSetVirtualButton(m_pad, step.scancode, step.down ? 1 : 0);
        return;
    }
    CSdlWindow* window = CSdlWindow::GetInstance();
    if (!window || !window->GetWindow())
        return;
    if (step.kind == Kind::MouseMove || step.kind == Kind::MouseButton) {
        PushMouse(step, SDL_GetWindowID(window->GetWindow()));
        return;
    }
    SDL_Event e{};
    e.type = step.down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(window->GetWindow());
    e.key.state = step.down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = step.key;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(step.scancode);
    // This only queues the event. SDL's own keyboard state does not change, so the key is seen by
    // those who read events and not through SDL_GetKeyboardState.
    SDL_PushEvent(&e);
}

void CGameInputScript::PushMouse(const Step& step, unsigned windowId)
{
    SDL_Event e{};
    if (step.kind == Kind::MouseMove) {
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = windowId;
        e.motion.x = step.key;
        e.motion.y = step.value;
        // Relative motion is taken from the previous position, so it must be worked out before
        // m_mouseX and m_mouseY are overwritten: from 100/50 to 120/40 gives +20 and -10.
        e.motion.xrel = step.key - m_mouseX;
        e.motion.yrel = step.value - m_mouseY;
        m_mouseX = step.key;
        m_mouseY = step.value;
        SDL_PushEvent(&e);
        return;
    }
    e.type = step.down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = windowId;
    e.button.button = static_cast<Uint8>(step.scancode);
    e.button.state = step.down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = static_cast<Uint8>(step.clicks);
    e.button.x = m_mouseX;
    e.button.y = m_mouseY;
    SDL_PushEvent(&e);
}
