/*
 * Draws a dialog as an ImGui window and turns what the user does in it into calls on the dialog.
 * Draw sizes and places the window from a layout scaled to the display, then goes through the
 * visible controls and notes in m_drawn where each one landed. Input is not acted on while
 * drawing: it is queued as closures, and RunActions carries them out afterwards, outside the
 * window's Begin and End. The dialog's Shift-JIS texts are shown from a UTF-8 cache kept per item
 * and refreshed when the item's revision changes; typed text goes back as Shift-JIS.
 */
#include "platform/dialog/CImGuiDialogView.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>

#include "platform/dialog/CDialog.h"
#include "platform/dialog/CDialogItem.h"
#include "platform/dialog/CDialogLayout.h"
#include "platform/dialog/CImGuiDialogFonts.h"
#include "platform/window/CSjisText.h"

namespace {

// The height of a control without a rectangle. DrawEdit and DrawList take a height that is not
// above zero as a request for their own: six and ten lines of text.
constexpr float kDefaultHeight = 0.0f;

// Drops carriage returns wherever they stand, so CR LF becomes the bare LF that ImGui and
// WrapBetweenWords break lines at.
std::string ToLf(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// The way back from ToLf: "a\nb" becomes "a\r\nb". The text must hold bare line feeds, since one
// that already follows a carriage return would get a second.
std::string ToCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Numbers start at 1 and are not handed out again while the counter does not wrap. The counter has
// no lock, so views are to be made on one thread.
unsigned NextSerial()
{
    static unsigned serial = 0;
    return ++serial;
}

std::string Utf8(const CString& sjis)
{
    return CSjisText::ToUtf8(sjis.View());
}

// The code point of the UTF-8 character at text[at] and its length in bytes.
unsigned CodePointAt(const std::string& text, size_t at, size_t& length)
{
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    // The lead byte alone tells the length: 0xE3 lies below 0xF0 and so starts a character of
    // three bytes.
    length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A character cut off by the end of the text counts as one byte, so a caller that steps by the
    // length stays inside the text and still moves on.
    if (at + length > text.size()) {
        length = 1;
        return lead;
    }
    if (length == 1)
        return lead;
    // The mask keeps the lead byte's payload bits, and each further byte adds six. For E3 81 82:
    // 0xE3 & 0x0F is 3, then 3 << 6 | 1 is 0xC1, then 0xC1 << 6 | 2 is 0x3042.
    unsigned code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i)
        code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    return code;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Blanks at the end of a line are neither drawn nor counted in its width, so a space after the
// last word cannot push that word to the next line.
std::string TrimmedRight(std::string text)
{
    while (!text.empty() && IsBlank(text.back()))
        text.pop_back();
    return text;
}

// Measures with the font that is pushed at the moment, so the result holds only for text drawn
// under the same font. The text is measured whole, with anything after "##" included.
float TextWidth(const std::string& text)
{
    return ImGui::CalcTextSize(text.c_str(), text.c_str() + text.size()).x;
}

// The pieces a line may break after: a word with the blanks that follow it. Japanese runs
// without blanks: each of its characters is a piece of its own.
std::vector<std::string> BreakablePieces(const std::string& paragraph)
{
    // Joined together, the pieces give the paragraph back unchanged. "to be  or" gives "to ", "be
    // " and "or"; blanks at the very start form a piece of their own.
    std::vector<std::string> pieces;
    std::string piece;
    bool inBlanks = false;
    for (size_t at = 0; at < paragraph.size();) {
        size_t length = 1;
        const unsigned code = CodePointAt(paragraph, at, length);
        const std::string character = paragraph.substr(at, length);
        at += length;
        // The word gathered so far is closed first, to keep the order. Clearing inBlanks as well
        // lets the next word start afresh instead of pushing an empty piece.
        if (code >= 0x2E80) {
            if (!piece.empty())
                pieces.push_back(piece);
            pieces.push_back(character);
            piece.clear();
            inBlanks = false;
            continue;
        }
        const bool blank = IsBlank(character[0]);
        if (!blank && inBlanks) {
            pieces.push_back(piece);
            piece.clear();
        }
        inBlanks = blank;
        piece += character;
    }
    if (!piece.empty())
        pieces.push_back(piece);
    return pieces;
}

// The lines of a label no wider than `width`, broken between words only: a word wider than
// the label keeps a line of its own, whole.
std::vector<std::string> WrapBetweenWords(const std::string& text, float width)
{
    // There is at least one line in the result: an empty text gives one empty line, and an empty
    // paragraph between two line feeds keeps its blank line.
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        const std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string line;
        for (const std::string& piece : BreakablePieces(paragraph)) {
            // An empty line takes the piece whatever its width, which is how an overlong word gets
            // a line to itself. Otherwise the sum is measured without its trailing blanks: at
            // width 100, a word that brings the line to 98 fits even if the space after it would
            // reach 103. The 0.01 absorbs float rounding.
            if (line.empty() || TextWidth(TrimmedRight(line + piece)) <= width + 0.01f) {
                line += piece;
                continue;
            }
            lines.push_back(TrimmedRight(line));
            line = piece;
        }
        lines.push_back(TrimmedRight(line));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// Rounds the edges, not the size, so two rectangles that share an edge still share it in whole
// pixels: 10.4 to 20.6 becomes 10 to 21.
RECT PixelRect(const ImVec2& min, const ImVec2& max)
{
    return RECT{static_cast<LONG>(std::lround(min.x)), static_cast<LONG>(std::lround(min.y)),
                static_cast<LONG>(std::lround(max.x)), static_cast<LONG>(std::lround(max.y))};
}

}  // namespace

// ImGui takes a window's identity from the "###" part alone, so the caption in front of it can
// change without making a new window, and two dialogs with the same caption stay apart. The base
// size is the client size at this moment; Draw scales from it even after the dialog has been
// resized.
CImGuiDialogView::CImGuiDialogView(CDialog& dialog, const CImGuiDialogFonts& fonts)
    : m_dialog(dialog),
      m_fonts(fonts),
      m_baseWidth(dialog.GetClientWidth()),
      m_baseHeight(dialog.GetClientHeight()),
      m_windowId("###dialog" + std::to_string(NextSerial()))
{
}

// The same layout as in Draw, so for the same display size this is the font size Draw will ask
// for.
int CImGuiDialogView::FontPixels(int displayWidth, int displayHeight) const
{
    return CDialogLayout(m_baseWidth, m_baseHeight, displayWidth, displayHeight).FontPixels();
}

// The reference leads into the cache, and the text inputs edit that string in place: what was
// typed stays there until the item's revision changes and its own text is converted again. The
// multiline flag counts only at that conversion, so an item must be asked for with the same flag
// each time.
std::string& CImGuiDialogView::Utf8Of(CDialogItem& item, bool multiline)
{
    TextCache& cache = m_texts[&item];
    if (cache.revision != item.revision) {
        cache.revision = item.revision;
        cache.utf8 = Utf8(item.text);
        if (multiline)
            cache.utf8 = ToLf(cache.utf8);
    }
    return cache.utf8;
}

// Shares the item's cache entry with Utf8Of but keeps a revision of its own, so refreshing the
// text does not make stale cells look fresh. For a combo box the cells are its entries, for a list
// its column headings.
const std::vector<std::string>& CImGuiDialogView::CellsOf(CDialogItem& item)
{
    TextCache& cache = m_texts[&item];
    if (cache.cellsRevision == item.revision)
        return cache.cells;
    cache.cellsRevision = item.revision;
    cache.cells.clear();
    if (item.kind == DialogControlKind::ComboBox) {
        for (const auto& entry : item.entries)
            cache.cells.push_back(Utf8(entry.text));
        return cache.cells;
    }
    // ImGui's tables need at least one column, so a list without columns gets one with an empty
    // heading.
    const int columns = std::max(1, static_cast<int>(item.columns.size()));
    for (int c = 0; c < columns; ++c)
        cache.cells.push_back(c < static_cast<int>(item.columns.size()) ? Utf8(item.columns[c].heading) : "");
    // Looks through the rows once per revision instead of once per frame; DrawList picks its way
    // of drawing by the answer. Searching the Shift-JIS bytes directly is sound because the second
    // byte of a character starts at 0x40 and cannot be mistaken for a line feed.
    cache.rowsOneLine = std::none_of(item.rows.begin(), item.rows.end(), [](const CDialogItem::ListRow& row) {
        return std::any_of(row.texts.begin(), row.texts.end(),
                           [](const CString& text) { return text.View().find('\n') != std::string_view::npos; });
    });
    return cache.cells;
}

void CImGuiDialogView::Draw(bool interactive, int displayWidth, int displayHeight)
{
    ImGui::PushID(this);
    CString caption;
    m_dialog.GetWindowText(caption);
    const std::string title = Utf8(caption) + m_windowId;
    const CDialogLayout layout(m_baseWidth, m_baseHeight, displayWidth, displayHeight);
    const RECT window = layout.WindowRect();
    // A dialog too large even at the smallest text keeps its top left on screen and scrolls.
    const ImVec2 shown(static_cast<float>(std::min<int>(window.right - window.left, displayWidth)),
                       static_cast<float>(std::min<int>(window.bottom - window.top, displayHeight)));
    // Placed as it appears, and again when the program's window changes size.
    if (m_frames == 0 || displayWidth != m_displayWidth || displayHeight != m_displayHeight) {
        ImGui::SetNextWindowSize(shown, ImGuiCond_Always);
        ImGui::SetNextWindowPos(ImVec2(static_cast<float>(window.left), static_cast<float>(window.top)), ImGuiCond_Always);
        // Remembered so that later frames leave the window alone, and a move or resize by the user
        // lasts until the display size changes.
        m_displayWidth = displayWidth;
        m_displayHeight = displayHeight;
    }
    if (m_dialog.IsResizable()) {
        // Never smaller than its template: the controls would be drawn over each other.
        ImGui::SetNextWindowSizeConstraints(shown, ImVec2(std::max(shown.x, static_cast<float>(displayWidth)),
                                                          std::max(shown.y, static_cast<float>(displayHeight))));
    }
    // The dialog that takes input keeps the focus, and so stays in front of every dialog
    // under it: focused as it appears, and again whenever a click took the focus away (on the
    // frozen frame, say). A dialog under it takes no mouse input at all: a click on it would
    // otherwise bring it to the front, over the box or dialog that waits for an answer.
    if (interactive && (m_frames < 2 || !m_focused))
        ImGui::SetNextWindowFocus();
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    if (!interactive)
        flags |= ImGuiWindowFlags_NoInputs;
    if (layout.Fits())
        flags |= ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
    else
        flags |= ImGuiWindowFlags_HorizontalScrollbar;
    if (!m_dialog.IsResizable())
        flags |= ImGuiWindowFlags_NoResize;
    // Set again by DrawEdit while a multi-line edit that wants Return is active, so the flag does
    // not outlive the frame it was true in.
    m_multilineActive = false;
    // Kept for DrawList, which is not given the layout and needs the scale for its column widths.
    m_scale = layout.Scale();
    // The text and every spacing at the dialog's scale; at full size these are ImGui's own.
    ImGui::PushFont(m_fonts.Get(layout.FontPixels()));
    const auto pair = [](int x, int y) { return ImVec2(static_cast<float>(x), static_cast<float>(y)); };
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, pair(layout.WindowPadding(), layout.WindowPadding()));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, pair(layout.FramePaddingX(), layout.FramePaddingY()));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, pair(layout.ItemSpacingX(), layout.ItemSpacingY()));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemInnerSpacing, pair(layout.ItemInnerSpacing(), layout.ItemInnerSpacing()));
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, pair(layout.CellPaddingX(), layout.CellPaddingY()));
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, static_cast<float>(layout.ScrollbarSize()));
    // Must equal the number of PushStyleVar calls above: the single PopStyleVar at the end takes
    // this many off ImGui's stack.
    constexpr int kStyleVars = 6;
    // The styles are pushed before this call because Begin reads the window padding. Its result is
    // not needed: End has to follow in either case.
    ImGui::Begin(title.c_str(), nullptr, flags);
    // A list or combo popup the dialog opened counts as the dialog.
    m_focused = interactive && ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows);
    ImGui::BeginDisabled(!interactive);

    // Taken before any control is drawn, while the cursor is still at the top left, so it is the
    // whole client area.
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    if (m_dialog.IsResizable() && m_frames > 0) {
        // The client size in the template's units; the size the dialog opened with while the
        // window keeps it (the scale does not round-trip every length).
        const int pixelsW = static_cast<int>(avail.x);
        const int pixelsH = static_cast<int>(avail.y);
        // If a base width of 300 scales to 450 pixels, 450 or fewer give exactly 300 and only 451
        // or more go through Unscaled. The dialog is thus not told of a size below its template,
        // nor of a change that is mere rounding.
        const int w = pixelsW <= layout.Scaled(m_baseWidth) ? m_baseWidth : layout.Unscaled(pixelsW);
        const int h = pixelsH <= layout.Scaled(m_baseHeight) ? m_baseHeight : layout.Unscaled(pixelsH);
        // The first frame took the other branch and stored the dialog's own client size, so a
        // window that merely opened causes no Resize.
        if (w != m_lastWidth || h != m_lastHeight)
            Queue([this, w, h] { m_dialog.Resize(w, h); });
        m_lastWidth = w;
        m_lastHeight = h;
    } else {
        m_lastWidth = m_dialog.GetClientWidth();
        m_lastHeight = m_dialog.GetClientHeight();
    }

    m_drawn.clear();
    // The corner inside the padding, in the coordinates SetCursorPos takes. These count from the
    // top of the scrolled content, so the controls move along when the dialog scrolls.
    const ImVec2 origin = ImGui::GetCursorPos();
    for (CDialogItem* item : m_dialog.Items()) {
        if (!item->visible)
            continue;
        // Controls use fixed labels such as "##edit" and "##list"; the item's address in the ID
        // keeps two edits of one dialog apart.
        ImGui::PushID(item);
        DrawControl(*item, layout, origin.x, origin.y);
        ImGui::PopID();
    }

    ImGui::EndDisabled();
    ImGui::End();
    ImGui::PopStyleVar(kStyleVars);
    ImGui::PopFont();
    ImGui::PopID();
    // Counted at the end, so the tests above see 0 throughout the first frame.
    ++m_frames;
}

