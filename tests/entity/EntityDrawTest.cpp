// Entities drawn: which render group takes an entity's model part (or none), the part list
// with its own additive flags and the collision-box view, the shadow volume an entity builds
// and draws, and the HP gauges as screen quads on the recording device: their rectangles,
// their packed colours kept inside their bytes, the gauge growing after a hit, the floating
// gauge fading with distance and hidden behind the camera, and a name in a font without "X".

#include "entity/CEntity.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "platform/d3dx/D3DX.h"
#include "render/CCamera.h"
#include "render/CImageFont.h"
#include "render/CParts.h"
#include "render/CPartsManager.h"
#include "render/CPartsRenderer.h"
#include "render/CShadow.h"
#include "render/CTextureManager.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/RecordingTestDevice.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"
#include "tests/world/FieldTestSupport.h"
#include "world/CCompositeField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <functional>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// An entity whose drawing state the test sets directly.
class Drawn : public CEntity {
public:
    explicit Drawn(const char* name = "drawn")
    {
        SetName(name);
        m_strModelName = "_a_box:";
        m_strTextureName = "box.bmp";
        SetFixedPosition(CDoubleVector(2.0, 0.0, 5.0) * 4096.0);
    }
    void SetAdditive(BOOL on) { m_bRecordAdditive = on; }
    void SetTranslucent(BOOL on) { m_bRecordTranslucent = on; }
    void SetAlphaValue(float alpha) { m_fAlpha = alpha; }
    void SetHitPoints(float hp, float before, float max)
    {
        m_fHp = hp;
        m_fHpBeforeHit = before;
        m_fMaxHp = max;
    }
    void SetTimer(float seconds) { m_fDamageDisplayTimer = seconds; }
    void SetModelScale(const CDoubleVector& scale) { m_vecModelScale = scale; }
};

// Screen quad of a recorded draw: its pixel rectangle and vertex colour.
struct Quad {
    float left, top, right, bottom;
    DWORD colour;
};

std::vector<Quad> Quads(const CRecordingDevice& device)
{
    std::vector<Quad> quads;
    for (const CRecordingDevice::Draw& draw : device.Draws()) {
        const std::vector<ScreenVertex> v = ScreenVertices(draw);
        if (v.empty())
            continue;
        Quad q{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, v[0].color};
        for (const ScreenVertex& p : v) {
            q.left = std::min(q.left, p.x);
            q.right = std::max(q.right, p.x);
            q.top = std::min(q.top, p.y);
            q.bottom = std::max(q.bottom, p.y);
        }
        quads.push_back(q);
    }
    return quads;
}

std::string Describe(const std::vector<Quad>& quads)
{
    std::string text;
    char line[96];
    for (const Quad& q : quads) {
        std::snprintf(line, sizeof line, "(%g,%g)-(%g,%g) %08X; ", q.left, q.top, q.right, q.bottom, q.colour);
        text += line;
    }
    return text;
}

class EntityDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Touch(ProgramFolderEnvironment::Folder() + "/__common/texture/solid_white.bmp", SolidBitmap(2, 2, 0xFFFFFF));
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("draw");
        general->SetMapFolder("stage1");
        general->SetModFolder("");
        m_device = new CRecordingDevice(640, 480);
        general->SetDevice(m_device);
        general->SetCaps(nullptr);
        m_backBuffer.Width = 640;
        m_backBuffer.Height = 480;
        general->SetBackBufferDesc(&m_backBuffer);
        CTextureManager::GetInstance()->RemoveAll();
        CPartsRenderer::GetInstance()->RemoveAll();
        field_test::ResetWorld();

        CCheat* cheat = CCheat::GetInstance();
        cheat->SetEnabled(CheatId::VISIBLEGAMMA, FALSE);
        cheat->SetEnabled(CheatId::VISIBLEFUNCTIONAREA, FALSE);
        cheat->SetValue(CheatId::DAMAGEDISPLAYTIMESPAN, 100);   // a hit shows for 1 s
        cheat->SetValue(CheatId::VISIBLEDISTANCE, 40);

        CCamera* camera = CCamera::GetInstance();
        camera->Reset();
        camera->SetEye(CDoubleVector(2.0, 1.0, -5.0));
        camera->SetLookAt(CDoubleVector(2.0, 1.0, 5.0));
        camera->UpdateView();
    }

    void TearDown() override
    {
        CPartsRenderer::GetInstance()->RemoveAll();
        CTextureManager::GetInstance()->RemoveAll();
        CCamera::GetInstance()->Reset();
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetEnabled(CheatId::VISIBLEFUNCTIONAREA, FALSE);
        CGeneral* general = CGeneral::GetInstance();
        general->SetDevice(nullptr);
        general->SetBackBufferDesc(nullptr);
        general->RemoveAllMessages();
        m_device->Release();
        field_test::ResetWorld();
    }

    CRecordingDevice* m_device = nullptr;
    D3DSURFACE_DESC m_backBuffer{};
};

}  // namespace

