// The object tree: how a map's objects are split into nodes, how moved objects and entities
// are filed again, the per-frame walks, the name queries, the saved-game record and the
// shade pick-up.

#include "engine/CCheat.h"
#include "entity/CEntityManager.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "render/CCamera.h"
#include "render/CRoomLight.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/world/FieldTestSupport.h"
#include "world/CCompositeField.h"
#include "world/CFurniture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace field_test;

namespace {

// The initializer of this namespace-scope constant hands the environment to GoogleTest before
// main() runs, early enough for the framework to set it up ahead of the first test. GoogleTest
// then owns the object, so nothing here deletes it.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

class CompositeFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWorld();
        AddDefine("box", CDoubleVector(0, 0, 0), CDoubleVector(1, 1, 1));
    }
    void TearDown() override { ResetWorld(); }

    // Fetched when the fixture object is built, which is before SetUp(). The tests go on using
    // this pointer after ResetWorld(), RemoveAll() and loads, so they count on the root node
    // keeping its address while its contents are replaced.
    CCompositeField* root = CCompositeField::GetInstance();
};

std::vector<std::string> Names(const std::vector<CObjParts*>& objects)
{
    std::vector<std::string> names;
    for (const CObjParts* object : objects)
        names.push_back(object->GetName().GetString());
    return names;
}

// --- BuildTree.

struct Placed {
    const char* name;
    const char* define;
    double x, y, z;
};

// One tree to build and what must come out. In shape, a node is written as its own objects in list
// order, then its two children after bars, so "{b|{a}|{c}}" is a root that keeps b above two
// leaves. The box strings are origin plus size, not two corners, and "-" means that the child does
// not exist.
struct BuildRow {
    const char* what;
    int limit;
    std::vector<Placed> objects;
    const char* shape;
    const char* firstBox;
    const char* secondBox;
};

// The cut is the median of the centres: boxes at 0, 2 and 4 have centres 0.5, 2.5 and 4.5, so it
// falls at 2.5, inside b (2 to 3), which must stay above. With an even number it lies midway
// between the middle two. An axis on which all objects share a position cuts through every one of
// them and so loses to an axis that separates them.
TEST_F(CompositeFieldTest, BuildTreeSplitsAtTheMedianOfTheAxisWithFewestStraddlers)
{
    // In the last row the centres on x are 10.5, 12.5, 14.5, 100.5 and 102.5. The cut at 57.5 is
    // midway between 14.5 and 100.5, which are the middle two only if p, at 200, is counted as
    // well. An object without definition thus influences the cut although it is not passed down to
    // a child.
    const BuildRow rows[] = {
        {"three boxes along x: split at 2.5, the middle one straddles and stays",
         2,
         {{"a", "box", 0, 0, 0}, {"b", "box", 2, 0, 0}, {"c", "box", 4, 0, 0}},
         "{b|{a}|{c}}",
         "(0 0 0)+(2.5 1024 1024)",
         "(2.5 0 0)+(1021.5 1024 1024)"},
        {"every object straddles: the node keeps them all",
         2,
         {{"a", "box", 1, 1, 1}, {"b", "box", 1, 1, 1}, {"c", "box", 1, 1, 1}},
         "{a,b,c}",
         "-",
         "-"},
        {"z has the fewest straddlers",
         2,
         {{"a", "box", 0, 0, 0}, {"b", "box", 0, 0, 4}, {"c", "box", 0, 0, 8}},
         "{b|{a}|{c}}",
         "(0 0 0)+(1024 1024 4.5)",
         "(0 0 4.5)+(1024 1024 1019.5)"},
        {"x and y tie without straddlers: y",
         1,
         {{"a", "box", 0, 0, 0}, {"c", "box", 4, 4, 0}},
         "{|{a}|{c}}",
         "(0 0 0)+(1024 2.5 1024)",
         "(0 2.5 0)+(1024 1021.5 1024)"},
        {"all three tie: z",
         1,
         {{"a", "box", 0, 0, 0}, {"c", "box", 4, 4, 4}},
         "{|{a}|{c}}",
         "(0 0 0)+(1024 1024 2.5)",
         "(0 0 2.5)+(1024 1024 1021.5)"},
        {"objects without definition stay in the node asked to file them",
         2,
         {{"a", "box", 0, 0, 0}, {"p", "nodef", 0.5, 0.5, 0.5}, {"c", "box", 4, 0, 0}, {"q", "nodef", 4.5, 0.5, 0.5}},
         "{p,q|{a}|{c}}",
         "(0 0 0)+(2.5 1024 1024)",
         "(2.5 0 0)+(1021.5 1024 1024)"},
        {"a limit of 3 keeps three objects in the root",
         3,
         {{"a", "box", 0, 0, 0}, {"b", "box", 2, 0, 0}, {"c", "box", 4, 0, 0}},
         "{a,b,c}",
         "-",
         "-"},
        {"a limit below 1 counts as 1",
         0,
         {{"a", "box", 0, 0, 0}, {"c", "box", 4, 0, 0}},
         "{|{a}|{c}}",
         "(0 0 0)+(2.5 1024 1024)",
         "(2.5 0 0)+(1021.5 1024 1024)"},
        {"a child with more than the limit shrinks to its objects; one within keeps its half box",
         2,
         {{"a", "box", 10, 5, 5},
          {"b", "box", 12, 5, 5},
          {"c", "box", 14, 5, 5},
          {"d", "box", 100, 5, 5},
          {"e", "box", 102, 5, 5},
          {"p", "nodef", 200, 5.5, 5.5}},
         "{p|{b|{a}|{c}}|{d,e}}",
         "(10 5 5)+(5 1 1)",
         "(57.5 0 0)+(966.5 1024 1024)"},
    };
    for (const BuildRow& row : rows) {
        SCOPED_TRACE(row.what);
        // Every row starts from a fresh world, as SetUp() does for a whole test; otherwise the
        // objects and the limit of the row before would leak into this one.
        ResetWorld();
        AddDefine("box", CDoubleVector(0, 0, 0), CDoubleVector(1, 1, 1));
        // The limit has to be in place before Rebuild(), which splits by it, and after
        // ResetWorld(), which starts the row afresh.
        CCheat::GetInstance()->SetValue(CheatId::VISIBLEFIELDCONPOSITELEVEL, row.limit);
        for (const Placed& p : row.objects)
            Add(p.name, p.define, p.x, p.y, p.z);
        root->Rebuild();
        EXPECT_EQ(row.shape, Describe(root));
        EXPECT_EQ(row.firstBox, Box(root->GetFirstChild()));
        EXPECT_EQ(row.secondBox, Box(root->GetSecondChild()));
        // Only child boxes may shrink to their objects. The root keeps its full cube even in rows
        // where it holds more objects than the limit.
        EXPECT_EQ("(0 0 0)+(1024 1024 1024)", Box(root));
    }
}

