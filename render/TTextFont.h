#pragma once
// One text box for the GDI text font: a box in fractions of the back buffer, the text with
// its markup, and how it looks. Menus, widgets, messages, the HUD and the console fill one
// and hand it to CTextFont::DrawTextBox.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>

class TTextFont {
public:
    enum Alignment : int32_t { ALIGN_LEFT = 0, ALIGN_CENTER = 1, ALIGN_RIGHT = 2 };

    TTextFont() = default;
    TTextFont(float left, float right, float top, float bottom, const char* text, int32_t alignment,
              DWORD color, float size, BOOL italic = FALSE, BOOL bold = FALSE);
    TTextFont(const TTextFont&) = default;
    TTextFont& operator=(const TTextFont&) = default;
    virtual ~TTextFont();

    // The box: left and right in fractions of the back-buffer width, top and bottom of
    // its height. The bottom is kept but the text is not clipped by it.
    float m_fLeft = 0.0f;
    float m_fRight = 0.0f;
    float m_fTop = 0.0f;
    float m_fBottom = 0.0f;
    CString m_strText;
    int32_t m_nAlignment = ALIGN_LEFT;
    DWORD m_dwColor = 0;          // GDI colour 0x00BBGGRR
    float m_fSize = 0.1f;         // character height, a fraction of the back-buffer height
    BOOL m_bItalic = FALSE;       // start in italics
    BOOL m_bBold = FALSE;         // start in bold
    // The text as written: no markup is read (a backslash and readings are drawn as they
    // are); only a line feed byte starts a new line. For the program's own lines, which name
    // files with backslashes.
    BOOL m_bLiteral = FALSE;
};
