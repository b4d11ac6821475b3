// The text box layout: line breaks, markup, readings, wrapping, ellipsis, hanging
// punctuation and alignment, laid out on a surface with fixed metrics (a one-byte
// character is half the font height wide, a two-byte one the full height, every cell is
// the font height tall), so every pen position can be worked out by hand.

#include "render/CTextFont.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "core/CLogFont.h"
#include "core/DebugUtil.h"
#include "render/ITextGlyphBackend.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The [Font] settings every test of this program starts from.
class FontSettingsEnvironment : public ProgramFolderEnvironment {
public:
    void SetUp() override
    {
        ProgramFolderEnvironment::SetUp();
        WriteBytes(Folder() + "/tarvin.ini", "[Font]\r\nName=TestFace\r\nCharSet=128\r\nBold=TRUE\r\n");
    }
};

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new FontSettingsEnvironment);

struct GlyphRun {
    int x;
    int y;
    std::string text;
    int height;  // of the font it was drawn with
    bool bold = false;
    bool italic = false;

    bool operator==(const GlyphRun& o) const
    {
        return x == o.x && y == o.y && text == o.text && height == o.height && bold == o.bold &&
               italic == o.italic;
    }
};

std::ostream& operator<<(std::ostream& out, const GlyphRun& r)
{
    out << "(" << r.x << "," << r.y << " \"";
    for (unsigned char c : r.text) {
        if (c >= 0x20 && c < 0x7F) {
            out << c;
        } else {
            static const char hex[] = "0123456789ABCDEF";
            out << "\\x" << hex[c >> 4] << hex[c & 15];
        }
    }
    return out << "\" h" << r.height << (r.bold ? " B" : "") << (r.italic ? " I" : "") << ")";
}

class FixedMetricBackend : public ITextGlyphBackend {
public:
    BOOL Begin() override
    {
        ++begins;
        return available ? TRUE : FALSE;
    }
    void End() override { ++ends; }
    void SelectFont(CLogFont& font) override
    {
        current = *font.BuildLogFont(nullptr);
        selected.push_back(current);
    }
    void SetTextColor(COLORREF c) override { color = c; }
    SIZE Measure(const char* bytes, int length) override
    {
        const int64_t em = Em();
        int64_t width = 0;
        for (int i = 0; i < length; ++i) {
            const unsigned char b = static_cast<unsigned char>(bytes[i]);
            const bool lead = (b >= 0x81 && b <= 0x9F) || b >= 0xE0;
            if (lead && i + 1 < length) {
                width += em;
                ++i;
            } else {
                width += em / 2;
            }
        }
        return SIZE{static_cast<LONG>(std::min<int64_t>(width, INT32_MAX)), static_cast<LONG>(em)};
    }
    void Draw(int x, int y, const char* bytes, int length) override
    {
        runs.push_back(GlyphRun{x, y, std::string(bytes, length), Em(), current.lfWeight == FW_BOLD,
                           current.lfItalic != 0});
    }
    void DrawInRect(const RECT& rect, const char* text, int length) override
    {
        rectTexts.push_back(rect);
        runs.push_back(GlyphRun{rect.left, rect.top, std::string(text, length), Em(), current.lfWeight == FW_BOLD,
                           current.lfItalic != 0});
    }

    int Em() const
    {
        const int64_t h = current.lfHeight;
        return static_cast<int>(std::min<int64_t>(h < 0 ? -h : h, INT32_MAX));
    }

    bool available = true;
    int begins = 0;
    int ends = 0;
    LOGFONTA current{};
    std::vector<LOGFONTA> selected;
    COLORREF color = CLR_INVALID;
    std::vector<GlyphRun> runs;
    std::vector<RECT> rectTexts;
};

// 640 x 512: a box size of 1/32 is a 16-pixel font.
constexpr float kSize16 = 1.0f / 32.0f;

class TextFontLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_desc.Width = 640;
        m_desc.Height = 512;
        CGeneral::GetInstance()->SetBackBufferDesc(&m_desc);
        CTextFont::GetInstance()->SetGlyphBackend(&m_backend);
    }
    void TearDown() override
    {
        CTextFont::GetInstance()->SetGlyphBackend(nullptr);
        CGeneral::GetInstance()->SetBackBufferDesc(nullptr);
    }

    static TTextFont Box(const std::string& text, BOOL bold = FALSE, BOOL italic = FALSE)
    {
        return TTextFont(0.0f, 1.0f, 0.0f, 1.0f, text.c_str(), TTextFont::ALIGN_LEFT, 0xFFFFFF, kSize16, italic,
                         bold);
    }

    D3DSURFACE_DESC m_desc{};
    FixedMetricBackend m_backend;
};