// Six centres put the first cut at 57.5, midway between 14.5 and 100.5. The lower child gets three
// objects, one over the limit of 2 in force here, so it is shrunk and split again. Its own cut at
// 12.5 divides the range 0 to 57.5, which leaves the upper grandchild a width of 57.5 - 12.5 = 45
// and not the 2.5 that the shrunken box would give.
TEST_F(CompositeFieldTest, GrandchildrenAreCutFromTheBoxTheirParentWasMadeWith)
{
    for (const double x : {10.0, 12.0, 14.0, 100.0, 102.0, 104.0})
        Add(("o" + std::to_string(static_cast<int>(x))).c_str(), "box", x, 5, 5);
    root->Rebuild();
    const CCompositeField* lower = root->GetFirstChild();
    ASSERT_NE(nullptr, lower);
    EXPECT_EQ("(10 5 5)+(5 1 1)", Box(lower));
    // Cut at 12.5 from the half box (0..57.5) before that shrank.
    EXPECT_EQ("(0 0 0)+(12.5 1024 1024)", Box(lower->GetFirstChild()));
    EXPECT_EQ("(12.5 0 0)+(45 1024 1024)", Box(lower->GetSecondChild()));
}

// --- Relocation.

TEST_F(CompositeFieldTest, RelocatedObjectsSinkToTheDeepestHoldingNodeOrGoToTheRoot)
{
    // The children meet at x = 2.5, so b (2 to 3) belongs to neither and stays in the root
    // throughout. In the cases below RelocateObject() returns 2 when the object ends up in the
    // root, 1 when it ends up in a child and 0 when the tree does not hold it.
    CFurniture* a = Add("a", "box", 0, 0, 0);
    Add("b", "box", 2, 0, 0);
    Add("c", "box", 4, 0, 0);
    root->Rebuild();
    ASSERT_EQ("{b|{a}|{c}}", Describe(root));

    // Out of the root's box: it stays in the root.
    a->SetPosition(CDoubleVector(-50, 0, 0));
    EXPECT_EQ(2, root->RelocateObject(a));
    // The emptied child stays as "{}": relocating moves entries between nodes but does not remove
    // nodes or cut again. Only that keeps the later steps comparable with the first shape.
    EXPECT_EQ("{b,a|{}|{c}}", Describe(root));

    // Back inside, at the upper end: it sinks into the second child.
    a->SetPosition(CDoubleVector(600, 0, 0));
    EXPECT_EQ(1, root->RelocateObject(a));
    EXPECT_EQ("{b|{}|{c,a}}", Describe(root));

    // Not arranged by area: the root takes it, wherever it is.
    a->SetArrangeByArea(FALSE);
    // This position fits the first child, so only the switched-off arranging can explain why the
    // object goes to the root.
    a->SetPosition(CDoubleVector(0, 0, 0));
    EXPECT_EQ(2, root->RelocateObject(a));
    EXPECT_EQ("{b,a|{}|{c}}", Describe(root));

    // An object the tree does not hold is left alone.
    CFurniture stranger;
    EXPECT_EQ(0, root->RelocateObject(&stranger));

    // Relocating everything moves what has left a child's box.
    CFurniture* c = static_cast<CFurniture*>(root->FindObject("c"));
    // The box now spans 1 to 2 on x, wholly below the cut at 2.5, so c has to change from the
    // second child to the first. The object a lies in the first child's box too but remains in the
    // root, because its arranging by area is still off.
    c->SetPosition(CDoubleVector(1, 0, 0));
    root->RelocateAllObjects();
    EXPECT_EQ("{b,a|{c}|{}}", Describe(root));
}

