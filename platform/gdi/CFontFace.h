#pragma once
// One font file face at one pixel size, with the bold and italic that the file lacks made up
// as GDI does (bold one pixel wider per character, italic sheared). Private to platform/gdi;
// all calls are made under CFontEngine's lock.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win32/WinTypes.h"

// FreeType's handles, declared as FreeType does, so this header needs no FreeType include path.
typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

class CFontFace {
public:
    struct Bitmap {
        int left = 0;   // from the pen position to the bitmap's left edge
        int top = 0;    // from the baseline up to the bitmap's top edge
        int width = 0;
        int height = 0;
        std::vector<BYTE> coverage; // width x height, 0..255
    };

    // height as in LOGFONT: negative is the character (em) height, positive the cell height,
    // 0 a default size. nullptr when the file cannot be read.
    static std::shared_ptr<CFontFace> Open(FT_Library library, const std::string& file, int index, LONG height,
                                           bool makeBold, bool makeItalic);
    // The same file at the em size of another face (for glyphs the other face lacks).
    static std::shared_ptr<CFontFace> OpenAtEm(FT_Library library, const std::string& file, int index,
                                               double emPixels, bool makeBold, bool makeItalic);
    ~CFontFace();
    CFontFace(const CFontFace&) = delete;
    CFontFace& operator=(const CFontFace&) = delete;

    // A number unique for the life of the process (glyph caches key on it).
    uint64_t Serial() const { return m_serial; }
    const std::string& File() const { return m_file; }
    double EmPixels() const { return m_em; }
    int Ascent() const { return m_ascent; }
    int Descent() const { return m_descent; }
    int Height() const { return m_ascent + m_descent; }
    int UnderlinePosition() const { return m_underlinePos; }  // below the baseline, pixels
    int UnderlineThickness() const { return m_underlineThickness; }
    int StrikeoutPosition() const { return m_strikeoutPos; }  // above the baseline, pixels
    int StrikeoutThickness() const { return m_strikeoutThickness; }

    // 0 when the face has no glyph for the code point.
    unsigned GlyphIndex(char32_t codePoint);
    // Pen advance in whole pixels.
    int Advance(unsigned glyph);
    bool Render(unsigned glyph, Bitmap& out);

private:
    CFontFace() = default;
    bool Setup(FT_Library library, const std::string& file, int index, double em, LONG cellHeight, bool makeBold,
               bool makeItalic);
    bool Load(unsigned glyph);

    FT_Face m_face = nullptr;
    uint64_t m_serial = 0;
    std::string m_file;
    double m_em = 0;
    bool m_bold = false;
    bool m_italic = false;
    int m_ascent = 0;
    int m_descent = 0;
    int m_underlinePos = 1;
    int m_underlineThickness = 1;
    int m_strikeoutPos = 0;
    int m_strikeoutThickness = 1;
    std::unordered_map<unsigned, int> m_advances;
};
