// Fonts by face name and character set, text measured on Shift-JIS bytes, and private font
// files. Measuring needs no screen: the device context sits on a recording device.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/d3d/CRecordingDevice.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFontEngine.h"
#include "platform/gdi/SurfaceDC.h"
#include "platform/gdi/WinGdi.h"

namespace {

// "ＭＳ Ｐゴシック" and other texts as Shift-JIS bytes (this file is UTF-8).
const char kMsPGothic[] = "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";
const char kA[] = "\x82\xA0";           // あ
const char kSo[] = "\x83\x5C";          // ソ: its trail byte is a backslash
const char kAIU[] = "\x82\xA0\x82\xA2\x82\xA4"; // あいう

LOGFONTA MakeLogFont(const char* face, LONG height, BYTE charset, LONG weight = FW_NORMAL, BYTE italic = 0)
{
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfCharSet = charset;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

bool CanShowJapanese(const CFontEngine::Match& match)
{
    CFontEngine& engine = CFontEngine::Instance();
    std::lock_guard<std::recursive_mutex> lock(engine.Mutex());
    std::shared_ptr<CFontFace> face = engine.OpenFace(match, -16);
    return face && face->GlyphIndex(U'あ') != 0 && face->GlyphIndex(U'ゴ') != 0;
}

CFontEngine::Match MatchOf(const LOGFONTA& lf)
{
    CFontEngine& engine = CFontEngine::Instance();
    std::lock_guard<std::recursive_mutex> lock(engine.Mutex());
    CFontEngine::Match match;
    EXPECT_TRUE(engine.MatchFont(lf, match));
    return match;
}

bool DejaVuInstalled()
{
    return MatchOf(MakeLogFont("DejaVu Sans", -16, ANSI_CHARSET)).file.find("DejaVuSans") != std::string::npos;
}

// A device context on a recording device, with one font selected.
class GdiMeasure : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_device = new CRecordingDevice(640, 480);
        ASSERT_EQ(CreateSurfaceDC(m_device, 640, 480, &m_hdc), D3D_OK);
        m_dc = CDC::FromHandle(m_hdc);
        ASSERT_NE(m_dc, nullptr);
    }
    void TearDown() override
    {
        if (m_dc && m_old) {
            m_dc->SelectObject(m_old);
        }
        m_font.DeleteObject();
        ReleaseSurfaceDC(m_hdc);
        ReleaseSurfaceDCResources(m_device);
        m_device->Release();
    }

    void Use(const LOGFONTA& lf)
    {
        if (m_font.GetSafeHandle()) {
            m_dc->SelectObject(m_old);
            m_font.DeleteObject();
        }
        ASSERT_TRUE(m_font.CreateFontIndirect(&lf));
        m_old = m_dc->SelectObject(&m_font);
        ASSERT_NE(m_old, nullptr);
    }
    SIZE Extent(const std::string& text)
    {
        SIZE size{-1, -1};
        EXPECT_TRUE(GetTextExtentPoint32A(m_hdc, text.data(), static_cast<int>(text.size()), &size));
        return size;
    }

    CRecordingDevice* m_device = nullptr;
    HDC m_hdc = nullptr;
    CDC* m_dc = nullptr;
    CFont m_font;
    CFont* m_old = nullptr;
};

} // namespace

TEST(GdiFontMatch, JapaneseFaceNameInShiftJisFindsAJapaneseFont)
{
    // The game's default face, which no Linux system has, and a face name nobody has: both
    // must land on a font that shows Japanese when the character set is Shift-JIS.
    for (const char* face : {kMsPGothic, "No Such Face 123", ""}) {
        const CFontEngine::Match match = MatchOf(MakeLogFont(face, -16, SHIFTJIS_CHARSET));
        EXPECT_TRUE(CanShowJapanese(match)) << "face " << face << " matched " << match.file;
    }
}

