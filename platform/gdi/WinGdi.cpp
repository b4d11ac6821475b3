/*
 * Implements the flat GDI functions as a thin layer over the handle table, the font engine and
 * CGdiDC. A typical call checks its arguments, takes the font engine's lock, resolves the handle
 * and passes the work to the context, or returns the function's failure value when the handle is
 * unknown. Font files added or removed here also raise a revision counter that callers can poll.
 */
#include "platform/gdi/WinGdi.h"

#include <atomic>
#include <mutex>
#include <string_view>

#include "platform/d3d/D3D9Unsupported.h"
#include "platform/gdi/CGdiDC.h"
#include "platform/gdi/CGdiHandles.h"

namespace {

// The mutex is recursive, so a thread that already holds it can enter these functions again. The
// returned lock must be kept in a variable, or it is released at once.
std::unique_lock<std::recursive_mutex> Lock()
{
    return std::unique_lock<std::recursive_mutex>(CFontEngine::Instance().Mutex());
}

CGdiDC* DC(HDC dc)
{
    return CGdiHandles::Instance().DC(dc);
}

// A count of -1 or less is taken as "up to the terminating zero", like DrawText's.
std::string_view Bytes(LPCSTR text, int count)
{
    if (!text) {
        return {};
    }
    // An explicit count is used as given, so the text may contain zero bytes and needs no
    // terminator.
    return count < 0 ? std::string_view(text) : std::string_view(text, static_cast<size_t>(count));
}

} // namespace

HFONT CreateFontIndirectA(const LOGFONTA* logFont)
{
    if (!logFont) {
        return nullptr;
    }
    auto lock = Lock();
    CFontEngine::Faces faces;
    // A font without faces gets no handle.
    if (!CFontEngine::Instance().OpenFaces(*logFont, faces)) {
        return nullptr;
    }
    return CGdiHandles::Instance().AddFont(std::make_shared<CGdiFont>(*logFont, faces));
}

BOOL DeleteObject(HGDIOBJ object)
{
    auto lock = Lock();
    return object && CGdiHandles::Instance().Delete(object) ? TRUE : FALSE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    auto lock = Lock();
    CGdiDC* context = DC(dc);
    if (!context) {
        return nullptr;
    }
    CGdiHandles& handles = CGdiHandles::Instance();
    std::shared_ptr<CGdiFont> font = handles.Font(object);
    // A font marked as deleted can still be found in the table, but it must not be selected again.
    if (!font || font->deleted) {
        if (handles.Brush(object)) {
            D3DLogUnsupportedOnce("SelectObject of a brush");
        }
        return nullptr;
    }
    std::shared_ptr<CGdiFont> previous = context->SelectFont(font);
    // Returns the font that was replaced, so the caller can select it back later.
    return previous ? static_cast<HGDIOBJ>(previous->Handle()) : nullptr;
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    auto lock = Lock();
    return CGdiHandles::Instance().AddBrush(std::make_shared<CGdiBrush>(colour));
}

int GetDeviceCaps(HDC dc, int index)
{
    auto lock = Lock();
    CGdiDC* context = DC(dc);
    return context ? context->GetDeviceCaps(index) : 0;
}

COLORREF SetTextColor(HDC dc, COLORREF colour)
{
    auto lock = Lock();
    CGdiDC* context = DC(dc);
    if (!context) {
        return CLR_INVALID;
    }
    const COLORREF previous = context->textColour;
    // Drops the top byte, so 0x02123456 is stored as 0x00123456 and a stored colour cannot be
    // mistaken for CLR_INVALID when it is returned later.
    context->textColour = colour & 0x00FFFFFFu;
    return previous;
}

COLORREF GetTextColor(HDC dc)
{
    auto lock = Lock();
    CGdiDC* context = DC(dc);
    return context ? context->textColour : CLR_INVALID;
}

