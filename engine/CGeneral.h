#pragma once
// The process-wide holder of what many classes share: the Direct3D object and device, the
// device description, the windows, the configured screen size, the game clock, the chosen
// scenario, map and MOD folders, the on-screen message lines and the flags of the two
// loader threads. Every class reaches the device through it; it also owns the device
// routines shared across the renderer (default states, stage material, world transform).

#include "core/CDataFolders.h"
#include "core/CFloatRect.h"
#include "platform/d3d/IDirect3D9.h"
#include "platform/d3d/IDirect3DDevice9.h"
#include "platform/d3dx/D3DXMATRIX.h"
#include "platform/d3dx/D3DXVECTOR4.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/win32/WinTypes.h"
#include "platform/window/WinWindow.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CArchive;
class CD3DApplication;
class CD3DEnumeration;

class CGeneral {
public:
    static CGeneral* GetInstance();

    virtual ~CGeneral();
    CGeneral(const CGeneral&) = delete;
    CGeneral& operator=(const CGeneral&) = delete;

    // The saved-game record: three vectors, a reserved value, the game clock, two more
    // reserved values, the scenario folder and the map folder. A load that fails (short
    // or corrupt archive) answers FALSE and changes nothing.
    virtual BOOL Serialize(CArchive& ar);

    // The rendering device; null before it is created and after it is released.
    IDirect3DDevice9* GetDevice() const { return m_pDevice; }
    void SetDevice(IDirect3DDevice9* device) { m_pDevice = device; }
    // The back buffer's description; its width and height are the pixel size of all 2D
    // drawing. Points into the application; null while there is no device.
    D3DSURFACE_DESC* GetBackBufferDesc() const { return m_pBackBufferDesc; }
    void SetBackBufferDesc(D3DSURFACE_DESC* desc) { m_pBackBufferDesc = desc; }
    // The Direct3D object; made by the application's Create.
    IDirect3D9* GetDirect3D() const { return m_pD3D; }
    void SetDirect3D(IDirect3D9* d3d) { m_pD3D = d3d; }
    // The application's device enumeration.
    CD3DEnumeration* GetEnumeration() const { return m_pEnumeration; }
    void SetEnumeration(CD3DEnumeration* enumeration) { m_pEnumeration = enumeration; }
    // The device capabilities; points into the application, null while there is no device.
    D3DCAPS9* GetCaps() const { return m_pCaps; }
    void SetCaps(D3DCAPS9* caps) { m_pCaps = caps; }
    // The main frame and the window the device presents to.
    HWND GetTopLevelWindow() const { return m_hTopLevelWindow; }
    void SetTopLevelWindow(HWND hwnd) { m_hTopLevelWindow = hwnd; }
    HWND GetDeviceWindow() const { return m_hDeviceWindow; }
    void SetDeviceWindow(HWND hwnd) { m_hDeviceWindow = hwnd; }
    // The Direct3D application; set by its constructor, cleared by Shutdown.
    CD3DApplication* GetApplication() const { return m_pApplication; }
    void SetApplication(CD3DApplication* application) { m_pApplication = application; }
    // The window icon taken from the scenario; the holder destroys it.
    HICON GetWindowIcon() const { return m_hWindowIcon; }
    void SetWindowIcon(HICON icon) { m_hWindowIcon = icon; }
    void DestroyWindowIcon();

