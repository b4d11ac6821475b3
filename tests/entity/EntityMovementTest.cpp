// An entity moving through a small stage read from its definition file and map into the real
// object tree: free moves, ghosts, walls met head-on and at a slant, ledges stepped onto or
// not, slopes too steep for their material, landing, the short moves that count as none, the
// snaps up, down and forwards, water, walls to hang on, grip and the surface underfoot.
// Positions and moves are in collision units (world units x 4096), as the entity keeps them.

#include "entity/CEntity.h"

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

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

using namespace field_test;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr double U = 4096.0;

CDoubleVector W(double x, double y, double z)
{
    return CDoubleVector(x * U, y * U, z * U);
}

// A living-sized mover: a box 0.5 wide and deep and 1 high standing on its position, so its
// step height is 0.75 x 0.5 = 0.375 (1536 units).
class Mover : public TestEntity {
public:
    explicit Mover(const CDoubleVector& world) : TestEntity("mover", world)
    {
        SetBox(CDoubleVector(-0.25, 0.0, -0.25), CDoubleVector(0.5, 1.0, 0.5));
    }
    using CEntity::SweepContact;
};

class EntityMovementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWorld();
        CObjPartsManager::GetInstance()->LoadStageDefine(TARVIN_FIXTURES "/entity/move/obj_define.txt");
        CCompositeField::GetInstance()->LoadObjectFile(TARVIN_FIXTURES "/entity/move/stage.map");
        ASSERT_NE(nullptr, CCompositeField::GetInstance()->FindObject("crate"));
        ASSERT_NE(nullptr, CCompositeField::GetInstance()->GetFirstChild()) << "the sweeps go through a real tree";
        LoadMaterials();
    }
    void TearDown() override
    {
        ResetGameSingletons();
        ResetWorld();
    }

    static void LoadMaterials();
};

void ExpectAt(const CDoubleVector& expected, const CDoubleVector& actual, double tolerance = 1e-3)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

void EntityMovementTest::LoadMaterials()
{
    ASSERT_TRUE(CFieldMaterialManager::GetInstance()->Load(TARVIN_FIXTURES "/entity/move/fieldmaterial.txt"));
    ASSERT_NE(nullptr, CFieldMaterialManager::GetInstance()->FindMaterial("Ice"));
}

