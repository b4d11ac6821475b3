#pragma once
// The screen text: text boxes written onto the back buffer with a GDI font, at the call,
// over whatever is drawn already. A small markup steers the layout:
//   "\n" or the two characters "\" "n"  new line
//   "\B" "\b" "\I" "\i"                  bold on/off, italic on/off
//   "(" reading "-" ... ")"              a reading drawn small above the text before it
//                                        (each "-" moves it half a full-width cell left)
// A box marked literal (TTextFont::m_bLiteral) reads none of it: only a line feed byte breaks
// its lines. Text is Shift-JIS. The same object draws the ten debug report lines at the end of a frame.

#include "core/CLogFont.h"
#include "render/TTextFont.h"

#include "platform/gdi/GdiTypes.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class ITextGlyphBackend;

class CTextFont {
public:
    static CTextFont* GetInstance();

    virtual ~CTextFont();
    CTextFont(const CTextFont&) = delete;
    CTextFont& operator=(const CTextFont&) = delete;

    // Draws one text box now. lineSpacing adds that fraction of a line height between lines;
    // annotationRatio sizes the reading font relative to the text (null pointers read 0).
    // annotation: "(", "-", ")" are markup (never in a literal box); ellipsis: a line that does not fit ends in "...";
    // wrap: it continues on the next line. With neither, the rest of the line is dropped.
    void DrawTextBox(const TTextFont& box, const float* lineSpacing = nullptr,
                     const float* annotationRatio = nullptr, BOOL annotation = FALSE,
                     BOOL ellipsis = FALSE, BOOL wrap = FALSE);

    // Lays out (and when draw is nonzero draws) the box's text between the pixel columns
    // left and right, from row top down. extent receives the greatest right edge and the
    // greatest bottom reached; (0, 0) when there is no surface.
    void DrawTextWrapped(SIZE* extent, BOOL draw, const TTextFont& box, int16_t left, int16_t right,
                         int16_t top, const float* lineSpacing, const float* annotationRatio,
                         BOOL annotation, BOOL ellipsis, BOOL wrap);

    // Draws the queued texts and, under DEBUGREPORT with the console closed, the ten debug
    // lines in yellow. Answers 0.
    int RenderScreenText();
    void RemoveAll();

    // The face, charset and bold flag used for drawing; the [Font] settings stay apart as
    // the defaults.
    void SetFont(const char* faceName, BYTE charSet, BOOL bold);
    const CString& GetFaceName() const { return m_strCurFaceName; }
    BYTE GetCharSet() const { return m_nCurCharSet; }
    BOOL GetBold() const { return m_bCurBold; }
    const CString& GetDefaultFaceName() const { return m_strFaceName; }
    BYTE GetDefaultCharSet() const { return m_nCharSet; }
    BOOL GetDefaultBold() const { return m_bBold; }

    // The queue of texts for RenderScreenText.
    void AddScreenText(const TTextFont& text) { m_texts.push_back(text); }
    int GetScreenTextCount() const { return static_cast<int>(m_texts.size()); }

    // The surface the text goes to; null puts back the GDI back buffer. Not owned.
    void SetGlyphBackend(ITextGlyphBackend* backend);

private:
    CTextFont();

    ITextGlyphBackend* Backend();

    std::vector<TTextFont> m_texts;
    // [Font] of the settings file.
    CString m_strFaceName = "ANSI";
    BYTE m_nCharSet = 0;
    BOOL m_bBold = FALSE;
    // What the drawing uses.
    CString m_strCurFaceName = "ANSI";
    BYTE m_nCurCharSet = 0;
    BOOL m_bCurBold = FALSE;

    // The fonts of the text boxes, kept while their description stays the same.
    CLogFont m_mainFont;
    CLogFont m_annotationFont;

    std::unique_ptr<ITextGlyphBackend> m_gdiBackend;
    ITextGlyphBackend* m_backend = nullptr;
};
