#pragma once
// The Direct3D application: owns the life of the device. It chooses the adapter, device and
// mode from the device enumeration, creates the device, re-creates it on resizes and mode
// changes, switches between windowed and fullscreen, drives one frame (frame move, render,
// statistics, present) and reports failures in message boxes. The program's form derives
// from it and implements the hooks. The Direct3D object and the device live in CGeneral.

#include "app/CD3DEnumeration.h"
#include "app/CD3DSettings.h"
#include "platform/d3d/D3D9.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"
#include "platform/window/WinWindow.h"

#include <memory>

class CAppWindow;

// Error codes of the application framework.
constexpr HRESULT D3DAPPERR_NODIRECT3D = static_cast<HRESULT>(0x82000001u);
constexpr HRESULT D3DAPPERR_NOWINDOW = static_cast<HRESULT>(0x82000002u);
constexpr HRESULT D3DAPPERR_NOCOMPATIBLEDEVICES = static_cast<HRESULT>(0x82000003u);
constexpr HRESULT D3DAPPERR_NOWINDOWABLEDEVICES = static_cast<HRESULT>(0x82000004u);
constexpr HRESULT D3DAPPERR_NOHARDWAREDEVICE = static_cast<HRESULT>(0x82000005u);
constexpr HRESULT D3DAPPERR_HALNOTCOMPATIBLE = static_cast<HRESULT>(0x82000006u);
constexpr HRESULT D3DAPPERR_NOWINDOWEDHAL = static_cast<HRESULT>(0x82000007u);
constexpr HRESULT D3DAPPERR_NODESKTOPHAL = static_cast<HRESULT>(0x82000008u);
constexpr HRESULT D3DAPPERR_NOHALTHISMODE = static_cast<HRESULT>(0x82000009u);
constexpr HRESULT D3DAPPERR_NONZEROREFCOUNT = static_cast<HRESULT>(0x8200000Au);
constexpr HRESULT D3DAPPERR_MEDIANOTFOUND = static_cast<HRESULT>(0x8200000Bu);
constexpr HRESULT D3DAPPERR_RESETFAILED = static_cast<HRESULT>(0x8200000Cu);
constexpr HRESULT D3DAPPERR_NULLREFDEVICE = static_cast<HRESULT>(0x8200000Du);
// The system's "file not found" as a result code.
constexpr HRESULT D3DAPP_FILE_NOT_FOUND = static_cast<HRESULT>(0x80070002u);

// How DisplayErrorMsg reports.
enum APPMSGTYPE {
    MSG_NONE,               // a plain warning box
    MSGERR_APPMUSTEXIT,     // error box, then the device window is closed
    MSGWARN_SWITCHEDTOREF,  // warning box about the reference rasterizer
};

class CD3DApplication {
public:
    // Makes the Direct3D object. Tests install their own; nullptr restores Direct3DCreate9.
    using Direct3DFactory = IDirect3D9* (*)(UINT sdkVersion);
    static void SetDirect3DFactory(Direct3DFactory factory);

    CD3DApplication();
    virtual ~CD3DApplication();
    CD3DApplication(const CD3DApplication&) = delete;
    CD3DApplication& operator=(const CD3DApplication&) = delete;

    // ---- Overridable, in slot order ----
    // The device window switches between windowed and fullscreen.
    virtual HRESULT AdjustWindowForChange();
    // Once a second at most: the frame statistics text.
    virtual void UpdateStats();
    // The hooks; the base answers success.
    virtual HRESULT ConfirmDevice(D3DCAPS9* caps, DWORD behavior, D3DFORMAT adapterFormat,
                                  D3DFORMAT backBufferFormat);
    virtual HRESULT OneTimeSceneInit();
    virtual HRESULT InitDeviceObjects();
    virtual HRESULT RestoreDeviceObjects();
    virtual HRESULT FrameMove();
    virtual HRESULT Render();
    virtual HRESULT InvalidateDeviceObjects();
    virtual HRESULT DeleteDeviceObjects();
    virtual HRESULT FinalCleanup();
    // Creates the Direct3D object, enumerates, chooses the settings, runs OneTimeSceneInit
    // and creates the device. Failures are reported (fatal) and answered.
    virtual HRESULT Create(void* instance);
    // port: the program runs the window layer's idle loop, not a loop of the framework.
    virtual INT Run();
    // Nestable: the application is active while no pause is pending.
    virtual void Pause(bool pause);

    // ---- The device's life ----
    // One frame: frame move, render, statistics, present.
    HRESULT Render3DEnvironment();
    // The device window's client size changed: the device is reset and re-created.
    HRESULT HandlePossibleSizeChange();
    HRESULT Reset3DEnvironment();
    HRESULT RecreateDevice();
    HRESULT ToggleFullscreen();
    HRESULT ForceWindowed();
    // The "Direct3D Settings" dialog; on OK the device is re-created with its choice.
    HRESULT UserSelectNewDevice();
    // Invalidates and deletes the device objects and releases the device.
    HRESULT Cleanup3DEnvironment();
    // Shows the message of the code as `type` says and answers the code. After one fatal
    // report every later call only answers its code.
    HRESULT DisplayErrorMsg(HRESULT code, DWORD type);
    // The message text of a code (without the suffix of the kind).
    static CString GetErrorText(HRESULT code);

