// Entities that die, are removed, are born or load a map while the object tree walks the
// entities: nothing the walk holds is freed under it (run under ASan), removals take
// effect at once for the queries and the deletions at the end of the walk. Also the area
// objects under an entity on a small stage, and the "Attack" effect's damage.

#include "engine/CSceneManager.h"
#include "entity/CEntityManager.h"
#include "render/CVisualEffect.h"
#include "tests/world/FieldTestSupport.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"
#include "world/CObjPartsManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using field_test::TestEntity;

namespace {

const std::string kDefines = TARVIN_FIXTURES "/entity/area_define.txt";
const std::string kStage = TARVIN_FIXTURES "/entity/area_stage.map";

// Every entity filed anywhere in the tree.
void CollectFiled(const CCompositeField* node, std::vector<const CEntity*>& out)
{
    if (node == nullptr)
        return;
    out.insert(out.end(), node->GetEntities().begin(), node->GetEntities().end());
    CollectFiled(node->GetFirstChild(), out);
    CollectFiled(node->GetSecondChild(), out);
}

std::vector<const CEntity*> Filed()
{
    std::vector<const CEntity*> out;
    CollectFiled(CCompositeField::GetInstance(), out);
    return out;
}

bool IsFiled(const CEntity* entity)
{
    const std::vector<const CEntity*> filed = Filed();
    return std::find(filed.begin(), filed.end(), entity) != filed.end();
}

class EntityWalkTest : public ::testing::Test {
protected:
    // Loading a map remembers it in the scene manager, which starts the model loader.
    static void SetUpTestSuite() { CSceneManager::GetInstance()->WaitForLoaders(); }

    void SetUp() override
    {
        field_test::ResetWorld();
        registry->RemoveAll();
        TestEntity::Deleted() = 0;
    }
    void TearDown() override { registry->RemoveAll(); }

    TestEntity* Add(const char* name, const CDoubleVector& world = CDoubleVector(10, 10, 10))
    {
        auto* entity = new TestEntity(name, world);
        registry->Add(entity);
        return entity;
    }
    void Walk() { CCompositeField::GetInstance()->UpdateEntities(CDoubleVector(10, 10, 10), 500.0f, 0.1f); }

    CEntityManager* registry = CEntityManager::GetInstance();
};

}  // namespace

TEST_F(EntityWalkTest, DeathsAndRemovalsDuringTheWalkAreDeletedAtItsEnd)
{
    // The root's list is walked from its tail: first, then second, third, last.
    TestEntity* last = Add("last");
    TestEntity* third = Add("third");
    TestEntity* second = Add("second");
    TestEntity* first = Add("first");
    int deletedWhenLastRan = -1;
    bool thirdFiledAfterRemove = true;
    CEntity* thirdFoundAfterRemove = third;
    int countAfterRemove = -1;
    bool thirdFiledWhenLastRan = true;
    third->AddRef();  // held: removal does not wait for its holders
    first->onFrame = [&](TestEntity&) {
        second->Deactivate();
        registry->Remove(third);
        thirdFiledAfterRemove = third->GetField() != nullptr;
        thirdFoundAfterRemove = registry->FindEntity("third");
        countAfterRemove = registry->GetCount();
    };
    last->onFrame = [&](TestEntity&) {
        deletedWhenLastRan = TestEntity::Deleted();
        thirdFiledWhenLastRan = IsFiled(third);  // the walk passed it by
    };

    Walk();

    EXPECT_EQ(1, first->updates);
    EXPECT_EQ(1, last->updates);
    EXPECT_EQ(0, deletedWhenLastRan);  // nothing freed while the walk ran
    EXPECT_FALSE(thirdFiledAfterRemove);
    EXPECT_FALSE(thirdFiledWhenLastRan);
    EXPECT_EQ(nullptr, thirdFoundAfterRemove);
    EXPECT_EQ(3, countAfterRemove);
    EXPECT_EQ(2, TestEntity::Deleted());  // both freed once the walk was over
    EXPECT_EQ(2, registry->GetCount());
    EXPECT_EQ(2u, Filed().size());
    EXPECT_FALSE(registry->IsDeletePending(first));
}

