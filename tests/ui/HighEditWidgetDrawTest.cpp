// The button, the number field and the list drawn on the recording device: the frame pieces,
// the highlight and the selection bar as screen quads, the captions and rows as text runs.
// Also the list's row geometry at several back-buffer heights and its scrolling.

#include "ui/CHighEditButton.h"
#include "ui/CHighEditEdit.h"
#include "ui/CHighEditList.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "platform/d3d/CRecordingDevice.h"
#include "render/CTextureManager.h"
#include "tests/support/D3D9TestVertices.h"
#include "tests/support/LoggedGlyphs.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/RecordingTestDevice.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs during static initialization, so the environment is registered before the tests start.
// GoogleTest owns the object from then on and deletes it itself; nothing here may delete it.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// The textures the log can name. A draw with another texture is logged as "?", so a widget that
// takes a new texture needs its name here before an expected line can mention it.
const char* const kTextureNames[] = {"button_normal.dds", "button_pushed.dds", "button_standby.dds",
                                     "solid_white.bmp", "solid_black.bmp"};

// Eight digits with leading zeros, alpha first as in a D3DCOLOR, so half-transparent white reads
// 7FFFFFFF. Eight digits and the terminator fit well inside the buffer.
std::string Hex(uint32_t v)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08X", v);
    return buffer;
}

// The texture name bound at a draw, among the widget textures.
std::string BoundName(IDirect3DBaseTexture9* bound)
{
    CTextureManager* textures = CTextureManager::GetInstance();
    // The bound texture is recognised by pointer identity with what the texture manager holds
    // under each name. With nothing bound no name can match, and the answer is "?".
    for (const char* name : kTextureNames)
        if (bound != nullptr && textures->GetTexture(textures->GetTextureId(name)) == bound)
            return name;
    return "?";
}

// Logs screen quads; a run of quads of one texture and colour (the nine pieces of a frame)
// becomes one line with their count and the box they cover.
class QuadLoggingDevice : public CRecordingDevice {
public:
    // The size fixes the pixel arithmetic of the expected lines: a left edge of 0.1 lands on 0.1 x
    // 640 = 64. The log is borrowed from the fixture and has to outlive the drawing.
    explicit QuadLoggingDevice(TraceLog* log) : CRecordingDevice(640, 480), m_log(log) {}

    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override
    {
        // Only stage 0 names the texture of a quad; a change on a later stage must not replace it.
        if (stage == 0)
            m_bound = texture;
        return CRecordingDevice::SetTexture(stage, texture);
    }

    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* data, UINT stride) override
    {
        // The quads are logged with the texture bound at this moment. If the vertices can't be
        // read as screen quads the running test fails, but the failure isn't fatal and the call
        // still goes on to the recording base.
        EXPECT_TRUE(ForEachScreenQuad(type, count, data, stride, [this](const ScreenVertex* v) { LogQuad(v); }));
        return CRecordingDevice::DrawPrimitiveUP(type, count, data, stride);
    }

private:
    // A line per run of quads of one texture and colour: their count and bounds. The fan runs
    // top-left, top-right, bottom-right, bottom-left.
    void LogQuad(const ScreenVertex* v)
    {
        // Texture and colour together identify a run; the first vertex's colour stands for the
        // whole quad.
        const std::string key = BoundName(m_bound) + " " + Hex(v[0].color);
        // Coordinates are truncated, not rounded: an edge at 76.8 is logged as 76, and one at
        // 243.2 as 243.
        int x0 = static_cast<int>(v[0].x), y0 = static_cast<int>(v[0].y);
        int x1 = static_cast<int>(v[2].x), y1 = static_cast<int>(v[2].y);
        int pieces = 1;
        // A run goes on only while the last line of the log is itself a quad line with this key. A
        // text line in between ends it, which keeps the idle field's frame and the list's frame
        // apart although both use button_normal.dds in FFFFFFFF. A cleared log starts a new run
        // too.
        if (!m_log->empty() && m_log->back().rfind("quads " + key + " ", 0) == 0 && m_lastKey == key) {
            // The run's line is taken back and written again with one more piece and the enlarged
            // box, so the nine pieces of a frame leave a single line ending as "x9 64,48 224,108".
            m_log->pop_back();
            pieces = m_pieces + 1;
            x0 = std::min(x0, m_box[0]);
            y0 = std::min(y0, m_box[1]);
            x1 = std::max(x1, m_box[2]);
            y1 = std::max(y1, m_box[3]);
        }
        // The state is stored for a new run as well as a continued one, since the next quad is
        // compared and merged with it.
        m_lastKey = key;
        m_pieces = pieces;
        m_box[0] = x0;
        m_box[1] = y0;
        m_box[2] = x1;
        m_box[3] = y1;
        m_log->push_back("quads " + key + " x" + std::to_string(pieces) + " " + std::to_string(x0) + "," +
                         std::to_string(y0) + " " + std::to_string(x1) + "," + std::to_string(y1));
    }

    TraceLog* m_log;
    // Kept only to be compared with the manager's textures; no reference is taken and it is never
    // dereferenced here.
    IDirect3DBaseTexture9* m_bound = nullptr;
    std::string m_lastKey;
    int m_pieces = 0;
    // Left, top, right and bottom of the current run, in truncated pixels.
    int m_box[4] = {};
};

