/*
 * Turns a font description into a LOGFONTA and keeps one GDI font made from it. CreateFont
 * rebuilds the LOGFONTA on each call, so a changed field takes effect at the next call, and it
 * remakes the font only when needed. The returned font belongs to this object: a later remake or
 * the destructor deletes it.
 */
#include "core/CLogFont.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/WinGdi.h"
#include "platform/win32/MulDiv.h"

#include <cstring>

namespace {

// What Windows reports at 100% scaling; used when a context cannot say.
constexpr int kDefaultLogPixelsY = 96;

bool IsShiftJisLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The face name is compared only up to its terminating zero; bytes behind it do not count.
bool SameLogFont(const LOGFONTA& a, const LOGFONTA& b)
{
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
           a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
           a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
           a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
           std::strncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

}  // namespace

CLogFont::CLogFont()
    : m_faceName("ＭＳ Ｐゴシック")
{
}

// m_font and m_fontCreated keep their defaults, so two objects never delete the same GDI font.
CLogFont::CLogFont(const CLogFont& other)
    : m_size(other.m_size),
      m_faceName(other.m_faceName),
      m_name(other.m_name),
      m_bold(other.m_bold),
      m_italic(other.m_italic),
      m_underline(other.m_underline),
      m_strikeOut(other.m_strikeOut),
      m_charSet(other.m_charSet),
      m_logFont(other.m_logFont)
{
}

// This object's own font stays; the next CreateFont decides whether it still fits the new
// description.
CLogFont& CLogFont::operator=(const CLogFont& other)
{
    if (this != &other) {
        m_size = other.m_size;
        m_faceName = other.m_faceName;
        m_name = other.m_name;
        m_bold = other.m_bold;
        m_italic = other.m_italic;
        m_underline = other.m_underline;
        m_strikeOut = other.m_strikeOut;
        m_charSet = other.m_charSet;
        m_logFont = other.m_logFont;
    }
    return *this;
}

CLogFont::~CLogFont()
{
    if (m_fontCreated) {
        m_font.DeleteObject();
    }
}

CFont* CLogFont::CreateFont(CDC* dc)
{
    const LOGFONTA* wanted = BuildLogFont(dc);
    const DWORD revision = GdiGetFontResourceRevision();
    // A font file added or removed can change what the same face name selects, so equal fields
    // alone are not enough.
    if (m_fontCreated && revision == m_createdRevision && SameLogFont(*wanted, m_createdFrom)) {
        return &m_font;
    }
    if (m_fontCreated) {
        m_font.DeleteObject();
        // Cleared before the new attempt, so after a failure the destructor does not delete the
        // font again.
        m_fontCreated = FALSE;
    }
    if (!m_font.CreateFontIndirect(wanted)) {
        return nullptr;
    }
    m_fontCreated = TRUE;
    // A copy is needed because wanted points at m_logFont, which the next BuildLogFont overwrites.
    m_createdFrom = *wanted;
    m_createdRevision = revision;
    return &m_font;
}

const LOGFONTA* CLogFont::BuildLogFont(CDC* dc)
{
    m_logFont = LOGFONTA{};
    if (m_size > 0 && dc != nullptr) {
        int logPixelsY = dc->GetDeviceCaps(LOGPIXELSY);
        if (logPixelsY <= 0) {
            // port: a context without an attribute context answers 0; a zero height would
            // silently pick GDI's default size.
            logPixelsY = kDefaultLogPixelsY;
        }
        // 12 points at 96 pixels per inch give 12 * 96 / 72 = 16, stored as -16; GDI reads a
        // negative height as character height, not cell height.
        m_logFont.lfHeight = -MulDiv(m_size, logPixelsY, 72);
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
        // A lead byte at the very end of the name has no partner and counts as one byte.
        const int width =
            (IsShiftJisLeadByte(static_cast<unsigned char>(face[used])) && used + 1 < length) ? 2 : 1;
        // With 30 bytes used, a double-byte character would need 32 of 31, so the copy stops at
        // 30.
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
