/*
 * Stores the box, text and look as given; m_bLiteral has no parameter and stays FALSE until the
 * caller sets it.
 */
#include "render/TTextFont.h"

TTextFont::TTextFont(float left, float right, float top, float bottom, const char* text, int32_t alignment,
                     DWORD color, float size, BOOL italic, BOOL bold)
    : m_fLeft(left),
      m_fRight(right),
      m_fTop(top),
      m_fBottom(bottom),
      m_strText(text),
      m_nAlignment(alignment),
      m_dwColor(color),
      m_fSize(size),
      m_bItalic(italic),
      m_bBold(bold)
{
}

TTextFont::~TTextFont() = default;