TEST_F(CompositeFieldTest, DeleteObjectRemovesOneEntry)
{
    CFurniture* a = Add("a", "box", 0, 0, 0);
    Add("b", "box", 2, 0, 0);
    Add("c", "box", 4, 0, 0);
    root->Rebuild();
    // The request goes to the root although a is filed in the first child, so the deletion has to
    // search the whole tree. The pointer is not used afterwards; the tree is asked by name
    // instead.
    root->DeleteObject(a);
    EXPECT_EQ("{b|{}|{c}}", Describe(root));
    EXPECT_EQ(nullptr, root->FindObject("a"));
}

// --- Names.

TEST_F(CompositeFieldTest, NameQueries)
{
    // Two objects share a name on purpose. Lists are searched from the last entry to the first, so
    // the object added later hides the earlier one from FindObject(), while CollectObjectsByName()
    // returns both, the later one first.
    CFurniture* first = Add("dup", "box", 0, 0, 0);
    CFurniture* later = Add("dup", "box", 0, 0, 0);
    CFurniture* unnamed1 = new CFurniture;
    CFurniture* unnamed2 = new CFurniture;
    root->AddObject(unnamed1);
    Add("@runtime", "box", 0, 0, 0);
    root->AddObject(unnamed2);
    Add("__given", "box", 0, 0, 0);
    // A precondition for the query with the empty name below: an object that was given no name
    // must carry one that begins with "__", found at position 0.
    ASSERT_EQ(0, unnamed1->GetName().Find("__"));

    EXPECT_EQ(later, root->FindObject("dup"));
    EXPECT_EQ(nullptr, root->FindObject("missing"));

    std::vector<CObjParts*> found;
    root->CollectObjectsByName("dup", found);
    EXPECT_EQ((std::vector<CObjParts*>{later, first}), found);

    // The empty name: every "__" name, last to first; "@" names and others never.
    found.clear();
    root->CollectObjectsByName("", found);
    ASSERT_EQ(3u, found.size());
    EXPECT_EQ("__given", std::string(found[0]->GetName()));
    EXPECT_EQ(unnamed2, found[1]);
    EXPECT_EQ(unnamed1, found[2]);
}

// The search order across nodes is the node itself, then its first child, then its second. Here
// mid straddles the cut at 2.5 and is the root's only object, so it must come before x and y,
// whichever was added first.
TEST_F(CompositeFieldTest, NameQueriesSearchTheNodeBeforeItsChildren)
{
    Add("x", "box", 0, 0, 0);
    Add("mid", "box", 2, 0, 0);
    Add("y", "box", 4, 0, 0);
    root->Rebuild();
    // Renaming after the split puts one name in the root and in both children.
    for (const char* name : {"x", "mid", "y"})
        root->FindObject(name)->SetName("same");
    CObjParts* inRoot = root->GetObjects()[0];
    EXPECT_EQ(inRoot, root->FindObject("same"));
    std::vector<CObjParts*> found;
    root->CollectObjectsByName("same", found);
    ASSERT_EQ(3u, found.size());
    EXPECT_EQ(inRoot, found[0]);
    EXPECT_EQ(root->GetFirstChild()->GetObjects()[0], found[1]);
    EXPECT_EQ(root->GetSecondChild()->GetObjects()[0], found[2]);
}

TEST_F(CompositeFieldTest, ModelObjectsAreThoseWhoseModelIsNoPiece)
{
    Add("piece", "floor/4x4", 0, 0, 0);
    Add("model", "box", 0, 0, 0);   // its model "collision_box:" is no piece
    Add("wall", "wall/4x3", 0, 0, 0);
    std::vector<CObjParts*> found;
    root->CollectModelObjects(found);
    EXPECT_EQ((std::vector<std::string>{"model"}), Names(found));
}

// --- Entities.

class EntityWalkTest : public CompositeFieldTest {
protected:
    // The base SetUp() has to run first, since it resets the world. The limit of 1 is then needed
    // to split just two objects: their centres 0.5 and 1000.5 give the cut at 500.5 on which the
    // entity tests base their positions. A failed ASSERT here makes GoogleTest skip the test body.
    void SetUp() override
    {
        CompositeFieldTest::SetUp();
        // Two children: x up to 500.5 and beyond.
        CCheat::GetInstance()->SetValue(CheatId::VISIBLEFIELDCONPOSITELEVEL, 1);
        Add("near", "box", 0, 0, 0);
        Add("far", "box", 1000, 0, 0);
        root->Rebuild();
        ASSERT_EQ("{|{near}|{far}}", Describe(root));
        // The count of deleted entities is shared by all tests, so it starts from zero for each
        // one.
        TestEntity::Deleted() = 0;
    }
};

