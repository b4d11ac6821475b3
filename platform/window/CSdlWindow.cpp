#include "platform/window/CSdlWindow.h"

#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/window/CIconImage.h"
#include "platform/window/CKeyStateTable.h"
#include "platform/window/CSdlKeyMap.h"
#include "platform/window/CSjisText.h"
#include "platform/window/CX11Desktop.h"
#include "platform/window/IWindowEventSink.h"
#include "platform/window/WindowEvent.h"

namespace {

CSdlWindow* g_instance = nullptr;

// Mesa unloads its driver when SDL closes the display on the way out; the blocks the
// driver's globals still hold would then read as leaked at exit, from a module the leak
// checker can no longer name. The driver stays loaded until the process ends instead.
void KeepGlDriverLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "_dri.so") != nullptr)
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

// SDL's stand-in video drivers: their windows show nowhere.
bool IsInvisibleDriver(const char* name)
{
    return name != nullptr &&
           (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0 || std::strcmp(name, "evdev") == 0);
}

// The driver was named in SDL_VIDEODRIVER (one name or a comma list).
bool IsRequestedDriver(const char* name)
{
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    if (requested == nullptr || name == nullptr) {
        return false;
    }
    const std::string list = std::string(",") + requested + ",";
    return list.find(std::string(",") + name + ",") != std::string::npos;
}

// A display connection that fails is tried this many times, this far apart.
constexpr int kDisplayAttempts = 10;
constexpr Uint32 kDisplayRetryMs = 200;

bool IsDisplayNamed()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && x11[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

// Why no display could be reached, for the user to act on.
std::string NoDisplayReason()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool hasX11 = x11 != nullptr && x11[0] != '\0';
    const bool hasWayland = wayland != nullptr && wayland[0] != '\0';
    if (!hasX11 && !hasWayland) {
        return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    }
    std::string reason = "cannot connect to";
    if (hasX11) {
        reason += std::string(" DISPLAY \"") + x11 + "\"";
    }
    if (hasWayland) {
        reason += std::string(hasX11 ? " or" : "") + " WAYLAND_DISPLAY \"" + wayland + "\"";
    }
    return reason;
}

SHORT Clamp16(int v)
{
    return static_cast<SHORT>(std::clamp(v, -32768, 32767));
}

// The window's close box, or a quit: SDL turns SIGINT and SIGTERM into one.
bool IsCloseRequest(const SDL_Event& event)
{
    return event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
}

UINT MouseKeyFlags()
{
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    const SDL_Keymod mods = SDL_GetModState();
    UINT flags = 0;
    if (buttons & SDL_BUTTON(SDL_BUTTON_LEFT))
        flags |= MK_LBUTTON;
    if (buttons & SDL_BUTTON(SDL_BUTTON_RIGHT))
        flags |= MK_RBUTTON;
    if (buttons & SDL_BUTTON(SDL_BUTTON_MIDDLE))
        flags |= MK_MBUTTON;
    if (mods & KMOD_SHIFT)
        flags |= MK_SHIFT;
    if (mods & KMOD_CTRL)
        flags |= MK_CONTROL;
    return flags;
}

}

CSdlWindow* CSdlWindow::GetInstance()
{
    return g_instance;
}

CSdlWindow* CSdlWindow::FromHwnd(HWND hwnd)
{
    return (hwnd && g_instance && g_instance->GetHwnd() == hwnd) ? g_instance : nullptr;
}

namespace {
// The SDL event type of MM_MCINOTIFY, registered on first use.
Uint32 MciNotifyEventType()
{
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}
}  // namespace

bool CSdlWindow::PostMciNotify(HWND hwnd, UINT flags, UINT device)
{
    const Uint32 type = MciNotifyEventType();
    if (hwnd == nullptr || type == static_cast<Uint32>(-1))
        return false;
    SDL_Event event{};
    event.type = type;
    event.user.code = static_cast<Sint32>(flags);
    event.user.data1 = reinterpret_cast<void*>(static_cast<uintptr_t>(device));
    event.user.data2 = hwnd;
    return SDL_PushEvent(&event) == 1;
}

CSdlWindow::CSdlWindow() = default;

CSdlWindow::~CSdlWindow()
{
    Destroy();
}

