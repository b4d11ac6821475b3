// The ring menu: a 60 fps simulation of held actions against the rings' turning, zoom and
// sounds (heard through the sound layer's recording), the wheel and ring geometry as pure
// functions, the drawing order, the caption text, the texts drawn while settled, and the
// current ring kept past the end by a removal.

#include "ui/CRingMenuManager.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CInputDevices.h"
#include "engine/CSoundEffect.h"
#include "engine/CStateManager.h"
#include "platform/d3d/CRecordingDevice.h"
#include "platform/input/CScriptedInputBackend.h"
#include "platform/input/DInputKeys.h"
#include "platform/input/InputBackend.h"
#include "platform/sound/CSoundRecording.h"
#include "render/CTextFont.h"
#include "render/CTextureManager.h"
#include "render/ITextGlyphBackend.h"
#include "tests/support/LoggedGlyphs.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/SoundTestWave.h"
#include "tests/support/TestFiles.h"
#include "ui/CRingMenu.h"
#include "ui/CRingMenuItem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr float kStep = 1.0f / 60.0f;
constexpr float kUnchecked = NAN;

int CountPlays(const std::string& sound)
{
    return static_cast<int>(CSoundRecording::LinesStartingWith("Play " + sound).size());
}

void ReleaseAllSlots()
{
    for (BYTE slot = 0; slot < ActionSlot::COUNT; ++slot)
        SetActionDown(slot, 0);
}

// A menu of `rings` rings of `items` items each, named "r<ring>i<item>".
void Fill(CRingMenuManager& manager, int rings, int items)
{
    for (int r = 0; r < rings; ++r) {
        CRingMenu* ring = manager.CreateRing(("ring" + std::to_string(r)).c_str());
        for (int i = 0; i < items; ++i) {
            const std::string name = "r" + std::to_string(r) + "i" + std::to_string(i);
            ring->AddItem(name.c_str(), "", 1, "", "", static_cast<WORD>(i), "", 1.0f);
        }
    }
}

class RingMenuSimulationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"menu_rotate.wav", "menu_change.wav"})
            Touch(ProgramFolderEnvironment::Folder() + "/__common/sound/" + name,
                  MakeWaveBytes(1, 16, 22050, 2205));
        CGeneral::GetInstance()->SetScenarioFolder("rings");
        CGeneral::GetInstance()->SetModFolder("");
        ASSERT_TRUE(CSoundEffect::GetInstance()->Create(nullptr));
        CSoundRecording::Enable(true);
        CSoundRecording::Clear();
        ReleaseAllSlots();
    }

    void TearDown() override
    {
        ReleaseAllSlots();
        CSoundRecording::Enable(false);
        CSoundRecording::Clear();
        CSoundEffect::GetInstance()->Release();
    }
};

