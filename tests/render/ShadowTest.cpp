// The stencil shadows on the recording device: the volumes built from silhouette edges, the
// stencil pass and the shade, call by call, with two-sided stencil on and off.

#include "render/CShadow.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "render/CTextureManager.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/RecordingTestDevice.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <list>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

std::string WhitePath()
{
    return ProgramFolderEnvironment::Folder() + "/__common/texture/solid_white.bmp";
}

void ExpectTrace(const std::vector<std::string>& trace, const std::vector<std::string>& golden)
{
    EXPECT_EQ(trace, golden);
    for (size_t i = 0; trace != golden && (i < trace.size() || i < golden.size()); ++i) {
        const std::string got = i < trace.size() ? trace[i] : "(none)";
        const std::string want = i < golden.size() ? golden[i] : "(none)";
        if (got != want)
            ADD_FAILURE() << "line " << i << ": got \"" << got << "\", want \"" << want << "\"";
    }
}

class ShadowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Touch(WhitePath(), SolidBitmap(2, 2, 0xFFFFFF));
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("shadow");
        general->SetMapFolder("stage1");
        general->SetModFolder("");

        m_device = new AnnotatingDevice;
        general->SetDevice(m_device);
        m_backBuffer.Width = 640;
        m_backBuffer.Height = 480;
        general->SetBackBufferDesc(&m_backBuffer);
        UseCaps(true);

        CCheat* cheat = CCheat::GetInstance();
        cheat->SetEnabled(CheatId::VISIBLEGAMMA, FALSE);
        cheat->SetEnabled(CheatId::WORLDSCALE, TRUE);
        cheat->SetValue(CheatId::WORLDSCALE, 5);
        cheat->SetValue(CheatId::VISIBLESHADOWLENGTH, 10);
        cheat->SetValue(CheatId::VISIBLESHADOWALPHA, 50);
        cheat->SetValue(CheatId::VISIBLESHADOWFACTOR, 50);
        SetAmbient(10, 10, 10);

        // The white texture loaded as tex#1 and unbound, so the first bind reaches the device.
        Textures()->RemoveAll();
        ASSERT_NE(Textures()->GetTexture(Textures()->GetTextureId("solid_white.bmp")), nullptr);
        Textures()->SetTextureById(-1);
        general->RemoveAllMessages();
        m_device->Forget();
    }

    void TearDown() override
    {
        CShadow::GetInstance()->SetShadeAlways(FALSE);
        Textures()->RemoveAll();
        CGeneral* general = CGeneral::GetInstance();
        general->SetDevice(nullptr);
        general->SetCaps(nullptr);
        general->SetBackBufferDesc(nullptr);
        general->RemoveAllMessages();
        m_device->Release();
    }

    // The device's capabilities, as the application hands them to the holder.
    void UseCaps(bool twoSided)
    {
        m_device->SetTwoSidedStencil(twoSided);
        m_device->GetDeviceCaps(&m_caps);
        CGeneral::GetInstance()->SetCaps(&m_caps);
    }

    static void SetAmbient(int r, int g, int b)
    {
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetValue(CheatId::STAGEAMBIENTR, r);
        cheat->SetValue(CheatId::STAGEAMBIENTG, g);
        cheat->SetValue(CheatId::STAGEAMBIENTB, b);
    }

    // States a frame could leave before the shadow pass, each unlike what the pass leaves.
    void Perturb()
    {
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
        m_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        m_device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        m_device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_REVSUBTRACT);
        m_device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
        m_device->Forget();
    }

    DWORD State(D3DRENDERSTATETYPE state) const { return m_device->State().GetRenderState(state); }

    static CTextureManager* Textures() { return CTextureManager::GetInstance(); }

    AnnotatingDevice* m_device = nullptr;
    D3DSURFACE_DESC m_backBuffer{};
    D3DCAPS9 m_caps{};
};

// --- The volumes.

