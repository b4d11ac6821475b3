#include "app/CApp.h"

#include "app/CAppDoc.h"
#include "app/CAppForm.h"
#include "app/CAppFrameWnd.h"
#include "app/CServiceHooks.h"
#include "core/IniFile.h"
#include "engine/CGeneral.h"
#include "engine/CMp3.h"
#include "engine/CSceneManager.h"
#include "engine/CSoundEffect.h"
#include "platform/d3d/DeviceExtras.h"
#include "platform/dialog/CImGuiDialogHost.h"
#include "platform/dialog/IDialogHost.h"
#include "platform/window/WinWindow.h"

namespace {

CApp* g_app = nullptr;

}  // namespace

CApp::CApp(int argc, const char* const* argv)
{
    for (int i = 0; i < argc; ++i) {
        m_arguments.Add(CString(argv[i]));
    }
    g_app = this;
    CServiceHooks::Install();
}

CApp::~CApp()
{
    ExitInstance();
    if (g_app == this) {
        g_app = nullptr;
    }
}

CApp* CApp::GetInstance()
{
    return g_app;
}

BOOL CApp::InitInstance()
{
    m_doc = std::make_unique<CAppDoc>();
    m_frame = std::make_unique<CAppFrameWnd>();
    if (!m_frame->LoadFrame()) {
        return FALSE;
    }
    // Dialogs (the MOD selector first of all) are drawn in the window, unless the caller (a
    // test) put a host of its own in place already.
    if (!IsDialogHostInstalled()) {
        m_dialogHost = std::make_unique<CImGuiDialogHost>(m_frame->GetWindow().Sdl());
        m_dialogHost->Install();
        // The device's GL state shadow is stale after every frame the host drew.
        m_dialogHost->SetGlStateChangedHook([] {
            if (IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice()) {
                InvalidateDeviceStateCache(device);
            }
        });
        // The frozen frame under dialogs is the one last presented, kept by the device. With
        // no device yet, or none presented (the MOD selector, the device's own error boxes),
        // the window has shown nothing: an empty picture says so.
        m_dialogHost->SetFrozenFrameSource([](std::vector<uint8_t>& rgb, int& width, int& height) {
            if (!ReadKeptFrame(CGeneral::GetInstance()->GetDevice(), rgb, width, height)) {
                rgb.clear();
                width = 0;
                height = 0;
            }
            return true;
        });
        m_dialogHost->SetIterationHook(MakeDialogIterationHook());
        if (m_dialogHostHook) {
            m_dialogHostHook(*m_dialogHost);
        }
    }

    auto form = std::make_unique<CAppForm>(m_arguments, m_frame.get());
    CAppForm* view = form.get();
    m_frame->SetView(std::move(form));
    if (!view->OnInitialUpdate()) {
        return FALSE;
    }
    // The first frame gives the window the configured size.
    return TRUE;
}

BOOL CApp::OnIdle(LONG /*count*/)
{
    CAppFrameWnd* frame = m_frame.get();
    CAppForm* form = frame != nullptr ? frame->GetActiveView() : nullptr;
    if (form == nullptr) {
        return FALSE;
    }
    // A close posted during start-up (the MOD choice was cancelled) comes first, and a close
    // refused during a load is carried out as soon as the load is over.
    frame->DispatchPostedClose();
    frame->DispatchRefusedClose();
    frame->DispatchCloseQuestion();
    if (frame->IsClosed()) {
        return FALSE;
    }
    if (frame->IsIconic()) {
        return FALSE;
    }
    // The load may have ended just now: the refused close is carried out on the next pass,
    // before any frame of play could run.
    if (form->IsActive() && !frame->IsCloseRefused()) {
        // A fullscreen window that lost the focus goes back to windowed mode; not while a
        // loader thread draws with the device, and only with the GL context back.
        if (!form->IsWindowed() && !frame->IsActive() && CSceneManager::ReclaimContext()) {
            form->ForceWindowed();
        }
        const int before = form->GetFramesRun();
        form->Render3DEnvironment();
        if (form->GetFramesRun() != before && m_frameHook) {
            m_frameHook(++m_nHookedFrames);
        }
    }
    // Nothing is due before the limiter lets the next frame pass: sleep instead of spinning.
    // Events wait at most one frame.
    const DWORD wait = form->GetMillisecondsToNextFrame();
    if (wait > 0 && !frame->IsClosed()) {
        Sleep(wait > 100 ? 100 : wait);
    }
    return TRUE;
}

std::function<void()> CApp::MakeDialogIterationHook()
{
    auto last = std::make_shared<DWORD>(timeGetTime());
    return [this, last] {
        const DWORD now = timeGetTime();
        DWORD since = *last;
        CAppForm* form = m_frame ? m_frame->GetActiveView() : nullptr;
        if (form != nullptr && static_cast<LONG>(form->GetLastFrameStart() - since) > 0) {
            since = form->GetLastFrameStart();
        }
        *last = now;
        const float step = static_cast<float>(now - since) * 0.001f;
        CSoundEffect::GetInstance()->FrameMove(step);
        CMp3::GetInstance()->FrameMove(step);
    };
}

int CApp::Run()
{
    // The kept switches go back to tarvin.ini at the end only after a clean run that read the
    // file whole: a run stopped by an error box, or a file that is not settings, leaves the
    // file as it was.
    CGeneral* general = CGeneral::GetInstance();
    general->SetSettingsWriteAtExit(FALSE);
    const BOOL iniRead = CheckIniFile(GetIniPath()) != IniFileState::NotSettings;
    if (!InitInstance()) {
        ExitInstance();
        return 1;
    }
    m_frame->GetWindow().RunMessageLoop([this] { OnIdle(0); });
    const int code = m_frame->GetExitCode();
    ExitInstance();
    general->SetSettingsWriteAtExit(code == 0 && iniRead ? TRUE : FALSE);
    return code;
}

void CApp::ExitInstance()
{
    // The form first (it shuts the game down), then the dialog host, then the window.
    if (m_frame) {
        m_frame->SetView(nullptr);
    }
    m_dialogHost.reset();
    m_frame.reset();
    m_doc.reset();
}
