#pragma once
// The application: builds the document, the frame and the form, and runs one frame of the
// game whenever the window has no event to handle.

#include "platform/mfc/CStringArray.h"
#include "platform/win32/WinTypes.h"

#include <functional>
#include <memory>

class CAppDoc;
class CAppFrameWnd;
class CImGuiDialogHost;

class CApp {
public:
    // `argv` is the command line, the program path included. main() builds the one CApp.
    CApp(int argc, const char* const* argv);
    virtual ~CApp();
    CApp(const CApp&) = delete;
    CApp& operator=(const CApp&) = delete;

    static CApp* GetInstance();

    // Creates the document, the frame and the form (which starts the game). FALSE when the
    // Direct3D application could not be created: the program ends without running frames.
    virtual BOOL InitInstance();
    // One idle call: 0 while minimized (wait for the next event), else the frame; 1 to be
    // called again. Between frames it sleeps until the next frame is due.
    virtual BOOL OnIdle(LONG count);
    // InitInstance, the message loop until the frame closes, then the shut-down. Answers the
    // process exit code: 1 when start-up failed, else the one the frame was closed with.
    int Run();
    // The shut-down: destroys the frame and with it the form.
    void ExitInstance();

    const CStringArray& GetArguments() const { return m_arguments; }
    CAppFrameWnd* GetMainWnd() const { return m_frame.get(); }

    // Called after every idle call that ran a frame past the limiter, with the number of such
    // frames so far (tests and tools watch the program with it).
    void SetFrameHook(std::function<void(int frames)> hook) { m_frameHook = std::move(hook); }
    // Called once the window's dialog host exists, before any dialog opens (tools and tests
    // watch and drive dialogs through it). Not called when the caller installed a host of
    // its own.
    void SetDialogHostHook(std::function<void(CImGuiDialogHost& host)> hook) { m_dialogHostHook = std::move(hook); }
    // What the window's dialog host runs on every iteration of a modal loop: sound effects
    // and music advance by the time since the previous iteration (or, for the first one of
    // a dialog, since the last game frame started), so they go on while a dialog is open.
    std::function<void()> MakeDialogIterationHook();

private:
    CStringArray m_arguments;
    std::unique_ptr<CAppDoc> m_doc;
    std::unique_ptr<CAppFrameWnd> m_frame;
    std::unique_ptr<CImGuiDialogHost> m_dialogHost;
    std::function<void(int)> m_frameHook;
    std::function<void(CImGuiDialogHost&)> m_dialogHostHook;
    int m_nHookedFrames = 0;
};
