/*
 * Picks a Direct3D 9 device for the window, creates it, and brings it back after a resize, a
 * fullscreen switch or a lost device. Create enumerates the adapters, fills the windowed and the
 * fullscreen half of m_d3dSettings, and hands over to Initialize3DEnvironment, which the later
 * re-creations go through as well. The Direct3D object and the device are kept in CGeneral and
 * fetched from there. Derived classes do their work in virtual hooks; two flags remember whether
 * the init and restore hooks have succeeded, so that Cleanup3DEnvironment undoes just that much.
 * Render3DEnvironment carries out one frame, and DisplayErrorMsg reports failures.
 */
#include "app/CD3DApplication.h"

#include "engine/CSceneManager.h"

#include "engine/CFrameworkTimer.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "platform/d3d/D3D9Names.h"
#include "platform/dialog/CD3DSettingsDlg.h"
#include "platform/win32/MessageBox.h"
#include "platform/window/CAppWindow.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Shared by all application objects. While it is null, Create uses Direct3DCreate9.
CD3DApplication::Direct3DFactory g_factory = nullptr;

constexpr int kStatsLength = 90;   // the statistics texts are held in 90 characters

// Turns the enumeration's vertex processing type into creation flags. A pure device is only valid
// together with hardware vertex processing, so both flags are set for it; an unknown type falls
// back to software.
DWORD BehaviorFlags(VertexProcessingType type)
{
    switch (type) {
    case PURE_HARDWARE_VP:
        return D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
    case HARDWARE_VP:
        return D3DCREATE_HARDWARE_VERTEXPROCESSING;
    case MIXED_VP:
        return D3DCREATE_MIXED_VERTEXPROCESSING;
    case SOFTWARE_VP:
    default:
        return D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    }
}

// Leaves room for a closing null within the 90 characters: a text of 95 characters is cut to 89,
// and one of 89 stays whole.
void LimitStats(CString& text)
{
    if (text.GetLength() > kStatsLength - 1) {
        text = text.Left(kStatsLength - 1);
    }
}

} // namespace

// Takes effect at the next Create, because only that reads the pointer; passing null brings the
// ordinary Direct3D back.
void CD3DApplication::SetDirect3DFactory(Direct3DFactory factory)
{
    g_factory = factory;
}

// Registers itself and its enumeration in CGeneral, replacing whatever was registered before. The
// enumeration's limits are set here because Create runs Enumerate with them.
CD3DApplication::CD3DApplication()
{
    CGeneral* general = CGeneral::GetInstance();
    general->SetApplication(this);
    general->SetEnumeration(&m_d3dEnumeration);

    m_d3dEnumeration.AppMinFullscreenWidth = 640;
    m_d3dEnumeration.AppMinFullscreenHeight = 480;
    m_d3dEnumeration.AppMinColorChannelBits = 5;
    m_d3dEnumeration.AppMinAlphaChannelBits = 0;
    m_d3dEnumeration.AppMinDepthBits = 16;
    m_d3dEnumeration.AppMinStencilBits = 4;
    m_d3dEnumeration.AppUsesMixedVP = false;
    m_d3dEnumeration.AppRequiresWindowed = false;
    m_d3dEnumeration.AppRequiresFullscreen = false;

    // Matched by the Pause(false) at the end of Create, so a Create that fails leaves the
    // application paused. A virtual call in a constructor runs this class's version, even when a
    // derived class overrides Pause.
    Pause(true);   // inactive until Create ends
}

// Clears the registrations only while they still point here, so an application made later keeps
// its own. The device hooks cannot be run from here: the derived part is already gone, and a call
// would reach only this class's empty versions.
CD3DApplication::~CD3DApplication()
{
    CGeneral* general = CGeneral::GetInstance();
    if (general->GetApplication() == this) {
        general->SetApplication(nullptr);
    }
    if (general->GetEnumeration() == &m_d3dEnumeration) {
        general->SetEnumeration(nullptr);
    }
}

// ---- Hooks ----

HRESULT CD3DApplication::AdjustWindowForChange()
{
    // port: the window layer has no window styles or menus to swap; the mode itself is
    // switched where the device is created.
    return S_OK;
}

// Called once for each frame drawn, but rebuilds the text only after more than a second has
// passed. With 61 frames in 1.02 seconds it shows 59.80 fps.
void CD3DApplication::UpdateStats()
{
    CFrameworkTimer* timer = CFrameworkTimer::GetInstance();
    const double now = timer->GetAbsoluteTime();
    ++m_dwStatsFrames;
    // Also keeps the division below away from zero, since the time span is above 1.0 once this is
    // passed.
    if (now - m_fLastStatsTime <= 1.0) {
        return;
    }
    m_fFPS = static_cast<float>(m_dwStatsFrames / (now - m_fLastStatsTime));
    m_fLastStatsTime = now;
    m_dwStatsFrames = 0;

    CString depth;
    if (m_d3dEnumeration.AppUsesDepthBuffer) {
        depth.Format(" (%s)", D3DFormatName(m_d3dSettings.DepthStencilBufferFormat()).c_str());
    }
    CString multiSample;
    switch (m_d3dSettings.MultisampleType()) {
    case D3DMULTISAMPLE_NONE:
        break;
    case D3DMULTISAMPLE_NONMASKABLE:
        multiSample = " (Nonmaskable Multisample)";
        break;
    default:
        // The remaining enumerators have the sample count as their value, so
        // D3DMULTISAMPLE_4_SAMPLES gives "4x".
        multiSample.Format(" (%dx Multisample)", static_cast<int>(m_d3dSettings.MultisampleType()));
        break;
    }
    // Size and colour format come from the back buffer that ReadBackBufferDesc last described,
    // whereas the depth and multisample parts come from the chosen settings.
    m_strFrameStats.Format("%.02f fps (%dx%d), %s%s%s", m_fFPS, static_cast<int>(m_d3dsdBackBuffer.Width),
                           static_cast<int>(m_d3dsdBackBuffer.Height),
                           D3DFormatName(m_d3dsdBackBuffer.Format).c_str(), depth.GetString(),
                           multiSample.GetString());
    LimitStats(m_strFrameStats);
}

// Accepts every combination. An override that returns a failure code makes the enumeration's
// callback answer false for that combination.
HRESULT CD3DApplication::ConfirmDevice(D3DCAPS9*, DWORD, D3DFORMAT, D3DFORMAT)
{
    return S_OK;
}

// Create calls this before a device exists, so an override can prepare only things that need no
// device. A failure ends Create.
HRESULT CD3DApplication::OneTimeSceneInit()
{
    return S_OK;
}

// Runs after each device creation, not just the first. When it fails, DeleteDeviceObjects is
// called at once, so that hook must cope with a half-finished set of objects.
HRESULT CD3DApplication::InitDeviceObjects()
{
    return S_OK;
}

