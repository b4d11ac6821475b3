/*
 * Lends the device's back buffer to GDI for one run of text. Begin takes the surface, its HDC and
 * the CDC for it, the select, measure and draw calls work through that CDC, and End gives
 * everything back. m_pDC also marks an open run: while it is null those calls do nothing and
 * Measure answers 0 by 0.
 */
#include "render/CGdiGlyphBackend.h"

#include "engine/CGeneral.h"
#include "core/CLogFont.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/WinGdi.h"

namespace {

// A run's characters are drawn one call each; the context draws them together when the run
// gives it back, a draw per atlas page instead of one per character.
constexpr DWORD kRunBatchLimit = 4096;

}  // namespace

CGdiGlyphBackend::~CGdiGlyphBackend()
{
    End();
}

BOOL CGdiGlyphBackend::Begin()
{
    // A run still open is closed first, since the members that hold its surface and context are
    // overwritten below.
    End();
    IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice();
    if (device == nullptr) {
        return FALSE;
    }
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &m_pBackBuffer)) || m_pBackBuffer == nullptr) {
        m_pBackBuffer = nullptr;
        return FALSE;
    }
    HDC dc = nullptr;
    if (FAILED(m_pBackBuffer->GetDC(&dc))) {
        End();
        return FALSE;
    }
    m_hDC = dc;
    m_pDC = CDC::FromHandle(dc);
    if (m_pDC == nullptr) {
        End();
        return FALSE;
    }
    m_pDC->SetBkMode(TRANSPARENT);
    m_dwOldBatchLimit = GdiSetBatchLimit(kRunBatchLimit);
    return TRUE;
}

void CGdiGlyphBackend::End()
{
    // The first font goes back while the context is still held, so none of ours stays selected in
    // it.
    if (m_pDC != nullptr && m_pOldFont != nullptr) {
        m_pDC->SelectObject(m_pOldFont);
    }
    m_pOldFont = nullptr;
    m_bOldFontSaved = false;
    m_pDC = nullptr;
    // The context belongs to the surface, so it is released before the surface reference. After a
    // failed GetDC only the surface is left to release.
    if (m_hDC != nullptr && m_pBackBuffer != nullptr) {
        m_pBackBuffer->ReleaseDC(m_hDC);
        m_hDC = nullptr;
    }
    if (m_pBackBuffer != nullptr) {
        m_pBackBuffer->Release();
        m_pBackBuffer = nullptr;
    }
    if (m_dwOldBatchLimit != 0) {
        GdiSetBatchLimit(m_dwOldBatchLimit);
        m_dwOldBatchLimit = 0;
    }
}

void CGdiGlyphBackend::SelectFont(CLogFont& font)
{
    if (m_pDC == nullptr) {
        return;
    }
    CFont* created = font.CreateFont(m_pDC);
    if (created == nullptr) {
        // The context keeps drawing with the font it has.
        return;
    }
    CFont* previous = m_pDC->SelectObject(created);
    // Only the first replaced font is kept: after selecting A and then B, End puts back what stood
    // before A.
    if (!m_bOldFontSaved) {
        m_pOldFont = previous;
        m_bOldFontSaved = true;
    }
}

void CGdiGlyphBackend::SetTextColor(COLORREF color)
{
    if (m_pDC != nullptr) {
        m_pDC->SetTextColor(color);
    }
}

SIZE CGdiGlyphBackend::Measure(const char* bytes, int length)
{
    if (m_pDC == nullptr) {
        return SIZE{0, 0};
    }
    return m_pDC->GetTextExtent(bytes, length);
}

void CGdiGlyphBackend::Draw(int x, int y, const char* bytes, int length)
{
    if (m_pDC != nullptr) {
        m_pDC->TextOut(x, y, bytes, length);
    }
}

void CGdiGlyphBackend::DrawInRect(const RECT& rect, const char* text, int length)
{
    if (m_pDC != nullptr) {
        RECT r = rect;
        m_pDC->DrawText(text, length, &r, 0);
    }
}