TEST(GdiFontMatch, FaceNameWeightSlantAndCharsetSteerTheMatch)
{
    ASSERT_TRUE(DejaVuInstalled()) << "DejaVu fonts not installed (scripts/deps installs them)";
    struct Case {
        LONG weight;
        BYTE italic;
        BYTE charset;
        const char* fileHas;
        bool japanese;
        bool makeBold;
    };
    const Case cases[] = {
        {FW_NORMAL, 0, ANSI_CHARSET, "DejaVuSans.ttf", false, false},
        {FW_BOLD, 0, ANSI_CHARSET, "DejaVuSans-Bold.ttf", false, false},
        {FW_SEMIBOLD, 0, ANSI_CHARSET, "DejaVuSans-Bold.ttf", false, false},
        {FW_MEDIUM, 0, ANSI_CHARSET, "DejaVuSans.ttf", false, false},
        {FW_NORMAL, 1, ANSI_CHARSET, "DejaVuSans-Oblique.ttf", false, false},
        // DejaVu has no Japanese: the Shift-JIS character set wins over the face name.
        {FW_NORMAL, 0, SHIFTJIS_CHARSET, "", true, false},
        // The Japanese font has no bold face: bold is made up.
        {FW_BOLD, 0, SHIFTJIS_CHARSET, "", true, true},
    };
    for (const Case& c : cases) {
        const CFontEngine::Match match = MatchOf(MakeLogFont("DejaVu Sans", -16, c.charset, c.weight, c.italic));
        SCOPED_TRACE(std::to_string(c.weight) + " italic " + std::to_string(c.italic) + " charset " +
                     std::to_string(c.charset) + " -> " + match.file);
        if (*c.fileHas) {
            EXPECT_NE(match.file.find(c.fileHas), std::string::npos);
        }
        EXPECT_EQ(CanShowJapanese(match), c.japanese);
        EXPECT_EQ(match.makeBold, c.makeBold);
    }
}

TEST(GdiFontMatch, CreateFontIndirectAcceptsAnyDescriptionAndDeleteRefusesStaleHandles)
{
    const LOGFONTA lf = MakeLogFont(kMsPGothic, -16, SHIFTJIS_CHARSET);
    HFONT font = CreateFontIndirectA(&lf);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_FALSE(DeleteObject(font));
    EXPECT_FALSE(DeleteObject(nullptr));
}

TEST_F(GdiMeasure, JapaneseCharacterIsASquareOfTheCharacterHeight)
{
    Use(MakeLogFont(kMsPGothic, -16, SHIFTJIS_CHARSET));
    const SIZE size = Extent(kA);
    EXPECT_GE(size.cx, 15);
    EXPECT_LE(size.cx, 17);
    EXPECT_GE(size.cy, 16);
    EXPECT_LE(size.cy, 18);
    // Full-width characters all advance alike.
    EXPECT_EQ(Extent(kAIU).cx, 3 * size.cx);
}

TEST_F(GdiMeasure, ShiftJisPairsAreOneCharacter)
{
    Use(MakeLogFont(kMsPGothic, -16, SHIFTJIS_CHARSET));
    const LONG full = Extent(kA).cx;
    // A trail byte in the ASCII range belongs to its lead byte: "ソ" is one full-width
    // character, not a lead byte and a backslash.
    EXPECT_EQ(Extent(kSo).cx, full);
    EXPECT_EQ(Extent(std::string("A") + kSo + "A").cx, 2 * Extent("A").cx + full);
    // Half-width katakana (one byte) are narrower than a full-width character.
    EXPECT_LT(Extent("\xB1").cx, full);
    EXPECT_GT(Extent("\xB1").cx, 0);
}

TEST_F(GdiMeasure, AsciiWidthGrowsWithLengthAndHeightStaysTheCell)
{
    Use(MakeLogFont(kMsPGothic, -16, SHIFTJIS_CHARSET));
    const SIZE one = Extent("W");
    const SIZE five = Extent("WWWWW");
    EXPECT_GT(one.cx, 0);
    EXPECT_EQ(five.cx, 5 * one.cx);
    EXPECT_EQ(five.cy, one.cy);
    const SIZE empty = Extent("");
    EXPECT_EQ(empty.cx, 0);
    EXPECT_EQ(empty.cy, one.cy);
}

TEST_F(GdiMeasure, NegativeHeightIsTheCharacterAndPositiveTheCellHeight)
{
    Use(MakeLogFont(kMsPGothic, 16, SHIFTJIS_CHARSET));
    const SIZE cell = Extent(kA);
    EXPECT_EQ(cell.cy, 16);
    Use(MakeLogFont(kMsPGothic, -16, SHIFTJIS_CHARSET));
    const SIZE character = Extent(kA);
    EXPECT_GE(character.cy, cell.cy);
    EXPECT_GT(character.cx, cell.cx);
    // Twice the size, twice the extent (within rounding).
    Use(MakeLogFont(kMsPGothic, -32, SHIFTJIS_CHARSET));
    const SIZE twice = Extent(kA);
    EXPECT_NEAR(twice.cx, 2 * character.cx, 1);
    EXPECT_NEAR(twice.cy, 2 * character.cy, 2);
}