TEST_F(ShadowTest, BuildVolumeMakesTwoTrianglesAnEdgePulledAlongTheLight)
{
    using V = D3DXVECTOR3;
    struct Case {
        const char* name;
        int length;
        V light;
        std::list<TLine> edges;
        std::vector<V> expected;
    };
    const std::vector<Case> cases = {
        {"no edges", 10, V(0, -1, 0), {}, {}},
        {"one edge straight down", 10, V(0, -1, 0), {{V(0, 5, 0), V(1, 5, 0)}},
         {V(0, 5, 0), V(1, 5, 0), V(0, -5, 0), V(0, -5, 0), V(1, 5, 0), V(1, -5, 0)}},
        // Edges in list order; the light is used as given, not normalised.
        {"two edges, slanted light", 2, V(1, -2, 0.5f), {{V(0, 0, 0), V(0, 1, 0)}, {V(3, 3, 3), V(4, 3, 3)}},
         {V(0, 0, 0), V(0, 1, 0), V(2, -4, 1), V(2, -4, 1), V(0, 1, 0), V(2, -3, 1),
          V(3, 3, 3), V(4, 3, 3), V(5, -1, 4), V(5, -1, 4), V(4, 3, 3), V(6, -1, 4)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCheat* cheat = CCheat::GetInstance();
        // The length is read whether or not its switch is enabled.
        cheat->SetEnabled(CheatId::VISIBLESHADOWLENGTH, FALSE);
        cheat->SetValue(CheatId::VISIBLESHADOWLENGTH, c.length);
        // A volume of an earlier frame is replaced, not added to.
        std::vector<D3DXVECTOR3> vertices(7, V(9, 9, 9));
        WORD count = 1234;
        CShadow::GetInstance()->BuildVolume(c.edges, c.light, vertices, count);
        EXPECT_EQ(count, c.expected.size());
        ASSERT_EQ(vertices.size(), c.expected.size());
        for (size_t i = 0; i < vertices.size(); ++i) {
            EXPECT_EQ(vertices[i].x, c.expected[i].x) << "vertex " << i;
            EXPECT_EQ(vertices[i].y, c.expected[i].y) << "vertex " << i;
            EXPECT_EQ(vertices[i].z, c.expected[i].z) << "vertex " << i;
        }
    }
}

TEST_F(ShadowTest, AVolumeKeepsTheFirstEdgesThatFitItsSixteenBitCount)
{
    // 10922 edges make 65532 vertices; one more edge would pass 65535 and wrap the count.
    for (size_t edgeCount : {size_t{10922}, size_t{10923}, size_t{11000}}) {
        SCOPED_TRACE(edgeCount);
        std::list<TLine> edges;
        for (size_t i = 0; i < edgeCount; ++i) {
            const float x = static_cast<float>(i);
            edges.push_back({D3DXVECTOR3(x, 1.0f, 0.0f), D3DXVECTOR3(x, 2.0f, 0.0f)});
        }
        std::vector<D3DXVECTOR3> vertices;
        WORD count = 0;
        CShadow::GetInstance()->BuildVolume(edges, D3DXVECTOR3(0.0f, -1.0f, 0.0f), vertices, count);
        EXPECT_EQ(count, 65532);
        ASSERT_EQ(vertices.size(), 65532u);
        // The last triangle is the far one of edge 10921.
        EXPECT_EQ(vertices[65531].x, 10921.0f);
        EXPECT_EQ(vertices[65531].y, 2.0f - 10.0f);
    }
}

// --- The stencil pass and the shade.

TEST_F(ShadowTest, VolumesAndShadeSetTheirStatesCallByCall)
{
    const std::vector<std::string> begin = {
        "SetTexture 0 tex#1",
        "SetTransform WORLD @(0,0,0)",
        "SetRenderState ZWRITEENABLE 0",
        "SetRenderState STENCILENABLE 1",
        "SetRenderState SHADEMODE FLAT",
        "SetRenderState STENCILFUNC ALWAYS",
        "SetRenderState STENCILZFAIL KEEP",
        "SetRenderState STENCILFAIL KEEP",
        "SetRenderState STENCILREF 1",
        "SetRenderState STENCILMASK 0xFFFFFFFF",
        "SetRenderState STENCILWRITEMASK 0xFFFFFFFF",
        "SetRenderState STENCILPASS INCR",
        "SetRenderState ALPHABLENDENABLE 1",
        "SetRenderState SRCBLEND ZERO",
        "SetRenderState DESTBLEND ONE",
    };
    // The entities draw their volumes (none yet) after each SetFVF and cull mode.
    const std::vector<std::string> twoSided = {
        "SetRenderState TWOSIDEDSTENCILMODE 1",
        "SetRenderState CCW_STENCILFUNC ALWAYS",
        "SetRenderState CCW_STENCILZFAIL KEEP",
        "SetRenderState CCW_STENCILFAIL KEEP",
        "SetRenderState CCW_STENCILPASS DECR",
        "SetRenderState CULLMODE NONE",
        "SetFVF XYZ",
        "SetRenderState TWOSIDEDSTENCILMODE 0",
    };
    const std::vector<std::string> twoPasses = {
        "SetFVF XYZ",
        "SetRenderState CULLMODE CW",
        "SetRenderState STENCILPASS DECR",
    };
    const std::vector<std::string> end = {
        "SetRenderState SHADEMODE GOURAUD",
        "SetRenderState CULLMODE CCW",
        "SetRenderState ZWRITEENABLE 1",
        "SetRenderState STENCILENABLE 0",
        "SetRenderState ALPHABLENDENABLE 1",
    };
    // The white texture is still bound from the stencil pass.
    const std::vector<std::string> shadeStates = {
        "SetRenderState ZENABLE 0",
        "SetRenderState ZWRITEENABLE 0",
        "SetRenderState STENCILENABLE 1",
        "SetRenderState ALPHABLENDENABLE 1",
        "SetRenderState SRCBLEND SRCALPHA",
        "SetRenderState DESTBLEND INVSRCALPHA",
        "SetRenderState BLENDOP ADD",
        "SetRenderState STENCILREF 1",
        "SetRenderState STENCILFUNC LESSEQUAL",
        "SetRenderState STENCILPASS KEEP",
    };
    const std::vector<std::string> quad = {
        "SetRenderState ZENABLE 0",
        "SetFVF XYZRHW|DIFFUSE|TEX1",
        "DrawPrimitiveUP TRIANGLEFAN 2 28",
        "SetRenderState ZENABLE 1",
    };
    const std::vector<std::string> shadeEnd = {
        "SetRenderState BLENDOP ADD",
        "SetRenderState ZENABLE 1",
        "SetRenderState ZWRITEENABLE 1",
        "SetRenderState STENCILENABLE 0",
        "SetRenderState ALPHABLENDENABLE 1",
    };

    for (bool twoSidedCaps : {true, false}) {
        SCOPED_TRACE(twoSidedCaps ? "two-sided stencil" : "two passes");
        UseCaps(twoSidedCaps);
        Textures()->SetTextureById(-1);
        Perturb();

        EXPECT_EQ(CShadow::GetInstance()->RenderVolumes(), 0);
        std::vector<std::string> golden = begin;
        const std::vector<std::string>& middle = twoSidedCaps ? twoSided : twoPasses;
        golden.insert(golden.end(), middle.begin(), middle.end());
        golden.insert(golden.end(), end.begin(), end.end());
        ExpectTrace(m_device->Annotated(), golden);

        // The identity goes through the world scale, so the volumes meet the scaled pieces.
        ASSERT_EQ(m_device->worlds.size(), 1u);
        const D3DMATRIX& world = m_device->worlds[0];
        EXPECT_EQ(world._11, 5.0f);
        EXPECT_EQ(world._22, 5.0f);
        EXPECT_EQ(world._33, 5.0f);
        EXPECT_EQ(world._44, 1.0f);
        EXPECT_EQ(world._12, 0.0f);
        EXPECT_EQ(world._41, 0.0f);

        // No volume was drawn: the count is clear, the quad is left out but the states are
        // set all the same; asked to draw it always, the quad is drawn as well.
        for (BOOL always : {FALSE, TRUE}) {
            SCOPED_TRACE(always ? "shade always" : "no volume");
            CShadow::GetInstance()->SetShadeAlways(always);
            m_device->Forget();
            CShadow::GetInstance()->RenderShade();
            std::vector<std::string> shade = shadeStates;
            if (always)
                shade.insert(shade.end(), quad.begin(), quad.end());
            shade.insert(shade.end(), shadeEnd.begin(), shadeEnd.end());
            ExpectTrace(m_device->Trace(), shade);
        }
        CShadow::GetInstance()->SetShadeAlways(FALSE);

        // What the passes after the shadows rely on.
        EXPECT_EQ(State(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW));
        EXPECT_EQ(State(D3DRS_STENCILENABLE), static_cast<DWORD>(FALSE));
        EXPECT_EQ(State(D3DRS_TWOSIDEDSTENCILMODE), static_cast<DWORD>(FALSE));
        EXPECT_EQ(State(D3DRS_ZENABLE), static_cast<DWORD>(D3DZB_TRUE));
        EXPECT_EQ(State(D3DRS_ZWRITEENABLE), static_cast<DWORD>(TRUE));
        EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(TRUE));
        EXPECT_EQ(State(D3DRS_BLENDOP), static_cast<DWORD>(D3DBLENDOP_ADD));
        EXPECT_EQ(State(D3DRS_SHADEMODE), static_cast<DWORD>(D3DSHADE_GOURAUD));
    }
}

TEST_F(ShadowTest, ShadeColourComesFromAlphaAndAmbientTimesFactor)
{
    struct Case {
        const char* name;
        int alpha, factor;
        int ambientR, ambientG, ambientB;
        D3DCOLOR vertexColour;   // as drawn: alpha, red, green, blue
    };
    const Case cases[] = {
        // 12.75 truncates to 12 and is raised to the screen quads' lower limit of 20.
        {"dark ambient", 50, 50, 10, 10, 10, 0x7F141414},
        // Each channel from its own ambient component.
        {"coloured ambient", 100, 100, 100, 50, 30, 0xFFFF7F4C},
        // Beyond a byte the values stop at 255 instead of wrapping.
        {"past full", 150, 300, 100, 0, 50, 0xFFFF14FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCheat* cheat = CCheat::GetInstance();
        // Read whether or not the switches are enabled.
        cheat->SetEnabled(CheatId::VISIBLESHADOWALPHA, FALSE);
        cheat->SetEnabled(CheatId::VISIBLESHADOWFACTOR, FALSE);
        cheat->SetValue(CheatId::VISIBLESHADOWALPHA, c.alpha);
        cheat->SetValue(CheatId::VISIBLESHADOWFACTOR, c.factor);
        SetAmbient(c.ambientR, c.ambientG, c.ambientB);
        m_device->Forget();

        // The quad as a counted volume would have it drawn.
        CShadow::GetInstance()->SetShadeAlways(TRUE);
        CShadow::GetInstance()->RenderShade();

        ASSERT_EQ(m_device->Draws().size(), 1u);
        const std::vector<ScreenVertex> quad = ScreenVertices(m_device->Draws()[0]);
        ASSERT_EQ(quad.size(), 4u);
        char colour[16];
        std::snprintf(colour, sizeof colour, "0x%08X", quad[0].color);
        char expected[16];
        std::snprintf(expected, sizeof expected, "0x%08X", c.vertexColour);
        EXPECT_STREQ(colour, expected);
    }
}

TEST_F(ShadowTest, ShadeCoversTheWholeBackBuffer)
{
    m_backBuffer.Width = 320;
    m_backBuffer.Height = 200;
    CShadow::GetInstance()->SetShadeAlways(TRUE);
    CShadow::GetInstance()->RenderShade();
    ASSERT_EQ(m_device->Draws().size(), 1u);
    const CRecordingDevice::Draw& draw = m_device->Draws()[0];
    EXPECT_EQ(draw.texture, Textures()->GetTexture(Textures()->GetTextureId("solid_white.bmp")));
    const std::vector<ScreenVertex> quad = ScreenVertices(draw);
    ASSERT_EQ(quad.size(), 4u);
    // A fan around the corners, each with its corner of the texture.
    const float corners[4][4] = {{0, 0, 0, 0}, {320, 0, 1, 0}, {320, 200, 1, 1}, {0, 200, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(quad[i].x, corners[i][0]);
        EXPECT_EQ(quad[i].y, corners[i][1]);
        EXPECT_EQ(quad[i].u, corners[i][2]);
        EXPECT_EQ(quad[i].v, corners[i][3]);
        EXPECT_EQ(quad[i].color, quad[0].color);
    }
}

TEST_F(ShadowTest, WithoutTheWhiteTextureNoShadeIsDrawnButTheStatesAreRestored)
{
    std::remove(WhitePath().c_str());
    Textures()->RemoveAll();
    Perturb();

    CShadow::GetInstance()->RenderShade();

    EXPECT_TRUE(m_device->Draws().empty());
    EXPECT_EQ(State(D3DRS_STENCILENABLE), static_cast<DWORD>(FALSE));
    EXPECT_EQ(State(D3DRS_ZENABLE), static_cast<DWORD>(D3DZB_TRUE));
    EXPECT_EQ(State(D3DRS_ZWRITEENABLE), static_cast<DWORD>(TRUE));
    EXPECT_EQ(State(D3DRS_BLENDOP), static_cast<DWORD>(D3DBLENDOP_ADD));
}

}  // namespace
