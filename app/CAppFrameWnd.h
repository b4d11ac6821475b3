#pragma once
// The main frame: the program's one window and the handlers of its events (close, paint,
// focus, the File menu commands). The view inside it is the form that runs the game.

#include "platform/win32/WinTypes.h"
#include "platform/window/CAppWindow.h"
#include "platform/window/IWindowEventSink.h"

#include <atomic>
#include <memory>

class CAppForm;

// The commands of the File menu. There is no menu bar: F2 and F3 reach the same slots
// through input, and closing the window is "E&xit".
constexpr UINT ID_CONFIG_DISPLAY = 40002;
constexpr UINT ID_CONFIG_INPUT = 40011;
constexpr UINT ID_APP_EXIT = 0xE141;

class CAppFrameWnd : public IWindowEventSink {
public:
    CAppFrameWnd();
    ~CAppFrameWnd() override;
    CAppFrameWnd(const CAppFrameWnd&) = delete;
    CAppFrameWnd& operator=(const CAppFrameWnd&) = delete;

    // Caption, system menu and minimize box only: the window is not sizable by the user.
    BOOL PreCreateWindow();
    // Creates the window (640 x 480, named "dx9tarvin", then shown) and takes its events. No
    // accelerators. FALSE when no window could be made.
    BOOL LoadFrame();

    // The frame owns its view: it goes when the frame is destroyed.
    void SetView(std::unique_ptr<CAppForm> view);
    CAppForm* GetActiveView() const { return m_view.get(); }
    // Destroys the view (which shuts the game down), then the window.
    void DestroyWindow();

    CAppWindow& GetWindow() { return m_window; }
    HWND GetSafeHwnd() const { return m_window.GetHwnd(); }
    // The window has the input focus (it counts as active until told otherwise).
    BOOL IsActive() const { return m_bActive; }
    BOOL IsIconic() const { return m_window.IsMinimized(); }
    // The close request has been carried out: the message loop ends.
    BOOL IsClosed() const { return m_bClosed; }

    // The message map.
    void OnWindowEvent(const WindowEvent& event) override;
    void OnCommand(UINT id);
    void OnConfigDisplay();
    void OnConfigInput();
    // Refused while a loader thread runs, and carried out once the loads are over. With
    // unsaved edits in the editors (the map's, the edited files') the close waits for
    // DispatchCloseQuestion; after SIGTERM or SIGINT it never waits. Otherwise the window
    // closes.
    void OnClose();
    // The question a close with unsaved edits waits for, naming every file that has them:
    // save, drop or go back. TRUE when there was one to ask.
    BOOL DispatchCloseQuestion();
    void OnPaint();
    void OnKillFocus();
    void OnSetFocus();
    // The client size changed (not by ApplyScreenSize alone): the device follows it.
    void OnSize();
    // A size change that came while a loader thread held the device; TRUE once, then cleared.
    BOOL TakeSizeChange();

    // A close that the message loop carries out when it next runs (PostMessage WM_CLOSE).
    void PostClose() { m_bClosePosted = TRUE; }
    // Carries out a posted close; TRUE when there was one.
    BOOL DispatchPostedClose();
    // Carries out a close refused during a load once no loader runs; TRUE when it did.
    BOOL DispatchRefusedClose();
    // A close was refused during a load and waits to be carried out.
    BOOL IsCloseRefused() const { return m_bCloseRefused; }
    // The status the program ends with once the window has closed (0 unless set).
    void SetExitCode(int code) { m_nExitCode = code; }
    int GetExitCode() const { return m_nExitCode; }
    // How many closes OnClose refused because a loader ran (any thread may ask).
    int GetRefusedCloseCount() const { return m_nRefusedCloses.load(); }

private:
    CAppWindow m_window;
    std::unique_ptr<CAppForm> m_view;
    BOOL m_bActive = TRUE;
    BOOL m_bClosePosted = FALSE;
    BOOL m_bCloseRefused = FALSE;
    BOOL m_bCloseQuestion = FALSE;
    BOOL m_bClosed = FALSE;
    BOOL m_bSizeChangePending = FALSE;
    int m_nExitCode = 0;
    std::atomic<int> m_nRefusedCloses{0};
};
