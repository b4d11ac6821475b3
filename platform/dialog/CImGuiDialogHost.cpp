#include "platform/dialog/CImGuiDialogHost.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dialog/CDialog.h"
#include "platform/dialog/CFilePickerDialog.h"
#include "platform/dialog/CImGuiDialogFonts.h"
#include "platform/dialog/CImGuiDialogView.h"
#include "platform/dialog/CImGuiGlRenderer.h"
#include "platform/dialog/CMessageBoxDialog.h"
#include "platform/win32/MessageBox.h"
#include "platform/window/CKeyStateTable.h"
#include "platform/window/CSdlWindow.h"

CImGuiDialogHost::CImGuiDialogHost(CSdlWindow& window)
    : m_window(window), m_fonts(std::make_unique<CImGuiDialogFonts>())
{
}

void CImGuiDialogHost::Prepare()
{
    // Made meanwhile: the first dialog need not wait for them. A player who reaches no
    // dialog pays nothing for them.
    m_fonts->Start();
}

bool CImGuiDialogHost::AreFontsBegun() const
{
    return m_fonts->IsStarted();
}

CImGuiDialogHost::~CImGuiDialogHost()
{
    Uninstall();
    ReleaseFrozenFrame();
    if (m_context) {
        ImGui::SetCurrentContext(m_context);
        if (m_window.IsContextOwner())
            m_renderer->DestroyFontTextures();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(m_context);
        m_context = nullptr;
    }
}

void CImGuiDialogHost::Install()
{
    if (m_installed)
        return;
    m_previous = SetDialogHost(this);
    m_installed = true;
}

void CImGuiDialogHost::Uninstall()
{
    if (!m_installed)
        return;
    SetDialogHost(m_previous);
    m_previous = nullptr;
    m_installed = false;
}

bool CImGuiDialogHost::EnsureImGui()
{
    if (m_context) {
        ImGui::SetCurrentContext(m_context);
        return true;
    }
    if (!m_window.GetWindow() || !m_window.IsContextOwner())
        return false;
    IMGUI_CHECKVERSION();
    // Every size's font is made before the context: the atlases are made without one.
    m_fonts->Finish();
    const auto& atlases = m_fonts->Atlases();
    // The full size's atlas is the context's own; a dialog drawn smaller draws from another.
    m_context = ImGui::CreateContext(atlases.empty() ? nullptr : atlases.front().get());
    ImGui::SetCurrentContext(m_context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    // Opaque: a dialog opened over another must not let the text under it show through.
    ImGuiStyle& style = ImGui::GetStyle();
    style.Colors[ImGuiCol_WindowBg].w = 1.0f;
    style.Colors[ImGuiCol_PopupBg].w = 1.0f;
    ImGui_ImplSDL2_InitForOpenGL(m_window.GetWindow(), m_window.GetContext());
    m_renderer = std::make_unique<CImGuiGlRenderer>();
    // The other sizes' textures are made as a dialog first needs them: each upload is
    // costly on a software rasteriser.
    if (!atlases.empty())
        m_renderer->CreateFontTexture(*atlases.front());
    return true;
}

void CImGuiDialogHost::Open()
{
    m_window.PushModalHook([this](const SDL_Event& event) { OnEvent(&event); });
    m_window.StartTextInput();
    // Keys and buttons that went up while no dialog was open never reached ImGui.
    ImGuiIO& io = ImGui::GetIO();
    for (bool& down : io.KeysDown)
        down = false;
    for (bool& down : io.MouseDown)
        down = false;
    io.KeyCtrl = io.KeyShift = io.KeyAlt = io.KeySuper = false;
    m_pendingKeys.clear();
    m_heldKeyChanges.clear();
    m_keysPressedThisFrame.clear();
    m_systemDoubleClick = false;
    CaptureFrozenFrame();
}

void CImGuiDialogHost::Close()
{
    m_window.PopModalHook();
    m_window.StopTextInput();
    // The last dialog may have handed the context to another thread as it closed (a loader
    // that draws its own progress): then no GL call is made here, and nothing changed the GL
    // state since the last frame told so.
    const bool owner = m_window.IsContextOwner();
    ReleaseFrozenFrame();
    m_pendingKeys.clear();
    m_heldKeyChanges.clear();
    m_keysPressedThisFrame.clear();
    // The Enter or Escape that closed the dialog must not reach the game, nor the widget
    // that opened the dialog, however long the key stays down.
    ForgetModalKeys();
    if (m_glStateChanged && owner)
        m_glStateChanged();
}

void CImGuiDialogHost::ReleaseFrozenFrame()
{
    if (m_frozenTexture) {
        m_retiredTextures.push_back(m_frozenTexture);
        m_frozenTexture = 0;
    }
    // Without the context the textures wait for the next opening or the host's end.
    if (m_retiredTextures.empty() || !m_window.IsContextOwner())
        return;
    std::vector<GLuint> names(m_retiredTextures.begin(), m_retiredTextures.end());
    glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
    m_retiredTextures.clear();
}

CImGuiDialogHost::SourceFrame CImGuiDialogHost::LoadFrozenFrameFromSource()
{
    std::vector<uint8_t> rgb;
    int width = 0;
    int height = 0;
    if (!m_frozenFrameSource || !m_frozenFrameSource(rgb, width, height))
        return SourceFrame::Unavailable;
    if (width == 0 && height == 0 && rgb.empty())
        return SourceFrame::NothingShown;
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3)
        return SourceFrame::Unavailable;
    // The picture is drawn with GL's bottom-up rows, as a copy of the back buffer would be,
    // and uploaded opaque with four bytes a pixel: three a pixel take a slow way on some
    // drivers (the software rasteriser among them).
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
        uint8_t* to = bottomUp.data() + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 4;
        for (int x = 0; x < width; ++x, from += 3, to += 4) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            to[3] = 0xFF;
        }
    }
    GLint texture = 0;
    GLint unpackAlignment = 4;
    GLint unpackRowLength = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &unpackRowLength);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, unpackRowLength);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        return SourceFrame::Unavailable;
    }
    m_frozenTexture = name;
    m_frozenWidth = width;
    m_frozenHeight = height;
    return SourceFrame::Loaded;
}

