/*
 * Opens one scalable font face through FreeType, works out its GDI metrics in whole pixels, and
 * answers glyph indices, advances and coverage bitmaps. Both openers go through Setup, and a face
 * that fails there is dropped, so callers hold only faces that are fully set up. Advance and
 * Render share Load, which fills the face's one glyph slot; the next load overwrites that slot, so
 * results are read at once or copied out.
 */
#include "platform/gdi/CFontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Starts at 1, so the 0 a face holds before Setup never matches an opened one.
std::atomic<uint64_t> g_nextSerial{1};

// Shear of a made-up italic, as a 16.16 factor (about 11 degrees).
constexpr FT_Fixed kItalicShear = 0x3333;
// A cell height of 0 asks for the system's default size.
constexpr LONG kDefaultCellHeight = 16;

} // namespace

std::shared_ptr<CFontFace> CFontFace::Open(FT_Library library, const std::string& file, int index, LONG height,
                                           bool makeBold, bool makeItalic)
{
    std::shared_ptr<CFontFace> face(new CFontFace);
    double em = 0;
    LONG cell = 0;
    if (height < 0) {
        em = -static_cast<double>(height);
    } else {
        cell = height == 0 ? kDefaultCellHeight : height;
    }
    // Exactly one of em and cell is nonzero here; an em of 0 tells Setup to derive it from the
    // cell height.
    if (!face->Setup(library, file, index, em, cell, makeBold, makeItalic)) {
        return nullptr;
    }
    return face;
}

std::shared_ptr<CFontFace> CFontFace::OpenAtEm(FT_Library library, const std::string& file, int index,
                                               double emPixels, bool makeBold, bool makeItalic)
{
    std::shared_ptr<CFontFace> face(new CFontFace);
    if (!face->Setup(library, file, index, emPixels, 0, makeBold, makeItalic)) {
        return nullptr;
    }
    return face;
}

CFontFace::~CFontFace()
{
    if (m_face) {
        FT_Done_Face(m_face);
    }
}

bool CFontFace::Setup(FT_Library library, const std::string& file, int index, double em, LONG cellHeight,
                      bool makeBold, bool makeItalic)
{
    if (!library || FT_New_Face(library, file.c_str(), index, &m_face) != 0) {
        m_face = nullptr;
        return false;
    }
    if (!FT_IS_SCALABLE(m_face) || m_face->units_per_EM == 0) {
        // The opened m_face stays set on this path, and the destructor releases it when the caller
        // drops the object.
        return false;
    }
    FT_Select_Charmap(m_face, FT_ENCODING_UNICODE);
    m_serial = g_nextSerial++;
    m_file = file;
    m_bold = makeBold;
    m_italic = makeItalic;

    // GDI's cell is the OS/2 table's Windows ascent plus descent.
    double ascentUnits = m_face->ascender;
    // FreeType gives the descender as negative below the baseline, while the cell sum needs a
    // positive depth.
    double descentUnits = -m_face->descender;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF; the ascender and descender above
    // then stand.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        ascentUnits = os2->usWinAscent;
        descentUnits = os2->usWinDescent;
    }
    if (ascentUnits + descentUnits <= 0) {
        ascentUnits = m_face->units_per_EM * 0.88;
        descentUnits = m_face->units_per_EM * 0.12;
    }
    if (em <= 0) {
        // With 1000 units per em and a Windows ascent plus descent of 1200, a cell of 24 gives an
        // em of 24 * 1000 / 1200 = 20 pixels.
        em = cellHeight * static_cast<double>(m_face->units_per_EM) / (ascentUnits + descentUnits);
    }
    em = std::clamp(em, 1.0, 2048.0);
    m_em = em;
    // The size is in 1/64 points, and at 72 dpi a point is a pixel, so an em of 20 is passed as
    // 1280.
    if (FT_Set_Char_Size(m_face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64.0)), 72, 72) != 0) {
        return false;
    }
    const double scale = em / m_face->units_per_EM;
    m_ascent = static_cast<int>(std::lround(ascentUnits * scale));
    m_descent = static_cast<int>(std::lround(descentUnits * scale));

    m_underlineThickness = std::max(1, static_cast<int>(std::lround(m_face->underline_thickness * scale)));
    // FreeType's underline position is the middle of the bar, so half the thickness is taken off
    // to get its top edge.
    int underline = static_cast<int>(std::lround(-m_face->underline_position * scale - m_underlineThickness / 2.0));
    if (m_face->underline_position == 0) {
        underline = 1;
    }
    // Keeps the bar inside the descent, so it does not leave the text cell unless the descent is
    // thinner than the bar.
    m_underlinePos = std::clamp(underline, 0, std::max(0, m_descent - m_underlineThickness));

    if (os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
        m_strikeoutThickness = std::max(1, static_cast<int>(std::lround(os2->yStrikeoutSize * scale)));
        m_strikeoutPos = static_cast<int>(std::lround(os2->yStrikeoutPosition * scale));
    } else {
        m_strikeoutThickness = m_underlineThickness;
        // The position is the bar's top edge, so adding the thickness leaves its bottom 0.3 em
        // above the baseline.
        m_strikeoutPos = static_cast<int>(std::lround(em * 0.3)) + m_strikeoutThickness;
    }
    return true;
}

