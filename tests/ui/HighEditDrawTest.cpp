// What the widget base draws: the frame's nine quads on the recording device, with the
// texture and tint of each state; DrawImage's quad, and the quads it leaves out; and, on the
// GL device under xvfb with the sample's own frame textures, a button idle, under the
// pointer, pushed and keyboard-selected (tinted blue), sampled as pixels.

#include "ui/CHighEdit.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "platform/d3d/CRecordingDevice.h"
#include "render/CTextureManager.h"
#include "tests/support/GameGlDevice.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/RecordingTestDevice.h"
#include "tests/support/TestFiles.h"
#include "ui/CHighEditButton.h"
#include "ui/CHighEditManager.h"

#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// The sample's frame textures and white, in the program folder.
void CopySampleTextures()
{
    const std::string root = ProgramFolderEnvironment::Folder();
    for (const char* name : {"button_normal.dds", "button_pushed.dds", "button_standby.dds", "solid_white.bmp"})
        Touch(root + "/__common/texture/" + name, ReadBytes(std::string(TARVIN_DATA) + "/__common/texture/" + name));
    CGeneral* general = CGeneral::GetInstance();
    general->SetScenarioFolder("widgets");
    general->SetMapFolder("stage");
    general->SetModFolder("");
    CCheat::GetInstance()->SetEnabled(CheatId::VISIBLEGAMMA, FALSE);
}

// The widget base's frame, as the kinds draw it.
class FrameWidget : public CHighEdit {
public:
    void Render() override { DrawFrame(x, y, width, height, 0.5f); }
};

// One screen quad: its pixel bounds, its vertex colour and the texture bound for it.
struct Quad {
    float left, top, right, bottom;
    float u0, v0, u1, v1;
    DWORD colour;
    IDirect3DBaseTexture9* texture;
};

std::vector<Quad> Quads(const CRecordingDevice& device)
{
    std::vector<Quad> quads;
    for (const CRecordingDevice::Draw& draw : device.Draws()) {
        const std::vector<ScreenVertex> v = ScreenVertices(draw);
        // A fan of four runs top-left, top-right, bottom-right, bottom-left; quads drawn
        // together are each the two triangles of that fan.
        const size_t step = draw.type == D3DPT_TRIANGLEFAN ? 4 : 6;
        const auto fanPairs = [&v] {
            for (size_t i = 0; i < v.size(); i += 6)
                if (std::memcmp(&v[i + 3], &v[i], sizeof(ScreenVertex)) != 0 ||
                    std::memcmp(&v[i + 4], &v[i + 2], sizeof(ScreenVertex)) != 0)
                    return false;
            return true;
        };
        if ((draw.type != D3DPT_TRIANGLEFAN || v.size() != 4) &&
            (draw.type != D3DPT_TRIANGLELIST || v.size() % 6 != 0 || !fanPairs()))
            continue;
        for (size_t i = 0; i < v.size(); i += step)
            quads.push_back({v[i].x, v[i].y, v[i + 2].x, v[i + 2].y, v[i].u, v[i].v, v[i + 2].u, v[i + 2].v,
                             v[i].color, draw.texture});
    }
    return quads;
}

class HighEditRecordedDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        CopySampleTextures();
        m_device = new CRecordingDevice(640, 480);
        m_desc.Width = 640;
        m_desc.Height = 480;
        CGeneral::GetInstance()->SetDevice(m_device);
        CGeneral::GetInstance()->SetBackBufferDesc(&m_desc);
        CTextureManager::GetInstance()->RemoveAll();
    }

    void TearDown() override
    {
        CTextureManager::GetInstance()->RemoveAll();
        CGeneral::GetInstance()->SetDevice(nullptr);
        CGeneral::GetInstance()->SetBackBufferDesc(nullptr);
        m_device->Release();
    }

    static IDirect3DBaseTexture9* TextureOf(const char* name)
    {
        CTextureManager* textures = CTextureManager::GetInstance();
        return textures->GetTexture(textures->GetTextureId(name));
    }

    CRecordingDevice* m_device = nullptr;
    D3DSURFACE_DESC m_desc{};
};

