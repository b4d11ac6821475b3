// The questions a living asks the stage before it moves: floor under it, something touched
// ahead, a drop ahead, a slope it would slide down, walls, climbable walls and crates within
// reach; and the clamp every push of its inertia goes through. The stage is the movement
// fixture read into the real object tree: a floor with its top at y = 1, a wall, a low step,
// an icy and a rocky slope, a climbable wall and a crate that can be pushed but not pulled.

#include "entity/CEntityLiving.h"

#include "core/MathUtil.h"
#include "engine/CCheat.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/world/FieldTestSupport.h"
#include "world/CCompositeField.h"
#include "world/CFieldMaterialManager.h"
#include "world/CObjParts.h"
#include "world/CObjPartsManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace field_test;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr double kPi = 3.14159265358979323846;

enum class Facing { North, South };   // North looks along -z (the unturned facing), South along +z

// A living-sized box, 0.5 wide and deep and 1 high, standing on its position: its probe
// depth is 0.75 x 0.5 = 0.375.
struct Prober {
    explicit Prober(const CDoubleVector& world, Facing facing = Facing::South)
    {
        living.SetName("prober");
        living.SetBox(CDoubleVector(-0.25, 0.0, -0.25), CDoubleVector(0.5, 1.0, 0.5));
        living.SetFixedPosition(world * 4096.0);
        D3DXMATRIX turn;
        D3DXMatrixRotationY(&turn, facing == Facing::South ? static_cast<float>(kPi) : 0.0f);
        living.SetMatrix(turn);
    }
    CEntityLiving living;
};

class LivingProbeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWorld();
        CObjPartsManager::GetInstance()->LoadStageDefine(TARVIN_FIXTURES "/entity/move/obj_define.txt");
        CCompositeField::GetInstance()->LoadObjectFile(TARVIN_FIXTURES "/entity/move/stage.map");
        ASSERT_NE(nullptr, CCompositeField::GetInstance()->FindObject("crate"));
        ASSERT_TRUE(CFieldMaterialManager::GetInstance()->Load(TARVIN_FIXTURES "/entity/move/fieldmaterial.txt"));
        CCheat* cheat = CCheat::GetInstance();
        m_reach = cheat->GetValue(CheatId::CRIFFHANGDISTANCE);
        m_maxSlip = cheat->GetValue(CheatId::MAXSLIPPOWER);
        cheat->SetValue(CheatId::CRIFFHANGDISTANCE, 37);
    }
    void TearDown() override
    {
        CCheat::GetInstance()->SetValue(CheatId::CRIFFHANGDISTANCE, m_reach);
        CCheat::GetInstance()->SetValue(CheatId::MAXSLIPPOWER, m_maxSlip);
        ResetGameSingletons();
        ResetWorld();
    }

    int m_reach = 0;
    int m_maxSlip = 0;
};