HWND CSdlWindow::GetHwnd() const
{
    return m_window ? reinterpret_cast<HWND>(const_cast<CSdlWindow*>(this)) : nullptr;
}

BOOL CSdlWindow::Create(int clientWidth, int clientHeight, BOOL visible)
{
    if (m_window || g_instance) {
        SDL_Log("CSdlWindow::Create: a window exists already");
        return FALSE;
    }
    // Closing the window is a request the shell may refuse, not a quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // port: with no display to reach, SDL falls back to a driver that draws into memory, and
    // the program would run unseen until killed. Only a user who asks for it gets it. A named
    // display gets a few more tries first: a busy server can refuse a connection for a moment.
    for (int attempt = 1;; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            SDL_Log("CSdlWindow::Create: %s", SDL_GetError());
            return FALSE;
        }
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!IsInvisibleDriver(driver) || IsRequestedDriver(driver)) {
            break;
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (!IsDisplayNamed() || attempt == kDisplayAttempts) {
            std::fprintf(stderr, "window: no display to open the window on (%s)\n", NoDisplayReason().c_str());
            return FALSE;
        }
        SDL_Delay(kDisplayRetryMs);
    }
    m_videoInit = true;

    struct Buffers {
        int depth;
        int stencil;
    };
    // A system without a stencil buffer still gets a window; shadows then go without.
    const Buffers tries[] = {{24, 8}, {24, 0}, {16, 0}};
    // Not resizable: the manager gets minimum = maximum size hints and offers no sizing border
    // or maximize button. The program sizes the window itself (window commands, fullscreen).
    const Uint32 flags = SDL_WINDOW_OPENGL | (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    for (const Buffers& b : tries) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, b.depth);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, b.stencil);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        m_window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    std::max(1, clientWidth), std::max(1, clientHeight), flags);
        if (!m_window) {
            SDL_Log("CSdlWindow::Create: depth %d stencil %d: %s", b.depth, b.stencil, SDL_GetError());
            continue;
        }
        m_context = SDL_GL_CreateContext(m_window);
        if (m_context)
            break;
        SDL_Log("CSdlWindow::Create: GL context with depth %d stencil %d: %s", b.depth, b.stencil, SDL_GetError());
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (!m_window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_videoInit = false;
        return FALSE;
    }
    KeepGlDriverLoaded();
    if (epoxy_gl_version() < 21) {
        SDL_Log("CSdlWindow::Create: OpenGL 2.1 is needed, the driver offers %d.%d",
                epoxy_gl_version() / 10, epoxy_gl_version() % 10);
        Destroy();
        return FALSE;
    }
    GLint viewport[2] = {0, 0};
    GLint texture = 0;
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    m_maxRenderSize = std::min({viewport[0], viewport[1], texture});
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &m_depthBits);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &m_stencilBits);
    if (m_stencilBits < 8)
        SDL_Log("CSdlWindow::Create: no 8-bit stencil buffer (got %d bits, depth %d)", m_stencilBits, m_depthBits);
    {
        std::lock_guard<std::mutex> lock(m_ownerMutex);
        m_owner = std::this_thread::get_id();
    }
    m_creator = std::this_thread::get_id();
    // SDL turns text input on with the video system; during play it only invites IME pop-ups.
    SDL_StopTextInput();
    m_minimized = false;
    m_coversDisplay = false;
    m_quit = false;
    m_closeHeld = false;
    g_instance = this;
    return TRUE;
}

void CSdlWindow::Destroy()
{
    if (m_context) {
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_context);
        m_context = nullptr;
    }
    if (m_window) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(m_ownerMutex);
        m_owner = std::thread::id();
    }
    if (m_videoInit) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_videoInit = false;
    }
    m_modalHooks.clear();
    m_heldBack.clear();
    m_closeHeld = false;
    m_coversDisplay = false;
    m_depthBits = 0;
    m_stencilBits = 0;
    m_maxRenderSize = 0;
    if (g_instance == this)
        g_instance = nullptr;
}

std::thread::id CSdlWindow::GetContextOwner() const
{
    std::lock_guard<std::mutex> lock(m_ownerMutex);
    return m_owner;
}