// One string with a line per entry, so a failed comparison shows as a line by line difference
// instead of two long vectors.
std::string Joined(const TraceLog& log)
{
    std::string out;
    for (const std::string& line : log)
        out += line + "\n";
    return out;
}

// Draws widgets on a device and a glyph logger that write to the same log, so quads and texts
// stand in the order they were drawn and the expected lists check that order too.
class HighEditDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string textures = ProgramFolderEnvironment::Folder() + "/__common/texture/";
        // The frame textures are read by their content, so bitmaps serve under the .dds names.
        Touch(textures + "button_normal.dds", SolidBitmap(10, 10, 0x808080));
        Touch(textures + "button_pushed.dds", SolidBitmap(10, 10, 0x404040));
        Touch(textures + "button_standby.dds", SolidBitmap(10, 10, 0xC0C0C0));
        Touch(textures + "solid_white.bmp", SolidBitmap(4, 4, 0xFFFFFF));
        Touch(textures + "solid_black.bmp", SolidBitmap(4, 4, 0x000000));
        m_device = new QuadLoggingDevice(&m_log);
        UseRecordingDevice(m_device, m_desc, &m_glyphs, "widgets", "stage");
        // The cheats live in a shared instance, so a setting left on by an earlier test would
        // otherwise carry over into these draws.
        CCheat::GetInstance()->SetEnabled(CheatId::VISIBLEGAMMA, FALSE);
    }

    void TearDown() override
    {
        // The clock belongs to the shared CGeneral and the tests move it; it goes back to 0 so
        // that later tests don't inherit a caret phase.
        CGeneral::GetInstance()->SetGameClock(0.0f);
        DropRecordingDevice(m_device);
    }

    // Declared before the glyph logger and the device that hold its address, so it is constructed
    // before them and destroyed after the logger.
    TraceLog m_log;
    LoggedGlyphs m_glyphs{&m_log};
    QuadLoggingDevice* m_device = nullptr;
    D3DSURFACE_DESC m_desc{};
};

