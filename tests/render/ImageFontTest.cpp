// The image font: reading definition files (glyph lines of five, six and seven fields,
// duplicates, quoted separators, markers), measuring texts and laying glyph quads out on
// the recording device.

#include "render/CImageFont.h"

#include "engine/CGeneral.h"
#include "render/CTextureManager.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/RecordingTestDevice.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

class ImageFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string root = ProgramFolderEnvironment::Folder();
        std::filesystem::remove_all(root + "/__common");
        std::filesystem::create_directories(root + "/sample/stage1");
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("sample");
        general->SetMapFolder("stage1");
        general->SetModFolder("");
        m_device = new CRecordingDevice(640, 480);
        general->SetDevice(m_device);
        CTextureManager::GetInstance()->RemoveAll();
        Touch(root + "/__common/texture/sheet.bmp", SolidBitmap(32, 16, 0));
    }

    void TearDown() override
    {
        Font()->RemoveAll();
        CTextureManager::GetInstance()->RemoveAll();
        CGeneral::GetInstance()->SetDevice(nullptr);
        m_device->Release();
    }

    static CImageFont* Font() { return CImageFont::GetInstance(); }

    // Writes a definition file into "__common" with CRLF line ends and loads it.
    static void LoadDefinition(const std::vector<std::string>& lines, const char* name = "font.txt")
    {
        std::string text;
        for (const std::string& line : lines) {
            text += line + "\r\n";
        }
        Touch(ProgramFolderEnvironment::Folder() + "/__common/" + name, text);
        ASSERT_EQ(Font()->Load(name), TRUE);
    }

    // Loads the sheet with the given glyph lines and forgets the bound texture, so that the
    // trace starts clean and the first bind reaches the device.
    void LoadGlyphs(const std::vector<std::string>& glyphs)
    {
        std::vector<std::string> lines = {"IMAGE:", "\"sheet.bmp\"", "POSITION:"};
        lines.insert(lines.end(), glyphs.begin(), glyphs.end());
        LoadDefinition(lines);
        ASSERT_NE(CTextureManager::GetInstance()->GetTexture(Font()->GetTextureId()), nullptr);
        CTextureManager::GetInstance()->SetTextureById(-1);
        m_device->ClearTrace();
    }

    // The quads drawn since the last ClearTrace, one vector of four vertices each.
    std::vector<std::vector<ScreenVertex>> Quads() const
    {
        std::vector<std::vector<ScreenVertex>> quads;
        for (const CRecordingDevice::Draw& draw : m_device->Draws()) {
            EXPECT_EQ(draw.type, D3DPT_TRIANGLEFAN);
            EXPECT_EQ(draw.primitiveCount, 2u);
            quads.push_back(ScreenVertices(draw));
        }
        return quads;
    }

    // Left and right edges of each quad drawn.
    std::vector<std::pair<float, float>> QuadEdges() const
    {
        std::vector<std::pair<float, float>> edges;
        for (const std::vector<ScreenVertex>& q : Quads()) {
            edges.emplace_back(q[0].x, q[1].x);
        }
        return edges;
    }

    CRecordingDevice* m_device = nullptr;
};

struct GlyphRow {
    std::string character;
    float top, bottom, left, right, advanceStart, advanceEnd;
};

