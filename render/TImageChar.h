#pragma once
// One glyph of the image font: the character it stands for and where it sits on the font
// sheet, in image pixels. The pen moves by advanceEnd - advanceStart, and the glyph is
// drawn shifted left by advanceStart - left, so a glyph may reach into its neighbours.

#include "platform/mfc/CString.h"

struct TImageChar {
    CString m_strChar;           // one byte, or two for a character led by 0x80..0x9F
    float m_fTop = 0.0f;
    float m_fBottom = 0.0f;
    float m_fLeft = 0.0f;
    float m_fRight = 0.0f;
    float m_fAdvanceStart = 0.0f;
    float m_fAdvanceEnd = 0.0f;

    // The distance the pen moves past this glyph, in image pixels.
    float GetAdvance() const { return m_fAdvanceEnd - m_fAdvanceStart; }
};