TEST_F(EntityWalkTest, AnEntityHeldByAnotherStaysUntilItIsLetGo)
{
    TestEntity* target = Add("target");
    TestEntity* hunter = Add("hunter");  // walked first
    target->AddRef();
    hunter->onFrame = [&](TestEntity&) { target->Kill(); };
    Walk();
    EXPECT_EQ(0, TestEntity::Deleted());
    EXPECT_EQ(0, target->updates);
    EXPECT_TRUE(IsFiled(target));

    hunter->onFrame = [&](TestEntity&) {
        if (target->GetRefCount() > 0)
            target->Release();
    };
    // Let go, it goes once the walk reaches it again (this walk or the next, as re-filing
    // has ordered the list).
    Walk();
    Walk();
    EXPECT_EQ(1, TestEntity::Deleted());
    EXPECT_EQ(1, registry->GetCount());
}

TEST_F(EntityWalkTest, RemoveAllDuringTheWalkEmptiesTheRegistryAfterIt)
{
    TestEntity* c = Add("c");
    TestEntity* b = Add("b");
    TestEntity* a = Add("a");  // walked first
    int countInside = -1;
    a->onFrame = [&](TestEntity&) {
        registry->RemoveAll();
        countInside = registry->GetCount();
    };
    Walk();
    EXPECT_EQ(0, countInside);
    EXPECT_EQ(3, TestEntity::Deleted());  // all three (the asker too), once the walk was over
    EXPECT_EQ(0, registry->GetCount());
    EXPECT_TRUE(Filed().empty());
    (void)b;
    (void)c;
}

TEST_F(EntityWalkTest, AQueuedEntityIsNeitherUpdatedNorFiledAgainEvenWhenHeld)
{
    TestEntity* c = Add("c");
    TestEntity* b = Add("b");
    TestEntity* a = Add("a");  // walked first
    int updatedAfterQueued = 0;
    b->onFrame = [&](TestEntity&) { ++updatedAfterQueued; };
    c->onFrame = [&](TestEntity&) { ++updatedAfterQueued; };
    b->AddRef();  // a holder does not keep a removed entity
    a->onFrame = [&](TestEntity&) { registry->RemoveAll(); };
    Walk();
    EXPECT_EQ(0, updatedAfterQueued);
    EXPECT_EQ(3, TestEntity::Deleted());
    EXPECT_TRUE(Filed().empty());
    // The tree holds nothing freed: another walk and a sweep touch no entity.
    Walk();
    std::vector<CEntity*> hit;
    registry->HitTestSegment(CDoubleVector(), CDoubleVector(1, 1, 1) * 4096.0 * 100.0, CDoubleVector(), 0xFF,
                             nullptr, nullptr, nullptr, &hit, nullptr, TRUE);
    EXPECT_TRUE(hit.empty());
}

TEST_F(EntityWalkTest, AMapLoadInTheSameWalkFilesOnlyTheSurvivors)
{
    CObjPartsManager::GetInstance()->LoadStageDefine(kDefines.c_str());
    TestEntity* doomed = Add("doomed", CDoubleVector(3, 1, 3));
    TestEntity* survivor = Add("survivor", CDoubleVector(6, 1, 6));
    TestEntity* loader = Add("loader", CDoubleVector(8, 1, 8));  // walked first
    loader->onFrame = [&](TestEntity&) {
        registry->Remove(doomed);
        CCompositeField::GetInstance()->LoadObjectFile(kStage.c_str());
    };
    Walk();
    ASSERT_NE(nullptr, CCompositeField::GetInstance()->FindObject("switchpad"));
    EXPECT_EQ(1, TestEntity::Deleted());
    const std::vector<const CEntity*> filed = Filed();
    EXPECT_EQ(2u, filed.size());
    EXPECT_TRUE(IsFiled(survivor));
    EXPECT_TRUE(IsFiled(loader));
    EXPECT_NE(nullptr, survivor->GetField());
    EXPECT_EQ(1, survivor->updates);
}

TEST_F(EntityWalkTest, AnEntityBornDuringTheWalkIsFoundAtOnceAndFirstUpdatedNextWalk)
{
    TestEntity* mother = Add("mother");
    TestEntity* child = nullptr;
    CEntity* found = nullptr;
    bool filed = false;
    mother->onFrame = [&](TestEntity&) {
        if (child != nullptr)
            return;
        child = new TestEntity("child", CDoubleVector(12, 10, 10));
        registry->Add(child);
        found = registry->FindEntity("child");
        filed = child->GetField() != nullptr;
    };
    Walk();
    ASSERT_NE(nullptr, child);
    EXPECT_EQ(child, found);
    EXPECT_TRUE(filed);
    EXPECT_EQ(0, child->updates);
    Walk();
    EXPECT_EQ(1, child->updates);
    EXPECT_EQ(2, mother->updates);
}

