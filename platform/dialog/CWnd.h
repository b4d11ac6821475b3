#pragma once
// A handle on a window of a dialog: the dialog itself or one of its controls, found by id.
// A handle whose control does not exist (yet) answers failures and changes nothing.

#include "platform/dialog/DialogTypes.h"
#include "platform/mfc/CString.h"

class CDialog;
class CDialogItem;

class CWnd {
public:
    CWnd() = default;
    virtual ~CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Non-null while the window exists.
    HWND GetSafeHwnd() const;
    int GetDlgCtrlID() const { return m_id; }

    void SetWindowText(const char* text);
    void GetWindowText(CString& text) const;
    int GetWindowText(char* buffer, int size) const;
    int GetWindowTextLength() const;

    // Answers nonzero when the window was disabled before.
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    // Answers the window that had the focus before (nullptr when none).
    CWnd* SetFocus();

    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT* rect, BOOL repaint = TRUE);
    void GetClientRect(RECT* rect) const;
    void GetWindowRect(RECT* rect) const;
    void Invalidate(BOOL erase = TRUE) { (void)erase; }
    void UpdateWindow() {}

    int MessageBox(const char* text, const char* caption = nullptr, UINT type = 0);

    // Binds this handle to control `id` of `owner` (DDX_Control does this).
    void Attach(CDialog* owner, int id);
    CDialog* GetOwnerDialog() const { return m_owner; }

protected:
    CDialogItem* Item() const;
    // Sends a notification from this control to its dialog's handlers.
    void Notify(UINT code) const;

    CDialog* m_owner = nullptr;
    int m_id = 0;
};
