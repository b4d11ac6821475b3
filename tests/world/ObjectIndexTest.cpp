// The object tree's queries look only at the objects its nodes' indexes find near the query
// box, and the movement sweeps from the root only at those the grid of the tree's objects
// finds there; they must answer exactly as when every object of the nodes reached is
// tested: the same face bits, allowed move, normal, ground and objects listed in the same
// order, on generated stages of boxes and shaped volumes, straddling, slanted, duplicated
// and switched off, and after every kind of change of an object's bounds.

#include "core/CDoubleVector.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/world/FieldTestSupport.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace field_test;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr double U = 4096.0;

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameBits(const CDoubleVector& a, const CDoubleVector& b)
{
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

CCompositeField* Root()
{
    return CCompositeField::GetInstance();
}

// --- The four queries, each answered with the index or with the plain scan.

struct SweepQuery {
    CDoubleVector position, size, move;   // collision units
    std::string excluded;
    BOOL camera;
    int force;
    double stepHeight;
};

struct SweepAnswer {
    BYTE bits = 0;
    CDoubleVector move, normal;
    double ground = 0.0;
    std::vector<CObjParts*> objects;
};

// The ways a sweep finds the objects to test.
enum class Way { PlainScan, NodeIndex, Grid };

SweepAnswer Sweep(const SweepQuery& q, Way way)
{
    Root()->SetObjectIndex(way != Way::PlainScan);
    Root()->SetObjectGrid(way == Way::Grid);
    SweepAnswer a;
    // Seeded with values a sweep that hits nothing leaves alone.
    a.move = CDoubleVector(7, 7, 7);
    a.normal = CDoubleVector(5, 5, 5);
    a.ground = 123.0;
    a.bits = Root()->CollideObjects(q.position, q.size, q.move, &a.move, &a.normal, &a.ground, q.excluded.c_str(),
                                    &a.objects, q.camera, q.force, q.stepHeight);
    Root()->SetObjectIndex(TRUE);
    Root()->SetObjectGrid(TRUE);
    return a;
}

SweepAnswer Sweep(const SweepQuery& q, BOOL index)
{
    return Sweep(q, index ? Way::Grid : Way::PlainScan);
}

struct BoxQuery {
    CDoubleVector lo, hi;   // world units
    int force;              // -1: no force given
};

struct BoxAnswer {
    BOOL any = FALSE;
    CDoubleVector normal;
    std::vector<CObjParts*> objects;
};

BoxAnswer Overlaps(const BoxQuery& q, BOOL index)
{
    Root()->SetObjectIndex(index);
    BoxAnswer a;
    const int force = q.force;
    a.any = Root()->CollectObjectsInBox(q.lo, q.hi, q.force < 0 ? nullptr : &force, &a.objects, 0, &a.normal);
    Root()->SetObjectIndex(TRUE);
    return a;
}

BoxAnswer AreaHits(const BoxQuery& q, BOOL index)
{
    Root()->SetObjectIndex(index);
    BoxAnswer a;
    a.any = Root()->CollectAreaHits(q.lo, q.hi, &a.objects);
    Root()->SetObjectIndex(TRUE);
    return a;
}

struct ShadeAnswer {
    BYTE bits = 0;
    CDoubleVector move;
    CObjParts* object = nullptr;
};

ShadeAnswer Shade(const CDoubleVector& start, const CDoubleVector& segment, BOOL index)
{
    Root()->SetObjectIndex(index);
    ShadeAnswer a;
    a.move = CDoubleVector(7, 7, 7);
    a.bits = Root()->PickupShadeNode(start, segment, &a.move, &a.object);
    Root()->SetObjectIndex(TRUE);
    return a;
}

// --- A generated stage.

// Volumes of every shape, long ones that straddle many splits, ones set off from their
// object's position, one with a wide function area, a flat one and implicit map pieces.
void AddDefines()
{
    AddDefine("box", CDoubleVector(0, 0, 0), CDoubleVector(1, 1, 1));
    AddDefine("crate", CDoubleVector(-0.6, 0, -0.6), CDoubleVector(1.2, 0.8, 1.2));
    AddDefine("wall", CDoubleVector(0, 0, 0), CDoubleVector(4, 3, 0.25));
    AddDefine("longwall", CDoubleVector(0, 0, -0.25), CDoubleVector(30, 2, 0.5));
    AddDefine("pillar", CDoubleVector(-0.25, 0, -0.25), CDoubleVector(0.5, 12, 0.5));
    AddDefine("set_off", CDoubleVector(3, 0.5, -2), CDoubleVector(1, 1, 1));
    AddDefine("flat", CDoubleVector(0, 0, 0), CDoubleVector(2, 0, 2));
    AddDefine("tiny", CDoubleVector(0, 0, 0), CDoubleVector(0.01, 0.01, 0.01));
    AddDefine("slope", CDoubleVector(0, 0, 0), CDoubleVector(2, 1, 3), "Slope");
    AddDefine("roofslope", CDoubleVector(0, 1, 0), CDoubleVector(2, 1, 2), "RoofSlope");
    AddDefine("mountain", CDoubleVector(-1, 0, -1), CDoubleVector(2, 1.5, 2), "Mountain");
    AddDefine("cornertop", CDoubleVector(0, 0, 0), CDoubleVector(2, 2, 2), "CornerTop");
    AddDefine("cornerbottom", CDoubleVector(0, 0, 0), CDoubleVector(2, 2, 2), "CornerBottom");
    AddDefine("triangulpil", CDoubleVector(0, 0, 0), CDoubleVector(2, 1, 2), "Triangulpil");
    AddDefine("roofmountain", CDoubleVector(-1, 0, -1), CDoubleVector(2, 1, 2), "RoofMountain");
    CObjPartsDefine* area = AddDefine("area", CDoubleVector(0, 0, 0), CDoubleVector(1, 1, 1));
    area->GetCollision()->SetFunctionAreaOffset(CDoubleVector(-2, 0, -2));
    area->GetCollision()->SetFunctionAreaSizeVector(CDoubleVector(5, 2, 5));
}

const char* const kKinds[] = {"box",   "box",         "crate",          "crate",     "wall",     "wall",
                              "longwall", "pillar",   "set_off",        "flat",      "tiny",     "slope",
                              "roofslope", "mountain", "cornertop",     "cornerbottom", "triangulpil",
                              "roofmountain", "area", "area",           "floor/4x4", "wall/4x3", "nothing"};

constexpr double kSpan = 80.0;   // the stage's side

class ObjectIndexTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ResetWorld();
        AddDefines();
    }
    void TearDown() override
    {
        Root()->SetObjectIndex(TRUE);
        ResetWorld();
    }

    // `count` objects over the stage: a third at a slant, a sixth turned by quarter turns,
    // some left in the root (not arranged by area), some marked for the camera, some
    // duplicates of the one before; then filed, and some switched off.
    void MakeStage(int count)
    {
        std::uniform_real_distribution<double> across(0.0, kSpan);
        std::uniform_real_distribution<double> height(0.0, 4.0);
        std::uniform_int_distribution<int> kind(0, static_cast<int>(std::size(kKinds)) - 1);
        std::uniform_real_distribution<double> anyAngle(-180.0, 180.0);
        std::uniform_int_distribution<int> percent(0, 99);
        const double quarter[] = {90.0, -90.0, 180.0};
        std::string last;
        for (int i = 0; i < count; ++i) {
            std::string more;
            const int turn = percent(random);
            double angle = 0.0;
            if (turn < 33)
                angle = anyAngle(random);
            else if (turn < 50)
                angle = quarter[turn % 3];
            char posture[96];
            std::snprintf(posture, sizeof posture, "[Posture], 0, %.3f, 0, ", angle);
            more += posture;
            if (percent(random) < 15)
                more += "[AreaDisposeArrange], FALSE, ";
            if (percent(random) < 10)
                more += "[Camera], TRUE, ";
            const std::string name = "o" + std::to_string(i);
            if (!last.empty() && percent(random) < 5) {
                // The same volume at the same place: ties between equal contacts.
                CFurniture* copy = MakeObject(last);
                copy->SetName(name.c_str());
                Root()->AddObject(copy);
                continue;
            }
            CDoubleVector at(across(random), height(random), across(random));
            if (turn >= 33 && percent(random) < 50)
                at = Snapped(at);
            last = Line(name.c_str(), kKinds[kind(random)], at.x, at.y, at.z, more);
            Root()->AddObject(MakeObject(last));
        }
        Root()->Rebuild();
        std::vector<CObjParts*> all = Objects();
        for (CObjParts* object : all) {
            // An object whose definition runs no function starts inactive.
            if (percent(random) < 60)
                object->SetActive(TRUE);
            const int what = percent(random);
            if (what < 4)
                object->SetCollisionEnabled(FALSE);
            else if (what < 8)
                object->SetActive(FALSE);
            else if (what < 11)
                object->SetEditorHidden(TRUE);
            else if (what < 14)
                object->SetAreaHitCollision(FALSE);
        }
    }

    std::vector<CObjParts*> Objects() const
    {
        std::vector<CObjParts*> all;
        Root()->CollectAllObjects(all);
        return all;
    }

    CObjParts* AnyObject()
    {
        const std::vector<CObjParts*> all = Objects();
        return all[std::uniform_int_distribution<size_t>(0, all.size() - 1)(random)];
    }

    // On the half-unit grid: faces meet exactly.
    static CDoubleVector Snapped(const CDoubleVector& v)
    {
        return CDoubleVector(std::round(v.x * 2.0) * 0.5, std::round(v.y * 2.0) * 0.5, std::round(v.z * 2.0) * 0.5);
    }

    // Anywhere on the stage, or (every other time) near an object, most often one of the
    // root's own, where the queries meet many of the objects of an indexed node.
    CDoubleVector Anywhere()
    {
        std::uniform_real_distribution<double> across(-2.0, kSpan + 2.0);
        std::uniform_real_distribution<double> height(-1.0, 6.0);
        std::uniform_real_distribution<double> near(-3.0, 3.0);
        const int where = std::uniform_int_distribution<int>(0, 3)(random);
        if (where < 2)
            return CDoubleVector(across(random), height(random), across(random));
        const std::vector<CObjParts*>& own = Root()->GetObjects();
        const CObjParts* object = where == 2 && !own.empty()
                                      ? own[std::uniform_int_distribution<size_t>(0, own.size() - 1)(random)]
                                      : AnyObject();
        return object->GetPosition() + CDoubleVector(near(random), near(random) * 0.5, near(random));
    }

    // Movers of a living's size, thin faces (as IsSpaceFree sweeps), large and tiny boxes;
    // still, short, long and falling moves; with and without an excluded name, the camera's
    // and forced tests and a step height.
    SweepQuery MakeSweep()
    {
        const CDoubleVector sizes[] = {{0.5, 1.5, 0.5}, {1, 0, 1}, {0, 2, 1}, {5, 5, 5}, {0.01, 0.01, 0.01}};
        std::uniform_int_distribution<int> pick(0, 4);
        std::uniform_real_distribution<double> shortStep(-0.6, 0.6);
        std::uniform_real_distribution<double> longStep(-20.0, 20.0);
        SweepQuery q;
        q.position = Anywhere() * U;
        q.size = sizes[pick(random)] * U;
        switch (pick(random)) {
        case 0: q.move = CDoubleVector(); break;
        case 1:
        case 2: q.move = CDoubleVector(shortStep(random), shortStep(random), shortStep(random)) * U; break;
        case 3: q.move = CDoubleVector(longStep(random), longStep(random) * 0.2, longStep(random)) * U; break;
        default: q.move = CDoubleVector(0, -5, 0) * U; break;
        }
        if (pick(random) < 2) {
            // From the grid along one axis, ending on a face of the grid, just short of one
            // or just past one: the contacts the swept tests accept within their tolerance.
            q.position = Snapped(q.position / U) * U;
            q.size = Snapped(q.size / U) * U;
            const double ends[] = {1.0, 1.0 - 4e-5, 1.0 + 4e-5, 1.0 - 1e-3};
            const double length = std::round(longStep(random) * 0.5) * ends[pick(random) % 4];
            const CDoubleVector axes[] = {{length, 0, 0}, {0, length, 0}, {0, 0, length}};
            q.move = axes[pick(random) % 3] * U;
        }
        q.excluded = pick(random) == 0 ? std::string(AnyObject()->GetName().GetString()) : std::string();
        q.camera = pick(random) < 2;
        q.force = pick(random) == 0 ? 1 : 0;
        q.stepHeight = pick(random) < 2 ? 0.25 * U : 0.0;
        return q;
    }

    BoxQuery MakeBox()
    {
        std::uniform_real_distribution<double> extent(0.0, 6.0);
        const CDoubleVector lo = Anywhere();
        const CDoubleVector hi = lo + CDoubleVector(extent(random), extent(random) * 0.5, extent(random));
        const int forces[] = {-1, 0, 1};
        return {lo, hi, forces[std::uniform_int_distribution<int>(0, 2)(random)]};
    }

    // Every query kind from many places, each answered both ways; the answers must agree
    // to the bit. The index must have been used and have spared tests.
    void ExpectSameAnswers(const std::string& where)
    {
        SCOPED_TRACE(where);
        const size_t buildsBefore = Root()->GetObjectIndexBuilds();
        size_t testedPlain = 0, testedIndexed = 0, testedGrid = 0;
        for (int i = 0; i < 300; ++i) {
            const SweepQuery q = MakeSweep();
            Root()->ClearQueryVisits();
            const SweepAnswer plain = Sweep(q, Way::PlainScan);
            testedPlain += Root()->GetQueryObjectVisits();
            for (Way way : {Way::NodeIndex, Way::Grid}) {
                SCOPED_TRACE(way == Way::Grid ? "grid" : "node index");
                Root()->ClearQueryVisits();
                const SweepAnswer other = Sweep(q, way);
                (way == Way::Grid ? testedGrid : testedIndexed) += Root()->GetQueryObjectVisits();
                ASSERT_EQ(plain.bits, other.bits) << "sweep " << i;
                ASSERT_TRUE(SameBits(plain.move, other.move)) << "sweep " << i;
                ASSERT_TRUE(SameBits(plain.normal, other.normal)) << "sweep " << i;
                ASSERT_TRUE(SameBits(plain.ground, other.ground)) << "sweep " << i;
                ASSERT_EQ(plain.objects, other.objects) << "sweep " << i;
            }
        }
        for (int i = 0; i < 150; ++i) {
            const BoxQuery q = MakeBox();
            const BoxAnswer plain = Overlaps(q, FALSE);
            const BoxAnswer indexed = Overlaps(q, TRUE);
            ASSERT_EQ(plain.any, indexed.any) << "overlap " << i;
            ASSERT_TRUE(SameBits(plain.normal, indexed.normal)) << "overlap " << i;
            ASSERT_EQ(plain.objects, indexed.objects) << "overlap " << i;
            const BoxAnswer plainArea = AreaHits(q, FALSE);
            const BoxAnswer indexedArea = AreaHits(q, TRUE);
            ASSERT_EQ(plainArea.any, indexedArea.any) << "area " << i;
            ASSERT_EQ(plainArea.objects, indexedArea.objects) << "area " << i;
        }
        std::uniform_real_distribution<double> slant(-0.3, 0.3);
        std::uniform_real_distribution<double> reach(1.0, 8.0);
        for (int i = 0; i < 150; ++i) {
            const CDoubleVector start = Anywhere() + CDoubleVector(0, 2, 0);
            const CDoubleVector segment(slant(random), -reach(random), slant(random));
            const ShadeAnswer plain = Shade(start, segment, FALSE);
            const ShadeAnswer indexed = Shade(start, segment, TRUE);
            ASSERT_EQ(plain.bits, indexed.bits) << "shade " << i;
            ASSERT_TRUE(SameBits(plain.move, indexed.move)) << "shade " << i;
            ASSERT_EQ(plain.object, indexed.object) << "shade " << i;
        }
        EXPECT_GT(Root()->GetObjectIndexBuilds(), buildsBefore);
        EXPECT_LT(testedIndexed * 2, testedPlain);
        EXPECT_LT(testedGrid * 2, testedPlain);
    }

    // Two leaves of two unit objects each (of the definition `define`), at x 0 and 3 and at
    // x 100 and 110, in a tree of `level` levels; the root keeps none.
    void TwoLeavesOfTwoUnits(int level = 2, const char* define = "unit")
    {
        CCheat::GetInstance()->SetValue(CheatId::VISIBLEFIELDCONPOSITELEVEL, level);
        AddDefine(define, CDoubleVector(0, 0, 0), CDoubleVector(1, 1, 1));
        Add("a0", define, 0, 0, 0);
        Add("a1", define, 3, 0, 0);
        Add("c0", define, 100, 0, 0);
        Add("c1", define, 110, 0, 0);
        Root()->Rebuild();
    }

    std::mt19937 random{20240611u};
};