// Follows InitDeviceObjects, and also the re-creation in Reset3DEnvironment, which has already run
// it once. An override must therefore bear two calls in a row. A failure is answered with
// InvalidateDeviceObjects.
HRESULT CD3DApplication::RestoreDeviceObjects()
{
    return S_OK;
}

// Takes its times from m_fTime and m_fElapsedTime, which Render3DEnvironment sets just before the
// call. A failure ends the frame before anything is drawn.
HRESULT CD3DApplication::FrameMove()
{
    return S_OK;
}

// Runs even while time stands still and FrameMove is skipped, so an override must be able to draw
// the same state again.
HRESULT CD3DApplication::Render()
{
    return S_OK;
}

// Counterpart of RestoreDeviceObjects. It must let go of everything in the default pool, because a
// device with such resources left cannot be reset.
HRESULT CD3DApplication::InvalidateDeviceObjects()
{
    return S_OK;
}

// Counterpart of InitDeviceObjects, run while the device is still registered. Any reference to the
// device kept past this point makes Cleanup3DEnvironment report a fatal error.
HRESULT CD3DApplication::DeleteDeviceObjects()
{
    return S_OK;
}

HRESULT CD3DApplication::FinalCleanup()
{
    return S_OK;
}

// Holds no loop of its own; frames come from calls to Render3DEnvironment.
INT CD3DApplication::Run()
{
    return 0;
}

// Pauses nest. Two Pause(true) calls raise the count to 1, which stops the timer, and then to 2;
// the first Pause(false) changes only the count, and the second brings it to 0, restarts the timer
// and makes the application active. The timer is left alone while m_bFrameMoving is off, since it
// is then stopped on purpose.
void CD3DApplication::Pause(bool pause)
{
    // port: a surplus resume does not drive the counter below zero (the framework's
    // unsigned counter would wrap and never be active again).
    if (pause) {
        ++m_nPauseCount;
    } else if (m_nPauseCount > 0) {
        --m_nPauseCount;
    }
    m_bActive = m_nPauseCount == 0;

    CFrameworkTimer* timer = CFrameworkTimer::GetInstance();
    if (pause && m_nPauseCount == 1 && m_bFrameMoving) {
        timer->Stop();
    }
    if (m_nPauseCount == 0 && m_bFrameMoving) {
        timer->Start();
    }
}

// ---- Creation ----

HRESULT CD3DApplication::Create(void* /*instance*/)
{
    // The order matters: the enumeration needs the Direct3D object, the choice of settings needs
    // the enumeration and the window's size, and the device needs all of them.
    CGeneral* general = CGeneral::GetInstance();

    IDirect3D9* d3d = g_factory ? g_factory(31) : Direct3DCreate9(31);
    general->SetDirect3D(d3d);
    if (!d3d) {
        return DisplayErrorMsg(D3DAPPERR_NODIRECT3D, MSGERR_APPMUSTEXIT);
    }
    // Releases the Direct3D object and clears the pointer in CGeneral, so that nothing can use it
    // afterwards. If a deeper call has already reported a fatal error, DisplayErrorMsg shows no
    // second box and just returns the code.
    auto fail = [this, general](HRESULT hr) {
        if (IDirect3D9* object = general->GetDirect3D()) {
            object->Release();
            general->SetDirect3D(nullptr);
        }
        return DisplayErrorMsg(hr, MSGERR_APPMUSTEXIT);
    };

    m_d3dEnumeration.SetD3D(d3d);
    // Passes each candidate on to the virtual hook of the same name, with the vertex processing
    // type translated to creation flags. The captured pointer stays valid because the enumeration
    // is a member of this object.
    m_d3dEnumeration.ConfirmDevice = [this](D3DCAPS9* caps, VertexProcessingType type, D3DFORMAT adapterFormat,
                                            D3DFORMAT backBufferFormat) {
        return SUCCEEDED(ConfirmDevice(caps, BehaviorFlags(type), adapterFormat, backBufferFormat));
    };
    HRESULT hr = m_d3dEnumeration.Enumerate();
    if (FAILED(hr)) {
        return fail(hr);
    }

    // The program always gives its window; without one the framework makes its own.
    if (!m_hWnd) {
        // Held by this object, so the window lives as long as the application does.
        m_ownWindow = std::make_unique<CAppWindow>();
        if (!m_ownWindow->Create(static_cast<int>(m_dwCreationWidth), static_cast<int>(m_dwCreationHeight), TRUE)) {
            m_ownWindow.reset();
            return fail(D3DAPPERR_NOWINDOW);
        }
        m_hWnd = m_ownWindow->GetHwnd();
    }
    if (!m_hWndFocus) {
        m_hWndFocus = m_hWnd;
    }
    // Must come before ChooseInitialD3DSettings, which takes the saved size as the windowed back
    // buffer's size. The creation size stands in when the handle belongs to no CAppWindow.
    if (CAppWindow* window = DeviceAppWindow()) {
        window->GetClientSize(m_nSavedClientWidth, m_nSavedClientHeight);
    } else {
        m_nSavedClientWidth = static_cast<int>(m_dwCreationWidth);
        m_nSavedClientHeight = static_cast<int>(m_dwCreationHeight);
    }

    hr = ChooseInitialD3DSettings();
    if (FAILED(hr)) {
        return fail(hr);
    }

    // The timer already runs when the scene and device hooks are called, although the application
    // still counts as paused.
    CFrameworkTimer::GetInstance()->Start();

    hr = OneTimeSceneInit();
    if (FAILED(hr)) {
        return fail(hr);
    }
    hr = Initialize3DEnvironment();
    if (FAILED(hr)) {
        return fail(hr);
    }
    Pause(false);
    return S_OK;
}

// Runs both searches whatever the starting mode, because ToggleFullscreen later needs the other
// half of the settings. It fails only when neither finds a device.
HRESULT CD3DApplication::ChooseInitialD3DSettings()
{
    const bool foundFullscreen = FindBestFullscreenMode(false, false);
    const bool foundWindowed = FindBestWindowedMode(false, false);
    if (!foundFullscreen && !foundWindowed) {
        return D3DAPPERR_NOCOMPATIBLEDEVICES;
    }
    // The start flag counts only if a fullscreen mode was found. With the flag set but no such
    // mode the program starts windowed; with no windowed mode it starts fullscreen even without
    // the flag.
    m_d3dSettings.IsWindowed = foundWindowed && !(m_bStartFullscreen && foundFullscreen);
    return S_OK;
}

