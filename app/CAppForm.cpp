#include "app/CAppForm.h"

#include "app/CAppFrameWnd.h"
#include "app/CModSelectorDlg.h"
#include "core/CDataFileReport.h"
#include "core/CTimeCounter.h"
#include "core/DataLine.h"
#include "core/DataPath.h"
#include "core/DebugUtil.h"
#include "core/IniFile.h"
#include "core/MathUtil.h"
#include "editor/CMapEditor.h"
#include "engine/CCheat.h"
#include "engine/CForceManager.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CInputDevices.h"
#include "engine/CMp3.h"
#include "engine/CScene.h"
#include "engine/CSceneManager.h"
#include "engine/CSoundEffect.h"
#include "engine/CStage.h"
#include "engine/CStageManager.h"
#include "entity/CEntityManager.h"
#include "platform/fs/HostPath.h"
#include "platform/win32/MessageBox.h"
#include "render/CBoneManager.h"
#include "render/CDynamicModelManager.h"
#include "render/CFieldLoader.h"
#include "render/CMotionManager.h"
#include "render/CPartsManager.h"
#include "render/CTextFont.h"
#include "render/CTextureManager.h"
#include "ui/CConsoleView.h"
#include "ui/CHighEditManager.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

CAppForm* g_form = nullptr;
std::function<void()> g_splashHook;

// The spans of CTimeCounter that the frame loop fills; the world render fills the ones after.
constexpr int SpanBeforeScene = 0;
constexpr int SpanScene = 1;
constexpr int SpanAfterScene = 2;
constexpr int SpanRenderFirst = 3;

// A MOD folder is a plain sub-folder of the program folder: no separator, not "." or "..".
BOOL IsPlainFolderName(const CString& name)
{
    if (name.IsEmpty() || name == "." || name == "..") {
        return FALSE;
    }
    return name.FindOneOf("\\/:") < 0 ? TRUE : FALSE;
}

CString RemoveSurroundingQuotes(const CString& text)
{
    CString result = text;
    if (result.GetLength() >= 1 && result[0] == '"') {
        result.Delete(0);
    }
    if (result.GetLength() >= 1 && result[result.GetLength() - 1] == '"') {
        result.Delete(result.GetLength() - 1);
    }
    return result;
}

}  // namespace

CAppForm::CAppForm(const CStringArray& arguments, CAppFrameWnd* frame)
    : m_pFrame(frame)
{
    g_form = this;
    SetCreationSize(640, 480);
    SetWindowTitle("dx9tarvin");
    m_d3dEnumeration.AppUsesDepthBuffer = TRUE;

    CGeneral* general = CGeneral::GetInstance();
    const CString ini = GetIniPath();
    const CString shownIni = "tarvin.ini";
    // A file that does not read as settings is named once here; every key then reads as its
    // default, and the file keeps its bytes (nothing writes it).
    CString iniReason;
    const IniFileState iniState = CheckIniFile(ini, &iniReason);
    if (iniState == IniFileState::NotSettings) {
        CString message;
        message.Format("Settings : %s is not read, %s: the defaults are used and the file is left as it is",
                       shownIni.GetString(), iniReason.GetString());
        general->AddMessage(message);
    } else if (iniState == IniFileState::Settings) {
        // Lines no setting is read from (a header cut short or misspelt) are named; their
        // settings read as defaults, and a write leaves them as they are.
        CDataFileReport report("Settings file", "Settings line", shownIni);
        CheckIniLines(ini, report);
        for (const CString& line : report.GetLines())
            general->AddMessage(line);
    }
    const auto setting = [&](const char* section, const char* key, const char* defaultText) {
        return iniState == IniFileState::NotSettings ? CString(defaultText)
                                                     : ReadIniString(ini, section, key, defaultText);
    };
    int width = ParseInt(setting("Screen", "Width", "640"));
    int height = ParseInt(setting("Screen", "Height", "480"));
    // A size the device cannot draw would crash the GL driver or wrap in the window system.
    const int largest = GetLargestScreenSize();
    if (width < 1 || width > largest || height < 1 || height > largest) {
        CString message;
        message.Format("Invalid screen size : %d x %d (1 to %d)", width, height, largest);
        general->AddMessage(message);
        width = 640;
        height = 480;
    }
    general->SetScreenWidth(width);
    general->SetScreenHeight(height);
    general->SetResizePending(TRUE);

    general->SetModFolder(ChooseModFolder(arguments));
    const CString scenario = setting("Scenario", "Default", "");
    general->SetScenarioFolder(scenario);
    general->SetMapFolder("!");
    // A save the last run was stopped in the middle of is finished before any slot is read.
    CSceneManager::FinishInterruptedSaves();

    // Without the file, or without the key, the scenario folder is the program folder.
    if (iniState == IniFileState::NotSettings) {
        m_strScenarioOrigin.Format("[Scenario] Default is not read: %s is not a settings file (%s), so the scenario "
                                   "folder is the program folder. The file is left as it is.",
                                   shownIni.GetString(), iniReason.GetString());
    } else if (!FileExists(ini)) {
        m_strScenarioOrigin.Format("[Scenario] Default is not set: there is no %s, so the scenario folder is "
                                   "the program folder.",
                                   shownIni.GetString());
    } else if (scenario.IsEmpty()) {
        m_strScenarioOrigin.Format("[Scenario] Default is not set in %s, so the scenario folder is the program "
                                   "folder.",
                                   shownIni.GetString());
    } else {
        m_strScenarioOrigin.Format("The scenario folder is named by [Scenario] Default=%s in %s.",
                                   scenario.GetString(), shownIni.GetString());
    }
}