TEST_F(EntityWalkTest, EntitiesAreFiledInTheDeepestNodeHoldingTheirBox)
{
    TestEntity inside("inside", CDoubleVector(10, 10, 10));
    // Its position is exactly on the face between the two children, so its box reaches into both
    // and only the root can hold it.
    TestEntity straddling("straddling", CDoubleVector(500.5, 10, 10));
    TestEntity outside("outside", CDoubleVector(-10, 10, 10));
    EXPECT_EQ(root->GetFirstChild(), inside.RegisterInField());
    EXPECT_EQ(root, straddling.RegisterInField());
    // InsertEntity() refuses an entity whose box is outside the node and returns null.
    // RegisterInField() turns that refusal into filing at the root, so an entity beyond the map's
    // cube still has a node and is reached by walks.
    EXPECT_EQ(nullptr, root->InsertEntity(&outside));
    EXPECT_EQ(root, outside.RegisterInField());
    EXPECT_EQ(root, outside.GetField());
}

TEST_F(EntityWalkTest, EachEntityOfANodeIsHandledOnceAndTheWalkEnds)
{
    CCompositeField* lower = root->GetFirstChild();
    TestEntity plain("plain", CDoubleVector(10, 10, 10));
    TestEntity frozen("frozen", CDoubleVector(20, 10, 10));
    // Allocated with new because the walk is expected to delete it, as it later does dying. The
    // other entities are locals and must never be deleted by the tree.
    TestEntity* dead = new TestEntity("dead", CDoubleVector(30, 10, 10));
    TestEntity held("held", CDoubleVector(40, 10, 10));
    TestEntity* dying = new TestEntity("dying", CDoubleVector(50, 10, 10));
    TestEntity beyond("beyond", CDoubleVector(900, 10, 10));
    frozen.SetFrozen(TRUE);
    dead->Deactivate();
    held.Deactivate();
    // The reference is what keeps the walk from deleting this inactive entity. Without it, the
    // walk would delete an object that lives on the stack.
    held.AddRef();
    dying->dieInUpdate = true;
    for (TestEntity* e : {&plain, &frozen, &held, &beyond})
        e->RegisterInField();
    // The registry owns what the walk removes.
    CEntityManager::GetInstance()->Add(dead);
    CEntityManager::GetInstance()->Add(dying);
    // The five are plain, frozen, held, dead and dying. The last two were not registered by the
    // loop above, so adding an entity to the manager must also file it in the tree.
    ASSERT_EQ(5u, lower->GetEntities().size());

    root->ClearCounters();
    // The cube spans -500 to 500 on x and the second child begins at 500.5, so that child is not
    // entered.
    root->UpdateEntities(CDoubleVector(0, 10, 10), 500.0f, 0.1f);

    EXPECT_EQ(1, plain.updates);
    EXPECT_EQ(0, frozen.updates);
    EXPECT_EQ(1, dying->updates);
    EXPECT_EQ(0, held.updates);
    EXPECT_EQ(0, beyond.updates);        // its node lies beyond 500 on x
    EXPECT_EQ(1, TestEntity::Deleted());  // the inactive one nobody holds
    // Counts plain and dying. An entity that becomes inactive during its update has still been
    // updated, whereas frozen and inactive ones are not counted.
    EXPECT_EQ(2, root->GetCounter(CCompositeField::kEntitiesUpdated));
    // Frozen and held ones are filed again; the one that died in its update is left where
    // it is until the next walk removes it.
    EXPECT_EQ(lower, frozen.GetField());
    EXPECT_EQ(lower, held.GetField());
    EXPECT_EQ(lower, dying->GetField());
    // Five were filed and one was deleted. dying is still among the four, since its removal waits
    // for the next walk to find it inactive.
    EXPECT_EQ(4u, lower->GetEntities().size());

    root->UpdateEntities(CDoubleVector(0, 10, 10), 500.0f, 0.1f);
    EXPECT_EQ(2, plain.updates);
    EXPECT_EQ(2, TestEntity::Deleted());   // the one that died is gone now
    EXPECT_EQ(3u, lower->GetEntities().size());
}

