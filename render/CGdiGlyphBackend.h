#pragma once
// The text surface of the game: the back buffer's GDI device context, taken from the
// device in CGeneral for each run of text and given back at its end.

#include "render/ITextGlyphBackend.h"

class CDC;
class CFont;
class IDirect3DSurface9;

class CGdiGlyphBackend : public ITextGlyphBackend {
public:
    CGdiGlyphBackend() = default;
    ~CGdiGlyphBackend() override;

    BOOL Begin() override;
    void End() override;
    void SelectFont(CLogFont& font) override;
    void SetTextColor(COLORREF color) override;
    SIZE Measure(const char* bytes, int length) override;
    void Draw(int x, int y, const char* bytes, int length) override;
    void DrawInRect(const RECT& rect, const char* text, int length) override;

private:
    IDirect3DSurface9* m_pBackBuffer = nullptr;
    HDC m_hDC = nullptr;
    CDC* m_pDC = nullptr;
    CFont* m_pOldFont = nullptr;  // what the context had before our first font
    bool m_bOldFontSaved = false;
    DWORD m_dwOldBatchLimit = 0;  // the thread's batch limit before the run; 0 while none is held
};