CAppForm::~CAppForm()
{
    // The loader threads use the device and the world until they clear their flags; the
    // shut-down releases GL objects, so the context a loader handed back is taken first.
    while (!CSceneManager::ReclaimContext()) {
        Sleep(1);
    }
    // The scene and its open menu go while everything they touch still lives: left to the
    // scene manager's own end, an editor menu still open would reach the map editor after
    // the program's end had destroyed it.
    if (CSceneManager* scenes = CSceneManager::GetBuiltInstance()) {
        scenes->DeleteScene();
    }
    FinalCleanup();
    if (g_form == this) {
        g_form = nullptr;
    }
}

CAppForm* CAppForm::GetInstance()
{
    return g_form;
}

int CAppForm::GetLargestScreenSize() const
{
    int largest = MaxScreenSize;
    const int device = m_pFrame != nullptr ? m_pFrame->GetWindow().GetMaxRenderSize() : 0;
    if (device > 0 && device < largest) {
        largest = device;
    }
    return largest;
}

void CAppForm::SetSplashHook(std::function<void()> hook)
{
    g_splashHook = std::move(hook);
}

CString CAppForm::ChooseModFolder(const CStringArray& arguments, BOOL* selectorShown)
{
    if (selectorShown != nullptr) {
        *selectorShown = FALSE;
    }
    CString folder;
    for (int i = 0; i < arguments.GetSize(); ++i) {
        const CString argument = RemoveSurroundingQuotes(arguments[i]);
        if (argument.Left(4) == "mod=") {
            folder = argument.Mid(4);
        }
    }
    if (folder.IsEmpty()) {
        folder = ReadIniString(GetIniPath(), "Mod", "Folder", "");
    }
    if (!folder.IsEmpty()) {
        // The name becomes a path component of every data lookup: it must stay inside the
        // program folder.
        if (!IsPlainFolderName(folder)) {
            CString message;
            message.Format("Invalid MOD folder : %s", folder.GetString());
            CGeneral::GetInstance()->AddMessage(message);
            folder.Empty();
        }
        return folder;
    }

    CModSelectorDlg selector;
    if (selector.GetModCount() > 1) {
        if (selectorShown != nullptr) {
            *selectorShown = TRUE;
        }
        if (selector.DoModal() == IDOK) {
            folder = selector.GetChosenFolder();
        } else {
            CGeneral::GetInstance()->SetQuitRequest(1);
        }
    }
    return folder;
}

BOOL CAppForm::OnInitialUpdate()
{
    CGeneral* general = CGeneral::GetInstance();
    if (m_pFrame != nullptr) {
        m_hwndTopLevel = m_pFrame->GetSafeHwnd();
        m_hwndRender = m_hwndTopLevel;
        m_hwndFullscreen = m_hwndTopLevel;
    }
    // port: one window serves both modes, so it is the device and the focus window.
    SetDeviceWindow(m_hwndRender);
    SetFocusWindow(m_hwndFullscreen);

    if (FAILED(Create(nullptr))) {
        return FALSE;
    }

    if (general->GetDevice() != nullptr) {
        CFieldLoader* loader = CFieldLoader::GetInstance();
        loader->Start("splash.bmp");
        CTextureManager::GetInstance()->SetTexture(loader->GetImageName());
        loader->Draw();
        if (g_splashHook) {
            g_splashHook();
        }
    }
    if (general->GetDevice() != nullptr) {
        CCheat::GetInstance()->LoadCheatFile();
    }
    return IsActive() ? TRUE : FALSE;
}