TEST_F(GdiMeasure, MadeUpBoldIsOnePixelWiderPerCharacter)
{
    Use(MakeLogFont(kMsPGothic, -16, SHIFTJIS_CHARSET, FW_NORMAL));
    const LONG normal = Extent(kAIU).cx;
    Use(MakeLogFont(kMsPGothic, -16, SHIFTJIS_CHARSET, FW_BOLD));
    EXPECT_EQ(Extent(kAIU).cx, normal + 3);
}

TEST_F(GdiMeasure, AnsiFontStillMeasuresJapaneseThroughTheLinkedFace)
{
    // The settings' default face is "ANSI" with character set 0; the game draws Japanese with it.
    Use(MakeLogFont("ANSI", -16, ANSI_CHARSET));
    const SIZE size = Extent(kA);
    EXPECT_GE(size.cx, 14);
    EXPECT_LE(size.cx, 18);
}

TEST_F(GdiMeasure, DeviceCapsAnswerNinetySixDotsPerInchAndTheBackBufferSize)
{
    EXPECT_EQ(m_dc->GetDeviceCaps(LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(m_dc->m_hAttribDC, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(m_hdc, HORZRES), 640);
    EXPECT_EQ(GetDeviceCaps(m_hdc, VERTRES), 480);
}

namespace {

// A copy of the Japanese font with its family renamed, in a folder of its own: a font no
// system has, so only adding the file can make it match.
class PrivateFontFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/gdi-font-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        const CFontEngine::Match source = MatchOf(MakeLogFont("IPAGothic", -16, SHIFTJIS_CHARSET));
        std::ifstream in(source.file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty());
        const int renamed = Rename(bytes, "IPAGothic", "QZXGothic") + Rename(bytes, "IPAPGothic", "QZXPGothic");
        ASSERT_GT(renamed, 0) << "the Japanese font " << source.file
                              << " is not IPAGothic (scripts/deps installs fonts-ipafont-gothic)";
        m_file = m_folder + "/private.ttf";
        std::ofstream(m_file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    // Renames in place, in the name table's one-byte and UTF-16BE forms.
    static int Rename(std::vector<char>& bytes, const std::string& from, const std::string& to)
    {
        int count = 0;
        std::string wideFrom;
        std::string wideTo;
        for (size_t i = 0; i < from.size(); ++i) {
            wideFrom += '\0';
            wideFrom += from[i];
            wideTo += '\0';
            wideTo += to[i];
        }
        for (const auto& [f, t] : {std::pair{from, to}, std::pair{wideFrom, wideTo}}) {
            std::string_view view(bytes.data(), bytes.size());
            for (size_t at = view.find(f); at != std::string_view::npos; at = view.find(f, at + 1)) {
                std::memcpy(bytes.data() + at, t.data(), t.size());
                ++count;
            }
        }
        return count;
    }

    std::string m_folder;
    std::string m_file;
};

} // namespace

TEST_F(PrivateFontFile, AddedFileMatchesItsFaceUntilRemoved)
{
    const LOGFONTA lf = MakeLogFont("QZXGothic", -16, ANSI_CHARSET);
    EXPECT_NE(MatchOf(lf).file, m_file);

    EXPECT_EQ(AddFontResourceA(m_file.c_str()), 1);
    EXPECT_EQ(MatchOf(lf).file, m_file);
    // Added twice, removed twice: the first removal keeps it.
    EXPECT_EQ(AddFontResourceA(m_file.c_str()), 1);
    EXPECT_TRUE(RemoveFontResourceA(m_file.c_str()));
    EXPECT_EQ(MatchOf(lf).file, m_file);
    EXPECT_TRUE(RemoveFontResourceA(m_file.c_str()));
    EXPECT_NE(MatchOf(lf).file, m_file);
    EXPECT_FALSE(RemoveFontResourceA(m_file.c_str()));
}

TEST_F(PrivateFontFile, FilesThatAreNoFontsAddNothing)
{
    const std::string text = m_folder + "/readme.ttf";
    std::ofstream(text) << "not a font\n";
    EXPECT_EQ(AddFontResourceA(text.c_str()), 0);
    EXPECT_EQ(AddFontResourceA((m_folder + "/missing.ttf").c_str()), 0);
    EXPECT_EQ(AddFontResourceA(""), 0);
    EXPECT_EQ(AddFontResourceA(nullptr), 0);
    EXPECT_FALSE(RemoveFontResourceA(text.c_str()));
}