struct Options {
    bool annotation = false;
    bool ellipsis = false;
    bool wrap = false;
};

struct LayoutCase {
    const char* what;
    std::string text;
    int right;  // the walk always starts at left 10, top 20
    Options options;
    std::vector<GlyphRun> runs;
    SIZE extent;
};

std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += s;
    }
    return out;
}

// Line spacing 0.25 (a line advances 16 + 4), reading ratio 0.5 (an 8-pixel reading font).
// With readings on, the first line starts 0.5 x 16 = 8 pixels lower.
std::vector<LayoutCase> LayoutCases()
{
    const Options plain;
    const Options annotated{true, false, false};
    const Options ellipsis{false, true, false};
    const Options wrap{false, false, true};
    const std::string kan = "漢";
    const std::string ji = "字";
    const std::string reading = "かんじ";
    const std::string kana = "か";

    return {
        {"line feed", "ab\ncd", 200, plain,
         {{10, 20, "a", 16}, {18, 20, "b", 16}, {10, 40, "c", 16}, {18, 40, "d", 16}}, {26, 56}},
        {"backslash n", "ab\\ncd", 200, plain,
         {{10, 20, "a", 16}, {18, 20, "b", 16}, {10, 40, "c", 16}, {18, 40, "d", 16}}, {26, 56}},
        {"backslash X is two characters", "a\\Xb", 200, plain,
         {{10, 20, "a", 16}, {18, 20, "\\", 16}, {26, 20, "X", 16}, {34, 20, "b", 16}}, {42, 36}},
        {"tab and carriage return are skipped", "a\t\rb", 200, plain,
         {{10, 20, "a", 16}, {18, 20, "b", 16}}, {26, 36}},
        // "ソ" is 0x83 0x5C: its trail byte is no backslash, so "ソn" is no line break.
        {"trail byte 0x5C", "ソn", 200, plain, {{10, 20, "ソ", 16}, {26, 20, "n", 16}}, {34, 36}},
        {"Shift-JIS line", kan + ji + "a", 200, plain,
         {{10, 20, kan, 16}, {26, 20, ji, 16}, {42, 20, "a", 16}}, {50, 36}},
        // e ends exactly at the edge; f would not fit: it and the rest of its line are dropped,
        // but the pen still passes f. The next line starts normally.
        {"cut without wrap or ellipsis", "abcdefgh\nxy", 50, plain,
         {{10, 20, "a", 16}, {18, 20, "b", 16}, {26, 20, "c", 16}, {34, 20, "d", 16}, {42, 20, "e", 16},
          {10, 40, "x", 16}, {18, 40, "y", 16}},
         {58, 56}},
        // Room for "..." (24) is kept: c would end past 50 - 24.
        {"ellipsis", "abcdef\nx", 50, ellipsis,
         {{10, 20, "a", 16}, {18, 20, "b", 16}, {26, 20, "...", 16}, {10, 40, "x", 16}}, {34, 56}},
        {"wrap", "abcdefg", 50, wrap,
         {{10, 20, "a", 16}, {18, 20, "b", 16}, {26, 20, "c", 16}, {34, 20, "d", 16}, {42, 20, "e", 16},
          {10, 40, "f", 16}, {18, 40, "g", 16}},
         {50, 56}},
        {"full stop hangs past the edge", "abcd。", 50, wrap,
         {{10, 20, "a", 16}, {18, 20, "b", 16}, {26, 20, "c", 16}, {34, 20, "d", 16}, {42, 20, "。", 16}},
         {58, 36}},
        {"every hanging mark", "abcd、\nabcd」\nabcd』\nabcd）\nabcd！", 50, plain,
         {{10, 20, "a", 16}, {18, 20, "b", 16}, {26, 20, "c", 16}, {34, 20, "d", 16}, {42, 20, "、", 16},
          {10, 40, "a", 16}, {18, 40, "b", 16}, {26, 40, "c", 16}, {34, 40, "d", 16}, {42, 40, "」", 16},
          {10, 60, "a", 16}, {18, 60, "b", 16}, {26, 60, "c", 16}, {34, 60, "d", 16}, {42, 60, "』", 16},
          {10, 80, "a", 16}, {18, 80, "b", 16}, {26, 80, "c", 16}, {34, 80, "d", 16}, {42, 80, "）", 16},
          {10, 100, "a", 16}, {18, 100, "b", 16}, {26, 100, "c", 16}, {34, 100, "d", 16}, {42, 100, "！", 16}},
         {58, 116}},
        {"other full-width characters wrap", "abcdあ", 50, wrap,
         {{10, 20, "a", 16}, {18, 20, "b", 16}, {26, 20, "c", 16}, {34, 20, "d", 16}, {10, 40, "あ", 16}},
         {42, 56}},
        // Two characters over 10..42; the reading (24 wide) is moved left by two half
        // widths, so it is centred on 26, over both; it sits one reading height higher.
        {"reading over two characters", kan + ji + "(--" + reading + ")だ", 200, annotated,
         {{10, 28, kan, 16}, {26, 28, ji, 16}, {14, 20, reading, 8}, {42, 28, "だ", 16}}, {58, 44}},
        {"a hyphen restarts the reading", "ab(xx-yy)", 200, annotated,
         {{10, 28, "a", 16}, {18, 28, "b", 16}, {26 - 4 - 8, 20, "yy", 8}}, {26, 44}},
        {"without readings the markup is text", "a(b-c)", 200, plain,
         {{10, 20, "a", 16}, {18, 20, "(", 16}, {26, 20, "b", 16}, {34, 20, "-", 16}, {42, 20, "c", 16},
          {50, 20, ")", 16}},
         {58, 36}},
        {"no reading once the line is cut", "abcdef(xy)\ng", 34, annotated,
         {{10, 28, "a", 16}, {18, 28, "b", 16}, {26, 28, "c", 16}, {10, 48, "g", 16}}, {42, 64}},
        {"bold and italic switches", "a\\Bb\\bc\\Id\\ie", 200, plain,
         {{10, 20, "a", 16},
          {18, 20, "b", 16, true},
          {26, 20, "c", 16},
          {34, 20, "d", 16, false, true},
          {42, 20, "e", 16}},
         {50, 36}},
        {"a switch inside a reading is reading text", "x(\\B)y", 200, annotated,
         {{10, 28, "x", 16}, {18 - 4, 20, "\\B", 8}, {18, 28, "y", 16}}, {26, 44}},
        {"trailing lead byte", "ab\x82", 200, plain,
         {{10, 20, "a", 16}, {18, 20, "b", 16}, {26, 20, "\x82", 16}}, {34, 36}},
        {"trailing backslash", "ab\\", 200, plain,
         {{10, 20, "a", 16}, {18, 20, "b", 16}, {26, 20, "\\", 16}}, {34, 36}},
        {"300-byte reading keeps 255 bytes", "x(" + std::string(300, 'k') + ")y", 200, annotated,
         {{10, 28, "x", 16}, {18 - 255 * 4 / 2, 20, std::string(255, 'k'), 8}, {18, 28, "y", 16}}, {26, 44}},
        // 150 two-byte characters: the 128th would need bytes 255 and 256.
        {"long double-byte reading keeps whole characters", "x(" + Repeat(kana, 150) + ")", 200, annotated,
         {{10, 28, "x", 16}, {18 - 127 * 8 / 2, 20, Repeat(kana, 127), 8}}, {18, 44}},
        {"unclosed reading draws nothing", "a(bc", 200, annotated, {{10, 28, "a", 16}}, {18, 44}},
    };
}

