#pragma once
// Draws one dialog with ImGui and turns what the user does into the dialog's driving calls.
// The calls are queued while the frame is built and run after it (a handler may open a
// nested modal loop, which cannot start inside an ImGui frame). Texts are shown as UTF-8;
// a text goes back to the dialog only when the user edited it, so untouched Shift-JIS bytes
// stay exactly as they were. A dialog larger than the program's window is drawn scaled down
// to fit it (CDialogLayout).

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/dialog/DialogDrawnControl.h"

class CDialog;
class CDialogItem;
class CDialogLayout;
class CImGuiDialogFonts;

class CImGuiDialogView {
public:
    // The dialog has begun (its controls exist at the template's size).
    CImGuiDialogView(CDialog& dialog, const CImGuiDialogFonts& fonts);

    CDialog& Dialog() { return m_dialog; }
    // The size of the dialog's text in a program window of this size.
    int FontPixels(int displayWidth, int displayHeight) const;
    // Builds the dialog's window for this frame. Only an interactive view takes input.
    void Draw(bool interactive, int displayWidth, int displayHeight);
    // Where the last frame drew the visible controls, in template order.
    const std::vector<DialogDrawnControl>& GetDrawnControls() const { return m_drawn; }
    // Runs what the user did in the last frame.
    void RunActions();
    // How many frames Draw has built.
    int GetFramesDrawn() const { return m_frames; }
    // A multi-line edit has the keyboard (Enter belongs to it).
    bool IsMultilineEditActive() const { return m_multilineActive; }

private:
    struct TextCache {
        unsigned revision = ~0u;
        std::string utf8;
        unsigned cellsRevision = ~0u;
        std::vector<std::string> cells;   // combo entries, or list headings
        bool rowsOneLine = true;          // no list cell breaks its line
    };

    void DrawControl(CDialogItem& item, const CDialogLayout& layout, float x0, float y0);
    // A static text or a group box's caption, broken into lines between words.
    void DrawLabel(CDialogItem& item, float width, float height, DialogDrawnControl& drawn);
    void DrawEdit(CDialogItem& item, float width, float height);
    void DrawCombo(CDialogItem& item, float width);
    void DrawList(CDialogItem& item, float width, float height);
    // The UTF-8 copy of a control's text, refreshed when the program changed it.
    std::string& Utf8Of(CDialogItem& item, bool multiline);
    // The UTF-8 copies of a combo's entries or a list's headings (a list's cells are
    // converted as they are drawn).
    const std::vector<std::string>& CellsOf(CDialogItem& item);
    void Queue(std::function<void()> action) { m_actions.push_back(std::move(action)); }
    // After a text input: a typed character that has no Shift-JIS form was left out, and the
    // user is told once the frame ends.
    void TellRefusedCharacter();

    CDialog& m_dialog;
    const CImGuiDialogFonts& m_fonts;
    // The client size the dialog opened with: its scale stays while a resizable one is resized.
    const int m_baseWidth;
    const int m_baseHeight;
    // ImGui knows a window by its name alone, whatever the id stack holds: each view names
    // its own, so that a nested dialog gets a window of its own instead of being drawn into
    // its owner's, and a dialog shown after another starts with its own place and size.
    const std::string m_windowId;
    std::map<const CDialogItem*, TextCache> m_texts;   // by control: ids of labels repeat
    std::vector<std::function<void()>> m_actions;
    std::vector<DialogDrawnControl> m_drawn;
    int m_frames = 0;
    int m_lastWidth = 0;
    int m_lastHeight = 0;
    int m_displayWidth = 0;
    int m_displayHeight = 0;
    float m_scale = 1.0f;   // of the frame being built
    bool m_multilineActive = false;
    bool m_focused = false;   // the dialog's window had the focus in the last frame
    bool m_refusedCharacter = false;   // set by the text inputs' character filter
};