void CImGuiDialogHost::CaptureFrozenFrame()
{
    ReleaseFrozenFrame();
    // A frame kept by whoever presented it is defined on every driver; the back buffer is not.
    // Before the first frame it holds whatever the driver left there: nothing is frozen then.
    if (LoadFrozenFrameFromSource() != SourceFrame::Unavailable)
        return;
    int width = 0;
    int height = 0;
    m_window.GetClientSize(width, height);
    if (width <= 0 || height <= 0)
        return;
    GLint readBuffer = GL_BACK;
    GLint texture = 0;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    // The back buffer holds the frame being drawn, or (after a swap) the one just shown on
    // the drivers we run on; the front buffer cannot be read back under X at all. Copied once:
    // after our own first swap the back buffer is undefined.
    glReadBuffer(GL_BACK);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, width, height, 0);
    glReadBuffer(static_cast<GLenum>(readBuffer));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        name = 0;
    }
    m_frozenTexture = name;
    m_frozenWidth = width;
    m_frozenHeight = height;
}

void CImGuiDialogHost::OnEvent(const void* sdlEvent)
{
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
    ImGui::SetCurrentContext(m_context);
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
        // The modifiers are the event's own: SDL's current ones may already be those of a
        // later event of the same batch.
        QueueKeyChange({static_cast<int>(event.key.keysym.scancode), event.type == SDL_KEYDOWN,
                        static_cast<unsigned>(event.key.keysym.mod)});
    } else {
        ImGui_ImplSDL2_ProcessEvent(&event);
    }
    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT && event.button.clicks >= 2)
        m_systemDoubleClick = true;
    if (event.type != SDL_KEYDOWN)
        return;
    const SDL_Keycode key = event.key.keysym.sym;
    // The keys the dialog handles itself. A held arrow moves on as it repeats; a held Enter
    // or Escape acts once.
    if (key == SDLK_UP)
        m_pendingKeys.push_back(VK_UP);
    else if (key == SDLK_DOWN)
        m_pendingKeys.push_back(VK_DOWN);
    else if (event.key.repeat)
        return;
    else if (key == SDLK_RETURN || key == SDLK_KP_ENTER)
        m_pendingKeys.push_back(VK_RETURN);
    else if (key == SDLK_ESCAPE)
        m_pendingKeys.push_back(VK_ESCAPE);
}

