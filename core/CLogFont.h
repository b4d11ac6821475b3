#pragma once
// The description of a GDI font: size in points, face, style and character set, from
// which the screen text builds its LOGFONT.

#include "platform/gdi/CFont.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>

class CDC;

class CLogFont {
public:
    CLogFont();
    // A copy takes the description only; its font is created again when needed.
    CLogFont(const CLogFont& other);
    CLogFont& operator=(const CLogFont& other);
    virtual ~CLogFont();  // deletes the created font

    // Fills the LOGFONT: height -size in device pixels (points at the attribute context's
    // LOGPIXELSY) when a device context is given and the size is above 0, else the size
    // itself; the face cut to fit the field without splitting a Shift-JIS character.
    const LOGFONTA* BuildLogFont(CDC* dc);

    // Creates the font of BuildLogFont(dc), deleting the one made before; a font made before
    // from the same LOGFONT (no private font file added or removed since) is kept and answered
    // again. Answers the font, or nullptr when GDI could not make it (the created flag is then 0).
    CFont* CreateFont(CDC* dc);

    int32_t m_size = 12;  // points
    CString m_faceName;
    CString m_name;       // a label for the editors; the font itself ignores it
    BOOL m_bold = FALSE;
    BOOL m_italic = FALSE;
    BOOL m_underline = FALSE;
    BOOL m_strikeOut = FALSE;
    BYTE m_charSet = SHIFTJIS_CHARSET;
    LOGFONTA m_logFont{};
    CFont m_font;
    BOOL m_fontCreated = FALSE;

private:
    // What m_font was made from.
    LOGFONTA m_createdFrom{};
    DWORD m_createdRevision = 0;
};