// Fills only the windowed half of the settings and leaves the switch of IsWindowed to the caller.
// On failure the settings stay as they were. The two flags narrow the search to one device type;
// setting both matches nothing.
bool CD3DApplication::FindBestWindowedMode(bool requireHAL, bool requireREF)
{
    IDirect3D9* d3d = CGeneral::GetInstance()->GetDirect3D();
    D3DDISPLAYMODE desktop{};
    if (!d3d || FAILED(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop))) {
        return false;
    }

    // These point into the enumeration's lists and are stored in m_d3dSettings, so the lists must
    // not be rebuilt while the settings are in use.
    const CD3DEnumeration::AdapterInfo* bestAdapter = nullptr;
    const CD3DEnumeration::DeviceInfo* bestDevice = nullptr;
    const CD3DEnumeration::DeviceCombo* bestCombo = nullptr;
    for (const auto& adapter : m_d3dEnumeration.GetAdapterInfos()) {
        for (const auto& device : adapter.DeviceInfos) {
            if ((requireHAL && device.DevType != D3DDEVTYPE_HAL) ||
                (requireREF && device.DevType != D3DDEVTYPE_REF)) {
                continue;
            }
            for (const auto& combo : device.DeviceCombos) {
                // A windowed device cannot change the display mode, so only combinations in the
                // desktop's present format can be used.
                if (!combo.IsWindowed || combo.AdapterFormat != desktop.Format) {
                    continue;
                }
                // Say the list holds a reference device, two hardware combinations whose back
                // buffer differs from the desktop, and one that matches. The first hardware entry
                // replaces the reference device, the second changes nothing, and the matching one
                // wins and ends the search.
                const bool matchesBackBuffer = combo.BackBufferFormat == combo.AdapterFormat;
                // Prefer a hardware device, best one whose back buffer is the desktop's format.
                if (!bestCombo || (bestCombo->DevType != D3DDEVTYPE_HAL && combo.DevType == D3DDEVTYPE_HAL) ||
                    (combo.DevType == D3DDEVTYPE_HAL && matchesBackBuffer)) {
                    bestAdapter = &adapter;
                    bestDevice = &device;
                    bestCombo = &combo;
                    if (combo.DevType == D3DDEVTYPE_HAL && matchesBackBuffer) {
                        goto found;
                    }
                }
            }
        }
    }
found:
    if (!bestCombo) {
        return false;
    }
    m_d3dSettings.pWindowed_AdapterInfo = bestAdapter;
    m_d3dSettings.pWindowed_DeviceInfo = bestDevice;
    m_d3dSettings.pWindowed_DeviceCombo = bestCombo;
    m_d3dSettings.Windowed_DisplayMode = desktop;
    // The windowed back buffer has the size of the client area, so the picture is shown without
    // stretching.
    m_d3dSettings.Windowed_Width = m_nSavedClientWidth;
    m_d3dSettings.Windowed_Height = m_nSavedClientHeight;
    // The first entry of each list is taken, so the order in which the enumeration fills its lists
    // decides the preference. A missing depth format is allowed here.
    m_d3dSettings.Windowed_DepthStencilBufferFormat =
        bestCombo->DepthStencilFormats.empty() ? D3DFMT_UNKNOWN : bestCombo->DepthStencilFormats.front();
    // Unlike the depth formats and intervals, this list and that of the vertex processing types
    // must not be empty, as front() has no check.
    m_d3dSettings.Windowed_MultisampleType = bestCombo->MultiSampleTypes.front();
    m_d3dSettings.Windowed_MultisampleQuality = 0;
    m_d3dSettings.Windowed_VertexProcessingType = bestCombo->VertexProcessingTypes.front();
    m_d3dSettings.Windowed_PresentInterval =
        bestCombo->PresentIntervals.empty() ? D3DPRESENT_INTERVAL_DEFAULT : bestCombo->PresentIntervals.front();
    return true;
}

// Works in two stages: first the best device combination over all adapters, then a display mode of
// that adapter in the combination's format. Only the fullscreen half of the settings is written,
// and only when both stages succeed.
bool CD3DApplication::FindBestFullscreenMode(bool requireHAL, bool requireREF)
{
    IDirect3D9* d3d = CGeneral::GetInstance()->GetDirect3D();
    if (!d3d) {
        return false;
    }
    D3DDISPLAYMODE bestDesktop{};
    const CD3DEnumeration::AdapterInfo* bestAdapter = nullptr;
    const CD3DEnumeration::DeviceInfo* bestDevice = nullptr;
    const CD3DEnumeration::DeviceCombo* bestCombo = nullptr;
    for (const auto& adapter : m_d3dEnumeration.GetAdapterInfos()) {
        D3DDISPLAYMODE desktop{};
        // Each adapter is judged against its own desktop mode; one that cannot tell its mode is
        // left out.
        if (FAILED(d3d->GetAdapterDisplayMode(adapter.AdapterOrdinal, &desktop))) {
            continue;
        }
        for (const auto& device : adapter.DeviceInfos) {
            if ((requireHAL && device.DevType != D3DDEVTYPE_HAL) ||
                (requireREF && device.DevType != D3DDEVTYPE_REF)) {
                continue;
            }
            for (const auto& combo : device.DeviceCombos) {
                if (combo.IsWindowed) {
                    continue;
                }
                const bool matchesBackBuffer = combo.BackBufferFormat == combo.AdapterFormat;
                const bool matchesDesktop = combo.AdapterFormat == desktop.Format;
                // A hardware device beats any other type. Among hardware devices, one in the
                // desktop's format beats one in a different format, and one whose back buffer has
                // that format too cannot be beaten, so it ends the search.
                if (!bestCombo || (bestCombo->DevType != D3DDEVTYPE_HAL && combo.DevType == D3DDEVTYPE_HAL) ||
                    (combo.DevType == D3DDEVTYPE_HAL && bestCombo->AdapterFormat != bestDesktop.Format &&
                     matchesDesktop) ||
                    (combo.DevType == D3DDEVTYPE_HAL && matchesDesktop && matchesBackBuffer)) {
                    // Has to change together with bestCombo, because the test above compares the
                    // two, and they may belong to different adapters.
                    bestDesktop = desktop;
                    bestAdapter = &adapter;
                    bestDevice = &device;
                    bestCombo = &combo;
                    if (combo.DevType == D3DDEVTYPE_HAL && matchesDesktop && matchesBackBuffer) {
                        goto found;
                    }
                }
            }
        }
    }
found:
    if (!bestCombo) {
        return false;
    }

    // The desktop's resolution, with its refresh rate when offered, else the highest one.
    D3DDISPLAYMODE bestMode{};
    // Take a desktop of 1920x1080 at 60 Hz and the modes 800x600 at 60, then 1920x1080 at 50 and
    // at 75. The first is held for want of a better one, the second replaces it by its width, and
    // the third by its higher rate. A 1920x1080 mode at 60 Hz would be taken at once and end the
    // loop.
    for (const D3DDISPLAYMODE& mode : bestAdapter->DisplayModes) {
        if (mode.Format != bestCombo->AdapterFormat) {
            continue;
        }
        if (mode.Width == bestDesktop.Width && mode.Height == bestDesktop.Height &&
            mode.RefreshRate == bestDesktop.RefreshRate) {
            bestMode = mode;
            break;
        }
        if (mode.Width == bestDesktop.Width && mode.Height == bestDesktop.Height &&
            mode.RefreshRate > bestMode.RefreshRate) {
            bestMode = mode;
        } else if (bestMode.Width == bestDesktop.Width) {
            continue;
        } else if (mode.Width == bestDesktop.Width) {
            bestMode = mode;
        } else if (bestMode.Width == 0) {
            // Keeps the first mode of the right format as a last resort, for an adapter that
            // offers nothing of the desktop's width.
            bestMode = mode;
        }
    }
    // A width of 0 means that no mode had the combination's format.
    if (bestMode.Width == 0) {
        return false;
    }

    m_d3dSettings.pFullscreen_AdapterInfo = bestAdapter;
    m_d3dSettings.pFullscreen_DeviceInfo = bestDevice;
    m_d3dSettings.pFullscreen_DeviceCombo = bestCombo;
    m_d3dSettings.Fullscreen_DisplayMode = bestMode;
    m_d3dSettings.Fullscreen_DepthStencilBufferFormat =
        bestCombo->DepthStencilFormats.empty() ? D3DFMT_UNKNOWN : bestCombo->DepthStencilFormats.front();
    m_d3dSettings.Fullscreen_MultisampleType = bestCombo->MultiSampleTypes.front();
    m_d3dSettings.Fullscreen_MultisampleQuality = 0;
    m_d3dSettings.Fullscreen_VertexProcessingType = bestCombo->VertexProcessingTypes.front();
    m_d3dSettings.Fullscreen_PresentInterval = D3DPRESENT_INTERVAL_DEFAULT;
    return true;
}

