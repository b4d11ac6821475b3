#include "platform/dialog/CImGuiDialogView.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>

#include "platform/dialog/CDialog.h"
#include "platform/dialog/CDialogItem.h"
#include "platform/window/CSjisText.h"

namespace {

constexpr float kDefaultHeight = 0.0f;

std::string ToLf(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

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

unsigned NextSerial()
{
    static unsigned serial = 0;
    return ++serial;
}

std::string Utf8(const CString& sjis)
{
    return CSjisText::ToUtf8(sjis.View());
}

}  // namespace

CImGuiDialogView::CImGuiDialogView(CDialog& dialog) : m_dialog(dialog), m_windowId("###dialog" + std::to_string(NextSerial()))
{
}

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
    const int columns = std::max(1, static_cast<int>(item.columns.size()));
    for (int c = 0; c < columns; ++c)
        cache.cells.push_back(c < static_cast<int>(item.columns.size()) ? Utf8(item.columns[c].heading) : "");
    for (int r = 0; r < static_cast<int>(item.rows.size()); ++r) {
        for (int c = 0; c < columns; ++c)
            cache.cells.push_back(Utf8(item.RowText(r, c)));
    }
    return cache.cells;
}

void CImGuiDialogView::Draw(bool interactive, int displayWidth, int displayHeight)
{
    ImGui::PushID(this);
    CString caption;
    m_dialog.GetWindowText(caption);
    const std::string title = Utf8(caption) + m_windowId;
    const ImGuiStyle& style = ImGui::GetStyle();
    const float titleHeight = ImGui::GetFontSize() + style.FramePadding.y * 2.0f;
    const int width = std::max(m_dialog.GetClientWidth(), 120);
    const int height = std::max(m_dialog.GetClientHeight(), 40);
    const ImVec2 outer(width + style.WindowPadding.x * 2.0f, height + style.WindowPadding.y * 2.0f + titleHeight);
    // A dialog larger than the window is fitted into it and scrolls: centred, it would put its
    // title bar and its first or last controls out of reach.
    const ImVec2 shown(std::min(outer.x, static_cast<float>(displayWidth)),
                       std::min(outer.y, static_cast<float>(displayHeight)));
    ImGui::SetNextWindowSize(shown, ImGuiCond_Appearing);
    ImGui::SetNextWindowPos(ImVec2(std::max(0.0f, (displayWidth - shown.x) * 0.5f),
                                   std::max(0.0f, (displayHeight - shown.y) * 0.5f)),
                            ImGuiCond_Appearing);
    if (interactive && m_frames < 2)
        ImGui::SetNextWindowFocus();
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    if (shown.x < outer.x)
        flags |= ImGuiWindowFlags_HorizontalScrollbar;
    if (!m_dialog.IsResizable())
        flags |= ImGuiWindowFlags_NoResize;
    m_multilineActive = false;
    ImGui::Begin(title.c_str(), nullptr, flags);
    ImGui::BeginDisabled(!interactive);

    const ImVec2 avail = ImGui::GetContentRegionAvail();
    if (m_dialog.IsResizable() && m_frames > 0) {
        const int w = static_cast<int>(avail.x);
        const int h = static_cast<int>(avail.y);
        if (w != m_lastWidth || h != m_lastHeight)
            Queue([this, w, h] { m_dialog.Resize(w, h); });
        m_lastWidth = w;
        m_lastHeight = h;
    } else {
        m_lastWidth = static_cast<int>(avail.x);
        m_lastHeight = static_cast<int>(avail.y);
    }

    const ImVec2 origin = ImGui::GetCursorPos();
    for (CDialogItem* item : m_dialog.Items()) {
        if (!item->visible)
            continue;
        const bool positioned = item->rect.right > item->rect.left && item->rect.bottom > item->rect.top;
        ImGui::PushID(item);
        DrawControl(*item, origin.x, origin.y, positioned);
        ImGui::PopID();
    }

    ImGui::EndDisabled();
    ImGui::End();
    ImGui::PopID();
    ++m_frames;
}

void CImGuiDialogView::DrawControl(CDialogItem& item, float x0, float y0, bool positioned)
{
    float width = -FLT_MIN;
    float height = kDefaultHeight;
    if (positioned) {
        ImGui::SetCursorPos(ImVec2(x0 + static_cast<float>(item.rect.left), y0 + static_cast<float>(item.rect.top)));
        width = static_cast<float>(item.rect.right - item.rect.left);
        height = static_cast<float>(item.rect.bottom - item.rect.top);
    }
    const int id = item.id;
    ImGui::BeginDisabled(!item.enabled);
    switch (item.kind) {
    case DialogControlKind::Static:
    case DialogControlKind::GroupBox: {
        const std::string text = ToLf(Utf8Of(item, false));
        if (positioned)
            ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
        ImGui::TextUnformatted(text.c_str());
        if (positioned)
            ImGui::PopTextWrapPos();
        break;
    }
    case DialogControlKind::PushButton: {
        const std::string label = Utf8Of(item, false) + "##button";
        const bool isDefault = static_cast<int>(m_dialog.GetDefID()) == id;
        if (isDefault)
            ImGui::PushStyleColor(ImGuiCol_Border, ImGui::GetStyleColorVec4(ImGuiCol_NavHighlight));
        if (ImGui::Button(label.c_str(), ImVec2(positioned ? width : 0.0f, positioned ? height : 0.0f)))
            Queue([this, id] { m_dialog.ClickButton(id); });
        if (isDefault)
            ImGui::PopStyleColor();
        break;
    }
    case DialogControlKind::CheckBox: {
        const std::string label = Utf8Of(item, false) + "##check";
        bool checked = item.checked != 0;
        if (ImGui::Checkbox(label.c_str(), &checked))
            Queue([this, id] { m_dialog.ClickButton(id); });
        break;
    }
    case DialogControlKind::Edit:
        DrawEdit(item, width);
        break;
    case DialogControlKind::ComboBox:
        DrawCombo(item, width);
        break;
    case DialogControlKind::ListCtrl:
        DrawList(item, width, height);
        break;
    }
    ImGui::EndDisabled();
}