TEST_F(EntityWalkTest, OutsideAWalkRemovalDeletesAtOnce)
{
    TestEntity* a = Add("a");
    registry->Remove(a);
    EXPECT_EQ(1, TestEntity::Deleted());
    Add("b");
    Add("c");
    registry->RemoveAll();
    EXPECT_EQ(3, TestEntity::Deleted());
    EXPECT_TRUE(Filed().empty());
}

// --- Area objects under an entity.

TEST_F(EntityWalkTest, AreaObjectsAreThoseWhoseFunctionAreaOverlapsTheBox)
{
    CObjPartsManager::GetInstance()->LoadStageDefine(kDefines.c_str());
    CCompositeField::GetInstance()->LoadObjectFile(kStage.c_str());
    ASSERT_NE(nullptr, CCompositeField::GetInstance()->FindObject("otherpad"));

    struct Row {
        CDoubleVector position;  // world units; the box is 1 wide unless widened
        double width;
        std::vector<std::string> names;
    };
    // The pads' areas: x 5..7 and 10..12, y 0..2, z 5..7.
    const Row rows[] = {
        {CDoubleVector(6, 0, 6), 1.0, {"switchpad"}},
        {CDoubleVector(6, 1.9, 6), 1.0, {"switchpad"}},
        {CDoubleVector(6, 2.0, 6), 1.0, {}},      // standing on the area's top face
        {CDoubleVector(7.5, 0, 6), 1.0, {}},      // touching its side face
        {CDoubleVector(8.5, 0, 6), 1.0, {}},
        {CDoubleVector(8.5, 0, 6), 4.0, {"switchpad", "otherpad"}},
    };
    for (const Row& row : rows) {
        TestEntity entity("e", row.position);
        entity.SetBox(CDoubleVector(-row.width / 2, 0, -0.5), CDoubleVector(row.width, 1.7, 1));
        std::vector<CObjParts*> objects = {nullptr};
        const int count = entity.FindAreaObjects(objects);
        std::vector<std::string> names;
        for (const CObjParts* object : objects) {
            if (object != nullptr)
                names.push_back(object->GetName().GetString());
        }
        std::sort(names.begin(), names.end());
        std::vector<std::string> expected = row.names;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, names) << row.position.x << " " << row.position.y << " " << row.width;
        EXPECT_EQ(static_cast<int>(objects.size()), count);
    }

    // A switched-off area reports nothing.
    CCompositeField::GetInstance()->FindObject("switchpad")->SetAreaHitCollision(FALSE);
    TestEntity entity("e", CDoubleVector(6, 0, 6));
    std::vector<CObjParts*> objects;
    EXPECT_EQ(0, entity.FindAreaObjects(objects));
}

// --- The "Attack" effect.

TEST_F(EntityWalkTest, AttackEffectDamagesTheReachedEntitiesOfClansTwoAndFourOncePerEmission)
{
    // The attack box spans 0..2 on every axis; entity boxes are 1 wide around their place.
    TestEntity* inside = Add("inside", CDoubleVector(1, 1, 1));
    inside->SetClan(2);
    TestEntity* overlapping = Add("overlapping", CDoubleVector(2.4, 1, 1));
    overlapping->SetClan(4 | 0x80);
    TestEntity* otherClan = Add("otherClan", CDoubleVector(1, 1, 1.5));  // clan 0x80 only
    TestEntity* touching = Add("touching", CDoubleVector(2.5, 1, 1));     // its face on the box's
    touching->SetClan(2);
    TestEntity* beside = Add("beside", CDoubleVector(4, 1, 1));
    beside->SetClan(6);

    CVisualEffect effect;
    effect.strType = "Attack";
    effect.scale = 7.5f;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    effect.Spawn(CDoubleVector(1, 1, 1), identity, CDoubleVector(0, 0, 0), CDoubleVector(2, 2, 2));
    EXPECT_EQ(1, inside->damages);
    EXPECT_FLOAT_EQ(7.5f, inside->lastDamage);
    EXPECT_EQ(1, overlapping->damages);
    EXPECT_EQ(0, otherClan->damages);
    EXPECT_EQ(0, touching->damages);
    EXPECT_EQ(0, beside->damages);

    // Emitted at an interval: twice in six steps of 0.25 with an interval of 0.5.
    effect.fInterval = 0.5f;
    effect.fElapsed = 0.0f;
    for (int i = 0; i < 6; ++i)
        effect.SpawnAt(0.25f, CDoubleVector(1, 1, 1), identity, CDoubleVector(0, 0, 0), CDoubleVector(2, 2, 2));
    EXPECT_EQ(3, inside->damages);
    EXPECT_EQ(3, overlapping->damages);
    EXPECT_EQ(0, otherClan->damages);
}