bool CSdlWindow::IsContextOwner() const
{
    std::lock_guard<std::mutex> lock(m_ownerMutex);
    return m_context && m_owner == std::this_thread::get_id();
}

BOOL CSdlWindow::ReleaseContext()
{
    std::lock_guard<std::mutex> lock(m_ownerMutex);
    if (!m_context || m_owner != std::this_thread::get_id())
        return FALSE;
    // Let every queued command reach the context before another thread takes it.
    glFlush();
    if (SDL_GL_MakeCurrent(m_window, nullptr) != 0) {
        SDL_Log("CSdlWindow::ReleaseContext: %s", SDL_GetError());
        return FALSE;
    }
    m_owner = std::thread::id();
    // A thread SDL did not start keeps SDL's per-thread data (the current context) until
    // it is freed here; loader threads end soon after they let go.
    if (std::this_thread::get_id() != m_creator)
        SDL_TLSCleanup();
    return TRUE;
}

BOOL CSdlWindow::AcquireContext()
{
    std::lock_guard<std::mutex> lock(m_ownerMutex);
    if (!m_context)
        return FALSE;
    if (m_owner == std::this_thread::get_id())
        return TRUE;
    if (m_owner != std::thread::id()) {
        SDL_Log("CSdlWindow::AcquireContext: the context is held by another thread");
        return FALSE;
    }
    if (SDL_GL_MakeCurrent(m_window, m_context) != 0) {
        SDL_Log("CSdlWindow::AcquireContext: %s", SDL_GetError());
        return FALSE;
    }
    m_owner = std::this_thread::get_id();
    return TRUE;
}

void CSdlWindow::Show()
{
    if (m_window)
        SDL_ShowWindow(m_window);
}

void CSdlWindow::Hide()
{
    if (m_window)
        SDL_HideWindow(m_window);
}

BOOL CSdlWindow::IsVisible() const
{
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_SHOWN) ? TRUE : FALSE;
}

BOOL CSdlWindow::IsMinimized() const
{
    return m_minimized ? TRUE : FALSE;
}

BOOL CSdlWindow::SetTitleUtf8(const char* utf8)
{
    if (!m_window)
        return FALSE;
    SDL_SetWindowTitle(m_window, utf8 ? utf8 : "");
    return TRUE;
}

BOOL CSdlWindow::SetTitleSjis(const char* sjis)
{
    return SetTitleUtf8(CSjisText::ToUtf8(sjis ? sjis : "").c_str());
}

BOOL CSdlWindow::SetIcon(HICON icon)
{
    CIconImage* image = CIconImage::FromHandle(icon);
    if (!m_window || !image)
        return FALSE;
    // SDL copies the pixels, so the icon may be destroyed afterwards.
    SDL_SetWindowIcon(m_window, image->GetSurface());
    return TRUE;
}

void CSdlWindow::GetClientSize(int& width, int& height) const
{
    width = 0;
    height = 0;
    if (m_window)
        SDL_GL_GetDrawableSize(m_window, &width, &height);
}

BOOL CSdlWindow::SetClientSize(int width, int height)
{
    if (!m_window || width <= 0 || height <= 0)
        return FALSE;
    SDL_Rect bounds;
    if (m_coversDisplay || CX11Desktop::HasWindowManager(m_window) ||
        SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(m_window)), &bounds) != 0) {
        SDL_SetWindowSize(m_window, width, height);
        return TRUE;
    }
    // Nobody places the window but us: X grows it from its top-left corner, off the screen.
    int x = 0;
    int y = 0;
    int oldWidth = 0;
    int oldHeight = 0;
    SDL_GetWindowPosition(m_window, &x, &y);
    SDL_GetWindowSize(m_window, &oldWidth, &oldHeight);
    auto inside = [](int at, int size, int start, int length) {
        return size >= length ? start : std::clamp(at, start, start + length - size);
    };
    x = inside(x + (oldWidth - width) / 2, width, bounds.x, bounds.w);
    y = inside(y + (oldHeight - height) / 2, height, bounds.y, bounds.h);
    // Moved before it grows and after it shrinks, so that it stays on the screen between.
    if (width >= oldWidth && height >= oldHeight) {
        SDL_SetWindowPosition(m_window, x, y);
        SDL_SetWindowSize(m_window, width, height);
    } else {
        SDL_SetWindowSize(m_window, width, height);
        SDL_SetWindowPosition(m_window, x, y);
    }
    return TRUE;
}