TEST_F(RingMenuSimulationTest, HeldActionsTurnSwitchZoomAndSpinAtTheirRates)
{
    // Each phase holds its slots for a number of frames; then the state is compared
    // (NaN and -1 are not checked). Sound counts run over the whole row.
    struct Phase {
        std::vector<BYTE> held;
        int frames;
        int ring;
        int item;
        float zoom;
        float spinAngle;      // of the current ring's first item
        float switchOffset;
        int rotates;
        int changes;
    };
    struct Row {
        const char* what;
        int rings;
        int items;
        std::vector<Phase> phases;
    };
    using namespace ActionSlot;
    const float u = kUnchecked;
    const Row rows[] = {
        // A turn takes 0.3 s from the frame that starts it; a held key turns again as soon
        // as the last turn ends, at frames 1, 20, 39 and 58 of the second.
        {"right held 1 s on five items", 1, 5,
         {{{RIGHT}, 1, 0, 1, 1.0f, u, 0.0f, 1, 0},
          {{RIGHT}, 18, 0, 1, u, u, u, 1, 0},
          {{RIGHT}, 1, 0, 2, u, u, u, 2, 0},
          {{RIGHT}, 40, 0, 4, u, u, u, 4, 0}}},
        {"left on five items wraps to the last", 1, 5, {{{LEFT}, 1, 0, 4, 1.0f, u, u, 1, 0}}},
        {"right held on one item", 1, 1, {{{RIGHT}, 60, 0, 0, 1.0f, u, u, 0, 0}}},
        // The zoom rests at 1.5, grows at 4 a second to 3.0 while "draw" is held and shrinks
        // at 1 a second back to 1.5.
        {"draw zooms the item and lets it go", 1, 3,
         {{{}, 30, 0, 0, 1.5f, 45.0f, u, 0, 0},
          {{DRAW}, 15, 0, 0, 2.5f, 45.0f, u, 0, 0},
          {{DRAW}, 7, 0, 0, 1.5f + 22.0f * 4.0f / 60.0f, u, u, 0, 0},
          {{DRAW}, 1, 0, 0, 3.0f, u, u, 0, 0},
          {{DRAW}, 30, 0, 0, 3.0f, 45.0f, u, 0, 0},
          {{}, 60, 0, 0, 2.0f, u, u, 0, 0},
          {{}, 30, 0, 0, 1.5f, u, u, 0, 0},
          {{}, 30, 0, 0, 1.5f, u, u, 0, 0}}},
        // By hand the model turns at two quarter turns a second; the ring stays.
        {"draw and left turn the model, not the ring", 1, 3,
         {{{}, 30, 0, 0, u, 45.0f, u, 0, 0},
          {{DRAW, LEFT}, 60, 0, 0, u, 225.0f, u, 0, 0},
          {{DRAW, RIGHT}, 30, 0, 0, u, 135.0f, u, 0, 0}}},
        // Both switch in one frame, the offset of the last one stays.
        {"fore and back together on three rings", 3, 2,
         {{{FORE, BACK}, 1, 0, 0, u, u, 0.3f, 0, 2},
          {{}, 18, 0, 0, u, u, 0.0f, 0, 2}}},
        {"fore held switches every 0.3 s", 3, 2,
         {{{FORE}, 1, 1, 0, u, u, -0.3f, 0, 1},
          {{FORE}, 19, 2, 0, u, u, u, 0, 2},
          {{FORE}, 19, 0, 0, u, u, u, 0, 3}}},
        {"back on three rings wraps to the last", 3, 2, {{{BACK}, 1, 2, 0, u, u, u, 0, 1}}},
        {"draw held keeps the rings where they are", 3, 2, {{{DRAW, FORE}, 20, 0, 0, u, u, 0.0f, 0, 0}}},
        {"one ring does not switch", 1, 2, {{{FORE}, 20, 0, 0, u, u, 0.0f, 0, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CSoundRecording::Clear();
        CRingMenuManager manager;
        Fill(manager, row.rings, row.items);
        int phaseNumber = 0;
        for (const Phase& phase : row.phases) {
            SCOPED_TRACE("phase " + std::to_string(++phaseNumber));
            ReleaseAllSlots();
            for (BYTE slot : phase.held)
                SetActionDown(slot, 1);
            for (int f = 0; f < phase.frames; ++f)
                manager.Update(kStep);
            const CRingMenu* ring = manager.GetRing(manager.GetCurrentRing());
            EXPECT_EQ(manager.GetCurrentRing(), phase.ring);
            EXPECT_EQ(ring->GetCurrentItem(), phase.item);
            if (!std::isnan(phase.zoom)) {
                EXPECT_NEAR(ring->GetZoom(), phase.zoom, 1e-4f);
            }
            if (!std::isnan(phase.spinAngle)) {
                EXPECT_NEAR(ring->GetItem(0)->GetSpinAngle(), phase.spinAngle, 1e-3f);
            }
            if (!std::isnan(phase.switchOffset)) {
                EXPECT_NEAR(manager.GetSwitchOffset(), phase.switchOffset, 1e-5f);
            }
            EXPECT_EQ(CountPlays("menu_rotate.wav"), phase.rotates);
            EXPECT_EQ(CountPlays("menu_change.wav"), phase.changes);
        }
        ReleaseAllSlots();
    }
}

// Keys as the player presses them, read through a keyboard and the input's polls: a key goes
// down before one frame's poll and up again before another's, or down and up between two
// polls. Each press is one turn (or ring switch), whatever its length short of a whole turn
// and however long the frames take; a press made while the ring turns is carried out once
// the turn has finished.
class RingMenuPressTest : public RingMenuSimulationTest {
protected:
    void SetUp() override
    {
        RingMenuSimulationTest::SetUp();
        m_backend = std::make_shared<CScriptedInputBackend>();
        m_keyboard = m_backend->AddKeyboard();
        SetInputBackendForTests(m_backend);
        ASSERT_EQ(CInput::GetInstance()->Create(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000))), 0);
        CInput::GetInstance()->Flush();
    }

    void TearDown() override
    {
        CInput::GetInstance()->Flush();
        CInputDevices::GetInstance()->RemoveAllDevices();
        SetInputBackendForTests(nullptr);
        RingMenuSimulationTest::TearDown();
    }

    std::shared_ptr<CScriptedInputBackend> m_backend;
    std::shared_ptr<CInputDeviceCore> m_keyboard;
};

TEST_F(RingMenuPressTest, EachPressTurnsOnceAndAHeldKeyAgainOnlyAfterAWholeTurn)
{
    struct Key {
        int dik;
        int down;   // the frame before whose poll it goes down
        int up;     // ... and up; equal to `down` for a tap between two polls
    };
    struct Row {
        const char* what;
        float step;   // of every frame
        std::vector<Key> keys;
        int frames;
        int item;     // of five, from the first
        int ring;     // of three, from the first
        int rotates;
        int changes;
    };
    const float longStep = 0.05f;   // frames that come late: the longest step a frame is given
    const Row rows[] = {
        {"a tap between two polls", kStep, {{DIK_RIGHT, 2, 2}}, 40, 1, 0, 1, 0},
        {"a press seen for one frame", kStep, {{DIK_RIGHT, 2, 3}}, 40, 1, 0, 1, 0},
        // Seen down at the polls of frames 2 to 20: a turn is 18 frames and the start's,
        // so a key still down at frame 21 turns again.
        {"a press seen for 19 frames", kStep, {{DIK_RIGHT, 2, 21}}, 60, 1, 0, 1, 0},
        {"a key held past a whole turn", kStep, {{DIK_RIGHT, 2, 22}}, 60, 2, 0, 2, 0},
        {"presses of long frames", longStep, {{DIK_RIGHT, 2, 7}, {DIK_RIGHT, 20, 20}}, 40, 2, 0, 2, 0},
        {"a held key of long frames", longStep, {{DIK_RIGHT, 2, 10}}, 40, 2, 0, 2, 0},
        {"two taps, the second during the first turn", kStep, {{DIK_RIGHT, 2, 2}, {DIK_RIGHT, 6, 6}}, 60, 2, 0, 2, 0},
        {"right and left taps during a turn", kStep,
         {{DIK_RIGHT, 2, 2}, {DIK_RIGHT, 4, 4}, {DIK_LEFT, 6, 6}}, 80, 1, 0, 3, 0},
        {"a switch by a tap, another during it", kStep, {{DIK_UP, 2, 2}, {DIK_UP, 5, 8}}, 60, 0, 2, 0, 2},
        {"a held key switches again after a whole switch", kStep, {{DIK_DOWN, 2, 22}}, 60, 0, 1, 0, 2},
        // A press still waiting when the rings switch belonged to the ring left: coming back,
        // that ring does not turn.
        {"a tap waiting when the rings switch", kStep,
         {{DIK_RIGHT, 2, 2}, {DIK_RIGHT, 5, 5}, {DIK_UP, 8, 8}, {DIK_DOWN, 40, 40}}, 80, 1, 0, 1, 2},
        // "draw" turns the model by hand: the presses made meanwhile are dropped.
        {"a tap under draw", kStep, {{DIK_LSHIFT, 2, 10}, {DIK_RIGHT, 5, 5}}, 40, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CSoundRecording::Clear();
        CRingMenuManager manager;
        Fill(manager, 3, 5);
        for (int frame = 1; frame <= row.frames; ++frame) {
            for (const Key& key : row.keys) {
                if (key.down == frame)
                    m_keyboard->SetKey(key.dik, true);
                if (key.up == frame)
                    m_keyboard->SetKey(key.dik, false);
            }
            CInput::GetInstance()->Poll();
            manager.Update(row.step);
        }
        EXPECT_EQ(manager.GetCurrentRing(), row.ring);
        EXPECT_EQ(manager.GetRing(manager.GetCurrentRing())->GetCurrentItem(), row.item);
        EXPECT_EQ(CountPlays("menu_rotate.wav"), row.rotates);
        EXPECT_EQ(CountPlays("menu_change.wav"), row.changes);
        CInput::GetInstance()->Flush();
    }
}

TEST_F(RingMenuSimulationTest, ARemovedRingLeavesTheIndexWhichTheNextSwitchStartsAgainFromZero)
{
    for (bool next : {true, false}) {
        SCOPED_TRACE(next ? "next" : "previous");
        CRingMenuManager manager;
        Fill(manager, 4, 2);
        manager.PreviousRing();   // to the last of four
        ASSERT_EQ(manager.GetCurrentRing(), 3);
        manager.RemoveRing(manager.GetRing(3));
        EXPECT_EQ(manager.GetRingCount(), 3);
        EXPECT_EQ(manager.GetCurrentRing(), 3);   // kept
        EXPECT_EQ(manager.GetSelectedName(), "");
        EXPECT_EQ(manager.GetSelectedIndex(), 0xFFFF);
        manager.Update(kStep);   // no ring is current: nothing to update
        // From 0: the next ring is the second, the previous one the last.
        if (next)
            manager.NextRing();
        else
            manager.PreviousRing();
        EXPECT_EQ(manager.GetCurrentRing(), next ? 1 : 2);
        EXPECT_EQ(manager.GetSelectedName(), next ? "r1i0" : "r2i0");

        manager.RemoveAllRings();
        EXPECT_EQ(manager.GetRingCount(), 0);
        EXPECT_EQ(manager.GetCurrentRing(), next ? 1 : 2);
        EXPECT_EQ(manager.GetSelectedName(), "");
        EXPECT_EQ(manager.GetSelectedIndex(), 0xFFFF);
        manager.NextRing();   // nothing to switch to
        EXPECT_EQ(manager.GetCurrentRing(), next ? 1 : 2);
    }
}

TEST(RingMenuGeometry, RingsSitOnTheWheelAndFadeAsTheyTurnAway)
{
    struct Case {
        int i, current, n;
        float offset;
        float y, z, scale;
    };
    const float r = 14.1421356f;   // 10 x sqrt 2
    const Case cases[] = {
        {0, 0, 1, 0.0f, 0.0f, -r, 1.0f},            // the current ring in front
        {0, 0, 2, 0.0f, 0.0f, -r, 1.0f},
        {1, 0, 2, 0.0f, 0.0f, r, 0.0f},             // the other of two straight behind
        {1, 0, 4, 0.0f, r, 0.0f, 0.0f},             // above, at z 0
        {3, 0, 4, 0.0f, -r, 0.0f, 0.0f},            // below
        {1, 0, 6, 0.0f, 12.2474487f, -7.0710678f, 0.70710678f},
        {0, 1, 4, -0.3f, 0.0f, -r, 1.0f},           // just switched away: still in front
        {0, 1, 4, -0.15f, -10.0f, -10.0f, 1.0f},    // half way down
        {1, 1, 4, -0.15f, 10.0f, -10.0f, 1.0f},     // and the new one half way in
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.i) + " of " + std::to_string(c.n) + " current " +
                     std::to_string(c.current) + " offset " + std::to_string(c.offset));
        float centre[3] = {9.0f, 9.0f, 9.0f};
        float scale = -1.0f;
        CRingMenuManager::RingPlacement(c.i, c.current, c.n, c.offset, centre, &scale);
        EXPECT_FLOAT_EQ(centre[0], 0.0f);
        EXPECT_NEAR(centre[1], c.y, 1e-4f);
        EXPECT_NEAR(centre[2], c.z, 1e-4f);
        EXPECT_NEAR(scale, c.scale, 1e-5f);
    }
}