BOOL CAppForm::PreTranslateMessage(const WindowEvent& event)
{
    CHighEditManager* widgets = CHighEditManager::GetInstance();
    switch (event.type) {
    case WindowEventType::MouseMove: {
        float x = static_cast<float>(event.x);
        float y = static_cast<float>(event.y);
        // port: one window serves windowed and fullscreen (at the desktop's size), so the
        // pointer is given in units of the configured size the widgets divide by.
        int width = 0;
        int height = 0;
        if (m_pFrame != nullptr) {
            m_pFrame->GetWindow().GetClientSize(width, height);
        }
        CGeneral* general = CGeneral::GetInstance();
        if (width > 0 && height > 0) {
            x = x * static_cast<float>(general->GetScreenWidth()) / static_cast<float>(width);
            y = y * static_cast<float>(general->GetScreenHeight()) / static_cast<float>(height);
        }
        widgets->SetMousePosition(x, y);
        return FALSE;
    }
    case WindowEventType::LButtonDown:
        widgets->OnLButtonDown();
        return FALSE;
    case WindowEventType::LButtonUp:
        widgets->OnLButtonUp();
        return FALSE;
    case WindowEventType::LButtonDblClk:
        widgets->OnLButtonDblClk();
        return FALSE;
    case WindowEventType::RButtonDown:
    case WindowEventType::RButtonDblClk:
        widgets->OnRButtonDown();
        return FALSE;
    case WindowEventType::RButtonUp:
        widgets->OnRButtonUp();
        return FALSE;
    case WindowEventType::Char:
        return TRUE;
    case WindowEventType::KeyDown:
    case WindowEventType::KeyUp:
        // With Alt held these are system keys: swallowed, so Alt opens no system menu.
        return event.alt ? TRUE : FALSE;
    case WindowEventType::MciNotify:
        // The music ended or was interrupted: a looping piece that ended normally restarts.
        CMp3::GetInstance()->OnPlayNotify(event.mciFlags, event.mciDevice);
        return FALSE;
    default:
        return FALSE;
    }
}

// ---- The Direct3D application's hooks ----

HRESULT CAppForm::ConfirmDevice(D3DCAPS9* /*caps*/, DWORD /*behavior*/, D3DFORMAT /*adapterFormat*/,
                                D3DFORMAT /*backBufferFormat*/)
{
    return S_OK;
}

HRESULT CAppForm::OneTimeSceneInit()
{
    CGeneral* general = CGeneral::GetInstance();
    CInput::GetInstance()->Create(m_hwndTopLevel);
    CSoundEffect::GetInstance()->Create(m_hwndTopLevel);
    if (general->GetQuitRequest() != 0 && m_pFrame != nullptr) {
        m_pFrame->PostClose();
    }

    CStageManager* stages = CStageManager::GetInstance();
    CAppWindow* window = m_pFrame != nullptr ? &m_pFrame->GetWindow() : nullptr;
    const CString iconFile = stages->GetIconFile();
    const CString iconPath = iconFile.IsEmpty() ? CString() : ResolveRootDataPath(iconFile);
    if (!iconPath.IsEmpty()) {
        general->DestroyWindowIcon();
        HICON icon = ExtractIconA(nullptr, iconPath, 0);
        if (icon != nullptr) {
            if (window != nullptr) {
                window->SetIcon(icon);
            }
            general->SetWindowIcon(icon);
        }
    }
    if (window != nullptr) {
        window->SetTitle(stages->GetTitle());
    }
    return S_OK;
}

HRESULT CAppForm::InitDeviceObjects()
{
    CGeneral* general = CGeneral::GetInstance();
    general->SetCaps(GetCaps());
    general->SetBackBufferDesc(GetBackBufferDesc());
    general->SetTopLevelWindow(m_hwndTopLevel);
    general->SetDeviceWindow(GetDeviceWindow());
    // GDI text goes onto the back buffer between frames.
    SetDialogBoxMode(true);
    return S_OK;
}

HRESULT CAppForm::RestoreDeviceObjects()
{
    CGeneral::GetInstance()->SetDefaultRenderStates();
    CTextureManager::GetInstance()->ReleaseTextures();
    CPartsManager::GetInstance()->CreateBuffers();
    CDynamicModelManager::GetInstance()->CreateBuffers();
    return S_OK;
}

HRESULT CAppForm::InvalidateDeviceObjects()
{
    return S_OK;
}

HRESULT CAppForm::DeleteDeviceObjects()
{
    CPartsManager::GetInstance()->ReleaseBuffers();
    CTextureManager::GetInstance()->ReleaseTextures();
    CDynamicModelManager::GetInstance()->ReleaseBuffers();
    CGeneral* general = CGeneral::GetInstance();
    general->SetCaps(nullptr);
    general->SetBackBufferDesc(nullptr);
    general->SetTopLevelWindow(nullptr);
    general->SetDeviceWindow(nullptr);
    return S_OK;
}