namespace {

// Where the render groups put what was registered: one letter a group, one per instance.
std::string Groups()
{
    const CPartsRenderer* r = CPartsRenderer::GetInstance();
    std::string text;
    auto count = [&](const CPartsRenderer::GroupArray& groups, char letter) {
        for (const TPartsDesc& group : groups)
            text.append(group.instances.size(), letter);
    };
    count(r->GetOpaqueGroups(), 'O');
    count(r->GetDirectionalGroups(), 'D');
    count(r->GetAdditiveGroups(), 'A');
    text.append(r->GetTranslucent().size(), 'T');
    text.append(r->GetSorted().size(), 'S');
    count(r->GetFieldOpaqueGroups(), 'F');
    count(r->GetLitFieldGroups(), 'L');
    count(r->GetColoredFieldGroups(), 'C');
    return text;
}

TEST_F(EntityDrawTest, RenderPutsTheModelPartInOneGroupOrNone)
{
    struct Row {
        const char* what;
        std::function<void(Drawn&)> set;
        const char* groups;
    };
    const Row rows[] = {
        {"plain", [](Drawn&) {}, "O"},
        {"additive", [](Drawn& e) { e.SetAdditive(TRUE); }, "A"},
        {"additive wins over translucent",
         [](Drawn& e) {
             e.SetAdditive(TRUE);
             e.SetTranslucent(TRUE);
         },
         "A"},
        {"translucent", [](Drawn& e) { e.SetTranslucent(TRUE); }, "T"},
        {"alpha 0.99", [](Drawn& e) { e.SetAlphaValue(0.99f); }, "T"},
        {"alpha within 0.000125 of 1", [](Drawn& e) { e.SetAlphaValue(1.0f - 1e-5f); }, "O"},
        {"a room light with its own direction", [](Drawn& e) { e.GetRoomLight().nOwnLight = 1; }, "D"},
        {"translucent beats the own light",
         [](Drawn& e) {
             e.GetRoomLight().nOwnLight = 1;
             e.SetAlphaValue(0.5f);
         },
         "T"},
        {"invisible", [](Drawn& e) { e.SetInvisible(TRUE); }, ""},
        {"inactive", [](Drawn& e) { e.Deactivate(); }, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CPartsRenderer::GetInstance()->RemoveAll();
        Drawn entity;
        // The second entity of the frame is always plain: the rows do not leak into it.
        Drawn other("other");
        row.set(entity);
        entity.UpdateVisibility(0.0f);
        other.UpdateVisibility(0.0f);
        entity.Render();
        EXPECT_EQ(Groups(), row.groups);
        CPartsRenderer::GetInstance()->RemoveAll();
        other.Render();
        EXPECT_EQ(Groups(), "O");
    }

    // Visible now but not yet seen by this frame's update: nothing.
    CPartsRenderer::GetInstance()->RemoveAll();
    Drawn late;
    late.Render();
    EXPECT_EQ(Groups(), "");
}

TEST_F(EntityDrawTest, TheRegisteredNodeIsTheModelAtTheEntityWithItsTextureAndEyeDistance)
{
    Drawn entity;
    entity.SetModelScale(CDoubleVector(2.0, 3.0, 4.0));
    entity.UpdateVisibility(0.0f);
    CCompositeField* root = CCompositeField::GetInstance();
    root->ClearCounters();
    entity.Render();
    const CPartsRenderer::GroupArray& groups = CPartsRenderer::GetInstance()->GetOpaqueGroups();
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].instances.size(), 1u);
    const TPartsNode& node = groups[0].instances[0];
    EXPECT_EQ(std::string(node.strPartsName), "_a_box:");
    EXPECT_EQ(node.wPartsId, CPartsManager::GetInstance()->GetPartsId("_a_box:"));
    EXPECT_EQ(std::string(node.strTextureName), "box.bmp");
    EXPECT_EQ(std::string(groups[0].strTexture), "box.bmp");
    // Scaled by the model scale, placed at the world position (2, 0, 5).
    EXPECT_FLOAT_EQ(node.matWorld._11, 2.0f);
    EXPECT_FLOAT_EQ(node.matWorld._22, 3.0f);
    EXPECT_FLOAT_EQ(node.matWorld._33, 4.0f);
    EXPECT_FLOAT_EQ(node.matWorld._41, 2.0f);
    EXPECT_FLOAT_EQ(node.matWorld._42, 0.0f);
    EXPECT_FLOAT_EQ(node.matWorld._43, 5.0f);
    // Eye (2, 1, -5), box centre (2, 0, 5): 1 + 100.
    EXPECT_FLOAT_EQ(node.fDistance, 101.0f);
    EXPECT_EQ(root->GetCounter(CCompositeField::kEntitiesDrawn), 1);
}

