// The billboard layers read from the real manager: phases and lifetimes, grouping, the
// material faded by distance, the facing matrices (computed by hand) and the states a layer
// leaves on the recording device.

#include "render/CBillboardManager.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "platform/d3dx/D3DX.h"
#include "render/CCamera.h"
#include "render/CPartsManager.h"
#include "render/CTextureManager.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/RecordingTestDevice.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Checks billboards at three depths: a lone CBillboardBase aged by Update, the manager's early,
// late and last layers with their groups, and the calls a layer makes on a recording device. The
// phase tests need no fixture, as a billboard computes its alpha, scale and position from its own
// fields. The others share singletons (general settings, cheats, camera, parts, textures,
// billboards), which the fixture empties or resets around every test. A billboard added to a layer
// belongs to its group there, and the pointer handed back is good only until FrameMove or
// RemoveAll deletes it.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// For values of the size of 1 to 4, built from steps that floats hold exactly; the matrices need
// the wider 1e-5.
constexpr float kTolerance = 1e-6f;

// Quarter turns in floats leave cosines of about 1e-7 where the hand-computed matrix has 0.
void ExpectMatrix(const D3DXMATRIX& got, const D3DXMATRIX& expected)
{
    // The sum binds tighter than the shift, so a failure prints row and column counted from 1: "at
    // 41" is the member _41.
    for (UINT row = 0; row < 4; ++row)
        for (UINT col = 0; col < 4; ++col)
            EXPECT_NEAR(got(row, col), expected(row, col), 1e-5f) << "at " << row + 1 << col + 1;
}

void ExpectVector(const D3DXVECTOR3& got, const D3DXVECTOR3& expected)
{
    EXPECT_NEAR(got.x, expected.x, kTolerance);
    EXPECT_NEAR(got.y, expected.y, kTolerance);
    EXPECT_NEAR(got.z, expected.z, kTolerance);
}

// A unit quad centred on its origin facing -z, lit form, as "_a_panel:" is.
void AddPanelPiece(const char* name)
{
    auto vertex = [](float x, float y, float u, float v) {
        GRADIENTVERTEX out;
        out.x = x;
        out.y = y;
        out.nz = -1.0f;
        out.tu = u;
        out.tv = v;
        return out;
    };
    // Two triangles without shared vertices, six in all, which is why a drawn panel shows up in
    // the trace as a TRIANGLELIST of 2. Both run clockwise seen from -z, the side the normals
    // point to, and v grows downwards from the top edge.
    const std::vector<GRADIENTVERTEX> quad = {
        vertex(-0.5f, 0.5f, 0, 0), vertex(0.5f, 0.5f, 1, 0),   vertex(-0.5f, -0.5f, 0, 1),
        vertex(0.5f, 0.5f, 1, 0),  vertex(0.5f, -0.5f, 1, 1), vertex(-0.5f, -0.5f, 0, 1),
    };
    CPartsManager::GetInstance()->AddMeshParts(name, quad, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0));
}

// Gives each test empty managers, a camera at its reset position and a device that records calls
// instead of drawing.
class BillboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("billboards");
        general->SetMapFolder("stage1");
        general->SetModFolder("");
        m_device = new AnnotatingDevice;
        general->SetDevice(m_device);
        CCheat* cheat = CCheat::GetInstance();
        cheat->ResetStageSwitches();
        // With this switch off, world matrices reach the device scaled by 10, a number the world
        // matrix test counts on.
        cheat->SetEnabled(CheatId::WORLDSCALE, FALSE);
        cheat->SetEnabled(CheatId::VISIBLEGAMMA, FALSE);
        // The fade runs over this distance: the material test's 10 units are a quarter of 40.
        cheat->SetValue(CheatId::VISIBLEDISTANCE, 40);
        CCamera::GetInstance()->Reset();
        // Moving or resetting the camera is followed by UpdateView, so that the view the
        // billboards face matches the new eye.
        CCamera::GetInstance()->UpdateView();
        Billboards()->RemoveAll();
        CPartsManager::GetInstance()->RemoveAll();
        CTextureManager::GetInstance()->RemoveAll();
    }

    void TearDown() override
    {
        // The managers are emptied while the device still exists, since what they hold may have
        // been made on it.
        Billboards()->RemoveAll();
        CPartsManager::GetInstance()->RemoveAll();
        CTextureManager::GetInstance()->RemoveAll();
        CCamera::GetInstance()->Reset();
        CCheat::GetInstance()->ResetStageSwitches();
        // Cleared before the fixture gives up its reference, so that the general settings are not
        // left pointing at a released device.
        CGeneral::GetInstance()->SetDevice(nullptr);
        m_device->Release();
    }

    static CBillboardManager* Billboards() { return CBillboardManager::GetInstance(); }

    AnnotatingDevice* m_device = nullptr;
};

