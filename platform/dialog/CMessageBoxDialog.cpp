#include "platform/dialog/CMessageBoxDialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win32/MessageBox.h"

namespace {

constexpr int kBytePixels = 8;
constexpr int kIconWidth = 112;
constexpr int kMostWidth = 600;

struct Button {
    int id;
    const char* label;
};

std::vector<Button> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "Yes"}, {IDNO, "No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
    }
}

const char* IconLabel(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return "[Error]";
    case MB_ICONQUESTION: return "[?]";
    case MB_ICONEXCLAMATION: return "[Warning]";
    case MB_ICONASTERISK: return "[Information]";
    default: return "";
    }
}

// A Shift-JIS lead byte: the character is two bytes.
bool IsLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The lines `text` takes in a box `columns` half-width characters wide: the host breaks a
// line between words, or beside a Japanese character, and a word longer than a line keeps a
// line of its own.
int WrappedLines(const std::string& text, int columns)
{
    columns = std::max(columns, 1);
    int lines = 0;
    for (size_t start = 0;;) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        int used = 0;   // columns on the current line, its trailing blanks included
        ++lines;
        size_t at = start;
        while (at < end) {
            // The next piece: one Japanese character, a run of blanks, or a word.
            size_t next = at;
            if (IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < end) {
                next = at + 2;
            } else if (text[at] == ' ') {
                while (next < end && text[next] == ' ')
                    ++next;
            } else {
                while (next < end && text[next] != ' ' && !IsLeadByte(static_cast<unsigned char>(text[next])))
                    ++next;
            }
            const int size = static_cast<int>(next - at);
            if (text[at] == ' ' || used == 0 || used + size <= columns) {
                used += size;
            } else {
                ++lines;
                used = size;
            }
            at = next;
        }
        if (end >= text.size())
            break;
        start = end + 1;
    }
    return lines;
}

}  // namespace

CMessageBoxDialog::CMessageBoxDialog(const char* text, const char* caption, UINT type)
    : CDialog(0), m_type(type)
{
    const std::string body = text ? text : "";
    // Sized to the text at 8 pixels a byte (a half-width character; a Japanese one is two
    // bytes wide), at most as wide as a 640-pixel window holds at full size.
    size_t longest = 0;
    for (size_t start = 0;;) {
        const size_t end = body.find('\n', start);
        longest = std::max(longest, (end == std::string::npos ? body.size() : end) - start);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    const std::vector<Button> buttons = ButtonsOf(type);
    const int buttonWidth = 80;
    // The icon's label left of the text, when the box has one.
    const char* icon = IconLabel(type);
    const int textLeft = *icon ? kIconWidth + 5 : 0;
    const int width = std::clamp(static_cast<int>(longest) * kBytePixels + textLeft + 10,
                                 static_cast<int>(buttons.size()) * 90 + 10, kMostWidth);
    const int textHeight = WrappedLines(body, (width - textLeft) / kBytePixels) * 18;
    const int height = textHeight + 60;
    m_template = CDialogTemplate((caption && *caption) ? caption : " ", width, height);
    if (*icon)
        m_template.Add(DialogControlKind::Static, kIconId, icon, 0, 0, kIconWidth, 18);
    m_template.Add(DialogControlKind::Static, kTextId, body.c_str(), textLeft, 0, width - textLeft, textHeight);
    const UINT defIndex = (type & MB_DEFMASK) >> 8;
    int x = width - static_cast<int>(buttons.size()) * (buttonWidth + 10);
    for (size_t i = 0; i < buttons.size(); ++i) {
        const DWORD style = i == (defIndex < buttons.size() ? defIndex : 0) ? BS_DEFPUSHBUTTON : 0;
        m_template.Add(DialogControlKind::PushButton, buttons[i].id, buttons[i].label, x, textHeight + 20, buttonWidth,
                       24, style);
        x += buttonWidth + 10;
    }
    MapCommand(IDYES, BN_CLICKED, &CMessageBoxDialog::OnYes);
    MapCommand(IDNO, BN_CLICKED, &CMessageBoxDialog::OnNo);
    MapCommand(IDRETRY, BN_CLICKED, &CMessageBoxDialog::OnRetry);
    MapCommand(IDABORT, BN_CLICKED, &CMessageBoxDialog::OnAbort);
    MapCommand(IDIGNORE, BN_CLICKED, &CMessageBoxDialog::OnIgnore);
}

void CMessageBoxDialog::OnCancel()
{
    const UINT kind = m_type & MB_TYPEMASK;
    if (kind == MB_OK)
        EndDialog(IDOK);
    else if (kind == MB_OKCANCEL || kind == MB_YESNOCANCEL || kind == MB_RETRYCANCEL)
        EndDialog(IDCANCEL);
}

void CMessageBoxDialog::AnswerWindowClose()
{
    if (!IsEnded())
        OnCancel();
    if (IsEnded())
        return;
    // Boxes without a Cancel: the answer that goes no further.
    EndDialog((m_type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDABORT);
}
