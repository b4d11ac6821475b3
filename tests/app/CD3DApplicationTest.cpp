// The Direct3D application: start-up and shut-down on the recording device, failing
// factories and their error boxes, re-creation orders, the pause counter, one frame, the
// framework timer on a settable clock, and resizes and fullscreen toggles on the GL device.

#include "app/CD3DApplication.h"
#include "engine/CFrameworkTimer.h"
#include "engine/CGeneral.h"
#include "platform/d3d/CRecordingDevice.h"
#include "platform/d3d/TComObject.h"
#include "platform/dialog/CD3DSettingsDlg.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "platform/win32/CRecordingMessageBoxHost.h"
#include "platform/win32/MessageBox.h"
#include "platform/window/CAppWindow.h"
#include "platform/window/ClockForTests.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "tests/support/PinGlDriver.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// Everything the fakes and the hooks did, in order.
std::vector<std::string> g_log;

// The clock behind timeGetTime, in milliseconds.
DWORD g_now = 1000;

// A stand-in window handle: no window of the window layer answers to it.
HWND const kWindow = reinterpret_cast<HWND>(0x1000);

// Fatal boxes end with this text and warnings do not, so comparing whole box texts also checks
// which kind was shown.
const char kFatal[] = "\n\nThis application will now exit.";

// A Direct3D object with one hardware adapter and the desktop at 1280 x 1024; its devices
// are recording devices. What fails is set per test.
class CFakeDirect3D9 : public TComObject<IDirect3D9> {
public:
    // The script is static because the application makes the Direct3D object itself, through the
    // factory: a test has no instance to set up before Create. Statics outlive a test, so a new
    // member also needs a line in ResetScript.
    static inline bool s_noAdapter = false;
    static inline bool s_hasReference = false;
    static inline HRESULT s_windowedResult = D3D_OK;
    static inline HRESULT s_fullscreenResult = D3D_OK;
    // Holds no reference of its own, so it may be compared or used just as long as the application
    // keeps the device. A failed creation leaves the previous value in place.
    static inline CRecordingDevice* s_lastDevice = nullptr;
    static inline D3DPRESENT_PARAMETERS s_lastParams{};
    static inline DWORD s_lastBehavior = 0;
    // With both bits the start-up test gets a pure hardware device; without the pure bit, plain
    // hardware vertex processing.
    static inline DWORD s_devCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE;