TEST_F(EntityMovementTest, MovesThroughTheStage)
{
    // Standing on the floor (top y = 1) the mover's position is its bottom centre.
    struct Row {
        const char* what;
        CDoubleVector start;   // world units, x 4096 below
        CDoubleVector move;    // collision units
        CDoubleVector end;     // collision units
        BYTE hit;
        bool ghost = false;
        DWORD slipReflection = 0;
    };
    const Row rows[] = {
        {"a free move", {20, 1, 20}, W(1, 0, 0.5), W(21, 1, 20.5), 0},
        {"a ghost passes the wall", {6, 1, 3}, W(0, 0, 4), W(6, 1, 7), 0, true},
        // The box front (z 3.25) meets the wall at z 5 and stays there.
        {"head-on into the wall: stops without sliding", {6, 1, 3}, W(0, 0, 4), W(6, 1, 4.75), kFaceFore},
        // 1.75 along each axis to the wall, then the rest of the move (1 - 1.75 / 2 = 1/8 of
        // it) slides on along the wall with the move's share that lies in the wall's plane,
        // kept 0.512 in front of it (that margin too scaled by the share).
        {"at 45 degrees into the wall: slides on by the remaining share", {6, 1, 3}, W(2, 0, 2),
         W(6 + 1.75 + 0.25, 1, 4.75) - CDoubleVector(0, 0, 0.512 / 8), kFaceFore},
        // Up 256 above the top of the 0.2 step, then on by the rest of the move.
        {"onto the low step", {16, 1, 7}, W(0, 0, 1), W(16, 1.2, 8) + CDoubleVector(0, 256, 0), 0},
        {"onto a ledge of exactly the step height", {22, 1, 7}, W(0, 0, 1), W(22, 1.375, 8) + CDoubleVector(0, 256, 0),
         0},
        {"a ledge just above the step height stops the mover", {28, 1, 7}, W(0, 0, 1), W(28, 1, 7.75), kFaceFore},
        {"falling onto the floor lands on it", {20, 3, 20}, W(0, -4, 0), W(20, 1, 20), kFaceTop},
        {"falling onto the step lands on its top", {16, 2, 8.25}, W(0, -2, 0), W(16, 1.2, 8.25), kFaceTop},
        {"a move below 0.000125 does nothing", {20, 1, 20}, CDoubleVector(0.0001, 0, 0), W(20, 1, 20), 0},
        // The box front 4.096 units (0.001 world units) short of the wall: the allowed move
        // of exactly that length counts as none.
        {"an allowed move of 4.096 is none", {6, 1, 4.75 - 0.001}, W(0, 0, 1), W(6, 1, 4.75 - 0.001), kFaceFore},
        {"an allowed move of 8.192 is taken", {6, 1, 4.75 - 0.002}, W(0, 0, 1), W(6, 1, 4.75), kFaceFore},
        // Up the slope (2 over 4) from its foot: stepped onto at the foot, then sliding up along
        // it. The tree reports the slope's height under the mover's centre as the top it meets,
        // never above the mover, so even the icy slope (steeper than its 20 degrees) is no wall
        // when walked into from its foot.
        {"the rocky slope is climbed", {10, 1, 13}, W(0, 0, 2), CDoubleVector(40960, 5734.628973, 60620.685513), 1},
        {"so is the icy one from its foot", {4, 1, 13}, W(0, 0, 2), CDoubleVector(16384, 5734.628973, 60620.685513),
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Mover mover(row.start);
        mover.SetGhost(row.ghost ? TRUE : FALSE);
        mover.SetSlipFallReflection(row.slipReflection);
        const BYTE hit = mover.MoveWithCollision(row.move, nullptr, nullptr);
        ExpectAt(row.end, mover.GetFixedPosition());
        EXPECT_EQ(hit != 0, row.hit != 0) << int(hit);
        if (row.hit != 0 && row.hit != 0xFF) {
            EXPECT_EQ(hit, row.hit);
        }
    }
}

TEST_F(EntityMovementTest, TheContactSweepReportsTheObstacleTopOrNone)
{
    // The top of what was met, in collision units, when it is within the step height; the
    // largest single-precision value when there is none: left as it is when nothing is met,
    // and a "no ground" of the tree still reads as none.
    struct Row {
        const char* what;
        CDoubleVector start;
        CDoubleVector move;
        BYTE hit;
        double top;   // 0: none
        const char* material;
    };
    const Row rows[] = {
        {"nothing met", {20, 1, 20}, W(1, 0, 0), 0, 0.0, ""},
        {"the wall is higher than a step", {6, 1, 3}, W(0, 0, 4), kFaceFore, 0.0, ""},
        {"the low step", {16, 1, 7}, W(0, 0, 1), kFaceFore, 1.2 * U, ""},
        {"the ledge of the step height", {22, 1, 7}, W(0, 0, 1), kFaceFore, 1.375 * U, ""},
        {"the floor below", {20, 2, 20}, W(0, -2, 0), kFaceTop, 1.0 * U, "Grass"},
        {"the icy slope at its foot", {4, 1, 13}, W(0, 0, 2), kFaceTop, 1.0 * U, "Ice"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Mover mover(row.start);
        CDoubleVector allowed, normal;
        double top = 0.0;
        CString material = "unchanged";
        const CDoubleVector corner = mover.GetFixedPosition() + mover.GetBoxOffset() * U;
        const BYTE hit = mover.SweepContact(corner, mover.GetBoxSize() * U, row.move, &allowed, &normal, &top,
                                            &material);
        EXPECT_EQ(hit, row.hit);
        if (row.top == 0.0) {
            EXPECT_TRUE(IsHugeValue(&top)) << top;
            if (row.hit == 0) {
                EXPECT_EQ(top, static_cast<double>(FLT_MAX)) << "the single-precision sentinel, untouched";
            }
        } else {
            EXPECT_NEAR(top, row.top, 1e-3);
        }
        EXPECT_EQ(std::string(material), row.hit == 0 ? "unchanged" : row.material);
    }
}

TEST_F(EntityMovementTest, SlipSurfacesAreSteeperThanTheirMaterialAllows)
{
    const CDoubleVector up(0, 1, 0);
    const CDoubleVector slope(0, 2 / std::sqrt(5.0), -1 / std::sqrt(5.0));   // 26.6 degrees
    const CDoubleVector gentle(0, std::cos(0.25), std::sin(0.25));          // 14.3 degrees
    const CDoubleVector wall(1, 0, 0);
    Mover mover(CDoubleVector(20, 1, 20));
    struct Row {
        CDoubleVector normal;
        const char* material;
        BOOL slip;
    };
    const Row rows[] = {
        {slope, "Ice", TRUE},   {gentle, "Ice", FALSE},  {up, "Ice", FALSE},
        {slope, "Grass", FALSE}, {slope, "", FALSE},      {wall, "", FALSE},   // 90 without a material
        {wall, "Ice", TRUE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.material) + " " + std::to_string(row.normal.y));
        EXPECT_EQ(mover.IsSlipSurface(row.normal, row.material), row.slip);
    }
}

TEST_F(EntityMovementTest, SnapsUpDownAndForwards)
{
    CCheat::GetInstance()->SetValue(CheatId::CRIFFHANGDISTANCE, 50);   // reach 0.5
    struct Row {
        const char* what;
        CDoubleVector start;
        void (CEntity::*snap)();
        CDoubleVector end;
        bool ghost = false;
    };
    const Row rows[] = {
        {"down onto the floor 0.2 below", {20, 1.2, 20}, &CEntity::BarrierFreeDown, {20, 1, 20}},
        {"down over empty space stays", {20, 3, 20}, &CEntity::BarrierFreeDown, {20, 3, 20}},
        {"down onto the step top", {16, 1.5, 8.25}, &CEntity::BarrierFreeDown, {16, 1.2, 8.25}},
        {"a ghost goes the whole step height", {20, 3, 20}, &CEntity::BarrierFreeDown, {20, 3 - 0.375, 20}, true},
        {"up with nothing above stays", {20, 1, 20}, &CEntity::BarrierFreeUp, {20, 1, 20}},
        // Facing -z: the wall's back face at z 6, 0.35 ahead of the box; 15/16 of the way.
        {"forwards to the wall ahead", {6, 1, 6.6}, &CEntity::BarrierFreeFore, {6, 1, 6.6 - 0.35 * 0.9375}},
        {"forwards with the wall out of reach stays", {6, 1, 7.5}, &CEntity::BarrierFreeFore, {6, 1, 7.5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Mover mover(row.start);
        mover.SetGhost(row.ghost ? TRUE : FALSE);
        (mover.*row.snap)();
        ExpectAt(row.end * U, mover.GetFixedPosition());
    }
}

TEST_F(EntityMovementTest, FloatsInWater)
{
    // The pool's area reaches from y 1 to 3; the mover floats with its lowest 0.5 under it.
    struct Row {
        const char* what;
        CDoubleVector start;
        double endY;
        double inertiaY;
    };
    const Row rows[] = {
        {"deep under the surface: rises", {32, 1, 32}, 1, 2.5},
        {"near the surface: floats at its depth", {32, 2.3, 32}, 2.5, 0},
        {"exactly at its depth: stays", {32, 2.5, 32}, 2.5, 0},
        {"without water: down by the depth onto the floor", {20, 1.3, 20}, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Mover mover(row.start);
        mover.WaterBuoyancy(0.5, 2.5);
        ExpectAt(CDoubleVector(row.start.x, row.endY, row.start.z) * U, mover.GetFixedPosition());
        EXPECT_DOUBLE_EQ(mover.GetInertia().y, row.inertiaY);
    }
}

TEST_F(EntityMovementTest, HangsOnlyOnClimbableWalls)
{
    CCheat::GetInstance()->SetValue(CheatId::CRIFFHANGDISTANCE, 50);
    // Facing -z with the wall's back face 0.25 ahead of the box (0.2625 ahead of the probe,
    // which starts 0.0125 behind the box front and reaches 0.5).
    Mover climbable(CDoubleVector(22, 1, 15.5));
    EXPECT_TRUE(climbable.IsEnableHangWall());
    Mover plain(CDoubleVector(6, 1, 6.5));
    EXPECT_FALSE(plain.IsEnableHangWall());
    Mover far(CDoubleVector(22, 1, 17));
    EXPECT_FALSE(far.IsEnableHangWall());
}

TEST_F(EntityMovementTest, GripAndTheSurfaceUnderfoot)
{
    CCheat* cheat = CCheat::GetInstance();
    const int gripFactor = cheat->GetValue(CheatId::GRIPFACTOR);
    Mover mover(CDoubleVector(20, 1, 20));
    cheat->SetValue(CheatId::GRIPFACTOR, 100);
    EXPECT_DOUBLE_EQ(mover.GetGrip(), 2.0);   // Grass
    cheat->SetValue(CheatId::GRIPFACTOR, 50);
    EXPECT_DOUBLE_EQ(mover.GetGrip(), 1.0);
    // Over empty space there is no grip.
    Mover flying(CDoubleVector(20, 3, 20));
    EXPECT_DOUBLE_EQ(flying.GetGrip(), 0.0);
    cheat->SetValue(CheatId::GRIPFACTOR, gripFactor);

    struct Row {
        const char* what;
        CDoubleVector start;
        CDoubleVector origin;
        BOOL found;
        const char* material;
        CDoubleVector point;
    };
    const Row rows[] = {
        // The downward probe from the step height above the origin; the point is the
        // probe's corner where it stopped.
        {"the floor under the mover", {20, 1, 20}, {0, 0, 0}, TRUE, "Grass", {19.75, 1, 19.75}},
        {"the step under an origin ahead", {16, 1.2, 7.5}, {0, 0, 1}, TRUE, "", {15.75, 1.2, 8.25}},
        // An area object comes first; the point rises to the area's top.
        {"in the pool", {32, 1, 32}, {0, 0, 0}, TRUE, "", {32, 3, 32}},
        {"nothing within reach", {20, 3, 20}, {0, 0, 0}, FALSE, "kept", {-1, -1, -1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Mover probe(row.start);
        CString material = "kept";
        CDoubleVector point(-1, -1, -1);
        EXPECT_EQ(probe.FindContact(&material, row.origin, &point), row.found);
        EXPECT_EQ(std::string(material), row.material);
        ExpectAt(row.point, point, 1e-6);
    }
}

TEST_F(EntityMovementTest, AreaObjectsHoldingTheBox)
{
    std::vector<CObjParts*> objects;
    Mover inside(CDoubleVector(32, 1, 32));
    EXPECT_EQ(inside.FindAreaObjects(objects), 1);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(std::string(objects[0]->GetName()), "pool");
    std::vector<CObjParts*> none;
    Mover outside(CDoubleVector(20, 1, 20));
    EXPECT_EQ(outside.FindAreaObjects(none), 0);
    EXPECT_TRUE(none.empty());
}

}  // namespace