void CImGuiDialogHost::QueueKeyChange(const KeyChange& change)
{
    const bool pressedThisFrame =
        std::find(m_keysPressedThisFrame.begin(), m_keysPressedThisFrame.end(), change.scancode) !=
        m_keysPressedThisFrame.end();
    if (!m_heldKeyChanges.empty() || (!change.down && pressedThisFrame)) {
        m_heldKeyChanges.push_back(change);
        return;
    }
    ApplyKeyChange(change);
}

void CImGuiDialogHost::ApplyKeyChange(const KeyChange& change)
{
    ImGuiIO& io = ImGui::GetIO();
    if (change.scancode < 0 || change.scancode >= IM_ARRAYSIZE(io.KeysDown))
        return;
    io.KeysDown[change.scancode] = change.down;
    io.KeyShift = (change.modifiers & KMOD_SHIFT) != 0;
    io.KeyCtrl = (change.modifiers & KMOD_CTRL) != 0;
    io.KeyAlt = (change.modifiers & KMOD_ALT) != 0;
    io.KeySuper = (change.modifiers & KMOD_GUI) != 0;
    if (change.down)
        m_keysPressedThisFrame.push_back(change.scancode);
}

void CImGuiDialogHost::ReleaseHeldKeyChanges()
{
    m_keysPressedThisFrame.clear();
    std::vector<KeyChange> held;
    held.swap(m_heldKeyChanges);
    for (const KeyChange& change : held)
        QueueKeyChange(change);
}

void CImGuiDialogHost::DrawFrame()
{
    ImGui::SetCurrentContext(m_context);
    int width = 0;
    int height = 0;
    m_window.GetClientSize(width, height);
    ImGui_ImplSDL2_NewFrame();
    const ImGuiIO& io = ImGui::GetIO();
    // A dialog scaled to fit the window draws with the font made at its size, whose
    // texture must be there before the frame starts.
    for (const auto& view : m_stack) {
        const ImFont* font = m_fonts->Get(view->FontPixels(static_cast<int>(io.DisplaySize.x), static_cast<int>(io.DisplaySize.y)));
        if (font && font->ContainerAtlas && !font->ContainerAtlas->TexID)
            m_renderer->CreateFontTexture(*font->ContainerAtlas);
    }
    ImGui::NewFrame();
    // ImGui times a double click by its frames, and two slow frames part any double click;
    // the window system counts it by the presses' own times.
    if (m_systemDoubleClick && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        ImGuiIO& mouse = ImGui::GetIO();
        mouse.MouseDoubleClicked[ImGuiMouseButton_Left] = true;
        mouse.MouseClickedCount[ImGuiMouseButton_Left] = std::max<ImU16>(mouse.MouseClickedCount[ImGuiMouseButton_Left], 2);
    }
    m_systemDoubleClick = false;
    if (m_frozenTexture) {
        // GL rows run bottom-up.
        ImGui::GetBackgroundDrawList()->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(m_frozenTexture)),
                                                 ImVec2(0.0f, 0.0f), io.DisplaySize, ImVec2(0.0f, 1.0f),
                                                 ImVec2(1.0f, 0.0f));
    }
    for (size_t i = 0; i < m_stack.size(); ++i)
        m_stack[i]->Draw(i + 1 == m_stack.size(), static_cast<int>(io.DisplaySize.x), static_cast<int>(io.DisplaySize.y));
    ImGui::Render();

    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    m_renderer->Render(ImGui::GetDrawData(), width, height);
    if (m_frameHook && !m_stack.empty()) {
        CImGuiDialogView& top = *m_stack.back();
        m_inFrameHook = true;
        m_frameHook(top.Dialog(), top.GetFramesDrawn() - 1);
        m_inFrameHook = false;
    }
    m_window.Present();
    ReleaseHeldKeyChanges();
    if (m_glStateChanged)
        m_glStateChanged();
}

