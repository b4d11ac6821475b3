// The framed-message overlay drawn: the layout of box, name box, text and prompt call by call
// on the recording device against a golden worked out by hand (640 x 480), the nine-piece
// box without degenerate pieces, the record view's list and selected entry, and the whole
// overlay with a choice over it on the real GL device (run under xvfb with Mesa's software
// rasteriser) at 640 x 480 and 800 x 600.

#include "mission/CFramedMessage.h"

#include "core/CLogFont.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CStateManager.h"
#include "platform/d3d/CRecordingDevice.h"
#include "render/CCamera.h"
#include "render/CTextFont.h"
#include "render/CTextureManager.h"
#include "render/ITextGlyphBackend.h"
#include "tests/support/D3D9TestVertices.h"
#include "tests/support/GlTestDevice.h"
#include "tests/support/LoggedGlyphs.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/RecordingTestDevice.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"
#include "ui/CMenuBaseMenu.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// An uncompressed 32-bit DDS of one colour (0xAARRGGBB).
std::string SolidDds(int width, int height, uint32_t argb)
{
    std::string out = "DDS ";
    const auto put = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    put(124);
    put(0x1 | 0x2 | 0x4 | 0x8 | 0x1000);  // caps, height, width, pitch, pixel format
    put(static_cast<uint32_t>(height));
    put(static_cast<uint32_t>(width));
    put(static_cast<uint32_t>(width * 4));
    put(0);
    put(0);
    for (int i = 0; i < 11; ++i)
        put(0);
    put(32);
    put(0x41);  // RGB with alpha
    put(0);
    put(32);
    put(0x00FF0000);
    put(0x0000FF00);
    put(0x000000FF);
    put(0xFF000000);
    put(0x1000);  // texture
    for (int i = 0; i < 4; ++i)
        put(0);
    for (int i = 0; i < width * height; ++i)
        put(argb);
    return out;
}

// The frame texture: corners red, edges green, centre blue, cut at 0.4 and 0.6 of ten pixels.
std::string FrameTexture()
{
    return BitmapOf(10, 10, [](int x, int y) -> uint32_t {
        const bool midX = x >= 4 && x < 6;
        const bool midY = y >= 4 && y < 6;
        if (midX && midY)
            return 0x0000FF;
        if (!midX && !midY)
            return 0xFF0000;
        return 0x00FF00;
    });
}

void WriteOverlayFiles()
{
    const std::string textures = ProgramFolderEnvironment::Folder() + "/__common/texture/";
    Touch(textures + "frame.bmp", FrameTexture());
    Touch(textures + "hitanykey.dds", SolidDds(4, 4, 0xFF00FFFF));
    Touch(textures + "face.bmp", SolidBitmap(8, 16, 0xFF00FF));
    Touch(textures + "message_record.bmp", SolidBitmap(4, 4, 0x404040));
    Touch(textures + "solid_black.bmp", SolidBitmap(4, 4, 0x000000));
    Touch(textures + "mark_equip.dds", SolidDds(4, 4, 0xFFFFFFFF));
}

void FreshOverlay()
{
    CFramedMessage* overlay = CFramedMessage::GetInstance();
    overlay->Reset();
    overlay->SetFrameArea(0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f);
    overlay->SetTextScale(0.05f, 0.5f, 0.4f);
    overlay->SetFrameColor(0.5f, 0xFFFFFF);
    overlay->SetTextColor(0xFFFFFF);
    overlay->SetTextAlign("");
    overlay->SetFrameTexture("");
    ResetGameSingletons();
    CCheat::GetInstance()->SetValue(CheatId::MESSAGERECORDCOUNT, 20);
    CCheat::GetInstance()->SetEnabled(CheatId::VISIBLESTORM, FALSE);
    CCheat::GetInstance()->SetEnabled(CheatId::VISIBLEGAMMA, TRUE);
    CCheat::GetInstance()->SetValue(CheatId::VISIBLEGAMMA, 100);
}

// One log of what reaches the screen, in call order: screen quads from the device and text
// runs from the glyph surface.
std::string Hex(uint32_t v)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08X", v);
    return buffer;
}

std::string Num(float v)
{
    return TraceNumber(v);
}

