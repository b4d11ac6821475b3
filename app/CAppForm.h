#pragma once
// The form: the view of the main frame and, at the same time, the Direct3D application
// that runs the game. Its constructor and OnInitialUpdate start the program, FrameMove and
// Render are the per-frame work, and its destructor shuts the program down.

#include "app/CD3DApplication.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/win32/WinTypes.h"
#include "platform/window/WinWindow.h"
#include "platform/window/WindowEvent.h"

#include <cstdint>
#include <functional>

class CAppFrameWnd;

class CAppForm : public CD3DApplication {
public:
    // The window sizes F4 cycles through.
    static constexpr int ScreenSizeCount = 5;
    static constexpr int ScreenSizes[ScreenSizeCount][2] = {
        {640, 480}, {720, 576}, {1024, 768}, {320, 240}, {480, 360}};

    // The largest [Screen] width or height taken; the device's own limit may be lower.
    static constexpr int MaxScreenSize = 16383;

    // Reads the screen size (a width or height outside 1 to the largest size the device can
    // draw gives 640 x 480 and a message line), chooses the MOD folder (`arguments` is the
    // command line, the program path included) and the scenario folder. `frame` is the frame
    // that holds the form; tests may pass none.
    CAppForm(const CStringArray& arguments, CAppFrameWnd* frame);
    ~CAppForm() override;

    // The one form, or nullptr.
    static CAppForm* GetInstance();

    // The MOD folder of start-up: the last argument beginning "mod=" (surrounding double
    // quotes removed), else [Mod] "Folder", else the MOD selector when more than one MOD
    // exists (Cancel sets the quit request). A name that is not a plain sub-folder name is
    // refused with a message line: no MOD. `selectorShown` tells whether the selector ran.
    static CString ChooseModFolder(const CStringArray& arguments, BOOL* selectorShown = nullptr);

    // Records the windows, creates the Direct3D application, shows the splash picture and
    // reads "cheat.txt". FALSE when the Direct3D application could not be created.
    BOOL OnInitialUpdate();

    // Mouse events go to the widget manager; typed characters and Alt combinations are
    // swallowed (TRUE: the event is used up).
    BOOL PreTranslateMessage(const WindowEvent& event);

    // The Direct3D application's hooks.
    HRESULT ConfirmDevice(D3DCAPS9* caps, DWORD behavior, D3DFORMAT adapterFormat,
                          D3DFORMAT backBufferFormat) override;
    HRESULT OneTimeSceneInit() override;
    HRESULT InitDeviceObjects() override;
    HRESULT RestoreDeviceObjects() override;
    HRESULT InvalidateDeviceObjects() override;
    HRESULT DeleteDeviceObjects() override;
    HRESULT FinalCleanup() override;
    HRESULT FrameMove() override;
    HRESULT Render() override;
    HRESULT AdjustWindowForChange() override;
    void Pause(bool pause) override;

    // The fullscreen switch; refused while a loader thread runs.
    void RequestToggleFullscreen();
    // Applies CGeneral's screen size to the window when a resize is pending.
    void ApplyScreenSize();
    // The next (or previous) size of the table; written to [Screen] of the settings file.
    void CycleScreenSize(BOOL backwards);
    // The input configuration command (slot 12).
    void ConfigureInput();
    // Debug text lines 0 to 8.
    void ShowDebugReport();

    // Milliseconds until the frame limiter lets the next frame pass (0: it would pass now).
    DWORD GetMillisecondsToNextFrame() const;
    // Frames that passed the frame limiter so far.
    int GetFramesRun() const { return m_nFramesRun; }
    DWORD GetLastFrameStart() const { return m_dwLastFrameStart; }
    void SetLastFrameStart(DWORD milliseconds) { m_dwLastFrameStart = milliseconds; }

    // Called right after start-up has presented the splash picture (tools and tests read
    // that frame with it).
    static void SetSplashHook(std::function<void()> hook);

private:
    // MaxScreenSize, or less where the frame's window cannot draw that much.
    int GetLargestScreenSize() const;
    // The frame limiter's rate: FPS's value, at least 1.
    static float GetFrameRate();
    BOOL IsMainWindowActive() const;
    // Why the scenario's start stage cannot be started: the folder, file or stage key at
    // fault and the setting that named it.
    CString DescribeUnstartableScenario() const;
    // Says so in an error box and on stderr, then closes the program with status 1.
    void EndUnstartableScenario();
    void RunDeveloperKeys();
    void RunWindowCommands();
    void RunPendingLoadAndSave();
    void WaitForFrameAdvance(float& step);

    CAppFrameWnd* m_pFrame = nullptr;
    HWND m_hwndRender = nullptr;     // the window the device draws into while windowed
    HWND m_hwndFullscreen = nullptr; // port: the same window; it goes fullscreen itself
    HWND m_hwndTopLevel = nullptr;
    // Where the scenario folder came from, in words for the start-up's error box.
    CString m_strScenarioOrigin;
    DWORD m_dwLastFrameStart = 0;
    int32_t m_nLastGamma = 100;
    int32_t m_nReportRefresh = 0;
    int m_nFramesRun = 0;
};