TEST_F(ImageFontTest, DefinitionFileGivesTheGlyphsInFileOrder)
{
    LoadDefinition({
        "/ a comment line is skipped",
        "IMAGE:",
        "  \"sheet.bmp\"  ",
        "POSITION:",
        "A, 0, 16, 0, 8",                 // advances are left and right
        "B, 0, 16, 8, 16, 10",            // the start given, the end is right
        "C, 0, 16, 16, 24, 18, 26",       // both given
        "D, 1, 2, 3, 4, 5, 6, 7, 8",      // fields after the seventh are ignored
        "E, 0, 16, 0",                    // too few fields
        "A, 0, 8, 24, 32",                // a second A is kept, lookups find the first
        " , 0, 16, 24, 26",               // an unquoted blank is trimmed away
        "\" \", 0, 16, 26, 28",
        "\",\", 0, 16, 28, 30",
        "IMAGE:",                         // a glyph line now, with too few fields
        "\"other.bmp\"",
        "\x82\xA0, 0, 16, 30, 32",
        "X, 2, 13.75, 0, 7.9",
    });

    const std::vector<GlyphRow> expected = {
        {"A", 0, 16, 0, 8, 0, 8},
        {"B", 0, 16, 8, 16, 10, 16},
        {"C", 0, 16, 16, 24, 18, 26},
        {"D", 1, 2, 3, 4, 5, 6},
        {"A", 0, 8, 24, 32, 24, 32},
        {"", 0, 16, 24, 26, 24, 26},
        {" ", 0, 16, 26, 28, 26, 28},
        {",", 0, 16, 28, 30, 28, 30},
        {"\x82\xA0", 0, 16, 30, 32, 30, 32},
        {"X", 2, 13.75f, 0, 7.9f, 0, 7.9f},
    };
    const std::vector<TImageChar>& glyphs = Font()->GetGlyphs();
    ASSERT_EQ(glyphs.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("glyph " + std::to_string(i));
        const GlyphRow& e = expected[i];
        EXPECT_EQ(std::string(glyphs[i].m_strChar.GetString()), e.character);
        EXPECT_FLOAT_EQ(glyphs[i].m_fTop, e.top);
        EXPECT_FLOAT_EQ(glyphs[i].m_fBottom, e.bottom);
        EXPECT_FLOAT_EQ(glyphs[i].m_fLeft, e.left);
        EXPECT_FLOAT_EQ(glyphs[i].m_fRight, e.right);
        EXPECT_FLOAT_EQ(glyphs[i].m_fAdvanceStart, e.advanceStart);
        EXPECT_FLOAT_EQ(glyphs[i].m_fAdvanceEnd, e.advanceEnd);
    }

    // The texture is the first IMAGE block's, with the sheet's pixel size.
    EXPECT_EQ(Font()->GetTextureId(), CTextureManager::GetInstance()->GetTextureId("sheet.bmp"));
    EXPECT_EQ(Font()->GetImageWidth(), 32u);
    EXPECT_EQ(Font()->GetImageHeight(), 16u);

    EXPECT_EQ(Font()->FindGlyph("A"), 0);
    EXPECT_EQ(Font()->FindGlyph(" "), 6);
    EXPECT_EQ(Font()->FindGlyph(","), 7);
    EXPECT_EQ(Font()->FindGlyph("\x82\xA0"), 8);
    EXPECT_EQ(Font()->FindGlyph("E"), -1);
    EXPECT_EQ(Font()->FindGlyph("\x82"), -1);

    // Widths are sums of advances: A 8, B 6, C 8, blank 2, comma 2, the two-byte glyph 2.
    EXPECT_FLOAT_EQ(Font()->GetTextWidth("A"), 8.0f);
    EXPECT_FLOAT_EQ(Font()->GetTextWidth("B"), 6.0f);
    EXPECT_FLOAT_EQ(Font()->GetTextWidth("C"), 8.0f);
    EXPECT_FLOAT_EQ(Font()->GetTextWidth("A B,C"), 8 + 2 + 6 + 2 + 8);
    EXPECT_FLOAT_EQ(Font()->GetTextWidth("A?E"), 8.0f);  // no glyphs: nothing added
    EXPECT_FLOAT_EQ(Font()->GetTextWidth("\x82\xA0" "A"), 2 + 8);
    EXPECT_FLOAT_EQ(Font()->GetTextWidth(""), 0.0f);

    // The letter size truncates the advance and the height of "X".
    const SIZE letter = Font()->GetLetterSize();
    EXPECT_EQ(letter.cx, 7);
    EXPECT_EQ(letter.cy, 11);
}

