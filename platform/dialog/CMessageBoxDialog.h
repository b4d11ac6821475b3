#pragma once
// A message box as a dialog: the text, an icon label and the buttons of its MB_ type, so
// the dialog host shows it like any other dialog. Escape answers Cancel where the box has
// it (an OK-only box answers OK), and does nothing in a Yes/No box. A close of the window
// answers as Escape does, No in a Yes/No box and Abort in an Abort/Retry/Ignore one.

#include <string>

#include "platform/dialog/CDialog.h"

class CMessageBoxDialog : public CDialog {
public:
    CMessageBoxDialog(const char* text, const char* caption, UINT type);

    static constexpr int kTextId = 100;
    static constexpr int kIconId = 101;

    void AnswerWindowClose() override;

protected:
    const CDialogTemplate* GetTemplate() const override { return &m_template; }
    void OnCancel() override;

private:
    void OnYes() { EndDialog(IDYES); }
    void OnNo() { EndDialog(IDNO); }
    void OnRetry() { EndDialog(IDRETRY); }
    void OnAbort() { EndDialog(IDABORT); }
    void OnIgnore() { EndDialog(IDIGNORE); }

    CDialogTemplate m_template;
    UINT m_type;
};
