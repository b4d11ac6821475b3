#pragma once
// The one SDL window and its OpenGL 2.1 compatibility context. Private to platform/:
// the GL device, the dialog host and the input layer use it; the game sees CAppWindow.

#include <SDL.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/window/AppDisplayMode.h"
#include "platform/window/WinWindow.h"

class IWindowEventSink;
struct WindowEvent;

class CSdlWindow {
public:
    // Sees every SDL event while installed (the modal dialog loop); the game's sink gets none.
    using ModalHook = std::function<void(const SDL_Event&)>;
    // Sees every SDL event before it is dispatched, modal or not (input layers).
    using EventWatcher = std::function<void(const SDL_Event&)>;

    // The window that exists now, or nullptr.
    static CSdlWindow* GetInstance();
    static CSdlWindow* FromHwnd(HWND hwnd);
    // Posts an MM_MCINOTIFY to the window of `hwnd` from any thread; it arrives through the
    // pump as a MciNotify event, dropped there unless that window still exists. False when
    // it could not be queued.
    static bool PostMciNotify(HWND hwnd, UINT flags, UINT device);

    CSdlWindow();
    ~CSdlWindow();
    CSdlWindow(const CSdlWindow&) = delete;
    CSdlWindow& operator=(const CSdlWindow&) = delete;

    // Creates the window and its context and makes the context current on this thread.
    // Only one window may exist at a time.
    BOOL Create(int clientWidth, int clientHeight, BOOL visible);
    void Destroy();
    BOOL IsCreated() const { return m_window != nullptr; }

    SDL_Window* GetWindow() const { return m_window; }
    SDL_GLContext GetContext() const { return m_context; }
    HWND GetHwnd() const;
    int GetDepthBits() const { return m_depthBits; }
    int GetStencilBits() const { return m_stencilBits; }
    // The largest client width or height the context can draw into and copy from (GL's
    // maximum viewport and texture size); 0 without a window.
    int GetMaxRenderSize() const { return m_maxRenderSize; }

    // The thread that has the context current; a default id when nobody holds it.
    std::thread::id GetContextOwner() const;
    bool IsContextOwner() const;   // the calling thread holds the context
    // On the owning thread: lets go of the context so another thread can take it.
    BOOL ReleaseContext();
    // Makes the context current on the calling thread; fails while another thread holds it.
    BOOL AcquireContext();

    void Show();
    void Hide();
    BOOL IsVisible() const;
    BOOL IsMinimized() const;
    BOOL SetTitleUtf8(const char* utf8);
    BOOL SetTitleSjis(const char* sjis);
    BOOL SetIcon(HICON icon);
    void GetClientSize(int& width, int& height) const;   // in pixels of the drawable
    // Without a window manager the window keeps its centre and stays on the screen.
    BOOL SetClientSize(int width, int height);
    // Fullscreen on the desktop's mode; without a window manager the window covers its
    // display itself, and goes back to its place and size afterwards.
    BOOL SetFullscreen(BOOL fullscreen);
    BOOL IsFullscreen() const;
    void SetVSync(BOOL on);
    void Present();

    static std::vector<AppDisplayMode> GetDisplayModes();
    static AppDisplayMode GetDesktopMode();

    void SetEventSink(IWindowEventSink* sink) { m_sink = sink; }
    IWindowEventSink* GetEventSink() const { return m_sink; }
    // Handles every pending event. Returns FALSE once a quit was requested.
    // port: a button released in the same batch in which its press reached the game is
    // delivered to the game at the next pump, with whatever of that button followed it: a
    // quick tap arrives as one press and one release, and the frame between sees the press.
    BOOL PumpEvents();
    // Events of the game's sink waiting for the next pump.
    size_t GetHeldBackCount() const { return m_heldBack.size(); }
    // Calls idle() whenever no event is pending, waits for events while minimized,
    // and returns when a quit is requested.
    void RunMessageLoop(const std::function<void()>& idle);
    void RequestQuit() { m_quit = true; }
    BOOL IsQuitRequested() const { return m_quit; }
    void ClearQuitRequest() { m_quit = false; }

    void StartTextInput();
    void StopTextInput();

    // Modal loops nest: the innermost hook gets the events (a close excepted, see
    // IsCloseHeld). When the last one goes, the game
    // gets a release of the left and right buttons at the next pump: a button pressed to
    // open the dialog went up where only the dialog saw it.
    void PushModalHook(ModalHook hook);
    void PopModalHook();
    bool IsModal() const { return !m_modalHooks.empty(); }
    // A close of the window, or a quit (SIGTERM, SIGINT, the session ending), that came while
    // a modal hook held the input: it is not the hook's to refuse. Modal loops end their
    // dialogs as a close answers them (and any dialog opened meanwhile at once); the game's
    // sink gets the Close at the first pump with no hook left.
    bool IsCloseHeld() const { return m_closeHeld; }

    int AddEventWatcher(EventWatcher watcher);   // returns an id for RemoveEventWatcher
    void RemoveEventWatcher(int id);

    // Handles one event as PumpEvents does (exposed for loops that wait on SDL themselves).
    void HandleEvent(const SDL_Event& event);

private:
    void Translate(const SDL_Event& event);
    // Translate, or held back for the next pump (see PumpEvents).
    void TranslateInBatch(const SDL_Event& event);
    void Deliver(const WindowEvent& event);

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    int m_depthBits = 0;
    int m_stencilBits = 0;
    int m_maxRenderSize = 0;
    int m_windowedX = 0;
    int m_windowedY = 0;
    int m_windowedWidth = 0;
    int m_windowedHeight = 0;
    // Fullscreen made by covering the display, with no window manager to ask.
    bool m_coversDisplay = false;
    bool m_videoInit = false;
    bool m_minimized = false;
    std::atomic<bool> m_quit{false};
    bool m_closeHeld = false;

    mutable std::mutex m_ownerMutex;
    std::thread::id m_owner;
    std::thread::id m_creator;

    IWindowEventSink* m_sink = nullptr;
    std::vector<ModalHook> m_modalHooks;
    // Mouse button events for the game's sink held back to the next pump, in order.
    std::vector<SDL_Event> m_heldBack;
    bool m_inPump = false;
    // Bits by SDL button number: a press was delivered in this pump; an event was held.
    Uint32 m_batchPressed = 0;
    Uint32 m_batchHeld = 0;
    std::vector<std::pair<int, EventWatcher>> m_watchers;
    int m_nextWatcherId = 1;
};