// --- Phases: each row updates a fresh billboard by a step and reads it back.

struct PhaseStep {
    // The step in seconds; the fields after it are what the billboard must show once that step is
    // done.
    float dt;
    float alpha;
    float scale;
    D3DXVECTOR3 position;
    bool alive;
};

// Steps add up on one billboard, so a row's expected values depend on all the rows before it.
struct PhaseCase {
    const char* name;
    std::function<void(CBillboardBase&)> setup;
    std::vector<PhaseStep> steps;
};

// Alpha rises as elapsed / duration in the appear phase, is 1 in the keep and falls from 1 to 0 in
// the vanish, while the scale runs from the phase's from value to its to value.
TEST(BillboardPhases, AppearKeepVanishTable)
{
    const D3DXVECTOR3 east(4, 0, 0), up(0, 4, 0), north(0, 0, 4);
    // Where there is neither appear nor vanish, a 1 s keep scaling from 2 to 4 gives 2 + 2 * 0.25
    // = 2.5 after 0.25 s. The next 0.75 s reaches its end, so the billboard dies with the scale
    // still 2.5: the update that ends a billboard changes neither alpha, scale nor position.
    const std::vector<PhaseCase> cases = {
        {"appear 0.5 s from 0 to 1, keep 1 s, vanish 0.5 s from 1 to 0",
         [](CBillboardBase& b) {
             // The vanish covers 1.5 s to 2.0 s, so at 1.75 s half of it is left and both alpha
             // and scale are 0.5.
             b.SetAppear(0.5f, nullptr, 0.0f, 1.0f);
             b.SetKeep(1.0f, nullptr, 1.0f, 1.0f);
             b.SetVanish(0.5f, nullptr, 1.0f, 0.0f);
         },
         {{0.25f, 0.5f, 0.5f, {}, true},
          {0.25f, 1.0f, 1.0f, {}, true},     // 0.5 s: the keep has begun
          {0.5f, 1.0f, 1.0f, {}, true},
          {0.5f, 1.0f, 1.0f, {}, true},      // 1.5 s: the vanish begins at its from scale
          {0.25f, 0.5f, 0.5f, {}, true},     // 1.75 s
          {0.25f, 0.5f, 0.5f, {}, false}}},  // 2.0 s: gone, the rest as it was
        {"the velocity of the phase an update ends in moves the billboard for the whole step",
         [&](CBillboardBase& b) {
             // The second step runs from 0.25 s to 0.75 s and crosses into the keep at 0.5 s, yet
             // all of it moves up: 4 * 0.5 = 2, with no share for the appear's eastward velocity.
             b.SetAppear(0.5f, &east, 1.0f, 1.0f);
             b.SetKeep(0.5f, &up, 1.0f, 1.0f);
             b.SetVanish(0.5f, &north, 1.0f, 1.0f);
         },
         {{0.25f, 0.5f, 1.0f, {1, 0, 0}, true},
          {0.5f, 1.0f, 1.0f, {1, 2, 0}, true},      // 0.75 s, in the keep
          {0.5f, 0.5f, 1.0f, {1, 2, 2}, true},      // 1.25 s, in the vanish
          {0.25f, 0.5f, 1.0f, {1, 2, 2}, false}}},
        {"a velocity not given keeps the one the phase had",
         [&](CBillboardBase& b) {
             // The second call replaces duration and scales but, given null, leaves the upward
             // velocity: after 0.5 s y is 4 * 0.5 = 2 and the scale is halfway from 2 to 4.
             b.SetKeep(1.0f, &up, 1.0f, 1.0f);
             b.SetKeep(1.0f, nullptr, 2.0f, 4.0f);
         },
         {{0.5f, 1.0f, 3.0f, {0, 2, 0}, true}}},
        {"appear 0: the first update is in the keep at once",
         [](CBillboardBase& b) { b.SetKeep(1.0f, nullptr, 2.0f, 4.0f); },
         {{0.25f, 1.0f, 2.5f, {}, true}, {0.75f, 1.0f, 2.5f, {}, false}}},
        {"endless keep: after the appear the billboard neither moves nor scales again",
         [&](CBillboardBase& b) {
             // The keep's fields are set directly so that its duration stays at the default -1,
             // which means endless. Its velocity and from scale are then not applied: the scale
             // stays at the 0.5 of the last appear update, neither 1 nor 3.
             b.SetAppear(0.5f, &east, 0.0f, 1.0f);
             b.keep.vecVelocity = up;
             b.keep.fFrom = 3.0f;
         },
         {{0.25f, 0.5f, 0.5f, {1, 0, 0}, true},
          {1.0f, 1.0f, 0.5f, {1, 0, 0}, true},
          {100.0f, 1.0f, 0.5f, {1, 0, 0}, true}}},
        {"the alpha factor multiplies every phase",
         [](CBillboardBase& b) {
             // Halfway through the appear this gives 0.5 * 0.5 = 0.25, in the keep 1 * 0.5, and
             // halfway through the vanish 0.25 again.
             b.fAlphaFactor = 0.5f;
             b.SetAppear(0.5f, nullptr, 1.0f, 1.0f);
             b.SetKeep(0.5f, nullptr, 1.0f, 1.0f);
             b.SetVanish(0.5f, nullptr, 1.0f, 1.0f);
         },
         {{0.25f, 0.25f, 1.0f, {}, true}, {0.5f, 0.5f, 1.0f, {}, true}, {0.5f, 0.25f, 1.0f, {}, true}}},
    };
    for (const PhaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        CBillboardBase billboard;
        c.setup(billboard);
        // Only labels the failure message; the billboard counts its own time.
        float elapsed = 0.0f;
        for (const PhaseStep& step : c.steps) {
            elapsed += step.dt;
            SCOPED_TRACE("after " + std::to_string(elapsed) + " s");
            // Update returns true even for the step that ends the billboard; its death shows in
            // bAlive alone.
            EXPECT_TRUE(billboard.Update(step.dt));
            EXPECT_NEAR(billboard.fAlpha, step.alpha, kTolerance);
            EXPECT_NEAR(billboard.fScale, step.scale, kTolerance);
            ExpectVector(billboard.vecPosition, step.position);
            EXPECT_EQ(billboard.bAlive != FALSE, step.alive);
        }
    }
}

