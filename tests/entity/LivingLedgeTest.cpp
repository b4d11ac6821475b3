// A living finding a ledge ahead to hang from and climb onto. The stage is the ledge fixture
// read into the real object tree: a floor with its top at y = 1, blocks 1.2 high whose walls
// (z = 11) face a living looking along -z, an icy and a rocky wedge of the same height, a
// block with a thin shelf over the place a hanging body needs, a block under a lid and a
// post standing on the floor. Distances are in world units in the comments; the probes
// speak 1/4096 units.

#include "entity/CEntityLiving.h"

#include "engine/CCheat.h"
#include "engine/CSceneManager.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/world/FieldTestSupport.h"
#include "world/CCompositeField.h"
#include "world/CFieldMaterialManager.h"
#include "world/CObjPartsManager.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace field_test;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr double kUnit = 4096.0;
// Single-precision sweeps and matrices: a few units of 1/4096 either way.
constexpr double kNear = 2.0;

// A box 0.5 wide and deep and 1 high standing on its position, looking along -z (the
// unturned facing) or turned about y. Its probe depth is 0.75 x 0.5 = 0.375.
struct Hanger {
    explicit Hanger(const CDoubleVector& world, float turnDegrees = 0.0f)
    {
        living.SetName("hanger");
        living.SetBox(CDoubleVector(-0.25, 0.0, -0.25), CDoubleVector(0.5, 1.0, 0.5));
        living.SetFixedPosition(world * kUnit);
        D3DXMATRIX turn;
        D3DXMatrixRotationY(&turn, turnDegrees * 3.14159265f / 180.0f);
        living.SetMatrix(turn);
    }
    CDoubleVector World() const { return living.GetFixedPosition() * (1.0 / kUnit); }
    CEntityLiving living;
};

void ExpectNear(const CDoubleVector& actual, const CDoubleVector& expected)
{
    EXPECT_NEAR(actual.x, expected.x, kNear);
    EXPECT_NEAR(actual.y, expected.y, kNear);
    EXPECT_NEAR(actual.z, expected.z, kNear);
}

class LivingLedgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWorld();
        CObjPartsManager::GetInstance()->LoadStageDefine(TARVIN_FIXTURES "/entity/ledge/obj_define.txt");
        CCompositeField::GetInstance()->LoadObjectFile(TARVIN_FIXTURES "/entity/ledge/stage.map");
        ASSERT_NE(nullptr, CCompositeField::GetInstance()->FindObject("post"));
        ASSERT_TRUE(CFieldMaterialManager::GetInstance()->Load(TARVIN_FIXTURES "/entity/ledge/fieldmaterial.txt"));
        CCheat* cheat = CCheat::GetInstance();
        m_reach = cheat->GetValue(CheatId::CRIFFHANGDISTANCE);
        cheat->SetValue(CheatId::CRIFFHANGDISTANCE, 37);
    }
    void TearDown() override
    {
        CCheat::GetInstance()->SetValue(CheatId::CRIFFHANGDISTANCE, m_reach);
        ResetGameSingletons();
        ResetWorld();
    }

    int m_reach = 0;
};