// Rebuilds m_d3dpp from the settings alone. A value written straight into m_d3dpp therefore serves
// the next Reset but is lost at the next re-creation, unless the settings hold it too.
void CD3DApplication::BuildPresentParams()
{
    m_d3dpp = D3DPRESENT_PARAMETERS{};
    m_d3dpp.Windowed = m_d3dSettings.IsWindowed;
    m_d3dpp.BackBufferCount = 1;
    m_d3dpp.MultiSampleType = m_d3dSettings.MultisampleType();
    m_d3dpp.MultiSampleQuality = m_d3dSettings.MultisampleQuality();
    // After Present the back buffer's content is undefined, so each frame must be drawn in full.
    // Multisampling works only with this swap effect.
    m_d3dpp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    m_d3dpp.EnableAutoDepthStencil = m_d3dEnumeration.AppUsesDepthBuffer;
    m_d3dpp.hDeviceWindow = m_hWnd;
    if (m_d3dEnumeration.AppUsesDepthBuffer) {
        m_d3dpp.AutoDepthStencilFormat = m_d3dSettings.DepthStencilBufferFormat();
        // The back buffer is locked for GDI text.
        m_d3dpp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER | D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL;
    } else {
        m_d3dpp.Flags = 0;
    }
    if (m_d3dSettings.IsWindowed) {
        m_d3dpp.BackBufferWidth = static_cast<UINT>(m_d3dSettings.Windowed_Width);
        m_d3dpp.BackBufferHeight = static_cast<UINT>(m_d3dSettings.Windowed_Height);
        m_d3dpp.BackBufferFormat = m_d3dSettings.BackBufferFormat();
        // Direct3D 9 demands 0 here for a windowed device.
        m_d3dpp.FullScreen_RefreshRateInHz = 0;
    } else {
        const D3DDISPLAYMODE mode = m_d3dSettings.DisplayMode();
        m_d3dpp.BackBufferWidth = mode.Width;
        m_d3dpp.BackBufferHeight = mode.Height;
        m_d3dpp.BackBufferFormat = m_d3dSettings.BackBufferFormat();
        m_d3dpp.FullScreen_RefreshRateInHz = mode.RefreshRate;
    }
    m_d3dpp.PresentationInterval = m_d3dSettings.PresentInterval();
}

// Creates the device for the current settings and runs the init and restore hooks. On success both
// hook flags are set; on failure whatever was built is torn down again before the fallback is
// tried. Callers clean up an older device first, because the new one simply takes its place in
// CGeneral.
HRESULT CD3DApplication::Initialize3DEnvironment()
{
    CGeneral* general = CGeneral::GetInstance();
    IDirect3D9* d3d = general->GetDirect3D();
    const CD3DEnumeration::DeviceInfo* deviceInfo = m_d3dSettings.PDeviceInfo();
    if (!d3d || !deviceInfo) {
        return D3DAPPERR_NOCOMPATIBLEDEVICES;
    }

    // The settings decide the mode, and the member follows. Changing m_bWindowed alone would be
    // undone here.
    m_bWindowed = m_d3dSettings.IsWindowed;
    AdjustWindowForChange();
    BuildPresentParams();

    // Only a warning: creation goes on with the device that draws nothing.
    if (deviceInfo->DevType == D3DDEVTYPE_NULLREF) {
        DisplayErrorMsg(D3DAPPERR_NULLREFDEVICE, MSG_NONE);
    }

    DWORD behavior = BehaviorFlags(m_d3dSettings.GetVertexProcessingType());
    // The loader threads draw their progress screens through the device.
    behavior |= D3DCREATE_MULTITHREADED;

    // port: creating a fullscreen device does not change the display mode here; the
    // window itself goes fullscreen (at the desktop's mode) or back before the device.
    if (CAppWindow* window = DeviceAppWindow()) {
        window->SetFullscreen(m_bWindowed ? FALSE : TRUE);
        if (m_bWindowed) {
            RestoreWindowBounds();
        } else {
            // port: the back buffer is the window it is shown in, whatever size the
            // fullscreen window got.
            int width = 0;
            int height = 0;
            window->GetClientSize(width, height);
            // A window that reports no size leaves the display mode's size in place.
            if (width > 0 && height > 0) {
                m_d3dpp.BackBufferWidth = static_cast<UINT>(width);
                m_d3dpp.BackBufferHeight = static_cast<UINT>(height);
            }
        }
    }

    IDirect3DDevice9* device = nullptr;
    HRESULT hr = d3d->CreateDevice(m_d3dSettings.AdapterOrdinal(), deviceInfo->DevType, m_hWndFocus, behavior,
                                   &m_d3dpp, &device);
    if (SUCCEEDED(hr) && device) {
        // Registered before the steps below, because ReadBackBufferDesc fetches the device from
        // CGeneral.
        general->SetDevice(device);
        if (m_bWindowed) {
            RestoreWindowBounds();
        }
        // Capabilities, creation flags and the back buffer's description are filled in before the
        // hooks, so that these can rely on them.
        device->GetDeviceCaps(&m_d3dCaps);
        m_dwCreateFlags = behavior;
        BuildDeviceStats();
        ReadBackBufferDesc();
        // port: the cursor stays the window layer's; there is no device cursor to set or
        // clip.

        hr = InitDeviceObjects();
        if (FAILED(hr)) {
            // Called directly, because the init flag is not set yet and Cleanup3DEnvironment would
            // skip it.
            DeleteDeviceObjects();
        } else {
            m_bDeviceObjectsInited = true;
            hr = RestoreDeviceObjects();
            if (FAILED(hr)) {
                // Undoes only the failed restore. The init flag is already set, so
                // Cleanup3DEnvironment runs DeleteDeviceObjects afterwards.
                InvalidateDeviceObjects();
            } else {
                m_bDeviceObjectsRestored = true;
                return S_OK;
            }
        }
        Cleanup3DEnvironment();
    } else if (SUCCEEDED(hr)) {
        // Success without a device counts as a failure, so that a caller who sees success has a
        // device.
        hr = E_FAIL;
    }

    // A hardware device that failed for another reason than missing media falls back to
    // a windowed reference device, when there is one.
    if (hr != D3DAPPERR_MEDIANOTFOUND && hr != D3DAPP_FILE_NOT_FOUND && deviceInfo->DevType == D3DDEVTYPE_HAL) {
        // Overwrites the windowed half of the settings with the reference device. The nested call
        // below then no longer sees a hardware device, so the fallback happens once at most.
        if (FindBestWindowedMode(false, true)) {
            m_bWindowed = true;
            m_d3dSettings.IsWindowed = true;
            AdjustWindowForChange();
            RestoreWindowBounds();
            DisplayErrorMsg(hr, MSGWARN_SWITCHEDTOREF);
            hr = Initialize3DEnvironment();
        }
    }
    return hr;
}