TEST_F(EntityDrawTest, PartListsFollowEachNodesAdditiveFlagAndTheCollisionBoxViewJoinsTheTranslucentList)
{
    Drawn entity;
    entity.UpdateVisibility(0.0f);
    TPartsNodeList parts(3);
    parts[0].strTextureName = "a.bmp";
    parts[1].strTextureName = "b.bmp";
    parts[1].nAdditive = 1;
    parts[2].strTextureName = "c.bmp";
    parts[2].nDraw = 0;   // not drawn: not registered
    CRoomLight light;
    const D3DXCOLOR colour(0.1f, 0.2f, 0.3f, 0.0f);

    entity.RenderParts(parts, 1.0f, &light, colour);
    EXPECT_EQ(Groups(), "OA");
    // The additive flag of the entity plays no part here; the alpha given does.
    CPartsRenderer::GetInstance()->RemoveAll();
    entity.SetAdditive(TRUE);
    entity.RenderParts(parts, 0.5f, &light, colour);
    EXPECT_EQ(Groups(), "AT");

    CPartsRenderer::GetInstance()->RemoveAll();
    entity.SetAdditive(FALSE);
    CCheat::GetInstance()->SetEnabled(CheatId::VISIBLEFUNCTIONAREA, TRUE);
    entity.RenderParts(parts, 1.0f, &light, colour);
    EXPECT_EQ(Groups(), "OAT");
    const TPartsProfile& box = CPartsRenderer::GetInstance()->GetTranslucent().back();
    EXPECT_EQ(std::string(box.node.strPartsName), "collision_box:");
    EXPECT_EQ(std::string(box.strTexture), "solid_white.bmp");
    EXPECT_FLOAT_EQ(box.fAlpha, 0.5f);
    EXPECT_FLOAT_EQ(box.colour.g, 1.0f);
    EXPECT_FLOAT_EQ(box.colour.r, 0.0f);
    // Scaled by the box size (1, 1, 1), moved to its minimum corner (1.5, -0.5, 4.5).
    EXPECT_FLOAT_EQ(box.node.matWorld._41, 1.5f);
    EXPECT_FLOAT_EQ(box.node.matWorld._42, -0.5f);
    EXPECT_FLOAT_EQ(box.node.matWorld._43, 4.5f);

    // An entity not seen by this frame's update registers nothing, the box view neither.
    CPartsRenderer::GetInstance()->RemoveAll();
    entity.SetInvisible(TRUE);
    entity.UpdateVisibility(0.0f);
    entity.RenderParts(parts, 1.0f, &light, colour);
    EXPECT_EQ(Groups(), "");
}