TEST(BillboardPhases, ADeadBillboardNoLongerAges)
{
    CBillboardBase billboard;
    // A keep of 0 with no appear and no vanish leaves no lifetime, so the first update ends it.
    billboard.SetKeep(0.0f, nullptr, 1.0f, 1.0f);
    billboard.Update(0.5f);
    ASSERT_FALSE(billboard.bAlive);
    billboard.Update(0.5f);
    // The second step was not added, or this would be 1.0.
    EXPECT_FLOAT_EQ(billboard.fElapsed, 0.5f);
}

// --- Layers and groups.

TEST_F(BillboardTest, BillboardsShareAGroupOnlyWhenAllFourKeysMatch)
{
    CBillboardManager* m = Billboards();
    CBillboardBase* first = m->AddEarly("glow.dds", 1, 1, 0.0f, nullptr);
    // The 7.0f differs from the 0.0f of the first call and the two still share a group, so that
    // argument is not one of the four keys. A null piece name stands for "_a_panel:".
    CBillboardBase* second = m->AddEarly("glow.dds", 1, 1, 7.0f, "_a_panel:");  // the default piece by name
    CBillboardBase* plain = m->AddEarly("glow.dds", 1, 0, 0.0f, nullptr);
    m->AddEarly("glow.dds", 0, 1, 0.0f, nullptr);
    // Texture names are compared with their case, so this one starts a group of its own.
    m->AddEarly("Glow.dds", 1, 1, 0.0f, nullptr);
    m->AddEarly("glow.dds", 1, 1, 0.0f, "_a_floor:");
    // Joins the first group although four others were opened since: the whole layer is searched,
    // not just its newest group.
    CBillboardBase* third = m->AddEarly("glow.dds", 1, 1, 0.0f, nullptr);
    // Layers do not share groups; the same four keys open a new one here and in the last layer.
    m->AddLate("glow.dds", 1, 1, 0.0f, nullptr);
    m->AddLast("glow.dds", 1, 1, 0.0f, nullptr);
    m->AddLast("spark.dds", 1, 1, 0.0f, nullptr);

    struct Group {
        const char* texture;
        const char* piece;
        int depthTest;
        int additive;
        size_t count;
    };
    // An ASSERT returns only from this lambda, which is enough to keep the loop from indexing past
    // a layer that is too short. Groups are expected in the order in which their first billboard
    // was added.
    auto expectLayer = [](const CBillboardManager::Layer& layer, const std::vector<Group>& groups) {
        ASSERT_EQ(layer.size(), groups.size());
        for (size_t i = 0; i < groups.size(); ++i) {
            SCOPED_TRACE("group " + std::to_string(i));
            EXPECT_STREQ(layer[i].strTexture, groups[i].texture);
            EXPECT_STREQ(layer[i].strParts, groups[i].piece);
            EXPECT_EQ(layer[i].nDepthTest, groups[i].depthTest);
            EXPECT_EQ(layer[i].nAdditive, groups[i].additive);
            EXPECT_EQ(layer[i].billboards.size(), groups[i].count);
        }
    };
    expectLayer(m->GetEarlyLayer(), {{"glow.dds", "_a_panel:", 1, 1, 3},
                                     {"glow.dds", "_a_panel:", 1, 0, 1},
                                     {"glow.dds", "_a_panel:", 0, 1, 1},
                                     {"Glow.dds", "_a_panel:", 1, 1, 1},
                                     {"glow.dds", "_a_floor:", 1, 1, 1}});
    expectLayer(m->GetLateLayer(), {{"glow.dds", "_a_panel:", 1, 1, 1}});
    expectLayer(m->GetLastLayer(), {{"glow.dds", "_a_panel:", 1, 1, 1}, {"spark.dds", "_a_panel:", 1, 1, 1}});

    // In creation order, with the constructor's defaults.
    const auto& shared = m->GetEarlyLayer()[0].billboards;
    std::vector<CBillboardBase*> order;
    for (const auto& b : shared)
        order.push_back(b.get());
    // Comparing addresses shows both that the order is kept and that Add returns the stored
    // billboard itself, not a copy.
    EXPECT_EQ(order, (std::vector<CBillboardBase*>{first, second, third}));
    EXPECT_EQ(m->GetEarlyLayer()[1].billboards.front().get(), plain);
    EXPECT_TRUE(first->bAlive);
    EXPECT_FALSE(first->bDrawOnce);
    EXPECT_FLOAT_EQ(first->keep.fDuration, -1.0f);
    EXPECT_EQ(first->dwColour, 0xFFFFFFu);
    EXPECT_FLOAT_EQ(first->fAlpha, 1.0f);
    EXPECT_FLOAT_EQ(first->fScale, 1.0f);
}

