#pragma once
// The program's window: one SDL window with an OpenGL 2.1 context, its events and the
// idle loop that runs the frames. No SDL or GL types here.

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/window/AppDisplayMode.h"
#include "platform/window/IWindowEventSink.h"
#include "platform/window/WinWindow.h"

class CSdlWindow;

class CAppWindow {
public:
    // The window that exists now, or nullptr.
    static CAppWindow* GetInstance();
    static CAppWindow* FromHwnd(HWND hwnd);

    CAppWindow();
    ~CAppWindow();
    CAppWindow(const CAppWindow&) = delete;
    CAppWindow& operator=(const CAppWindow&) = delete;

    // Creates the window (24-bit depth, 8-bit stencil when the system grants it, double
    // buffered, fixed size) with its context current on this thread. FALSE when no window
    // could be made; with no display to show it on, a line on stderr says so.
    BOOL Create(int clientWidth, int clientHeight, BOOL visible);
    void Destroy();
    BOOL IsCreated() const;
    HWND GetHwnd() const;
    int GetDepthBits() const;
    int GetStencilBits() const;   // 0 when the system refused a stencil buffer
    // The largest client width or height the context can draw (GL's maximum viewport and
    // texture size); 0 without a window.
    int GetMaxRenderSize() const;

    void Show();
    void Hide();
    BOOL IsVisible() const;
    BOOL IsMinimized() const;
    BOOL SetTitle(const char* sjis);      // Shift-JIS bytes
    BOOL SetIcon(HICON icon);
    BOOL SetIconFromFile(const char* path);
    void GetClientSize(int& width, int& height) const;
    BOOL SetClientSize(int width, int height);
    BOOL SetFullscreen(BOOL fullscreen);  // fullscreen at the desktop's resolution
    BOOL IsFullscreen() const;
    void SetVSync(BOOL on);
    void Present();

    // The modes of the desktop's display, and the desktop's current mode.
    static std::vector<AppDisplayMode> GetDisplayModes();
    static AppDisplayMode GetDesktopMode();

    void SetEventSink(IWindowEventSink* sink);
    // Handles every pending event; FALSE once a quit was requested.
    BOOL PumpEvents();
    // Runs idle() whenever no event is pending and waits for events while minimized,
    // until RequestQuit.
    void RunMessageLoop(const std::function<void()>& idle);
    void RequestQuit();
    BOOL IsQuitRequested() const;
    // Queues a close request for this window as if the user had closed it: it arrives
    // through the event pump like any other. FALSE when there is no window or no room.
    BOOL PostClose();

    // Our extra for the game's own wait loops (a model reload inside a frame): between
    // HoldInput and ReleaseInput events are still pumped, but input and window events reach
    // nobody, as under a dialog; when the last hold ends, keys hit meanwhile are forgotten,
    // keys still held read as up until released, and the game gets the releases of the mouse
    // buttons. Holds nest with dialogs.
    void HoldInput();
    void ReleaseInput();

    // Text input is off during play; dialogs turn it on while they need typing.
    void StartTextInput();
    void StopTextInput();

    // Context hand-over: the owner releases, another thread acquires.
    BOOL ReleaseContext();
    BOOL AcquireContext();
    std::thread::id GetContextOwner() const;
    BOOL IsContextOwner() const;

    CSdlWindow& Sdl() { return *m_sdl; }

private:
    std::unique_ptr<CSdlWindow> m_sdl;
};