    // Answering zero drives the start-up path that reports no compatible devices, before any
    // device is asked for.
    UINT GetAdapterCount() override { return s_noAdapter ? 0 : 1; }
    HRESULT GetAdapterIdentifier(UINT, DWORD, D3DADAPTER_IDENTIFIER9* id) override
    {
        std::memset(id, 0, sizeof *id);
        std::strcpy(id->Description, "Test Adapter");
        return D3D_OK;
    }
    // The count must match the table in EnumAdapterModes, which indexes it without a range check.
    // Other formats answer 0, so no mode is offered for them.
    UINT GetAdapterModeCount(UINT, D3DFORMAT format) override { return format == D3DFMT_X8R8G8B8 ? 4 : 0; }
    HRESULT EnumAdapterModes(UINT, D3DFORMAT, UINT mode, D3DDISPLAYMODE* out) override
    {
        // The settings dialog test picks the first display mode and expects 800x600, although that
        // is the last row here. The rows therefore must not reach the dialog unfiltered and in
        // this order. The two 1280x1024 rows differ just in refresh rate.
        const D3DDISPLAYMODE modes[] = {{320, 240, 60, D3DFMT_X8R8G8B8},
                                        {1280, 1024, 75, D3DFMT_X8R8G8B8},
                                        {1280, 1024, 60, D3DFMT_X8R8G8B8},
                                        {800, 600, 60, D3DFMT_X8R8G8B8}};
        *out = modes[mode];
        return D3D_OK;
    }
    HRESULT GetAdapterDisplayMode(UINT, D3DDISPLAYMODE* out) override
    {
        *out = {1280, 1024, 60, D3DFMT_X8R8G8B8};
        return D3D_OK;
    }
    HRESULT CheckDeviceType(UINT, D3DDEVTYPE type, D3DFORMAT adapter, D3DFORMAT backBuffer, BOOL) override
    {
        // The reference device exists only when the script says so; GetDeviceCaps applies the same
        // condition, and the two must agree or a device type would be half available. Display
        // modes are limited to X8R8G8B8, while the back buffer may also carry alpha.
        return (type == D3DDEVTYPE_HAL || (type == D3DDEVTYPE_REF && s_hasReference)) && adapter == D3DFMT_X8R8G8B8 &&
                       (backBuffer == D3DFMT_X8R8G8B8 || backBuffer == D3DFMT_A8R8G8B8)
                   ? D3D_OK
                   : D3DERR_NOTAVAILABLE;
    }
    HRESULT CheckDeviceFormat(UINT, D3DDEVTYPE, D3DFORMAT, DWORD, D3DRESOURCETYPE, D3DFORMAT format) override
    {
        // Offers one depth format without stencil and one with it, so that the start-up test can
        // tell whether the stencil requirement is honoured: it expects D24S8.
        return format == D3DFMT_D16 || format == D3DFMT_D24S8 ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT CheckDeviceMultiSampleType(UINT, D3DDEVTYPE, D3DFORMAT, BOOL, D3DMULTISAMPLE_TYPE type,
                                       DWORD* quality) override
    {
        // Callers may pass null when they have no use for the quality levels.
        if (quality) {
            *quality = 1;
        }
        return type == D3DMULTISAMPLE_NONE ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT CheckDepthStencilMatch(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, D3DFORMAT) override { return D3D_OK; }
    HRESULT GetDeviceCaps(UINT, D3DDEVTYPE type, D3DCAPS9* caps) override
    {
        if (type != D3DDEVTYPE_HAL && !(type == D3DDEVTYPE_REF && s_hasReference)) {
            return D3DERR_NOTAVAILABLE;
        }
        *caps = D3DCAPS9{};
        // The structure was cleared just above, so every capability not set here reads as zero.
        caps->DeviceType = type;
        caps->DevCaps = s_devCaps;
        caps->PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
        return D3D_OK;
    }
    HRESULT CreateDevice(UINT, D3DDEVTYPE type, HWND, DWORD behavior, D3DPRESENT_PARAMETERS* pp,
                         IDirect3DDevice9** out) override
    {
        *out = nullptr;
        // Recorded before the result is decided, so the parameters and the log line of a refused
        // attempt can be checked too.
        s_lastParams = *pp;
        s_lastBehavior = behavior;
        // Gives for example "CreateDevice REF windowed 640x480". A hardware device gets no type
        // word, which is how the fallback test tells the two attempts apart.
        g_log.push_back(std::string("CreateDevice ") + (type == D3DDEVTYPE_REF ? "REF " : "") +
                        (pp->Windowed ? "windowed " : "fullscreen ") + std::to_string(pp->BackBufferWidth) + "x" +
                        std::to_string(pp->BackBufferHeight));
        // The reference device always works.
        const HRESULT result =
            type == D3DDEVTYPE_REF ? D3D_OK : pp->Windowed ? s_windowedResult : s_fullscreenResult;
        // The out pointer was set to null on entry and stays so on this path.
        if (FAILED(result)) {
            return result;
        }
        // The new object's reference passes to the caller through the out pointer; the static copy
        // adds none.
        s_lastDevice = new CRecordingDevice(pp->BackBufferWidth, pp->BackBufferHeight);
        *out = s_lastDevice;
        return D3D_OK;
    }

    static void ResetScript()
    {
        s_noAdapter = false;
        s_hasReference = false;
        s_windowedResult = D3D_OK;
        s_fullscreenResult = D3D_OK;
        s_lastDevice = nullptr;
        s_lastParams = {};
        s_lastBehavior = 0;
        s_devCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE;
    }

protected:
    // Logged from the destructor, so the line appears when the last reference goes and not at each
    // Release call. A leaked Direct3D object would show up as this line not being in the log.
    ~CFakeDirect3D9() override { g_log.push_back("Release Direct3D"); }
};

// The version goes into the log, so the tests also pin the number the application asks for.
IDirect3D9* MakeFake(UINT sdkVersion)
{
    g_log.push_back("Direct3DCreate9 " + std::to_string(sdkVersion));
    return new CFakeDirect3D9();
}

// A null result plays a system where Direct3D cannot be created.
IDirect3D9* MakeNothing(UINT)
{
    return nullptr;
}

// Logs its hooks; a hook can be made to fail.
class CTestApp : public CD3DApplication {
public:
    // The window, the size and the depth buffer wish have to be in place before Create uses them.
    // The 640x480 here is the size in the expected windowed log lines, and the depth wish is
    // behind the depth-stencil expectations.
    CTestApp()
    {
        SetDeviceWindow(kWindow);
        SetCreationSize(640, 480);
        m_d3dEnumeration.AppUsesDepthBuffer = true;
    }

    // Returned by InitDeviceObjects after it has logged itself, so the hook appears in the log
    // even when it is scripted to fail.
    HRESULT m_initResult = S_OK;
    bool m_confirmHardware = true;

    // Refusing each behaviour with the hardware bit leaves software vertex processing as the
    // choice. The calls are not logged, so their number cannot disturb the expected lists.
    HRESULT ConfirmDevice(D3DCAPS9*, DWORD behavior, D3DFORMAT, D3DFORMAT) override
    {
        if (!m_confirmHardware && (behavior & D3DCREATE_HARDWARE_VERTEXPROCESSING)) {
            return E_FAIL;
        }
        return S_OK;
    }
    HRESULT OneTimeSceneInit() override { return Log("OneTimeSceneInit"); }
    HRESULT InitDeviceObjects() override
    {
        Log("InitDeviceObjects");
        return m_initResult;
    }
    HRESULT RestoreDeviceObjects() override { return Log("RestoreDeviceObjects"); }
    HRESULT InvalidateDeviceObjects() override { return Log("InvalidateDeviceObjects"); }
    HRESULT DeleteDeviceObjects() override { return Log("DeleteDeviceObjects"); }
    HRESULT FrameMove() override { return Log("FrameMove"); }
    HRESULT Render() override { return Log("Render"); }
    HRESULT FinalCleanup() override { return Log("FinalCleanup"); }

    ~CTestApp() override
    {
        // What the form's final clean-up does.
        if (CGeneral::GetInstance()->GetApplication() == this) {
            CGeneral::GetInstance()->Shutdown();
        }
    }

private:
    // Always succeeds, so a hook can log and answer in one statement.
    HRESULT Log(const char* hook)
    {
        g_log.push_back(hook);
        return S_OK;
    }
};

class CD3DApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        g_now = 1000;
        // The clock goes in before the timer is reset, because Reset takes its starting point from
        // the clock. The other way round, application time would be measured from a real clock
        // value.
        SetClockForTests([] { return g_now; });
        // The timer is a singleton and would otherwise carry its stopped state and its time over
        // from the test before.
        CFrameworkTimer::GetInstance()->Reset();
        CFakeDirect3D9::ResetScript();
        CD3DApplication::SetDirect3DFactory(MakeFake);
    }
    void TearDown() override
    {
        CGeneral* general = CGeneral::GetInstance();
        if (general->GetApplication()) {
            general->Shutdown();
        }
        // The singleton outlives the fixture, so pointers or a loader flag left by one test would
        // be seen by the next. A flag left set would make Render3DEnvironment skip its frames.
        general->SetCaps(nullptr);
        general->SetBackBufferDesc(nullptr);
        general->SetStageLoaderRunning(FALSE);
        CD3DApplication::SetDirect3DFactory(nullptr);
        SetClockForTests({});
    }

    // Copies just the texts; tests that care about the caption or the icon read the recorded calls
    // themselves.
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        for (const auto& call : m_boxes.Calls()) {
            texts.push_back(call.text);
        }
        return texts;
    }

    // As a fixture member it exists before SetUp and until after TearDown, so boxes shown during
    // clean-up are recorded as well.
    CRecordingMessageBoxHost m_boxes;
};

using Log = std::vector<std::string>;

} // namespace