TEST_F(EntityWalkTest, TheCubeAroundTheEyeReachesANodeItOnlyTouches)
{
    // The second child begins at x = 500.5: a cube of 500 around x = 0.5 ends on its face.
    TestEntity beyond("beyond", CDoubleVector(900, 10, 10));
    beyond.RegisterInField();
    ASSERT_EQ(root->GetSecondChild(), beyond.GetField());
    // The cube ends at 500.25, a quarter short of the face at 500.5. The next call ends exactly on
    // it, and touching is enough. The entity at 900 lies far outside the cube both times, which
    // shows that the node's box is tested and not the entity's distance.
    root->UpdateEntities(CDoubleVector(0.25, 10, 10), 500.0f, 0.1f);
    EXPECT_EQ(0, beyond.updates);
    root->UpdateEntities(CDoubleVector(0.5, 10, 10), 500.0f, 0.1f);
    EXPECT_EQ(1, beyond.updates);
}

// The cube from 0 to 1000 reaches both children. The mover is updated in the first and refiled at
// x = 700 into the second, which the same walk has yet to visit, so the walk must recognise
// entities it has already handled.
TEST_F(EntityWalkTest, AnEntityRefiledIntoANodeNotYetVisitedIsNotUpdatedTwice)
{
    TestEntity mover("mover", CDoubleVector(10, 10, 10));
    mover.moveTo = std::make_unique<CDoubleVector>(700, 10, 10);
    TestEntity other("other", CDoubleVector(20, 10, 10));
    mover.RegisterInField();
    other.RegisterInField();
    root->UpdateEntities(CDoubleVector(500, 10, 10), 500.0f, 0.1f);
    EXPECT_EQ(1, mover.updates);
    EXPECT_EQ(1, other.updates);
    EXPECT_EQ(root->GetSecondChild(), mover.GetField());
}

TEST_F(EntityWalkTest, RemoveAllUnfilesEveryEntity)
{
    TestEntity a("a", CDoubleVector(10, 10, 10));
    TestEntity b("b", CDoubleVector(20, 10, 10));
    TestEntity c("c", CDoubleVector(-5, 10, 10));
    for (TestEntity* e : {&a, &b, &c})
        e->RegisterInField();
    // The entities are locals and are read right after this call, so emptying the tree must only
    // clear their link to a node and not destroy them. c lies outside the cube and is therefore
    // filed in the root, so both levels are covered.
    root->RemoveAll();
    for (TestEntity* e : {&a, &b, &c})
        EXPECT_EQ(nullptr, e->GetField());
    EXPECT_TRUE(root->GetEntities().empty());
}

TEST_F(EntityWalkTest, AttacksReachActiveSolidEntitiesOfTheMaskButNotTheAttacker)
{
    TestEntity attacker("attacker", CDoubleVector(10, 10, 10));
    TestEntity target("target", CDoubleVector(11, 10, 10));
    TestEntity ghost("ghost", CDoubleVector(12, 10, 10));
    TestEntity otherClan("other", CDoubleVector(13, 10, 10));
    TestEntity dead("dead", CDoubleVector(14, 10, 10));
    TestEntity far("far", CDoubleVector(900, 10, 10));
    ghost.SetGhost(TRUE);
    otherClan.SetClan(1);
    dead.Deactivate();
    dead.AddRef();
    for (TestEntity* e : {&attacker, &target, &ghost, &otherClan, &dead, &far})
        e->RegisterInField();
    // The cube spans 5 to 15 on x, and all entities but far lie between 10 and 14. Distance
    // therefore cannot explain a miss among them: the attacker, the ghost, the one of clan 1 and
    // the inactive one are each left out for their own reason. The mask 0x80 matches the clan that
    // target has without any SetClan() call.
    root->AttackEntitiesInRange("Damage", 2.5f, CDoubleVector(10, 10, 10), 5.0, 0x80, &attacker);
    EXPECT_EQ(0, attacker.attacks);
    EXPECT_EQ(1, target.attacks);
    EXPECT_EQ("Damage", target.lastKind);
    EXPECT_EQ(2.5f, target.lastPower);
    EXPECT_EQ(0, ghost.attacks);
    EXPECT_EQ(0, otherClan.attacks);
    EXPECT_EQ(0, dead.attacks);
    EXPECT_EQ(0, far.attacks);   // its node lies outside the cube
}

// --- Objects' frames and changes made during a walk.

class CountingFurniture : public CFurniture {
public:
    // The frame is counted before the step runs, so it is recorded whatever the step does to the
    // tree. The base call comes last and still uses this object, so an object removed by its own
    // step has to stay alive until the walk has ended.
    void FrameMove(float dt) override
    {
        ++frames;
        if (step)
            step(this);
        CFurniture::FrameMove(dt);
    }
    int frames = 0;
    std::function<void(CountingFurniture*)> step;
};

// The object is handed to the tree, and callers do not delete the returned pointer. Without a
// Rebuild() it stays in the root's list in the order of the calls.
CountingFurniture* AddCounting(const char* name, double x)
{
    auto* object = new CountingFurniture;
    object->SetRecordLine(Line(name, "box", x, 0, 0).c_str());
    object->LoadFromLine();
    object->SetActive(TRUE);   // a definition without functions leaves it inactive
    CCompositeField::GetInstance()->AddObject(object);
    return object;
}