    // The world transform: the matrix, then a uniform scale by WORLDSCALE's value while
    // that switch is enabled, else by 10.
    void SetWorldTransform(const D3DXMATRIX& matrix) const;
    // That scale.
    float GetWorldScale() const;
    // The device material from the stage colours and the visibility switches.
    void ApplyStageMaterial() const;
    // Diffuse 1 - ambient level (alpha as given), ambient level, no specular, emissive as
    // given, power 0.
    void SetMaterial(float alpha, float ambient, float emissiveR, float emissiveG, float emissiveB,
                     float emissiveA) const;
    // The common device defaults every pass leaves behind; nothing without a device.
    void SetDefaultRenderStates() const;
    // Releases the object tree, pieces, textures, dynamic models, music, sound effects, the
    // device and the Direct3D object, in that order.
    void Shutdown();
    // What SetDefaultRenderStates, Shutdown and DrawMessages ask of the floors above the
    // services, installed by the program at start-up (app/CServiceHooks); without a hook
    // each does the services' part only. `world` releases the object tree, pieces, textures
    // and dynamic models and `device` the application's 3D environment (Shutdown);
    // `lights` sets the lights and `view` the camera's transforms and the fog
    // (SetDefaultRenderStates); `textBox` draws the message lines' text in its area of the
    // screen (DrawMessages). Setting them does not make the instance.
    static void SetShutdownHooks(std::function<void()> world, std::function<void()> device);
    static void SetSceneStatesHooks(std::function<void()> lights, std::function<void()> view);
    static void SetMessageBoxHook(std::function<void(const CString& text, const CFloatRect& area)> textBox);

    // While MENUAPPLYDELAY is enabled the frame loop holds the game clock and the scene
    // requests. Sets only the switch's enabled flag.
    static void SetMenuApplyDelay(BOOL delay);
    static BOOL IsMenuApplyDelay();

    // Folders of the data roots (copies), kept in the data folder table that the data
    // path resolver reads.
    CString GetScenarioFolder() const { return CDataFolders::GetInstance()->GetScenarioFolder(); }
    CString GetMapFolder() const { return CDataFolders::GetInstance()->GetMapFolder(); }
    CString GetModFolder() const { return CDataFolders::GetInstance()->GetModFolder(); }
    void SetScenarioFolder(const char* folder) { CDataFolders::GetInstance()->SetScenarioFolder(folder); }
    void SetMapFolder(const char* folder) { CDataFolders::GetInstance()->SetMapFolder(folder); }
    void SetModFolder(const char* folder) { CDataFolders::GetInstance()->SetModFolder(folder); }
    // The shared-data folder directly under the program folder.
    static CString GetCommonFolder() { return CDataFolders::GetCommonFolder(); }

    // How long a report line stays on screen after it was last added, in seconds of play.
    static constexpr float kMessageSeconds = 5.0f;
    // On-screen report lines ("Texture not found : %s" and the like). A line stays for
    // kMessageSeconds of play (AgeMessages); adding a text that is already shown restarts its
    // time instead of showing it twice, so a line added every frame stays as long as it comes.
    // The first time a text is added in the run it is also written to standard error. Safe
    // from the loader threads.
    // At most kMaxMessageLines lines are kept, as many as the whole screen shows: a new
    // line beyond them pushes out the oldest.
    void AddMessage(const char* text);
    // Sees every report line each time it is added, so tools that watch a run collect them.
    static void SetMessageHook(std::function<void(const char*)> hook);
    const CStringArray& GetMessages() const { return m_messages; }
    // The message lines' character height and the spacing added between them, in fractions of
    // the screen's height and of a line's height.
    static constexpr float kMessageTextHeight = 0.03f;
    static constexpr float kMessageLineSpacing = 0.1f;
    static constexpr int kMaxMessageLines =
        static_cast<int>(1.0f / (kMessageTextHeight * (1.0f + kMessageLineSpacing)));
    // Draws the message lines over the whole screen with the text font; they stay.
    void DrawMessages() const;
    // The same in a part of the screen (screen fractions), such as the part the map editor's
    // widgets leave free: long lines wrap there, and when the lines do not all fit the oldest
    // are left out.
    void DrawMessages(const CFloatRect& area) const;
    // Counts `seconds` of play off every line; lines whose time is up go.
    void AgeMessages(float seconds);
    // Forgets every message line.
    void RemoveAllMessages();
    // A report about one content file or name ("Sound not found : x"): added only the first
    // time this text is reported since the current stage started, so a file asked for every
    // frame is named once. Answers whether the line was added.
    BOOL AddMessageOnce(const char* text);
    // Forgets which lines AddMessageOnce has reported (at each stage start).
    void ForgetReportedOnce();

