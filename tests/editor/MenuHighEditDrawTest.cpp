// What the editor menus draw on the recording device: the title in white, bold and italic, at
// the top left before the widgets; the map-edit menu draws nothing during a test play.

#include "editor/CMenuHighEdit.h"

#include "editor/CMenuHighEditMapEdit.h"
#include "engine/CCheat.h"
#include "platform/d3d/CRecordingDevice.h"
#include "tests/support/LoggedGlyphs.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"
#include "ui/CHighEdit.h"
#include "ui/CHighEditManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// Text runs and screen quads in the order they are drawn.
class LoggingDevice : public CRecordingDevice {
public:
    explicit LoggingDevice(TraceLog* log) : CRecordingDevice(640, 480), m_log(log) {}
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* data, UINT stride) override
    {
        if (m_log->empty() || m_log->back() != "quads")
            m_log->push_back("quads");
        return CRecordingDevice::DrawPrimitiveUP(type, count, data, stride);
    }

private:
    TraceLog* m_log;
};

class MenuHighEditDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string textures = ProgramFolderEnvironment::Folder() + "/__common/texture/";
        for (const char* name : {"button_normal.dds", "button_pushed.dds", "button_standby.dds"})
            Touch(textures + name, SolidBitmap(4, 4, 0x808080));
        Touch(textures + "solid_white.bmp", SolidBitmap(4, 4, 0xFFFFFF));
        m_device = new LoggingDevice(&m_log);
        UseRecordingDevice(m_device, m_desc, &m_glyphs, "draw", "stage");
        CCheat::GetInstance()->SetEnabled(CheatId::TESTPILOT, FALSE);
        CCheat::GetInstance()->StoreValue(CheatId::BUTTONSCALE, 100);
    }

    void TearDown() override
    {
        CCheat::GetInstance()->SetEnabled(CheatId::TESTPILOT, FALSE);
        DropRecordingDevice(m_device);
    }

    TraceLog m_log;
    LoggedGlyphs m_glyphs{&m_log};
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

    ASSERT_GE(m_log.size(), 3u);
    // 0.05 of the 480-pixel height, white, at the top left.
    EXPECT_EQ(m_log[0], "text 0,0 h24 B I FFFFFF 'Scenario'");
    EXPECT_EQ(m_log[1], "quads");
    EXPECT_NE(m_log[2].find("'Go'"), std::string::npos) << m_log[2];
}

TEST_F(MenuHighEditDrawTest, TheMapEditMenuDrawsNothingDuringATestPlay)
{
    CMenuHighEditMapEdit menu;
    menu.Render();
    EXPECT_NE(std::find(m_log.begin(), m_log.end(), "quads"), m_log.end());
    const size_t drawn = m_log.size();
    // The groups start folded: only their toggle buttons and the ungrouped widgets show.
    size_t visible = 0;
    for (int i = 0; i < menu.GetWidgets()->GetCount(); ++i)
        visible += menu.GetWidgets()->GetAt(i)->IsVisible() ? 1 : 0;
    EXPECT_GT(visible, 20u);
    EXPECT_LT(visible, 90u);
    EXPECT_GT(drawn, visible);

    m_log.clear();
    CCheat::GetInstance()->SetEnabled(CheatId::TESTPILOT, TRUE);
    menu.Render();
    EXPECT_TRUE(m_log.empty()) << m_log.front();

    CCheat::GetInstance()->SetEnabled(CheatId::TESTPILOT, FALSE);
    menu.Render();
    EXPECT_EQ(m_log.size(), drawn);
}

}  // namespace