TEST_F(ObjectIndexTest, QueriesAnswerAsThePlainScanThroughEveryChangeOfTheStage)
{
    MakeStage(700);
    ExpectSameAnswers("as filed");
    EXPECT_GT(Root()->GetObjectGridBuilds(), 0u);

    std::uniform_real_distribution<double> nudge(-3.0, 3.0);
    std::uniform_real_distribution<double> anyAngle(-180.0, 180.0);
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"objects placed elsewhere, left in their nodes",
         [&] {
             for (int i = 0; i < 40; ++i) {
                 CObjParts* object = AnyObject();
                 object->SetPosition(object->GetPosition() + CDoubleVector(nudge(random), 0, nudge(random)));
             }
         }},
        {"objects moved by a script, left in their nodes",
         [&] {
             for (int i = 0; i < 40; ++i) {
                 CObjParts* object = AnyObject();
                 object->SetCurrentPosition(object->GetPosition() + CDoubleVector(nudge(random), 0, nudge(random)));
             }
         }},
        {"objects turned",
         [&] {
             for (int i = 0; i < 40; ++i)
                 AnyObject()->SetPostureY(static_cast<float>(i % 4 == 0 ? 90.0 : anyAngle(random)));
         }},
        {"objects moved and re-filed",
         [&] {
             for (int i = 0; i < 40; ++i)
                 AnyObject()->MoveBy(CDoubleVector(nudge(random), nudge(random) * 0.2, nudge(random)), "Force");
         }},
        {"objects back at their stored places",
         [&] {
             for (int i = 0; i < 40; ++i)
                 AnyObject()->Reset();
         }},
        {"definitions resized, set off and given other areas",
         [&] {
             CObjPartsManager* defines = CObjPartsManager::GetInstance();
             defines->GetStageDefineAt(0)->GetCollision()->SetSizeVector(CDoubleVector(2.5, 1, 0.5));
             defines->GetStageDefineAt(2)->GetCollision()->SetOffset(CDoubleVector(-3, 0, 1));
             defines->GetStageDefineAt(1)->GetCollision()->SetFunctionAreaOffset(CDoubleVector(-1, 0, -1));
             defines->GetStageDefineAt(1)->GetCollision()->SetFunctionAreaSizeVector(CDoubleVector(6, 1, 6));
         }},
        {"a definition given another shape",
         [&] {
             CObjPartsDefine* define = CObjPartsManager::GetInstance()->GetStageDefineAt(3);
             define->SetCollisionType("Slope");
             define->GetCollision()->SetSizeVector(CDoubleVector(6, 2, 6));
         }},
        {"objects given other definitions",
         [&] {
             for (int i = 0; i < 40; ++i)
                 AnyObject()->SetDefineName(kKinds[i % std::size(kKinds)]);
         }},
        {"objects deleted and detached, some filed again in the root",
         [&] {
             for (int i = 0; i < 30; ++i) {
                 CObjParts* object = AnyObject();
                 if (i % 2 == 0) {
                     Root()->DeleteObject(object);
                 } else {
                     ASSERT_TRUE(Root()->DetachObject(object));
                     object->SetPosition(Anywhere());
                     Root()->AddObject(object);
                 }
             }
         }},
        {"every object re-filed", [&] { Root()->RelocateAllObjects(); }},
        {"nodes below the root's children moved off their parents' boxes",
         [&] {
             // A sweep reaches such a node only where it also reaches every node above.
             for (CCompositeField* node = Root()->GetFirstChild(); node != nullptr; node = node->GetSecondChild()) {
                 if (CCompositeField* low = node->GetFirstChild())
                     low->SetOrigin(low->GetOrigin() + CDoubleVector(nudge(random), 0.5, nudge(random)));
             }
         }},
        {"a subtree rebuilt", [&] { Root()->GetSecondChild()->Rebuild(); }},
        {"the tree rebuilt", [&] { Root()->Rebuild(); }},
        {"the tree saved and loaded",
         [&] {
             CMemFile file;
             {
                 CArchive store(&file, CArchive::store);
                 ASSERT_TRUE(Root()->Serialize(store));
             }
             CMemFile in(file.Data());
             CArchive load(&in, CArchive::load);
             ASSERT_TRUE(Root()->Serialize(load));
         }},
        {"the definitions loaded again in another order",
         [&] {
             CObjPartsManager::GetInstance()->RemoveAllDefines();
             AddDefine("bigbox", CDoubleVector(-1, 0, -1), CDoubleVector(3, 2, 3));
             AddDefines();
         }},
        {"a definition renamed",
         [&] {
             // Objects that look their definition up by name again find the other one.
             CObjPartsManager::GetInstance()->GetStageDefineAt(0)->SetName("crate");
             for (int i = 0; i < 60; ++i)
                 AnyObject()->Reset();
         }},
    };
    for (const Change& change : changes) {
        change.apply();
        if (HasFatalFailure())
            return;
        ExpectSameAnswers(change.what);
        if (HasFatalFailure())
            return;
    }
}