BOOL CSdlWindow::SetFullscreen(BOOL fullscreen)
{
    if (!m_window)
        return FALSE;
    const bool wasFullscreen = IsFullscreen();
    if (fullscreen && !wasFullscreen) {
        SDL_GetWindowPosition(m_window, &m_windowedX, &m_windowedY);
        SDL_GetWindowSize(m_window, &m_windowedWidth, &m_windowedHeight);
    }
    if (m_coversDisplay || (fullscreen && !wasFullscreen && !CX11Desktop::HasWindowManager(m_window))) {
        // port: without a window manager nobody acts on a fullscreen request, and the window
        // would keep its size while everything else took the display's.
        SDL_Rect bounds;
        if (fullscreen) {
            if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(m_window)), &bounds) != 0) {
                SDL_Log("CSdlWindow::SetFullscreen: %s", SDL_GetError());
                return FALSE;
            }
            m_coversDisplay = true;
            SDL_SetWindowPosition(m_window, bounds.x, bounds.y);
            SDL_SetWindowSize(m_window, bounds.w, bounds.h);
            SDL_RaiseWindow(m_window);
        } else {
            m_coversDisplay = false;
            SDL_SetWindowSize(m_window, m_windowedWidth, m_windowedHeight);
            SDL_SetWindowPosition(m_window, m_windowedX, m_windowedY);
        }
        return TRUE;
    }
    if (SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        SDL_Log("CSdlWindow::SetFullscreen: %s", SDL_GetError());
        return FALSE;
    }
    // Without a window manager nobody gives the window its old size back.
    if (!fullscreen && wasFullscreen && m_windowedWidth > 0 && m_windowedHeight > 0)
        SDL_SetWindowSize(m_window, m_windowedWidth, m_windowedHeight);
    return TRUE;
}

BOOL CSdlWindow::IsFullscreen() const
{
    if (!m_window)
        return FALSE;
    return m_coversDisplay || (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) ? TRUE : FALSE;
}

void CSdlWindow::SetVSync(BOOL on)
{
    if (IsContextOwner())
        SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void CSdlWindow::Present()
{
    if (m_window && IsContextOwner())
        SDL_GL_SwapWindow(m_window);
}

std::vector<AppDisplayMode> CSdlWindow::GetDisplayModes()
{
    std::vector<AppDisplayMode> modes;
    const bool ownInit = SDL_WasInit(SDL_INIT_VIDEO) == 0;
    if (ownInit && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return modes;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) != 0)
            continue;
        modes.push_back({m.w, m.h, m.refresh_rate, static_cast<int>(SDL_BITSPERPIXEL(m.format))});
    }
    if (ownInit)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return modes;
}

AppDisplayMode CSdlWindow::GetDesktopMode()
{
    AppDisplayMode mode;
    const bool ownInit = SDL_WasInit(SDL_INIT_VIDEO) == 0;
    if (ownInit && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return mode;
    SDL_DisplayMode m;
    if (SDL_GetDesktopDisplayMode(0, &m) == 0)
        mode = {m.w, m.h, m.refresh_rate, static_cast<int>(SDL_BITSPERPIXEL(m.format))};
    if (ownInit)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return mode;
}

BOOL CSdlWindow::PumpEvents()
{
    // A nested pump (a wait loop inside a handler) belongs to the batch already running.
    const bool outer = !m_inPump;
    if (outer) {
        m_inPump = true;
        m_batchPressed = 0;
        m_batchHeld = 0;
        std::vector<SDL_Event> held;
        held.swap(m_heldBack);
        for (const SDL_Event& event : held) {
            // The key table and the watchers saw these when they came. Under a dialog they are
            // dropped: the game gets the releases when the last dialog ends.
            if (m_modalHooks.empty())
                TranslateInBatch(event);
        }
        if (m_closeHeld && m_modalHooks.empty()) {
            m_closeHeld = false;
            WindowEvent close;
            close.type = WindowEventType::Close;
            Deliver(close);
        }
    }
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(event);
    if (outer)
        m_inPump = false;
    return m_quit ? FALSE : TRUE;
}

void CSdlWindow::RunMessageLoop(const std::function<void()>& idle)
{
    while (!m_quit) {
        PumpEvents();
        if (m_quit)
            break;
        if (m_minimized || !idle) {
            // No frames while minimized: sleep until something happens. The timeout lets a
            // quit requested from another thread end the loop.
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, 100))
                HandleEvent(event);
            continue;
        }
        idle();
    }
}