void CImGuiDialogView::DrawControl(CDialogItem& item, const CDialogLayout& layout, float x0, float y0)
{
    // An empty rectangle means the template gave no place: the control then goes where ImGui's
    // cursor stands. A width of -FLT_MIN asks ImGui to reach to the right edge.
    const bool positioned = item.rect.right > item.rect.left && item.rect.bottom > item.rect.top;
    float width = -FLT_MIN;
    float height = kDefaultHeight;
    if (positioned) {
        const float left = static_cast<float>(layout.Scaled(item.rect.left));
        const float top = static_cast<float>(layout.Scaled(item.rect.top));
        ImGui::SetCursorPos(ImVec2(x0 + left, y0 + top));
        // The difference of two scaled edges, not a scaled width: controls at 0 to 3 and 3 to 6
        // both use Scaled(3) and still touch after rounding.
        width = static_cast<float>(layout.Scaled(item.rect.right)) - left;
        height = static_cast<float>(layout.Scaled(item.rect.bottom)) - top;
    }
    DialogDrawnControl drawn;
    drawn.id = item.id;
    drawn.kind = item.kind;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Must be noted before the widget moves the cursor. The negative width of an unplaced control
    // counts as zero here; its real rectangle replaces this one after drawing.
    drawn.place = PixelRect(at, ImVec2(at.x + std::max(width, 0.0f), at.y + std::max(height, 0.0f)));
    drawn.content = drawn.place;
    // One-line frames (an edit's, a combo's, a check box's square) take the height the
    // template gave.
    const float fontSize = ImGui::GetFontSize();
    const bool framed = (item.kind == DialogControlKind::Edit && !(item.style & ES_MULTILINE)) ||
                        item.kind == DialogControlKind::ComboBox || item.kind == DialogControlKind::CheckBox;
    // ImGui makes a frame as high as the font plus twice the vertical padding: for a height of 24
    // and a font of 16 the padding is 4, and 16 + 8 is 24 again. With a height below the font's
    // the padding stops at 0 and the frame is as high as the font.
    if (positioned && framed)
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x,
                                                               std::max(0.0f, (height - fontSize) * 0.5f)));
    // The actions run after this method has returned, so they carry the id by value.
    const int id = item.id;
    ImGui::BeginDisabled(!item.enabled);
    switch (item.kind) {
    case DialogControlKind::Static:
    case DialogControlKind::GroupBox:
        if (positioned)
            DrawLabel(item, width, height, drawn);
        else
            ImGui::TextUnformatted(ToLf(Utf8Of(item, false)).c_str());
        break;
    case DialogControlKind::PushButton: {
        // ImGui does not show what follows "##", but it is part of the ID, so a button with an
        // empty caption still has one.
        const std::string label = Utf8Of(item, false) + "##button";
        // Asked once and kept, so that the colour pushed before the button and the pop after it
        // stay paired.
        const bool isDefault = static_cast<int>(m_dialog.GetDefID()) == id;
        if (isDefault)
            ImGui::PushStyleColor(ImGuiCol_Border, ImGui::GetStyleColorVec4(ImGuiCol_NavHighlight));
        if (ImGui::Button(label.c_str(), ImVec2(positioned ? width : 0.0f, positioned ? height : 0.0f)))
            Queue([this, id] { m_dialog.ClickButton(id); });
        if (isDefault)
            ImGui::PopStyleColor();
        // The caption, centred, with the frame's padding on both sides.
        const ImVec2 text = ImGui::CalcTextSize(label.c_str(), nullptr, true);
        // With a caption of 60 and a padding of 8 this is 76. On a button 70 wide the content then
        // sticks out 3 on each side of the place, which shows that the caption needs more room
        // than it has.
        const float needed = text.x + ImGui::GetStyle().FramePadding.x * 2.0f;
        const float cx = (drawn.place.left + drawn.place.right) * 0.5f;
        const float cy = (drawn.place.top + drawn.place.bottom) * 0.5f;
        if (positioned)
            drawn.content = PixelRect(ImVec2(cx - needed * 0.5f, cy - text.y * 0.5f), ImVec2(cx + needed * 0.5f, cy + text.y * 0.5f));
        break;
    }
    case DialogControlKind::CheckBox: {
        const std::string label = Utf8Of(item, false) + "##check";
        // ImGui flips this copy, which is then thrown away. The box changes for good when the
        // queued ClickButton has changed the item, and the next frame reads it from there. Any
        // value but 0 is drawn as ticked.
        bool checked = item.checked != 0;
        if (positioned)
            ImGui::PushClipRect(at, ImVec2(at.x + width, at.y + height), true);
        if (ImGui::Checkbox(label.c_str(), &checked))
            Queue([this, id] { m_dialog.ClickButton(id); });
        if (positioned)
            ImGui::PopClipRect();
        // The square and, after a gap, the caption.
        const float square = ImGui::GetFrameHeight();
        const ImVec2 text = ImGui::CalcTextSize(label.c_str(), nullptr, true);
        // A square of 24, a gap of 4 and a caption of 50 need 78; without a caption the square's
        // 24 are enough, with no gap.
        const float needed = square + (text.x > 0.0f ? ImGui::GetStyle().ItemInnerSpacing.x + text.x : 0.0f);
        if (positioned)
            drawn.content = PixelRect(at, ImVec2(at.x + needed, at.y + std::max(square, text.y)));
        break;
    }
    case DialogControlKind::Edit:
        DrawEdit(item, width, height);
        if (positioned && !(item.style & ES_MULTILINE))
            drawn.content = PixelRect(at, ImVec2(at.x + width, at.y + ImGui::GetFrameHeight()));
        break;
    case DialogControlKind::ComboBox:
        DrawCombo(item, width);
        if (positioned)
            drawn.content = PixelRect(at, ImVec2(at.x + width, at.y + ImGui::GetFrameHeight()));
        break;
    case DialogControlKind::ListCtrl:
        DrawList(item, width, height);
        break;
    }
    ImGui::EndDisabled();
    if (positioned && framed)
        ImGui::PopStyleVar();
    // ImGui chose the place, so the rectangle is known only now, from the item drawn last.
    if (!positioned)
        drawn.place = drawn.content = PixelRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    m_drawn.push_back(drawn);
}