HRESULT CAppForm::FinalCleanup()
{
    CGeneral::GetInstance()->Shutdown();
    return S_OK;
}

HRESULT CAppForm::AdjustWindowForChange()
{
    // port: the one window changes mode itself; the input devices follow it either way.
    const HWND window = IsWindowed() ? m_hwndTopLevel : m_hwndFullscreen;
    SetDeviceWindow(IsWindowed() ? m_hwndRender : m_hwndFullscreen);
    if (window != nullptr) {
        CInputDevices::GetInstance()->SetFocus(window);
    }
    return S_OK;
}

void CAppForm::Pause(bool pause)
{
    // Changes buffered while paused must not come out as presses afterwards.
    for (TDeviceInfo& info : CInputDevices::GetInstance()->GetDevices()) {
        if (info.pdwParam != nullptr) {
            std::memset(info.pdwParam, 0, sizeof(DWORD) * CInput::ACTION_COUNT);
        }
    }
    CD3DApplication::Pause(pause);
}

void CAppForm::RequestToggleFullscreen()
{
    if (CGeneral::GetInstance()->IsLoaderRunning()) {
        return;
    }
    ToggleFullscreen();
}

// ---- Window commands ----

void CAppForm::ApplyScreenSize()
{
    CGeneral* general = CGeneral::GetInstance();
    if (!general->IsResizePending()) {
        return;
    }
    general->SetResizePending(FALSE);
    // port: there is no menu bar or border to add: the window layer sizes the client area.
    if (m_pFrame != nullptr) {
        m_pFrame->GetWindow().SetClientSize(general->GetScreenWidth(), general->GetScreenHeight());
    }
    HandlePossibleSizeChange();
}

void CAppForm::CycleScreenSize(BOOL backwards)
{
    CGeneral* general = CGeneral::GetInstance();
    int row = ScreenSizeCount;
    for (int i = 0; i < ScreenSizeCount; ++i) {
        if (ScreenSizes[i][0] == general->GetScreenWidth() &&
            ScreenSizes[i][1] == general->GetScreenHeight()) {
            row = i;
            break;
        }
    }
    if (backwards) {
        row = row - 1 < 0 ? ScreenSizeCount - 1 : row - 1;
    } else {
        row = row + 1 >= ScreenSizeCount ? 0 : row + 1;
    }
    general->SetScreenWidth(ScreenSizes[row][0]);
    general->SetScreenHeight(ScreenSizes[row][1]);
    general->SetResizePending(TRUE);

    // One write for both: a program ended between two writes would keep one without the other.
    general->WriteSettings("Screen", {{"Width", std::to_string(ScreenSizes[row][0])},
                                      {"Height", std::to_string(ScreenSizes[row][1])}});
}

void CAppForm::ConfigureInput()
{
    if (!IsActionDown(ActionSlot::CONFIGINPUT) || !IsWindowed()) {
        return;
    }
    SetActionDown(ActionSlot::CONFIGINPUT, 0);
    if (IsOsVersion6OrLater()) {
        return;
    }
    Pause(true);
    CInputDevices* devices = CInputDevices::GetInstance();
    devices->RemoveAllDevices();
    devices->ConfigureDevices(m_hwndTopLevel, nullptr, nullptr, DICD_EDIT, nullptr);
    Pause(false);
}

// ---- The frame ----

float CAppForm::GetFrameRate()
{
    // A rate below 1 would stop every frame, the console that could undo it included.
    const int fps = CCheat::GetInstance()->GetValue(CheatId::FPS);
    return static_cast<float>(fps < 1 ? 1 : fps);
}

DWORD CAppForm::GetMillisecondsToNextFrame() const
{
    const double interval = SafeDivide(1000.0, static_cast<double>(GetFrameRate()));
    const DWORD elapsed = timeGetTime() - m_dwLastFrameStart;
    if (static_cast<double>(elapsed) >= interval) {
        return 0;
    }
    return static_cast<DWORD>(std::ceil(interval - static_cast<double>(elapsed)));
}

BOOL CAppForm::IsMainWindowActive() const
{
    return m_pFrame != nullptr ? m_pFrame->IsActive() : FALSE;
}