unsigned CFontFace::GlyphIndex(char32_t codePoint)
{
    return FT_Get_Char_Index(m_face, codePoint);
}

bool CFontFace::Load(unsigned glyph)
{
    // Outlines are preferred because only they can be emboldened or sheared; the second try also
    // accepts embedded bitmaps.
    if (FT_Load_Glyph(m_face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0 &&
        FT_Load_Glyph(m_face, glyph, FT_LOAD_DEFAULT) != 0) {
        return false;
    }
    FT_GlyphSlot slot = m_face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (m_bold) {
            // 64 is one pixel in 26.6 units, across only, which matches the extra pixel in
            // Advance.
            FT_Outline_EmboldenXY(&slot->outline, 64, 0);
        }
        if (m_italic) {
            // 0x3333 / 0x10000 is 0.2, so a point 10 pixels above the baseline moves 2 pixels
            // right and the baseline stays put.
            FT_Matrix shear{0x10000, kItalicShear, 0, 0x10000};
            FT_Outline_Transform(&slot->outline, &shear);
        }
    }
    return true;
}

int CFontFace::Advance(unsigned glyph)
{
    auto it = m_advances.find(glyph);
    if (it != m_advances.end()) {
        return it->second;
    }
    int advance = 0;
    if (Load(glyph)) {
        // Rounds 26.6 to the nearest pixel: 650 (10.16 pixels) becomes 682 >> 6 = 10.
        advance = static_cast<int>((m_face->glyph->advance.x + 32) >> 6);
        // A made-up bold is one pixel wider per character, as GDI makes it.
        if (m_bold) {
            ++advance;
        }
    }
    // A glyph that fails to load is remembered too, with advance 0, and is not tried again.
    m_advances.emplace(glyph, advance);
    return advance;
}

bool CFontFace::Render(unsigned glyph, Bitmap& out)
{
    out = Bitmap{};
    if (!Load(glyph)) {
        return false;
    }
    FT_GlyphSlot slot = m_face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
        return false;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.coverage.assign(static_cast<size_t>(out.width) * out.height, 0);
    for (int y = 0; y < out.height; ++y) {
        // Rows are stepped by pitch, since FreeType may pad them beyond the width.
        const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        for (int x = 0; x < out.width; ++x) {
            BYTE value = 0;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                // Stretches other grey scales to 0..255: with 17 levels, 8 becomes 8 * 255 / 16 =
                // 127.
                value = bitmap.num_grays > 1 && bitmap.num_grays != 256
                            ? static_cast<BYTE>(std::min(255, row[x] * 255 / (bitmap.num_grays - 1)))
                            : row[x];
            } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                // One bit per pixel, leftmost in the high bit: x = 10 tests 0x20 in byte 1.
                value = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            }
            out.coverage[static_cast<size_t>(y) * out.width + x] = value;
        }
    }
    return true;
}