// The volumes' swept tests meet a mover a little beyond the boxes they are given (their
// tolerances), and a mover turned into the frame of an object at a slant is a box of other
// proportions: contacts the index must not lose although the query box and the object's
// bounds do not meet.
TEST_F(ObjectIndexTest, ContactsBeyondTheBoundsAreFoundAsByThePlainScan)
{
    struct Row {
        const char* what;
        CDoubleVector volumeSize;
        double angle;
        SweepQuery sweep;   // world units here
    };
    const Row rows[] = {
        {"a mover beside a box at a slant", {1, 1, 1}, 45.0,
         {{1, 0, 1.2}, {3, 1, 2}, {-2, 0, 0}, "", FALSE, 0, 0.0}},
        {"a long move ending short of a face by less than the tolerance", {1, 1, 1}, 0.0,
         {{-20.5, 0, 0.25}, {0.5, 1, 0.5}, {20 * (1 - 1e-4), 0, 0}, "", FALSE, 0, 0.0}},
        {"a small mover standing off a large face by less than the tolerance", {300, 1, 1}, 0.0,
         {{-0.04, 0.5, 0.5}, {0.01, 0.01, 0.01}, {0.001, 0, 0}, "", FALSE, 0, 0.0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ResetWorld();
        AddDefine("filler", CDoubleVector(0, 0, 0), CDoubleVector(1, 1, 1));
        AddDefine("volume", CDoubleVector(0, 0, 0), row.volumeSize);
        for (int i = 0; i < 12; ++i) {
            const std::string name = "f" + std::to_string(i);
            Add(name.c_str(), "filler", i * 7.0, 0, 50, "[AreaDisposeArrange], FALSE, ");
        }
        char posture[64];
        std::snprintf(posture, sizeof posture, "[Posture], 0, %g, 0, ", row.angle);
        CFurniture* object = Add("object", "volume", 0, 0, 0, std::string(posture) + "[AreaDisposeArrange], FALSE, ");
        Root()->Rebuild();
        SweepQuery q = row.sweep;
        q.position *= U;
        q.size *= U;
        q.move *= U;
        // Far away: the root's index is built and in use.
        SweepQuery away = q;
        away.position = CDoubleVector(40, 20, 40) * U;
        for (int i = 0; i < 3; ++i)
            Sweep(away, TRUE);
        const size_t builds = Root()->GetObjectIndexBuilds();

        const SweepAnswer plain = Sweep(q, FALSE);
        ASSERT_NE(0, plain.bits);
        ASSERT_EQ(std::vector<CObjParts*>{object}, plain.objects);
        for (Way way : {Way::NodeIndex, Way::Grid}) {
            SCOPED_TRACE(way == Way::Grid ? "grid" : "node index");
            const SweepAnswer indexed = Sweep(q, way);
            EXPECT_EQ(builds, Root()->GetObjectIndexBuilds());
            EXPECT_EQ(plain.bits, indexed.bits);
            EXPECT_TRUE(SameBits(plain.move, indexed.move));
            EXPECT_TRUE(SameBits(plain.normal, indexed.normal));
            EXPECT_EQ(plain.objects, indexed.objects);
        }
    }
}

// The sweep passes a child by a copy of the child's box that the root keeps; a child
// whose box changed (reset and given an object, moved and given one, loaded from another
// subtree's record) must be reached where it is now. Four objects split the root in two
// children shrunk to their objects, x 0 to 4 and 100 to 111; the second's box is then
// changed to reach the spot x 200 to 201, where an object of it stands.
TEST_F(ObjectIndexTest, AChildWhoseBoxChangedIsReachedWhereItIsNow)
{
    const SweepQuery fall{CDoubleVector(200.25, 3, 0.25) * U, CDoubleVector(0.5, 0.5, 0.5) * U,
                          CDoubleVector(0, -3, 0) * U, "", FALSE, 0, 0.0};
    // The record of a tree whose only object stands on the spot.
    Add("there", "box", 200, 0, 0);
    Root()->Rebuild();
    CMemFile file;
    {
        CArchive store(&file, CArchive::store);
        ASSERT_TRUE(Root()->Serialize(store));
    }
    const std::vector<BYTE> record = file.Data();

    struct Row {
        const char* what;
        std::function<void(CCompositeField*)> change;
    };
    const Row rows[] = {
        {"reset, then given an object",
         [](CCompositeField* leaf) {
             leaf->ResetBounds(CDoubleVector(195, 0, -5), CDoubleVector(10, 10, 10));
             ASSERT_TRUE(leaf->PlaceObject(MakeObject(Line("there", "box", 200, 0, 0))));
         }},
        {"moved, then given an object",
         [](CCompositeField* leaf) {
             leaf->SetOrigin(CDoubleVector(199, 0, 0));
             leaf->AddObject(MakeObject(Line("there", "box", 200, 0, 0)));
         }},
        {"loaded from the record of a subtree there",
         [&](CCompositeField* leaf) {
             CMemFile in(record);
             CArchive load(&in, CArchive::load);
             ASSERT_TRUE(leaf->Serialize(load));
         }},
    };
    const SweepQuery onA{CDoubleVector(0.25, 3, 0.25) * U, CDoubleVector(0.5, 0.5, 0.5) * U,
                         CDoubleVector(0, -3, 0) * U, "", FALSE, 0, 0.0};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ResetWorld();
        TwoLeavesOfTwoUnits(1, "box");
        CCompositeField* leaf = Root()->GetSecondChild();
        ASSERT_NE(nullptr, leaf);
        ASSERT_EQ(111.0, leaf->GetOrigin().x + leaf->GetSize().x);
        // The copies are taken, and the spot is away from both leaves.
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(0, Sweep(fall, TRUE).bits);
            ASSERT_EQ(1u, Sweep(onA, TRUE).objects.size());
        }
        row.change(leaf);
        if (HasFatalFailure())
            return;
        const SweepAnswer plain = Sweep(fall, FALSE);
        ASSERT_EQ(1u, plain.objects.size());
        EXPECT_EQ("there", std::string(plain.objects[0]->GetName().GetString()));
        EXPECT_EQ(plain.objects, Sweep(fall, Way::NodeIndex).objects);
        EXPECT_EQ(plain.objects, Sweep(fall, Way::Grid).objects);
    }
}