HRESULT CAppForm::FrameMove()
{
    CGeneral* general = CGeneral::GetInstance();
    CCheat* cheat = CCheat::GetInstance();
    CTimeCounter* timing = CTimeCounter::GetInstance();

    // 1. A pending window size; or a client size someone else changed while a loader ran.
    const BOOL sizeChanged = m_pFrame != nullptr ? m_pFrame->TakeSizeChange() : FALSE;
    if (general->IsResizePending()) {
        ApplyScreenSize();
    } else if (sizeChanged) {
        HandlePossibleSizeChange();
    }

    DWORD now = timeGetTime();
    // 2. Nothing while a loader thread fills the world.
    if (general->IsLoaderRunning()) {
        timing->Lap(SpanAfterScene);
        return S_OK;
    }

    // 3. The first scene: the scenario starts once the model loader has finished.
    CSceneManager* scenes = CSceneManager::GetInstance();
    if (scenes->GetSceneKind() == 0) {
        if (!general->IsLoaderRunning()) {
            scenes->SetRequest(1, -1);
        }
        scenes->ProcessRequest();
        // No stage to start: nothing would ever follow the splash picture.
        if (scenes->GetSceneKind() == 0 && !general->IsLoaderRunning()) {
            EndUnstartableScenario();
        }
        timing->Lap(SpanAfterScene);
        return S_OK;
    }

    // 4. The frame limiter.
    const float fps = GetFrameRate();
    const DWORD sinceLast = now - m_dwLastFrameStart;
    if (static_cast<double>(sinceLast) < SafeDivide(1000.0, static_cast<double>(fps))) {
        return S_OK;
    }

    // 5. The time step.
    float step = 1.0f / fps;
    if (cheat->IsEnabled(CheatId::FLEXIBLEFPS)) {
        step = static_cast<float>(sinceLast) * 0.001f;
        const float cap = static_cast<float>(
            SafeDivide(1.0, static_cast<double>(cheat->GetValue(CheatId::FLEXIBLEFPS))));
        if (step > cap) {
            step = cap;
        }
    }
    m_dwLastFrameStart = now;
    if (cheat->IsEnabled(CheatId::SPEEDLEVEL)) {
        step = static_cast<float>(cheat->GetValue(CheatId::SPEEDLEVEL)) * step * 0.01f;
    }
    m_fElapsedTime = step;
    ++m_nFramesRun;

    // 6. The time mark.
    timing->SetMark(now);

    // 7. The active-window part.
    if (IsMainWindowActive()) {
        RunDeveloperKeys();
        ShowDebugReport();

        cheat->UpdateConsole();
        if (!cheat->IsConsoleOpen()) {
            CInput::GetInstance()->Poll();
        }

        RunWindowCommands();

        const int gamma = cheat->GetValue(CheatId::VISIBLEGAMMA);
        if (gamma != m_nLastGamma) {
            CPartsManager::GetInstance()->CreateBuffers();
            m_nLastGamma = gamma;
        }

        if (cheat->IsEnabled(CheatId::COMAOKURI)) {
            WaitForFrameAdvance(step);
            m_fElapsedTime = step;
        }

        RunPendingLoadAndSave();

        // A world without a single texture name has lost its textures: rebuild and wait.
        if (CTextureManager::GetInstance()->GetTextureNameCount() == 0) {
            CPartsManager::GetInstance()->CreateBuffers();
            CDynamicModelManager::GetInstance()->CreateBuffers();
            return S_OK;
        }

        CScene* scene = scenes->GetScene();
        if (!cheat->IsConsoleOpen() && scene != nullptr) {
            if (!CGeneral::IsMenuApplyDelay()) {
                general->SetGameClock(general->GetGameClock() + step);
            }
            timing->Lap(SpanBeforeScene);
            // Wraps past the largest int as unsigned arithmetic does: a saved game may hold
            // any counter, and the livings read it as a DWORD.
            scene->SetFrameCounter(static_cast<int>(static_cast<uint32_t>(scene->GetFrameCounter()) + 1u));
            scene->FrameMove(step);
            timing->Lap(SpanScene);
        }
    }

    // 21. Active or not: the devices and the pending request.
    CSoundEffect::GetInstance()->FrameMove(step);
    CMp3::GetInstance()->FrameMove(step);
    CForceManager::GetInstance()->FrameMove(step);
    if (!CGeneral::IsMenuApplyDelay()) {
        scenes->ProcessRequest();
    }

    // 22.
    timing->Lap(SpanAfterScene);
    return S_OK;
}