// A recording device that adds a line per screen quad: top-left and bottom-right corners,
// their texture coordinates and the vertex colour.
class QuadLoggingDevice : public CRecordingDevice {
public:
    explicit QuadLoggingDevice(TraceLog* log) : CRecordingDevice(640, 480), m_log(log) {}

    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* data, UINT stride) override
    {
        EXPECT_TRUE(ForEachScreenQuad(type, count, data, stride, [this](const ScreenVertex* v) { LogQuad(v); }));
        return CRecordingDevice::DrawPrimitiveUP(type, count, data, stride);
    }

private:
    void LogQuad(const ScreenVertex* v)
    {
        m_log->push_back("quad " + Num(v[0].x) + "," + Num(v[0].y) + " " + Num(v[2].x) + "," + Num(v[2].y) +
                         " uv " + Num(v[0].u) + "," + Num(v[0].v) + " " + Num(v[2].u) + "," + Num(v[2].v) + " " +
                         Hex(v[0].color));
    }

private:
    TraceLog* m_log;
};

class FramedMessageLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteOverlayFiles();
        m_device = new QuadLoggingDevice(&m_log);
        UseRecordingDevice(m_device, m_desc, &m_glyphs, "scenario", "stage1");
        FreshOverlay();
    }

    void TearDown() override
    {
        FreshOverlay();
        DropRecordingDevice(m_device);
    }

    TraceLog m_log;
    LoggedGlyphs m_glyphs{&m_log};
    QuadLoggingDevice* m_device = nullptr;
    D3DSURFACE_DESC m_desc{};
    CFramedMessage* overlay = CFramedMessage::GetInstance();
};

std::string Joined(const TraceLog& log)
{
    std::string out;
    for (const std::string& line : log)
        out += line + "\n";
    return out;
}

TEST_F(FramedMessageLayout, BoxNameTextAndPromptMatchTheGolden)
{
    // Box 80..560 x 360..450 with borders of 20 and 15 pixels; 30-pixel text, half a line
    // between lines, readings at half size.
    overlay->SetFrameVisible(TRUE, TRUE, FALSE);
    overlay->SetFrameArea(0.125f, 0.75f, 0.875f, 0.9375f, 0.03125f, 0.03125f);
    overlay->SetFrameTexture("frame.bmp");
    overlay->SetFrameColor(0.5f, 0x102030);
    overlay->SetTextColor(0x00FFFF);
    overlay->SetTextScale(0.0625f, 0.5f, 0.5f);
    overlay->SetText("#Mia#The storm(arashi) rolled over the quiet hills");
    overlay->SetHitAnyKey(TRUE);
    CGeneral::GetInstance()->SetGameClock(0.75f);  // the prompt's "on" half second

    m_log.clear();
    overlay->Render();

    // Frame colour 0x102030 reaches the vertices red-low as every screen quad takes it, with
    // the blue channel of 16 raised to 20: 0x302014 under alpha 127 (box) and 63 (name box).
    const TraceLog golden = {
        // Message box: bottom-left, bottom-right, top-left, top-right corners, then the
        // top, left, bottom and right edges and the centre.
        "quad 80,435 100,450 uv 0,0.6 0.4,1 7F302014",
        "quad 540,435 560,450 uv 0.6,0.6 1,1 7F302014",
        "quad 80,360 100,375 uv 0,0 0.4,0.4 7F302014",
        "quad 540,360 560,375 uv 0.6,0 1,0.4 7F302014",
        "quad 100,360 540,375 uv 0.4,0 0.6,0.4 7F302014",
        "quad 80,375 100,435 uv 0,0.4 0.4,0.6 7F302014",
        "quad 100,435 540,450 uv 0.4,0.6 0.6,1 7F302014",
        "quad 540,375 560,435 uv 0.6,0.4 1,0.6 7F302014",
        "quad 100,375 540,435 uv 0.4,0.4 0.6,0.6 7F302014",
        // Name box: as wide as the box, one and a half lines and a border high, ending at
        // the box's top: 300..360, borders at 315 and 345.
        "quad 80,345 100,360 uv 0,0.6 0.4,1 3F302014",
        "quad 540,345 560,360 uv 0.6,0.6 1,1 3F302014",
        "quad 80,300 100,315 uv 0,0 0.4,0.4 3F302014",
        "quad 540,300 560,315 uv 0.6,0 1,0.4 3F302014",
        "quad 100,300 540,315 uv 0.4,0 0.6,0.4 3F302014",
        "quad 80,315 100,345 uv 0,0.4 0.4,0.6 3F302014",
        "quad 100,345 540,360 uv 0.4,0.6 0.6,1 3F302014",
        "quad 540,315 560,345 uv 0.6,0.4 1,0.6 3F302014",
        "quad 100,315 540,345 uv 0.4,0.4 0.6,0.6 3F302014",
        // Body inside the borders (100..540 from 375), bold, 30 pixels: 15 per character,
        // 29 to a line. Readings on: the first line starts half a line lower (390); the
        // reading (15 pixels, 7 per character) is centred where "storm" ends (235). The next line
        // is 30 + 15 lower.
        "text 100,390 h30 B 00FFFF 'The storm'",
        "text 214,375 h15 00FFFF 'arashi'",
        "text 235,390 h30 B 00FFFF ' rolled over the qui'",
        "text 100,435 h30 B 00FFFF 'et hills'",
        // Name line above the box: 100..540 from 360 - 1.5 x 30 = 315, again half a line lower.
        "text 100,330 h30 B 00FFFF 'Mia'",
        // Prompt: H x 0.1 = 48 and H x 0.02 = 9 pixels in from the bottom-right corner, white.
        "quad 592,432 631,471 uv 0,0 1,1 FFFFFFFF",
    };
    EXPECT_EQ(Joined(m_log), Joined(golden));
}