TEST_F(CD3DApplicationTest, StartUpAndShutDownRunTheHooksInOrder)
{
    CGeneral* general = CGeneral::GetInstance();
    {
        // The inner scope ends the application before the enumeration pointer is checked. The
        // constructor alone registers both the application and its enumeration, ahead of Create.
        CTestApp app;
        EXPECT_EQ(general->GetApplication(), &app);
        EXPECT_EQ(general->GetEnumeration(), &app.GetEnumeration());
        EXPECT_FALSE(app.IsActive());

        ASSERT_EQ(app.Create(nullptr), S_OK);
        // The one-time hook runs once Direct3D exists but before there is a device, so it must not
        // use one. Device objects are initialised first and restored second.
        EXPECT_EQ(g_log, (Log{"Direct3DCreate9 31", "OneTimeSceneInit", "CreateDevice windowed 640x480",
                              "InitDeviceObjects", "RestoreDeviceObjects"}));
        EXPECT_TRUE(app.IsActive());
        EXPECT_TRUE(app.IsWindowed());
        EXPECT_EQ(general->GetDevice(), CFakeDirect3D9::s_lastDevice);
        EXPECT_NE(general->GetDirect3D(), nullptr);

        // Always multithreaded; the best vertex processing the device confirms.
        EXPECT_EQ(CFakeDirect3D9::s_lastBehavior,
                  D3DCREATE_MULTITHREADED | D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE);
        EXPECT_EQ(app.GetDeviceStats(), "HAL (pure hw vp): Test Adapter");

        // One lockable back buffer of the client size with a depth-stencil buffer.
        const D3DPRESENT_PARAMETERS& pp = CFakeDirect3D9::s_lastParams;
        EXPECT_EQ(pp.BackBufferCount, 1u);
        EXPECT_EQ(pp.BackBufferFormat, D3DFMT_X8R8G8B8);
        EXPECT_EQ(pp.SwapEffect, D3DSWAPEFFECT_DISCARD);
        EXPECT_TRUE(pp.EnableAutoDepthStencil);
        EXPECT_EQ(pp.AutoDepthStencilFormat, D3DFMT_D24S8);   // D16 has no stencil
        EXPECT_EQ(pp.Flags, 3u);
        EXPECT_EQ(pp.hDeviceWindow, kWindow);
        // Windowed presentation requires a refresh rate of 0 in Direct3D 9; the fullscreen test
        // expects the desktop's 60 instead.
        EXPECT_EQ(pp.FullScreen_RefreshRateInHz, 0u);
        EXPECT_EQ(app.GetBackBufferDesc()->Width, 640u);
        EXPECT_EQ(app.GetBackBufferDesc()->Height, 480u);

        g_log.clear();
        general->Shutdown();
        // Shut-down undoes start-up in reverse: what was restored is invalidated, then what was
        // initialised is deleted, and Direct3D goes last. The exact list also shows that Shutdown
        // does not call FinalCleanup.
        EXPECT_EQ(g_log, (Log{"InvalidateDeviceObjects", "DeleteDeviceObjects", "Release Direct3D"}));
        EXPECT_EQ(general->GetDevice(), nullptr);
        EXPECT_EQ(general->GetDirect3D(), nullptr);
        EXPECT_EQ(general->GetApplication(), nullptr);
    }
    EXPECT_EQ(general->GetEnumeration(), nullptr);
    EXPECT_TRUE(m_boxes.Calls().empty());
}

TEST_F(CD3DApplicationTest, ConfirmDeviceDecidesTheVertexProcessing)
{
    // Dropping the pure device bit must also drop the pure flag from the behaviour and the word
    // from the statistics text.
    CFakeDirect3D9::s_devCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    CTestApp hardware;
    ASSERT_EQ(hardware.Create(nullptr), S_OK);
    EXPECT_EQ(CFakeDirect3D9::s_lastBehavior, D3DCREATE_MULTITHREADED | D3DCREATE_HARDWARE_VERTEXPROCESSING);
    EXPECT_EQ(hardware.GetDeviceStats(), "HAL (hw vp): Test Adapter");
    // The first application object lives on to the end of the test, so its device is given up
    // here, before the second one takes its place as the registered application.
    CGeneral::GetInstance()->Shutdown();

    CTestApp software;
    // The capabilities still promise hardware processing, so the software result can come from the
    // refusal alone.
    software.m_confirmHardware = false;
    ASSERT_EQ(software.Create(nullptr), S_OK);
    EXPECT_EQ(CFakeDirect3D9::s_lastBehavior, D3DCREATE_MULTITHREADED | D3DCREATE_SOFTWARE_VERTEXPROCESSING);
    EXPECT_EQ(software.GetDeviceStats(), "HAL (sw vp): Test Adapter");
}