// --- Gauges.

TEST_F(EntityDrawTest, PlayerGaugeRectanglesAndColours)
{
    // The player's gauge at (0.01, 0.99) of 640 x 480, 0.32666668 wide and 0.04 high; a hit
    // shows for 1 s in four quarters of 0.25 s. Colours as the device gets them: alpha, red,
    // green, blue, each colour channel at least 20 (the screen quads' floor).
    struct Row {
        const char* what;
        float hp, before, max, timer;
        std::vector<Quad> quads;
    };
    const DWORD black = 0x7F141414;   // the background at half alpha
    const DWORD lost = 0xFF141480;    // blue 128
    const DWORD green = 0xFF14FF14;
    const DWORD cyan = 0xFF14FFFF;
    const Row rows[] = {
        {"full", 50, 0, 50, 0.0f,
         {{6, 456, 215, 475, black}, {7, 457, 214, 474, lost}, {7, 457, 214, 474, green}}},
        {"half, right after the hit: three times as large, the whole loss shown", 25, 50, 50, 0.9f,
         {{6, 417, 633, 475, black}, {7, 418, 632, 474, lost}, {7, 418, 319, 474, cyan}}},
        {"the loss shrinking in the second quarter", 25, 50, 50, 0.625f,
         {{6, 417, 633, 475, black}, {7, 418, 475, 474, lost}, {7, 418, 319, 474, cyan}}},
        {"the loss gone, still large in the third quarter", 25, 50, 50, 0.375f,
         {{6, 417, 633, 475, black}, {7, 418, 319, 474, lost}, {7, 418, 319, 474, cyan}}},
        {"shrinking back in the last quarter", 25, 50, 50, 0.125f,
         {{6, 436, 424, 475, black}, {7, 437, 215, 474, lost}, {7, 437, 215, 474, cyan}}},
        {"HP 0: no bar, the background stays", 0, 0, 50, 0.0f, {{6, 456, 215, 475, black}}},
        {"HP 0 right after the hit: the loss shows", 0, 50, 50, 0.9f,
         {{6, 417, 633, 475, black}, {7, 418, 632, 474, lost}}},
        // Twice the maximum: the bar runs past the edge, green stays 255 and blue 0 (not a
        // negative number spilling into the neighbouring bytes).
        {"HP above the maximum", 100, 0, 50, 0.0f,
         {{6, 456, 215, 475, black}, {7, 457, 421, 474, lost}, {7, 457, 421, 474, green}}},
        {"HP below 0", -10, 0, 50, 0.0f, {{6, 456, 215, 475, black}}},
        {"maximum 0: the background only", 10, 20, 0, 0.9f, {{6, 417, 633, 475, black}}},
        {"maximum below 0.000125: the background only", 10, 0, 0.0001f, 0.0f, {{6, 456, 215, 475, black}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Drawn entity;
        entity.SetHitPoints(row.hp, row.before, row.max);
        entity.SetTimer(row.timer);
        m_device->ClearTrace();
        entity.DrawPlayerHpGauge();
        const std::vector<Quad> quads = Quads(*m_device);
        ASSERT_EQ(quads.size(), row.quads.size()) << Describe(quads);
        for (size_t i = 0; i < quads.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(quads[i].left, row.quads[i].left);
            EXPECT_EQ(quads[i].top, row.quads[i].top);
            EXPECT_EQ(quads[i].right, row.quads[i].right);
            EXPECT_EQ(quads[i].bottom, row.quads[i].bottom);
            EXPECT_EQ(quads[i].colour, row.quads[i].colour) << Describe(quads);
        }
    }
}

TEST_F(EntityDrawTest, AGaugeHeldSteadyKeepsItsSizeAndTheAlphaGoesToEveryQuad)
{
    Drawn entity;
    entity.SetHitPoints(25, 50, 50);
    entity.SetTimer(0.9f);
    entity.DrawHpGauge(0.01f, 0.99f, 0.32666668f, 0.04f, 0.5f, TRUE);
    const std::vector<Quad> quads = Quads(*m_device);
    ASSERT_EQ(quads.size(), 3u) << Describe(quads);
    EXPECT_EQ(quads[0].right, 215);
    EXPECT_EQ(quads[0].top, 456);
    // Alpha 0.5: half of it for the background, all of it for the bars.
    EXPECT_EQ(quads[0].colour >> 24, 63u);
    EXPECT_EQ(quads[1].colour >> 24, 127u);
    EXPECT_EQ(quads[2].colour >> 24, 127u);
    // The whole loss, steady or not.
    EXPECT_EQ(quads[1].right, 214);
}

TEST_F(EntityDrawTest, FloatingGaugeSitsAboveTheBoxFadesWithDistanceAndHidesBehindTheCamera)
{
    CCheat::GetInstance()->SetValue(CheatId::VISIBLEDISTANCE, 40);   // fades out at 20
    Drawn entity;
    entity.SetHitPoints(50, 50, 50);

    // 0.125 above the box top: (2, 0.625, 5), about 10 from the eye.
    BOOL behind = TRUE;
    const D3DXVECTOR3 above = CCamera::GetInstance()->ProjectToScreen(D3DXVECTOR3(2.0f, 0.625f, 5.0f), &behind);
    ASSERT_FALSE(behind);
    entity.DrawFloatingHpGauge();
    std::vector<Quad> quads = Quads(*m_device);
    ASSERT_EQ(quads.size(), 3u) << Describe(quads);
    // 640 x 50 x 0.0005 = 16 pixels wide, 480 x 0.01 = 4 high, its lower left on the point.
    EXPECT_NEAR(quads[0].left, static_cast<int>(above.x), 1.0f);
    EXPECT_NEAR(quads[0].bottom, static_cast<int>(above.y), 1.0f);
    EXPECT_NEAR(quads[0].right - quads[0].left, 16.0f, 1.0f);
    EXPECT_NEAR(quads[0].bottom - quads[0].top, 4.0f, 1.0f);
    // alpha 1 - 10.007 / 20, about 0.5: the bar's alpha byte about 127.
    EXPECT_NEAR(static_cast<double>(quads[2].colour >> 24), 127.0, 1.0);

    // At half the visible distance and beyond, alpha 0.
    for (double z : {15.5, 40.0}) {
        SCOPED_TRACE(z);
        m_device->ClearTrace();
        entity.SetFixedPosition(CDoubleVector(2.0, 0.0, z) * 4096.0);
        entity.DrawFloatingHpGauge();
        quads = Quads(*m_device);
        ASSERT_FALSE(quads.empty());
        for (const Quad& q : quads)
            EXPECT_EQ(q.colour >> 24, 0u);
    }

    // Behind the camera: nothing.
    m_device->ClearTrace();
    entity.SetFixedPosition(CDoubleVector(2.0, 0.0, -10.0) * 4096.0);
    entity.DrawFloatingHpGauge();
    EXPECT_TRUE(m_device->Draws().empty());
}

TEST_F(EntityDrawTest, ANameInAFontWithoutAnXDrawsNothing)
{
    // No font file: the font holds no glyph at all, so "X" is 0 wide.
    CImageFont::GetInstance()->RemoveAll();
    ASSERT_EQ(CImageFont::GetInstance()->GetLetterSize().cx, 0);
    Drawn entity;
    entity.DrawName(0);
    EXPECT_TRUE(m_device->Draws().empty());
}

}  // namespace
