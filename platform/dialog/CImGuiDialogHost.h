#pragma once
// Shows dialogs, message boxes and file dialogs in the program's window with ImGui. A modal
// runs a nested loop: SDL events go to ImGui only (the game gets none), the last game frame
// stays on screen frozen under every open dialog, only the top dialog takes input (clicks on
// the dialogs under it reach none of them, and it stays in front of them), and a
// per-iteration hook keeps the rest of the program alive (sound, music). When the last dialog
// closes, the keys pressed in it are forgotten and the keys still held read as up until
// released, so they do not reach the game. A close of the window (or a quit, such as SIGTERM)
// while dialogs are open answers each of them as a close does (Cancel, see
// CDialog::AnswerWindowClose), the innermost first, and any dialog opened before the game has
// had the close at once; then the game gets the close as it does in play.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/dialog/DialogDrawnControl.h"
#include "platform/dialog/IDialogHost.h"

class CSdlWindow;
class CImGuiDialogFonts;
class CImGuiDialogView;
class CImGuiGlRenderer;
struct ImGuiContext;

class CImGuiDialogHost : public IDialogHost {
public:
    // The window must exist with its context current on this thread.
    explicit CImGuiDialogHost(CSdlWindow& window);
    ~CImGuiDialogHost() override;
    CImGuiDialogHost(const CImGuiDialogHost&) = delete;
    CImGuiDialogHost& operator=(const CImGuiDialogHost&) = delete;

    // Makes this the host of dialogs, message boxes and file dialogs (until Uninstall or
    // destruction, which put the previous host back).
    void Install();
    void Uninstall();

    // Called once per loop iteration while a dialog is open.
    void SetIterationHook(std::function<void()> hook) { m_iterationHook = std::move(hook); }
    // Called after every frame the host drew: GL state is no longer what the device thinks.
    void SetGlStateChangedHook(std::function<void()> hook) { m_glStateChanged = std::move(hook); }
    // Where the frozen frame comes from when a dialog opens: RGB bytes, top row first, of the
    // frame last shown. An empty picture (0 x 0) means the window has shown nothing yet (a
    // dialog of the start-up): the dialog is drawn over a plain background. Without a source,
    // or when it answers false, the back buffer is copied.
    using FrozenFrameSource = std::function<bool(std::vector<uint8_t>& rgb, int& width, int& height)>;
    void SetFrozenFrameSource(FrozenFrameSource source) { m_frozenFrameSource = std::move(source); }
    // Called for every frame drawn while a dialog is open, once the frame is complete and
    // before it is shown: `top` is the dialog that takes input, `frame` counts its frames
    // from 0. Tools and tests watch dialogs with it.
    using FrameHook = std::function<void(CDialog& top, int frame)>;
    void SetFrameHook(FrameHook hook) { m_frameHook = std::move(hook); }
    // The frame being drawn, RGB bytes with the top row first; only inside the frame hook.
    bool ReadDrawnFrame(std::vector<uint8_t>& rgb, int& width, int& height) const;
    // Where the top dialog's controls were drawn in that frame; only inside the frame hook.
    std::vector<DialogDrawnControl> GetDrawnControls() const;

    // The dialogs' fonts are begun (on threads of their own). Without it they are made as the
    // first dialog opens, which then waits for them.
    void Prepare() override;
    // Whether the dialogs' fonts were made or begun: a run that reached no editor, no console
    // and no dialog makes none.
    bool AreFontsBegun() const;

    int RunModal(CDialog& dialog) override;
    int Show(const char* text, const char* caption, UINT type) override;
    std::string ChoosePath(const FileDialogRequest& request) override;

private:
    enum class SourceFrame { Loaded, NothingShown, Unavailable };

    bool EnsureImGui();
    void Open();
    void Close();
    void CaptureFrozenFrame();
    // Frees the frozen frame's texture, and those kept from before, when this thread holds
    // the context; otherwise keeps them for later.
    void ReleaseFrozenFrame();
    SourceFrame LoadFrozenFrameFromSource();
    void DrawFrame();
    void OnEvent(const void* sdlEvent);

    // A key going down or up, with the modifiers held as it did.
    struct KeyChange {
        int scancode = 0;
        bool down = false;
        unsigned modifiers = 0;
    };
    // ImGui reads each key's state once a frame: a key pressed and let go between two frames
    // would never be seen down (a quick tap of Backspace or Ctrl+A on a slow frame). Its
    // release, and every key change after it, waits for the next frame.
    void QueueKeyChange(const KeyChange& change);
    void ApplyKeyChange(const KeyChange& change);
    // After a frame: the changes held back are given to ImGui, up to the next release of a
    // key they press.
    void ReleaseHeldKeyChanges();

    CSdlWindow& m_window;
    ImGuiContext* m_context = nullptr;
    std::unique_ptr<CImGuiGlRenderer> m_renderer;
    std::unique_ptr<CImGuiDialogFonts> m_fonts;
    std::vector<std::unique_ptr<CImGuiDialogView>> m_stack;
    std::vector<unsigned> m_pendingKeys;
    std::vector<KeyChange> m_heldKeyChanges;
    std::vector<int> m_keysPressedThisFrame;
    // A left press that the window system counted as the second of a double click, since
    // the last frame.
    bool m_systemDoubleClick = false;
    std::function<void()> m_iterationHook;
    std::function<void()> m_glStateChanged;
    FrozenFrameSource m_frozenFrameSource;
    FrameHook m_frameHook;
    bool m_inFrameHook = false;
    unsigned m_frozenTexture = 0;
    std::vector<unsigned> m_retiredTextures;
    int m_frozenWidth = 0;
    int m_frozenHeight = 0;
    bool m_installed = false;
    IDialogHost* m_previous = nullptr;
};