// Builds a text such as "HAL (hw vp): " followed by the adapter's description, or "REF (simulated
// hw vp)" without one. Software vertex processing reads the same for all device types.
void CD3DApplication::BuildDeviceStats()
{
    const D3DDEVTYPE type = m_d3dSettings.DevType();
    switch (type) {
    case D3DDEVTYPE_HAL:
        m_strDeviceStats = "HAL";
        break;
    case D3DDEVTYPE_REF:
        m_strDeviceStats = "REF";
        break;
    default:
        m_strDeviceStats = "SW";
        break;
    }
    const bool hal = type == D3DDEVTYPE_HAL;
    const VertexProcessingType vp = m_d3dSettings.GetVertexProcessingType();
    if (vp == PURE_HARDWARE_VP) {
        m_strDeviceStats += hal ? " (pure hw vp)" : " (simulated pure hw vp)";
    } else if (vp == HARDWARE_VP) {
        m_strDeviceStats += hal ? " (hw vp)" : " (simulated hw vp)";
    } else if (vp == MIXED_VP) {
        m_strDeviceStats += hal ? " (mixed vp)" : " (simulated mixed vp)";
    } else {
        m_strDeviceStats += " (sw vp)";
    }
    if (hal) {
        const CD3DEnumeration::AdapterInfo* adapter = m_d3dSettings.PAdapterInfo();
        m_strDeviceStats += ": ";
        if (adapter) {
            m_strDeviceStats += adapter->AdapterIdentifier.Description;
        }
    }
    LimitStats(m_strDeviceStats);
}

// Keeps the earlier description when there is no device or it gives no back buffer.
void CD3DApplication::ReadBackBufferDesc()
{
    IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice();
    if (!device) {
        return;
    }
    IDirect3DSurface9* backBuffer = nullptr;
    if (SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) && backBuffer) {
        backBuffer->GetDesc(&m_d3dsdBackBuffer);
        // GetBackBuffer added a reference. If it were kept, the next Reset would fail and
        // Cleanup3DEnvironment would find the device still in use.
        backBuffer->Release();
    }
}

// Looked up anew from the handle at each call. The result may be null, so callers test it.
CAppWindow* CD3DApplication::DeviceAppWindow() const
{
    return CAppWindow::FromHwnd(m_hWnd);
}

// Brings the window back to the saved client size, touching it only when it differs, and then
// shows it. HandlePossibleSizeChange keeps the saved size up to date; otherwise each re-creation
// would undo a resize.
void CD3DApplication::RestoreWindowBounds()
{
    CAppWindow* window = DeviceAppWindow();
    if (!window) {
        return;
    }
    int width = 0;
    int height = 0;
    window->GetClientSize(width, height);
    if (m_nSavedClientWidth > 0 && m_nSavedClientHeight > 0 &&
        (width != m_nSavedClientWidth || height != m_nSavedClientHeight)) {
        window->SetClientSize(m_nSavedClientWidth, m_nSavedClientHeight);
    }
    window->Show();
}

// ---- Re-creation ----

HRESULT CD3DApplication::Cleanup3DEnvironment()
{
    // Undoes Initialize3DEnvironment in reverse order. Each flag is cleared before its hook runs,
    // so a second clean-up does not run the hook again, and the hooks still find the device in
    // CGeneral.
    CGeneral* general = CGeneral::GetInstance();
    if (IDirect3DDevice9* device = general->GetDevice()) {
        if (m_bDeviceObjectsRestored) {
            m_bDeviceObjectsRestored = false;
            InvalidateDeviceObjects();
        }
        if (m_bDeviceObjectsInited) {
            m_bDeviceObjectsInited = false;
            DeleteDeviceObjects();
        }
        general->SetDevice(nullptr);
        // Release returns the number of references left. Anything above 0 means that some resource
        // or holder outlived the hooks, which is treated as fatal.
        if (device->Release() > 0) {
            return DisplayErrorMsg(D3DAPPERR_NONZEROREFCOUNT, MSGERR_APPMUSTEXIT);
        }
    }
    general->SetDevice(nullptr);
    return S_OK;
}

// Resets with m_d3dpp as the caller left it: HandlePossibleSizeChange has put the new size in, and
// Render3DEnvironment the desktop's format.
HRESULT CD3DApplication::Reset3DEnvironment()
{
    CInput::GetInstance()->Flush();

    // Reset fails while resources of the default pool exist, so they have to go first.
    if (m_bDeviceObjectsRestored) {
        m_bDeviceObjectsRestored = false;
        InvalidateDeviceObjects();
    }
    IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice();
    if (!device) {
        return D3DAPPERR_RESETFAILED;
    }
    HRESULT hr = device->Reset(&m_d3dpp);
    if (FAILED(hr)) {
        return hr;
    }
    ReadBackBufferDesc();

    // A reset is followed by a full re-creation of the device.
    RecreateDevice();
    // port: without a device after the re-creation (already reported) there is nothing to
    // restore.
    if (!CGeneral::GetInstance()->GetDevice()) {
        return D3DAPPERR_RESETFAILED;
    }

    hr = RestoreDeviceObjects();
    if (FAILED(hr)) {
        InvalidateDeviceObjects();
        return hr;
    }
    m_bDeviceObjectsRestored = true;

    if (!m_bFrameMoving) {
        // While time stands still FrameMove is not called. This flag makes the next frame call it
        // once, so that the scene is brought up to date for the new device.
        m_bSingleStep = true;
        CFrameworkTimer::GetInstance()->Start();
        CFrameworkTimer::GetInstance()->Stop();
    }
    return S_OK;
}

