/*
 * Puts MFC's device context calls on top of the flat GDI functions, passing m_hDC along. Text,
 * colour and mode calls go straight through, while font lookups and solid fills find the CGdiDC or
 * CGdiFont behind a handle in CGdiHandles. Those lookups hold CFontEngine's recursive mutex until
 * the object found has been used. A context has to be attached before drawing.
 */
#include "platform/gdi/CDC.h"

#include <mutex>

#include "platform/gdi/CGdiDC.h"
#include "platform/gdi/CGdiHandles.h"
#include "platform/gdi/WinGdi.h"

CDC* CDC::FromHandle(HDC dc)
{
    std::lock_guard<std::recursive_mutex> lock(CFontEngine::Instance().Mutex());
    CGdiDC* context = CGdiHandles::Instance().DC(dc);
    return context ? &context->Wrapper() : nullptr;
}

BOOL CDC::Attach(HDC dc)
{
    // A wrapper that already holds a context refuses a second one, so Detach must come first; a
    // null handle is refused too.
    if (!dc || m_hDC) {
        return FALSE;
    }
    m_hDC = dc;
    m_hAttribDC = dc;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC dc = m_hDC;
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
    return dc;
}

int CDC::GetDeviceCaps(int index) const
{
    // Attach sets both handles alike; the drawing context answers when no attribute context is
    // set.
    return ::GetDeviceCaps(m_hAttribDC ? m_hAttribDC : m_hDC, index);
}

CFont* CDC::SelectObject(CFont* font)
{
    if (!font) {
        return nullptr;
    }
    // Held over both the selection and the lookup, so no other thread holding this mutex comes
    // between them.
    std::lock_guard<std::recursive_mutex> lock(CFontEngine::Instance().Mutex());
    HGDIOBJ previous = ::SelectObject(m_hDC, font->GetSafeHandle());
    std::shared_ptr<CGdiFont> object = CGdiHandles::Instance().FontOrRetired(previous);
    return object ? object->Wrapper() : nullptr;
}

CFont* CDC::GetCurrentFont() const
{
    std::lock_guard<std::recursive_mutex> lock(CFontEngine::Instance().Mutex());
    CGdiDC* context = CGdiHandles::Instance().DC(m_hDC);
    return context && context->Font() ? context->Font()->Wrapper() : nullptr;
}

COLORREF CDC::SetTextColor(COLORREF colour) { return ::SetTextColor(m_hDC, colour); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hDC); }
COLORREF CDC::SetBkColor(COLORREF colour) { return ::SetBkColor(m_hDC, colour); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hDC); }
int CDC::SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hDC); }

BOOL CDC::TextOut(int x, int y, LPCSTR text, int count)
{
    return ::TextOutA(m_hDC, x, y, text, count);
}

BOOL CDC::TextOut(int x, int y, const CString& text)
{
    return ::TextOutA(m_hDC, x, y, text.GetString(), text.GetLength());
}

CSize CDC::GetTextExtent(LPCSTR text, int count) const
{
    SIZE size{0, 0};
    ::GetTextExtentPoint32A(m_hDC, text, count, &size);
    return CSize(size);
}

CSize CDC::GetTextExtent(const CString& text) const
{
    return GetTextExtent(text.GetString(), text.GetLength());
}

int CDC::DrawText(LPCSTR text, int count, LPRECT rect, UINT format)
{
    return ::DrawTextA(m_hDC, text, count, rect, format);
}

int CDC::DrawText(const CString& text, LPRECT rect, UINT format)
{
    return ::DrawTextA(m_hDC, text.GetString(), text.GetLength(), rect, format);
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF colour)
{
    if (!rect) {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(CFontEngine::Instance().Mutex());
    CGdiDC* context = CGdiHandles::Instance().DC(m_hDC);
    if (context) {
        // Keeps the three colour bytes and clears the top one: 0xFF102030 is filled as 0x00102030.
        context->Fill(*rect, colour & 0x00FFFFFFu);
    }
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF colour)
{
    // Turns a size into edges: x 10 with cx 5 gives left 10 and right 15.
    const RECT rect{x, y, x + cx, y + cy};
    FillSolidRect(&rect, colour);
}

void CDC::FillRect(LPCRECT rect, CBrush* brush)
{
    if (brush) {
        ::FillRect(m_hDC, rect, static_cast<HBRUSH>(brush->GetSafeHandle()));
    }
}