// Draws the lines itself at a pitch of one font height, for a label with a rectangle. The content
// it reports may be larger than the place: three lines of 16 need 48 even in a label 30 high.
void CImGuiDialogView::DrawLabel(CDialogItem& item, float width, float height, DialogDrawnControl& drawn)
{
    const std::vector<std::string> lines = WrapBetweenWords(ToLf(Utf8Of(item, false)), width);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float lineHeight = ImGui::GetFontSize();
    const ImU32 colour = ImGui::GetColorU32(ImGuiCol_Text);
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    // A word wider than the label is cut at its edge, not drawn over its neighbour.
    ImGui::PushClipRect(at, ImVec2(at.x + width, at.y + height), true);
    float widest = 0.0f;
    for (size_t i = 0; i < lines.size(); ++i) {
        drawList->AddText(ImVec2(at.x, at.y + lineHeight * static_cast<float>(i)), colour, lines[i].c_str(),
                          lines[i].c_str() + lines[i].size());
        widest = std::max(widest, TextWidth(lines[i]));
    }
    ImGui::PopClipRect();
    // Text added to the draw list is no item to ImGui. The dummy claims the label's area, so that
    // it counts in the size the dialog can scroll over.
    ImGui::Dummy(ImVec2(width, height));
    drawn.content = PixelRect(at, ImVec2(at.x + widest, at.y + lineHeight * static_cast<float>(lines.size())));
}