TEST_F(CD3DApplicationTest, FailedStartUpShowsOneErrorBoxAndAnswersFailure)
{
    struct Case {
        const char* what;
        IDirect3D9* (*factory)(UINT);
        bool noAdapter;
        HRESULT createResult;
        HRESULT initResult;
        const char* text;
        // False for failures that come before the scene hook (no Direct3D, no adapter), true for
        // those at device creation or later.
        bool sceneInitRan;
    };
    const Case cases[] = {
        {"no Direct3D", MakeNothing, false, D3D_OK, S_OK,
         "Could not initialize Direct3D. You may\nwant to check that the latest version of\nDirectX is correctly "
         "installed on your\nsystem.  Also make sure that this program\nwas compiled with header files that "
         "match\nthe installed DirectX DLLs.",
         false},
        {"no adapter", MakeFake, true, D3D_OK, S_OK, "Could not find any compatible Direct3D\ndevices.", false},
        {"out of video memory", MakeFake, false, D3DERR_OUTOFVIDEOMEMORY, S_OK, "Not enough video memory.", true},
        {"device refused", MakeFake, false, D3DERR_NOTAVAILABLE, S_OK,
         "Generic application error. Enable\ndebug output for detailed information.", true},
        {"media missing", MakeFake, false, D3D_OK, D3DAPPERR_MEDIANOTFOUND, "Could not load required media.",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_log.clear();
        m_boxes.Clear();
        CD3DApplication::SetDirect3DFactory(c.factory);
        CFakeDirect3D9::s_noAdapter = c.noAdapter;
        // Scripting the windowed result is enough: the application starts windowed, and with no
        // reference device present there is no second attempt.
        CFakeDirect3D9::s_windowedResult = c.createResult;
        {
            // Each case needs an application of its own, because one that has shown a fatal box
            // stays silent afterwards.
            CTestApp app;
            app.m_initResult = c.initResult;
            EXPECT_TRUE(FAILED(app.Create(nullptr)));
            EXPECT_FALSE(app.IsActive());
            // Stops here on a wrong count, since the next lines index the first call.
            ASSERT_EQ(m_boxes.Calls().size(), 1u);
            EXPECT_EQ(m_boxes.Calls()[0].text, std::string(c.text) + kFatal);
            EXPECT_EQ(m_boxes.Calls()[0].caption, "dx9tarvin");
            EXPECT_EQ(m_boxes.Calls()[0].type & MB_ICONMASK, MB_ICONERROR);
            const bool sceneInit = std::find(g_log.begin(), g_log.end(), "OneTimeSceneInit") != g_log.end();
            EXPECT_EQ(sceneInit, c.sceneInitRan);
            EXPECT_EQ(std::find(g_log.begin(), g_log.end(), "RestoreDeviceObjects"), g_log.end());
            // Nothing is left behind: no device, and the Direct3D object was released.
            EXPECT_EQ(CGeneral::GetInstance()->GetDevice(), nullptr);
            EXPECT_EQ(CGeneral::GetInstance()->GetDirect3D(), nullptr);
        }
    }
}

TEST_F(CD3DApplicationTest, AFailedHardwareDeviceFallsBackToTheReferenceDeviceWithAWarning)
{
    CFakeDirect3D9::s_hasReference = true;
    CFakeDirect3D9::s_windowedResult = D3DERR_NOTAVAILABLE;
    CTestApp app;
    ASSERT_EQ(app.Create(nullptr), S_OK);
    // The refused hardware attempt stays in the log ahead of the reference one. The scene hook ran
    // once, so the fallback repeats the device creation and not the whole start-up.
    EXPECT_EQ(g_log, (Log{"Direct3DCreate9 31", "OneTimeSceneInit", "CreateDevice windowed 640x480",
                          "CreateDevice REF windowed 640x480", "InitDeviceObjects", "RestoreDeviceObjects"}));
    EXPECT_EQ(app.GetDeviceStats(), "REF (simulated pure hw vp)");
    // The reason for the failure and the notice of the switch share one box, without the exit
    // text, because the application goes on.
    EXPECT_EQ(Boxes(), (Log{"Generic application error. Enable\ndebug output for detailed information.\n\n"
                            "Switching to the reference rasterizer,\na software device that implements the entire\n"
                            "Direct3D feature set, but runs very slowly."}));
    EXPECT_TRUE(app.IsActive());

    // Missing media is no reason to try another device.
    g_log.clear();
    m_boxes.Clear();
    // The log was cleared before this call, so it collects the shut-down hooks too. That is why
    // the check below counts one line instead of comparing the whole list.
    CGeneral::GetInstance()->Shutdown();
    CTestApp media;
    media.m_initResult = D3DAPPERR_MEDIANOTFOUND;
    // Device creation works again while the reference device is still on offer, so a fallback
    // would be possible and the zero count below means something.
    CFakeDirect3D9::s_windowedResult = D3D_OK;
    EXPECT_EQ(media.Create(nullptr), D3DAPPERR_MEDIANOTFOUND);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "CreateDevice REF windowed 640x480"), 0);
    EXPECT_EQ(Boxes(), (Log{std::string("Could not load required media.") + kFatal}));
}

TEST_F(CD3DApplicationTest, AFailedInitDeletesWhatItMadeBeforeTheDeviceGoes)
{
    CTestApp app;
    app.m_initResult = E_FAIL;
    EXPECT_TRUE(FAILED(app.Create(nullptr)));
    // InvalidateDeviceObjects is absent because nothing was restored. The hooks work in pairs:
    // init is undone by delete, restore by invalidate. DeleteDeviceObjects runs even though init
    // failed, so it has to cope with objects that were made only in part.
    EXPECT_EQ(g_log, (Log{"Direct3DCreate9 31", "OneTimeSceneInit", "CreateDevice windowed 640x480",
                          "InitDeviceObjects", "DeleteDeviceObjects", "Release Direct3D"}));
}

TEST_F(CD3DApplicationTest, ErrorBoxesByKindAndSilenceAfterTheFirstFatalOne)
{
    CTestApp app;
    // The code comes back unchanged, which lets a caller show the box and return the failure in
    // one statement.
    EXPECT_EQ(app.DisplayErrorMsg(D3DAPPERR_NULLREFDEVICE, MSG_NONE), D3DAPPERR_NULLREFDEVICE);
    EXPECT_EQ(app.DisplayErrorMsg(D3DERR_NOTAVAILABLE, MSGWARN_SWITCHEDTOREF), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(app.DisplayErrorMsg(D3DAPPERR_RESETFAILED, MSGERR_APPMUSTEXIT), D3DAPPERR_RESETFAILED);
    EXPECT_EQ(app.DisplayErrorMsg(E_OUTOFMEMORY, MSGERR_APPMUSTEXIT), E_OUTOFMEMORY);
    EXPECT_EQ(app.DisplayErrorMsg(D3DAPP_FILE_NOT_FOUND, MSG_NONE), D3DAPP_FILE_NOT_FOUND);

    const auto& calls = m_boxes.Calls();
    // Five calls give three boxes: the two warnings do not silence anything, the reset failure is
    // the first fatal one, and the two calls after it show nothing.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].text, "Warning: Nothing will be rendered.\nThe reference rendering device was selected, "
                             "but your\ncomputer only has a reduced-functionality reference device\ninstalled.  "
                             "Install the DirectX SDK to get the full\nreference device.\n");
    EXPECT_EQ(calls[0].type & MB_ICONMASK, MB_ICONWARNING);
    EXPECT_EQ(calls[1].text, "Generic application error. Enable\ndebug output for detailed information.\n\n"
                             "Switching to the reference rasterizer,\na software device that implements the "
                             "entire\nDirect3D feature set, but runs very slowly.");
    EXPECT_EQ(calls[1].type & MB_ICONMASK, MB_ICONWARNING);
    EXPECT_EQ(calls[2].text, std::string("Could not reset the Direct3D device.") + kFatal);
    EXPECT_EQ(calls[2].type & MB_ICONMASK, MB_ICONERROR);
    for (const auto& call : calls) {
        EXPECT_EQ(call.caption, "dx9tarvin");
    }
}