TEST_F(HighEditRecordedDraw, TheFrameIsNineQuadsWithTheTextureAndTintOfTheState)
{
    // The widget spans pixels 160..480 x 240..360; corners of 0.3 x 0.25 = 0.075 of the screen:
    // 48 pixels wide, 36 high.
    CHighEditManager manager;
    auto* widget = new FrameWidget;
    widget->SetRect(0.25f, 0.5f, 0.5f, 0.25f);
    manager.Add(widget);
    auto inside = [&] { manager.DispatchMouseMove(0.5f, 0.6f); };
    auto outside = [&] { manager.DispatchMouseMove(0.9f, 0.1f); };
    struct Row {
        const char* state;
        std::function<void()> act;
        const char* texture;
        DWORD colour;   // the vertex colour: alpha 0.5, blue 0x4040FF while active
    };
    const Row rows[] = {
        {"idle", [] {}, "button_normal.dds", 0x7FFFFFFF},
        {"under the pointer", inside, "button_standby.dds", 0x7FFFFFFF},
        {"pressed", [&] { manager.DispatchLButtonDown(0.5f, 0.6f); }, "button_pushed.dds", 0x7F4040FF},
        {"held, the pointer gone", outside, "button_pushed.dds", 0x7F4040FF},
        {"released elsewhere: active", [&] { manager.DispatchLButtonUp(0.9f, 0.1f); }, "button_normal.dds",
         0x7F4040FF},
        {"active under the pointer", inside, "button_standby.dds", 0x7F4040FF},
        {"a press elsewhere deactivates", [&] {
             outside();
             manager.DispatchLButtonDown(0.9f, 0.1f);
             manager.DispatchLButtonUp(0.9f, 0.1f);
         },
         "button_normal.dds", 0x7FFFFFFF},
        {"right button held", [&] {
             inside();
             manager.DispatchRButtonDown(0.5f, 0.6f);
             outside();
         },
         "button_pushed.dds", 0x7F4040FF},
        {"right button released", [&] { manager.DispatchRButtonUp(0.9f, 0.1f); }, "button_normal.dds", 0x7F4040FF},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        row.act();
        m_device->ClearTrace();
        manager.RenderAll();
        const std::vector<Quad> quads = Quads(*m_device);
        ASSERT_EQ(quads.size(), 9u);
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (const Quad& q : quads) {
            EXPECT_EQ(q.colour, row.colour);
            EXPECT_EQ(q.texture, TextureOf(row.texture));
            left = std::min(left, q.left);
            top = std::min(top, q.top);
            right = std::max(right, q.right);
            bottom = std::max(bottom, q.bottom);
            if (q.u0 == 0.0f && q.v0 == 0.0f) {
                // The top-left corner: the texture's outer 0.4 both ways.
                EXPECT_EQ(q.u1, 0.4f);
                EXPECT_EQ(q.v1, 0.4f);
                EXPECT_NEAR(q.right - q.left, 48.0f, 1.0f);
                EXPECT_NEAR(q.bottom - q.top, 36.0f, 1.0f);
            }
        }
        EXPECT_EQ(left, 160.0f);
        EXPECT_EQ(top, 240.0f);
        EXPECT_EQ(right, 480.0f);
        EXPECT_EQ(bottom, 360.0f);
    }
}

TEST_F(HighEditRecordedDraw, AFrameWhoseTextureCannotBeBoundDrawsNothing)
{
    // White is bound before: a frame drawn after a failed binding would show it.
    ASSERT_TRUE(CTextureManager::GetInstance()->SetTexture("solid_white.bmp"));
    FrameWidget widget;
    widget.SetRect(0.25f, 0.5f, 0.5f, 0.25f);
    widget.SetTextures("missing.dds", "missing.dds", "missing.dds");
    m_device->ClearTrace();
    widget.Render();
    EXPECT_TRUE(Quads(*m_device).empty());
}