namespace {

// The text inputs' character filter: a character that cannot be stored as Shift-JIS is not
// taken (the field keeps its text) and the view is told.
int RefuseUnstorableCharacter(ImGuiInputTextCallbackData* data)
{
    if (data->EventFlag == ImGuiInputTextFlags_CallbackCharFilter &&
        !CSjisText::HasCp932Form(static_cast<unsigned int>(data->EventChar))) {
        *static_cast<bool*>(data->UserData) = true;
        // Any result but 0 makes ImGui drop the character.
        return 1;
    }
    return 0;
}

}  // namespace

// The flag is cleared first, so several refused characters in one frame, as from a paste, bring
// one box. The box is queued because a modal runs a loop that draws frames of its own, which
// cannot begin in the middle of this one.
void CImGuiDialogView::TellRefusedCharacter()
{
    if (!m_refusedCharacter)
        return;
    m_refusedCharacter = false;
    // The focus stays where it is: the box does not move it.
    Queue([this] { m_dialog.MessageBox("This character cannot be stored.", nullptr, MB_OK | MB_ICONEXCLAMATION); });
}

void CImGuiDialogView::DrawEdit(CDialogItem& item, float width, float height)
{
    const int id = item.id;
    const bool multiline = (item.style & ES_MULTILINE) != 0;
    const bool wantReturn = (item.style & ES_WANTRETURN) != 0;
    ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackCharFilter;
    if (item.style & ES_READONLY)
        flags |= ImGuiInputTextFlags_ReadOnly;
    std::string& text = Utf8Of(item, multiline);
    bool changed = false;
    if (multiline) {
        // Plain Enter then puts no line feed into the text; Ctrl+Enter does.
        if (!wantReturn)
            flags |= ImGuiInputTextFlags_CtrlEnterForNewLine;
        const float h = height > 0.0f ? height : ImGui::GetTextLineHeight() * 6.0f;
        changed = ImGui::InputTextMultiline("##edit", &text, ImVec2(width, h), flags, RefuseUnstorableCharacter,
                                            &m_refusedCharacter);
        if (ImGui::IsItemActive() && wantReturn)
            m_multilineActive = true;
    } else {
        ImGui::SetNextItemWidth(width);
        changed = ImGui::InputText("##edit", &text, flags, RefuseUnstorableCharacter, &m_refusedCharacter);
    }
    TellRefusedCharacter();
    // Queued ahead of the text below, so a field that gains the focus and changes in the same
    // frame has the focus when its text arrives.
    if (ImGui::IsItemActivated())
        Queue([this, id] { m_dialog.MoveFocus(id); });
    if (changed) {
        // Converted now and captured by value: the cached string can change again before the
        // action runs.
        std::string bytes = CSjisText::FromUtf8(text);
        if (multiline)
            bytes = ToCrLf(bytes);
        Queue([this, id, bytes] { m_dialog.TypeText(id, bytes.c_str()); });
    }
}

