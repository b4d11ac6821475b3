/*
 * Feeds SDL keyboard and game-controller events into device cores. One keyboard core lasts as long
 * as the backend, while pads are opened and closed as SDL reports them. Events arrive through a
 * watcher on the current window; HandleEvent translates them and asks the held-key filter whether
 * a key-down is a press to report or a silent hold. Since the window can appear or be replaced
 * later, GetAttachedDevices and IsForeground first call AttachToWindow. A pad's force-feedback
 * output must be released before its controller is closed.
 */
#include "platform/input/CSdlInputBackend.h"

#include <algorithm>
#include <cstring>

#include "platform/input/CInputDeviceCore.h"
#include "platform/input/CPadForceFeedback.h"
#include "platform/input/CSdlScancodeMap.h"
#include "platform/window/CSdlWindow.h"
#include "platform/window/WinWindow.h"

namespace {

// Our own identifiers for the one keyboard.
constexpr GUID kKeyboardInstance{0x6B3D0001, 0x1A2B, 0x4C5D, {0x80, 0x11, 0x4B, 0x45, 0x59, 0x42, 0x44, 0x01}};
constexpr GUID kKeyboardProduct{0x6B3D0002, 0x1A2B, 0x4C5D, {0x80, 0x11, 0x4B, 0x45, 0x59, 0x42, 0x44, 0x02}};

// Maps the face buttons by position instead of label. On false `out` is left unset, so callers
// test the result first; shoulder, stick, back and guide buttons end there and are dropped.
bool PadButtonFromSdl(Uint8 button, InputPadButton& out)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: out = InputPadButton::South; return true;
    case SDL_CONTROLLER_BUTTON_B: out = InputPadButton::East; return true;
    case SDL_CONTROLLER_BUTTON_X: out = InputPadButton::West; return true;
    case SDL_CONTROLLER_BUTTON_Y: out = InputPadButton::North; return true;
    case SDL_CONTROLLER_BUTTON_START: out = InputPadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = InputPadButton::DpadUp; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = InputPadButton::DpadDown; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = InputPadButton::DpadLeft; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = InputPadButton::DpadRight; return true;
    default: return false;
    }
}

}

CSdlInputBackend::CSdlInputBackend()
{
    m_keyboard = std::make_shared<CInputDeviceCore>(DI8DEVTYPE_KEYBOARD | (DI8DEVTYPEKEYBOARD_PCENH << 8),
                                                    kKeyboardInstance, kKeyboardProduct, "Keyboard", false);
    // Comes before the pads are opened, because OpenController looks at this flag to decide
    // whether to open a haptic device.
    m_hapticInit = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        m_controllerInit = true;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            OpenController(i);
        // Pads present at start are no hot-plug.
        m_changes = 0;
        // port: without a haptic device the game runs without effects; one line says so.
        const bool anyHaptic = std::any_of(m_pads.begin(), m_pads.end(), [](const Pad& p) {
            return p.core->HasForceFeedback();
        });
        if (!anyHaptic)
            SDL_Log("CSdlInputBackend: no haptic device; force feedback is off");
    } else {
        SDL_Log("CSdlInputBackend: no game controllers: %s", SDL_GetError());
    }
    AttachToWindow();
}