    // ---- State ----
    bool IsActive() const { return m_bActive; }
    bool IsWindowed() const { return m_bWindowed; }
    bool IsDeviceLost() const { return m_bDeviceLost; }
    bool IsDeviceObjectsInited() const { return m_bDeviceObjectsInited; }
    bool IsDeviceObjectsRestored() const { return m_bDeviceObjectsRestored; }
    bool IsFrameMoving() const { return m_bFrameMoving; }
    void SetFrameMoving(bool moving) { m_bFrameMoving = moving; }
    int GetPauseCount() const { return m_nPauseCount; }
    HWND GetDeviceWindow() const { return m_hWnd; }
    HWND GetFocusWindow() const { return m_hWndFocus; }
    void SetDeviceWindow(HWND hwnd) { m_hWnd = hwnd; }
    void SetFocusWindow(HWND hwnd) { m_hWndFocus = hwnd; }
    CD3DEnumeration& GetEnumeration() { return m_d3dEnumeration; }
    CD3DSettings& GetSettings() { return m_d3dSettings; }
    const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_d3dpp; }
    D3DCAPS9* GetCaps() { return &m_d3dCaps; }
    D3DSURFACE_DESC* GetBackBufferDesc() { return &m_d3dsdBackBuffer; }
    DWORD GetCreateFlags() const { return m_dwCreateFlags; }
    float GetTime() const { return m_fTime; }
    float GetElapsedTime() const { return m_fElapsedTime; }
    void SetElapsedTime(float seconds) { m_fElapsedTime = seconds; }
    float GetFPS() const { return m_fFPS; }
    const CString& GetDeviceStats() const { return m_strDeviceStats; }
    const CString& GetFrameStats() const { return m_strFrameStats; }
    const CString& GetWindowTitle() const { return m_strWindowTitle; }
    void SetWindowTitle(const char* title) { m_strWindowTitle = title; }
    void SetCreationSize(DWORD width, DWORD height)
    {
        m_dwCreationWidth = width;
        m_dwCreationHeight = height;
    }
    void SetStartFullscreen(bool fullscreen) { m_bStartFullscreen = fullscreen; }
    bool IsDialogBoxMode() const { return m_bDialogBoxMode; }
    void SetDialogBoxMode(bool on) { m_bDialogBoxMode = on; }

protected:
    HRESULT Initialize3DEnvironment();
    void BuildPresentParams();
    HRESULT ChooseInitialD3DSettings();
    bool FindBestWindowedMode(bool requireHAL, bool requireREF);
    bool FindBestFullscreenMode(bool requireHAL, bool requireREF);
    // Shows the settings dialog on a copy of the settings; true with OK.
    virtual bool RunSettingsDialog(CD3DSettings& settings);
    // A fatal error closes the window the device uses.
    // port: the window layer is asked to quit, as WM_CLOSE to the device window would.
    virtual void CloseDeviceWindow();

    // The device window as the window layer knows it (nullptr when it has none).
    CAppWindow* DeviceAppWindow() const;
    // Gives the device window its saved client size (windowed).
    void RestoreWindowBounds();
    void BuildDeviceStats();
    void ReadBackBufferDesc();

    CD3DEnumeration m_d3dEnumeration;
    CD3DSettings m_d3dSettings;
    bool m_bWindowed = true;
    bool m_bActive = false;
    bool m_bDeviceLost = false;
    bool m_bMinimized = false;
    bool m_bMaximized = false;
    bool m_bIgnoreSizeChange = false;
    bool m_bDeviceObjectsInited = false;
    bool m_bDeviceObjectsRestored = false;
    bool m_bFrameMoving = true;
    bool m_bSingleStep = false;
    D3DPRESENT_PARAMETERS m_d3dpp{};
    HWND m_hWnd = nullptr;
    HWND m_hWndFocus = nullptr;
    D3DCAPS9 m_d3dCaps{};
    D3DSURFACE_DESC m_d3dsdBackBuffer{};
    DWORD m_dwCreateFlags = 0;
    // port: the window layer knows no window style or outer bounds; the saved client size
    // stands for both.
    int m_nSavedClientWidth = 0;
    int m_nSavedClientHeight = 0;
    float m_fTime = 0.0f;
    float m_fElapsedTime = 0.0f;
    float m_fFPS = 0.0f;
    CString m_strDeviceStats;
    CString m_strFrameStats;
    CString m_strWindowTitle = "dx9tarvin";
    DWORD m_dwCreationWidth = 200;
    DWORD m_dwCreationHeight = 100;
    bool m_bShowCursorWhenFullscreen = false;
    bool m_bClipCursorWhenFullscreen = true;
    bool m_bStartFullscreen = false;
    bool m_bDialogBoxMode = false;

private:
    // port: the framework kept these process-wide; one application per process makes it
    // the same, and tests can build several applications in turn.
    int m_nPauseCount = 0;
    bool m_bFatalErrorReported = false;
    double m_fLastStatsTime = 0.0;
    DWORD m_dwStatsFrames = 0;
    // The window the framework made itself when it was given none.
    std::unique_ptr<CAppWindow> m_ownWindow;
};