TEST_F(CD3DApplicationTest, ErrorTextsOfTheRemainingCodes)
{
    const std::pair<HRESULT, const char*> cases[] = {
        {D3DAPPERR_NOWINDOWABLEDEVICES,
         "This application cannot run in a desktop\nwindow with the current display settings.\nPlease change your "
         "desktop settings to a\n16- or 32-bit display mode and re-run this\nsample."},
        {D3DAPPERR_NOHARDWAREDEVICE, "No hardware-accelerated Direct3D devices\nwere found."},
        {D3DAPPERR_HALNOTCOMPATIBLE,
         "This application requires functionality that is\nnot available on your Direct3D hardware\naccelerator."},
        {D3DAPPERR_NOWINDOWEDHAL, "Your Direct3D hardware accelerator cannot\nrender into a window.\nPress F2 while "
                                  "the app is running to see a\nlist of available devices and modes."},
        {D3DAPPERR_NODESKTOPHAL,
         "Your Direct3D hardware accelerator cannot\nrender into a window with the current\ndesktop display "
         "settings.\nPress F2 while the app is running to see a\nlist of available devices and modes."},
        {D3DAPPERR_NOHALTHISMODE,
         "This application requires functionality that is\nnot available on your Direct3D hardware\naccelerator "
         "with the current desktop display\nsettings.\nPress F2 while the app is running to see a\nlist of "
         "available devices and modes."},
        {D3DAPPERR_NONZEROREFCOUNT,
         "A D3D object has a non-zero reference\ncount (meaning things were not properly\ncleaned up)."},
        {E_OUTOFMEMORY, "Not enough memory."},
        {D3DAPPERR_MEDIANOTFOUND, "Could not load required media."},
        {D3DAPP_FILE_NOT_FOUND, "Could not load required media."},
    };
    // The texts come without the exit lines, which belong to the box and not to the code. The code
    // is printed in hex on a mismatch, to show which row of the table failed.
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(CD3DApplication::GetErrorText(code), text) << std::hex << code;
    }
}

TEST_F(CD3DApplicationTest, ALeakedDeviceReferenceIsReportedAtCleanUp)
{
    CTestApp app;
    ASSERT_EQ(app.Create(nullptr), S_OK);
    IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice();
    // This extra reference keeps the device alive past the application's own release, which is
    // what clean-up has to notice.
    device->AddRef();
    EXPECT_EQ(app.Cleanup3DEnvironment(), D3DAPPERR_NONZEROREFCOUNT);
    ASSERT_EQ(m_boxes.Calls().size(), 1u);
    EXPECT_EQ(m_boxes.Calls()[0].text,
              std::string("A D3D object has a non-zero reference\ncount (meaning things were not properly\n"
                          "cleaned up).") +
                  kFatal);
    // The device is forgotten even though it leaked, so later code cannot go on using it through
    // the singleton.
    EXPECT_EQ(CGeneral::GetInstance()->GetDevice(), nullptr);
    // Gives back the extra reference taken above.
    device->Release();
}

TEST_F(CD3DApplicationTest, PausesNest)
{
    CTestApp app;
    ASSERT_EQ(app.Create(nullptr), S_OK);
    CFrameworkTimer* timer = CFrameworkTimer::GetInstance();
    struct Step {
        bool pause;
        bool active;
        bool timerStopped;
    };
    // The pause count goes 1, 2, 1, 0, stays at 0 for the surplus resume, then 1, 0. If the
    // surplus took it to -1, the next pause would only bring it back to 0 and leave the
    // application active.
    const Step steps[] = {
        {true, false, true}, {true, false, true},  {false, false, true}, {false, true, false},
        // A surplus resume keeps the application active and the next pause still counts.
        {false, true, false}, {true, false, true}, {false, true, false},
    };
    int index = 0;
    for (const Step& step : steps) {
        app.Pause(step.pause);
        EXPECT_EQ(app.IsActive(), step.active) << "step " << index;
        EXPECT_EQ(timer->IsStopped(), step.timerStopped) << "step " << index;
        ++index;
    }

    // Without frame moving the timer is left alone.
    app.SetFrameMoving(false);
    app.Pause(true);
    // Shows that neither switching frame moving off nor pausing in that state stops the timer.
    EXPECT_FALSE(timer->IsStopped());
    app.Pause(false);
}

TEST_F(CD3DApplicationTest, OneFrameMovesRendersAndPresents)
{
    CTestApp app;
    ASSERT_EQ(app.Create(nullptr), S_OK);
    CRecordingDevice* device = CFakeDirect3D9::s_lastDevice;
    CGeneral* general = CGeneral::GetInstance();

    // No time has passed since the timer started: no frame.
    g_log.clear();
    // Drops the calls recorded during creation, so that the trace holds those of the frame alone.
    device->ClearTrace();
    EXPECT_EQ(app.Render3DEnvironment(), S_OK);
    EXPECT_TRUE(g_log.empty());

    // 20 ms on the clock become the 0.02 seconds expected below, both as elapsed time and as total
    // time.
    g_now += 20;
    EXPECT_EQ(app.Render3DEnvironment(), S_OK);
    EXPECT_EQ(g_log, (Log{"FrameMove", "Render"}));
    EXPECT_EQ(device->TraceText(), "Present");
    EXPECT_FLOAT_EQ(app.GetElapsedTime(), 0.02f);
    EXPECT_FLOAT_EQ(app.GetTime(), 0.02f);

    // Nothing at all while a loader thread holds the device.
    g_log.clear();
    device->ClearTrace();
    // The clock moves on below, so a skipped frame can be due to this flag and not to a lack of
    // elapsed time.
    general->SetStageLoaderRunning(TRUE);
    g_now += 20;
    EXPECT_EQ(app.Render3DEnvironment(), S_OK);
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(device->Trace().empty());
    general->SetStageLoaderRunning(FALSE);

    // With the timer stopped the scene still renders, but does not move.
    app.SetFrameMoving(false);
    g_now += 20;
    EXPECT_EQ(app.Render3DEnvironment(), S_OK);
    EXPECT_EQ(g_log, (Log{"Render"}));
    EXPECT_EQ(device->TraceText(), "Present");
}