TEST_F(CompositeFieldTest, ObjectsNearTheEyeRunOnceEvenWhenMovedIntoANodeNotYetVisited)
{
    CountingFurniture* a = AddCounting("a", 0);
    CountingFurniture* b = AddCounting("b", 2);
    CountingFurniture* c = AddCounting("c", 900);
    CountingFurniture* idle = AddCounting("idle", 4);
    idle->SetActive(FALSE);
    root->Rebuild();
    // The centres 0.5, 2.5, 4.5 and 900.5 give a cut at 3.5. Thus a and b share the first child,
    // while idle, at 4, goes with c into the second.
    ASSERT_EQ("{|{a,b}|{c,idle}}", Describe(root));
    a->step = [](CountingFurniture* self) {
        self->SetPosition(CDoubleVector(901, 0, 0));
        CCompositeField::GetInstance()->RelocateObject(self);
    };
    // The cube from -50 to 950 reaches both children. When a runs, its step refiles it into the
    // second child, which is visited later in this walk, and it must not run again there.
    root->FrameMoveObjects(CDoubleVector(450, 0, 0), 500.0f, 0.1f);
    EXPECT_EQ(1, a->frames);
    EXPECT_EQ(1, b->frames);
    EXPECT_EQ(1, c->frames);
    EXPECT_EQ(0, idle->frames);
    EXPECT_EQ("{|{b}|{c,idle,a}}", Describe(root));

    // Far from the second child: only what the cube reaches runs.
    root->FrameMoveObjects(CDoubleVector(-400, 0, 0), 401.0f, 0.1f);
    EXPECT_EQ(1, a->frames);
    EXPECT_EQ(2, b->frames);
}

TEST_F(CompositeFieldTest, RemovalsAndMapLoadsDuringAWalkWaitForItsEnd)
{
    CountingFurniture* a = AddCounting("a", 0);
    CountingFurniture* b = AddCounting("b", 2);
    CountingFurniture* c = AddCounting("c", 4);
    // Listed last to first: c runs first and deletes a and b (a twice), which then do not
    // run; the tree only changes after the walk.
    c->step = [a, b](CountingFurniture* self) {
        CCompositeField* tree = CCompositeField::GetInstance();
        // Deletions asked for during a walk are only noted, so the list still has three entries
        // below. The second request for a must not lead to a second removal when the notes are
        // carried out.
        tree->DeleteObject(a);
        tree->DeleteObject(a);
        tree->DeleteObject(b);
        EXPECT_EQ(3u, tree->GetObjects().size());
        EXPECT_EQ(self, tree->FindObject("c"));
    };
    root->FrameMoveObjects(CDoubleVector(0, 0, 0), 500.0f, 0.1f);
    EXPECT_EQ(1, c->frames);
    EXPECT_EQ("{c}", Describe(root));

    // Emptying the tree from a running object's frame: that object lives to the walk's end.
    c->step = [](CountingFurniture* self) {
        // This step replaces the earlier one, which captured a and b. Both have left the tree by
        // now, so the old step must not run again.
        CCompositeField::GetInstance()->RemoveAll();
        EXPECT_EQ(self, CCompositeField::GetInstance()->FindObject("c"));
    };
    root->FrameMoveObjects(CDoubleVector(0, 0, 0), 500.0f, 0.1f);
    // By now c is gone with the rest, so only the tree's shape is checked and the pointer is left
    // alone.
    EXPECT_EQ("{}", Describe(root));
}

class LoadingEntity : public TestEntity {
public:
    using TestEntity::TestEntity;
    void FrameMove(float dt) override
    {
        TestEntity::FrameMove(dt);
        // The load is asked for in the middle of the walk, so it has to be put off: the line below
        // still finds the old object.
        CCompositeField::GetInstance()->LoadObjectFile("/nonexistent/stage.map");
        EXPECT_NE(nullptr, CCompositeField::GetInstance()->FindObject("old"));
    }
};

TEST_F(CompositeFieldTest, AMapLoadDuringAnEntityWalkKeepsTheEntitiesFiled)
{
    // The entity's frame asks for a map (one that does not exist): the tree empties after
    // the walk and every entity that was filed is filed in the new root.
    Add("old", "box", 0, 0, 0);
    TestEntity a("a", CDoubleVector(10, 10, 10));
    TestEntity b("b", CDoubleVector(20, 10, 10));
    LoadingEntity trigger("trigger", CDoubleVector(30, 10, 10));
    // The cast gives all elements of the braced list one type; without it the type of the list
    // could not be deduced.
    for (TestEntity* e : {&a, &b, static_cast<TestEntity*>(&trigger)})
        e->RegisterInField();
    root->UpdateEntities(CDoubleVector(0, 0, 0), 500.0f, 0.1f);
    EXPECT_EQ(nullptr, root->FindObject("old"));
    EXPECT_EQ(1, trigger.updates);
    EXPECT_EQ(root, a.GetField());
    EXPECT_EQ(root, b.GetField());
    EXPECT_EQ(root, trigger.GetField());
    // The three entities are filed exactly once, including the one whose own frame asked for the
    // load.
    EXPECT_EQ(3u, root->GetEntities().size());
}