TEST_F(BillboardTest, FrameMoveDeletesTheDeadAndKeepsEmptiedGroupsUntilRemoveAll)
{
    CBillboardManager* m = Billboards();
    // Pointers to the three Add methods, so that one body sets up every layer alike: two
    // billboards in the group of a.dds and one in that of b.dds.
    for (auto add : {&CBillboardManager::AddEarly, &CBillboardManager::AddLate, &CBillboardManager::AddLast}) {
        CBillboardBase* brief = (m->*add)("a.dds", 1, 1, 0.0f, nullptr);
        brief->SetKeep(0.5f, nullptr, 1.0f, 1.0f);
        (m->*add)("a.dds", 1, 1, 0.0f, nullptr);   // endless
        CBillboardBase* other = (m->*add)("b.dds", 1, 1, 0.0f, nullptr);
        other->SetKeep(0.25f, nullptr, 1.0f, 1.0f);
    }
    // At 0.3 s the one with a 0.25 s keep is over and already deleted in this same call, while the
    // 0.5 s one lives on. The emptied b.dds group still counts towards the layer's size.
    EXPECT_TRUE(m->FrameMove(0.3f));
    for (CBillboardManager::Layer* layer : {&m->GetEarlyLayer(), &m->GetLateLayer(), &m->GetLastLayer()}) {
        ASSERT_EQ(layer->size(), 2u);
        EXPECT_EQ((*layer)[0].billboards.size(), 2u);
        EXPECT_EQ((*layer)[1].billboards.size(), 0u);
    }
    // Now at 0.6 s, past the 0.5 s keep. The long step after it shows that an endless billboard
    // stays however much time passes.
    m->FrameMove(0.3f);
    m->FrameMove(1000.0f);
    for (CBillboardManager::Layer* layer : {&m->GetEarlyLayer(), &m->GetLateLayer(), &m->GetLastLayer()}) {
        ASSERT_EQ(layer->size(), 2u);
        EXPECT_EQ((*layer)[0].billboards.size(), 1u);
        EXPECT_EQ((*layer)[1].billboards.size(), 0u);
    }
    // Unlike FrameMove, this drops the groups too.
    m->RemoveAll();
    EXPECT_TRUE(m->GetEarlyLayer().empty());
    EXPECT_TRUE(m->GetLateLayer().empty());
    EXPECT_TRUE(m->GetLastLayer().empty());
}

