// The object tree's swept queries against a small stage: walking into a wall, stepping up
// a ledge, landing on a ramp, the camera pulled in front of a wall, a box dropped onto a
// floor and pushed into a wall; how objects and entities decide together, turned objects,
// ground heights, and free space.

#include "core/MathUtil.h"
#include "entity/CEntityManager.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/world/FieldTestSupport.h"
#include "world/CCompositeField.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

using namespace field_test;

namespace {

// The initialiser runs before main, so the environment is registered before the tests start. The
// variable is there to make that call happen; Google Test takes ownership of the object.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// Collision units in one world unit. Collide and SetFixedPosition take collision units, while Add,
// the TestEntity constructor and the rows' plain vectors use world units; mixing them puts things
// 4096 times too near or too far.
constexpr double U = 4096.0;
// The clan mask handed to the queries. An entity is met when its clan shares a bit with it: a clan
// of 0x01 has none in common with 0xA0 and is passed.
constexpr DWORD kFlags = 0xA0;

CDoubleVector W(double x, double y, double z)
{
    return CDoubleVector(x * U, y * U, z * U);
}

// Compares each axis on its own, so the tolerance bounds the error per axis and not the distance
// between the two points.
void ExpectVector(const CDoubleVector& expected, const CDoubleVector& actual, double tolerance = 1e-6)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

class StageQueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWorld();
        // The ledge is 0.25 high. Its top is expected at 1.25 in the rows below, a quarter unit
        // above the floor the mover walks on.
        AddDefine("ledge", CDoubleVector(0, 0, 0), CDoubleVector(1, 0.25, 4));
        root->LoadObjectFile(TARVIN_FIXTURES "/world/collide_stage.map");
        ASSERT_NE(nullptr, root->FindObject("glass"));
        ASSERT_NE(nullptr, root->GetFirstChild());   // the queries go through a real tree
    }
    // The root is a single instance shared by the tests of this program, so the stage has to be
    // cleared away or the next test would collide with it.
    void TearDown() override { ResetWorld(); }

    struct Result {
        BYTE bits;
        CDoubleVector move;
        CDoubleVector normal;
        double ground;
        std::vector<CObjParts*> objects;
        CEntity* entity = nullptr;
    };

    // Position is the minimum corner of the swept box, not its centre, and size reaches from there
    // in the positive directions. All three vectors are in collision units.
    Result Query(const CDoubleVector& position, const CDoubleVector& size, const CDoubleVector& move,
                 double step = 0.0, BOOL camera = FALSE, const char* excluded = "")
    {
        Result r;
        // A mark to tell two outcomes apart. A query that meets nothing leaves 123 in place, while
        // one that is stopped without finding ground to step on overwrites it with a huge value.
        r.ground = 123.0;
        r.bits = root->Collide(camera, excluded, position, size, move, &r.move, &r.normal, &r.ground, kFlags,
                               &r.objects, &r.entity, 0, step);
        return r;
    }

    CCompositeField* root = CCompositeField::GetInstance();
};