TEST_F(LivingProbeTest, AnswersForPlacesOnTheStage)
{
    // Expected answers: 1 TRUE, 0 FALSE, -1 not asked.
    struct Row {
        const char* what;
        CDoubleVector at;
        Facing facing;
        int ground, touched, criff, wall, climb, push, pull;
    };
    const Row rows[] = {
        {"on the open floor", {20, 1, 20}, Facing::South, 1, 0, 0, 0, 0, 0, 0},
        {"in the air above it", {20, 3, 20}, Facing::South, 0, 0, 1, 0, 0, 0, 0},
        // The box front at 4.85: half a width on meets the wall at z 5.
        {"just before the wall", {6, 1, 4.6}, Facing::South, 1, 1, 0, 1, 0, 0, 0},
        {"the same place looking away", {6, 1, 4.6}, Facing::North, 1, 0, 0, 0, 0, 0, 0},
        // The step is 0.2 high: below the probe depth, so it is no touch and no drop.
        {"before the low step", {16, 1, 7.6}, Facing::South, 1, 0, 0, -1, 0, 0, 0},
        // One box width ahead lies nothing at all.
        {"at the edge of the floor", {20, 1, 39.6}, Facing::South, 1, 0, 1, 0, 0, 0, 0},
        // The climb sweeps start at the back of the box: 0.25 + 0.37 - 0.25 reach the wall.
        {"before the climbable wall", {22, 1, 13.7}, Facing::South, 1, 1, 0, 1, 1, 0, 0},
        {"a little further back", {22, 1, 13.6}, Facing::South, 1, 1, 0, 1, 0, 0, 0},
        // Only the lower sweep still meets the wall's top (y 4): not climbable.
        {"at the top of the climbable wall", {22, 3.8, 13.7}, Facing::South, 0, 0, -1, 1, 0, 0, 0},
        // The centre sweep passes beside the wall; only a side sweep meets it.
        {"beside the climbable wall", {19.9, 1, 13.6}, Facing::South, 1, -1, -1, 1, 0, 0, 0},
        // The crate can be pushed, never pulled; push and pull reach 0.25 + 0.125 from the
        // centre, though the hang reach is 0.37.
        {"close to the crate", {14.5, 1, 13.7}, Facing::South, 1, 1, 0, 1, 0, 1, 0},
        {"beyond push reach of the crate", {14.5, 1, 13.6}, Facing::South, 1, 1, 0, 1, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Prober probe(row.at, row.facing);
        CEntityLiving& living = probe.living;
        const CDoubleVector before = living.GetFixedPosition();
        EXPECT_EQ(living.IsGround() != 0, row.ground == 1);
        if (row.touched >= 0)
            EXPECT_EQ(living.IsTouched() != 0, row.touched == 1);
        if (row.criff >= 0)
            EXPECT_EQ(living.IsCriff() != 0, row.criff == 1);
        if (row.wall >= 0)
            EXPECT_EQ(living.ProbeBodyWall(nullptr, nullptr) != 0, row.wall == 1);
        EXPECT_EQ(living.IsEnableClimb(nullptr) != 0, row.climb == 1);
        std::vector<CObjParts*> pushed;
        EXPECT_EQ(living.IsEnablePush(&pushed, nullptr) != 0, row.push == 1);
        EXPECT_EQ(pushed.size(), row.push == 1 ? 1u : 0u);
        if (!pushed.empty())
            EXPECT_EQ(pushed.front(), CCompositeField::GetInstance()->FindObject("crate"));
        EXPECT_EQ(living.IsEnablePull(nullptr, nullptr) != 0, row.pull == 1);
        EXPECT_EQ(living.GetFixedPosition(), before) << "probes do not move the living";
    }
}

TEST_F(LivingProbeTest, TheGroundRecordsItsNormalAndMaterial)
{
    Prober probe({20, 1, 20});
    ASSERT_TRUE(probe.living.IsGround());
    EXPECT_EQ(probe.living.GetFloorNormal(), CDoubleVector(0, 1, 0));
    EXPECT_STREQ(probe.living.GetFloorMaterial().GetString(), "Grass");

    // Nothing below: the last floor stays recorded.
    probe.living.SetFixedPosition(CDoubleVector(20, 3, 20) * 4096.0);
    EXPECT_FALSE(probe.living.IsGround());
    EXPECT_STREQ(probe.living.GetFloorMaterial().GetString(), "Grass");

    // A ghost stands on nothing but still sees the wall ahead and the drop.
    Prober ghost({6, 1, 4.6});
    ghost.living.SetGhost(TRUE);
    EXPECT_FALSE(ghost.living.IsGround());
    EXPECT_FALSE(ghost.living.TestSlip(nullptr));
    EXPECT_TRUE(ghost.living.IsTouched());
    EXPECT_TRUE(ghost.living.ProbeBodyWall(nullptr, nullptr));
}

TEST_F(LivingProbeTest, AWallMetSquareOnGivesItsOwnNormal)
{
    // The centre sweep starts at the back of the box and reaches 0.37 past the position.
    Prober probe({6, 1, 4.7});
    CDoubleVector normal;
    std::vector<CObjParts*> hits;
    ASSERT_TRUE(probe.living.ProbeBodyWall(&hits, &normal));
    EXPECT_NEAR(normal.x, 0.0, 1e-6);
    EXPECT_NEAR(normal.y, 0.0, 1e-6);
    EXPECT_NEAR(normal.z, -1.0, 1e-6);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits.front(), CCompositeField::GetInstance()->FindObject("wall"));

    // Turned to face the wall, whatever the living faced before.
    Prober askew({6, 1, 4.6});
    D3DXMATRIX turn;
    D3DXMatrixRotationY(&turn, static_cast<float>(kPi * 0.9));
    askew.living.SetMatrix(turn);
    ASSERT_TRUE(askew.living.ReflectWallPosture());
    const CDoubleVector facing = askew.living.GetDirection();
    EXPECT_NEAR(facing.x, 0.0, 1e-5);
    EXPECT_NEAR(facing.z, 1.0, 1e-5);
}