// Expects m_d3dSettings to describe the wanted device already. A failure has been shown to the
// user by the time this returns, so callers need only pass it on.
HRESULT CD3DApplication::RecreateDevice()
{
    Cleanup3DEnvironment();
    const HRESULT hr = Initialize3DEnvironment();
    if (SUCCEEDED(hr)) {
        return hr;
    }
    if (!m_bWindowed) {
        // Back to windowed mode for the error box.
        m_bWindowed = true;
        m_d3dSettings.IsWindowed = true;
        AdjustWindowForChange();
        if (CAppWindow* window = DeviceAppWindow()) {
            window->SetFullscreen(FALSE);
        }
        RestoreWindowBounds();
    }
    // Lack of video memory keeps its own message; any other cause is reported as a failed reset.
    return DisplayErrorMsg(hr == D3DERR_OUTOFVIDEOMEMORY ? hr : D3DAPPERR_RESETFAILED, MSGERR_APPMUSTEXIT);
}

HRESULT CD3DApplication::HandlePossibleSizeChange()
{
    // Set during ToggleFullscreen, whose own window changes must not reset a device that is being
    // replaced.
    if (m_bIgnoreSizeChange) {
        return S_OK;
    }
    const int oldWidth = m_d3dSettings.Windowed_Width;
    const int oldHeight = m_d3dSettings.Windowed_Height;
    int width = oldWidth;
    int height = oldHeight;
    if (CAppWindow* window = DeviceAppWindow()) {
        window->GetClientSize(width, height);
    }
    // From 640x480, a change to 1024x768 goes on, while another 640x480 or a 0x0 window stops
    // here. In fullscreen mode the back buffer's size is set when the device is created.
    if (!m_bWindowed || (width == oldWidth && height == oldHeight) || width <= 0 || height <= 0) {
        return S_OK;
    }

    Pause(true);
    // The size is kept in three places, all needed: RestoreWindowBounds uses the saved one,
    // BuildPresentParams reads the settings, and the coming Reset takes m_d3dpp. If one were left
    // out, the re-creation after the reset would bring the old size back.
    m_nSavedClientWidth = width;
    m_nSavedClientHeight = height;
    m_d3dSettings.Windowed_Width = width;
    m_d3dSettings.Windowed_Height = height;
    m_d3dpp.BackBufferWidth = static_cast<UINT>(width);
    m_d3dpp.BackBufferHeight = static_cast<UINT>(height);
    Pause(false);

    HRESULT hr = S_OK;
    // Without a device the new size is merely stored, ready for the next creation.
    if (CGeneral::GetInstance()->GetDevice()) {
        hr = Reset3DEnvironment();
        if (FAILED(hr)) {
            if (hr != D3DERR_OUTOFVIDEOMEMORY) {
                hr = D3DAPPERR_RESETFAILED;
            }
            DisplayErrorMsg(hr, MSGERR_APPMUSTEXIT);
        }
    }
    return hr;
}

HRESULT CD3DApplication::ToggleFullscreen()
{
    // Without a fullscreen mode there is nothing to switch to; the device is left alone
    // rather than torn down into a fatal error.
    if (m_bWindowed && !m_d3dSettings.pFullscreen_DeviceCombo) {
        // Returns before anything has changed, and without an error box.
        return E_FAIL;
    }
    // Lifted only on success. After a failure the application stays paused, as the window is then
    // asked to close.
    Pause(true);
    m_bIgnoreSizeChange = true;
    if (m_bWindowed) {
        // Keep the windowed size to come back to.
        if (CAppWindow* window = DeviceAppWindow()) {
            int width = 0;
            int height = 0;
            window->GetClientSize(width, height);
            if (width > 0 && height > 0) {
                // RestoreWindowBounds returns the window to this size when the next switch leaves
                // fullscreen.
                m_nSavedClientWidth = width;
                m_nSavedClientHeight = height;
            }
        }
    }
    m_bWindowed = !m_bWindowed;
    m_d3dSettings.IsWindowed = m_bWindowed;

    AdjustWindowForChange();
    Cleanup3DEnvironment();
    const HRESULT hr = Initialize3DEnvironment();
    m_bIgnoreSizeChange = false;
    if (SUCCEEDED(hr)) {
        if (m_bWindowed) {
            RestoreWindowBounds();
        }
        Pause(false);
        return S_OK;
    }

    if (!m_bWindowed) {
        m_bWindowed = true;
        m_d3dSettings.IsWindowed = true;
        AdjustWindowForChange();
        if (CAppWindow* window = DeviceAppWindow()) {
            window->SetFullscreen(FALSE);
        }
        RestoreWindowBounds();
    }
    return DisplayErrorMsg(hr == D3DERR_OUTOFVIDEOMEMORY ? hr : D3DAPPERR_RESETFAILED, MSGERR_APPMUSTEXIT);
}

// Does nothing when already windowed. Otherwise it searches again, so the settings pick up the
// desktop's present format; if that finds nothing, the fullscreen device carries on untouched.
HRESULT CD3DApplication::ForceWindowed()
{
    if (m_bWindowed) {
        return S_OK;
    }
    if (!FindBestWindowedMode(false, false)) {
        return E_FAIL;
    }
    m_bWindowed = true;
    // The re-creation follows the settings' choice, so it must say windowed too.
    m_d3dSettings.IsWindowed = true;

    Pause(true);
    Cleanup3DEnvironment();
    const HRESULT hr = Initialize3DEnvironment();
    if (FAILED(hr)) {
        return DisplayErrorMsg(hr, MSGERR_APPMUSTEXIT);
    }
    Pause(false);
    return S_OK;
}

// Goes back to windowed mode before the dialog opens and stays there if the user cancels, which
// still counts as success.
HRESULT CD3DApplication::UserSelectNewDevice()
{
    if (!m_bWindowed) {
        if (FAILED(ToggleFullscreen())) {
            // ToggleFullscreen has already reported its failure as fatal, so this call opens no
            // second box.
            DisplayErrorMsg(D3DAPPERR_RESETFAILED, MSGERR_APPMUSTEXIT);
            return E_FAIL;
        }
    }

    // The dialog works on a copy, so that cancelling leaves the settings in use unchanged.
    CD3DSettings settings = m_d3dSettings;
    if (!RunSettingsDialog(settings)) {
        return S_OK;
    }
    m_d3dSettings = settings;
    m_bWindowed = m_d3dSettings.IsWindowed;

    const HRESULT hr = RecreateDevice();
    if (FAILED(hr)) {
        return hr;
    }
    if (!m_bFrameMoving) {
        m_bSingleStep = true;
        CFrameworkTimer::GetInstance()->Start();
        CFrameworkTimer::GetInstance()->Stop();
    }
    return S_OK;
}