std::vector<DialogDrawnControl> CImGuiDialogHost::GetDrawnControls() const
{
    if (!m_inFrameHook || m_stack.empty())
        return {};
    return m_stack.back()->GetDrawnControls();
}

bool CImGuiDialogHost::ReadDrawnFrame(std::vector<uint8_t>& rgb, int& width, int& height) const
{
    rgb.clear();
    width = height = 0;
    // Outside the hook the back buffer holds no defined frame.
    if (!m_inFrameHook)
        return false;
    int w = 0;
    int h = 0;
    m_window.GetClientSize(w, h);
    if (w <= 0 || h <= 0)
        return false;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    GLint readBuffer = GL_BACK;
    GLint packAlignment = 4;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glReadBuffer(static_cast<GLenum>(readBuffer));
    if (glGetError() != GL_NO_ERROR)
        return false;
    const size_t row = static_cast<size_t>(w) * 3;
    rgb.resize(bottomUp.size());
    for (int y = 0; y < h; ++y)
        std::memcpy(rgb.data() + static_cast<size_t>(y) * row, bottomUp.data() + static_cast<size_t>(h - 1 - y) * row, row);
    width = w;
    height = h;
    return true;
}

int CImGuiDialogHost::RunModal(CDialog& dialog)
{
    if (!EnsureImGui()) {
        // No window to show it in: nobody can answer.
        if (!dialog.BeginModal())
            return dialog.GetModalResult();
        dialog.EndDialog(IDCANCEL);
        return IDCANCEL;
    }
    if (!dialog.BeginModal()) {
        // Ended as it opened (a picker with nothing to pick): still a dialog that closed.
        if (!m_stack.empty())
            m_stack.back()->Dialog().NestedModalClosed();
        return dialog.GetModalResult();
    }
    // The window was closed under a dialog, and the game has not had the close yet: a dialog
    // opened meanwhile (a question its caller asks after the Cancel) is answered unseen.
    if (m_window.IsCloseHeld()) {
        dialog.AnswerWindowClose();
        return dialog.GetModalResult();
    }
    if (m_stack.empty())
        Open();
    m_stack.push_back(std::make_unique<CImGuiDialogView>(dialog, *m_fonts));
    CImGuiDialogView* view = m_stack.back().get();
    while (!dialog.IsEnded()) {
        SDL_Event event;
        // The first frame is drawn at once; later ones wait a little for input.
        if (view->GetFramesDrawn() == 0 ? SDL_PollEvent(&event) : SDL_WaitEventTimeout(&event, 10))
            m_window.HandleEvent(event);
        m_window.PumpEvents();
        // A close: what the user did in this dialog and had not applied is dropped with it.
        if (m_window.IsCloseHeld()) {
            m_pendingKeys.clear();
            dialog.AnswerWindowClose();
            break;
        }
        if (m_iterationHook)
            m_iterationHook();
        DrawFrame();
        std::vector<unsigned> keys;
        keys.swap(m_pendingKeys);
        view->RunActions();
        for (unsigned vk : keys) {
            if (dialog.IsEnded() || m_window.IsCloseHeld())
                break;
            if (vk == VK_RETURN && view->IsMultilineEditActive())
                continue;
            dialog.PressKey(vk);
        }
    }
    m_stack.pop_back();
    if (m_stack.empty()) {
        Close();
    } else {
        // Keys of the dialog that closed stay with it.
        m_pendingKeys.clear();
        m_stack.back()->Dialog().NestedModalClosed();
    }
    return dialog.GetModalResult();
}

int CImGuiDialogHost::Show(const char* text, const char* caption, UINT type)
{
    if (!EnsureImGui())
        return DefaultMessageBoxAnswer(type);
    CMessageBoxDialog box(text, caption, type);
    return RunModal(box);
}

std::string CImGuiDialogHost::ChoosePath(const FileDialogRequest& request)
{
    if (!EnsureImGui())
        return {};
    CFilePickerDialog picker(request);
    if (RunModal(picker) != IDOK)
        return {};
    return picker.GetChosenPath();
}