// --- Saved games.

TEST_F(CompositeFieldTest, SerializeRoundTripOfATwoLevelTree)
{
    Add("a", "box", 0, 0, 0);
    Add("b", "box", 2, 0, 0);
    Add("c", "box", 4, 0, 0, "[Material], \"wood.bmp\", ");
    root->Rebuild();
    root->ClearCounters();
    root->Render();   // no counting needed; only the counters' presence matters below
    CMemFile file;
    {
        CArchive store(&file, CArchive::store);
        ASSERT_TRUE(root->Serialize(store));
    }
    // The bytes are taken only after the inner block has ended the storing archive. The copy, like
    // the shape and box strings below, must not depend on the tree, which is about to be reset.
    const std::vector<BYTE> bytes = file.Data();
    const std::string shape = Describe(root);
    const std::string first = Box(root->GetFirstChild());
    const std::string second = Box(root->GetSecondChild());
    const int32_t nodesDrawn = root->GetCounter(CCompositeField::kNodesDrawn);

    ResetWorld();
    // An object that is not in the record shows that loading replaces the contents of the tree and
    // does not add to them.
    Add("stale", "box", 9, 9, 9);
    CMemFile in(bytes);
    CArchive load(&in, CArchive::load);
    ASSERT_TRUE(root->Serialize(load));
    EXPECT_EQ(0u, load.GetBytesLeft());
    EXPECT_EQ(shape, Describe(root));
    EXPECT_EQ(first, Box(root->GetFirstChild()));
    EXPECT_EQ(second, Box(root->GetSecondChild()));
    EXPECT_EQ(nodesDrawn, root->GetCounter(CCompositeField::kNodesDrawn));
    std::vector<CObjParts*> all;
    root->CollectAllObjects(all);
    ASSERT_EQ(3u, all.size());
    // The record has to bring back objects of the derived class. A loader that created plain
    // CObjParts would still pass the count above.
    for (CObjParts* object : all)
        EXPECT_NE(nullptr, dynamic_cast<CFurniture*>(object));
    EXPECT_EQ("wood.bmp", std::string(root->FindObject("c")->GetStoredTexture()));
}

// The record field by field: origin, size, reserved value, each child behind its flag, the
// six counters, the object count and the objects.
TEST_F(CompositeFieldTest, TheSavedRecordKeepsItsFieldOrder)
{
    CFurniture* a = Add("a", "box", 0, 0, 0);
    CFurniture* b = Add("b", "box", 2, 0, 0);
    CFurniture* c = Add("c", "box", 4, 0, 0);
    root->Rebuild();
    ASSERT_EQ("{b|{a}|{c}}", Describe(root));
    // Counters 3 nodes drawn, 2 objects drawn (one hidden), 1 entity updated.
    a->SetVisible(FALSE);
    CCamera* camera = CCamera::GetInstance();
    camera->SetEye(CDoubleVector(2, 1.5, -6));
    camera->SetLookAt(CDoubleVector(2, 1, 2));
    camera->UpdateView();
    // At x = 10 the walker belongs to the second child, whose box begins at 2.5. Its update must
    // nevertheless be counted in the root, as the children's counters are expected to be zero in
    // the record.
    TestEntity walker("walker", CDoubleVector(10, 10, 10));
    walker.RegisterInField();
    root->ClearCounters();
    root->Render();
    root->UpdateEntities(CDoubleVector(0, 0, 0), 500.0f, 0.1f);
    ASSERT_EQ(3, root->GetCounter(0));
    ASSERT_EQ(2, root->GetCounter(1));
    ASSERT_EQ(1, root->GetCounter(2));

    std::vector<BYTE> expected;
    // Appends the value's bytes as they lie in memory: 4 for an integer, 24 for a vector of three
    // doubles. A node without children or objects thus takes 24 + 24 + 4 + 4 + 4 + 24 + 4 = 88
    // bytes.
    auto put = [&expected](const void* data, size_t size) {
        const BYTE* bytes = static_cast<const BYTE*>(data);
        expected.insert(expected.end(), bytes, bytes + size);
    };
    auto i32 = [&put](int32_t v) { put(&v, 4); };
    auto vec = [&put](double x, double y, double z) {
        for (double v : {x, y, z})
            put(&v, 8);
    };
    // An object's part is produced by its own Serialize(), so this test fixes the layout of the
    // node around it and does not depend on the object's own format.
    auto object = [&put](CObjParts* o) {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            o->Serialize(ar);
        }
        put(file.Data().data(), file.Data().size());
    };
    vec(0, 0, 0);
    vec(1024, 1024, 1024);
    i32(0);
    i32(1);
    vec(0, 0, 0);
    vec(2.5, 1024, 1024);
    // The reserved value, followed by two zero flags: a leaf has neither child, and nothing but
    // the flag is written for a missing one.
    i32(0);
    i32(0);
    i32(0);
    for (int i = 0; i < 6; ++i)
        i32(0);
    i32(1);
    object(a);
    i32(1);
    vec(2.5, 0, 0);
    vec(1021.5, 1024, 1024);
    i32(0);
    i32(0);
    i32(0);
    for (int i = 0; i < 6; ++i)
        i32(0);
    i32(1);
    object(c);
    // The root's counters and objects follow both complete children, so b comes last in the record
    // although it belongs to the top node.
    for (int32_t v : {3, 2, 1, 0, 0, 0})
        i32(v);
    i32(1);
    object(b);

    CMemFile file;
    {
        CArchive store(&file, CArchive::store);
        ASSERT_TRUE(root->Serialize(store));
    }
    EXPECT_EQ(expected, file.Data());
}