bool CD3DApplication::RunSettingsDialog(CD3DSettings& settings)
{
    // The dialog speaks in display modes and formats; the settings point into the
    // enumeration, so its answer is mapped back onto the enumerated modes and lists.
    auto bitsPerPixel = [](D3DFORMAT format) {
        // A format with 5 bits a channel counts as 16-bit, and one with 8 or more as 32-bit.
        // Different formats can thus look alike to the dialog, so the way back compares the real
        // format as well.
        return CD3DEnumeration::ColorChannelBits(format) >= 8 ? 32 : 16;
    };
    auto toAppMode = [&](const D3DDISPLAYMODE& mode) {
        AppDisplayMode m;
        m.width = static_cast<int>(mode.Width);
        m.height = static_cast<int>(mode.Height);
        m.refreshRate = static_cast<int>(mode.RefreshRate);
        m.bitsPerPixel = bitsPerPixel(mode.Format);
        return m;
    };

    D3DSettings current;
    current.adapter = settings.AdapterOrdinal();
    current.windowed = settings.IsWindowed ? TRUE : FALSE;
    current.fullscreenMode = toAppMode(settings.Fullscreen_DisplayMode);
    current.depthStencilFormat = settings.DepthStencilBufferFormat();
    // Every interval except the immediate one waits for the display, so all of them appear as
    // vsync.
    current.vsync = settings.PresentInterval() != D3DPRESENT_INTERVAL_IMMEDIATE ? TRUE : FALSE;

    std::vector<AppDisplayMode> modes;
    std::vector<std::string> adapters;
    for (const auto& adapter : m_d3dEnumeration.GetAdapterInfos()) {
        adapters.push_back(adapter.AdapterIdentifier.Description);
    }
    if (const CD3DEnumeration::AdapterInfo* adapter = settings.pFullscreen_AdapterInfo) {
        for (const D3DDISPLAYMODE& mode : adapter->DisplayModes) {
            // Offers only modes the chosen fullscreen combination can use. Without such a
            // combination, all modes of the adapter are listed.
            if (!settings.pFullscreen_DeviceCombo || mode.Format == settings.pFullscreen_DeviceCombo->AdapterFormat) {
                modes.push_back(toAppMode(mode));
            }
        }
    }

    CD3DSettingsDlg dialog(current, modes, adapters);
    if (dialog.DoModal() != IDOK) {
        return false;
    }
    const D3DSettings& chosen = dialog.GetSettings();

    // Fullscreen only where a fullscreen device exists.
    settings.IsWindowed = chosen.windowed || !settings.pFullscreen_DeviceCombo;
    // Looks for the enumerated mode behind the user's choice. If none fits, the earlier fullscreen
    // mode stays.
    if (settings.pFullscreen_AdapterInfo) {
        for (const D3DDISPLAYMODE& mode : settings.pFullscreen_AdapterInfo->DisplayModes) {
            const AppDisplayMode m = toAppMode(mode);
            if (m.width == chosen.fullscreenMode.width && m.height == chosen.fullscreenMode.height &&
                m.refreshRate == chosen.fullscreenMode.refreshRate &&
                (!settings.pFullscreen_DeviceCombo || mode.Format == settings.pFullscreen_DeviceCombo->AdapterFormat)) {
                settings.Fullscreen_DisplayMode = mode;
                break;
            }
        }
    }
    // A depth format is taken over only where the combination lists it. One that only the windowed
    // device offers changes the windowed half and leaves the fullscreen half as it was.
    auto offers = [](const CD3DEnumeration::DeviceCombo* combo, D3DFORMAT format) {
        return combo && std::find(combo->DepthStencilFormats.begin(), combo->DepthStencilFormats.end(), format) !=
                            combo->DepthStencilFormats.end();
    };
    if (offers(settings.pWindowed_DeviceCombo, chosen.depthStencilFormat)) {
        settings.Windowed_DepthStencilBufferFormat = chosen.depthStencilFormat;
    }
    if (offers(settings.pFullscreen_DeviceCombo, chosen.depthStencilFormat)) {
        settings.Fullscreen_DepthStencilBufferFormat = chosen.depthStencilFormat;
    }
    // Falls back to the default interval when the wanted one is not listed: with vsync off and a
    // device that lacks the immediate interval, the result is the default, which still waits for
    // the display.
    auto interval = [&](const CD3DEnumeration::DeviceCombo* combo, UINT vsyncInterval) {
        const UINT wanted = chosen.vsync ? vsyncInterval : D3DPRESENT_INTERVAL_IMMEDIATE;
        if (combo && std::find(combo->PresentIntervals.begin(), combo->PresentIntervals.end(), wanted) !=
                         combo->PresentIntervals.end()) {
            return wanted;
        }
        return static_cast<UINT>(D3DPRESENT_INTERVAL_DEFAULT);
    };
    settings.Windowed_PresentInterval = interval(settings.pWindowed_DeviceCombo, D3DPRESENT_INTERVAL_ONE);
    // With vsync on, this gives the default interval whether or not the combination lists it.
    settings.Fullscreen_PresentInterval = interval(settings.pFullscreen_DeviceCombo, D3DPRESENT_INTERVAL_DEFAULT);
    return true;
}

// ---- One frame ----