TEST(RingMenuGeometry, ItemsStandOnARadiusFiveCircleLitAndFadedByDepth)
{
    struct Case {
        int k, current, n;
        float offset;
        float x, z;        // from the centre
        float brightness;
        float alpha;       // on a ring of scale 1
    };
    const Case cases[] = {
        {0, 0, 5, 0.0f, 0.0f, -5.0f, 1.0f, 1.0f},                            // a = 0: in front
        {1, 0, 5, 0.0f, 4.7552826f, -1.5450850f, 0.6545085f, 0.7696723f},    // a = 72
        {2, 0, 5, 0.0f, 2.9389263f, 4.0450850f, 0.0954915f, 0.3969943f},     // a = 144: at the back
        {3, 0, 5, 0.0f, -2.9389263f, 4.0450850f, 0.0954915f, 0.3969943f},    // a = -144
        {4, 0, 5, 0.0f, -4.7552826f, -1.5450850f, 0.6545085f, 0.7696723f},   // a = -72
        {0, 1, 5, -0.3f, 0.0f, -5.0f, 1.0f, 1.0f},                           // just turned away: still in front
        {1, 1, 5, -0.15f, 2.9389263f, -4.0450850f, 0.9045085f, 0.9363390f},  // half way in
    };
    const float centre[3] = {1.0f, 2.0f, -14.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.k) + " of " + std::to_string(c.n) + " current " +
                     std::to_string(c.current) + " offset " + std::to_string(c.offset));
        for (float ringScale : {1.0f, 0.5f}) {
            float position[3];
            float brightness = -1.0f;
            float alpha = -1.0f;
            CRingMenu::ItemPlacement(c.k, c.current, c.n, c.offset, centre, ringScale, position, &brightness,
                                     &alpha);
            EXPECT_NEAR(position[0], centre[0] + c.x, 1e-4f);
            EXPECT_FLOAT_EQ(position[1], centre[1]);
            EXPECT_NEAR(position[2], centre[2] + c.z, 1e-4f);
            EXPECT_NEAR(brightness, c.brightness, 1e-5f);
            EXPECT_NEAR(alpha, c.alpha * ringScale, 1e-5f);
        }
    }
}