TEST_F(LivingProbeTest, SlipsOnlyOnSlopesSteeperThanTheirMaterialAllows)
{
    // The slopes rise 2 over 4 (26.6 degrees) along +z from z 14; ice allows 20 degrees,
    // the rocky one has no material (90). The living stands just above the surface.
    struct Row {
        const char* what;
        CDoubleVector at;
        bool slips;
    };
    const Row rows[] = {
        {"on the icy slope", {4, 2.05, 16}, true},
        {"on the rocky slope", {10, 2.05, 16}, false},
        {"on the flat floor", {20, 1, 20}, false},
        {"in the air", {20, 3, 20}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Prober probe(row.at);
        probe.living.SetSlipFallReflection(7);
        const CDoubleVector before = probe.living.GetFixedPosition();
        CDoubleVector slide;
        EXPECT_EQ(probe.living.TestSlip(&slide) != 0, row.slips);
        // The trial move is undone, flag and all.
        EXPECT_EQ(probe.living.GetFixedPosition(), before);
        EXPECT_EQ(probe.living.GetSlipFallReflection(), 7u);
        if (row.slips) {
            EXPECT_STREQ(probe.living.GetFloorMaterial().GetString(), "Ice");
        }
    }
}

TEST_F(LivingProbeTest, TheGripTurnsNegativeWhileSlidingOnIce)
{
    const int gripFactor = CCheat::GetInstance()->GetValue(CheatId::GRIPFACTOR);
    CCheat::GetInstance()->SetValue(CheatId::GRIPFACTOR, 100);
    struct Row {
        const char* what;
        CDoubleVector at;
        int sign;
    };
    const Row rows[] = {
        {"on the grass floor", {20, 1, 20}, 1},        // Grass grips 2
        {"on the rocky slope", {10, 2.05, 16}, 0},     // no material, no grip
        {"sliding on the icy slope", {4, 2.05, 16}, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Prober probe(row.at);
        const double grip = probe.living.GetGrip();
        if (row.sign > 0)
            EXPECT_DOUBLE_EQ(grip, 2.0);
        else if (row.sign == 0)
            EXPECT_DOUBLE_EQ(grip, 0.0);
        else
            EXPECT_LT(grip, 0.0);
    }
    CCheat::GetInstance()->SetValue(CheatId::GRIPFACTOR, gripFactor);
}

TEST_F(LivingProbeTest, ThePushOfTheInertiaIsClampedByTheSwitch)
{
    struct Row {
        int maxSlip;
        CDoubleVector push;
        CDoubleVector expected;
    };
    const Row rows[] = {
        {30, {3, 4, 0}, {3, 4, 0}},
        {30, {30, 40, 0}, {18, 24, 0}},   // length 50 brought to 30
        {0, {3, 4, 0}, {0, 0, 0}},        // nothing may move the living
        {-5, {300, 400, 0}, {300, 400, 0}},   // a negative limit never clamps
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.maxSlip);
        CCheat::GetInstance()->SetValue(CheatId::MAXSLIPPOWER, row.maxSlip);
        CEntityLiving living;
        living.AddInertia(row.push);
        const CDoubleVector inertia = living.GetInertia();
        EXPECT_NEAR(inertia.x, row.expected.x, 1e-9);
        EXPECT_NEAR(inertia.y, row.expected.y, 1e-9);
        EXPECT_NEAR(inertia.z, row.expected.z, 1e-9);
    }
    // The clamp takes the whole inertia, not just the push.
    CCheat::GetInstance()->SetValue(CheatId::MAXSLIPPOWER, 30);
    CEntityLiving living;
    living.SetInertia(CDoubleVector(0, 0, 25));
    living.AddInertia(CDoubleVector(0, 0, 25));
    EXPECT_NEAR(living.GetInertia().z, 30.0, 1e-9);
}

}  // namespace
