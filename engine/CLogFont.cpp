#include "engine/CLogFont.h"

#include "platform/win32/MulDiv.h"

#include <cstring>

namespace {

// port: every display counts as 96 dots per inch, what Windows reports at 100% scaling.
constexpr int kLogPixelsY = 96;

bool IsShiftJisLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

}  // namespace

CLogFont::CLogFont()
    : m_faceName("ＭＳ Ｐゴシック")
{
}

const LOGFONTA* CLogFont::BuildLogFont(CDC* dc)
{
    m_logFont = LOGFONTA{};
    if (m_size > 0 && dc != nullptr) {
        m_logFont.lfHeight = -MulDiv(m_size, kLogPixelsY, 72);
    } else {
        m_logFont.lfHeight = m_size;
    }

    // The field holds 31 bytes and a zero; a double-byte character that does not fit whole
    // is left out rather than cut in half.
    const char* face = m_faceName.GetString();
    const int length = m_faceName.GetLength();
    const int capacity = LF_FACESIZE - 1;
    int used = 0;
    while (used < length) {
        const int width =
            (IsShiftJisLeadByte(static_cast<unsigned char>(face[used])) && used + 1 < length) ? 2 : 1;
        if (used + width > capacity) {
            break;
        }
        std::memcpy(m_logFont.lfFaceName + used, face + used, width);
        used += width;
    }
    m_logFont.lfFaceName[used] = '\0';

    m_logFont.lfWeight = m_bold ? FW_BOLD : FW_NORMAL;
    m_logFont.lfItalic = m_italic ? 1 : 0;
    m_logFont.lfUnderline = m_underline ? 1 : 0;
    m_logFont.lfStrikeOut = m_strikeOut ? 1 : 0;
    m_logFont.lfCharSet = m_charSet;
    return &m_logFont;
}
