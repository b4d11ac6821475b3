#pragma once
// MFC's device context. Here every device context is the back buffer's, taken from
// IDirect3DSurface9::GetDC: text and fills are drawn onto it at once, in call order.

#include "platform/gdi/CBrush.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CSize.h"
#include "platform/mfc/CString.h"

class CDC {
public:
    CDC() = default;
    // port: a device context belongs to the surface that gave it; the wrapper never deletes it.
    virtual ~CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // The wrapper of a device context handle, living as long as the context; nullptr for an
    // unknown handle.
    static CDC* FromHandle(HDC dc);
    BOOL Attach(HDC dc);
    HDC Detach();
    HDC GetSafeHdc() const { return m_hDC; }

    int GetDeviceCaps(int index) const;

    // The previously selected font, nullptr on failure.
    CFont* SelectObject(CFont* font);
    CFont* GetCurrentFont() const;

    COLORREF SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;

    BOOL TextOut(int x, int y, LPCSTR text, int count);
    BOOL TextOut(int x, int y, const CString& text);
    CSize GetTextExtent(LPCSTR text, int count) const;
    CSize GetTextExtent(const CString& text) const;
    int DrawText(LPCSTR text, int count, LPRECT rect, UINT format);
    int DrawText(const CString& text, LPRECT rect, UINT format);

    void FillSolidRect(LPCRECT rect, COLORREF colour);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF colour);
    void FillRect(LPCRECT rect, CBrush* brush);

    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;
};