// The copies of the nodes' boxes the sweep runs down are in single precision, rounded
// outwards; where a node's box ends between two single values, a sweep that just touches
// it reaches the node (and tests its objects) and one a double step beyond does not. Two
// leaves of two objects each (the root keeps none); the second's box (its objects' bounds,
// x 100 to 111) is moved up by a millionth, so that in collision units both its ends lie
// between single values. On either end, the sweep whose edge is on it visits one node more
// (the leaf) than the one whose edge is a step beyond. (The ways that walk the cards.)
TEST_F(ObjectIndexTest, ASweepJustTouchingANodesBoxReachesItAndOneBeyondDoesNot)
{
    TwoLeavesOfTwoUnits();
    CCompositeField* leaf = Root()->GetSecondChild();
    ASSERT_NE(nullptr, leaf);
    ASSERT_EQ(nullptr, leaf->GetFirstChild());
    leaf->SetOrigin(leaf->GetOrigin() + CDoubleVector(1e-6, 0, 0));
    ASSERT_TRUE(Root()->GetObjects().empty());
    const double lo = leaf->GetOrigin().x * U;
    const double hi = (leaf->GetOrigin().x + leaf->GetSize().x) * U;
    ASSERT_NE(lo, static_cast<double>(static_cast<float>(lo)));
    ASSERT_NE(hi, static_cast<double>(static_cast<float>(hi)));
    const CDoubleVector size(0.5 * U, 0.5 * U, 0.5 * U);
    const CDoubleVector move(0, -0.1 * U, 0);

    // The nodes a sweep visits whose box ends on x at `edge`: its lower end there for the
    // box's upper end, else its upper end.
    const auto visits = [&](double edge, bool upper, Way way) {
        const double x = upper ? edge : edge - size.x;
        EXPECT_EQ(edge, upper ? x : x + size.x);
        Root()->ClearQueryVisits();
        Sweep({CDoubleVector(x, 0.25 * U, 0.25 * U), size, move, "", FALSE, 0, 0.0}, way);
        return Root()->GetQueryNodeVisits();
    };
    struct Row {
        const char* what;
        double edge;
        double beyond;
        bool upper;
    };
    const Row rows[] = {
        {"the upper end", hi, std::nextafter(hi, 1e300), true},
        {"the lower end", lo, std::nextafter(lo, -1e300), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (Way way : {Way::NodeIndex, Way::PlainScan}) {
            // Twice: the second sweeps run on the copies the first ones took.
            for (int pass = 0; pass < 2; ++pass)
                EXPECT_EQ(visits(row.beyond, row.upper, way) + 1, visits(row.edge, row.upper, way));
        }
    }
}

// The grid finds objects by their own bounds; an object near a sweep is tested only where
// the sweep reaches the object's node, as a walk down the tree would. The second leaf's box
// is set to end a millionth inside its two objects' bounds (x 100 to 101 and 110 to 111),
// between single values: a sweep just touching an end of it overlaps an object and tests
// it; one a double step beyond overlaps the object as much, but reaches neither the node
// nor the object, whatever the way.
TEST_F(ObjectIndexTest, AnObjectIsTestedOnlyWhereTheSweepReachesItsNode)
{
    TwoLeavesOfTwoUnits();
    CCompositeField* leaf = Root()->GetSecondChild();
    ASSERT_NE(nullptr, leaf);
    leaf->ResetBounds(CDoubleVector(100 + 1e-6, -1, -1), CDoubleVector(11 - 2e-6, 3, 3));
    leaf->AddObject(MakeObject(Line("c0", "unit", 100, 0, 0)));
    leaf->AddObject(MakeObject(Line("c1", "unit", 110, 0, 0)));
    ASSERT_TRUE(Root()->GetObjects().empty());
    const double lo = leaf->GetOrigin().x * U;
    const double hi = (leaf->GetOrigin().x + leaf->GetSize().x) * U;
    ASSERT_NE(lo, static_cast<double>(static_cast<float>(lo)));
    ASSERT_NE(hi, static_cast<double>(static_cast<float>(hi)));
    const CDoubleVector size(0.5 * U, 0.5 * U, 0.5 * U);
    const CDoubleVector move(0, -0.1 * U, 0);

    struct Row {
        const char* what;
        double x;        // the sweep's lower end
        bool reached;
    };
    const Row rows[] = {
        {"on the lower end", lo - size.x, true},
        {"a step below the lower end", std::nextafter(lo, -1e300) - size.x, false},
        {"on the upper end", hi, true},
        {"a step above the upper end", std::nextafter(hi, 1e300), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const SweepQuery q{CDoubleVector(row.x, 0.25 * U, 0.25 * U), size, move, "", FALSE, 0, 0.0};
        ASSERT_EQ(row.reached, q.position.x <= hi && q.position.x + size.x >= lo);
        const SweepAnswer plain = Sweep(q, Way::PlainScan);
        // Twice: the grid is made at the first sweep.
        for (int pass = 0; pass < 2; ++pass) {
            for (Way way : {Way::NodeIndex, Way::Grid}) {
                SCOPED_TRACE(way == Way::Grid ? "grid" : "node index");
                Root()->ClearQueryVisits();
                const SweepAnswer other = Sweep(q, way);
                EXPECT_EQ(row.reached, Root()->GetQueryObjectVisits() > 0);
                EXPECT_EQ(plain.bits, other.bits);
                EXPECT_TRUE(SameBits(plain.move, other.move));
                EXPECT_EQ(plain.objects, other.objects);
            }
        }
    }
}

// A small stage where the fault shows: boxes in the root's own list (twelve, which the
// root indexes, or one, where it keeps only their reach) and an object away from the spot
// the query sweeps. Each row first has the index built and used without a hit there, then
// changes the object's bounds so that it reaches the spot, in one way of those that move,
// turn, resize or redefine an object; the next query must find it.
TEST_F(ObjectIndexTest, AChangeOfBoundsIsSeenByTheNextQuery)
{
    // The spot: x 100 to 101, z 0 to 1, swept from above.
    const SweepQuery fall{CDoubleVector(100.25, 3, 0.25) * U, CDoubleVector(0.5, 0.5, 0.5) * U,
                          CDoubleVector(0, -3, 0) * U, "", FALSE, 0, 0.0};
    const BoxQuery spot{CDoubleVector(100.4, 0.4, 0.4), CDoubleVector(100.6, 0.6, 0.6), -1};
    const std::string keep = "[AreaDisposeArrange], FALSE, ";

    enum class Kind { Sweep, Area };
    struct Row {
        const char* what;
        const char* define;
        CDoubleVector at;
        std::string more;
        std::function<void(CObjParts*)> change;
        Kind kind = Kind::Sweep;
    };
    auto record = [&](const std::string& line, std::vector<BYTE>* bytes) {
        CFurniture* source = MakeObject(line);
        CMemFile file;
        {
            CArchive store(&file, CArchive::store);
            source->Serialize(store);
        }
        *bytes = file.Data();
        delete source;
    };
    const Row rows[] = {
        {"placed there", "box", {50, 0, 50}, "", [](CObjParts* o) { o->SetPosition(CDoubleVector(100, 0, 0)); }},
        {"moved there by a script", "box", {50, 0, 50}, "",
         [](CObjParts* o) { o->SetCurrentPosition(CDoubleVector(100, 0, 0)); }},
        {"moved there and re-filed", "box", {50, 0, 50}, "",
         [](CObjParts* o) { o->MoveBy(CDoubleVector(50, 0, -50), "Force"); }},
        {"back at its stored place", "box", {100, 0, 0}, "",
         [](CObjParts* o) { o->Reset(); }},
        {"a bar turned across it", "bar", {100.5, 0, 10.5}, "", [](CObjParts* o) { o->SetPostureY(90.0f); }},
        {"a bar turned across it at a slant", "bar", {101.375, 0, 10.5}, "",
         [](CObjParts* o) { o->SetPostureY(95.0f); }},
        {"its definition grows", "grow", {95, 0, 0}, "",
         [](CObjParts* o) { o->GetCollision()->SetSizeVector(CDoubleVector(6, 1, 1)); }},
        {"its definition's volume is set off", "grow", {95, 0, 0}, "",
         [](CObjParts* o) { o->GetCollision()->SetOffset(CDoubleVector(5, 0, 0)); }},
        {"it takes another definition", "box", {98, 0, 0}, "", [](CObjParts* o) { o->SetDefineName("big"); }},
        {"the definition it names is added", "late", {98, 0, 0}, "",
         [](CObjParts*) { AddDefine("late", CDoubleVector(0, 0, 0), CDoubleVector(3, 1, 3)); }},
        {"a definition is renamed to the name it looks for", "renamed", {98, 0, 0}, "",
         [](CObjParts*) { CObjPartsManager::GetInstance()->GetStageDefineAt(2)->SetName("renamed"); }},
        {"it copies an object standing there", "box", {50, 0, 50}, "",
         [](CObjParts* o) {
             CFurniture* other = MakeObject(Line("other", "box", 100, 0, 0));
             o->CopyFrom(*other);
             delete other;
         }},
        {"it reads a map line placing it there", "box", {50, 0, 50}, "",
         [](CObjParts* o) {
             o->SetRecordLine(Line("again", "box", 100, 0, 0).c_str());
             o->LoadFromLine();
         }},
        {"it loads a saved record of an object there", "box", {50, 0, 50}, "",
         [&](CObjParts* o) {
             std::vector<BYTE> bytes;
             record(Line("saved", "box", 100, 0, 0), &bytes);
             CMemFile in(bytes);
             CArchive load(&in, CArchive::load);
             ASSERT_TRUE(o->Serialize(load));
         }},
        {"its definition's function area reaches it", "box", {95, 0, 0}, "",
         [](CObjParts* o) {
             o->GetCollision()->SetFunctionAreaOffset(CDoubleVector(0, 0, 0));
             o->GetCollision()->SetFunctionAreaSizeVector(CDoubleVector(7, 1, 2));
         },
         Kind::Area},
    };
    std::vector<std::pair<int, const Row*>> cases;
    for (int fillers : {12, 1}) {
        for (const Row& row : rows)
            cases.emplace_back(fillers, &row);
    }
    for (const auto& [fillers, rowInCase] : cases) {
        const Row& row = *rowInCase;
        SCOPED_TRACE(row.what);
        SCOPED_TRACE(fillers);
        ResetWorld();
        AddDefine("box", CDoubleVector(0, 0, 0), CDoubleVector(1, 1, 1));
        AddDefine("big", CDoubleVector(0, 0, 0), CDoubleVector(3, 1, 3));
        AddDefine("other", CDoubleVector(0, 0, 0), CDoubleVector(3, 1, 3));
        AddDefine("bar", CDoubleVector(0, 0, -0.5), CDoubleVector(20, 1, 1));
        AddDefine("grow", CDoubleVector(0, 0, 0), CDoubleVector(1, 1, 1));
        for (int i = 0; i < fillers; ++i) {
            const std::string name = "b" + std::to_string(i);
            Add(name.c_str(), "box", i * 7.0, 0, 30, keep);
        }
        CFurniture* mover = Add("mover", row.define, row.at.x, row.at.y, row.at.z, keep + row.more);
        mover->SetActive(TRUE);
        if (std::string(row.what) == "back at its stored place")
            mover->SetCurrentPosition(CDoubleVector(50, 0, 50));
        Root()->Rebuild();
        ASSERT_EQ(static_cast<size_t>(fillers) + 1, Root()->GetObjects().size());

        auto hits = [&](BOOL index) {
            if (row.kind == Kind::Area)
                return AreaHits(spot, index).objects == std::vector<CObjParts*>{mover};
            return Sweep(fall, index).objects == std::vector<CObjParts*>{mover};
        };
        // The first query after a change tests every object, the next builds the index.
        for (int i = 0; i < 3; ++i)
            ASSERT_FALSE(hits(TRUE));
        const size_t builds = Root()->GetObjectIndexBuilds();
        ASSERT_FALSE(hits(TRUE));
        ASSERT_EQ(builds, Root()->GetObjectIndexBuilds()) << "the index is in use";

        row.change(mover);
        ASSERT_TRUE(hits(FALSE));
        EXPECT_TRUE(hits(TRUE));
        EXPECT_TRUE(hits(TRUE));
    }
}

}  // namespace