void CImGuiDialogView::DrawCombo(CDialogItem& item, float width)
{
    const int id = item.id;
    std::string& text = Utf8Of(item, false);
    const std::vector<std::string>& cells = CellsOf(item);
    auto entries = [&](bool selectable) {
        for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
            // The index gives entries of the same text different IDs: two entries "None" become
            // "None##0" and "None##1", and both show as "None".
            const std::string label = cells[i] + "##" + std::to_string(i);
            if (ImGui::Selectable(label.c_str(), i == item.curSel) && selectable)
                Queue([this, id, i] { m_dialog.ChooseComboEntry(id, i); });
        }
    };
    if (!item.IsEditableCombo()) {
        ImGui::SetNextItemWidth(width);
        if (ImGui::BeginCombo("##combo", text.c_str())) {
            entries(true);
            ImGui::EndCombo();
        }
        if (ImGui::IsItemActivated())
            Queue([this, id] { m_dialog.MoveFocus(id); });
        return;
    }
    const float button = ImGui::GetFrameHeight();
    const float full = width > 0.0f ? width : ImGui::GetContentRegionAvail().x;
    // The arrow button is a square as wide as the frame is high: a combo 120 wide with a frame of
    // 20 leaves 100 for the text. The text keeps at least 20, so a combo 30 wide grows to 40.
    ImGui::SetNextItemWidth(std::max(full - button, 20.0f));
    const bool changed =
        ImGui::InputText("##edit", &text, ImGuiInputTextFlags_CallbackCharFilter, RefuseUnstorableCharacter,
                         &m_refusedCharacter);
    TellRefusedCharacter();
    if (ImGui::IsItemActivated())
        Queue([this, id] { m_dialog.MoveFocus(id); });
    if (changed) {
        const std::string bytes = CSjisText::FromUtf8(text);
        Queue([this, id, bytes] { m_dialog.TypeText(id, bytes.c_str()); });
    }
    ImGui::SameLine(0.0f, 0.0f);
    if (ImGui::BeginCombo("##list", nullptr, ImGuiComboFlags_NoPreview | ImGuiComboFlags_PopupAlignLeft)) {
        entries(true);
        ImGui::EndCombo();
    }
}