// Degrees round the ring from the front, to the right, of a point placed round `centre`,
// in (-180, 180].
double RingDegrees(const float position[3], const float centre[3])
{
    return std::atan2(position[0] - centre[0], -(position[2] - centre[2])) * 180.0 / 3.14159265358979323846;
}

// The difference of two angles in degrees, brought into (-180, 180].
double DegreesApart(double a, double b)
{
    double d = std::fmod(a - b, 360.0);
    if (d > 180.0)
        d -= 360.0;
    else if (d <= -180.0)
        d += 360.0;
    return d;
}

TEST(RingMenuGeometry, NItemsStand360OverNApartEveryOneOnTheRing)
{
    const float centre[3] = {1.0f, 2.0f, -14.0f};
    struct Place {
        int n, current;
        float offset;
        int k;
        double degrees;   // round the ring from the front, to the right
    };
    const Place places[] = {
        {1, 0, 0.0f, 0, 0.0},
        {2, 0, 0.0f, 1, 180.0},     // the other of two straight behind
        {3, 0, 0.0f, 1, 120.0},
        {3, 0, 0.0f, 2, -120.0},
        {4, 0, 0.0f, 2, 180.0},
        {4, 0, 0.0f, 3, -90.0},
        {6, 0, 0.0f, 1, 60.0},
        {6, 2, 0.0f, 5, 180.0},
        {9, 0, 0.0f, 4, 160.0},
        {9, 0, 0.0f, 5, -160.0},
        {9, 0, 0.0f, 8, -40.0},
        {9, 1, -0.15f, 0, -20.0},   // half way through a turn to the right
        {9, 1, -0.15f, 5, 180.0},   // and 5 across the back
        {9, 0, -0.3f, 8, 0.0},      // just turned right from 8 round to 0: 8 still in front
        {6, 5, 0.3f, 0, 0.0},       // just turned left from 0 round to 5
        {4, 3, 0.1f, 1, 150.0},     // a third of a turn to the left still to run
    };
    for (const Place& p : places) {
        SCOPED_TRACE(std::to_string(p.k) + " of " + std::to_string(p.n) + " current " + std::to_string(p.current) +
                     " offset " + std::to_string(p.offset));
        float position[3];
        float brightness = -1.0f;
        float alpha = -1.0f;
        CRingMenu::ItemPlacement(p.k, p.current, p.n, p.offset, centre, 1.0f, position, &brightness, &alpha);
        EXPECT_NEAR(DegreesApart(RingDegrees(position, centre), p.degrees), 0.0, 1e-3);
        EXPECT_NEAR(std::hypot(position[0] - centre[0], position[2] - centre[2]), 5.0, 1e-4);
    }

    // Every ring size: neighbours one step apart, the current item in front at rest, every
    // item on the ring and seen (a third of the ring's alpha at the back), and a turn under
    // way moving every item by the same part of a step.
    for (int n : {1, 2, 3, 4, 5, 6, 9}) {
        const double step = 360.0 / n;
        for (int current : {0, n / 2, n - 1}) {
            for (float offset : {0.0f, -0.3f, -0.2f, -0.15f, 0.05f, 0.3f}) {
                SCOPED_TRACE(std::to_string(n) + " items, current " + std::to_string(current) + " offset " +
                             std::to_string(offset));
                const float ringScale = 0.5f;
                std::vector<double> degrees;
                for (int k = 0; k < n; ++k) {
                    float position[3];
                    float brightness = -1.0f;
                    float alpha = -1.0f;
                    CRingMenu::ItemPlacement(k, current, n, offset, centre, ringScale, position, &brightness,
                                             &alpha);
                    degrees.push_back(RingDegrees(position, centre));
                    EXPECT_FLOAT_EQ(position[1], centre[1]);
                    EXPECT_GE(alpha, ringScale / 3.0f - 1e-5f) << "item " << k;
                    EXPECT_GE(brightness, -1e-5f) << "item " << k;
                    if (k == current && offset == 0.0f) {
                        EXPECT_NEAR(position[0], centre[0], 1e-4f);
                        EXPECT_NEAR(position[2], centre[2] - 5.0f, 1e-4f);
                        EXPECT_NEAR(brightness, 1.0f, 1e-5f);
                        EXPECT_NEAR(alpha, ringScale, 1e-5f);
                    }
                }
                for (int k = 0; k < n; ++k) {
                    EXPECT_NEAR(DegreesApart(degrees[(k + 1) % n] - degrees[k], step), 0.0, 1e-3)
                        << "items " << k << " and " << (k + 1) % n;
                    // The part of a turn still to run puts every item back by the same part
                    // of a step.
                    EXPECT_NEAR(DegreesApart(degrees[k] - (k - current) * step, -step * offset / 0.3), 0.0, 1e-3)
                        << "item " << k;
                }
            }
        }
    }
}