namespace {

// The text inputs' character filter: a character that cannot be stored as Shift-JIS is not
// taken (the field keeps its text) and the view is told.
int RefuseUnstorableCharacter(ImGuiInputTextCallbackData* data)
{
    if (data->EventFlag == ImGuiInputTextFlags_CallbackCharFilter &&
        !CSjisText::HasCp932Form(static_cast<unsigned int>(data->EventChar))) {
        *static_cast<bool*>(data->UserData) = true;
        return 1;
    }
    return 0;
}

}  // namespace

void CImGuiDialogView::TellRefusedCharacter()
{
    if (!m_refusedCharacter)
        return;
    m_refusedCharacter = false;
    // The focus stays where it is: the box does not move it.
    Queue([this] { m_dialog.MessageBox("This character cannot be stored.", nullptr, MB_OK | MB_ICONEXCLAMATION); });
}

void CImGuiDialogView::DrawEdit(CDialogItem& item, float width)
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
        if (!wantReturn)
            flags |= ImGuiInputTextFlags_CtrlEnterForNewLine;
        const float h = item.rect.bottom > item.rect.top ? static_cast<float>(item.rect.bottom - item.rect.top)
                                                         : ImGui::GetTextLineHeight() * 6.0f;
        changed = ImGui::InputTextMultiline("##edit", &text, ImVec2(width, h), flags, RefuseUnstorableCharacter,
                                            &m_refusedCharacter);
        if (ImGui::IsItemActive() && wantReturn)
            m_multilineActive = true;
    } else {
        ImGui::SetNextItemWidth(width);
        changed = ImGui::InputText("##edit", &text, flags, RefuseUnstorableCharacter, &m_refusedCharacter);
    }
    TellRefusedCharacter();
    if (ImGui::IsItemActivated())
        Queue([this, id] { m_dialog.MoveFocus(id); });
    if (changed) {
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
    const int columns = std::max(1, static_cast<int>(item.columns.size()));
    ImGuiTableFlags flags = ImGuiTableFlags_ScrollY | ImGuiTableFlags_ScrollX | ImGuiTableFlags_RowBg |
                            ImGuiTableFlags_BordersOuter | ImGuiTableFlags_Resizable;
    if (item.extendedStyle & LVS_EX_GRIDLINES)
        flags |= ImGuiTableFlags_BordersInner;
    const float h = height > 0.0f ? height : ImGui::GetTextLineHeightWithSpacing() * 10.0f;
    if (!ImGui::BeginTable("##list", columns, flags, ImVec2(width > 0.0f ? width : 0.0f, h)))
        return;
    const std::vector<std::string>& cells = CellsOf(item);
    ImGui::TableSetupScrollFreeze(0, 1);
    for (int c = 0; c < columns; ++c) {
        const std::string& heading = cells[c];
        const float w = c < static_cast<int>(item.columns.size()) ? static_cast<float>(item.columns[c].width) : 100.0f;
        // A Windows column width holds the cell's padding; ImGui's is the text's alone.
        const float text = std::max(1.0f, w - ImGui::GetStyle().CellPadding.x * 2.0f);
        ImGui::TableSetupColumn((heading + "##h" + std::to_string(c)).c_str(), ImGuiTableColumnFlags_WidthFixed, text);
    }
    ImGui::TableNextRow(ImGuiTableRowFlags_Headers);
    for (int c = 0; c < columns; ++c) {
        ImGui::TableSetColumnIndex(c);
        ImGui::TableHeader(ImGui::TableGetColumnName(c));
        if (ImGui::IsItemClicked())
            Queue([this, id, c] { m_dialog.ClickListHeader(id, c); });
    }
    const bool ctrl = ImGui::GetIO().KeyCtrl;
    const bool shift = ImGui::GetIO().KeyShift;
    for (int r = 0; r < static_cast<int>(item.rows.size()); ++r) {
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        const bool selected = (item.rows[r].state & LVIS_SELECTED) != 0;
        const std::string first = cells[columns * (r + 1)] + "##r" + std::to_string(r);
        const bool clicked = ImGui::Selectable(first.c_str(), selected,
                                               ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowDoubleClick);
        if (item.ensureVisibleRow == r) {
            ImGui::SetScrollHereY();
            item.ensureVisibleRow = -1;
        }
        if (clicked) {
            if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
                Queue([this, id, r] { m_dialog.DoubleClickListRow(id, r); });
            else
                Queue([this, id, r, ctrl, shift] { m_dialog.ClickListRow(id, r, ctrl, shift); });
        }
        for (int c = 1; c < columns; ++c) {
            ImGui::TableSetColumnIndex(c);
            ImGui::TextUnformatted(cells[columns * (r + 1) + c].c_str());
        }
    }
    ImGui::EndTable();
}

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