CSdlInputBackend::~CSdlInputBackend()
{
    // The watcher's lambda captures this, so it has to go first. The stored pointer is compared
    // with the live window before use, as the window may have been destroyed already.
    if (m_window && CSdlWindow::GetInstance() == m_window)
        m_window->RemoveEventWatcher(m_watcherId);
    for (Pad& pad : m_pads) {
        pad.core->Detach();
        // Drops the core's share of the output, whose destructor closes the haptic device, while
        // the controller is still open.
        pad.core->SetForceFeedback(nullptr);
        SDL_GameControllerClose(pad.controller);
    }
    m_pads.clear();
    if (m_controllerInit)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (m_hapticInit)
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void CSdlInputBackend::AttachToWindow()
{
    CSdlWindow* window = CSdlWindow::GetInstance();
    if (window == m_window)
        return;
    if (m_window && m_watcherId != 0) {
        // The old window is gone (only one exists at a time); its watchers went with it.
        m_watcherId = 0;
    }
    m_window = window;
    m_focus = false;
    if (!window)
        return;
    m_watcherId = window->AddEventWatcher([this](const SDL_Event& e) { HandleEvent(e); });
    // The window may have gained the focus before the watcher existed, and no event would repeat
    // that, so the flag is read here.
    if (window->GetWindow())
        m_focus = (SDL_GetWindowFlags(window->GetWindow()) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

std::vector<std::shared_ptr<CInputDeviceCore>> CSdlInputBackend::GetAttachedDevices()
{
    AttachToWindow();
    std::vector<std::shared_ptr<CInputDeviceCore>> devices;
    devices.push_back(m_keyboard);
    for (const Pad& pad : m_pads)
        devices.push_back(pad.core);
    return devices;
}

bool CSdlInputBackend::IsForeground()
{
    AttachToWindow();
    // A modal loop owns the input while it runs, as a dialog window would on Windows.
    return m_window && m_focus && !m_window->IsModal();
}

CSdlInputBackend::Pad* CSdlInputBackend::FindPad(SDL_JoystickID id)
{
    auto it = std::find_if(m_pads.begin(), m_pads.end(), [id](const Pad& p) { return p.id == id; });
    return it == m_pads.end() ? nullptr : &*it;
}

void CSdlInputBackend::OpenController(int deviceIndex)
{
    if (!m_controllerInit || !SDL_IsGameController(deviceIndex))
        return;
    // Device indices shift as pads come and go; the instance id stays with a pad until it is
    // unplugged, so pads are looked up by it.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // SDL also announces pads present at start, which the constructor has already opened; the
    // lookup keeps them from being opened and counted again.
    if (id < 0 || FindPad(id))
        return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        SDL_Log("CSdlInputBackend: cannot open game controller %d: %s", deviceIndex, SDL_GetError());
        return;
    }
    const SDL_JoystickGUID sdlGuid = SDL_JoystickGetGUID(SDL_GameControllerGetJoystick(controller));
    GUID product{};
    static_assert(sizeof(sdlGuid.data) == sizeof(GUID), "SDL joystick GUIDs are 16 bytes");
    std::memcpy(&product, sdlGuid.data, sizeof(GUID));
    // Two pads of one model share the product; the instance adds SDL's instance id.
    GUID instance = product;
    // The constant sets the instance apart from the product even for id 0. Id 258 (0x102) XORs 1
    // into Data4[6] and 2 into Data4[7], besides changing Data1.
    instance.Data1 ^= 0x1D000000u ^ static_cast<DWORD>(id);
    instance.Data4[6] ^= static_cast<BYTE>(id >> 8);
    instance.Data4[7] ^= static_cast<BYTE>(id);
    const char* name = SDL_GameControllerName(controller);
    // Effect files need a haptic device; the rumble motors are driven on every pad.
    SDL_Haptic* haptic = nullptr;
    if (m_hapticInit && SDL_JoystickIsHaptic(SDL_GameControllerGetJoystick(controller)) == SDL_TRUE)
        haptic = SDL_HapticOpenFromJoystick(SDL_GameControllerGetJoystick(controller));
    auto core = std::make_shared<CInputDeviceCore>(DI8DEVTYPE_GAMEPAD | (DI8DEVTYPEGAMEPAD_STANDARD << 8), instance,
                                                   product, name ? name : "Game Pad", haptic != nullptr);
    // Made also when haptic is null: such a pad can still rumble, while HasForceFeedback() answers
    // false.
    core->SetForceFeedback(std::make_shared<CPadForceFeedback>(controller, haptic));
    m_pads.push_back({controller, id, core});
    ++m_changes;
}

void CSdlInputBackend::CloseController(SDL_JoystickID id)
{
    auto it = std::find_if(m_pads.begin(), m_pads.end(), [id](const Pad& p) { return p.id == id; });
    if (it == m_pads.end())
        return;
    // Copied out because the erase invalidates the iterator; the pad is off the list before
    // listeners hear of the detach.
    Pad pad = *it;
    m_pads.erase(it);
    pad.core->Detach();
    // The motors and effects go with the controller, even while device objects hold the core.
    pad.core->SetForceFeedback(nullptr);
    SDL_GameControllerClose(pad.controller);
    ++m_changes;
}

void CSdlInputBackend::HandleEvent(const SDL_Event& e)
{
    // Only key-ups stand between SDL letting go of the held keys and the focus loss.
    const bool focusChange = e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                                                          e.window.event == SDL_WINDOWEVENT_FOCUS_LOST);
    if (e.type != SDL_KEYUP && !focusChange)
        m_heldKeys.OtherEvent();

    switch (e.type) {
    case SDL_KEYDOWN:
        if (!e.key.repeat) {
            const int dik = CSdlScancodeMap::DikFromScancode(e.key.keysym.scancode);
            // With Shift held across a focus change, SDL's key-up marks it as let go, FocusLost
            // turns that into held at loss, and a key-down within 50 ms of the focus gain answers
            // true, so the core stores it without a report. At 200 ms Shift would be a new press,
            // while a letter key would still count as held.
            if (m_heldKeys.KeyDown(dik, timeGetTime()))
                m_keyboard->HoldKey(dik);
            else
                m_keyboard->SetKey(dik, true);
        }
        break;
    case SDL_KEYUP: {
        const int dik = CSdlScancodeMap::DikFromScancode(e.key.keysym.scancode);
        m_heldKeys.KeyUp(dik);
        m_keyboard->SetKey(dik, false);
        break;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            m_focus = true;
            m_heldKeys.FocusGained(timeGetTime());
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Cleared before the listeners run, so one that asks IsForeground() gets false.
            m_focus = false;
            // Has to read the keyboard before LoseFocus clears its keys, or keys still down would
            // not be remembered as held.
            m_heldKeys.FocusLost(*m_keyboard);
            m_keyboard->LoseFocus();
            for (Pad& pad : m_pads)
                pad.core->LoseFocus();
        }
        break;
    case SDL_CONTROLLERDEVICEADDED:
        // Here `which` is a device index; in the removal event below it is an instance id.
        OpenController(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        CloseController(e.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        Pad* pad = FindPad(e.cbutton.which);
        InputPadButton button;
        if (pad && PadButtonFromSdl(e.cbutton.button, button))
            pad->core->SetPadButton(button, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    }
    case SDL_CONTROLLERAXISMOTION: {
        Pad* pad = FindPad(e.caxis.which);
        if (!pad)
            break;
        // Only the left stick is passed on; motion of the right stick and the triggers is dropped.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            pad->core->SetPadAxis(InputPadAxis::LeftX, e.caxis.value);
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            pad->core->SetPadAxis(InputPadAxis::LeftY, e.caxis.value);
        break;
    }
    default:
        break;
    }
}