TEST(RingMenuGeometry, TheFarItemsAreDrawnFirstAndTheOneBeforeTheCurrentTwiceForAnEvenCount)
{
    struct Case {
        int n, current;
        std::vector<int> order;
    };
    const Case cases[] = {
        {4, 0, {2, 3, 1, 0, 3}},
        {4, 1, {3, 0, 2, 1, 0}},
        {5, 0, {2, 3, 1, 0, 4}},
        {5, 3, {0, 1, 4, 3, 2}},
        {2, 0, {1, 0, 1}},
        {1, 0, {0}},
        {0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " items, current " + std::to_string(c.current));
        EXPECT_EQ(CRingMenu::DrawOrder(c.n, c.current), c.order);
    }
}

TEST(RingMenuCaption, TheCountFollowsACaptionAboveOneAndVariablesAreExpanded)
{
    ResetGameSingletons();
    CStateManager* states = CStateManager::GetInstance();
    states->SetState("who", "Kay");
    struct Case {
        const char* caption;
        int count;
        const char* text;
    };
    const Case cases[] = {
        {"Hammer", 3, "Hammer x 3"},
        {"Hammer", 2, "Hammer x 2"},
        {"Hammer", 1, "Hammer"},
        {"Hammer", 0, "Hammer"},
        {"Hammer", -1, "Hammer"},
        {"%who%'s hammer", 1, "Kay's hammer"},
        {"%who%'s hammer", 2, "Kay's hammer x 2"},
        {"長靴", 5, "長靴 x 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " " + std::to_string(c.count));
        CRingMenuItem item;
        item.SetCaption(c.caption);
        item.SetCount(c.count);
        EXPECT_EQ(item.GetCaptionText(), c.text);
    }
    ResetGameSingletons();
}

// Records what the text font draws, with the colour of each line.
class RecordingGlyphs : public ITextGlyphBackend {
public:
    struct Run {
        std::string text;
        COLORREF colour;
        int y;
    };
    BOOL Begin() override { return TRUE; }
    void End() override {}
    void SelectFont(CLogFont&) override {}
    void SetTextColor(COLORREF color) override { m_colour = color; }
    SIZE Measure(const char*, int length) override { return SIZE{4 * length, 8}; }
    void Draw(int, int y, const char* bytes, int length) override
    {
        if (!runs.empty() && runs.back().y == y && runs.back().colour == m_colour)
            runs.back().text.append(bytes, length);
        else
            runs.push_back({std::string(bytes, length), m_colour, y});
    }
    void DrawInRect(const RECT& rect, const char* text, int length) override
    {
        runs.push_back({std::string(text, length), m_colour, static_cast<int>(rect.top)});
    }
    std::vector<Run> runs;

private:
    COLORREF m_colour = 0;
};

class RingMenuTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("rings");
        general->SetModFolder("");
        m_device = new CRecordingDevice(640, 480);
        general->SetDevice(m_device);
        m_backBuffer.Width = 640;
        m_backBuffer.Height = 480;
        general->SetBackBufferDesc(&m_backBuffer);
        CTextFont::GetInstance()->SetGlyphBackend(&m_glyphs);
        ResetGameSingletons();
        CTextureManager::GetInstance()->RemoveAll();
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetValue(CheatId::MENUITEMCOLORR, 10);
        cheat->SetValue(CheatId::MENUITEMCOLORG, 20);
        cheat->SetValue(CheatId::MENUITEMCOLORB, 30);
        cheat->SetValue(CheatId::MENUDESCRIPTIONCOLORR, 0x140);   // the low eight bits count
        cheat->SetValue(CheatId::MENUDESCRIPTIONCOLORG, 0x50);
        cheat->SetValue(CheatId::MENUDESCRIPTIONCOLORB, 0x60);
        ReleaseAllSlots();
    }

    void TearDown() override
    {
        CTextFont::GetInstance()->SetGlyphBackend(nullptr);
        CTextureManager::GetInstance()->RemoveAll();
        ResetGameSingletons();
        CGeneral::GetInstance()->SetDevice(nullptr);
        CGeneral::GetInstance()->SetBackBufferDesc(nullptr);
        m_device->Release();
    }

    std::vector<std::string> Texts(CRingMenuManager& manager)
    {
        m_glyphs.runs.clear();
        manager.Render();
        std::vector<std::string> texts;
        for (const RecordingGlyphs::Run& run : m_glyphs.runs)
            texts.push_back(run.text);
        return texts;
    }

    CRecordingDevice* m_device = nullptr;
    D3DSURFACE_DESC m_backBuffer{};
    RecordingGlyphs m_glyphs;
};

