/*
 * Gives the program one window object that forwards its work to the CSdlWindow it owns. A
 * successful Create also registers the object in g_appWindow, which the static lookups read and
 * Destroy clears. Holding input and posting a close are built here from modal hooks and SDL's
 * event queue.
 */
#include "platform/window/CAppWindow.h"

#include "platform/window/CIconImage.h"
#include "platform/window/CKeyStateTable.h"
#include "platform/window/CSdlWindow.h"

namespace {
// Not owned; the window whose Create succeeded last, or null once that one is destroyed.
CAppWindow* g_appWindow = nullptr;
}

CAppWindow* CAppWindow::GetInstance()
{
    return g_appWindow;
}

CAppWindow* CAppWindow::FromHwnd(HWND hwnd)
{
    // A null hwnd matches nothing, even if the window's own handle is null.
    return (g_appWindow && hwnd && g_appWindow->GetHwnd() == hwnd) ? g_appWindow : nullptr;
}

CAppWindow::CAppWindow()
    : m_sdl(std::make_unique<CSdlWindow>())
{
}

CAppWindow::~CAppWindow()
{
    // Destroy may already have been called, so it has to bear a second run.
    Destroy();
}

BOOL CAppWindow::Create(int clientWidth, int clientHeight, BOOL visible)
{
    if (!m_sdl->Create(clientWidth, clientHeight, visible))
        return FALSE;
    // Registered after success only, so a failed Create leaves the earlier registration alone.
    g_appWindow = this;
    return TRUE;
}

void CAppWindow::Destroy()
{
    m_sdl->Destroy();
    // Destroying an object that is not the registered one must not unregister the other.
    if (g_appWindow == this)
        g_appWindow = nullptr;
}

BOOL CAppWindow::IsCreated() const { return m_sdl->IsCreated(); }
HWND CAppWindow::GetHwnd() const { return m_sdl->GetHwnd(); }
int CAppWindow::GetDepthBits() const { return m_sdl->GetDepthBits(); }
int CAppWindow::GetStencilBits() const { return m_sdl->GetStencilBits(); }
int CAppWindow::GetMaxRenderSize() const { return m_sdl->GetMaxRenderSize(); }
void CAppWindow::Show() { m_sdl->Show(); }
void CAppWindow::Hide() { m_sdl->Hide(); }
BOOL CAppWindow::IsVisible() const { return m_sdl->IsVisible(); }
BOOL CAppWindow::IsMinimized() const { return m_sdl->IsMinimized(); }
BOOL CAppWindow::SetTitle(const char* sjis) { return m_sdl->SetTitleSjis(sjis); }
BOOL CAppWindow::SetIcon(HICON icon) { return m_sdl->SetIcon(icon); }

BOOL CAppWindow::SetIconFromFile(const char* path)
{
    CIconImage* image = CIconImage::LoadFromFile(path, 0);
    if (!image)
        return FALSE;
    const BOOL ok = m_sdl->SetIcon(image->GetHandle());
    // The loaded image belongs to this method and goes whether or not SetIcon worked; its handle
    // must not be used afterwards.
    delete image;
    return ok;
}

void CAppWindow::GetClientSize(int& width, int& height) const { m_sdl->GetClientSize(width, height); }
BOOL CAppWindow::SetClientSize(int width, int height) { return m_sdl->SetClientSize(width, height); }
BOOL CAppWindow::SetFullscreen(BOOL fullscreen) { return m_sdl->SetFullscreen(fullscreen); }
BOOL CAppWindow::IsFullscreen() const { return m_sdl->IsFullscreen(); }
void CAppWindow::SetVSync(BOOL on) { m_sdl->SetVSync(on); }
void CAppWindow::Present() { m_sdl->Present(); }
std::vector<AppDisplayMode> CAppWindow::GetDisplayModes() { return CSdlWindow::GetDisplayModes(); }
AppDisplayMode CAppWindow::GetDesktopMode() { return CSdlWindow::GetDesktopMode(); }
void CAppWindow::SetEventSink(IWindowEventSink* sink) { m_sdl->SetEventSink(sink); }
BOOL CAppWindow::PumpEvents() { return m_sdl->PumpEvents(); }
void CAppWindow::RunMessageLoop(const std::function<void()>& idle) { m_sdl->RunMessageLoop(idle); }
void CAppWindow::RequestQuit() { m_sdl->RequestQuit(); }
BOOL CAppWindow::IsQuitRequested() const { return m_sdl->IsQuitRequested(); }

void CAppWindow::HoldInput()
{
    // The hook does nothing with the events it is given. Each call needs its own ReleaseInput,
    // which pops one hook.
    m_sdl->PushModalHook([](const SDL_Event&) {});
}

void CAppWindow::ReleaseInput()
{
    m_sdl->PopModalHook();
    // Another modal hook may still be in place, so the keys are forgotten only when the last one
    // has gone.
    if (!m_sdl->IsModal())
        ForgetModalKeys();
}

void CAppWindow::StartTextInput() { m_sdl->StartTextInput(); }
void CAppWindow::StopTextInput() { m_sdl->StopTextInput(); }
BOOL CAppWindow::ReleaseContext() { return m_sdl->ReleaseContext(); }
BOOL CAppWindow::AcquireContext() { return m_sdl->AcquireContext(); }
std::thread::id CAppWindow::GetContextOwner() const { return m_sdl->GetContextOwner(); }
BOOL CAppWindow::IsContextOwner() const { return m_sdl->IsContextOwner() ? TRUE : FALSE; }

// Queues the close and returns before it is acted on; the event is handled when the queue is next
// pumped.
BOOL CAppWindow::PostClose()
{
    SDL_Window* window = m_sdl->GetWindow();
    if (window == nullptr)
        return FALSE;
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = SDL_GetWindowID(window);
    // SDL_PushEvent answers 1 when queued, 0 when an event filter dropped it and a negative number
    // on error, so a plain non-zero test would take errors for success.
    return SDL_PushEvent(&event) == 1 ? TRUE : FALSE;
}