void CSdlWindow::StartTextInput()
{
    SDL_StartTextInput();
}

void CSdlWindow::StopTextInput()
{
    SDL_StopTextInput();
}

void CSdlWindow::PushModalHook(ModalHook hook)
{
    m_modalHooks.push_back(std::move(hook));
}

void CSdlWindow::PopModalHook()
{
    if (m_modalHooks.empty())
        return;
    m_modalHooks.pop_back();
    if (!m_modalHooks.empty())
        return;
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    for (Uint8 button : {Uint8(SDL_BUTTON_LEFT), Uint8(SDL_BUTTON_RIGHT)}) {
        SDL_Event up{};
        up.type = SDL_MOUSEBUTTONUP;
        up.button.windowID = m_window ? SDL_GetWindowID(m_window) : 0;
        up.button.button = button;
        up.button.state = SDL_RELEASED;
        up.button.clicks = 1;
        up.button.x = x;
        up.button.y = y;
        m_heldBack.push_back(up);
    }
}

int CSdlWindow::AddEventWatcher(EventWatcher watcher)
{
    const int id = m_nextWatcherId++;
    m_watchers.emplace_back(id, std::move(watcher));
    return id;
}

void CSdlWindow::RemoveEventWatcher(int id)
{
    m_watchers.erase(std::remove_if(m_watchers.begin(), m_watchers.end(),
                                    [id](const auto& w) { return w.first == id; }),
                     m_watchers.end());
}

void CSdlWindow::HandleEvent(const SDL_Event& event)
{
    // The key table follows the keyboard even under a modal loop: a key released while a
    // dialog is open must not stay down for the game.
    CKeyStateTable& keys = CKeyStateTable::GetInstance();
    switch (event.type) {
    case SDL_KEYDOWN:
        if (!event.key.repeat)
            keys.KeyDown(CSdlKeyMap::VkFromKey(event.key.keysym.sym, event.key.keysym.scancode));
        break;
    case SDL_KEYUP:
        keys.KeyUp(CSdlKeyMap::VkFromKey(event.key.keysym.sym, event.key.keysym.scancode));
        break;
    case SDL_MOUSEBUTTONDOWN:
        keys.KeyDown(CSdlKeyMap::VkFromMouseButton(event.button.button));
        break;
    case SDL_MOUSEBUTTONUP:
        keys.KeyUp(CSdlKeyMap::VkFromMouseButton(event.button.button));
        break;
    case SDL_WINDOWEVENT:
        // Key-ups that happen in another window never reach us.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            keys.ReleaseAll();
        break;
    default:
        break;
    }

    if (!m_watchers.empty()) {
        // A watcher may remove itself while it runs.
        auto watchers = m_watchers;
        for (auto& w : watchers)
            w.second(event);
    }

    // Minimized state is the loop's business even while a dialog runs.
    if (event.type == SDL_WINDOWEVENT) {
        if (event.window.event == SDL_WINDOWEVENT_MINIMIZED)
            m_minimized = true;
        else if (event.window.event == SDL_WINDOWEVENT_RESTORED)
            m_minimized = false;
    }

    // A message posted to the window (the music's end) still reaches it under a modal loop;
    // only input and window events belong to the dialog.
    if (!m_modalHooks.empty() && event.type != MciNotifyEventType()) {
        if (IsCloseRequest(event)) {
            m_closeHeld = true;
            return;
        }
        ModalHook hook = m_modalHooks.back();
        hook(event);
        return;
    }
    TranslateInBatch(event);
}