TEST_F(CD3DApplicationTest, StatisticsAreRebuiltAtMostOnceASecond)
{
    CTestApp app;
    ASSERT_EQ(app.Create(nullptr), S_OK);
    EXPECT_EQ(app.GetFrameStats(), "");
    // The first frame reports at once (the span counts from the clock's zero).
    g_now += 20;
    app.Render3DEnvironment();
    // One frame over a span of 1.02 s (the clock started at 1000 ms and moved by 20) is 0.98
    // frames per second.
    EXPECT_EQ(app.GetFrameStats(), "0.98 fps (640x480), X8R8G8B8 (D24S8)");

    // 40 frames of 25 ms make exactly one second: not more than one, so no report yet.
    for (int i = 0; i < 40; ++i) {
        g_now += 25;
        app.Render3DEnvironment();
    }
    EXPECT_EQ(app.GetFrameStats(), "0.98 fps (640x480), X8R8G8B8 (D24S8)");
    g_now += 25;
    app.Render3DEnvironment();
    // The report comes with the 41st frame: 41 frames in 41 x 25 ms = 1.025 s make 40.00.
    EXPECT_EQ(app.GetFrameStats(), "40.00 fps (640x480), X8R8G8B8 (D24S8)");
    EXPECT_FLOAT_EQ(app.GetFPS(), 40.0f);
}

TEST_F(CD3DApplicationTest, ResetRecreatesTheDeviceAndRestoresTwice)
{
    CTestApp app;
    ASSERT_EQ(app.Create(nullptr), S_OK);
    // Repeated to show that a reset leaves the application in a state from which the next one runs
    // the same way.
    for (int i = 0; i < 3; ++i) {
        g_log.clear();
        ASSERT_EQ(app.Reset3DEnvironment(), S_OK);
        // The Direct3D object is neither released nor made again. Restore runs twice with no
        // invalidate in between, so a restore hook must replace what it holds or it leaks.
        EXPECT_EQ(g_log, (Log{"InvalidateDeviceObjects", "DeleteDeviceObjects", "CreateDevice windowed 640x480",
                              "InitDeviceObjects", "RestoreDeviceObjects", "RestoreDeviceObjects"}));
        EXPECT_TRUE(app.IsDeviceObjectsRestored());
        EXPECT_EQ(CGeneral::GetInstance()->GetDevice(), CFakeDirect3D9::s_lastDevice);
    }
    EXPECT_TRUE(m_boxes.Calls().empty());

    // With the timer stopped, a device change still runs one frame move.
    app.SetFrameMoving(false);
    g_log.clear();
    ASSERT_EQ(app.Reset3DEnvironment(), S_OK);
    g_log.clear();
    app.Render3DEnvironment();
    app.Render3DEnvironment();
    // The clock did not move for either call, so the rule that skips a frame without elapsed time
    // does not hold while frame moving is off. The single move is used up by the first frame.
    EXPECT_EQ(g_log, (Log{"FrameMove", "Render", "Render"}));
}

TEST_F(CD3DApplicationTest, FullscreenTogglesTearTheDeviceDown)
{
    CTestApp app;
    ASSERT_EQ(app.Create(nullptr), S_OK);

    g_log.clear();
    ASSERT_EQ(app.ToggleFullscreen(), S_OK);
    EXPECT_FALSE(app.IsWindowed());
    // Fullscreen runs at the desktop's mode with its refresh rate.
    EXPECT_EQ(g_log, (Log{"InvalidateDeviceObjects", "DeleteDeviceObjects", "CreateDevice fullscreen 1280x1024",
                          "InitDeviceObjects", "RestoreDeviceObjects"}));
    EXPECT_EQ(CFakeDirect3D9::s_lastParams.FullScreen_RefreshRateInHz, 60u);
    EXPECT_TRUE(app.IsActive());

    // Focus lost while fullscreen: back to windowed at the old size.
    g_log.clear();
    ASSERT_EQ(app.ForceWindowed(), S_OK);
    EXPECT_TRUE(app.IsWindowed());
    EXPECT_EQ(g_log, (Log{"InvalidateDeviceObjects", "DeleteDeviceObjects", "CreateDevice windowed 640x480",
                          "InitDeviceObjects", "RestoreDeviceObjects"}));
    EXPECT_TRUE(app.IsActive());

    // Windowed already: nothing.
    g_log.clear();
    EXPECT_EQ(app.ForceWindowed(), S_OK);
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(m_boxes.Calls().empty());
}

TEST_F(CD3DApplicationTest, AFailedFullscreenToggleReturnsToWindowedAndReports)
{
    CTestApp app;
    ASSERT_EQ(app.Create(nullptr), S_OK);
    // Windowed creation still succeeds, so the way back works; the toggle nevertheless answers
    // failure and reports it.
    CFakeDirect3D9::s_fullscreenResult = D3DERR_NOTAVAILABLE;
    EXPECT_EQ(app.ToggleFullscreen(), D3DAPPERR_RESETFAILED);
    EXPECT_TRUE(app.IsWindowed());
    // The stored settings have to return to windowed along with the state, or the two would
    // disagree about the current mode.
    EXPECT_TRUE(app.GetSettings().IsWindowed);
    EXPECT_EQ(Boxes(), (Log{std::string("Could not reset the Direct3D device.") + kFatal}));
}

TEST_F(CD3DApplicationTest, TheSettingsDialogsChoiceRecreatesTheDevice)
{
    CTestApp app;
    ASSERT_EQ(app.Create(nullptr), S_OK);
    CScriptedDialogHost host;

    // Cancelling must leave the device alone, which the empty log below confirms.
    host.Expect<CD3DSettingsDlg>([](CDialog& dialog) { dialog.ClickButton(IDCANCEL); });
    g_log.clear();
    EXPECT_EQ(app.UserSelectNewDevice(), S_OK);
    EXPECT_TRUE(g_log.empty());

    // Fullscreen in another mode than the desktop's.
    host.Expect<CD3DSettingsDlg>([](CDialog& dialog) {
        // Entry 1 is fullscreen and entry 0, used further down, is windowed.
        dialog.ChooseComboEntry(CD3DSettingsDlg::IDC_WINDOWMODE, 1);
        dialog.ChooseComboEntry(CD3DSettingsDlg::IDC_DISPLAYMODE, 0);
        dialog.ClickButton(IDOK);
    });
    EXPECT_EQ(app.UserSelectNewDevice(), S_OK);
    EXPECT_EQ(g_log, (Log{"InvalidateDeviceObjects", "DeleteDeviceObjects", "CreateDevice fullscreen 800x600",
                          "InitDeviceObjects", "RestoreDeviceObjects"}));
    EXPECT_FALSE(app.IsWindowed());

    // From fullscreen the program first returns to windowed mode, then asks.
    host.Expect<CD3DSettingsDlg>([](CDialog& dialog) {
        dialog.ChooseComboEntry(CD3DSettingsDlg::IDC_WINDOWMODE, 0);
        dialog.ClickButton(IDOK);
    });
    g_log.clear();
    EXPECT_EQ(app.UserSelectNewDevice(), S_OK);
    const Log windowed = {"InvalidateDeviceObjects", "DeleteDeviceObjects", "CreateDevice windowed 640x480",
                          "InitDeviceObjects", "RestoreDeviceObjects"};
    // Two full re-creations are expected: one for leaving fullscreen before the dialog opens, one
    // for applying the choice, even though that choice is windowed again.
    Log twice = windowed;
    twice.insert(twice.end(), windowed.begin(), windowed.end());
    EXPECT_EQ(g_log, twice);
    EXPECT_TRUE(app.IsWindowed());
    // Nothing left waiting means that each of the three scripted dialogs was opened.
    EXPECT_EQ(host.PendingResponders(), 0u);
    EXPECT_TRUE(m_boxes.Calls().empty());
}