COLORREF SetBkColor(HDC dc, COLORREF colour)
{
    auto lock = Lock();
    CGdiDC* context = DC(dc);
    if (!context) {
        return CLR_INVALID;
    }
    const COLORREF previous = context->backColour;
    context->backColour = colour & 0x00FFFFFFu;
    return previous;
}

COLORREF GetBkColor(HDC dc)
{
    auto lock = Lock();
    CGdiDC* context = DC(dc);
    return context ? context->backColour : CLR_INVALID;
}

int SetBkMode(HDC dc, int mode)
{
    auto lock = Lock();
    CGdiDC* context = DC(dc);
    // Zero can mean failure because both valid modes are nonzero. The old mode stays in force
    // then.
    if (!context || (mode != TRANSPARENT && mode != OPAQUE)) {
        return 0;
    }
    const int previous = context->backMode;
    context->backMode = mode;
    return previous;
}

int GetBkMode(HDC dc)
{
    auto lock = Lock();
    CGdiDC* context = DC(dc);
    return context ? context->backMode : 0;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count)
{
    // Unlike DrawTextA, this refuses a negative count. Null text with a count of zero passes and
    // becomes an empty string.
    if (count < 0 || (!text && count > 0)) {
        return FALSE;
    }
    auto lock = Lock();
    CGdiDC* context = DC(dc);
    return context ? context->TextOut(x, y, Bytes(text, count)) : FALSE;
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size)
{
    if (!size || count < 0 || (!text && count > 0)) {
        return FALSE;
    }
    auto lock = Lock();
    CGdiDC* context = DC(dc);
    return context ? context->GetTextExtent(Bytes(text, count), *size) : FALSE;
}

int DrawTextA(HDC dc, LPCSTR text, int count, RECT* rect, UINT format)
{
    if (!rect || !text) {
        return 0;
    }
    auto lock = Lock();
    CGdiDC* context = DC(dc);
    return context ? context->DrawText(Bytes(text, count), *rect, format) : 0;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    if (!rect) {
        return 0;
    }
    auto lock = Lock();
    CGdiDC* context = DC(dc);
    // The shared pointer keeps the brush alive until the fill is done.
    std::shared_ptr<CGdiBrush> solid = CGdiHandles::Instance().Brush(brush);
    if (!context || !solid) {
        return 0;
    }
    return context->Fill(*rect, solid->Colour());
}

DWORD GdiSetBatchLimit(DWORD limit)
{
    auto lock = Lock();
    return CGdiDC::SetBatchLimit(limit);
}

DWORD GdiGetBatchLimit()
{
    return CGdiDC::BatchLimit();
}

BOOL GdiFlush()
{
    auto lock = Lock();
    BOOL ok = TRUE;
    for (CGdiDC* context : CGdiHandles::Instance().DCs()) {
        // A failing context does not stop the loop, so the remaining ones are flushed too.
        if (!context->Flush()) {
            ok = FALSE;
        }
    }
    return ok;
}

namespace {

// Atomic because GdiGetFontResourceRevision reads it without taking the lock.
std::atomic<DWORD> g_fontResourceRevision{0};

}  // namespace

int AddFontResourceA(LPCSTR fileName)
{
    if (!fileName || !*fileName) {
        return 0;
    }
    auto lock = Lock();
    const int added = CFontEngine::Instance().AddFontFile(fileName);
    // Counts successful calls, not fonts: a file that adds three raises the revision by one, and a
    // failed call leaves it alone.
    if (added > 0) {
        ++g_fontResourceRevision;
    }
    return added;
}

BOOL RemoveFontResourceA(LPCSTR fileName)
{
    if (!fileName || !*fileName) {
        return FALSE;
    }
    auto lock = Lock();
    const bool removed = CFontEngine::Instance().RemoveFontFile(fileName);
    if (removed) {
        ++g_fontResourceRevision;
    }
    return removed ? TRUE : FALSE;
}

// A caller can keep this number and compare it later to learn whether fonts were added or removed
// in between.
DWORD GdiGetFontResourceRevision()
{
    return g_fontResourceRevision.load();
}