void CImGuiDialogView::DrawList(CDialogItem& item, float width, float height)
{
    const int id = item.id;
    // The same count as in CellsOf, so there is a heading in the cells for every column of the
    // table.
    const int columns = std::max(1, static_cast<int>(item.columns.size()));
    ImGuiTableFlags flags = ImGuiTableFlags_ScrollY | ImGuiTableFlags_ScrollX | ImGuiTableFlags_RowBg |
                            ImGuiTableFlags_BordersOuter | ImGuiTableFlags_Resizable;
    if (item.extendedStyle & LVS_EX_GRIDLINES)
        flags |= ImGuiTableFlags_BordersInner;
    const float h = height > 0.0f ? height : ImGui::GetTextLineHeightWithSpacing() * 10.0f;
    // When the table is out of view nothing more may be drawn in it and EndTable must not be
    // called. A row waiting to be shown stays noted until the table is drawn.
    if (!ImGui::BeginTable("##list", columns, flags, ImVec2(width > 0.0f ? width : 0.0f, h)))
        return;
    const std::vector<std::string>& cells = CellsOf(item);
    ImGui::TableSetupScrollFreeze(0, 1);
    for (int c = 0; c < columns; ++c) {
        const std::string& heading = cells[c];
        const int units = c < static_cast<int>(item.columns.size()) ? item.columns[c].width : 100;
        // A column of 100 units at scale 1.5 is 150 pixels; with a cell padding of 4 on both
        // sides, 142 are left for the text.
        const float w = std::round(static_cast<float>(units) * m_scale);
        // A Windows column width holds the cell's padding; ImGui's is the text's alone.
        const float text = std::max(1.0f, w - ImGui::GetStyle().CellPadding.x * 2.0f);
        ImGui::TableSetupColumn((heading + "##h" + std::to_string(c)).c_str(), ImGuiTableColumnFlags_WidthFixed, text);
    }
    // The header row is made cell by cell, so that a click can be asked for right after each
    // heading.
    ImGui::TableNextRow(ImGuiTableRowFlags_Headers);
    for (int c = 0; c < columns; ++c) {
        ImGui::TableSetColumnIndex(c);
        ImGui::TableHeader(ImGui::TableGetColumnName(c));
        if (ImGui::IsItemClicked())
            Queue([this, id, c] { m_dialog.ClickListHeader(id, c); });
    }
    // Read while drawing, because the keys may have been let go by the time the queued click runs.
    const bool ctrl = ImGui::GetIO().KeyCtrl;
    const bool shift = ImGui::GetIO().KeyShift;
    const auto drawRow = [&](int r) {
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        const bool selected = (item.rows[r].state & LVIS_SELECTED) != 0;
        const std::string first = Utf8(item.RowText(r, 0)) + "##r" + std::to_string(r);
        const bool clicked = ImGui::Selectable(first.c_str(), selected,
                                               ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowDoubleClick);
        // A request for one time: it is dropped once the row has been drawn and scrolled to, so
        // the user can scroll away afterwards.
        if (item.ensureVisibleRow == r) {
            ImGui::SetScrollHereY();
            item.ensureVisibleRow = -1;
        }
        if (clicked) {
            // The first click of a double click has already gone out as a plain click; the second
            // one becomes this action instead.
            if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
                Queue([this, id, r] { m_dialog.DoubleClickListRow(id, r); });
            else
                Queue([this, id, r, ctrl, shift] { m_dialog.ClickListRow(id, r, ctrl, shift); });
        }
        for (int c = 1; c < columns; ++c) {
            ImGui::TableSetColumnIndex(c);
            ImGui::TextUnformatted(Utf8(item.RowText(r, c)).c_str());
        }
    };
    const int rows = static_cast<int>(item.rows.size());
    // CellsOf above has brought this flag up to date for the item's revision, so it must be called
    // before this test.
    if (m_texts[&item].rowsOneLine) {
        // Every row is one line high: only the rows in view are made, so that a list of tens
        // of thousands of rows costs a frame what a screenful does. The row to be shown is
        // made wherever it lies.
        ImGuiListClipper clipper;
        clipper.Begin(rows);
        // The range must be given before the first Step. The check leaves out -1, which means no
        // row is waiting, and a row past the end of the list.
        if (item.ensureVisibleRow >= 0 && item.ensureVisibleRow < rows)
            clipper.ForceDisplayRangeByIndices(item.ensureVisibleRow, item.ensureVisibleRow + 1);
        while (clipper.Step()) {
            for (int r = clipper.DisplayStart; r < clipper.DisplayEnd; ++r)
                drawRow(r);
        }
    } else {
        // A cell with a line feed makes its row higher than the others, and the clipper reckons
        // with one height for all rows. So here each row is made in every frame.
        for (int r = 0; r < rows; ++r)
            drawRow(r);
    }
    ImGui::EndTable();
}

// The queue is emptied into a local list first: an action may open a modal loop that draws this
// view again and queues more, which must not disturb the list being walked. What is queued
// meanwhile waits for the next call.
void CImGuiDialogView::RunActions()
{
    std::vector<std::function<void()>> actions;
    actions.swap(m_actions);
    for (auto& action : actions) {
        // What the user did after the dialog ended is lost, as it would be on Windows.
        if (m_dialog.IsEnded())
            break;
        action();
    }
}