TEST_F(HighEditRecordedDraw, DrawImageDrawsTheWholeTextureAndSkipsAQuadWithoutPixels)
{
    struct Row {
        const char* what;
        const char* texture;
        float x, y, w, h;
        bool drawn;
    };
    const Row rows[] = {
        {"a rectangle", "solid_white.bmp", 0.1f, 0.1f, 0.5f, 0.5f, true},
        // 0.001 of 640 is less than a pixel: drawn, it would stretch to the screen's corner.
        {"under a pixel wide", "solid_white.bmp", 0.1f, 0.1f, 0.001f, 0.5f, false},
        {"under a pixel high", "solid_white.bmp", 0.1f, 0.1f, 0.5f, 0.001f, false},
        {"a negative width", "solid_white.bmp", 0.6f, 0.1f, -0.5f, 0.5f, false},
        {"a texture that cannot be bound", "missing.bmp", 0.1f, 0.1f, 0.5f, 0.5f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        m_device->ClearTrace();
        CHighEdit::DrawImage(row.texture, row.x, row.y, row.w, row.h, 0.5f);
        const std::vector<Quad> quads = Quads(*m_device);
        if (!row.drawn) {
            EXPECT_TRUE(quads.empty());
            continue;
        }
        ASSERT_EQ(quads.size(), 1u);
        const Quad& q = quads[0];
        EXPECT_EQ(q.left, 64.0f);
        EXPECT_EQ(q.top, 48.0f);
        EXPECT_EQ(q.right, 384.0f);
        EXPECT_EQ(q.bottom, 288.0f);
        EXPECT_EQ(q.u0, 0.0f);
        EXPECT_EQ(q.v0, 0.0f);
        EXPECT_EQ(q.u1, 1.0f);
        EXPECT_EQ(q.v1, 1.0f);
        EXPECT_EQ(q.colour, 0x7FFFFFFFu);
        EXPECT_EQ(q.texture, TextureOf(row.texture));
    }
}

bool Near(const Rgb& p, int r, int g, int b, int tolerance = 8)
{
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

std::string Show(const Rgb& p)
{
    char text[32];
    std::snprintf(text, sizeof text, "(%d, %d, %d)", p.r, p.g, p.b);
    return text;
}

// The sample's button frames drawn on GL: the panel in the middle and the rim's top-left
// corner tell the three textures apart, and an active button's frame is tinted blue.
TEST(HighEditRenderedFrame, AButtonShowsItsIdleStandbyAndPushedFramesAndTurnsBlueWhenActive)
{
    CopySampleTextures();
    GameGlDevice gl;
    ASSERT_NO_FATAL_FAILURE(gl.Open(640, 480));
    CTextureManager::GetInstance()->RemoveAll();
    IDirect3DDevice9* device = gl.Device();

    // The button spans pixels 160..480 x 120..360.
    CHighEditManager manager;
    auto* button = new CHighEditButton;
    button->SetRect(0.25f, 0.25f, 0.5f, 0.5f);
    button->SetName("Button");
    manager.Add(button);
    struct Row {
        const char* state;
        std::function<void()> act;
        Rgb panel;    // the panel colour of the texture, times the tint
        Rgb corner;   // the rim at the top-left corner
    };
    // Blue tint: each channel times (0x40, 0x40, 0xFF) / 255.
    const Row rows[] = {
        {"idle", [] {}, {96, 96, 104}, {200, 200, 210}},
        {"under the pointer", [&] { manager.DispatchMouseMove(0.5f, 0.5f); }, {150, 170, 210}, {250, 250, 255}},
        // A press also selects the button: pushed and blue.
        {"pushed", [&] { manager.DispatchLButtonDown(0.5f, 0.5f); }, {10, 11, 56}, {5, 5, 26}},
        {"active, the pointer elsewhere", [&] {
             manager.DispatchLButtonUp(0.5f, 0.5f);
             manager.DispatchMouseMove(0.95f, 0.95f);
         },
         {24, 24, 104}, {50, 50, 210}},
        // A toggle stays down after a press elsewhere has taken the selection away.
        {"toggled down, not active", [&] {
             button->SetToggle(1);
             manager.DispatchMouseMove(0.5f, 0.5f);
             manager.DispatchLButtonDown(0.5f, 0.5f);
             manager.DispatchLButtonUp(0.5f, 0.5f);
             manager.DispatchMouseMove(0.95f, 0.95f);
             manager.DispatchLButtonDown(0.95f, 0.95f);
             manager.DispatchLButtonUp(0.95f, 0.95f);
         },
         {40, 44, 56}, {20, 20, 26}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        row.act();
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF00FF00, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        CGeneral::GetInstance()->SetDefaultRenderStates();
        manager.RenderAll();
        const Rgb panel = gl.PixelAt(320, 240);
        const Rgb corner = gl.PixelAt(164, 124);
        const Rgb outside = gl.PixelAt(100, 60);
        device->EndScene();
        EXPECT_TRUE(Near(panel, row.panel.r, row.panel.g, row.panel.b)) << Show(panel);
        EXPECT_TRUE(Near(corner, row.corner.r, row.corner.g, row.corner.b)) << Show(corner);
        EXPECT_TRUE(Near(outside, 0, 255, 0, 0)) << Show(outside);
    }
    manager.RemoveAll();
    CTextureManager::GetInstance()->RemoveAll();
    gl.Close();
}

}  // namespace