TEST_F(ImageFontTest, MissingFileOrImageBlockLeavesAFontThatDrawsNothing)
{
    LoadGlyphs({"A, 0, 16, 0, 8", "X, 0, 16, 8, 16"});
    ASSERT_FLOAT_EQ(Font()->GetTextWidth("A"), 8.0f);

    // A missing file empties the font and still answers 1.
    EXPECT_EQ(Font()->Load("no_such_font.txt"), TRUE);
    EXPECT_TRUE(Font()->GetGlyphs().empty());
    EXPECT_EQ(Font()->GetTextureId(), -1);
    EXPECT_EQ(Font()->GetImageWidth(), 0u);
    EXPECT_EQ(Font()->GetImageHeight(), 0u);
    EXPECT_FLOAT_EQ(Font()->GetTextWidth("AX"), 0.0f);
    EXPECT_EQ(Font()->GetLetterSize().cx, 0);
    EXPECT_EQ(Font()->GetLetterSize().cy, 0);
    EXPECT_EQ(Font()->DrawText(0, 100, 0, 20, "AX", 1.0f, 0xFFFFFF), TRUE);
    EXPECT_TRUE(m_device->Trace().empty());

    // Without an IMAGE block texts measure but do not draw.
    LoadDefinition({"POSITION:", "A, 0, 16, 0, 8"});
    EXPECT_EQ(Font()->GetTextureId(), -1);
    EXPECT_FLOAT_EQ(Font()->GetTextWidth("AA"), 16.0f);
    EXPECT_EQ(Font()->DrawText(0, 100, 0, 20, "AA", 1.0f, 0xFFFFFF), TRUE);
    EXPECT_TRUE(m_device->Trace().empty());

    // A texture that cannot be read has no size: nothing is drawn (the texture coordinates
    // would divide by zero), and the device is not touched.
    LoadDefinition({"IMAGE:", "missing.bmp", "POSITION:", "A, 0, 16, 0, 8"});
    EXPECT_NE(Font()->GetTextureId(), -1);
    EXPECT_EQ(Font()->GetImageWidth(), 0u);
    EXPECT_EQ(Font()->DrawText(0, 100, 0, 20, "A", 1.0f, 0xFFFFFF), TRUE);
    EXPECT_TRUE(m_device->Trace().empty());
}

TEST_F(ImageFontTest, TextIsStretchedToTheBoxWidthWithQuadsFromTheGlyphRectangles)
{
    LoadGlyphs({"A, 0, 16, 0, 8", "B, 0, 8, 8, 16"});

    // Advances 8 and 8 in 32 pixels: scale 2. Each quad spans the box's full height.
    EXPECT_EQ(Font()->DrawText(10, 32, 5, 20, "AB", 0.5f, RGB(0x11, 0x22, 0x33)), TRUE);
    const std::vector<std::string> expectedTrace = {
        "SetRenderState ZENABLE 0",
        "SetTexture 0 tex#1",
        "SetFVF XYZRHW|DIFFUSE|TEX1",
        "DrawPrimitiveUP TRIANGLEFAN 2 28",
        "DrawPrimitiveUP TRIANGLEFAN 2 28",
        "SetRenderState ZENABLE 1",
    };
    EXPECT_EQ(m_device->Trace(), expectedTrace);
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 2u);
    // (x, y, u, v) of the fan: top-left, top-right, bottom-right, bottom-left.
    const float expected[2][4][4] = {
        {{10, 5, 0.0f, 0.0f}, {26, 5, 0.25f, 0.0f}, {26, 25, 0.25f, 1.0f}, {10, 25, 0.0f, 1.0f}},
        {{26, 5, 0.25f, 0.0f}, {42, 5, 0.5f, 0.0f}, {42, 25, 0.5f, 0.5f}, {26, 25, 0.25f, 0.5f}},
    };
    for (int q = 0; q < 2; ++q) {
        for (int v = 0; v < 4; ++v) {
            SCOPED_TRACE("quad " + std::to_string(q) + " vertex " + std::to_string(v));
            const ScreenVertex& got = quads[q][v];
            EXPECT_FLOAT_EQ(got.x, expected[q][v][0]);
            EXPECT_FLOAT_EQ(got.y, expected[q][v][1]);
            EXPECT_FLOAT_EQ(got.u, expected[q][v][2]);
            EXPECT_FLOAT_EQ(got.v, expected[q][v][3]);
            EXPECT_FLOAT_EQ(got.z, 0.0f);
            EXPECT_FLOAT_EQ(got.rhw, 1.0f);
            // Alpha 0.5 gives 127; the GDI-ordered colour becomes ARGB, without gamma.
            EXPECT_EQ(got.color, 0x7F112233u);
        }
    }
    EXPECT_EQ(m_device->Draws()[0].texture,
              CTextureManager::GetInstance()->GetTexture(Font()->GetTextureId()));
}