TEST_F(TextFontLayout, MarkupLaysOutAsExpected)
{
    const float spacing = 0.25f;
    const float ratio = 0.5f;
    for (const LayoutCase& c : LayoutCases()) {
        SCOPED_TRACE(c.what);
        const TTextFont box = Box(c.text);

        m_backend.runs.clear();
        SIZE extent = {-1, -1};
        CTextFont::GetInstance()->DrawTextWrapped(&extent, TRUE, box, 10, static_cast<int16_t>(c.right), 20,
                                                  &spacing, &ratio, c.options.annotation, c.options.ellipsis,
                                                  c.options.wrap);
        EXPECT_EQ(m_backend.runs, c.runs);
        EXPECT_EQ(extent.cx, c.extent.cx);
        EXPECT_EQ(extent.cy, c.extent.cy);

        // Measuring walks the same way and draws nothing.
        m_backend.runs.clear();
        SIZE measured = {-1, -1};
        CTextFont::GetInstance()->DrawTextWrapped(&measured, FALSE, box, 10, static_cast<int16_t>(c.right), 20,
                                                  &spacing, &ratio, c.options.annotation, c.options.ellipsis,
                                                  c.options.wrap);
        EXPECT_TRUE(m_backend.runs.empty());
        EXPECT_EQ(measured.cx, c.extent.cx);
        EXPECT_EQ(measured.cy, c.extent.cy);
    }
    EXPECT_EQ(m_backend.begins, m_backend.ends);
}