// --- Material.

TEST_F(BillboardTest, MaterialFadesWithDistanceAndCarriesTheColour)
{
    struct Case {
        const char* name;
        float distance;   // from the eye, along the view
        float alpha;
        DWORD colour;
        int gamma;        // 0: VISIBLEGAMMA off
        D3DCOLORVALUE emissive;
    };
    const float third = 1.0f / 3.0f;
    // The emissive alpha is alpha * (1 - distance / 40), not below 0: 0.8 * (1 - 10 / 40) = 0.6.
    // Red comes from the lowest byte, so 0x0033FF66 gives 0x66 / 255 = 0.4 red, 1.0 green and 0x33
    // / 255 = 0.2 blue. Gamma is a percentage on the colour: 0x55 / 255 is a third, and 300 makes
    // it 1.
    const Case cases[] = {
        {"at the eye", 0.0f, 0.8f, 0xFFFFFF, 0, {1, 1, 1, 0.8f}},
        {"a quarter of the way", 10.0f, 0.8f, 0xFFFFFF, 0, {1, 1, 1, 0.6f}},
        {"at the visible distance", 40.0f, 1.0f, 0xFFFFFF, 0, {1, 1, 1, 0.0f}},
        {"twice as far: clamped, not negative", 80.0f, 1.0f, 0xFFFFFF, 0, {1, 1, 1, 0.0f}},
        {"red in the lowest byte", 0.0f, 1.0f, 0x0033FF66, 0, {0.4f, 1.0f, 0.2f, 1.0f}},
        {"gamma scales the colour only", 20.0f, 1.0f, 0x00FFFFFF, 50, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"gamma brightens past 1", 0.0f, 1.0f, 0x00555555, 300, {third * 3, third * 3, third * 3, 1.0f}},
    };
    const CDoubleVector eye = CCamera::GetInstance()->GetEye();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set on each row, on or off, because the cheat settings outlast the row before.
        CCheat::GetInstance()->SetEnabled(CheatId::VISIBLEGAMMA, c.gamma != 0);
        CCheat::GetInstance()->SetValue(CheatId::VISIBLEGAMMA, c.gamma);
        CBillboardBase billboard;
        // The reset camera looks along +z, so adding to z moves the billboard straight away from
        // the eye by exactly the row's distance.
        billboard.vecPosition = D3DXVECTOR3(static_cast<float>(eye.x), static_cast<float>(eye.y),
                                            static_cast<float>(eye.z) + c.distance);
        billboard.fAlpha = c.alpha;
        billboard.dwColour = c.colour;
        const D3DMATERIAL9 m = billboard.GetMaterial();
        EXPECT_NEAR(m.Emissive.r, c.emissive.r, 1e-5);
        EXPECT_NEAR(m.Emissive.g, c.emissive.g, 1e-5);
        EXPECT_NEAR(m.Emissive.b, c.emissive.b, 1e-5);
        EXPECT_NEAR(m.Emissive.a, c.emissive.a, 1e-5);
        // Ambient must match emissive bit for bit, with no tolerance.
        EXPECT_EQ(std::memcmp(&m.Ambient, &m.Emissive, sizeof m.Ambient), 0);
        EXPECT_EQ(m.Diffuse.r, 0.0f);
        EXPECT_EQ(m.Diffuse.g, 0.0f);
        EXPECT_EQ(m.Diffuse.b, 0.0f);
        // Fixed-function lighting takes the alpha it outputs from the diffuse material, so the
        // fade must be here as well, even though the diffuse colour is black.
        EXPECT_EQ(m.Diffuse.a, m.Emissive.a);
        EXPECT_EQ(m.Specular.r + m.Specular.g + m.Specular.b + m.Specular.a + m.Power, 0.0f);
    }
}