void CSdlWindow::TranslateInBatch(const SDL_Event& event)
{
    const bool button = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP;
    if (!m_inPump || !button || event.button.button >= 32) {
        Translate(event);
        return;
    }
    const Uint32 bit = Uint32(1) << event.button.button;
    // Once one event of a button waits, the later ones wait behind it, in order.
    if ((m_batchHeld & bit) != 0 || (event.type == SDL_MOUSEBUTTONUP && (m_batchPressed & bit) != 0)) {
        m_batchHeld |= bit;
        m_heldBack.push_back(event);
        return;
    }
    if (event.type == SDL_MOUSEBUTTONDOWN)
        m_batchPressed |= bit;
    Translate(event);
}

void CSdlWindow::Translate(const SDL_Event& event)
{
    WindowEvent out;
    switch (event.type) {
    case SDL_QUIT:
        // A signal or the session ending: ask like the close button does.
        out.type = WindowEventType::Close;
        Deliver(out);
        return;
    case SDL_MOUSEMOTION:
        out.type = WindowEventType::MouseMove;
        out.x = Clamp16(event.motion.x);
        out.y = Clamp16(event.motion.y);
        out.keyFlags = MouseKeyFlags();
        Deliver(out);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        // Windows turns every second click of a series into a double click.
        const bool dbl = down && event.button.clicks >= 2 && event.button.clicks % 2 == 0;
        switch (event.button.button) {
        case SDL_BUTTON_LEFT:
            out.type = !down ? WindowEventType::LButtonUp : dbl ? WindowEventType::LButtonDblClk : WindowEventType::LButtonDown;
            break;
        case SDL_BUTTON_RIGHT:
            out.type = !down ? WindowEventType::RButtonUp : dbl ? WindowEventType::RButtonDblClk : WindowEventType::RButtonDown;
            break;
        case SDL_BUTTON_MIDDLE:
            out.type = !down ? WindowEventType::MButtonUp : dbl ? WindowEventType::MButtonDblClk : WindowEventType::MButtonDown;
            break;
        default:
            return;
        }
        out.x = Clamp16(event.button.x);
        out.y = Clamp16(event.button.y);
        out.keyFlags = MouseKeyFlags();
        Deliver(out);
        return;
    }
    case SDL_MOUSEWHEEL: {
        int steps = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            steps = -steps;
        if (steps == 0)
            return;
        int mx = 0;
        int my = 0;
        SDL_GetMouseState(&mx, &my);
        out.type = WindowEventType::MouseWheel;
        out.wheelDelta = steps * WHEEL_DELTA;
        out.x = Clamp16(mx);
        out.y = Clamp16(my);
        out.keyFlags = MouseKeyFlags();
        Deliver(out);
        return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.type = event.type == SDL_KEYDOWN ? WindowEventType::KeyDown : WindowEventType::KeyUp;
        out.vk = CSdlKeyMap::VkFromKey(event.key.keysym.sym, event.key.keysym.scancode);
        if (out.vk == 0)
            return;
        out.repeat = event.key.repeat != 0;
        out.alt = (event.key.keysym.mod & KMOD_ALT) != 0;
        Deliver(out);
        return;
    case SDL_TEXTINPUT:
        out.type = WindowEventType::Char;
        out.text = event.text.text;
        out.textSjis = CSjisText::FromUtf8(out.text);
        Deliver(out);
        return;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
            out.type = WindowEventType::Paint;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.type = WindowEventType::SetFocus;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            out.type = WindowEventType::KillFocus;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            out.type = WindowEventType::Minimize;
            break;
        case SDL_WINDOWEVENT_RESTORED:
            out.type = WindowEventType::Restore;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.type = WindowEventType::Size;
            GetClientSize(out.width, out.height);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            out.type = WindowEventType::Close;
            break;
        default:
            return;
        }
        Deliver(out);
        return;
    default:
        if (event.type == MciNotifyEventType() && FromHwnd(static_cast<HWND>(event.user.data2)) == this) {
            out.type = WindowEventType::MciNotify;
            out.mciFlags = static_cast<UINT>(event.user.code);
            out.mciDevice = static_cast<UINT>(reinterpret_cast<uintptr_t>(event.user.data1));
            Deliver(out);
        }
        return;
    }
}

void CSdlWindow::Deliver(const WindowEvent& event)
{
    if (m_sink) {
        m_sink->OnWindowEvent(event);
        return;
    }
    // With nobody listening, closing the window ends the loop as the default handler would.
    if (event.type == WindowEventType::Close)
        m_quit = true;
}
