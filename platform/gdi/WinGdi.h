#pragma once
// The Win32 GDI calls the game makes, on the back buffer's device context.

#include "platform/gdi/GdiTypes.h"

HFONT CreateFontIndirectA(const LOGFONTA* logFont);
// A font that is still selected into a device context stays usable there until it is
// replaced; its handle is gone for everything else.
BOOL DeleteObject(HGDIOBJ object);
// Fonts only; answers the previously selected font, nullptr on failure.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HBRUSH CreateSolidBrush(COLORREF colour);

// Pixels per logical inch, the back buffer's size and colour depth.
int GetDeviceCaps(HDC dc, int index);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);

// Text is Shift-JIS bytes: a lead byte and its trail byte are one character.
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count);
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size);
// Formats: DT_SINGLELINE, DT_NOCLIP, DT_NOPREFIX, DT_CENTER, DT_RIGHT, DT_VCENTER, DT_BOTTOM,
// DT_CALCRECT. Answers the text's height.
int DrawTextA(HDC dc, LPCSTR text, int count, RECT* rect, UINT format);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);

// The calling thread's batch: up to `limit` drawing calls of a device context are held back and
// drawn together, in order, when the limit is reached, on GdiFlush or when the context is
// released. 0 sets the default, 1 (port: Windows' default is 20), which draws every call at
// once. Answers the previous limit.
DWORD GdiSetBatchLimit(DWORD limit);
DWORD GdiGetBatchLimit();
// Draws what every device context holds back.
BOOL GdiFlush();

// A private font file: the number of fonts added, 0 on failure.
int AddFontResourceA(LPCSTR fileName);
BOOL RemoveFontResourceA(LPCSTR fileName);
// port: counts the private font files added and removed, so that a font kept between draws
// can tell that the faces a description matches may have changed.
DWORD GdiGetFontResourceRevision();

inline HFONT CreateFontIndirect(const LOGFONTA* logFont) { return CreateFontIndirectA(logFont); }
inline BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) { return TextOutA(dc, x, y, text, count); }
inline BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int count, SIZE* size)
{
    return GetTextExtentPoint32A(dc, text, count, size);
}
inline int DrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format)
{
    return DrawTextA(dc, text, count, rect, format);
}
inline int AddFontResource(LPCSTR fileName) { return AddFontResourceA(fileName); }
inline BOOL RemoveFontResource(LPCSTR fileName) { return RemoveFontResourceA(fileName); }