    // Sets keys of one section of the settings file (tarvin.ini) in a single write. A file
    // that cannot be written (read-only, a full disk) keeps its old bytes; a message line,
    // and so standard error, names it, and the answer is FALSE.
    // A file that is there but does not read as settings (UTF-16, binary bytes) is not
    // written either: it keeps its bytes, and the message line says why.
    BOOL WriteSettings(const char* section, const std::vector<std::pair<std::string, std::string>>& values);
    // Whether the kept switches go to the settings file when the switch registry ends. TRUE
    // until the program's run says otherwise: a run that stops at an error box leaves the
    // file as it found it (or missing).
    BOOL IsSettingsWriteAtExit() const { return m_bSettingsWriteAtExit; }
    void SetSettingsWriteAtExit(BOOL write) { m_bSettingsWriteAtExit = write; }

    // The build date as "%04d%02d%02d".
    static CString GetBuildDate();
    // The same from a compiler date text such as "Jan  5 2024"; "00000000" when it
    // has fewer than three fields.
    static CString FormatBuildDate(const char* dateText);

    // The camera's field of view in radians: pi / (VISIBLEFOV x 0.01), guarded against 0.
    static double GetFov();

    int GetQuitRequest() const { return m_nQuitRequest; }
    void SetQuitRequest(int request) { m_nQuitRequest = request; }

    // The screen size below must still be applied to the windows.
    BOOL IsResizePending() const { return m_bResizePending; }
    void SetResizePending(BOOL pending) { m_bResizePending = pending; }

    // The configured client size of the render window.
    int GetScreenWidth() const { return m_nScreenWidth; }
    int GetScreenHeight() const { return m_nScreenHeight; }
    void SetScreenWidth(int width) { m_nScreenWidth = width; }
    void SetScreenHeight(int height) { m_nScreenHeight = height; }

    // Seconds of play; advanced by the frame loop.
    float GetGameClock() const { return m_fGameClock; }
    void SetGameClock(float seconds) { m_fGameClock = seconds; }

    // Set by the code that starts a loader thread, cleared by the thread when it ends.
    BOOL IsModelLoaderRunning() const { return m_nModelLoader.load() != 0; }
    void SetModelLoaderRunning(BOOL running) { m_nModelLoader.store(running ? 1 : 0); }
    BOOL IsStageLoaderRunning() const { return m_nStageLoader.load() != 0; }
    void SetStageLoaderRunning(BOOL running) { m_nStageLoader.store(running ? 1 : 0); }
    BOOL IsLoaderRunning() const { return IsModelLoaderRunning() || IsStageLoaderRunning(); }

private:
    CGeneral();

    IDirect3DDevice9* m_pDevice = nullptr;
    IDirect3D9* m_pD3D = nullptr;
    CD3DEnumeration* m_pEnumeration = nullptr;
    D3DCAPS9* m_pCaps = nullptr;
    D3DSURFACE_DESC* m_pBackBufferDesc = nullptr;
    HWND m_hTopLevelWindow = nullptr;
    HWND m_hDeviceWindow = nullptr;
    CD3DApplication* m_pApplication = nullptr;
    int32_t m_nQuitRequest = 0;
    BOOL m_bResizePending = TRUE;
    BOOL m_bSettingsWriteAtExit = TRUE;
    int32_t m_nScreenWidth = 640;
    int32_t m_nScreenHeight = 480;
    // Carried in saved games only.
    D3DXVECTOR4 m_vecSaved[3] = {D3DXVECTOR4(1.0f, 1.0f, 1.0f, 1.0f), D3DXVECTOR4(), D3DXVECTOR4()};
    DWORD m_dwReserved = 0;
    float m_fGameClock = 0.0f;
    DWORD m_dwReserved2[2] = {0, 0};
    std::atomic<int> m_nModelLoader{0};
    std::atomic<int> m_nStageLoader{0};
    // The lines and, at the same index, the seconds each has left; one lock for the lines,
    // the texts reported once and the texts already written to standard error.
    mutable std::mutex m_messageLock;
    CStringArray m_messages;
    std::vector<float> m_messageSeconds;
    std::set<std::string> m_reportedOnce;
    std::set<std::string> m_writtenToStderr;
    HICON m_hWindowIcon = nullptr;
};