TEST_F(TextFontLayout, FontsComeFromTheBoxAndTheCurrentFace)
{
    const float ratio = 0.5f;
    CTextFont* font = CTextFont::GetInstance();
    // Read once from [Font].
    EXPECT_EQ(std::string(font->GetDefaultFaceName()), "TestFace");
    EXPECT_EQ(font->GetDefaultCharSet(), 128);
    EXPECT_EQ(font->GetDefaultBold(), TRUE);

    font->SetFont("Other", 1, FALSE);
    SIZE extent{};
    font->DrawTextWrapped(&extent, TRUE, Box("\\ba(r)", TRUE, TRUE), 0, 100, 0, nullptr, &ratio, TRUE, FALSE,
                          FALSE);
    ASSERT_EQ(m_backend.selected.size(), 4u);  // main, main after "\b", reading, main
    const LOGFONTA& main = m_backend.selected[0];
    EXPECT_EQ(std::string(main.lfFaceName), "Other");
    EXPECT_EQ(main.lfCharSet, 1);
    EXPECT_EQ(main.lfHeight, -16);
    EXPECT_EQ(main.lfWeight, FW_BOLD);
    EXPECT_EQ(main.lfItalic, 1);
    EXPECT_EQ(m_backend.selected[1].lfWeight, FW_NORMAL);
    EXPECT_EQ(m_backend.selected[1].lfItalic, 1);
    const LOGFONTA& reading = m_backend.selected[2];
    EXPECT_EQ(std::string(reading.lfFaceName), "Other");
    EXPECT_EQ(reading.lfHeight, -8);
    EXPECT_EQ(reading.lfWeight, FW_NORMAL);

    // The defaults stay apart and can be put back.
    EXPECT_EQ(std::string(font->GetDefaultFaceName()), "TestFace");
    font->SetFont(font->GetDefaultFaceName(), font->GetDefaultCharSet(), font->GetDefaultBold());
    EXPECT_EQ(std::string(font->GetFaceName()), "TestFace");
    EXPECT_EQ(font->GetCharSet(), 128);
    EXPECT_EQ(font->GetBold(), TRUE);
}