TEST(CFrameworkTimer, RunsStopsAndStepsOnTheClock)
{
    DWORD now = 5000;
    // The function refers to a local variable, so it has to be taken out again before the test
    // returns.
    SetClockForTests([&now] { return now; });
    CFrameworkTimer timer;
    timer.Start();   // application time starts at 0
    EXPECT_DOUBLE_EQ(timer.GetAppTime(), 0.0);
    now += 250;
    EXPECT_DOUBLE_EQ(timer.GetAppTime(), 0.25);
    // Reading the elapsed time also restarts its span, which is why the second read gives 0.
    // Reading the application time changes nothing.
    EXPECT_DOUBLE_EQ(timer.GetElapsedTime(), 0.25);
    EXPECT_DOUBLE_EQ(timer.GetElapsedTime(), 0.0);
    // Absolute time is the clock itself in seconds: 5000 + 250 ms.
    EXPECT_DOUBLE_EQ(timer.GetAbsoluteTime(), 5.25);

    // Stopped: time stands still and the stopped span never counts.
    timer.Stop();
    now += 1000;
    EXPECT_TRUE(timer.IsStopped());
    EXPECT_DOUBLE_EQ(timer.GetAppTime(), 0.25);
    EXPECT_DOUBLE_EQ(timer.GetElapsedTime(), 0.0);
    // Moves a stopped timer on by a fixed tenth of a second: 0.25 becomes 0.35 although the clock
    // has run a full second.
    timer.Advance();
    EXPECT_DOUBLE_EQ(timer.GetAppTime(), 0.35);
    EXPECT_DOUBLE_EQ(timer.GetElapsedTime(), 0.1);
    timer.Start();
    // Starting again begins a new span, so neither the stopped second nor the advance turns up as
    // elapsed time.
    EXPECT_DOUBLE_EQ(timer.GetElapsedTime(), 0.0);
    now += 50;
    EXPECT_DOUBLE_EQ(timer.GetAppTime(), 0.4);   // the advance counts, the stop does not
    EXPECT_DOUBLE_EQ(timer.GetElapsedTime(), 0.05);

    // Across the wrap of the millisecond clock.
    now = 0xFFFFFF00u;
    timer.Reset();
    // The 32-bit sum wraps to 0x100. Unsigned subtraction of the start still gives 0x200 = 512 ms,
    // where a signed or wider difference would go wrong.
    now += 0x200;
    EXPECT_DOUBLE_EQ(timer.GetAppTime(), 0.512);
    EXPECT_DOUBLE_EQ(timer.GetElapsedTime(), 0.512);
    SetClockForTests({});
}

// ---- On the GL device (needs a display; runs under xvfb) ----

namespace {

using IsObjectFn = unsigned char (*)(unsigned int);

// Counts the GL texture and buffer objects alive in the current context.
struct GlCounts {
    int textures = 0;
    int buffers = 0;
    // Lets one EXPECT_EQ compare both counts at once.
    bool operator==(const GlCounts&) const = default;
};

// Google Test finds this by argument-dependent lookup, so it has to stay in the namespace of
// GlCounts. Without it a failed comparison would print raw bytes.
void PrintTo(const GlCounts& counts, std::ostream* out)
{
    *out << counts.textures << " textures, " << counts.buffers << " buffers";
}

// Asks GL about each name in a fixed range, so objects with names of 2048 and up go uncounted. It
// needs a current context, and the entry points are looked up once, on the first call. Name 0 is
// reserved and left out.
GlCounts CountGlObjects()
{
    static const auto isTexture = reinterpret_cast<IsObjectFn>(SDL_GL_GetProcAddress("glIsTexture"));
    static const auto isBuffer = reinterpret_cast<IsObjectFn>(SDL_GL_GetProcAddress("glIsBuffer"));
    GlCounts counts;
    for (unsigned int name = 1; name < 2048; ++name) {
        counts.textures += isTexture(name) ? 1 : 0;
        counts.buffers += isBuffer(name) ? 1 : 0;
    }
    return counts;
}

// Keeps a texture from init to delete and a vertex buffer from restore to invalidate,
// replacing what exists, as every restore hook must (a reset restores twice).
class CGlTestApp : public CD3DApplication {
public:
    explicit CGlTestApp(HWND window)
    {
        SetDeviceWindow(window);
        SetCreationSize(640, 480);
        m_d3dEnumeration.AppUsesDepthBuffer = true;
    }
    // Covers a test that ends early, before the invalidate and delete hooks have run.
    ~CGlTestApp() override { Release(); }

