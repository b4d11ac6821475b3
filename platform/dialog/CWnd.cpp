/*
 * Reads and changes the state records of a dialog and its controls, with no system window behind
 * them. A handle holds just an owner and an id, and Item looks the record up anew for each
 * operation, so a handle may be attached before its control exists. Notifications, focus and the
 * dialog's own size go through the owner instead.
 */
#include "platform/dialog/CWnd.h"

#include <algorithm>
#include <cstring>

#include "platform/dialog/CDialog.h"
#include "platform/dialog/CDialogItem.h"
#include "platform/win32/MessageBox.h"

CDialogItem* CWnd::Item() const
{
    return m_owner ? m_owner->FindItem(m_id) : nullptr;
}

void CWnd::Attach(CDialog* owner, int id)
{
    m_owner = owner;
    m_id = id;
}

void CWnd::Notify(UINT code) const
{
    if (m_owner)
        m_owner->SendCommand(m_id, code);
}

HWND CWnd::GetSafeHwnd() const
{
    if (!m_owner || !m_owner->m_created)
        return nullptr;
    // port: there are no system windows; the state record stands in for the handle.
    return reinterpret_cast<HWND>(Item());
}

void CWnd::SetWindowText(const char* text)
{
    CDialogItem* item = Item();
    if (!item)
        return;
    // A drop-down list shows its selected entry and nothing else.
    if (item->kind == DialogControlKind::ComboBox && !item->IsEditableCombo())
        return;
    item->text = text;
    // Counted up even when the new text equals the old one; enabling and showing leave the count
    // alone.
    ++item->revision;
}

void CWnd::GetWindowText(CString& text) const
{
    const CDialogItem* item = Item();
    text = item ? item->text : CString();
}

int CWnd::GetWindowText(char* buffer, int size) const
{
    if (!buffer || size <= 0)
        return 0;
    const CDialogItem* item = Item();
    // The size includes the terminator: a buffer of 5 takes 4 characters of "abcdef", and 4 is
    // returned. A missing control gives an empty string and 0.
    const int length = item ? std::min(item->text.GetLength(), size - 1) : 0;
    if (length > 0)
        std::memcpy(buffer, item->text.GetString(), static_cast<size_t>(length));
    buffer[length] = '\0';
    return length;
}

int CWnd::GetWindowTextLength() const
{
    const CDialogItem* item = Item();
    return item ? item->text.GetLength() : 0;
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    CDialogItem* item = Item();
    if (!item)
        return FALSE;
    // A FALSE answer therefore means either that the control was enabled or that there is none.
    const BOOL wasDisabled = item->enabled ? FALSE : TRUE;
    item->enabled = enable != FALSE;
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    const CDialogItem* item = Item();
    return item && item->enabled ? TRUE : FALSE;
}

BOOL CWnd::ShowWindow(int command)
{
    CDialogItem* item = Item();
    if (!item)
        return FALSE;
    const BOOL wasVisible = item->visible ? TRUE : FALSE;
    item->visible = command != SW_HIDE;
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    const CDialogItem* item = Item();
    return item && item->visible ? TRUE : FALSE;
}

CWnd* CWnd::SetFocus()
{
    return m_owner ? m_owner->SetFocusTo(m_id) : nullptr;
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL)
{
    CDialogItem* item = Item();
    if (!item)
        return;
    if (m_owner && m_id == CDialog::kSelfId) {
        // The dialog's own rectangle is its client area.
        m_owner->Resize(width, height);
        return;
    }
    // Stored as edges, not as a size: MoveWindow(10, 20, 100, 30) gives {10, 20, 110, 50}, from
    // which GetClientRect answers {0, 0, 100, 30}.
    item->rect = RECT{x, y, x + width, y + height};
}

void CWnd::MoveWindow(const RECT* rect, BOOL repaint)
{
    if (rect)
        MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

void CWnd::GetClientRect(RECT* rect) const
{
    if (!rect)
        return;
    const CDialogItem* item = Item();
    *rect = RECT{0, 0, 0, 0};
    if (item) {
        rect->right = item->rect.right - item->rect.left;
        rect->bottom = item->rect.bottom - item->rect.top;
    }
}

void CWnd::GetWindowRect(RECT* rect) const
{
    if (!rect)
        return;
    const CDialogItem* item = Item();
    *rect = item ? item->rect : RECT{0, 0, 0, 0};
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type)
{
    // Filled from the dialog only when the caption is null; an empty caption is passed on as it
    // is.
    CString title;
    if (!caption && m_owner)
        m_owner->GetWindowText(title);
    return MessageBoxA(nullptr, text, caption ? caption : title.GetString(), type);
}