TEST_F(TextFontLayout, AlignmentShiftsEveryLineByTheWidestLine)
{
    struct Case {
        const char* what;
        std::string text;
        float left, right;
        int32_t alignment;
        BOOL wrap;
        std::vector<GlyphRun> runs;
    };
    // Box from 160 to 480 (320 wide), top 20; the widest line "abcd" is 32 wide.
    const float top = 20.0f / 512.0f;
    const Case cases[] = {
        {"left", "ab\nabcd", 0.25f, 0.75f, TTextFont::ALIGN_LEFT, FALSE,
         {{160, 20, "a", 16}, {168, 20, "b", 16}, {160, 36, "a", 16}, {168, 36, "b", 16}, {176, 36, "c", 16},
          {184, 36, "d", 16}}},
        {"centred", "ab\nabcd", 0.25f, 0.75f, TTextFont::ALIGN_CENTER, FALSE,
         {{304, 20, "a", 16}, {312, 20, "b", 16}, {304, 36, "a", 16}, {312, 36, "b", 16}, {320, 36, "c", 16},
          {328, 36, "d", 16}}},
        {"right", "ab\nabcd", 0.25f, 0.75f, TTextFont::ALIGN_RIGHT, FALSE,
         {{448, 20, "a", 16}, {456, 20, "b", 16}, {448, 36, "a", 16}, {456, 36, "b", 16}, {464, 36, "c", 16},
          {472, 36, "d", 16}}},
        // 40 wide: measured with the wrap the widest line fills the box, so no shift.
        {"centred and wrapped", "abcdefg", 0.25f, 0.3125f, TTextFont::ALIGN_CENTER, TRUE,
         {{160, 20, "a", 16}, {168, 20, "b", 16}, {176, 20, "c", 16}, {184, 20, "d", 16}, {192, 20, "e", 16},
          {160, 36, "f", 16}, {168, 36, "g", 16}}},
        // A cut line wider than the box (48 in 40) moves left by half the excess.
        {"centred wider than the box", "abcdefg", 0.25f, 0.3125f, TTextFont::ALIGN_CENTER, FALSE,
         {{156, 20, "a", 16}, {164, 20, "b", 16}, {172, 20, "c", 16}, {180, 20, "d", 16}, {188, 20, "e", 16}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_backend.runs.clear();
        TTextFont box(c.left, c.right, top, 1.0f, c.text.c_str(), c.alignment, 0xFFFFFF, kSize16);
        CTextFont::GetInstance()->DrawTextBox(box, nullptr, nullptr, FALSE, FALSE, c.wrap);
        EXPECT_EQ(m_backend.runs, c.runs);
    }
}

TEST_F(TextFontLayout, ColourIsBrightenedByGamma)
{
    CCheat* cheat = CCheat::GetInstance();
    const BOOL wasEnabled = cheat->IsEnabled(CheatId::VISIBLEGAMMA);
    const int wasValue = cheat->GetValue(CheatId::VISIBLEGAMMA);
    struct Case {
        BOOL enabled;
        int value;
        COLORREF in;
        COLORREF out;
    };
    const Case cases[] = {
        {TRUE, 100, RGB(0x12, 0x34, 0xFF), RGB(0x12, 0x34, 0xFF)},
        {TRUE, 200, RGB(0x10, 0x80, 0x7F), RGB(0x20, 0xFF, 0xFE)},
        {TRUE, 150, RGB(0x03, 0x00, 0xAB), RGB(0x04, 0x00, 0xFF)},  // 4.5 truncated
        {FALSE, 200, RGB(0x10, 0x80, 0x7F), RGB(0x10, 0x80, 0x7F)},
    };
    for (const Case& c : cases) {
        cheat->SetEnabled(CheatId::VISIBLEGAMMA, c.enabled);
        cheat->SetValue(CheatId::VISIBLEGAMMA, c.value);
        TTextFont box = Box("a");
        box.m_dwColor = c.in;
        SIZE extent{};
        CTextFont::GetInstance()->DrawTextWrapped(&extent, TRUE, box, 0, 100, 0, nullptr, nullptr, FALSE, FALSE,
                                                  FALSE);
        EXPECT_EQ(m_backend.color, c.out) << c.enabled << " " << c.value;
    }
    cheat->SetEnabled(CheatId::VISIBLEGAMMA, wasEnabled);
    cheat->SetValue(CheatId::VISIBLEGAMMA, wasValue);
}

// Sizes, boxes and spacings come from content files: absurd ones lay out without overflow
// (the sanitizers check that) and without drawing outside the 16-bit pixel range.
TEST_F(TextFontLayout, AbsurdValuesFromContentDoNotOverflow)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = 1e30f;
    struct Case {
        float left, right, top, size, spacing, ratio;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 0.0f, huge, huge, huge},
        {-huge, huge, -huge, kSize16, -huge, -huge},
        {nan, nan, nan, nan, nan, nan},
        {-inf, inf, inf, inf, inf, -inf},
        {0.0f, 1.0f, 0.0f, -huge, 0.0f, 1.0f},
    };
    const std::string text = "ab(--cd)\\nab\\B" + std::string(40, 'x') + "。\\n(" + std::string(300, '-') + "z)";
    for (const Case& c : cases) {
        for (int32_t alignment : {0, 1, 2}) {
            for (BOOL flags : {FALSE, TRUE}) {
                TTextFont box(c.left, c.right, c.top, 1.0f, text.c_str(), alignment, 0xFFFFFF, c.size);
                CTextFont::GetInstance()->DrawTextBox(box, &c.spacing, &c.ratio, flags, flags, !flags);
            }
        }
        for (const GlyphRun& run : m_backend.runs) {
            EXPECT_GE(run.x, INT16_MIN);
            EXPECT_LE(run.x, INT16_MAX);
            EXPECT_GE(run.y, INT16_MIN);
            EXPECT_LE(run.y, INT16_MAX);
        }
        m_backend.runs.clear();
    }
    EXPECT_EQ(m_backend.begins, m_backend.ends);
}