TEST_F(CompositeFieldTest, ATruncatedSavedTreeLoadsAsAnEmptyNode)
{
    Add("a", "box", 0, 0, 0);
    Add("b", "box", 2, 0, 0);
    Add("c", "box", 4, 0, 0);
    root->Rebuild();
    CMemFile file;
    {
        CArchive store(&file, CArchive::store);
        root->Serialize(store);
    }
    std::vector<BYTE> bytes = file.Data();
    // The cuts lose the last byte of b, the second half of the record, and all after byte 60. The
    // last falls inside the first child's origin, which begins at 24 + 24 + 4 + 4 = 56. Whatever
    // was read before the end of the data, the root must come out without objects or children.
    for (const size_t keep : {bytes.size() - 1, bytes.size() / 2, size_t(60)}) {
        SCOPED_TRACE(keep);
        CMemFile in(std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep)));
        CArchive load(&in, CArchive::load);
        EXPECT_FALSE(root->Serialize(load));
        EXPECT_EQ("{}", Describe(root));
    }
}

// --- Shade pick-up.

std::string Reflect(bool on, float r, float g, float b)
{
    char text[200];
    std::snprintf(text, sizeof text, "[ReflectEx3], %s, FALSE, FALSE, TRUE, 0.5, %g, %g, %g, 0, -1, 0, ",
                  on ? "TRUE" : "FALSE", r, g, b);
    return text;
}

TEST_F(CompositeFieldTest, PickupShadeTakesTheLightOfTheNearestReflectingObjectBelow)
{
    struct Row {
        const char* what;
        bool nearReflects;
        bool nearStageLit;
        bool farPresent;
        float expectRed;   // < 0: the light is left unchanged
        int expectStage;
    };
    const Row rows[] = {
        {"the nearer one reflects", true, false, true, 0.25f, 0},
        {"a nearer object with reflect off is passed over", false, false, true, 0.75f, 0},
        {"nothing reflecting below: unchanged", false, false, false, -1.0f, 0},
        {"the object's stage lighting carries over", true, true, true, 0.25f, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Every row builds its own world, because the near slab is made with different reflect and
        // stage settings.
        ResetWorld();
        AddDefine("slab", CDoubleVector(0, 0, 0), CDoubleVector(4, 1, 4));
        std::string nearMore = Reflect(row.nearReflects, 0.25f, 0.5f, 0.5f);
        if (row.nearStageLit)
            nearMore += "[VisibleEx], FALSE, TRUE, FALSE, 1, 1, 1, FALSE, ";
        else
            nearMore += "[VisibleEx], FALSE, FALSE, TRUE, 1, 1, 1, FALSE, ";
        // The slabs span 5 to 6 and 1 to 2 in height and 0 to 4 on x and z. The query at (2, 10,
        // 2) is thus above the middle of both, and only the height decides which is nearer.
        Add("near", "slab", 0, 5, 0, nearMore);
        if (row.farPresent)
            Add("far", "slab", 0, 1, 0,
                Reflect(true, 0.75f, 0.5f, 0.5f) + "[VisibleEx], FALSE, FALSE, TRUE, 1, 1, 1, FALSE, ");
        root->Rebuild();

        CRoomLight light;
        // The starting light differs from every colour a slab can give, so an untouched light is
        // told apart from a picked-up one. The alpha goes from 0.1 to 0.5 as well, which shows
        // that it is not only red that is taken over.
        light.nStageLighting = 0;
        light.colLight = D3DXCOLOR(0.1f, 0.1f, 0.1f, 0.1f);
        root->PickupShade(CDoubleVector(2, 10, 2), &light);
        if (row.expectRed < 0.0f) {
            EXPECT_FLOAT_EQ(0.1f, light.colLight.r);
        } else {
            EXPECT_FLOAT_EQ(row.expectRed, light.colLight.r);
            EXPECT_FLOAT_EQ(0.5f, light.colLight.a);
        }
        EXPECT_EQ(row.expectStage, light.nStageLighting);
    }
}

}  // namespace