TEST_F(LivingLedgeTest, LedgeSearchTable)
{
    // Each living stands 0.1 before a wall (box front at z 11.1), or in the open. In the air
    // at y 1.3 its head is 0.1 above the block tops (2.2); hanging at y 1.2 it is level.
    // Expected delta: 0.1 to the wall along -z, and the top's height against the head.
    const double d = 0.2 * kUnit;
    struct Row {
        const char* what;
        CDoubleVector at;
        float turn;
        double clearance, depth;
        BOOL checkSpace;
        BOOL answer;
        CDoubleVector delta;  // 1/4096 units
    };
    const Row rows[] = {
        // No wall within the reach of 0.37: the whole level move, and no height.
        {"open floor", {5, 1, 30}, 0, 0.0, d, TRUE, FALSE, {0, 0, -0.37 * kUnit}},
        {"flat top from the air", {12, 1.3, 11.35}, 0, 0.0, d, TRUE, TRUE, {0, -0.1 * kUnit, -0.1 * kUnit}},
        // Turned about, at the block's other wall (z 10).
        {"flat top from the air, facing +z", {12, 1.3, 9.65}, 180, 0.0, d, TRUE, TRUE,
         {0, -0.1 * kUnit, 0.1 * kUnit}},
        // The cube starts 0.0625 above the head and must fall 0.1625 to the top: 0.05 of
        // depth reaches only 0.1125, and the delta is the full drop.
        {"flat top out of reach below", {12, 1.3, 11.35}, 0, 0.0, 0.05 * kUnit, TRUE, FALSE,
         {0, -0.05 * kUnit, -0.1 * kUnit}},
        // Ice lets go beyond 20 degrees; the wedge's top falls at 50 degrees, and the cube's
        // bottom centre meets it 0.0625 in from the edge, 0.075 lower.
        {"icy steep top", {22, 1.3, 11.35}, 0, 0.0, d, TRUE, FALSE, {0, -0.175 * kUnit, -0.1 * kUnit}},
        // The same wedge without a material holds (90 degrees).
        {"rocky steep top", {32, 1.3, 11.35}, 0, 0.0, d, TRUE, TRUE, {0, -0.175 * kUnit, -0.1 * kUnit}},
        // The shelf over the hanging body's place blocks it only when room is asked for.
        {"shelf over the hang place", {42, 1.3, 11.35}, 0, 0.0, d, TRUE, FALSE, {0, -0.1 * kUnit, -0.1 * kUnit}},
        {"shelf, no room asked", {42, 1.3, 11.35}, 0, 0.0, d, FALSE, TRUE, {0, -0.1 * kUnit, -0.1 * kUnit}},
        // Hanging, with the cliff-hang clearance 0.05: level with the top.
        {"hanging at the flat top", {12, 1.2, 11.35}, 0, 204.8, 819.2, TRUE, TRUE, {0, 0, -0.1 * kUnit}},
        // The post stops the box but the probe cube beside it falls 1.2 to the floor the
        // living stands on, which is no ledge, room or not.
        {"beside a post, deep probe", {62, 1, 11.35}, 0, 512.0, 40960.0, FALSE, FALSE,
         {0, -1.0 * kUnit, -0.1 * kUnit}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Hanger hanger(row.at, row.turn);
        const CDoubleVector before = hanger.living.GetFixedPosition();
        CDoubleVector delta(7, 7, 7);
        EXPECT_EQ(hanger.living.ProbeLedge(row.clearance, row.depth, &delta, row.checkSpace) != 0, row.answer != 0);
        ExpectNear(delta, row.delta);
        EXPECT_EQ(hanger.living.GetFixedPosition(), before) << "probes do not move the living";
    }

    // Too small a depth answers at once and leaves the delta alone.
    Hanger hanger({12, 1.3, 11.35});
    CDoubleVector delta(7, 7, 7);
    EXPECT_FALSE(hanger.living.ProbeLedge(0.0, 0.0001, &delta, FALSE));
    EXPECT_EQ(delta, CDoubleVector(7, 7, 7));
}

TEST_F(LivingLedgeTest, HangAndClimbTestsCallTheSearchWithTheirOwnMeasures)
{
    struct Row {
        const char* what;
        CDoubleVector at;
        BOOL jumpHang, criffHang, criffUp;
    };
    const Row rows[] = {
        {"in the air before the flat top", {12, 1.3, 11.35}, TRUE, TRUE, TRUE},
        {"in the open", {5, 1.3, 30}, FALSE, FALSE, FALSE},
        {"hanging at the icy wedge", {22, 1.2, 11.35}, FALSE, FALSE, FALSE},
        {"hanging at the rocky wedge", {32, 1.2, 11.35}, TRUE, TRUE, TRUE},
        // Climbing up never asks for the hanging room under the shelf: the body stands
        // 1.25 higher, clear above it.
        {"hanging under the shelf", {42, 1.2, 11.35}, FALSE, FALSE, TRUE},
        // The lid ends 0.02 short of the wall's edge: room right above the edge, none
        // 0.0625 further in and up.
        {"hanging under the lid", {52, 1.2, 11.35}, TRUE, TRUE, FALSE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Hanger hanger(row.at);
        CDoubleVector delta;
        EXPECT_EQ(hanger.living.IsEnableJumpHang(0.2 * kUnit, &delta) != 0, row.jumpHang != 0);
        EXPECT_EQ(hanger.living.IsEnableCriffHang(&delta) != 0, row.criffHang != 0);
        EXPECT_EQ(hanger.living.IsEnableCriffUp(&delta, 1.0 * kUnit) != 0, row.criffUp != 0);
    }

    // The room test: a box of the size on the offset turned by the living's facing.
    Hanger hanger({12, 1, 12});
    const CDoubleVector body(0.5 * kUnit, kUnit, 0.5 * kUnit);
    EXPECT_TRUE(hanger.living.IsEnableSpace(CDoubleVector(), body));
    EXPECT_FALSE(hanger.living.IsEnableSpace(CDoubleVector(0, 0, -1.5 * kUnit), body)) << "inside the block";
    D3DXMATRIX turn;
    D3DXMatrixRotationY(&turn, 3.14159265f);
    hanger.living.SetMatrix(turn);
    EXPECT_TRUE(hanger.living.IsEnableSpace(CDoubleVector(0, 0, -1.5 * kUnit), body)) << "turned away from it";
}

TEST_F(LivingLedgeTest, HangingAndClimbingMoveTheLivingOntoTheLedge)
{
    Hanger hanger({12, 1.3, 11.35});
    hanger.living.HangPointDown(0.0f);
    // Against the wall, the head level with the top.
    const CDoubleVector hanging = hanger.World();
    EXPECT_NEAR(hanging.x, 12.0, 1e-3);
    EXPECT_NEAR(hanging.y, 1.2, 1e-3);
    EXPECT_NEAR(hanging.z, 11.25, 1e-3);

    hanger.living.CriffUp(0.0f);
    // Lifted by the box height, then one box width on over the top, settled on it.
    const CDoubleVector standing = hanger.World();
    EXPECT_NEAR(standing.x, 12.0, 1e-3);
    EXPECT_NEAR(standing.y, 2.2, 1e-3);
    EXPECT_NEAR(standing.z, 10.75, 1e-3);
    EXPECT_TRUE(hanger.living.IsGround());

    // Nothing to hang from or climb onto: nobody moves.
    Hanger open({5, 1.3, 30});
    open.living.HangPointDown(0.0f);
    open.living.CriffUp(0.0f);
    EXPECT_EQ(open.World(), CDoubleVector(5, 1.3, 30));
    // Beside the post the deep probe finds only the floor.
    Hanger post({62, 1, 11.35});
    post.living.HangPointDown(0.0f);
    EXPECT_EQ(post.World(), CDoubleVector(62, 1, 11.35));

    // A ghost stays where it is, ledge or not.
    Hanger ghost({12, 1.3, 11.35});
    ghost.living.SetGhost(TRUE);
    ghost.living.HangPointDown(0.0f);
    ghost.living.SetFixedPosition(CDoubleVector(12, 1.2, 11.25) * kUnit);
    ghost.living.CriffUp(0.0f);
    EXPECT_EQ(ghost.World(), CDoubleVector(12, 1.2, 11.25));
}

TEST_F(LivingLedgeTest, AJumpAtTheBlockEndsStandingOnIt)
{
    // The living jumps at the block from 1.75 before its wall. Its own frames move it by its
    // inertia against the stage; gravity is added each step as the living's gravity control
    // does. While it falls, it asks for a ledge within the coming step's fall.
    Hanger hanger({12, 1, 13});
    CEntityLiving& living = hanger.living;
    const float dt = 1.0f / 60.0f;
    const double g = GetGravity();
    living.SetInertia(CDoubleVector(0.0, 6.0, -6.0));
    bool hung = false;
    for (int frame = 0; frame < 120 && !hung; ++frame) {
        CDoubleVector inertia = living.GetInertia();
        inertia.y += g * dt;
        living.SetInertia(inertia);
        living.FrameMove(dt);
        if (living.GetInertia().y >= 0.000125)
            continue;
        const double depth = -(living.GetInertia().y + g * dt) * dt * kUnit;
        CDoubleVector delta;
        if (living.IsEnableJumpHang(depth, &delta)) {
            hung = true;
            living.SetInertia(CDoubleVector());
            living.HangPointDown(0.0f);
        }
    }
    ASSERT_TRUE(hung) << "the jump found no ledge; ended at y " << hanger.World().y;
    const CDoubleVector hanging = hanger.World();
    EXPECT_NEAR(hanging.y + 1.0, 2.2, 1e-3) << "head level with the top";
    EXPECT_NEAR(hanging.z - 0.25, 11.0, 1e-3) << "box front against the wall";

    living.CriffUp(0.0f);
    EXPECT_NEAR(hanger.World().y, 2.2, 1e-3);
    EXPECT_LT(hanger.World().z, 11.0);
    EXPECT_TRUE(living.IsGround());
}

}  // namespace
