#pragma once
// The description of a GDI font: size in points, face, style and character set, from
// which the screen text builds its LOGFONT.

#include "platform/gdi/GdiTypes.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>

class CDC;

class CLogFont {
public:
    CLogFont();
    CLogFont(const CLogFont& other) = default;
    CLogFont& operator=(const CLogFont& other) = default;
    virtual ~CLogFont() = default;

    // Fills the LOGFONT: height -size in device pixels when a device context is given
    // and the size is above 0, else the size itself; the face cut to fit the field
    // without splitting a Shift-JIS character.
    const LOGFONTA* BuildLogFont(CDC* dc);

    int32_t m_size = 12;  // points
    CString m_faceName;
    CString m_name;       // a label for the editors; the font itself ignores it
    BOOL m_bold = FALSE;
    BOOL m_italic = FALSE;
    BOOL m_underline = FALSE;
    BOOL m_strikeOut = FALSE;
    BYTE m_charSet = SHIFTJIS_CHARSET;
    LOGFONTA m_logFont{};
    BOOL m_fontCreated = FALSE;
};