// --- World transforms, computed by hand for the camera of a world reset (eye (0, 0, -1)
// looking at the origin: the view turns nothing) and for one looking along +x.

TEST_F(BillboardTest, WorldMatrixFacesTheCameraOrTakesTheFixedOrientation)
{
    struct Case {
        const char* name;
        CDoubleVector eye, lookAt;
        std::function<void(CBillboardBase&)> setup;
        D3DXMATRIX expected;
    };
    D3DXMATRIX lieFlat;   // a quad facing -z turned to face up
    D3DXMatrixRotationX(&lieFlat, 1.5707963f);
    // Vectors are rows here, so the fourth row holds the offset; this one moves the quad 10 along
    // x by the orientation alone.
    D3DXMATRIX shifted = lieFlat;
    shifted._41 = 10.0f;
    const std::vector<Case> cases = {
        {"facing, view without rotation", {0, 0, -1}, {0, 0, 0},
         [](CBillboardBase& b) {
             // The scale multiplies the three axis rows, while the position goes into the fourth
             // row unscaled.
             b.fScale = 2.0f;
             b.vecPosition = D3DXVECTOR3(1, 2, 3);
         },
         D3DXMATRIX(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1)},
        {"facing, rolled 90 degrees", {0, 0, -1}, {0, 0, 0},
         [](CBillboardBase& b) {
             // The roll turns x towards y: the x row (2, 0, 0) becomes (0, 2, 0) and the y row
             // becomes (-2, 0, 0).
             b.fScale = 2.0f;
             b.fRoll = 90.0f;
             b.vecPosition = D3DXVECTOR3(1, 2, 3);
         },
         D3DXMATRIX(0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1)},
        // Looking along +x the screen's right is -z: the quad's x runs along -z, its normal
        // (z) along +x, away from the eye, so its -z face looks at the camera.
        {"facing, camera looking along +x", {-5, 0, 0}, {0, 0, 0},
         [](CBillboardBase& b) {
             b.fScale = 3.0f;
             b.vecPosition = D3DXVECTOR3(0, 1, 0);
         },
         D3DXMATRIX(0, 0, -3, 0, 0, 3, 0, 0, 3, 0, 0, 0, 0, 1, 0, 1)},
        {"fixed: lying flat", {-5, 0, 0}, {0, 0, 0},
         [&](CBillboardBase& b) {
             // The camera looks along +x here, and nothing of that shows in the result: a fixed
             // billboard ignores the view.
             b.bFixedOrientation = TRUE;
             b.matOrientation = lieFlat;
             b.fScale = 2.0f;
             b.vecPosition = D3DXVECTOR3(1, 2, 3);
         },
         D3DXMATRIX(2, 0, 0, 0, 0, 0, 2, 0, 0, -2, 0, 0, 1, 2, 3, 1)},
        {"fixed: rolled, and the position added to the orientation's own offset", {0, 0, -1}, {0, 0, 0},
         [&](CBillboardBase& b) {
             // Shows the order roll, orientation, scale, position. The x axis rolls onto y and the
             // orientation takes that to z, giving the row (0, 0, 2). The orientation's offset of
             // 10 is scaled to 20 before the position's 1 is added, hence 21.
             b.bFixedOrientation = TRUE;
             b.matOrientation = shifted;
             b.fRoll = 90.0f;
             b.fScale = 2.0f;
             b.vecPosition = D3DXVECTOR3(1, 2, 3);
         },
         D3DXMATRIX(0, 0, 2, 0, -2, 0, 0, 0, 0, -2, 0, 0, 21, 2, 3, 1)},
    };
    CCamera* camera = CCamera::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera->SetEye(c.eye);
        camera->SetLookAt(c.lookAt);
        camera->UpdateView();
        CBillboardBase billboard;
        c.setup(billboard);
        ExpectMatrix(billboard.GetWorldMatrix(), c.expected);

        // Render hands it to the device in device units (the world scale is 10 here).
        m_device->worlds.clear();
        // Without a piece there is nothing to draw, but the world transform is still set.
        billboard.Render(nullptr);
        ASSERT_EQ(m_device->worlds.size(), 1u);
        D3DXMATRIX scaled;
        D3DXMatrixScaling(&scaled, 10, 10, 10);
        // The scaling is multiplied on the right and so applies last, to the offset as well: a
        // position of (1, 2, 3) reaches the device as (10, 20, 30).
        ExpectMatrix(D3DXMATRIX(m_device->worlds[0]), c.expected * scaled);
    }
}