TEST_F(FramedMessageLayout, ANameLetterAlignsTheNameAndThePromptBlinksWithTheGameClock)
{
    overlay->SetFrameVisible(FALSE, TRUE, FALSE);
    overlay->SetFrameArea(0.0f, 0.5f, 1.0f, 1.0f, 0.0f, 0.0f);
    overlay->SetTextScale(0.05f, 0.0f, 0.5f);
    overlay->SetHitAnyKey(TRUE);
    struct Row {
        const char* text;
        float clock;
        TraceLog expected;
    };
    // 24-pixel text over the whole width; the name line from 240 - 24 = 216, 12 lower.
    const Row rows[] = {
        {"#rBo#", 0.25f, {"text 616,228 h24 B FFFFFF 'Bo'"}},
        {"#cBo#", 0.75f, {"text 308,228 h24 B FFFFFF 'Bo'", "quad 592,432 631,471 uv 0,0 1,1 FFFFFFFF"}},
        {"#lBo#", 1.25f, {"text 0,228 h24 B FFFFFF 'Bo'"}},
        {"#xBo#", 1.75f, {"text 0,228 h24 B FFFFFF 'xBo'", "quad 592,432 631,471 uv 0,0 1,1 FFFFFFFF"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        overlay->SetText(row.text);
        CGeneral::GetInstance()->SetGameClock(row.clock);
        m_log.clear();
        overlay->Render();
        EXPECT_EQ(Joined(m_log), Joined(row.expected));
    }
}

TEST_F(FramedMessageLayout, ZeroBordersDrawOnlyTheCentreAndNoPieceReachesTheScreenEdge)
{
    ASSERT_TRUE(CTextureManager::GetInstance()->SetTexture("frame.bmp"));
    const DWORD white = 0xFFFFFF;
    m_log.clear();
    CFramedMessage::DrawFrameBox(0.25f, 0.5f, 0.75f, 1.0f, 0.0f, 0.0f, 1.0f, &white);
    EXPECT_EQ(Joined(m_log), "quad 160,240 480,480 uv 0.4,0.4 0.6,0.6 FFFFFFFF\n");

    // Borders on one axis only: the top edge, bottom edge and centre stay, in drawing order.
    m_log.clear();
    CFramedMessage::DrawFrameBox(0.25f, 0.5f, 0.75f, 1.0f, 0.0f, 0.0625f, 1.0f, &white);
    EXPECT_EQ(Joined(m_log), Joined({"quad 160,240 480,270 uv 0.4,0 0.6,0.4 FFFFFFFF",
                                     "quad 160,450 480,480 uv 0.4,0.6 0.6,1 FFFFFFFF",
                                     "quad 160,270 480,450 uv 0.4,0.4 0.6,0.6 FFFFFFFF"}));
}

TEST_F(FramedMessageLayout, TheRecordViewListsEntriesNewestFirstAndShowsTheSelectedOneWholeInTheBox)
{
    overlay->SetFrameArea(0.0f, 0.75f, 1.0f, 1.0f, 0.0f, 0.0f);
    overlay->SetTextScale(0.05f, 0.0f, 0.5f);
    overlay->SetTextColor(0x00FFFF);
    // A value is not expanded again, so its own reference stays in the record entry.
    CStateManager::GetInstance()->SetState("line", "Off to %place%");
    CStateManager::GetInstance()->SetState("place", "port");
    overlay->SetText("#Ann#Hello(hi)");
    overlay->SetText("#Bo#%line%");
    overlay->SetText("#Cy#Last\\nword");
    // Longer than a list line holds (53 characters of 12 pixels), with a reading and a name
    // that starts with an alignment letter.
    const std::string body = "The storm rolled over the quiet hills and on past the old harbour wall at dusk";
    overlay->SetText("#cDee#The storm(arashi) rolled over the quiet hills and on past the old harbour wall at dusk");
    ASSERT_EQ(std::string(overlay->GetRecordEntry(1).View()), "#Bo#Off to %place%");
    CStateManager::GetInstance()->SetState("place", "hill");

    // The newest entry is selected: white in the list, the others grey.
    m_log.clear();
    overlay->RenderMessageRecord();
    ASSERT_FALSE(m_log.empty());
    const std::string all = Joined(m_log);
    // The background over the whole screen, and no box: nothing else of the view is a picture.
    EXPECT_EQ(m_log[0], "quad 0,0 640,480 uv 0,0 1,1 FFFFFFFF") << all;
    for (size_t i = 1; i < m_log.size(); ++i)
        EXPECT_EQ(m_log[i].rfind("quad ", 0), std::string::npos) << m_log[i];
    // Numbered from the newest; readings stripped in the list; references read now.
    EXPECT_NE(all.find("text 0,24 h24 B A0A0A0 '004>Hello'"), std::string::npos) << all;
    EXPECT_NE(all.find("text 0,48 h24 B A0A0A0 '003>Off to hill'"), std::string::npos) << all;
    EXPECT_NE(all.find("text 0,72 h24 B A0A0A0 '002>Last word'"), std::string::npos) << all;
    // The long line is cut in the list: its end is not there.
    std::string listed;
    for (const std::string& line : m_log) {
        if (line.rfind("text 0,96 ", 0) == 0)
            listed += line;
    }
    EXPECT_NE(listed.find("'001>The storm rolled"), std::string::npos) << all;
    EXPECT_NE(listed.find("..."), std::string::npos) << all;
    EXPECT_EQ(listed.find("dusk"), std::string::npos) << all;
    EXPECT_EQ(listed.find("arashi"), std::string::npos) << all;

    // The selected entry in the message box's place (from 360 down), in the text colour: the
    // name without its letter at half height above the box's top, the body whole with its
    // reading, wrapped at the box's width.
    std::string shownBody;
    bool name = false;
    bool reading = false;
    for (const std::string& line : m_log) {
        int x = 0;
        int y = 0;
        int height = 0;
        if (std::sscanf(line.c_str(), "text %d,%d h%d", &x, &y, &height) != 3 || y < 340)
            continue;
        EXPECT_NE(line.find(" 00FFFF '"), std::string::npos) << line;
        const size_t quote = line.find('\'');
        const std::string text = line.substr(quote + 1, line.size() - quote - 2);
        if (text == "Dee") {
            name = true;
            EXPECT_NE(line.find(" B "), std::string::npos) << line;
            EXPECT_EQ(height, 12) << line;
            EXPECT_EQ(x, 0) << line;
            EXPECT_GE(y, 348) << line;
            EXPECT_LT(y, 360) << line;
        } else if (text == "arashi") {
            reading = true;
            EXPECT_EQ(height, 12) << line;
            EXPECT_GE(y, 360) << line;
        } else {
            EXPECT_EQ(height, 24) << line;
            EXPECT_NE(line.find(" B "), std::string::npos) << line;
            EXPECT_GE(y, 360) << line;
            shownBody += text;
        }
    }
    EXPECT_TRUE(name) << all;
    EXPECT_TRUE(reading) << all;
    EXPECT_EQ(shownBody, body) << all;

    // The body's line breaks read as blanks in the box as in the list.
    overlay->SetText("#Eve#Plain\\nend");
    m_log.clear();
    overlay->RenderMessageRecord();
    std::vector<std::string> inBox;
    for (const std::string& line : m_log) {
        int x = 0;
        int y = 0;
        if (std::sscanf(line.c_str(), "text %d,%d", &x, &y) == 2 && y >= 340)
            inBox.push_back(line);
    }
    EXPECT_EQ(inBox, (std::vector<std::string>{"text 0,354 h12 B 00FFFF 'Eve'", "text 0,372 h24 B 00FFFF 'Plain end'"}))
        << Joined(m_log);
}

TEST_F(FramedMessageLayout, ABoxAtTheTopStillListsOneLine)
{
    overlay->SetFrameArea(0.0f, 0.0f, 1.0f, 0.3f, 0.0f, 0.0f);
    overlay->SetText("one");
    overlay->SetText("two");
    m_log.clear();
    overlay->RenderMessageRecord();
    const std::string all = Joined(m_log);
    EXPECT_NE(all.find("'001>two'"), std::string::npos) << all;
    EXPECT_EQ(all.find("'002>one'"), std::string::npos) << all;
}

TEST_F(FramedMessageLayout, StormLayersFollowTheClockTheCameraAndTheirSwitch)
{
    CCheat* cheat = CCheat::GetInstance();
    CCamera* camera = CCamera::GetInstance();
    // Looking along -z: yaw 0, pitch 0.
    camera->SetEye(CDoubleVector(0.0, 0.0, 0.0));
    camera->SetLookAt(CDoubleVector(0.0, 0.0, -1.0));
    overlay->SetStormAlpha(1.0f, 0.0f);
    overlay->FrameMove(0.0f);

    TStorm storm;
    storm.m_strTexture = "frame.bmp";
    storm.m_fRangeH = 180.0f;
    storm.m_fRangeV = 180.0f;
    storm.m_fZoomStart = 1.0f;
    storm.m_fZoomPeak = 1.0f;
    storm.m_fAlphaEnd = 0.0f;
    storm.m_fAlphaMiddle = 1.0f;
    storm.m_fAlphaPeriod = 2.0f;

    struct Row {
        const char* what;
        float clock;
        float rangeH;
        float yawOffset;
        float period;
        BOOL enabled;
        int strength;
        const char* expected;  // the quad's colour; "" for no quad
    };
    const Row rows[] = {
        {"start of the period", 0.0f, 180.0f, 0.0f, 2.0f, TRUE, 100, "00FFFFFF"},
        {"a quarter", 0.5f, 180.0f, 0.0f, 2.0f, TRUE, 100, "7FFFFFFF"},
        {"the middle", 1.0f, 180.0f, 0.0f, 2.0f, TRUE, 100, "FFFFFFFF"},
        {"three quarters", 1.5f, 180.0f, 0.0f, 2.0f, TRUE, 100, "7FFFFFFF"},
        {"past 2^31 ten-thousandths", 300001.0f, 180.0f, 0.0f, 2.0f, TRUE, 100, "FFFFFFFF"},
        // No division by zero: the guarded division makes a vanishing period show the
        // middle alpha, at most full.
        {"a period of 0", 1.0f, 180.0f, 0.0f, 0.0f, TRUE, 100, "FFFFFFFF"},
        {"half strength", 1.0f, 180.0f, 0.0f, 2.0f, TRUE, 50, "7FFFFFFF"},
        {"strength 0", 1.0f, 180.0f, 0.0f, 2.0f, TRUE, 0, "00FFFFFF"},
        {"a range of 90 looked at from 90 away", 1.0f, 90.0f, 90.0f, 2.0f, TRUE, 100, "00FFFFFF"},
        {"a range of 90 looked at from 45 away", 1.0f, 90.0f, 45.0f, 2.0f, TRUE, 100, "7FFFFFFF"},
        {"the switch off", 1.0f, 180.0f, 0.0f, 2.0f, FALSE, 100, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        overlay->RemoveAllStorms();
        overlay->SetStormAlpha(1.0f, 0.0f);
        overlay->FrameMove(0.0f);
        storm.m_fRangeH = row.rangeH;
        storm.m_fOffsetYaw = row.yawOffset;
        storm.m_fAlphaPeriod = row.period;
        overlay->AddStorm(storm);
        cheat->SetEnabled(CheatId::VISIBLESTORM, row.enabled);
        cheat->SetValue(CheatId::VISIBLESTORM, row.strength);
        CGeneral::GetInstance()->SetGameClock(row.clock);
        m_log.clear();
        overlay->Render();
        const std::string expected =
            *row.expected ? std::string("quad 0,0 640,480 uv 0,0 1,1 ") + row.expected + "\n" : std::string();
        EXPECT_EQ(Joined(m_log), expected);
    }

    // While the overlay's storm alpha is 0 no layer is drawn.
    cheat->SetEnabled(CheatId::VISIBLESTORM, TRUE);
    cheat->SetValue(CheatId::VISIBLESTORM, 100);
    overlay->SetStormAlpha(0.0f, 0.0f);
    overlay->FrameMove(0.0f);
    m_log.clear();
    overlay->Render();
    EXPECT_TRUE(m_log.empty()) << Joined(m_log);
    cheat->SetEnabled(CheatId::VISIBLESTORM, FALSE);
}

// The models' own little scene: the depth buffer cleared after the pictures, one white
// directional light, and the game camera put back afterwards.
TEST(FramedMessageModels, HaveTheirOwnCameraAndLightAndLeaveTheGameCameraAlone)
{
    auto* device = new AnnotatingDevice();
    D3DSURFACE_DESC desc{};
    desc.Width = 640;
    desc.Height = 480;
    CGeneral::GetInstance()->SetDevice(device);
    CGeneral::GetInstance()->SetBackBufferDesc(&desc);
    FreshOverlay();
    CFramedMessage* overlay = CFramedMessage::GetInstance();
    overlay->SetFrameVisible(FALSE, FALSE, TRUE);
    overlay->SetModel("gem", "gem.bmp", "rink", 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 45.0f, 0.0f);
    CCamera* camera = CCamera::GetInstance();
    camera->SetEye(CDoubleVector(5.0, 6.0, 7.0));
    camera->SetLookAt(CDoubleVector(1.0, 2.0, 3.0));

    device->Forget();
    overlay->Render();
    const std::vector<std::string> trace = device->Annotated();
    const auto find = [&trace](const std::string& prefix) {
        for (size_t i = 0; i < trace.size(); ++i) {
            if (trace[i].rfind(prefix, 0) == 0)
                return static_cast<int>(i);
        }
        return -1;
    };
    const int clear = find("Clear 0 ZBUFFER");
    const int light = find("SetLight 0 DIRECTIONAL dir(1,-1,1) diffuse(1,1,1,1)");
    EXPECT_GE(clear, 0) << device->TraceText();
    EXPECT_GT(light, clear) << device->TraceText();
    EXPECT_TRUE(camera->GetEye() == CDoubleVector(5.0, 6.0, 7.0));
    EXPECT_TRUE(camera->GetLookAt() == CDoubleVector(1.0, 2.0, 3.0));

    // Without models nothing of that scene is set up.
    overlay->RemoveModel("gem");
    device->Forget();
    overlay->Render();
    EXPECT_EQ(device->TraceText().find("SetLight"), std::string::npos);

    FreshOverlay();
    CGeneral::GetInstance()->SetDevice(nullptr);
    CGeneral::GetInstance()->SetBackBufferDesc(nullptr);
    device->Release();
}

// ---------------------------------------------------------------------------------------
// On the GL device

class FramedMessageRendered : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override
    {
        WriteOverlayFiles();
        m_width = GetParam().first;
        m_height = GetParam().second;
        ASSERT_NO_FATAL_FAILURE(m_gl.Open(m_width, m_height));
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("scenario");
        general->SetMapFolder("stage1");
        general->SetModFolder("");
        general->SetDevice(m_gl.Device());
        general->SetBackBufferDesc(m_gl.BackBufferDesc());
        CTextureManager::GetInstance()->RemoveAll();
        FreshOverlay();
    }

    void TearDown() override
    {
        FreshOverlay();
        CTextureManager::GetInstance()->RemoveAll();
        CGeneral::GetInstance()->SetDevice(nullptr);
        CGeneral::GetInstance()->SetBackBufferDesc(nullptr);
        m_gl.Close();
    }

    Rgb At(const std::vector<Rgb>& frame, float fx, float fy) const
    {
        const int x = static_cast<int>(fx * m_width);
        const int y = static_cast<int>(fy * m_height);
        return frame[static_cast<size_t>(y) * m_width + x];
    }

    // Writes the frame as a PPM when TARVIN_OVERLAY_SHOT names a folder, to look at.
    void KeepShot(const std::vector<Rgb>& frame) const
    {
        const char* folder = std::getenv("TARVIN_OVERLAY_SHOT");
        if (!folder || !*folder)
            return;
        const std::string path =
            std::string(folder) + "/overlay_" + std::to_string(m_width) + "x" + std::to_string(m_height) + ".ppm";
        std::string bytes = "P6\n" + std::to_string(m_width) + " " + std::to_string(m_height) + "\n255\n";
        for (const Rgb& p : frame) {
            bytes.push_back(static_cast<char>(p.r));
            bytes.push_back(static_cast<char>(p.g));
            bytes.push_back(static_cast<char>(p.b));
        }
        WriteBytes(path, bytes);
    }

    GlTestDevice m_gl;
    int m_width = 0;
    int m_height = 0;
};

bool Near(const Rgb& a, const Rgb& b, int tolerance = 8)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

::testing::AssertionResult IsColour(const Rgb& got, const Rgb& want)
{
    if (Near(got, want))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got.r << "," << got.g << "," << got.b << ", expected "
                                         << want.r << "," << want.g << "," << want.b;
}

TEST_P(FramedMessageRendered, NameTwoLineBodyPictureAndChoiceLandWhereTheLayoutPutsThem)
{
    CFramedMessage* overlay = CFramedMessage::GetInstance();
    overlay->SetFrameVisible(TRUE, TRUE, TRUE);
    overlay->SetFrameArea(0.1f, 0.7f, 0.9f, 0.95f, 0.05f, 0.05f);
    overlay->SetFrameTexture("frame.bmp");
    overlay->SetFrameColor(1.0f, 0xFFFFFF);
    overlay->SetTextColor(0x00FFFF);  // yellow
    overlay->SetTextScale(0.05f, 0.3f, 0.5f);
    overlay->SetText("#Mia#The storm(arashi) is coming.\\nWill you stay?");
    overlay->SetHitAnyKey(TRUE);
    overlay->SetImage("face", "face.bmp", 0.2f, 0.35f, 0.4f, 1.0f, 0.0f, 0.0f, FALSE);
    overlay->FrameMove(0.0f);
    CGeneral::GetInstance()->SetGameClock(0.75f);

    IDirect3DDevice9* device = m_gl.Device();
    const auto draw = [&] {
        EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF404040, 1.0f, 0), D3D_OK);
        EXPECT_EQ(device->BeginScene(), D3D_OK);
        CGeneral::GetInstance()->SetDefaultRenderStates();
        overlay->Render();
        std::vector<Rgb> pixels = m_gl.Frame();
        device->EndScene();
        return pixels;
    };
    const std::vector<Rgb> frame = draw();

    const Rgb red{255, 0, 0};
    const Rgb green{0, 255, 0};
    const Rgb blue{0, 0, 255};
    const Rgb magenta{255, 0, 255};
    const Rgb cyan{0, 255, 255};
    const Rgb grey{0x40, 0x40, 0x40};
    // Message box 0.1..0.9 x 0.7..0.95 with borders of 0.05: corners, edges, centre.
    EXPECT_TRUE(IsColour(At(frame, 0.12f, 0.72f), red));
    EXPECT_TRUE(IsColour(At(frame, 0.88f, 0.93f), red));
    EXPECT_TRUE(IsColour(At(frame, 0.5f, 0.72f), green));
    EXPECT_TRUE(IsColour(At(frame, 0.12f, 0.82f), green));
    EXPECT_TRUE(IsColour(At(frame, 0.65f, 0.85f), blue)) << "the centre, right of the text";
    // The name box above it, at half alpha over the grey: 0.7 - 1.3 x 0.05 - 0.05 = 0.585.
    const Rgb halfRed{(255 + 0x40) / 2, 0x40 / 2, 0x40 / 2};
    EXPECT_TRUE(IsColour(At(frame, 0.12f, 0.595f), halfRed));
    EXPECT_TRUE(IsColour(At(frame, 0.5f, 0.57f), grey)) << "nothing above the name box";
    // The picture: 0.4 of the height tall, an 8 x 16 image keeps its proportions.
    EXPECT_TRUE(IsColour(At(frame, 0.2f, 0.35f), magenta));
    EXPECT_TRUE(IsColour(At(frame, 0.2f + 0.1f * m_height / m_width + 0.02f, 0.35f), grey));
    // The prompt in the bottom-right corner.
    EXPECT_TRUE(IsColour(At(frame, 1.0f - 0.05f, 1.0f - 0.05f), cyan));

    // Yellow text inside the body and name rectangles, none outside the box and name box.
    int bodyText = 0;
    int nameText = 0;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const Rgb& p = frame[static_cast<size_t>(y) * m_width + x];
            if (!(p.r > 0xC0 && p.g > 0xC0 && p.b < 0x60))
                continue;
            const float fx = static_cast<float>(x) / m_width;
            const float fy = static_cast<float>(y) / m_height;
            if (fx >= 0.15f && fx <= 0.85f && fy >= 0.75f && fy <= 0.9f)
                ++bodyText;
            else if (fx >= 0.15f && fx <= 0.85f && fy >= 0.635f && fy <= 0.7f)
                ++nameText;
        }
    }
    EXPECT_GT(bodyText, 50);
    EXPECT_GT(nameText, 10);
    // Two body lines: yellow on both halves of the body rectangle's height.
    int upper = 0;
    int lower = 0;
    for (int y = static_cast<int>(0.75f * m_height); y < static_cast<int>(0.9f * m_height); ++y) {
        for (int x = static_cast<int>(0.15f * m_width); x < static_cast<int>(0.5f * m_width); ++x) {
            const Rgb& p = frame[static_cast<size_t>(y) * m_width + x];
            if (p.r > 0xC0 && p.g > 0xC0 && p.b < 0x60)
                (y < 0.83f * m_height ? upper : lower)++;
        }
    }
    EXPECT_GT(upper, 10);
    EXPECT_GT(lower, 10);

    // The choice: a black panel at 0.8 alpha over the middle of the screen (0.05..0.95 x
    // 0.2..0.8 for two choices), the caption and the mark on the first choice.
    overlay->CreateRadioButtons("Stay?/Yes/No");
    overlay->FrameMove(0.0f);  // no key held: it stops waiting on the first choice
    const std::vector<Rgb> chosen = draw();
    KeepShot(chosen);
    // Black texels times the white vertex colour: what lies below keeps a fifth.
    const auto darkened = [](const Rgb& p) { return Rgb{p.r / 5, p.g / 5, p.b / 5}; };
    const Rgb darkGrey = darkened(grey);
    const Rgb darkGreen = darkened(green);
    EXPECT_TRUE(IsColour(At(chosen, 0.9f, 0.3f), darkGrey));
    EXPECT_TRUE(IsColour(At(chosen, 0.5f, 0.72f), darkGreen)) << "the box shows through the panel";
    EXPECT_TRUE(IsColour(At(chosen, 0.5f, 0.1f), grey)) << "above the panel";
    EXPECT_TRUE(IsColour(At(chosen, 0.5f, 0.85f), At(frame, 0.5f, 0.85f))) << "below the panel";
    const float mark = 0.12f * m_height / m_width;
    EXPECT_TRUE(IsColour(At(chosen, 0.05f + mark, 0.53f), Rgb{255, 255, 255})) << "the mark on the first row";
    EXPECT_TRUE(IsColour(At(chosen, 0.05f + mark, 0.66f), darkened(At(frame, 0.05f + mark, 0.66f))))
        << "no mark on the second";
    // The message's texts stay under the choice: the body's first line begins above the
    // panel's lower edge (0.8), dimmed there like everything under it, and goes on whole
    // below it; the prompt is still drawn.
    const auto isYellow = [](const Rgb& p) { return p.r > 0xC0 && p.g > 0xC0 && p.b < 0x60; };
    int underPanel = 0;
    int dimmedThere = 0;
    int belowPanel = 0;
    for (int y = static_cast<int>(0.75f * m_height); y < static_cast<int>(0.9f * m_height); ++y) {
        for (int x = static_cast<int>(0.15f * m_width); x < static_cast<int>(0.85f * m_width); ++x) {
            const size_t i = static_cast<size_t>(y) * m_width + x;
            if (!isYellow(frame[i]))
                continue;
            if (y < static_cast<int>(0.8f * m_height) - 1) {
                ++underPanel;
                if (IsColour(chosen[i], darkened(frame[i])))
                    ++dimmedThere;
            } else if (y > static_cast<int>(0.8f * m_height)) {
                if (IsColour(chosen[i], frame[i]))
                    ++belowPanel;
            }
        }
    }
    EXPECT_GT(underPanel, 20);
    EXPECT_EQ(dimmedThere, underPanel) << "the body's text dimmed under the panel";
    EXPECT_GT(belowPanel, 50) << "the body's text whole below the panel";
    EXPECT_TRUE(IsColour(At(chosen, 1.0f - 0.05f, 1.0f - 0.05f), cyan)) << "the prompt";
}

INSTANTIATE_TEST_SUITE_P(Sizes, FramedMessageRendered,
                         ::testing::Values(std::make_pair(640, 480), std::make_pair(800, 600)),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