TEST_F(RingMenuTextTest, TitleCaptionAndDescriptionShowOnlyWhileTheRingsAreSettled)
{
    CStateManager::GetInstance()->SetState("who", "Kay");
    CRingMenuManager manager;
    CRingMenu* tools = manager.CreateRing("Tools");
    tools->AddItem("hammer", "Hammer", 3, "", "", 0, "Knocks %who% down", 1.0f);
    tools->AddItem("plain", "", 1, "", "", 1, "", 1.0f);
    manager.CreateRing("");

    const std::vector<std::string> all = {"Tools", "Hammer x 3", "Knocks Kay down"};
    EXPECT_EQ(Texts(manager), all);
    ASSERT_EQ(m_glyphs.runs.size(), 3u);
    EXPECT_EQ(m_glyphs.runs[0].colour, 0xFFFFFFu);
    EXPECT_EQ(m_glyphs.runs[1].colour, 0x1E140Au);
    EXPECT_EQ(m_glyphs.runs[2].colour, 0x605040u);
    // Title, caption and description from the top down.
    EXPECT_LT(m_glyphs.runs[0].y, m_glyphs.runs[1].y);
    EXPECT_LT(m_glyphs.runs[1].y, m_glyphs.runs[2].y);
    EXPECT_GE(m_glyphs.runs[2].y, static_cast<int>(0.73f * 480) - 1);

    // While the ring turns only its title shows.
    tools->RotateRight();
    EXPECT_EQ(Texts(manager), std::vector<std::string>{"Tools"});
    for (int f = 0; f < 18; ++f)
        manager.Update(kStep);
    ASSERT_TRUE(tools->IsSettled());
    // An item without caption or description shows none.
    EXPECT_EQ(Texts(manager), std::vector<std::string>{"Tools"});

    // While the rings switch nothing shows; a ring without a name has no title.
    manager.NextRing();
    EXPECT_TRUE(Texts(manager).empty());
    for (int f = 0; f < 18; ++f)
        manager.Update(kStep);
    ASSERT_TRUE(manager.IsSettled());
    EXPECT_TRUE(Texts(manager).empty());
}

