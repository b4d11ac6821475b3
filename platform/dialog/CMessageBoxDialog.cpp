#include "platform/dialog/CMessageBoxDialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win32/MessageBox.h"

namespace {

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

}  // namespace

CMessageBoxDialog::CMessageBoxDialog(const char* text, const char* caption, UINT type)
    : CDialog(0), m_type(type)
{
    const std::string body = text ? text : "";
    // Size the box to the text: a rough width per byte and a line per break.
    int lines = 1;
    size_t longest = 0;
    size_t start = 0;
    while (true) {
        const size_t end = body.find('\n', start);
        longest = std::max(longest, (end == std::string::npos ? body.size() : end) - start);
        if (end == std::string::npos)
            break;
        ++lines;
        start = end + 1;
    }
    const std::vector<Button> buttons = ButtonsOf(type);
    const int buttonWidth = 80;
    const int width = std::clamp(static_cast<int>(longest) * 8 + 90, static_cast<int>(buttons.size()) * 90 + 10, 640);
    const int textHeight = lines * 18;
    const int height = textHeight + 60;
    m_template = CDialogTemplate((caption && *caption) ? caption : " ", width, height);
    m_template.Add(DialogControlKind::Static, kIconId, IconLabel(type), 0, 0, 80, 18);
    m_template.Add(DialogControlKind::Static, kTextId, body.c_str(), 85, 0, width - 85, textHeight);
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