TEST_F(StageQueryTest, MovementQueries)
{
    const CDoubleVector mover = W(0.5, 1, 0.5);
    const double huge = DBL_MAX;
    struct Row {
        const char* what;
        CDoubleVector position;
        CDoubleVector move;
        double step;
        BYTE bits;
        CDoubleVector allowed;
        CDoubleVector normal;
        double ground;   // DBL_MAX: none
        const char* object;
    };
    // The allowed move is the gap between the mover's leading side and the face. At the wall the
    // mover starts at z 2 and is 0.5 deep, so its front is at 2.5; the face is at 4, which leaves
    // 1.5 of the 3 asked for. At the ledge the side at 11.5 meets x 12, which leaves 0.5. Where
    // nothing is met, the whole move and the normal (0, 0, 1) come back.
    const Row rows[] = {
        {"walking on the floor touches nothing", W(1.75, 1, 1), W(1, 0, 0), 0.0, 0, W(1, 0, 0), {0, 0, 1}, 123.0,
         nullptr},
        {"walking into the wall stops at its face; its top is beyond the step", W(1.75, 1, 2), W(0, 0, 3), 1024.0,
         kFaceFore, W(0, 0, 1.5), {0, 0, -1}, huge, "wall"},
        {"the wall seen from behind lets the mover through", W(1.75, 1, 5), W(0, 0, -3), 0.0, 0, W(0, 0, -3),
         {0, 0, 1}, 123.0, nullptr},
        {"a ledge within the step gives its top as the ground", W(11, 1, 1), W(2, 0, 0), 0.5 * U, kFaceLeft,
         W(0.5, 0, 0), {-1, 0, 0}, 1.25 * U, "ledge"},
        {"the same ledge above a smaller step gives no ground", W(11, 1, 1), W(2, 0, 0), 0.0, kFaceLeft,
         W(0.5, 0, 0), {-1, 0, 0}, huge, "ledge"},
        {"falling onto the ramp lands on its surface", W(21.75, 5, 1.75), W(0, -5, 0), 0.0, kFaceTop, W(0, -3, 0),
         {0, 2 / std::sqrt(5.0), -1 / std::sqrt(5.0)}, 2 * U, "ramp"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Result r = Query(row.position, mover, row.move, row.step);
        EXPECT_EQ(row.bits, r.bits);
        ExpectVector(row.allowed, r.move);
        ExpectVector(row.normal, r.normal, 1e-5);
        // DBL_MAX in a row stands for "no ground". It is a marker, not a height to compare with,
        // so the result is checked with IsHugeValue instead of a tolerance.
        if (row.ground == huge)
            EXPECT_TRUE(IsHugeValue(&r.ground)) << r.ground;
        else
            EXPECT_NEAR(row.ground, r.ground, 1e-6);
        if (row.object) {
            // This has to be the fatal form: with an empty list the next line would read past its
            // end.
            ASSERT_EQ(1u, r.objects.size());
            EXPECT_EQ(row.object, std::string(r.objects[0]->GetName()));
        } else {
            EXPECT_TRUE(r.objects.empty());
        }
    }
}

TEST_F(StageQueryTest, TheCameraIsPulledInFrontOfAWallButPassesCameraObjects)
{
    // The camera's wall test: a cube around the look-at point swept towards the eye.
    const double r = 0.25;
    const CDoubleVector size = W(2 * r, 2 * r, 2 * r);
    struct Row {
        const char* what;
        CDoubleVector lookAt;
        BOOL camera;
        CDoubleVector eye;   // where the eye ends
    };
    // The cube reaches 0.25 ahead of the look-at point. From z 2 its front is at 2.25 and the
    // wall's face is at 4, so it travels 1.75 and the eye ends at 3.75, a quarter unit short of
    // the wall. Unhindered, it goes the full 5 to z 7.
    const Row rows[] = {
        {"a wall between look-at and eye", {2, 2, 2}, TRUE, {2, 2, 3.75}},
        {"a wall marked for the camera", {32, 2, 2}, TRUE, {32, 2, 7}},
        {"the same wall blocks other movers", {32, 2, 2}, FALSE, {32, 2, 3.75}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const CDoubleVector wanted = row.lookAt + CDoubleVector(0, 0, 5);
        const CDoubleVector corner = row.lookAt - CDoubleVector(r, r, r);
        const Result hit = Query(corner * U, size, (wanted - row.lookAt) * U, 0.0, row.camera);
        // The cube is centred on the look-at point, so the move allowed to its corner is also the
        // move from look-at to eye. Dividing by U brings it back to world units.
        ExpectVector(row.eye, row.lookAt + hit.move / U);

        // The camera's own query runs on the objects alone.
        CDoubleVector allowed = (wanted - row.lookAt) * U;
        CDoubleVector normal;
        double ground = 0.0;
        root->CollideObjects(corner * U, size, (wanted - row.lookAt) * U, &allowed, &normal, &ground, "", nullptr,
                             row.camera, 0, 0.0);
        ExpectVector(row.eye, row.lookAt + allowed / U);
    }
}

TEST_F(StageQueryTest, ABoxDroppedOntoTheFloorAndPushedIntoTheWallStopsAtBoth)
{
    const CDoubleVector size = W(1, 1, 1);
    CDoubleVector position = W(1, 3, 1);

    // The box's bottom is at y 3 and the floor's top at 1, so it falls 2 of the 4 units.
    Result fall = Query(position, size, W(0, -4, 0), 0.0);
    EXPECT_EQ(kFaceTop, fall.bits);
    ExpectVector(W(0, -2, 0), fall.move);
    ExpectVector(CDoubleVector(0, 1, 0), fall.normal);
    EXPECT_NEAR(1.0 * U, fall.ground, 1e-6);   // the floor's top
    ASSERT_EQ(1u, fall.objects.size());
    EXPECT_EQ("ground", std::string(fall.objects[0]->GetName()));
    // The next sweep starts exactly where this one ended, with the bottom touching the floor. That
    // contact must not hold the box back when it slides sideways, which is why the push reports
    // the wall's face alone.
    position += fall.move;

    Result push = Query(position, size, W(0, 0, 4), 0.0);
    EXPECT_EQ(kFaceFore, push.bits);
    ExpectVector(W(0, 0, 2), push.move);
    ExpectVector(CDoubleVector(0, 0, -1), push.normal);
    position += push.move;
    ExpectVector(W(1, 1, 3), position);

    // Resting there, it neither sinks nor passes the wall.
    Result again = Query(position, size, W(0, -1, 1), 0.0);
    // The move is cut as a whole. Pressed diagonally into floor and wall, the box gets no part of
    // it, not even along one axis.
    ExpectVector(CDoubleVector(0, 0, 0), again.move);
}

// --- How objects and entities decide.

class DecisionTest : public StageQueryTest {
protected:
    void SetUp() override
    {
        StageQueryTest::SetUp();
        TestEntity::Deleted() = 0;
    }
};

TEST_F(DecisionTest, ObjectsAndEntitiesDecideTogether)
{
    const CDoubleVector mover = W(0.5, 1, 0.5);
    const CDoubleVector start = W(1.75, 1, 2);
    const CDoubleVector move = W(0, 0, 3);
    // The wall's top with a step that reaches it.
    const double step = 4.0 * U;

    {
        SCOPED_TRACE("an entity met within the tolerance of the wall: the objects decide");
        // Each entity lives in its own block. The later cases expect not to meet the earlier ones,
        // so an entity has to be out of the tree by the time its block ends.
        TestEntity entity("atWall");
        // The box reaches half a unit from its position, so its near face is 0.0001 collision
        // units in front of the wall's face at 4. Strictly it is the nearer one, but by too little
        // to take the decision from the wall.
        entity.SetFixedPosition(CDoubleVector(2 * U, 2 * U, 4.5 * U - 0.0001));
        entity.RegisterInField();
        Result r = Query(start, mover, move, step);
        EXPECT_EQ(kFaceFore, r.bits);
        ExpectVector(W(0, 0, 1.5), r.move);
        EXPECT_NEAR(4.0 * U, r.ground, 1e-6);
        EXPECT_EQ(&entity, r.entity);   // reported all the same
    }
    {
        SCOPED_TRACE("an entity nearer by more than the tolerance decides, without ground");
        TestEntity entity("near", CDoubleVector(2, 2, 3.5));
        entity.RegisterInField();
        Result r = Query(start, mover, move, step);
        // An entity that decides is answered with 1 and with no ground, even though the step would
        // have reached the wall's top. Its near face is at z 3 and the mover's front at 2.5, so
        // half a unit is allowed.
        EXPECT_EQ(1, r.bits);
        ExpectVector(W(0, 0, 0.5), r.move);
        ExpectVector(CDoubleVector(0, 0, -1), r.normal);
        EXPECT_TRUE(IsHugeValue(&r.ground));
        EXPECT_EQ(&entity, r.entity);
        ASSERT_EQ(1u, r.objects.size());   // the objects met are still listed
    }
    {
        SCOPED_TRACE("the mover itself is never met");
        TestEntity entity("self", CDoubleVector(2, 2, 3.5));
        entity.RegisterInField();
        // The mover is left out by name, not by pointer, so an entity sharing that name would be
        // left out with it.
        Result r = Query(start, mover, move, step, FALSE, "self");
        EXPECT_EQ(kFaceFore, r.bits);
        EXPECT_EQ(nullptr, r.entity);
    }
    {
        SCOPED_TRACE("a ghost never blocks, but a query for ghosts finds it");
        TestEntity ghost("ghost", CDoubleVector(2, 2, 3.5));
        ghost.SetGhost(TRUE);
        ghost.SetMaterial("mist");
        ghost.RegisterInField();
        Result r = Query(start, mover, move, step);
        EXPECT_EQ(kFaceFore, r.bits);
        EXPECT_EQ(nullptr, r.entity);

        std::vector<CEntity*> met;
        CDoubleVector allowed, normal;
        CString text;
        // The last argument asks for ghosts as well. The wall plays no part here, as this query
        // goes to the entities, and the text it fills in is the material of the entity met.
        EXPECT_TRUE(CEntityManager::GetInstance()->HitTestSegment(start, mover, move, kFlags, &allowed, &normal,
                                                                  "", &met, &text, TRUE));
        EXPECT_EQ((std::vector<CEntity*>{&ghost}), met);
        EXPECT_EQ("mist", std::string(text));
        ExpectVector(W(0, 0, 0.5), allowed);
    }
    {
        SCOPED_TRACE("an entity of no clan in the mask is passed");
        TestEntity other("other", CDoubleVector(2, 2, 3.5));
        other.SetClan(0x01);
        other.RegisterInField();
        EXPECT_EQ(kFaceFore, Query(start, mover, move, step).bits);
    }
}

TEST_F(DecisionTest, ShortMovesSnapToNothingAndSwitchedOffObjectsNeverBlock)
{
    const CDoubleVector mover = W(0.5, 1, 0.5);
    // 0.3 collision units before the wall's face.
    const CDoubleVector start(1.75 * U, U, 4 * U - 0.5 * U - 0.3);
    Result r = Query(start, mover, W(0, 0, 1));
    // The contact is still reported although the move was cut to nothing: 0.3 is dropped and 0.6,
    // further down, is kept, so the limit lies between the two.
    EXPECT_EQ(kFaceFore, r.bits);
    ExpectVector(CDoubleVector(0, 0, 0), r.move);

    // 0.6 units before it: kept.
    r = Query(CDoubleVector(start.x, start.y, start.z - 0.3), mover, W(0, 0, 1));
    ExpectVector(CDoubleVector(0, 0, 0.6), r.move, 1e-6);

    // With its collision off, the same wall lets the mover through for the full unit, and no face
    // is reported.
    root->FindObject("wall")->SetCollisionEnabled(FALSE);
    r = Query(start, mover, W(0, 0, 1));
    EXPECT_EQ(0, r.bits);
    ExpectVector(W(0, 0, 1), r.move);
}

// --- Turned objects.

TEST(TurnedObjectTest, TheMoverIsTurnedIntoTheObjectsFrameAndTheNormalBack)
{
    ResetWorld();
    AddDefine("slab", CDoubleVector(0, 0, 0), CDoubleVector(2, 1, 1));
    CCompositeField* root = CCompositeField::GetInstance();
    struct Row {
        const char* what;
        float posture;
        CDoubleVector position;   // world units, mover 0.5 on each side
        CDoubleVector move;
        CDoubleVector allowed;
        CDoubleVector normal;
    };
    // Turned by 90 the slab covers x 50..51, z 48..50; by -90 x 49..50, z 50..52.
    const Row rows[] = {
        {"90, from -x", 90, {48.5, 1.25, 48.75}, {3, 0, 0}, {1, 0, 0}, {-1, 0, 0}},
        {"90, from +x", 90, {52, 1.25, 48.75}, {-3, 0, 0}, {-1, 0, 0}, {1, 0, 0}},
        {"90, from -z", 90, {50.25, 1.25, 46.5}, {0, 0, 3}, {0, 0, 1}, {0, 0, -1}},
        {"90, from +z", 90, {50.25, 1.25, 51}, {0, 0, -3}, {0, 0, -1}, {0, 0, 1}},
        {"-90, from -x", -90, {47.5, 1.25, 50.75}, {3, 0, 0}, {1, 0, 0}, {-1, 0, 0}},
        {"-90, from +x", -90, {51, 1.25, 50.75}, {-3, 0, 0}, {-1, 0, 0}, {1, 0, 0}},
        {"-90, from -z", -90, {49.25, 1.25, 48.5}, {0, 0, 3}, {0, 0, 1}, {0, 0, -1}},
        {"-90, from +z", -90, {49.25, 1.25, 53}, {0, 0, -3}, {0, 0, -1}, {0, 0, 1}},
        {"90, passing beside it", 90, {51.5, 1.25, 46.5}, {0, 0, 3}, {0, 0, 3}, {0, 0, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        root->RemoveAll();
        char posture[64];
        std::snprintf(posture, sizeof posture, "[Posture], 0, %g, 0, ", row.posture);
        // The angle is the middle of the three values and turns the slab about the vertical axis,
        // through its placed corner at (50, 50).
        Add("slab", "slab", 50, 1, 50, posture);
        CDoubleVector allowed, normal;
        // The ground, object list and entity outputs are passed as null here, so Collide has to
        // accept a caller that wants just the move and the normal.
        root->Collide(FALSE, "", row.position * U, W(0.5, 0.5, 0.5), row.move * U, &allowed, &normal, nullptr,
                      kFlags, nullptr, nullptr, 0, 0.0);
        // Turning into the object's frame and back leaves rounding errors, and these lengths run
        // to thousands of collision units. A thousandth of one is still about a quarter of a
        // millionth of a world unit.
        ExpectVector(row.allowed * U, allowed, 1e-3);
        ExpectVector(row.normal, normal, 1e-5);
    }
    ResetWorld();
}

// --- Ground heights.

TEST(GroundHeightTest, TheHigherOfTwoStackedObjectsIsTheGroundWhenTheStepReachesIt)
{
    ResetWorld();
    AddDefine("unit", CDoubleVector(0, 0, 0), CDoubleVector(1, 1, 1));
    CCompositeField* root = CCompositeField::GetInstance();
    Add("lower", "unit", 70, 0, 0);
    Add("upper", "unit", 70, 1, 0);
    struct Row {
        const char* what;
        double step;
        double ground;   // DBL_MAX: none
    };
    // The mover's bottom is at 0.25. The upper top at 2 is 1.75 above it, within a step of 2 but
    // not of 1. In the second row the lower top at 1 would be in reach, yet no ground is given:
    // the highest object met decides, without falling back to a lower one.
    const Row rows[] = {
        {"the step reaches the upper top", 2.0 * U, 2.0 * U},
        {"the upper top is beyond the step", 1.0 * U, DBL_MAX},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<CObjParts*> objects;
        CDoubleVector allowed;
        double ground = 0.0;
        // The mover is 1.5 high and spans y 0.25 to 1.75, so it runs into both boxes at x 70 at
        // once.
        const BYTE bits = root->Collide(FALSE, "", W(68.5, 0.25, 0.25), W(0.5, 1.5, 0.5), W(2, 0, 0), &allowed,
                                        nullptr, &ground, kFlags, &objects, nullptr, 0, row.step);
        EXPECT_EQ(kFaceLeft, bits);
        ExpectVector(W(1, 0, 0), allowed);
        EXPECT_EQ(2u, objects.size());   // both met at the same distance
        if (row.ground == DBL_MAX)
            EXPECT_TRUE(IsHugeValue(&ground)) << ground;
        else
            EXPECT_NEAR(row.ground, ground, 1e-6);
    }
    ResetWorld();
}

// --- Ties.

TEST(TieTest, AtTheSameDistanceTheFirstMetDecidesAndEveryoneMetIsListed)
{
    // The world is reset at the start as well as at the end, since a fatal check that fails leaves
    // the test before its last line.
    ResetWorld();
    AddDefine("unit", CDoubleVector(0, 0, 0), CDoubleVector(1, 1, 1));
    CCompositeField* root = CCompositeField::GetInstance();
    // A diagonal move meets "side" by its -x face and "front" by its -z face after the
    // same distance; only the normal and the face tell them apart.
    const CDoubleVector start = W(200, 0.25, 200);
    const CDoubleVector size = W(1, 0.5, 1);
    // The box covers 200 to 201 on both axes and both faces are at 202, so each is met after 1 of
    // 2 units, halfway along the move. There the box overlaps each obstacle by half a unit on the
    // other axis.
    const CDoubleVector move = W(2, 0, 2);
    const CDoubleVector sideMin(202, 0, 201.5);
    const CDoubleVector frontMin(201.5, 0, 202);
    struct Row {
        bool sideFirst;
        BYTE bits;
        CDoubleVector normal;
    };
    const Row rows[] = {
        {true, kFaceLeft, {-1, 0, 0}},
        {false, kFaceFore, {0, 0, -1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sideFirst ? "side first" : "front first");
        const char* first = row.sideFirst ? "side" : "front";
        const char* second = row.sideFirst ? "front" : "side";
        {
            SCOPED_TRACE("objects");
            root->RemoveAll();
            // The order of adding is the order in which the objects are met, and so what settles
            // the tie.
            for (const char* name : {first, second}) {
                const CDoubleVector& at = std::string(name) == "side" ? sideMin : frontMin;
                Add(name, "unit", at.x, at.y, at.z);
            }
            std::vector<CObjParts*> objects;
            CDoubleVector allowed, normal;
            const BYTE bits = root->Collide(FALSE, "", start, size, move, &allowed, &normal, nullptr, kFlags,
                                            &objects, nullptr, 0, 0.0);
            EXPECT_EQ(row.bits, bits);
            ExpectVector(W(1, 0, 1), allowed);
            ExpectVector(row.normal, normal);
            ASSERT_EQ(2u, objects.size());
            EXPECT_EQ(first, std::string(objects[0]->GetName()));
            EXPECT_EQ(second, std::string(objects[1]->GetName()));
            // Clears the objects away so that the entity half meets nothing but its own two.
            root->RemoveAll();
        }
        {
            SCOPED_TRACE("entities");
            // An entity's box reaches half a unit each way from its position.
            TestEntity side("side", sideMin + CDoubleVector(0.5, 0.5, 0.5));
            TestEntity front("front", frontMin + CDoubleVector(0.5, 0.5, 0.5));
            TestEntity* firstEntity = row.sideFirst ? &side : &front;
            TestEntity* secondEntity = row.sideFirst ? &front : &side;
            // The order of registering settles the tie, not that of construction: "side" is built
            // first in both rows.
            firstEntity->RegisterInField();
            secondEntity->RegisterInField();

            std::vector<CEntity*> met;
            CDoubleVector allowed, normal;
            EXPECT_TRUE(CEntityManager::GetInstance()->HitTestSegment(start, size, move, kFlags, &allowed, &normal,
                                                                      "", &met, nullptr, FALSE));
            EXPECT_EQ((std::vector<CEntity*>{firstEntity, secondEntity}), met);
            ExpectVector(W(1, 0, 1), allowed);
            ExpectVector(row.normal, normal);

            CEntity* hit = nullptr;
            double ground = 5.0;
            // For an entity the answer is 1 whichever face was met, so the normal is what tells
            // the two rows apart. The 5.0 put in beforehand is replaced by the huge value for no
            // ground.
            EXPECT_EQ(1, root->Collide(FALSE, "", start, size, move, &allowed, &normal, &ground, kFlags, nullptr,
                                       &hit, 0, 0.0));
            EXPECT_EQ(firstEntity, hit);
            ExpectVector(row.normal, normal);
            EXPECT_TRUE(IsHugeValue(&ground));
        }
    }
    ResetWorld();
}

// --- Free space.

TEST_F(StageQueryTest, IsSpaceFree)
{
    // Its box covers x 10.5 to 11.5, y 1 to 2 and z 1.5 to 2.5, so it stands on the floor without
    // sinking in.
    TestEntity entity("standing", CDoubleVector(11, 1.5, 2));
    entity.RegisterInField();
    struct Row {
        const char* what;
        CDoubleVector bottomCentre;   // world units
        CDoubleVector size;
        const char* excluded;
        BOOL free;
    };
    // Touching does not count as occupied: a box with its bottom at the floor's top is free, one
    // half a unit lower is not. The space around the entity ends at x 11.75, short of the ledge at
    // 12, so it becomes free once the entity itself is left out.
    const Row rows[] = {
        {"open air", {500, 500, 500}, {1, 1, 1}, "", TRUE},
        {"resting on the floor: touching only", {2, 1, 2}, {1, 1, 1}, "", TRUE},
        {"sunk into the floor", {2, 0.5, 2}, {1, 1, 1}, "", FALSE},
        {"through the wall", {2, 1.5, 4}, {1, 1, 1}, "", FALSE},
        {"around an entity", {11, 1, 2}, {1.5, 1.5, 1.5}, "", FALSE},
        {"around the entity that asks", {11, 1, 2}, {1.5, 1.5, 1.5}, "standing", TRUE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The base and the offset add up to the bottom centre.
        const CDoubleVector offset = W(0, 0.25, 0);
        EXPECT_EQ(row.free, root->IsSpaceFree(row.bottomCentre * U - offset, offset, row.size * U, row.excluded));
    }
}

TEST(SpaceFreeFaceTest, EachOfTheSixFacesIsSweptAcrossTheWholeBox)
{
    ResetWorld();
    CObjPartsDefine* panel = AddDefine("panel", CDoubleVector(0, 0, 0), CDoubleVector(1, 1, 1));
    // The switches belong to the definition's volume, which the objects added from it use, so they
    // are set before each object is added.
    CCollision* volume = panel->GetCollision();
    CCompositeField* root = CCompositeField::GetInstance();
    // The space: x 99..101, y 100..102, z 99..101. A unit volume of which one face alone
    // takes part sits inside it (found only by the sweep across that face), or outside with
    // that face on the space's boundary (touching only: free).
    const CDoubleVector base = W(100, 100, 100);
    const CDoubleVector size = W(2, 2, 2);
    struct Row {
        const char* what;
        int face;
        CDoubleVector outside;   // the volume's corner when it only touches
    };
    const Row rows[] = {
        {"top", CCollision::kSwitchTop, {99.5, 99, 99.5}},
        {"bottom", CCollision::kSwitchBottom, {99.5, 102, 99.5}},
        {"fore", CCollision::kSwitchFore, {99.5, 100.5, 101}},
        {"back", CCollision::kSwitchBack, {99.5, 100.5, 98}},
        {"left", CCollision::kSwitchLeft, {101, 100.5, 99.5}},
        {"right", CCollision::kSwitchRight, {98, 100.5, 99.5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Leaves one face on and turns off the others, together with the shape switches that come
        // after them. Any switch before kSwitchTop keeps its value.
        for (int which = CCollision::kSwitchTop; which < CCollision::kSwitchCount; ++which)
            volume->SetSwitch(which, which == row.face ? 1 : 0);
        root->RemoveAll();
        Add("inside", "panel", 99.5, 100.5, 99.5);
        EXPECT_FALSE(root->IsSpaceFree(base, CDoubleVector(), size, ""));
        // The exclusion by name works for objects as it does for entities.
        EXPECT_TRUE(root->IsSpaceFree(base, CDoubleVector(), size, "inside"));
        root->RemoveAll();
        Add("outside", "panel", row.outside.x, row.outside.y, row.outside.z);
        // In the "top" row the volume spans y 99 to 100 and the space starts at 100, so the one
        // active face lies exactly on the boundary and must not count as a hit.
        EXPECT_TRUE(root->IsSpaceFree(base, CDoubleVector(), size, ""));
    }
    ResetWorld();
}

}  // namespace

// The root's box (0 to 1024 after a map load) is only the map's nominal extent: a floor
// placed below and before it still holds what falls onto it, and is still found.
TEST(OutsideRootTest, AFloorOutsideTheRootsNominalBoxStillCollides)
{
    ResetWorld();
    CCompositeField* root = CCompositeField::GetInstance();
    root->LoadObjectFile(TARVIN_FIXTURES "/world/collide_outside_root.map");
    ASSERT_NE(nullptr, root->FindObject("low"));

    CDoubleVector move, normal;
    double ground = 0.0;
    std::vector<CObjParts*> objects;
    CEntity* entity = nullptr;
    // The box starts with its bottom at y 1 and asks for 6 units down, well past the floor, so a
    // floor that was skipped would show as the full move.
    const BYTE bits = root->Collide(FALSE, "", W(-7, 1, -7), W(1, 1, 1), W(0, -6, 0), &move, &normal, &ground,
                                    kFlags, &objects, &entity, 0, 0.0);
    EXPECT_EQ(kFaceTop, bits);
    ExpectVector(W(0, -2, 0), move);   // onto the floor's top at y = -1
    ASSERT_EQ(1u, objects.size());
    EXPECT_EQ("low", std::string(objects[0]->GetName()));

    std::vector<CObjParts*> inBox;
    const int force = 1;
    // This query takes its corners in world units, unlike Collide, and lies entirely at negative x
    // and z, outside the root's nominal box.
    root->CollectObjectsInBox(CDoubleVector(-8, -3, -8), CDoubleVector(-7, 0, -7), &force, &inBox, 0, nullptr);
    ASSERT_EQ(1u, inBox.size());
    EXPECT_EQ("low", std::string(inBox[0]->GetName()));
    ResetWorld();
}