CString CAppForm::DescribeUnstartableScenario() const
{
    const CGeneral* general = CGeneral::GetInstance();
    const CString folder = general->GetScenarioFolder();
    const CString exe = GetExeFolder();
    const CString shownFolder = folder.IsEmpty() ? exe : exe + "/" + folder;
    CString text;
    if (!HostPath::IsContentNameSafe(folder.View())) {
        text.Format("Invalid scenario folder : %s\n%s It must be a folder inside the program folder.",
                    folder.GetString(), m_strScenarioOrigin.GetString());
        return text;
    }
    const CString table = ResolveRootDataPath("scenario.txt");
    if (table.IsEmpty()) {
        struct stat st {};
        const std::string hostFolder = HostPath::Find((exe + "\\" + folder).View());
        const bool folderExists = !hostFolder.empty() && ::stat(hostFolder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        if (!folder.IsEmpty() && !folderExists) {
            text.Format("Scenario folder not found : %s\n%s", shownFolder.GetString(),
                        m_strScenarioOrigin.GetString());
        } else {
            text.Format("Scenario table not found : %s/scenario.txt\n%s", shownFolder.GetString(),
                        m_strScenarioOrigin.GetString());
        }
        if (!general->GetModFolder().IsEmpty()) {
            CString mod;
            mod.Format(" The MOD folder %s/%s has none either.", exe.GetString(),
                       general->GetModFolder().GetString());
            text += mod;
        }
        return text;
    }
    const std::string shownTable = HostPath::Find(table.View());
    const CStageManager* stages = CStageManager::GetInstance();
    if (stages->GetStartStageKey().IsEmpty()) {
        text.Format("No start stage in %s : it has no \"__scenario\" line naming one.\n%s", shownTable.c_str(),
                    m_strScenarioOrigin.GetString());
        return text;
    }
    text.Format("Start stage not found : \"%s\"\nIt is the start stage of the \"__scenario\" line of %s, which "
                "has no stage of that key.",
                stages->GetStartStageKey().GetString(), shownTable.c_str());
    return text;
}

void CAppForm::EndUnstartableScenario()
{
    const CString text = DescribeUnstartableScenario();
    std::fprintf(stderr, "%s\n", text.GetString());
    MessageBoxA(GetDeviceWindow(), text, GetWindowTitle(), MB_ICONERROR | MB_OK);
    if (m_pFrame != nullptr) {
        m_pFrame->SetExitCode(1);
        m_pFrame->OnClose();
    }
}

void CAppForm::RunDeveloperKeys()
{
    CCheat* cheat = CCheat::GetInstance();
    if (!cheat->IsEnabled(CheatId::VISIBLEFLIP) || !IsKeyDown(VK_CONTROL)) {
        return;
    }
    auto toggle = [cheat](int id) { cheat->SetEnabled(id, cheat->IsEnabled(id) ? FALSE : TRUE); };
    auto add = [cheat](int id, int delta, int low, int high) {
        int value = cheat->GetValue(id) + delta;
        value = value < low ? low : (value > high ? high : value);
        cheat->SetValue(id, value);
    };
    if (IsKeyHit('1')) {
        int view = cheat->GetValue(CheatId::VIEWPOSITION) + 1;
        if (view >= 4) {
            view = 0;
        }
        cheat->SetValue(CheatId::VIEWPOSITION, view);
    }
    if (IsKeyHit('2')) {
        toggle(CheatId::VISIBLECOLLISION);
    }
    if (IsKeyHit('3')) {
        toggle(CheatId::VISIBLEMAXEMISSIVE);
        cheat->SetValue(CheatId::VISIBLEMAXEMISSIVE, 100);
    }
    if (IsKeyHit('4')) {
        toggle(CheatId::VISIBLEFORCECARET);
    }
    if (IsKeyHit('5')) {
        toggle(CheatId::VISIBLEENTITY);
    }
    if (IsKeyHit('6')) {
        toggle(CheatId::VISIBLEFOG);
    }
    if (IsKeyHit('7')) {
        add(CheatId::VISIBLEAMBIENT, 10, INT32_MIN, 1000);
    }
    if (IsKeyHit('8')) {
        add(CheatId::VISIBLEAMBIENT, -10, 0, INT32_MAX);
    }
    if (IsKeyHit('9')) {
        add(CheatId::VISIBLEGAMMA, 10, INT32_MIN, 200);
    }
    if (IsKeyHit('0')) {
        add(CheatId::VISIBLEGAMMA, -10, 0, INT32_MAX);
    }
    if (IsKeyHit('O')) {
        add(CheatId::VISIBLEDISTANCE, 1, INT32_MIN, 200);
    }
    if (IsKeyHit('P')) {
        add(CheatId::VISIBLEDISTANCE, -1, 3, INT32_MAX);
    }
}

void CAppForm::RunWindowCommands()
{
    CCheat* cheat = CCheat::GetInstance();
    if (IsActionDown(ActionSlot::CONFIGINPUT) && IsWindowed()) {
        ConfigureInput();
    }
    if (IsWindowed() && IsActionPressed(ActionSlot::WINDOWSIZE)) {
        CycleScreenSize(IsActionDown(ActionSlot::DRAW) ? TRUE : FALSE);
    }
    if (IsActionPressed(ActionSlot::FULLSCREEN)) {
        RequestToggleFullscreen();
        CInput::GetInstance()->Flush();
    }
    // A load chosen in the load menu runs in this frame: a quick load pressed before it is
    // ignored rather than replace it (a quick save is carried out after it).
    const BOOL loadPending = cheat->IsEnabled(CheatId::FILELOAD);
    if (IsActionPressed(ActionSlot::QUICKSAVE)) {
        cheat->SetEnabled(CheatId::FILESAVE, TRUE);
        cheat->SetValue(CheatId::FILESAVE, 99);
    }
    if (IsActionPressed(ActionSlot::QUICKLOAD) && !loadPending) {
        cheat->SetEnabled(CheatId::FILELOAD, TRUE);
        cheat->SetValue(CheatId::FILELOAD, 99);
    }
    if (IsActionDown(ActionSlot::CONFIGDISPLAY)) {
        SetActionDown(ActionSlot::CONFIGDISPLAY, 0);
        Pause(true);
        UserSelectNewDevice();
        Pause(false);
    }
}

void CAppForm::WaitForFrameAdvance(float& step)
{
    if (!IsKeyDown(VK_RSHIFT) && !IsKeyHit(VK_SPACE)) {
        step = 0.0f;
    }
    // The key state changes only while events are pumped.
    while (IsKeyDown(VK_SPACE)) {
        if (m_pFrame == nullptr || !m_pFrame->GetWindow().PumpEvents()) {
            break;
        }
        Sleep(1);
    }
}

void CAppForm::RunPendingLoadAndSave()
{
    CCheat* cheat = CCheat::GetInstance();
    CSceneManager* scenes = CSceneManager::GetInstance();
    // A save asked for in the frame of a load is made after it, of the loaded game: the load
    // would otherwise drop it with the switches it restores.
    const BOOL saveAsked = cheat->IsEnabled(CheatId::FILESAVE);
    const int saveSlot = cheat->GetValue(CheatId::FILESAVE);
    cheat->SetEnabled(CheatId::FILESAVE, FALSE);
    if (cheat->IsEnabled(CheatId::FILELOAD)) {
        const int slot = cheat->GetValue(CheatId::FILELOAD);
        CString name;
        name.Format("__SaveSlot%02d.sav", slot);
        cheat->SetEnabled(CheatId::FILELOAD, FALSE);
        // The load menu turns the scene off for the loading picture; the quick load (F9,
        // "[QuickLoad]") does not.
        const BOOL fromMenu = cheat->IsEnabled(CheatId::SCENERENDER) ? FALSE : TRUE;
        // A quick load after a load from the menu brings back that game, kept in memory.
        const BOOL keptGame = slot == 99 && !fromMenu && scenes->HasQuickLoadGame();
        const BOOL loaded = keptGame ? scenes->LoadQuickLoadGame() : scenes->LoadGame(name, TRUE);
        if (!loaded) {
            // A refused load leaves the game as it was. Only a loaded game (whose switches
            // the companion holds) would turn the scene on again; the player who chose the
            // slot in the menu is given the game menu back.
            if (fromMenu) {
                cheat->SetEnabled(CheatId::OPENMENU, TRUE);
            }
            cheat->SetEnabled(CheatId::SCENERENDER, TRUE);
        } else {
            if (CStage* stage = CStageManager::GetInstance()->GetCurrentStage()) {
                CFieldLoader::GetInstance()->Start(stage->GetLoadingImage());
            }
            if (slot != 99) {
                // The quick-save slot on disk is the player's own: the loaded game is kept
                // for the quick load in memory instead of being copied over it.
                scenes->LoadGame("__SystemSaveSlot.sav");
                scenes->KeepQuickLoadGame();
            } else if (!keptGame) {
                scenes->ForgetQuickLoadGame();
            }
        }
    }
    if (saveAsked) {
        const int slot = saveSlot;
        CString name;
        name.Format("__SaveSlot%02d.sav", slot);
        if (!scenes->IsGameInPlay()) {
            // The title, or no stage at all: a save of it would only start the scenario again.
            CString line;
            line.Format("SaveGame : no stage is being played, %s is not written", name.GetString());
            CGeneral::GetInstance()->AddMessage(line);
        } else if (scenes->SaveGame(name, FALSE) && slot == 99) {
            scenes->ForgetQuickLoadGame();
        }
    }
}

void CAppForm::ShowDebugReport()
{
    CCheat* cheat = CCheat::GetInstance();
    CGeneral* general = CGeneral::GetInstance();
    CTimeCounter* timing = CTimeCounter::GetInstance();
    CString line;

    if (m_nReportRefresh++ >= 60) {
        m_nReportRefresh = 0;
        line.Format("Interval=%03d, Passed=%03d, Sound=%03d, Render=%03d,%03d,%03d,%03d,%03d",
                    static_cast<int>(timing->GetInterval(SpanBeforeScene)),
                    static_cast<int>(timing->GetInterval(SpanScene)),
                    static_cast<int>(timing->GetInterval(SpanAfterScene)),
                    static_cast<int>(timing->GetInterval(SpanRenderFirst)),
                    static_cast<int>(timing->GetInterval(SpanRenderFirst + 1)),
                    static_cast<int>(timing->GetInterval(SpanRenderFirst + 2)),
                    static_cast<int>(timing->GetInterval(SpanRenderFirst + 3)),
                    static_cast<int>(timing->GetInterval(SpanRenderFirst + 4)));
        SetDebugTextLine(0, line);
    }
    if (m_nReportRefresh++ >= 60) {
        m_nReportRefresh = 0;
        const DWORD busy = timeGetTime() - m_dwLastFrameStart;
        line.Format("Idle=%03.03f, %s", 100.0 - 6.0 * static_cast<double>(busy),
                    GetFrameStats().GetString());
        SetDebugTextLine(1, line);
    }
    line.Format("Distance=%03d, Fog=%03d-%03d, Gamma=%03d, Ambient=%03d, WorldScale=%03d",
                cheat->GetValue(CheatId::VISIBLEDISTANCE), cheat->GetValue(CheatId::VISIBLEFOGMIN),
                cheat->GetValue(CheatId::VISIBLEFOGMAX), cheat->GetValue(CheatId::VISIBLEGAMMA),
                cheat->GetValue(CheatId::VISIBLEAMBIENT), cheat->GetValue(CheatId::WORLDSCALE));
    SetDebugTextLine(2, line);
    // The object tree keeps no counters yet.
    line.Format("Visible Field=%03d, Furniture=%03d, Entity=%03d/%03d(%03d) ", 0, 0, 0,
                CEntityManager::GetInstance()->GetCount(), 0);
    SetDebugTextLine(3, line);
    line.Format("Scenario Folder = %s", general->GetScenarioFolder().GetString());
    SetDebugTextLine(4, line);
    line.Format("Map Folder = %s", general->GetMapFolder().GetString());
    SetDebugTextLine(5, line);
    // Each registry's count when the model loader ended, then what was added since.
    const CBoneManager* bones = CBoneManager::GetInstance();
    const CMotionManager* motions = CMotionManager::GetInstance();
    const int loadedBones = bones->GetLoadedCount();
    const int loadedParts = bones->GetLoadedPartsCount();
    const int loadedMotions = motions->GetLoadedCount();
    line.Format("Bonez=%03d+%03d, Partz=%03d+%03d, Motionz=%03d+%03d", loadedBones,
                bones->GetCount() - loadedBones, loadedParts,
                CPartsManager::GetInstance()->GetCount() - loadedParts, loadedMotions,
                motions->GetCount() - loadedMotions);
    SetDebugTextLine(6, line);
    line.Format("CMapEditor [%s]", CMapEditor::GetInstance()->GetStatusText().GetString());
    SetDebugTextLine(7, line);
    line.Format("MoveTest=%03d, CollisionTest=%03d", 0, 0);
    SetDebugTextLine(8, line);
}

HRESULT CAppForm::Render()
{
    CGeneral* general = CGeneral::GetInstance();
    CScene* scene = CSceneManager::GetInstance()->GetScene();
    IDirect3DDevice9* device = general->GetDevice();
    if (general->IsLoaderRunning() || scene == nullptr || device == nullptr) {
        return S_OK;
    }
    CCheat* cheat = CCheat::GetInstance();
    device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
    if (SUCCEEDED(device->BeginScene())) {
        CTextureManager::GetInstance()->SetTextureById(-1);
        scene->Render();
        if (cheat->IsConsoleOpen()) {
            CConsoleView::DrawBackdrop();
        }
        device->EndScene();
    }
    CTextFont* font = CTextFont::GetInstance();
    if (cheat->IsEnabled(CheatId::DEBUGREPORT)) {
        font->RemoveAll();
    }
    if (cheat->IsConsoleOpen()) {
        font->RemoveAll();
        CConsoleView::Draw(*cheat);
    }
    font->RenderScreenText();
    return S_OK;
}