// Renders one widget per look at two clock values. The widgets don't change in between, so the two
// expected lists differ only in the caret bar of the active field.
TEST_F(HighEditDraw, ButtonsEditFieldsAndAListDrawTheirQuadsAndTexts)
{
    CHighEditButton hovered;
    hovered.SetRect(0.1f, 0.1f, 0.25f, 0.125f);
    hovered.SetText("Go");
    // The point lies inside 0.1..0.35 x 0.1..0.225. The move alone makes the button hovered and
    // selects the standby frame; no manager is involved.
    hovered.OnMouseMove(0.2f, 0.15f);
    CHighEditButton disabled;
    disabled.SetRect(0.4f, 0.1f, 0.25f, 0.125f);
    disabled.SetText("No");
    disabled.SetEnabled(0);
    CHighEditEdit editing;
    editing.SetRect(0.1f, 0.3f, 0.3f, 0.1f);
    editing.SetText("12.5");
    // Only this field is active, so only it gets the tint, the highlight and the caret. Its inset
    // is 0.2 x 0.1 = 0.02 of the screen width, 12.8 pixels: 64 + 12.8 is logged as 76 and 256 -
    // 12.8 as 243.
    editing.SetActive(1);
    CHighEditEdit idle;
    idle.SetRect(0.1f, 0.45f, 0.3f, 0.1f);
    idle.SetText("3");
    CHighEditList list;
    list.SetRect(0.5f, 0.3f, 0.3f, 0.26f);
    for (const char* entry : {"alpha", "beta", "gamma", "delta", "epsilon", "zeta"})
        list.AddItem(entry);
    // With six entries and four shown rows, 2 is the largest possible top. Top 1 and selection 2
    // put the bar on shown row 2 - 1 = 1, at 148.8 + 26 = 174.8, logged as 174.
    list.SetTop(1);
    list.SetSelected(2);

    struct Row {
        float clock;
        TraceLog expected;
    };
    const Row rows[] = {
        // trunc(0.75 x 2) = 1 is odd: the active field shows the caret bar.
        {0.75f,
         {
             // Standby frame over 64..224 x 48..108; the caption inside the tenths of the
             // width and twentieths of the height, bold, 0.9 of the height (54 pixels).
             "quads button_standby.dds FFFFFFFF x9 64,48 224,108",
             "text 80,51 h54 B FFFFFF 'Go'",
             // Disabled: the frame at half alpha, the caption grey.
             "quads button_normal.dds 7FFFFFFF x9 256,48 416,108",
             "text 272,51 h54 B 808080 'No'",
             // Active: the frame tinted blue (vertex colour 40,40,FF), the white highlight at
             // half alpha inset by 0.2 and 0.1 of the height, the text at 0.8 of the height.
             "quads button_normal.dds FF4040FF x9 64,144 256,192",
             "quads solid_white.bmp 7FFFFFFF x1 76,148 243,187",
             "text 76,148 h38 FFFFFF '12.5|'",
             // Not active: neither highlight nor bar.
             "quads button_normal.dds FFFFFFFF x9 64,216 256,264",
             "text 76,220 h38 FFFFFF '3'",
             // The list: frame, the bar on the second shown row (26 pixels each), and the
             // four rows from `top` with a 0.05 text, lined up with the bar.
             "quads button_normal.dds FFFFFFFF x9 320,144 512,268",
             "quads solid_black.bmp FFFFFFFF x1 326,174 505,200",
             "text 326,148 h24 FFFFFF 'beta'",
             "text 326,174 h24 FFFFFF 'gamma'",
             "text 326,200 h24 FFFFFF 'delta'",
             "text 326,226 h24 FFFFFF 'epsilon'",
         }},
        // trunc(1.25 x 2) = 2 is even: no bar.
        {1.25f,
         {
             "quads button_standby.dds FFFFFFFF x9 64,48 224,108",
             "text 80,51 h54 B FFFFFF 'Go'",
             "quads button_normal.dds 7FFFFFFF x9 256,48 416,108",
             "text 272,51 h54 B 808080 'No'",
             "quads button_normal.dds FF4040FF x9 64,144 256,192",
             "quads solid_white.bmp 7FFFFFFF x1 76,148 243,187",
             "text 76,148 h38 FFFFFF '12.5'",
             "quads button_normal.dds FFFFFFFF x9 64,216 256,264",
             "text 76,220 h38 FFFFFF '3'",
             "quads button_normal.dds FFFFFFFF x9 320,144 512,268",
             "quads solid_black.bmp FFFFFFFF x1 326,174 505,200",
             "text 326,148 h24 FFFFFF 'beta'",
             "text 326,174 h24 FFFFFF 'gamma'",
             "text 326,200 h24 FFFFFF 'delta'",
             "text 326,226 h24 FFFFFF 'epsilon'",
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.clock);
        CGeneral::GetInstance()->SetGameClock(row.clock);
        m_log.clear();
        // The order here is the order of the expected lines; each widget draws through the virtual
        // Render of the base.
        for (CHighEdit* widget : std::vector<CHighEdit*>{&hovered, &disabled, &editing, &idle, &list})
            widget->Render();
        EXPECT_EQ(Joined(m_log), Joined(row.expected));
    }
}

// One list is reused for the rows, so each row sets top, selection, enabling and hover anew. The
// first row also shows that selecting an entry outside the shown rows doesn't scroll the list.
TEST_F(HighEditDraw, AListDrawsItsBarOnlyOverAShownRowAndGreysOnlyWhenDisabledAndNotHovered)
{
    CHighEditList list;
    list.SetRect(0.5f, 0.3f, 0.3f, 0.26f);   // four rows
    for (const char* entry : {"a", "b", "c", "d", "e", "f"})
        list.AddItem(entry);

    struct Row {
        const char* what;
        int top;
        // An index into all entries, not into the shown rows: 5 with top 2 is shown row 3, whose
        // bar starts at 148.8 + 3 x 26 = 226.8, logged as 226.
        int selected;
        int enabled;
        bool hover;
        TraceLog expected;
    };
    const Row rows[] = {
        {"selection above the shown rows", 2, 1, 1, false,
         {"quads button_normal.dds FFFFFFFF x9 320,144 512,268", "text 326,148 h24 FFFFFF 'c'",
          "text 326,174 h24 FFFFFF 'd'", "text 326,200 h24 FFFFFF 'e'", "text 326,226 h24 FFFFFF 'f'"}},
        {"selection on the last shown row", 2, 5, 1, false,
         {"quads button_normal.dds FFFFFFFF x9 320,144 512,268",
          "quads solid_black.bmp FFFFFFFF x1 326,226 505,252", "text 326,148 h24 FFFFFF 'c'",
          "text 326,174 h24 FFFFFF 'd'", "text 326,200 h24 FFFFFF 'e'", "text 326,226 h24 FFFFFF 'f'"}},
        {"disabled", 0, 0, 0, false,
         {"quads button_normal.dds 7FFFFFFF x9 320,144 512,268",
          "quads solid_black.bmp 7FFFFFFF x1 326,148 505,174", "text 326,148 h24 808080 'a'",
          "text 326,174 h24 808080 'b'", "text 326,200 h24 808080 'c'", "text 326,226 h24 808080 'd'"}},
        {"disabled under the pointer", 0, 0, 0, true,
         {"quads button_standby.dds FFFFFFFF x9 320,144 512,268",
          "quads solid_black.bmp FFFFFFFF x1 326,148 505,174", "text 326,148 h24 FFFFFF 'a'",
          "text 326,174 h24 FFFFFF 'b'", "text 326,200 h24 FFFFFF 'c'", "text 326,226 h24 FFFFFF 'd'"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        list.SetTop(row.top);
        list.SetSelected(row.selected);
        list.SetEnabled(row.enabled);
        // The point (0.6, 0.4) is inside the list and (0, 0) outside, so the second clears a hover
        // left by an earlier row. Called directly, the move counts even for a disabled list, and
        // the last row relies on that.
        list.OnMouseMove(row.hover ? 0.6f : 0.0f, row.hover ? 0.4f : 0.0f);
        m_log.clear();
        list.Render();
        EXPECT_EQ(Joined(m_log), Joined(row.expected));
    }
}

// The row height is a whole number of pixels turned back into a screen fraction, so the number of
// rows that fit varies with the resolution even for an unchanged rectangle.
TEST(HighEditListGeometry, RowHeightAndVisibleRowsFollowTheBackBufferHeight)
{
    CGeneral* general = CGeneral::GetInstance();
    D3DSURFACE_DESC desc{};
    desc.Width = 640;
    struct Row {
        UINT pixels;
        float rowHeight;   // trunc(H x 0.055) / H
        int rowsIn026;     // trunc(0.24 / r)
        int rowsIn0568;    // trunc(0.548 / r)
    };
    // The tall list sits close to a whole number of rows on purpose of the truncation: 0.548 / (33
    // / 600) = 9.96 gives 9, while 0.548 / (42 / 768) = 10.02 gives 10. The height used is the
    // rectangle's less 0.02, so 0.568 counts as 0.548.
    const Row rows[] = {
        {480, 26.0f / 480.0f, 4, 10},
        {600, 33.0f / 600.0f, 4, 9},
        {768, 42.0f / 768.0f, 4, 10},
    };
    CHighEditList shortList;
    shortList.SetRect(0.0f, 0.0f, 0.3f, 0.26f);
    CHighEditList tallList;
    tallList.SetRect(0.0f, 0.0f, 0.3f, 0.568f);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pixels);
        desc.Height = row.pixels;
        general->SetBackBufferDesc(&desc);
        EXPECT_FLOAT_EQ(CHighEditList::GetRowHeight(), row.rowHeight);
        EXPECT_EQ(shortList.GetVisibleRows(), row.rowsIn026);
        EXPECT_EQ(tallList.GetVisibleRows(), row.rowsIn0568);
    }

    // Without a back buffer the guarded division gives a huge row: nothing fits, nothing is
    // divided by zero.
    general->SetBackBufferDesc(nullptr);
    // The divisor is the missing height, and the guard answers this huge value instead. A usable
    // height of 0.548 divided by it truncates to 0 rows.
    EXPECT_FLOAT_EQ(CHighEditList::GetRowHeight(), 2147483647.0f);
    EXPECT_EQ(tallList.GetVisibleRows(), 0);
}

// Each row builds a fresh list, puts it in a starting state and applies one operation. The top
// stays within 0 and the entry count less the four shown rows, or at 0 when there are fewer: ten
// entries allow 0..6, three only 0.
TEST(HighEditListGeometry, ScrollingTable)
{
    D3DSURFACE_DESC desc{};
    desc.Width = 640;
    desc.Height = 480;
    CGeneral::GetInstance()->SetBackBufferDesc(&desc);

    enum Op { PageDown, PageUp, SelectNext, SelectPrevious, SetTop };
    struct Row {
        const char* what;
        int count;
        int top;
        int selected;
        Op op;
        // Read by SetTop alone; the other operations ignore it.
        int argument;
        int expectedTop;
        // Paging and SetTop move only the shown window, so the selection stays as it was.
        // Selecting moves the window just far enough: from 8 with top 0, the step to 7 needs top 7
        // - 4 + 1 = 4.
        int expectedSelected;
    };
    // Four rows are shown.
    const Row rows[] = {
        {"page down from 4 stops at the last page", 10, 4, 0, PageDown, 0, 6, 0},
        {"page down a whole page", 10, 0, 0, PageDown, 0, 4, 0},
        {"page down on the last page", 10, 6, 0, PageDown, 0, 6, 0},
        {"page up a whole page", 10, 6, 0, PageUp, 0, 2, 0},
        {"page up stops at 0", 10, 2, 0, PageUp, 0, 0, 0},
        {"select next at the last entry does nothing", 10, 6, 9, SelectNext, 0, 6, 9},
        {"select next below the shown rows scrolls one", 10, 0, 3, SelectNext, 0, 1, 4},
        {"select previous at 0 does nothing", 10, 0, 0, SelectPrevious, 0, 0, 0},
        {"select previous above the shown rows scrolls one", 10, 6, 6, SelectPrevious, 0, 5, 5},
        {"select previous far below the shown rows brings it to the last row", 10, 0, 8, SelectPrevious, 0, 4,
         7},
        {"set top below 0", 10, 3, 0, SetTop, -3, 0, 0},
        {"set top past the last page", 10, 3, 0, SetTop, 99, 6, 0},
        {"set top inside", 10, 0, 0, SetTop, 5, 5, 0},
        {"empty: page down stays at 0", 0, 0, 0, PageDown, 0, 0, 0},
        {"empty: select next stays", 0, 0, 0, SelectNext, 0, 0, 0},
        {"empty: set top", 0, 0, 0, SetTop, 3, 0, 0},
        {"fewer entries than rows: set top", 3, 0, 0, SetTop, 2, 0, 0},
        {"fewer entries than rows: page down", 3, 0, 0, PageDown, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CHighEditList list;
        list.SetRect(0.5f, 0.2f, 0.3f, 0.26f);
        // The expected tops are worked out for four rows: 0.24 / (26 / 480) = 4.43, truncated. If
        // the geometry changes, this stops the test before the table gives misleading failures.
        ASSERT_EQ(list.GetVisibleRows(), 4);
        // The entries must be there before the top is set, because the top is limited by their
        // count; on an empty list SetTop(3) gives 0.
        for (int i = 0; i < row.count; ++i)
            list.AddItem(std::to_string(i).c_str());
        list.SetTop(row.top);
        // Confirms that the starting top was taken unclamped, so a row really begins where its
        // columns say.
        ASSERT_EQ(list.GetTop(), row.top);
        list.SetSelected(row.selected);
        switch (row.op) {
        case PageDown:
            list.PageDown();
            break;
        case PageUp:
            list.PageUp();
            break;
        case SelectNext:
            list.SelectNext();
            break;
        case SelectPrevious:
            list.SelectPrevious();
            break;
        case SetTop:
            list.SetTop(row.argument);
            break;
        }
        EXPECT_EQ(list.GetTop(), row.expectedTop);
        EXPECT_EQ(list.GetSelected(), row.expectedSelected);
    }
    // The description is a local of this test, so the shared CGeneral is detached from it before
    // it goes out of scope.
    CGeneral::GetInstance()->SetBackBufferDesc(nullptr);
}

}  // namespace
