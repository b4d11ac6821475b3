#include "app/CAppFrameWnd.h"

#include "app/CAppForm.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CSceneManager.h"
#include "editor/CMenuHighEditMapEdit.h"
#include "platform/d3d/DeviceExtras.h"

#include <signal.h>

#include <utility>

namespace {

// SIGTERM or SIGINT came: the close they bring is carried out at once, whatever the map
// editor holds. The window layer turns them into a close like the close box's, so the
// handler that tells them apart stands in front of its own.
volatile sig_atomic_t g_quitSignalled = 0;
struct sigaction g_chainedTerm {};
struct sigaction g_chainedInt {};

void OnQuitSignal(int signal)
{
    g_quitSignalled = 1;
    const struct sigaction& chained = signal == SIGTERM ? g_chainedTerm : g_chainedInt;
    if (chained.sa_handler != SIG_DFL && chained.sa_handler != SIG_IGN && chained.sa_handler != nullptr)
        chained.sa_handler(signal);
}

void WatchQuitSignals()
{
    struct sigaction watch {};
    watch.sa_handler = OnQuitSignal;
    sigemptyset(&watch.sa_mask);
    for (const auto& [signal, chained] : {std::pair{SIGTERM, &g_chainedTerm}, std::pair{SIGINT, &g_chainedInt}}) {
        // A second window of the process finds the watch in place already.
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != OnQuitSignal)
            sigaction(signal, &watch, chained);
    }
}

}  // namespace

CAppFrameWnd::CAppFrameWnd() = default;

CAppFrameWnd::~CAppFrameWnd()
{
    DestroyWindow();
}

BOOL CAppFrameWnd::PreCreateWindow()
{
    // The window layer makes windows without a sizing border or maximize box.
    return TRUE;
}

BOOL CAppFrameWnd::LoadFrame()
{
    if (!PreCreateWindow()) {
        return FALSE;
    }
    // Named before it is mapped, so the window manager never records an unnamed window.
    if (!m_window.Create(640, 480, FALSE)) {
        return FALSE;
    }
    m_window.SetTitle("dx9tarvin");
    m_window.Show();
    // Typed characters and Alt combinations have no meaning for the game.
    m_window.StopTextInput();
    m_window.SetEventSink(this);
    // After the window layer has set its own signal handlers up.
    WatchQuitSignals();
    return TRUE;
}

void CAppFrameWnd::SetView(std::unique_ptr<CAppForm> view)
{
    m_view = std::move(view);
}

void CAppFrameWnd::DestroyWindow()
{
    // The view first: its shut-down still needs the window and its context.
    m_view.reset();
    if (m_window.IsCreated()) {
        m_window.SetEventSink(nullptr);
        m_window.Destroy();
    }
}

BOOL CAppFrameWnd::DispatchPostedClose()
{
    if (!m_bClosePosted) {
        return FALSE;
    }
    m_bClosePosted = FALSE;
    OnClose();
    return TRUE;
}

BOOL CAppFrameWnd::DispatchRefusedClose()
{
    if (!m_bCloseRefused || CGeneral::GetInstance()->IsLoaderRunning()) {
        return FALSE;
    }
    m_bCloseRefused = FALSE;
    OnClose();
    return TRUE;
}

void CAppFrameWnd::OnWindowEvent(const WindowEvent& event)
{
    if (m_view && m_view->PreTranslateMessage(event)) {
        return;
    }
    switch (event.type) {
    case WindowEventType::Close:
        OnClose();
        break;
    case WindowEventType::Paint:
        OnPaint();
        break;
    case WindowEventType::KillFocus:
        OnKillFocus();
        break;
    case WindowEventType::SetFocus:
        OnSetFocus();
        break;
    case WindowEventType::Size:
        OnSize();
        break;
    default:
        break;
    }
}

void CAppFrameWnd::OnCommand(UINT id)
{
    switch (id) {
    case ID_CONFIG_DISPLAY:
        OnConfigDisplay();
        break;
    case ID_CONFIG_INPUT:
        OnConfigInput();
        break;
    case ID_APP_EXIT:
        OnClose();
        break;
    default:
        break;
    }
}

void CAppFrameWnd::OnConfigDisplay()
{
    SetActionDown(ActionSlot::CONFIGDISPLAY, 1);
}

void CAppFrameWnd::OnConfigInput()
{
    SetActionDown(ActionSlot::CONFIGINPUT, 1);
}

void CAppFrameWnd::OnClose()
{
    // A loader thread fills the world without locks: the close waits until it has ended.
    if (CGeneral::GetInstance()->IsLoaderRunning()) {
        ++m_nRefusedCloses;
        m_bCloseRefused = TRUE;
        return;
    }
    // The editors' unsaved edits (the map's, the edited files') are asked for first, once the
    // events of this pass are handled (the close box brings two closes); a signal ends the
    // program at once.
    if (!g_quitSignalled && CMenuHighEditMapEdit::HasUnsavedEdits()) {
        m_bCloseQuestion = TRUE;
        return;
    }
    m_bClosed = TRUE;
    m_window.RequestQuit();
}

BOOL CAppFrameWnd::DispatchCloseQuestion()
{
    if (!m_bCloseQuestion)
        return FALSE;
    m_bCloseQuestion = FALSE;
    // Cancel goes back to the editor; a signal while the box asked closes all the same.
    if (g_quitSignalled || CMenuHighEditMapEdit::AskToKeepEdits()) {
        m_bClosed = TRUE;
        m_window.RequestQuit();
    }
    return TRUE;
}

void CAppFrameWnd::OnPaint()
{
    // A loader thread holds the GL context and draws its own progress screen; once it has
    // ended, the context it handed back is taken before any GL call (an expose may come
    // before the next frame does that).
    if (!CSceneManager::ReclaimContext()) {
        return;
    }
    CGeneral* general = CGeneral::GetInstance();
    // port: the back buffer is undefined after a swap, so the device shows its kept copy of
    // the last presented frame instead of presenting again.
    PresentKeptFrame(general->GetDevice());
}

void CAppFrameWnd::OnSize()
{
    // Only the program's own commands size the window, but a window manager or another
    // program can still do it: the back buffer follows the client size. A loader thread
    // holds the device meanwhile; the next frame sees to it then.
    if (m_view == nullptr) {
        return;
    }
    if (!CSceneManager::ReclaimContext()) {
        m_bSizeChangePending = TRUE;
        return;
    }
    m_bSizeChangePending = FALSE;
    m_view->HandlePossibleSizeChange();
}

BOOL CAppFrameWnd::TakeSizeChange()
{
    const BOOL pending = m_bSizeChangePending;
    m_bSizeChangePending = FALSE;
    return pending;
}

void CAppFrameWnd::OnKillFocus()
{
    m_bActive = FALSE;
    if (!CCheat::GetInstance()->IsEnabled(CheatId::DEBUGINPUT)) {
        CInput::GetInstance()->Flush();
    }
}

void CAppFrameWnd::OnSetFocus()
{
    m_bActive = TRUE;
}