// The text of every drawn run by its row (its top), in drawing order within a row.
std::map<int, std::string> Rows(const std::vector<GlyphRun>& runs)
{
    std::map<int, std::string> rows;
    for (const GlyphRun& run : runs)
        rows[run.y] += run.text;
    return rows;
}

// Texts that name files with backslashes. A literal box draws every byte on one row, as wide
// as the text measured whole, with every markup flag on; the same text in a box with markup
// (as a framed message draws its text: readings on, wrapped) still breaks, switches and reads.
TEST_F(TextFontLayout, LiteralBoxesDrawEveryByteAsWritten)
{
    struct Case {
        std::string text;
        std::map<int, std::string> markupRows;  // readings on: the first row 8 pixels lower
        SIZE markupExtent;
        bool markupBold;
    };
    const Case cases[] = {
        {"sample\\newstage\\stage.map", {{28, "sample"}, {48, "ewstage\\stage.map"}}, {146, 64}, false},
        {"sample\\Bold\\x", {{28, "sampleold\\x"}}, {98, 44}, true},
        {"a\\ib", {{28, "ab"}}, {26, 44}, false},
        {"copy(1-2)\\x", {{28, "copy\\x"}, {20, "2"}}, {58, 44}, false},
    };
    const float spacing = 0.25f;
    const float ratio = 0.5f;
    CTextFont* font = CTextFont::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TTextFont literal = Box(c.text);
        literal.m_bLiteral = TRUE;
        for (BOOL draw : {TRUE, FALSE}) {
            m_backend.runs.clear();
            SIZE extent = {-1, -1};
            font->DrawTextWrapped(&extent, draw, literal, 10, 600, 20, &spacing, &ratio, TRUE, TRUE, TRUE);
            const LONG plain = m_backend.Measure(c.text.data(), static_cast<int>(c.text.size())).cx;
            EXPECT_EQ(extent.cx, 10 + plain);
            EXPECT_EQ(extent.cy, 20 + 16);
            if (draw) {
                EXPECT_EQ(Rows(m_backend.runs), (std::map<int, std::string>{{20, c.text}}));
                ASSERT_EQ(m_backend.runs.size(), c.text.size());
                for (size_t i = 0; i < m_backend.runs.size(); ++i) {
                    EXPECT_EQ(m_backend.runs[i], (GlyphRun{10 + 8 * static_cast<int>(i), 20, c.text.substr(i, 1), 16}));
                }
            } else {
                EXPECT_TRUE(m_backend.runs.empty());
            }
        }

        m_backend.runs.clear();
        SIZE extent = {-1, -1};
        font->DrawTextWrapped(&extent, TRUE, Box(c.text), 10, 600, 20, &spacing, &ratio, TRUE, FALSE, TRUE);
        EXPECT_EQ(Rows(m_backend.runs), c.markupRows);
        EXPECT_EQ(extent.cx, c.markupExtent.cx);
        EXPECT_EQ(extent.cy, c.markupExtent.cy);
        EXPECT_EQ(std::any_of(m_backend.runs.begin(), m_backend.runs.end(), [](const GlyphRun& r) { return r.bold; }),
                  c.markupBold);
    }
    EXPECT_EQ(m_backend.begins, m_backend.ends);
}