    HRESULT InitDeviceObjects() override
    {
        g_log.push_back("InitDeviceObjects");
        if (m_texture) {
            m_texture->Release();
            m_texture = nullptr;
        }
        // A level count of 0 asks for the full mipmap chain, 16x16 down to 1x1.
        HRESULT hr = Device()->CreateTexture(16, 16, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_texture, nullptr);
        D3DLOCKED_RECT locked{};
        // Filling a level uploads it, so the GL object exists from here on.
        if (SUCCEEDED(hr) && SUCCEEDED(m_texture->LockRect(0, &locked, nullptr, 0))) {
            m_texture->UnlockRect(0);
        }
        return hr;
    }
    HRESULT RestoreDeviceObjects() override
    {
        g_log.push_back("RestoreDeviceObjects");
        // A re-created device starts without the states set on the old one, so they are set with
        // every restore.
        CGeneral::GetInstance()->SetDefaultRenderStates();
        // The second restore of a reset finds the buffer of the first one here. Overwriting the
        // pointer would leak it and upset the object counts.
        if (m_buffer) {
            m_buffer->Release();
            m_buffer = nullptr;
        }
        // Three vertices of 28 bytes: 16 for the transformed position, 4 for the colour and 8 for
        // one pair of texture coordinates. The default pool ties the buffer to the device, so it
        // is released in the invalidate hook.
        HRESULT hr = Device()->CreateVertexBuffer(3 * 28, D3DUSAGE_WRITEONLY, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, D3DPOOL_DEFAULT, &m_buffer, nullptr);
        void* data = nullptr;
        // An offset and size of 0 lock the whole buffer.
        if (SUCCEEDED(hr) && SUCCEEDED(m_buffer->Lock(0, 0, &data, 0))) {
            m_buffer->Unlock();
        }
        return hr;
    }
    HRESULT InvalidateDeviceObjects() override
    {
        g_log.push_back("InvalidateDeviceObjects");
        if (m_buffer) {
            m_buffer->Release();
            m_buffer = nullptr;
        }
        return S_OK;
    }
    HRESULT DeleteDeviceObjects() override
    {
        g_log.push_back("DeleteDeviceObjects");
        if (m_texture) {
            m_texture->Release();
            m_texture = nullptr;
        }
        return S_OK;
    }

private:
    static IDirect3DDevice9* Device() { return CGeneral::GetInstance()->GetDevice(); }
    // Does the work of both clean-up hooks without logging, and clears the pointers so that a
    // repeated call does nothing.
    void Release()
    {
        if (m_buffer) {
            m_buffer->Release();
        }
        if (m_texture) {
            m_texture->Release();
        }
        m_buffer = nullptr;
        m_texture = nullptr;
    }

    // Both members own one reference each; null means there is nothing to release.
    IDirect3DTexture9* m_texture = nullptr;
    IDirect3DVertexBuffer9* m_buffer = nullptr;
};

} // namespace

TEST(CD3DApplicationGl, ResizesAndFullscreenTogglesRecreateWithoutLeaks)
{
    CRecordingMessageBoxHost boxes;
    CAppWindow window;
    if (!window.Create(640, 480, TRUE)) {
        GTEST_SKIP() << "no display";
    }
    PinGlDriver();
    // Null selects the built-in factory, which yields the GL device. The expected lists below
    // therefore have no CreateDevice lines.
    CD3DApplication::SetDirect3DFactory(nullptr);
    CGeneral* general = CGeneral::GetInstance();
    {
        CGlTestApp app(window.GetHwnd());
        g_log.clear();
        ASSERT_EQ(app.Create(nullptr), S_OK);
        EXPECT_EQ(g_log, (Log{"InitDeviceObjects", "RestoreDeviceObjects"}));
        ASSERT_NE(general->GetDevice(), nullptr);
        // Compares the first 12 characters because the adapter's name after the colon depends on
        // the machine.
        EXPECT_EQ(app.GetDeviceStats().Left(12), "HAL (hw vp):");
        // Taken after start-up as the baseline, so objects that the device makes for itself are
        // included and each later count has to equal it exactly.
        const GlCounts start = CountGlObjects();
        EXPECT_GE(start.textures, 1);
        EXPECT_GE(start.buffers, 1);

        const int sizes[][2] = {{800, 600}, {640, 480}};
        int resized = 0;
        // Even rounds ask for 800x600 and odd ones for 640x480. The window starts at 640x480, so
        // every round asks for a change.
        for (int i = 0; i < 10; ++i) {
            const int* size = sizes[i % 2];
            ASSERT_TRUE(window.SetClientSize(size[0], size[1]));
            window.PumpEvents();
            int width = 0;
            int height = 0;
            window.GetClientSize(width, height);
            g_log.clear();
            ASSERT_EQ(app.HandlePossibleSizeChange(), S_OK) << i;
            // A window manager may refuse a size or grant another one. The hook order is checked
            // just for sizes that were taken, while the object counts must hold either way.
            if (width == size[0] && height == size[1]) {
                ++resized;
                EXPECT_EQ(g_log, (Log{"InvalidateDeviceObjects", "DeleteDeviceObjects", "InitDeviceObjects",
                                      "RestoreDeviceObjects", "RestoreDeviceObjects"}))
                    << i;
                EXPECT_EQ(app.GetBackBufferDesc()->Width, static_cast<UINT>(width));
                EXPECT_EQ(app.GetBackBufferDesc()->Height, static_cast<UINT>(height));
            }
            EXPECT_EQ(CountGlObjects(), start) << "resize " << i;
        }
        // Without this the loop could pass having checked no re-creation at all.
        EXPECT_GT(resized, 0) << "the window never took a new size";

        for (int i = 0; i < 10; ++i) {
            g_log.clear();
            ASSERT_EQ(app.ToggleFullscreen(), S_OK) << i;
            // Round 0 enters fullscreen and round 1 leaves it, so after ten toggles the
            // application is windowed again.
            EXPECT_EQ(app.IsWindowed(), i % 2 == 1);
            EXPECT_EQ(g_log, (Log{"InvalidateDeviceObjects", "DeleteDeviceObjects", "InitDeviceObjects",
                                  "RestoreDeviceObjects"}))
                << i;
            EXPECT_TRUE(app.IsActive());
            EXPECT_EQ(CountGlObjects(), start) << "toggle " << i;
        }
        EXPECT_TRUE(app.IsWindowed());

        // Frames still run on the re-created device.
        g_log.clear();
        // This test runs on the real clock, and a frame without elapsed time is skipped, so a
        // little time has to pass first.
        Sleep(2);
        EXPECT_EQ(app.Render3DEnvironment(), S_OK);
        EXPECT_TRUE(boxes.Calls().empty());
        // The device goes while its window still exists; the window is destroyed after the
        // application has left its scope.
        general->Shutdown();
        EXPECT_EQ(general->GetDevice(), nullptr);
    }
    window.Destroy();
}