TEST_F(ImageFontTest, AdvancesShiftGlyphsAndUnknownCharactersKeepThePen)
{
    LoadGlyphs({
        "A, 0, 16, 0, 8",
        "S, 0, 16, 16, 24, 18",        // advance 6, drawn 2 pixels further left
        "T, 0, 16, 16, 24, 18, 26",    // advance 8, drawn 2 pixels further left
        "\x82\xA0, 0, 16, 24, 32",
        "\x82, 0, 16, 8, 12",
        "\xE0, 0, 16, 12, 14",
        "@, 0, 16, 14, 16",
    });

    struct Row {
        const char* name;
        const char* text;
        float width;                               // the box width given
        std::vector<std::pair<float, float>> edges;  // left and right of every quad
    };
    const std::vector<Row> rows = {
        // S then A: scale 2; S reaches 4 pixels left of the box, A starts after 6 x 2.
        {"six fields", "SA", 28, {{-4, 12}, {12, 28}}},
        // T then A: advance 8 x 2 moves the pen to 16.
        {"seven fields", "TA", 32, {{-4, 12}, {16, 32}}},
        // "?" has no glyph: the same layout as "AA".
        {"unknown skipped", "A?A", 32, {{0, 16}, {16, 32}}},
        {"only unknown", "??", 32, {}},
        {"two-byte character", "\x82\xA0", 16, {{0, 16}}},
        // 0xE0 is a character by itself, then "@".
        {"0xE0 stands alone", "\xE0\x40", 8, {{0, 4}, {4, 8}}},
        // A lead byte at the end is a character of its own (the "\x82" glyph).
        {"trailing lead byte", "A\x82", 24, {{0, 16}, {16, 24}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_device->ClearTrace();
        CTextureManager::GetInstance()->SetTextureById(-1);
        EXPECT_EQ(Font()->DrawText(0, row.width, 0, 16, row.text, 1.0f, 0xFFFFFF), TRUE);
        const auto edges = QuadEdges();
        ASSERT_EQ(edges.size(), row.edges.size());
        for (size_t i = 0; i < edges.size(); ++i) {
            EXPECT_FLOAT_EQ(edges[i].first, row.edges[i].first) << "quad " << i;
            EXPECT_FLOAT_EQ(edges[i].second, row.edges[i].second) << "quad " << i;
        }
    }

    // Only the trailing lead byte is measured alone; inside a text it still pairs up.
    EXPECT_FLOAT_EQ(Font()->GetTextWidth("\x82"), 4.0f);
    EXPECT_FLOAT_EQ(Font()->GetTextWidth("\x82\xA0\x82"), 8 + 4);
    EXPECT_FLOAT_EQ(Font()->GetTextWidth("\xE0\x40"), 2 + 2);
}

TEST_F(ImageFontTest, SampleFontCoversPrintableAsciiOnOneBaseline)
{
    // The font the game loads at every world reset, as shipped in data/.
    const std::string root = ProgramFolderEnvironment::Folder();
    std::filesystem::copy(TARVIN_FIXTURES "/../../data/__common", root + "/__common",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(Font()->Load("font_alphabeta.txt"), TRUE);

    const UINT width = Font()->GetImageWidth();
    const UINT height = Font()->GetImageHeight();
    ASSERT_GT(width, 0u);
    ASSERT_GT(height, 0u);
    IDirect3DTexture9* texture = CTextureManager::GetInstance()->GetTexture(Font()->GetTextureId());
    ASSERT_NE(texture, nullptr);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);  // transparent around the glyphs

    const std::vector<TImageChar>& glyphs = Font()->GetGlyphs();
    ASSERT_FALSE(glyphs.empty());
    for (int c = 0x20; c < 0x7F; ++c) {
        const char text[2] = {static_cast<char>(c), '\0'};
        SCOPED_TRACE(std::string("character ") + text);
        const int index = Font()->FindGlyph(text);
        ASSERT_GE(index, 0);
        const TImageChar& g = glyphs[index];
        EXPECT_GT(g.GetAdvance(), 0.0f);
        EXPECT_GE(g.m_fLeft, 0.0f);
        EXPECT_LE(g.m_fRight, static_cast<float>(width));
        EXPECT_LT(g.m_fLeft, g.m_fRight);
        // One height for all: stretched into the same box, every glyph keeps the baseline.
        EXPECT_FLOAT_EQ(g.m_fBottom - g.m_fTop, glyphs[0].m_fBottom - glyphs[0].m_fTop);
        EXPECT_GE(g.m_fTop, 0.0f);
        EXPECT_LE(g.m_fBottom, static_cast<float>(height));
    }
    EXPECT_EQ(glyphs.size(), 95u);
    const SIZE letter = Font()->GetLetterSize();
    EXPECT_GT(letter.cx, 0);
    EXPECT_GT(letter.cy, 0);
}

}  // namespace