// --- Drawing a layer on the recording device.

TEST_F(BillboardTest, RenderLayerStatesAndDrawsPerGroup)
{
    // The program folder belongs to the environment registered at the top, which gtest sets up
    // before the first test.
    const std::string textures = ProgramFolderEnvironment::Folder() + "/__common/texture/";
    // Only a.bmp and b.bmp are created; missing.bmp is left out on purpose, to have a group whose
    // texture cannot be set.
    Touch(textures + "a.bmp", SolidBitmap(2, 2, 0xFFFFFF));
    Touch(textures + "b.bmp", SolidBitmap(2, 2, 0xFFFFFF));
    AddPanelPiece("_a_panel:");
    CBillboardManager* m = Billboards();
    m->AddLast("a.bmp", 1, 0, 0.0f, nullptr)->bDrawOnce = TRUE;
    m->AddLast("b.bmp", 0, 1, 0.0f, nullptr);
    m->AddLast("b.bmp", 0, 1, 0.0f, nullptr);
    CBillboardBase* missingOnce = m->AddLast("missing.bmp", 1, 1, 0.0f, nullptr);
    missingOnce->bDrawOnce = TRUE;
    CBillboardBase* missingKept = m->AddLast("missing.bmp", 1, 1, 0.0f, nullptr);
    // Same texture and states as the first group but another piece, so it becomes the fourth
    // group.
    m->AddLast("a.bmp", 1, 0, 0.0f, "no/such_piece");
    // Drops whatever the set-up recorded, so that the trace begins with RenderLast.
    m_device->ClearTrace();

    m->RenderLast();

    std::vector<std::string> states;
    for (const std::string& line : m_device->Trace()) {
        // rfind with position 0 tests for a prefix; calls of other kinds may come and go without
        // failing the test.
        if (line.rfind("SetRenderState", 0) == 0 || line.rfind("DrawPrimitive", 0) == 0 ||
            line.rfind("SetMaterial", 0) == 0)
            states.push_back(line);
    }
    // Materials only counted: their values are the material test's.
    std::vector<std::string> shape;
    for (const std::string& line : states)
        shape.push_back(line.rfind("SetMaterial", 0) == 0 ? "SetMaterial" : line);
    // The two b.bmp billboards share one set of state changes and add only a material and a draw
    // each. The sequence is compared whole, so an extra, lost or reordered state call fails.
    const std::vector<std::string> expected = {
        "SetRenderState DESTBLEND INVSRCALPHA", "SetRenderState ZWRITEENABLE 0", "SetRenderState ZENABLE 1",
        // a.bmp: as the states stand
        "SetMaterial", "DrawPrimitive TRIANGLELIST 0 2",
        // b.bmp: no depth test, additive
        "SetRenderState ZENABLE 0", "SetRenderState ZWRITEENABLE 0", "SetRenderState DESTBLEND ONE",
        "SetMaterial", "DrawPrimitive TRIANGLELIST 0 2", "SetMaterial", "DrawPrimitive TRIANGLELIST 0 2",
        "SetRenderState DESTBLEND INVSRCALPHA", "SetRenderState ZWRITEENABLE 1", "SetRenderState ZENABLE 1",
        // missing.bmp: skipped whole; a.bmp with a piece that does not exist: set up, not drawn
        "SetMaterial",
        "SetRenderState ZWRITEENABLE 1",
    };
    EXPECT_EQ(shape, expected);
    const CD3DDeviceState& state = m_device->State();
    // Device states carry over to whatever is drawn next, so the layer must end with depth writing
    // and testing on and the usual blend.
    EXPECT_EQ(state.GetRenderState(D3DRS_ZWRITEENABLE), static_cast<DWORD>(TRUE));
    EXPECT_EQ(state.GetRenderState(D3DRS_ZENABLE), static_cast<DWORD>(TRUE));
    EXPECT_EQ(state.GetRenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_INVSRCALPHA));

    // Drawn-once billboards are gone at the next update, also those of a group skipped for
    // its missing texture (else a glow added every frame would pile up there); the others stay.
    EXPECT_FALSE(missingOnce->bAlive);
    // Being skipped ends only billboards marked to be drawn once.
    EXPECT_TRUE(missingKept->bAlive);
    // A step of 0 ages nothing, so what disappears here was ended by the render. It also deletes
    // missingOnce, which must not be read after this.
    m->FrameMove(0.0f);
    const CBillboardManager::Layer& layer = m->GetLastLayer();
    ASSERT_EQ(layer.size(), 4u);
    EXPECT_EQ(layer[0].billboards.size(), 0u);
    EXPECT_EQ(layer[1].billboards.size(), 2u);
    EXPECT_EQ(layer[2].billboards.size(), 1u);
    // The billboard with the unknown piece is not marked to be drawn once, so it stays although it
    // was never drawn.
    EXPECT_EQ(layer[3].billboards.size(), 1u);
}

}  // namespace
