/*
 * Lays out Shift-JIS text character by character and draws it through a glyph backend, either as a
 * text box at once or from a queue of screen texts. DrawTextBox turns a box's screen fractions
 * into pixels and runs DrawTextWrapped, once to draw, with a measuring run before it when the box
 * is centred or right-aligned. RenderScreenText draws the queued texts and the debug lines without
 * that layout. Both take their surface from Backend() and their face and charset from the current
 * font, which starts as a copy of the settings file's defaults. Selecting, measuring and drawing
 * happen between the backend's Begin and End.
 */
#include "render/CTextFont.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "core/CLogFont.h"
#include "core/DataLine.h"
#include "core/DebugUtil.h"
#include "core/IniFile.h"
#include "render/CGdiGlyphBackend.h"
#include "render/ITextGlyphBackend.h"

#include <algorithm>
#include <memory>

namespace {

// Shift-JIS lead bytes as the text font reads them.
bool IsLeadByte(unsigned char b)
{
    // The gap 0xA0..0xDF holds the half-width katakana, which are single bytes in Shift-JIS and
    // must not swallow the byte after them.
    return (b >= 0x81 && b <= 0x9F) || b >= 0xE0;
}

// Full-width punctuation that may hang past the right edge instead of breaking the line:
// "。" "、" "」" "』" "）" "！".
bool MayHang(const unsigned char* c, int length)
{
    // All six marks share the lead byte 0x81, so the trail byte alone decides below. One-byte
    // characters never hang: an ASCII ")" or "!" breaks the line like a letter.
    if (length != 2 || c[0] != 0x81) {
        return false;
    }
    switch (c[1]) {
    case 0x42:
    case 0x41:
    case 0x76:
    case 0x78:
    case 0x6A:
    case 0x49:
        return true;
    default:
        return false;
    }
}

float ReadFloat(const float* value)
{
    return value != nullptr ? *value : 0.0f;
}

// The box colour brightened by VISIBLEGAMMA, each channel limited to 255.
COLORREF GammaColor(DWORD color)
{
    double gamma = 1.0;
    CCheat* cheat = CCheat::GetInstance();
    if (cheat->IsEnabled(CheatId::VISIBLEGAMMA)) {
        gamma = cheat->GetValue(CheatId::VISIBLEGAMMA) * 0.01;
    }
    // With a cheat value of 150 the factor is 1.5: channel 100 becomes 150, and channel 200 gives
    // 300 and is held at 255. The negated test sends NaN to 0 along with zero and negative
    // products, so the cast to BYTE only sees values that fit.
    auto scale = [gamma](BYTE channel) {
        const double v = channel * gamma;
        if (!(v > 0.0)) {
            return BYTE{0};
        }
        return v >= 255.0 ? BYTE{255} : static_cast<BYTE>(v);
    };
    return RGB(scale(GetRValue(color)), scale(GetGValue(color)), scale(GetBValue(color)));
}

// Truncates toward zero; values from content that do not fit saturate (NaN is 0).
int ToInt(double value)
{
    // NaN is the one value that differs from itself. It has to go first, as both range tests below
    // are false for it and casting it to int is undefined.
    if (!(value == value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return 2147483647;
    }
    if (value <= -2147483648.0) {
        return -2147483647 - 1;
    }
    return static_cast<int>(value);
}

// The annotation text is counted in a byte, as the layout always did.
constexpr int kMaxAnnotationBytes = 255;

}  // namespace

CTextFont* CTextFont::GetInstance()
{
    static CTextFont instance;
    return &instance;
}

// Each setting is stored twice: as the default, which stays as read, and as the current value,
// which SetFont replaces. The charset is cut to a byte, so only 0..255 in the settings file comes
// through unchanged.
CTextFont::CTextFont()
{
    const CString iniPath = GetIniPath();
    m_strFaceName = ReadIniString(iniPath, "Font", "Name", "ANSI");
    m_nCharSet = static_cast<BYTE>(ParseInt(ReadIniString(iniPath, "Font", "CharSet", "0")));
    m_bBold = ParseBool(ReadIniString(iniPath, "Font", "Bold", "FALSE"));
    m_strCurFaceName = m_strFaceName;
    m_nCurCharSet = m_nCharSet;
    m_bCurBold = m_bBold;
}

CTextFont::~CTextFont() = default;

// Changes only the current font; the defaults stay readable through the GetDefault methods, so a
// caller can pass them back in to undo the change. Text already drawn is not touched, while queued
// texts take the new font when they are next rendered.
void CTextFont::SetFont(const char* faceName, BYTE charSet, BOOL bold)
{
    m_strCurFaceName = faceName;
    m_nCurCharSet = charSet;
    m_bCurBold = bold;
}

void CTextFont::SetGlyphBackend(ITextGlyphBackend* backend)
{
    m_backend = backend;
}

// A backend set from outside wins. Otherwise the GDI one is made at the first need and kept, so
// putting null back returns to the same object.
ITextGlyphBackend* CTextFont::Backend()
{
    if (m_backend != nullptr) {
        return m_backend;
    }
    if (!m_gdiBackend) {
        m_gdiBackend = std::make_unique<CGdiGlyphBackend>();
    }
    return m_gdiBackend.get();
}

void CTextFont::RemoveAll()
{
    m_texts.clear();
}

void CTextFont::DrawTextBox(const TTextFont& box, const float* lineSpacing, const float* annotationRatio,
                            BOOL annotation, BOOL ellipsis, BOOL wrap)
{
    CGeneral* general = CGeneral::GetInstance();
    if (IDirect3DDevice9* device = general->GetDevice()) {
        // An empty rectangle: clears nothing.
        const D3DRECT none = {0, 0, 0, 0};
        device->Clear(1, &none, D3DCLEAR_TARGET, 0, 1.0f, 0);
    }
    const D3DSURFACE_DESC* desc = general->GetBackBufferDesc();
    if (desc == nullptr) {
        return;
    }
    const float width = static_cast<float>(desc->Width);
    const float height = static_cast<float>(desc->Height);
    // Pixel positions are 16-bit.
    int16_t left = static_cast<int16_t>(ToInt(width * box.m_fLeft));
    int16_t right = static_cast<int16_t>(ToInt(width * box.m_fRight));
    const int16_t top = static_cast<int16_t>(ToInt(height * box.m_fTop));
    const int16_t boxWidth = static_cast<int16_t>(ToInt(width * (box.m_fRight - box.m_fLeft)));

    // Left-aligned text needs no shift, so it skips the measuring run. That run starts at column
    // 0, which makes the greatest right edge it reports the width of the text itself.
    if (box.m_nAlignment == TTextFont::ALIGN_CENTER || box.m_nAlignment == TTextFont::ALIGN_RIGHT) {
        // One shift for all lines, measured on the widest line with the same wrapping.
        SIZE measured = {0, 0};
        DrawTextWrapped(&measured, FALSE, box, 0, boxWidth, 0, lineSpacing, annotationRatio, annotation, ellipsis,
                        wrap);
        // In a box 400 pixels wide with a widest line of 300, centring shifts by 50 and right
        // alignment by 100. Both edges move together, so the column width used for breaking lines
        // stays the same in the drawing run.
        const int shift = box.m_nAlignment == TTextFont::ALIGN_CENTER ? (boxWidth - measured.cx) / 2
                                                                      : boxWidth - measured.cx;
        left = static_cast<int16_t>(left + shift);
        right = static_cast<int16_t>(right + shift);
    }
    SIZE extent = {0, 0};
    DrawTextWrapped(&extent, TRUE, box, left, right, top, lineSpacing, annotationRatio, annotation, ellipsis, wrap);
}

// Walks the text once with a pen position. Line breaks and style switches are handled first, then
// readings, and what remains is measured and placed as ordinary characters. The measuring and
// drawing runs share this code and differ only in the backend's Draw calls, so a new Draw has to
// stay behind the draw flag.
void CTextFont::DrawTextWrapped(SIZE* extent, BOOL draw, const TTextFont& box, int16_t left, int16_t right,
                                int16_t top, const float* lineSpacing, const float* annotationRatio,
                                BOOL annotation, BOOL ellipsis, BOOL wrap)
{
    // A literal box reads no markup: a backslash and "(" are drawn as they are.
    const bool markup = !box.m_bLiteral;
    if (!markup) {
        annotation = FALSE;
    }
    int16_t extentRight = 0;
    int16_t extentBottom = 0;
    // Every way out goes through here, so a caller gets (0, 0) and not stale values when nothing
    // was laid out. The extent pointer may be null.
    const auto writeExtent = [&]() {
        if (extent != nullptr) {
            extent->cx = extentRight;
            extent->cy = extentBottom;
        }
    };

    // No text draws nothing and reaches nothing: the surface is not even taken.
    if (box.m_strText.IsEmpty()) {
        writeExtent();
        return;
    }

    const D3DSURFACE_DESC* desc = CGeneral::GetInstance()->GetBackBufferDesc();
    const float height = desc != nullptr ? static_cast<float>(desc->Height) : 0.0f;
    const float spacing = ReadFloat(lineSpacing);
    const float ratio = ReadFloat(annotationRatio);

    // The fonts outlive the surface run, so the backend can put its own font back first; they
    // are kept from box to box, and a font is made again only when its description changes.
    CLogFont& mainFont = m_mainFont;
    mainFont.m_faceName = m_strCurFaceName;
    mainFont.m_charSet = m_nCurCharSet;
    // A box's size is a fraction of the back buffer height: 0.0625 on 480 rows gives -30. The
    // style flags are set anew for each box because the style markup below changes them on this
    // kept font.
    mainFont.m_size = ToInt(-(height * box.m_fSize));
    mainFont.m_bold = box.m_bBold ? TRUE : FALSE;
    mainFont.m_italic = box.m_bItalic ? TRUE : FALSE;
    // Bold and italic are not set here, so readings follow neither the box's flags nor the style
    // markup.
    CLogFont& annotationFont = m_annotationFont;
    annotationFont.m_faceName = m_strCurFaceName;
    annotationFont.m_charSet = m_nCurCharSet;
    annotationFont.m_size = ToInt(-(height * box.m_fSize * ratio));

    ITextGlyphBackend* backend = Backend();
    // Nothing may be selected or measured before Begin has succeeded. When it fails, End is not
    // called either.
    if (desc == nullptr || !backend->Begin()) {
        writeExtent();
        return;
    }
    backend->SelectFont(mainFont);

    static const char kFullWidthA[] = "\x82\xA0";  // "あ"
    // One full-width character in the box's starting style supplies the cell for "-" shifts and
    // the line height. Later bold or italic switches do not change either.
    const SIZE full = backend->Measure(kFullWidthA, 2);
    const int halfWidth = full.cx / 2;
    const int lineHeight = full.cy;
    // A line height of 24 with a spacing of 0.5 advances 24 + 12 = 36 pixels. The sum is 64-bit
    // because ToInt may return the largest int for an extreme spacing.
    const int64_t lineAdvance = static_cast<int64_t>(lineHeight) + ToInt(static_cast<float>(lineHeight) * spacing);

    backend->SetTextColor(GammaColor(box.m_dwColor));

    int16_t penX = left;
    int16_t penY = top;
    // Lowers the first line by the height of a reading, so that readings above it stay inside the
    // box: 15 pixels for 30-pixel text at ratio 0.5. Later lines get no such room here; it has to
    // come from lineSpacing.
    if (annotation) {
        penY = static_cast<int16_t>(static_cast<int64_t>(penY) + ToInt(ratio * box.m_fSize * height));
    }
    static const char kEllipsis[] = "...";
    const int ellipsisWidth = backend->Measure(kEllipsis, 3).cx;
    // Set once a line has been cut; the rest of that line is then parsed but not drawn, until the
    // next line break clears it.
    bool stop = false;

    bool inAnnotation = false;
    char annotationText[kMaxAnnotationBytes];
    int annotationBytes = 0;
    int64_t annotationWidth = 0;
    int64_t annotationShift = 0;

    const auto newLine = [&]() {
        penX = left;
        penY = static_cast<int16_t>(penY + lineAdvance);
    };

    // Read as unsigned, since bytes from 0x80 up would be negative in a signed char and miss the
    // lead byte ranges.
    const unsigned char* text = reinterpret_cast<const unsigned char*>(box.m_strText.GetString());
    const int length = box.m_strText.GetLength();
    int i = 0;
    while (i < length) {
        const unsigned char c = text[i];
        const bool hasNext = i + 1 < length;
        // At the end of the text the next byte counts as 0, so a final backslash matches no markup
        // and is drawn as a character.
        const unsigned char next = hasNext ? text[i + 1] : 0;

        if (c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Tested before the reading state, so a line break inside "( )" still moves the pen, and
        // the reading is then placed on the new line.
        if (c == '\n' || (markup && c == '\\' && next == 'n')) {
            newLine();
            stop = false;
            i += c == '\n' ? 1 : 2;
            continue;
        }
        // Left out inside a reading, where selecting the main font would replace the small one;
        // the backslash and its letter become part of the reading there. Switches in the cut part
        // of a line still count, so the next line starts in the right style.
        if (markup && !inAnnotation && c == '\\' && (next == 'B' || next == 'b' || next == 'I' || next == 'i')) {
            if (next == 'B' || next == 'b') {
                mainFont.m_bold = next == 'B' ? TRUE : FALSE;
            } else {
                mainFont.m_italic = next == 'I' ? TRUE : FALSE;
            }
            backend->SelectFont(mainFont);
            i += 2;
            continue;
        }

        // One character: a lead byte takes the byte after it, when there is one.
        const int charLength = (IsLeadByte(c) && hasNext) ? 2 : 1;
        const char* charBytes = reinterpret_cast<const char*>(text + i);
        // Stepping over both bytes keeps a trail byte from being read as markup. In 0x95 0x5C 'n'
        // the 0x5C is the second half of a character, not a backslash, so no line break follows.
        i += charLength;

        // The bracket itself takes no room. Everything up to ")" is collected instead of being
        // placed, and text without a ")" is collected to its end and not drawn.
        if (annotation && !inAnnotation && c == '(') {
            inAnnotation = true;
            backend->SelectFont(annotationFont);
            annotationBytes = 0;
            annotationWidth = 0;
            annotationShift = 0;
            continue;
        }
        if (inAnnotation) {
            // A dash also throws away what was collected so far, so dashes belong before the
            // reading: "(ab-cd)" draws only "cd", moved by one half cell.
            if (c == '-') {
                annotationShift -= halfWidth;
                annotationBytes = 0;
                annotationWidth = 0;
            } else if (c == ')') {
                if (!stop && draw) {
                    // The pen stands at the right edge of the text before the bracket, and the
                    // reading is centred there. With the pen at 100, a reading 20 wide and one
                    // dash of 12, it starts at 100 - 10 - 12 = 78, centred over a 24-pixel
                    // character.
                    const int64_t x = penX - annotationWidth / 2 + annotationShift;
                    const int64_t y = static_cast<int64_t>(penY) - ToInt(static_cast<float>(lineHeight) * ratio);
                    backend->Draw(static_cast<int16_t>(x), static_cast<int16_t>(y), annotationText,
                                  annotationBytes);
                }
                backend->SelectFont(mainFont);
                inAnnotation = false;
            } else if (annotationBytes + charLength <= kMaxAnnotationBytes) {
                // The bytes are copied without a terminator; the count goes to Draw with them. A
                // two-byte character that would make 256 bytes is left out whole, never split.
                std::copy(charBytes, charBytes + charLength, annotationText + annotationBytes);
                annotationBytes += charLength;
                annotationWidth += backend->Measure(charBytes, charLength).cx;
            }
            // A longer reading is cut: the rest is dropped.
            continue;
        }

        // Stands after the markup and the readings, so those are still consumed in the cut part
        // and cannot show up as plain text later.
        if (stop) {
            continue;
        }
        const SIZE size = backend->Measure(charBytes, charLength);
        // With an ellipsis the room for the dots is held back from the start: with a right edge of
        // 400 and dots 30 wide, a character ending at 380 is already replaced by them.
        const int64_t limit = static_cast<int64_t>(right) - (ellipsis ? ellipsisWidth : 0);
        if (static_cast<int64_t>(penX) + size.cx > limit) {
            // The pen still moves past the edge after a hanging mark, so the next ordinary
            // character fails the same test and is the one that wraps or ends the line.
            if (MayHang(reinterpret_cast<const unsigned char*>(charBytes), charLength)) {
                if (draw) {
                    backend->Draw(penX, penY, charBytes, charLength);
                }
            } else if (ellipsis) {
                if (draw) {
                    backend->Draw(penX, penY, kEllipsis, 3);
                }
                stop = true;
            } else if (wrap) {
                // The width is not tested again on the new line, so a character wider than the
                // whole box is still placed, one to a line, and the loop always goes on.
                newLine();
                if (draw) {
                    backend->Draw(penX, penY, charBytes, charLength);
                }
            } else {
                stop = true;
            }
        } else if (draw) {
            backend->Draw(penX, penY, charBytes, charLength);
        }
        // The pen moves by the measured width whether or not anything was drawn, which makes both
        // runs break at the same characters. Readings do not come here and so do not widen the
        // extent.
        penX = static_cast<int16_t>(static_cast<int64_t>(penX) + size.cx);
        extentRight = std::max(extentRight, penX);
        extentBottom = std::max(extentBottom, static_cast<int16_t>(static_cast<int64_t>(penY) + size.cy));
    }

    backend->End();
    writeExtent();
}

// The queue is not emptied here: its texts are drawn again at each call until RemoveAll. With no
// texts and no report the surface is not taken at all.
int CTextFont::RenderScreenText()
{
    CCheat* cheat = CCheat::GetInstance();
    const bool report = cheat->IsEnabled(CheatId::DEBUGREPORT) != FALSE;
    if (!report && m_texts.empty()) {
        return 0;
    }
    const D3DSURFACE_DESC* desc = CGeneral::GetInstance()->GetBackBufferDesc();
    if (desc == nullptr) {
        return 0;
    }
    const float width = static_cast<float>(desc->Width);
    const float height = static_cast<float>(desc->Height);

    // Every font made here lives until the backend has let go of the surface.
    std::vector<std::unique_ptr<CLogFont>> fonts;
    // The fonts are held by pointer, so a reference given to the backend stays valid when the list
    // grows. The test avoids negating the smallest int, which has no positive counterpart.
    const auto makeFont = [&](int32_t pixels, BOOL bold) {
        fonts.push_back(std::make_unique<CLogFont>());
        CLogFont& font = *fonts.back();
        font.m_faceName = m_strCurFaceName;
        font.m_charSet = m_nCurCharSet;
        font.m_bold = bold;
        font.m_size = pixels > -2147483647 ? -pixels : 2147483647;
        return &font;
    };
    fonts.reserve(m_texts.size() + 1);

    ITextGlyphBackend* backend = Backend();
    if (!backend->Begin()) {
        return 0;
    }
    // The string goes to DrawInRect whole, without the markup handling of DrawTextWrapped. The
    // colour is passed without VISIBLEGAMMA, and bold comes from the current font, not from the
    // text's own flag.
    for (const TTextFont& text : m_texts) {
        backend->SelectFont(*makeFont(ToInt(height * text.m_fSize), m_bCurBold));
        backend->SetTextColor(text.m_dwColor);
        const RECT rect = {ToInt(width * text.m_fLeft), ToInt(height * text.m_fTop),
                           ToInt(width * text.m_fRight), ToInt(height * text.m_fBottom)};
        backend->DrawInRect(rect, text.m_strText.GetString(), text.m_strText.GetLength());
    }
    if (report && !cheat->IsConsoleOpen()) {
        // A thirtieth of the screen height per line, 24 pixels at 720, so the ten lines fill the
        // top third.
        const int lineHeight = static_cast<int>(desc->Height / 30);
        backend->SelectFont(*makeFont(lineHeight, TRUE));
        backend->SetTextColor(RGB(0xFF, 0xFF, 0x00));
        for (int index = 0; index < 10; ++index) {
            const CString line = GetDebugTextLine(index);
            backend->Draw(0, index * lineHeight, line.GetString(), line.GetLength());
        }
    }
    backend->End();
    return 0;
}