HRESULT CD3DApplication::Render3DEnvironment()
{
    // Recovers a lost device first, then moves the scene, draws it and presents it. Success does
    // not mean that a picture was shown: a running loader, a device still lost or a time step of
    // zero also end the frame early with S_OK.
    CGeneral* general = CGeneral::GetInstance();
    // The loader threads hold the device while they draw their progress screens.
    if (general->IsLoaderRunning()) {
        return S_OK;
    }
    // A loader that drew its progress screen handed the GL context back: take it.
    CSceneManager::ReclaimContext();

    IDirect3DDevice9* device = general->GetDevice();
    if (m_bDeviceLost && device) {
        HRESULT hr = device->TestCooperativeLevel();
        if (FAILED(hr)) {
            // The device cannot be reset yet, so the frame is dropped and the next one asks again.
            if (hr == D3DERR_DEVICELOST) {
                return S_OK;
            }
            if (hr == D3DERR_DEVICENOTRESET) {
                if (m_bWindowed) {
                    D3DDISPLAYMODE desktop{};
                    if (IDirect3D9* d3d = general->GetDirect3D();
                        d3d && SUCCEEDED(d3d->GetAdapterDisplayMode(m_d3dSettings.AdapterOrdinal(), &desktop))) {
                        // The desktop's format may have changed while the device was lost, and a
                        // windowed back buffer has to suit the present one.
                        m_d3dSettings.Windowed_DisplayMode = desktop;
                        m_d3dpp.BackBufferFormat = desktop.Format;
                    }
                }
                // The lost flag stays set. The next frame tests the device again, clears the flag
                // if all is well, and only then draws.
                return Reset3DEnvironment();
            }
            return hr;
        }
        m_bDeviceLost = false;
    }

    CFrameworkTimer* timer = CFrameworkTimer::GetInstance();
    const float appTime = static_cast<float>(timer->GetAppTime());
    const float elapsed = static_cast<float>(timer->GetElapsedTime());
    // No time has passed since the last call, so there is nothing to move. While time stands still
    // the test does not apply, and the scene is still drawn.
    if (elapsed == 0.0f && m_bFrameMoving) {
        return S_OK;
    }

    if (m_bFrameMoving || m_bSingleStep) {
        m_fTime = appTime;
        m_fElapsedTime = elapsed;
        const HRESULT hr = FrameMove();
        if (FAILED(hr)) {
            return hr;
        }
        // Cleared only after FrameMove succeeded, so a failed single step is tried again in the
        // next frame.
        m_bSingleStep = false;
        // The frame may have started a loader, which holds the device from now on. One quick
        // enough to have ended already has left the context untaken: the next frame takes it
        // back before it draws, so this one draws nothing whatever the loader's speed.
        if (general->IsLoaderRunning() || CSceneManager::IsContextHandedOver()) {
            return S_OK;
        }
    }

    HRESULT hr = Render();
    if (FAILED(hr)) {
        return hr;
    }
    UpdateStats();

    // Fetched again rather than reusing the pointer from above, because the hooks may have
    // replaced the device during this frame.
    if (IDirect3DDevice9* current = general->GetDevice()) {
        hr = current->Present(nullptr, nullptr, nullptr, nullptr);
        // A loss is only noted here; the next frame deals with it. Other failures of Present do
        // not end the frame with an error.
        if (hr == D3DERR_DEVICELOST) {
            m_bDeviceLost = true;
        }
    }
    return S_OK;
}

// ---- Errors ----

CString CD3DApplication::GetErrorText(HRESULT code)
{
    // Gives only the cause; DisplayErrorMsg adds what happens next. Codes without an entry, such
    // as a plain E_FAIL, get the generic text.
    switch (code) {
    case D3DAPPERR_NODIRECT3D:
        return "Could not initialize Direct3D. You may\nwant to check that the latest version of\nDirectX is "
               "correctly installed on your\nsystem.  Also make sure that this program\nwas compiled with header "
               "files that match\nthe installed DirectX DLLs.";
    case E_OUTOFMEMORY:
        return "Not enough memory.";
    case D3DAPPERR_NOCOMPATIBLEDEVICES:
        return "Could not find any compatible Direct3D\ndevices.";
    case D3DAPPERR_NOWINDOWABLEDEVICES:
        return "This application cannot run in a desktop\nwindow with the current display settings.\nPlease change "
               "your desktop settings to a\n16- or 32-bit display mode and re-run this\nsample.";
    case D3DAPPERR_NOHARDWAREDEVICE:
        return "No hardware-accelerated Direct3D devices\nwere found.";
    case D3DAPPERR_HALNOTCOMPATIBLE:
        return "This application requires functionality that is\nnot available on your Direct3D "
               "hardware\naccelerator.";
    case D3DAPPERR_NOWINDOWEDHAL:
        return "Your Direct3D hardware accelerator cannot\nrender into a window.\nPress F2 while the app is running "
               "to see a\nlist of available devices and modes.";
    case D3DAPPERR_NODESKTOPHAL:
        return "Your Direct3D hardware accelerator cannot\nrender into a window with the current\ndesktop display "
               "settings.\nPress F2 while the app is running to see a\nlist of available devices and modes.";
    case D3DAPPERR_NOHALTHISMODE:
        return "This application requires functionality that is\nnot available on your Direct3D "
               "hardware\naccelerator with the current desktop display\nsettings.\nPress F2 while the app is "
               "running to see a\nlist of available devices and modes.";
    case D3DAPPERR_MEDIANOTFOUND:
    case D3DAPP_FILE_NOT_FOUND:
        return "Could not load required media.";
    case D3DAPPERR_RESETFAILED:
        return "Could not reset the Direct3D device.";
    case D3DAPPERR_NONZEROREFCOUNT:
        return "A D3D object has a non-zero reference\ncount (meaning things were not properly\ncleaned up).";
    case D3DAPPERR_NULLREFDEVICE:
        return "Warning: Nothing will be rendered.\nThe reference rendering device was selected, but your\ncomputer "
               "only has a reduced-functionality reference device\ninstalled.  Install the DirectX SDK to get "
               "the full\nreference device.\n";
    case D3DERR_OUTOFVIDEOMEMORY:
        return "Not enough video memory.";
    default:
        return "Generic application error. Enable\ndebug output for detailed information.";
    }
}

// Returns the code it was given, so that a caller can report and return in one statement. After
// the first fatal error all later messages are dropped: when RecreateDevice fails during a resize,
// HandlePossibleSizeChange reports the failure again, but the user sees one box.
HRESULT CD3DApplication::DisplayErrorMsg(HRESULT code, DWORD type)
{
    if (m_bFatalErrorReported) {
        return code;
    }
    CString message = GetErrorText(code);
    if (type == MSGERR_APPMUSTEXIT) {
        // Set before the box opens, so an error raised while it is showing cannot open another.
        m_bFatalErrorReported = true;
        message += "\n\nThis application will now exit.";
        MessageBoxA(m_hWnd, message, m_strWindowTitle, MB_ICONERROR | MB_OK);
        // Only asks the window to close. Execution goes on after this call, so the caller still
        // has to back out with the error code.
        CloseDeviceWindow();
    } else if (type == MSGWARN_SWITCHEDTOREF) {
        message += "\n\nSwitching to the reference rasterizer,\na software device that implements the entire\n"
                   "Direct3D feature set, but runs very slowly.";
        MessageBoxA(m_hWnd, message, m_strWindowTitle, MB_ICONWARNING | MB_OK);
    } else {
        MessageBoxA(m_hWnd, message, m_strWindowTitle, MB_ICONWARNING | MB_OK);
    }
    return code;
}

// Does nothing when the handle belongs to no CAppWindow.
void CD3DApplication::CloseDeviceWindow()
{
    if (CAppWindow* window = DeviceAppWindow()) {
        window->RequestQuit();
    }
}