// Message lines name files with backslashes: each is drawn whole on its own row, over the
// whole screen and in a part of it, where the fitting measures them as they are drawn (three
// rows of room hold the three lines; measured with markup the first would take two rows and
// push the oldest out).
TEST_F(TextFontLayout, MessageLinesAreDrawnAsWritten)
{
    CGeneral* general = CGeneral::GetInstance();
    general->RemoveAllMessages();
    const std::string lines[] = {"Map saved : sample\\newstage\\stage.map", "Not written : sample\\Bold\\x",
                                 "Not written : a\\ib(1-2)"};
    for (const std::string& line : lines)
        general->AddMessage(line.c_str());

    general->DrawMessages();
    // A 15-pixel font, rows 16 apart.
    EXPECT_EQ(Rows(m_backend.runs), (std::map<int, std::string>{{0, lines[0]}, {16, lines[1]}, {32, lines[2]}}));
    EXPECT_TRUE(std::none_of(m_backend.runs.begin(), m_backend.runs.end(),
                             [](const GlyphRun& r) { return r.bold || r.italic || r.height != 15; }));

    // 320 x 48 pixels at (320, 128): 45 characters a row, three rows.
    m_backend.runs.clear();
    general->DrawMessages(CFloatRect(0.5f, 1.0f, 0.25f, 0.25f + 48.0f / 512.0f));
    EXPECT_EQ(Rows(m_backend.runs), (std::map<int, std::string>{{128, lines[0]}, {144, lines[1]}, {160, lines[2]}}));
    general->RemoveAllMessages();
}

TEST_F(TextFontLayout, MessageLinesAreDrawnAsOneBoxAndKept)
{
    CGeneral* general = CGeneral::GetInstance();
    general->DrawMessages();
    EXPECT_EQ(m_backend.begins, 0);  // no lines, no drawing

    general->AddMessage("ab");
    general->AddMessage("c");
    for (int pass = 0; pass < 2; ++pass) {
        m_backend.runs.clear();
        general->DrawMessages();
        // 0.03 x 512: a 15-pixel font; lines 15 + 1 apart (spacing 0.1), top-left of the screen.
        EXPECT_EQ(m_backend.runs, (std::vector<GlyphRun>{{0, 0, "a", 15}, {7, 0, "b", 15}, {0, 16, "c", 15}}));
        EXPECT_EQ(m_backend.color, RGB(0xFF, 0x80, 0x00));
    }
}

// In a part of the screen (the room the map editor's widgets leave) the lines stay inside it:
// a long one wraps at its right edge, the oldest lines give way when they do not all fit, and
// the newest alone, when taller than the part, is cut to fit.
TEST_F(TextFontLayout, MessageLinesInAPartOfTheScreenWrapAndKeepTheNewestThatFit)
{
    CGeneral* general = CGeneral::GetInstance();
    general->RemoveAllMessages();
    // 160 x 64 pixels at (320, 128): four lines 16 apart, 22 characters 7 wide each.
    const CFloatRect area(0.5f, 0.75f, 0.25f, 0.375f);
    const std::string digits = Repeat("0123456789", 3);
    for (const char* text : {"first", "second", digits.c_str()})
        general->AddMessage(text);
    general->DrawMessages(area);
    EXPECT_EQ(m_backend.runs.front(), (GlyphRun{320, 128, "f", 15}));
    // The long line's 23rd character starts its second row.
    EXPECT_NE(std::find(m_backend.runs.begin(), m_backend.runs.end(), GlyphRun{320, 160, "0", 15}),
              m_backend.runs.end());
    EXPECT_NE(std::find(m_backend.runs.begin(), m_backend.runs.end(), GlyphRun{320, 176, "2", 15}),
              m_backend.runs.end());

    general->AddMessage("last");
    m_backend.runs.clear();
    general->DrawMessages(area);
    ASSERT_FALSE(m_backend.runs.empty());
    EXPECT_EQ(m_backend.runs.front(), (GlyphRun{320, 128, "s", 15}));
    EXPECT_EQ(m_backend.runs.back(), (GlyphRun{341, 176, "t", 15}));
    for (const GlyphRun& run : m_backend.runs) {
        EXPECT_TRUE(run.x >= 320 && run.x + 7 <= 480 && run.y >= 128 && run.y + 15 <= 192) << run;
    }
    EXPECT_EQ(m_backend.color, RGB(0xFF, 0x80, 0x00));

    // A newest line that wraps to more rows than the part holds is cut: its first characters
    // fill the four rows, and "..." ends them.
    general->AddMessage(std::string(200, 'x').c_str());
    m_backend.runs.clear();
    general->DrawMessages(area);
    ASSERT_EQ(m_backend.runs.size(), 88u);
    EXPECT_EQ(m_backend.runs.front(), (GlyphRun{320, 128, "x", 15}));
    EXPECT_EQ(std::count(m_backend.runs.begin(), m_backend.runs.end(), GlyphRun{467, 176, ".", 15}), 1);
    for (size_t i = 0; i < m_backend.runs.size(); ++i) {
        const GlyphRun& run = m_backend.runs[i];
        EXPECT_TRUE(run.x >= 320 && run.x + 7 <= 480 && run.y >= 128 && run.y + 15 <= 192) << run;
        EXPECT_EQ(run.text, i < 85 ? "x" : ".") << i;
    }
    general->RemoveAllMessages();
}