// The text runs of a log: where each starts, its height and its text.
struct LoggedRun {
    int x = 0, y = 0, height = 0;
    std::string text;
};

std::vector<LoggedRun> LoggedRuns(const TraceLog& log)
{
    std::vector<LoggedRun> runs;
    for (const std::string& line : log) {
        LoggedRun run;
        if (std::sscanf(line.c_str(), "text %d,%d h%d", &run.x, &run.y, &run.height) != 3)
            continue;
        const size_t quote = line.find('\'');
        run.text = line.substr(quote + 1, line.size() - quote - 2);
        runs.push_back(run);
    }
    return runs;
}

// Logged glyphs whose line box is a fifth taller than the font, as real faces have it.
class TallLineGlyphs : public LoggedGlyphs {
public:
    using LoggedGlyphs::LoggedGlyphs;
    SIZE Measure(const char* bytes, int length) override
    {
        SIZE size = LoggedGlyphs::Measure(bytes, length);
        size.cy = size.cy * 6 / 5;
        return size;
    }
};

TEST(RingMenuDescription, ItsLinesStayInThePictureAndAPlainOneKeepsItsParentheses)
{
    TraceLog log;
    TallLineGlyphs glyphs(&log);
    auto* device = new CRecordingDevice(1024, 768);
    D3DSURFACE_DESC desc{};
    UseRecordingDevice(device, desc, &glyphs, "rings", "stage");
    ResetGameSingletons();
    const auto draw = [&log](CRingMenuItem& item, const char* text) {
        item.SetDescription(text);
        log.clear();
        item.DrawDescription();
        return LoggedRuns(log);
    };
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1024, 768}}) {
        SCOPED_TRACE(width);
        desc.Width = static_cast<UINT>(width);
        desc.Height = static_cast<UINT>(height);
        const int size = static_cast<int>(0.06f * height);
        const int line = size * 6 / 5;

        // A saved slot's three lines from 0.73 of the height down, one and a half line heights
        // apart, would pass the bottom edge: they are lifted into the picture.
        CRingMenuItem slot;
        slot.SetDescriptionMarkup(FALSE);
        std::vector<LoggedRun> runs = draw(slot, "Slot 1\n[First room]\nLast Update 2026/12/16 14:15'13");
        ASSERT_EQ(runs.size(), 3u);
        EXPECT_LT(runs[0].y, static_cast<int>(0.73f * height));
        EXPECT_EQ(runs[2].y + line, height);
        for (const LoggedRun& run : runs)
            EXPECT_EQ(run.height, size) << run.text;
        // Two lines fit where they stand.
        runs = draw(slot, "Slot 2\n(No Data)");
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[0].y, static_cast<int>(0.73f * height));
        // As plain text "(No Data)" is shown whole at the text's size ...
        EXPECT_EQ(runs[1].text, "(No Data)");
        EXPECT_EQ(runs[1].height, size);
        // ... where the markup would draw it as a small reading.
        CRingMenuItem item;
        runs = draw(item, "Slot 2\n(No Data)");
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[1].text, "No Data");
        EXPECT_LT(runs[1].height, size);

        // A description too long for the room below the caption goes no higher than the
        // caption's box.
        runs = draw(slot, "1\n2\n3\n4\n5");
        ASSERT_EQ(runs.size(), 5u);
        EXPECT_EQ(runs[0].y, static_cast<int>(0.7f * height));
    }
    DropRecordingDevice(device);
}

}  // namespace
