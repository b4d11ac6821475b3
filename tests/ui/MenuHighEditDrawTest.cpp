// What the editor menus draw on the recording device: the title in white, bold and italic, at
// the top left before the widgets; the map-edit menu draws nothing during a test play.

#include "ui/CMenuHighEdit.h"

#include "core/CLogFont.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "platform/d3d/CRecordingDevice.h"
#include "render/CTextFont.h"
#include "render/CTextureManager.h"
#include "render/ITextGlyphBackend.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"
#include "ui/CHighEdit.h"
#include "ui/CHighEditManager.h"
#include "ui/CMenuHighEditMapEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Registered during static initialisation, so the environment is known before the first test
// starts. Googletest takes ownership of the pointer and deletes it itself.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using TraceLog = std::vector<std::string>;

// Text runs and screen quads in the order they are drawn.
class LoggingDevice : public CRecordingDevice {
public:
    explicit LoggingDevice(TraceLog* log) : CRecordingDevice(640, 480), m_log(log) {}
    // Neighbouring quad draws collapse into one entry, so the log keeps the order of quads and
    // text but not the number of quads: two draws, a text and another draw give three entries. The
    // call still reaches the recording device.
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* data, UINT stride) override
    {
        if (m_log->empty() || m_log->back() != "quads")
            m_log->push_back("quads");
        return CRecordingDevice::DrawPrimitiveUP(type, count, data, stride);
    }

private:
    TraceLog* m_log;
};

// Fixed metrics: half the font height per character. A run continuing the one before joins it.
class LoggingGlyphs : public ITextGlyphBackend {
public:
    explicit LoggingGlyphs(TraceLog* log) : m_log(log) {}
    BOOL Begin() override { return TRUE; }
    // Forgetting the pen end makes the next batch start an entry of its own, even where it would
    // continue the last run.
    void End() override { m_lastEnd = -1; }
    void SelectFont(CLogFont& font) override
    {
        m_font = *font.BuildLogFont(nullptr);
        m_lastEnd = -1;
    }
    void SetTextColor(COLORREF color) override
    {
        m_colour = color;
        m_lastEnd = -1;
    }
    // Needs a font selected first: at height 24 eight characters measure 96 by 24, while the
    // zeroed initial font measures nothing.
    SIZE Measure(const char*, int length) override { return SIZE{length * (Em() / 2), Em()}; }
    // A run joins the last entry if it starts where the previous run ended, on the same row, with
    // no font or colour change and no quads in between. Text sent one character at a time is thus
    // logged as one string.
    void Draw(int x, int y, const char* bytes, int length) override
    {
        const std::string text(bytes, static_cast<size_t>(length));
        if (x == m_lastEnd && y == m_lastY && !m_log->empty() && m_log->back().rfind("text ", 0) == 0) {
            // The entry ends in a closing quote, so the new text goes in one place before the end:
            // 'Sc' and e become 'Sce'.
            m_log->back().insert(m_log->back().size() - 1, text);
        } else {
            char colour[8];
            // COLORREF holds red in its low byte, so the digits read blue, green, red: pure red
            // logs as 0000FF. White reads the same either way.
            std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(m_colour & 0xFFFFFF));
            m_log->push_back("text " + std::to_string(x) + "," + std::to_string(y) + " h" + std::to_string(Em()) +
                             (m_font.lfWeight == FW_BOLD ? " B" : "") + (m_font.lfItalic ? " I" : "") + " " + colour +
                             " '" + text + "'");
        }
        m_lastEnd = x + Measure(bytes, length).cx;
        m_lastY = y;
    }
    void DrawInRect(const RECT&, const char* text, int length) override
    {
        m_log->push_back("rect '" + std::string(text, static_cast<size_t>(length)) + "'");
    }

private:
    // A LOGFONT height may be negative (character height) or positive (cell height); the sign is
    // dropped, so -24 and 24 both count as 24.
    int Em() const { return m_font.lfHeight < 0 ? -m_font.lfHeight : m_font.lfHeight; }
    TraceLog* m_log;
    LOGFONTA m_font{};
    COLORREF m_colour = 0;
    int m_lastEnd = -1;
    int m_lastY = -1;
};

class MenuHighEditDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string textures = ProgramFolderEnvironment::Folder() + "/__common/texture/";
        for (const char* name : {"button_normal.dds", "button_pushed.dds", "button_standby.dds"})
            Touch(textures + name, SolidBitmap(4, 4, 0x808080));
        Touch(textures + "solid_white.bmp", SolidBitmap(4, 4, 0xFFFFFF));
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("draw");
        general->SetMapFolder("stage");
        general->SetModFolder("");
        // Held by a plain pointer until TearDown releases it. It writes into m_log, a fixture
        // member, which outlives it.
        m_device = new LoggingDevice(&m_log);
        m_desc.Width = 640;
        m_desc.Height = 480;
        general->SetDevice(m_device);
        general->SetBackBufferDesc(&m_desc);
        CTextFont::GetInstance()->SetGlyphBackend(&m_glyphs);
        CTextureManager::GetInstance()->RemoveAll();
        CCheat::GetInstance()->SetEnabled(CheatId::TESTPILOT, FALSE);
        CCheat::GetInstance()->StoreValue(CheatId::BUTTONSCALE, 100);
    }

    // CGeneral and CTextFont outlive the fixture, so they let go of the glyphs, the device and the
    // description before the device is released and the members are destroyed.
    void TearDown() override
    {
        CCheat::GetInstance()->SetEnabled(CheatId::TESTPILOT, FALSE);
        CTextFont::GetInstance()->SetGlyphBackend(nullptr);
        CTextureManager::GetInstance()->RemoveAll();
        CGeneral::GetInstance()->SetDevice(nullptr);
        CGeneral::GetInstance()->SetBackBufferDesc(nullptr);
        m_device->Release();
    }

    TraceLog m_log;
    LoggingGlyphs m_glyphs{&m_log};
    LoggingDevice* m_device = nullptr;
    D3DSURFACE_DESC m_desc{};
};

TEST_F(MenuHighEditDrawTest, TheTitleIsDrawnBoldAndItalicBeforeTheWidgets)
{
    CMenuHighEdit menu;
    menu.SetTitle("Scenario");
    const THighEditDesc row{THighEditDesc::BUTTON, "GO", "Go", 0, 0.5f, 0.5f, 0.2f, 0.1f, 0, 0};
    menu.BuildWidgets(&row, 1);

    menu.Render();

    // Fatal, because the checks below index the first three entries.
    ASSERT_GE(m_log.size(), 3u);
    // 0.05 of the 480-pixel height, white, at the top left.
    EXPECT_EQ(m_log[0], "text 0,0 h24 B I FFFFFF 'Scenario'");
    // All quads between the title and the caption share this entry, so its place right after the
    // title shows that no quad came earlier.
    EXPECT_EQ(m_log[1], "quads");
    EXPECT_NE(m_log[2].find("'Go'"), std::string::npos) << m_log[2];
}

TEST_F(MenuHighEditDrawTest, TheMapEditMenuDrawsNothingDuringATestPlay)
{
    CMenuHighEditMapEdit menu;
    menu.Render();
    // Shows that the menu does draw outside a test play; without this, the empty log further down
    // would prove nothing.
    EXPECT_NE(std::find(m_log.begin(), m_log.end(), "quads"), m_log.end());
    const size_t drawn = m_log.size();
    // The groups start folded: only their toggle buttons and the ungrouped widgets show.
    size_t visible = 0;
    for (int i = 0; i < menu.GetWidgets()->GetCount(); ++i)
        visible += menu.GetWidgets()->GetAt(i)->IsVisible() ? 1 : 0;
    EXPECT_GT(visible, 20u);
    EXPECT_LT(visible, 90u);
    // Neighbouring quads share an entry, so the log can only outgrow the number of visible widgets
    // if text falls between them, as when a frame and its caption give two entries.
    EXPECT_GT(drawn, visible);

    m_log.clear();
    CCheat::GetInstance()->SetEnabled(CheatId::TESTPILOT, TRUE);
    menu.Render();
    // The streamed message is evaluated only when the check fails, that is with an entry in the
    // log, so front() is not called on an empty vector.
    EXPECT_TRUE(m_log.empty()) << m_log.front();

    CCheat::GetInstance()->SetEnabled(CheatId::TESTPILOT, FALSE);
    menu.Render();
    // The same number of entries as before the test play: the skipped render left the visible
    // widgets as they were.
    EXPECT_EQ(m_log.size(), drawn);
}

}  // namespace
