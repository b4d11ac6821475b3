#pragma once
// What the text layout needs of a drawing surface: pick a font, measure and draw one run
// of bytes at a pen position. The screen text uses GDI on the back buffer; tests use a
// backend with fixed metrics.

#include "platform/gdi/GdiTypes.h"
#include "platform/win32/WinTypes.h"

class CLogFont;

class ITextGlyphBackend {
public:
    virtual ~ITextGlyphBackend() = default;

    // Takes the surface for a run of calls; FALSE when there is none (then nothing else
    // is called before the next Begin). The background mode is transparent.
    virtual BOOL Begin() = 0;
    // Gives the surface back.
    virtual void End() = 0;

    // Makes `font` current. The backend may create the font's GDI object in it.
    virtual void SelectFont(CLogFont& font) = 0;
    virtual void SetTextColor(COLORREF color) = 0;
    // Advance width and cell height of the bytes in the current font.
    virtual SIZE Measure(const char* bytes, int length) = 0;
    // Draws the bytes with the top-left of their cell at (x, y).
    virtual void Draw(int x, int y, const char* bytes, int length) = 0;
    // Draws the text into the rectangle as DrawText without format flags does.
    virtual void DrawInRect(const RECT& rect, const char* text, int length) = 0;
};