TEST_F(TextFontLayout, NothingWithoutASurface)
{
    m_backend.available = false;
    SIZE extent = {-1, -1};
    CTextFont::GetInstance()->DrawTextWrapped(&extent, TRUE, Box("abc"), 0, 100, 0, nullptr, nullptr, FALSE,
                                              FALSE, FALSE);
    EXPECT_EQ(extent.cx, 0);
    EXPECT_EQ(extent.cy, 0);
    CTextFont::GetInstance()->DrawTextBox(Box("abc"));
    EXPECT_TRUE(m_backend.runs.empty());

    // Without a back buffer there is no size to lay out in.
    m_backend.available = true;
    CGeneral::GetInstance()->SetBackBufferDesc(nullptr);
    CTextFont::GetInstance()->DrawTextBox(Box("abc"));
    EXPECT_TRUE(m_backend.runs.empty());
}

TEST_F(TextFontLayout, DebugReportLinesAndQueuedTexts)
{
    CCheat* cheat = CCheat::GetInstance();
    CTextFont* font = CTextFont::GetInstance();
    cheat->SetEnabled(CheatId::DEBUGREPORT, FALSE);
    font->RemoveAll();

    // Switch off and nothing queued: the surface is not even taken.
    EXPECT_EQ(font->RenderScreenText(), 0);
    EXPECT_EQ(m_backend.begins, 0);

    for (int i = 0; i < DebugTextLineCount; ++i) {
        SetDebugTextLine(i, ("line " + std::to_string(i)).c_str());
    }
    cheat->SetEnabled(CheatId::DEBUGREPORT, TRUE);
    cheat->SetConsoleOpen(FALSE);
    font->SetFont("Report", 128, FALSE);
    EXPECT_EQ(font->RenderScreenText(), 0);
    // 512 / 30 = 17 pixels a line, bold, yellow, from the top-left.
    ASSERT_EQ(m_backend.runs.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(m_backend.runs[i], (GlyphRun{0, i * 17, "line " + std::to_string(i), 17, true}));
    }
    EXPECT_EQ(std::string(m_backend.current.lfFaceName), "Report");
    EXPECT_EQ(m_backend.color, RGB(0xFF, 0xFF, 0x00));
    EXPECT_EQ(m_backend.begins, m_backend.ends);

    // The console hides them.
    m_backend.runs.clear();
    cheat->SetConsoleOpen(TRUE);
    font->RenderScreenText();
    EXPECT_TRUE(m_backend.runs.empty());
    cheat->SetConsoleOpen(FALSE);

    // Queued texts are drawn into their rectangle with the current font, until removed.
    cheat->SetEnabled(CheatId::DEBUGREPORT, FALSE);
    font->SetFont("Queue", 128, TRUE);
    font->AddScreenText(TTextFont(0.5f, 1.0f, 0.25f, 0.5f, "queued", TTextFont::ALIGN_LEFT, RGB(1, 2, 3), kSize16));
    m_backend.runs.clear();
    font->RenderScreenText();
    ASSERT_EQ(m_backend.rectTexts.size(), 1u);
    EXPECT_EQ(m_backend.rectTexts[0].left, 320);
    EXPECT_EQ(m_backend.rectTexts[0].top, 128);
    EXPECT_EQ(m_backend.rectTexts[0].right, 640);
    EXPECT_EQ(m_backend.rectTexts[0].bottom, 256);
    EXPECT_EQ(m_backend.runs, (std::vector<GlyphRun>{{320, 128, "queued", 16, true}}));
    EXPECT_EQ(m_backend.color, RGB(1, 2, 3));

    font->RemoveAll();
    m_backend.runs.clear();
    font->RenderScreenText();
    EXPECT_TRUE(m_backend.runs.empty());
    font->SetFont(font->GetDefaultFaceName(), font->GetDefaultCharSet(), font->GetDefaultBold());
}

}  // namespace
