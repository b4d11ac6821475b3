// The entity registry: finding entities by name (with the test pilot), by nearness and in
// a sphere, the update around the camera, removal once nobody holds an entity, the end of
// a test run, the indicators' numbering and the saved-game record.

#include "engine/CCheat.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "render/CCamera.h"
#include "tests/support/LittleEndianBytes.h"
#include "tests/world/FieldTestSupport.h"
#include "world/CCompositeField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using field_test::TestEntity;

namespace {

// Every test works on the one CEntityManager singleton, and the world, the cheats and the deletion
// counter outlive a test as well. SetUp therefore brings all of them to a known state, and
// TearDown empties the registry and switches both cheats off again so that no entity or mode
// reaches the next test.
class EntityManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        field_test::ResetWorld();
        registry->RemoveAll();
        registry->SetPlayerName("");
        CCheat::GetInstance()->SetEnabled(CheatId::TESTPILOT, FALSE);
        CCheat::GetInstance()->SetEnabled(CheatId::WORLDSTOP, FALSE);
        // Zeroed after RemoveAll, so that entities deleted by the clearing do not count in the
        // test's own expectations.
        TestEntity::Deleted() = 0;
    }
    void TearDown() override
    {
        registry->RemoveAll();
        CCheat::GetInstance()->SetEnabled(CheatId::TESTPILOT, FALSE);
        CCheat::GetInstance()->SetEnabled(CheatId::WORLDSTOP, FALSE);
    }

    // Takes world units, while the SetFixedPosition and HitTestSegment calls below take the same
    // units times 4096. The registry owns the entity from here on: the pointer returned is good
    // only until a Remove, FrameMove, EndTestRun or Load deletes the entity, unless the test holds
    // it with AddRef.
    TestEntity* Add(const char* name, const CDoubleVector& world = CDoubleVector(10, 10, 10))
    {
        auto* entity = new TestEntity(name, world);
        registry->Add(entity);
        return entity;
    }

    CEntityManager* registry = CEntityManager::GetInstance();
};

// The inner block ends the archive before the bytes are taken: a storing archive buffers its
// output and may hand the last of it to the file only when it closes.
std::vector<BYTE> Store(CEntityManager* registry)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        registry->Serialize(ar);
    }
    return file.Data();
}

// Passes on the result of Serialize, which is FALSE for a record that is cut short or whose count
// cannot be true.
BOOL Load(CEntityManager* registry, const std::vector<BYTE>& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    return registry->Serialize(ar);
}

}  // namespace

// With the cheat on, two questions lead to the entity named "TestPilot": the name "Player", and
// the name of an entity whose kind is "Player". Without a pilot the first finds nothing, while the
// second still finds the entity asked for. Names are compared with their case, so "guard" does not
// find "Guard".
TEST_F(EntityManagerTest, FindByNameSkipsTheInactiveAndRedirectsThePlayerToTheTestPilot)
{
    struct Row {
        BOOL testPilot;
        bool pilotPresent;
        const char* asked;
        const char* answer;  // name of the entity answered, "" for none
        const char* kind;    // its kind, to tell two entities of one name apart
    };
    const Row rows[] = {
        {FALSE, true, "Guard", "Guard", "Second"},   // the inactive first one is skipped
        {FALSE, true, "Nobody", "", ""},
        {FALSE, true, "Player", "", ""},
        {FALSE, true, "Hero", "Hero", "Player"},
        {TRUE, true, "Player", "TestPilot", "Pilot"},  // even an inactive pilot
        {TRUE, false, "Player", "", ""},
        {TRUE, true, "Hero", "TestPilot", "Pilot"},   // kind "Player"
        {TRUE, false, "Hero", "Hero", "Player"},
        {TRUE, true, "Guard", "Guard", "Second"},
        {TRUE, true, "guard", "", ""},
    };
    for (const Row& row : rows) {
        registry->RemoveAll();
        // Off while the entities are made, so that the rows differ only in the cheat's state at
        // the moment of the lookup.
        CCheat::GetInstance()->SetEnabled(CheatId::TESTPILOT, FALSE);
        TestEntity* first = Add("Guard");
        first->SetKind("First");
        // The inactive Guard stands first in the list, so a lookup that forgot to check for
        // activity would answer kind "First" instead of "Second".
        first->Deactivate();
        first->AddRef();  // kept by someone
        Add("Guard")->SetKind("Second");
        Add("Hero")->SetKind("Player");
        if (row.pilotPresent) {
            TestEntity* pilot = Add("TestPilot");
            pilot->SetKind("Pilot");
            // Inactive in every row that has a pilot: the redirection, unlike the plain lookup by
            // name, must not ask whether its target is active.
            pilot->Deactivate();
        }
        CCheat::GetInstance()->SetEnabled(CheatId::TESTPILOT, row.testPilot);
        const CEntity* found = registry->FindEntity(row.asked);
        const std::string id = std::string(row.asked) + (row.testPilot ? " pilot on" : " pilot off") +
                               (row.pilotPresent ? " present" : " absent");
        if (row.answer[0] == '\0') {
            EXPECT_EQ(nullptr, found) << id;
            continue;
        }
        ASSERT_NE(nullptr, found) << id;
        EXPECT_EQ(std::string(row.answer), found->GetName().GetString()) << id;
        EXPECT_EQ(std::string(row.kind), found->GetKind().GetString()) << id;
    }
}

// The two bounds are squared distances, both inclusive of the candidates between them, and the
// mask picks clans: bit 0x80 takes the entities left at their default clan, bit 0x01 those of clan
// 1, and 0x02 matches nobody here. A ghost is passed over although its clan fits.
TEST_F(EntityManagerTest, NearestTakesTheBoundsTiesGhostsAndClans)
{
    // Squared distances from the origin: 4, 4 + 0.00004 (a tie), 9, 1 (a ghost), 0.25
    // (another clan).
    TestEntity* a = Add("a", CDoubleVector(2, 0, 0));
    TestEntity* tie = Add("tie", CDoubleVector(0, std::sqrt(4.00004), 0));
    TestEntity* far = Add("far", CDoubleVector(0, 0, 3));
    Add("ghost", CDoubleVector(1, 0, 0))->SetGhost(TRUE);
    Add("other", CDoubleVector(0.5, 0, 0))->SetClan(1);
    const CDoubleVector origin;

    EXPECT_EQ(a, registry->FindNearestEntity(origin, 0x80, 0.0f, 100.0f));
    // A minimum of 5 rules out "a" (4) and "tie" (4.00004), which leaves "far" at 9.
    EXPECT_EQ(far, registry->FindNearestEntity(origin, 0x80, 5.0f, 100.0f));   // below the minimum
    EXPECT_EQ(far, registry->FindNearestEntity(origin, 0x80, 4.001f, 9.0f));   // d = maximum counts
    EXPECT_EQ(nullptr, registry->FindNearestEntity(origin, 0x80, 4.001f, 8.9f));
    EXPECT_EQ(nullptr, registry->FindNearestEntity(origin, 0x02, 0.0f, 100.0f));
    // Bit 0x01 added to the mask lets in clan 1, whose entity at 0.25 is nearer than all the rest.
    EXPECT_EQ(std::string("other"), registry->FindNearestEntity(origin, 0x81, 0.0f, 100.0f)->GetName().GetString());

    // Of a near tie the earlier in the list wins, either way round.
    registry->Remove(a);
    // "a2" is at 4 and joins the list behind "tie" at 4.00004. It is nearer by a hair, yet "tie"
    // is answered: a later entity must be nearer by more than a small tolerance to replace an
    // earlier one.
    Add("a2", CDoubleVector(-2, 0, 0));
    EXPECT_EQ(tie, registry->FindNearestEntity(origin, 0x80, 0.0f, 100.0f));

    // The asker is not left out: from its own position it finds itself.
    EXPECT_EQ(far, registry->FindNearestEntity(far->GetPosition(), 0x80, 0.0f, 100.0f));
}

// The radius is a plain distance here, not a squared one, and the rim belongs to the sphere: 4 is
// inside, 4.0002 is not. Ghosts and inactive entities are left out.
TEST_F(EntityManagerTest, SphereCollectsCentresWithinTheRadiusAndKeepsTheList)
{
    // Centres: the box (-0.5 .. 0.5) puts the centre on the position.
    Add("in", CDoubleVector(3, 0, 0));
    Add("edge", CDoubleVector(0, 4, 0));
    Add("out", CDoubleVector(0, 0, 4.0002));
    Add("ghost", CDoubleVector(1, 0, 0))->SetGhost(TRUE);
    TestEntity* dead = Add("dead", CDoubleVector(1, 0, 0));
    dead->Deactivate();
    dead->AddRef();
    // The leading null is a marker: CollectInSphere appends to the caller's list and does not
    // clear it, so the marker must still be in front afterwards.
    std::vector<CEntity*> out = {nullptr};
    registry->CollectInSphere(CDoubleVector(), 4.0f, out);
    ASSERT_EQ(3u, out.size());
    EXPECT_EQ(nullptr, out[0]);
    EXPECT_EQ(std::string("in"), out[1]->GetName().GetString());
    EXPECT_EQ(std::string("edge"), out[2]->GetName().GetString());
}

// The sweep reports all boxes along the whole way, not just the first one met, while the allowed
// move is cut at the nearest. "aside" spans y 4.5 to 5.5 and so misses the moving box, which stays
// within y 0 to 1.
TEST_F(EntityManagerTest, SweepFindsTheEntitiesOfTheMaskInTheWay)
{
    // A unit box at x 0..1 swept 10 along x; entity boxes are 1 wide around their place.
    Add("near", CDoubleVector(3, 0.5, 0.5));
    Add("far", CDoubleVector(6, 0.5, 0.5));
    Add("ghost", CDoubleVector(2, 0.5, 0.5))->SetGhost(TRUE);
    Add("otherClan", CDoubleVector(4, 0.5, 0.5))->SetClan(1);
    Add("self", CDoubleVector(5, 0.5, 0.5));
    Add("aside", CDoubleVector(3, 5, 0.5));
    const CDoubleVector size = CDoubleVector(1, 1, 1) * 4096.0;
    const CDoubleVector move = CDoubleVector(10, 0, 0) * 4096.0;

    // The null put in beforehand must be gone after the call: the sweep empties the list first,
    // unlike CollectInSphere. The loop below would otherwise dereference it.
    std::vector<CEntity*> hit = {nullptr};
    CDoubleVector allowed;
    CDoubleVector normal;
    // The name "self" leaves the mover itself out, and the closing FALSE leaves out ghosts. "near"
    // reaches from x 2.5 to 3.5 and the moving box's front starts at 1, hence 2.5 - 1 = 1.5 units
    // of free way.
    ASSERT_TRUE(registry->HitTestSegment(CDoubleVector(), size, move, 0x80, &allowed, &normal, "self", &hit, nullptr,
                                         FALSE));
    std::vector<std::string> names;
    for (const CEntity* entity : hit)
        names.push_back(entity->GetName().GetString());
    // Sorted because the order in which the hits are reported is no part of what is tested.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"far", "near"}), names);
    EXPECT_NEAR(1.5 * 4096.0, allowed.x, 1.0);  // up to the nearest box's face at 2.5

    hit.clear();
    // With TRUE the ghost blocks as well. Its box begins at x 1.5, so 1.5 - 1 = 0.5 units remain.
    // The normal may be null when the caller does not need it.
    ASSERT_TRUE(registry->HitTestSegment(CDoubleVector(), size, move, 0x80, &allowed, nullptr, "self", &hit, nullptr,
                                         TRUE));
    EXPECT_EQ(3u, hit.size());  // the ghost too
    EXPECT_NEAR(0.5 * 4096.0, allowed.x, 1.0);

    // Nothing in the way: the whole move is allowed.
    EXPECT_FALSE(registry->HitTestSegment(CDoubleVector(0, 20, 0) * 4096.0, size, move, 0xFF, &allowed, nullptr,
                                          nullptr, &hit, nullptr, TRUE));
    // The list still held three hits from the call before, so this also shows that a sweep without
    // a hit clears it.
    EXPECT_TRUE(hit.empty());
    EXPECT_EQ(move, allowed);
}

// Only entities in the parts of the field near the eye are updated, and the same call deletes the
// inactive ones that have no other holder. World stop suspends both.
TEST_F(EntityManagerTest, FrameMoveUpdatesAroundTheEyeAndNothingUnderWorldStop)
{
    // Two children: x up to 500.5 and beyond.
    CCheat::GetInstance()->SetValue(CheatId::VISIBLEFIELDCONPOSITELEVEL, 1);
    field_test::AddDefine("box", CDoubleVector(), CDoubleVector(1, 1, 1));
    field_test::Add("near", "box", 0, 0, 0);
    field_test::Add("far", "box", 1000, 0, 0);
    CCompositeField::GetInstance()->Rebuild();
    TestEntity* nearOne = Add("near", CDoubleVector(10, 10, 10));
    TestEntity* farOne = Add("far", CDoubleVector(900, 10, 10));
    TestEntity* dead = Add("dead", CDoubleVector(20, 10, 10));
    TestEntity* held = Add("held", CDoubleVector(30, 10, 10));
    dead->Deactivate();
    held->Deactivate();
    // This reference is what keeps "held" in the registry and in the field after it has become
    // inactive.
    held->AddRef();

    CCamera::GetInstance()->SetEye(CDoubleVector(0, 10, 10));
    CCheat::GetInstance()->SetEnabled(CheatId::WORLDSTOP, TRUE);
    registry->FrameMove(0.1f);
    EXPECT_EQ(0, nearOne->updates);
    // Still four: the inactive "dead" is not cleared away either while the world stands still.
    EXPECT_EQ(4, registry->GetCount());

    CCheat::GetInstance()->SetEnabled(CheatId::WORLDSTOP, FALSE);
    registry->FrameMove(0.1f);
    EXPECT_EQ(1, nearOne->updates);
    EXPECT_EQ(0, farOne->updates);
    EXPECT_EQ(1, TestEntity::Deleted());  // the dead one nobody holds
    EXPECT_EQ(3, registry->GetCount());
    EXPECT_EQ(nullptr, registry->FindEntity("dead"));
    EXPECT_NE(nullptr, held->GetField());

    // Let go of, the held one goes in the next frame.
    held->Release();
    // The eye now stands on the border between the two children, so the entities of both are
    // updated.
    CCamera::GetInstance()->SetEye(CDoubleVector(500.5, 10, 10));
    registry->FrameMove(0.1f);
    EXPECT_EQ(2, nearOne->updates);
    EXPECT_EQ(1, farOne->updates);
    EXPECT_EQ(2, TestEntity::Deleted());
    EXPECT_EQ(2, registry->GetCount());
}

TEST_F(EntityManagerTest, RemoveLeavesStrangersAloneAndAddIgnoresNone)
{
    registry->Add(nullptr);
    EXPECT_EQ(0, registry->GetCount());
    // Lives on the stack, so a Remove that released an entity it does not own would destroy it
    // wrongly. Being still active and not counted as deleted shows that it was left alone.
    TestEntity stranger("stranger", CDoubleVector(5, 5, 5));
    registry->Remove(&stranger);
    EXPECT_TRUE(stranger.IsActive());
    EXPECT_EQ(0, TestEntity::Deleted());

    TestEntity* mine = Add("mine");
    EXPECT_EQ(CCompositeField::GetInstance(), mine->GetField());
    registry->Remove(mine);
    EXPECT_EQ(1, TestEntity::Deleted());
    EXPECT_TRUE(CCompositeField::GetInstance()->GetEntities().empty());
}

TEST_F(EntityManagerTest, FilingAroundAMapLoadTakesTheActiveOnly)
{
    TestEntity* a = Add("a");
    TestEntity* dead = Add("dead");
    dead->Deactivate();
    registry->UnregisterAllFromField();
    EXPECT_EQ(nullptr, a->GetField());
    EXPECT_NE(nullptr, dead->GetField());
    // Taken out by hand, because the call above skipped it. Only then can the null field below
    // show that RegisterAllInField passes over the inactive too.
    dead->UnregisterFromField();
    registry->RegisterAllInField();
    EXPECT_NE(nullptr, a->GetField());
    EXPECT_EQ(nullptr, dead->GetField());
}

// The index counts the indicators drawn, not the places in the list: "b" is fifth in the registry
// but gets index 1, directly after "a".
TEST_F(EntityManagerTest, IndicatorsAndGaugesSkipThePlayerAndTheDeadWithoutUsingAnIndex)
{
    TestEntity* a = Add("a");
    TestEntity* player = Add("Hero");
    TestEntity* noHp = Add("noHp");
    TestEntity* dead = Add("dead");
    TestEntity* b = Add("b");
    registry->SetPlayerName("Hero");
    // Not quite zero on purpose: HP this small already counts as none.
    noHp->SetHp(0.0001f);
    dead->Deactivate();
    dead->AddRef();
    registry->DrawIndicators();
    EXPECT_EQ(std::vector<int>{0}, a->indicators);
    EXPECT_EQ(std::vector<int>{1}, b->indicators);
    EXPECT_TRUE(player->indicators.empty());
    EXPECT_TRUE(noHp->indicators.empty());
    EXPECT_TRUE(dead->indicators.empty());
    EXPECT_EQ(std::string("Hero"), registry->GetPlayerName().GetString());
}

// What was added while the test pilot cheat was on belongs to the run and is deleted, active or
// not. What was there before is made active again and put back at its placed position.
TEST_F(EntityManagerTest, EndOfATestRunResetsTheOldAndDeletesTheNew)
{
    TestEntity* old = Add("old", CDoubleVector(1, 2, 3));
    old->SetPlacedPosition(CDoubleVector(1, 2, 3) * 4096.0);
    TestEntity* killed = Add("killed", CDoubleVector(4, 5, 6));
    killed->SetPlacedPosition(CDoubleVector(4, 5, 6) * 4096.0);

    CCheat::GetInstance()->SetEnabled(CheatId::TESTPILOT, TRUE);
    Add("TestPilot");
    Add("spawned")->Deactivate();
    // Switched off before the end of the run, so EndTestRun has to know the run's entities from
    // when they were added, not from the cheat's present state.
    CCheat::GetInstance()->SetEnabled(CheatId::TESTPILOT, FALSE);

    old->SetFixedPosition(CDoubleVector(50, 50, 50) * 4096.0);
    killed->Kill();
    registry->EndTestRun();

    EXPECT_EQ(2, registry->GetCount());
    EXPECT_EQ(2, TestEntity::Deleted());
    EXPECT_TRUE(old->IsActive());
    EXPECT_TRUE(killed->IsActive());
    EXPECT_EQ(CDoubleVector(1, 2, 3), old->GetPosition());
    EXPECT_EQ(CDoubleVector(4, 5, 6), killed->GetPosition());
    EXPECT_EQ(nullptr, registry->FindEntity("TestPilot"));
    EXPECT_EQ(2u, CCompositeField::GetInstance()->GetEntities().size());
}

// Nine bytes: the count as four bytes, low byte first, then the name as one length byte (4) and
// its letters.
TEST_F(EntityManagerTest, AnEmptyRegistryStoresTheCountAndTheName)
{
    registry->SetPlayerName("Hero");
    std::string expected;
    Put32(expected, 0);
    expected += '\x04';
    expected += "Hero";
    const std::vector<BYTE> bytes = Store(registry);
    EXPECT_EQ(std::vector<BYTE>(expected.begin(), expected.end()), bytes);

    // A different name and an extra entity show that loading replaces what the registry held
    // instead of adding to it.
    registry->SetPlayerName("Other");
    Add("gone");
    ASSERT_TRUE(Load(registry, bytes));
    EXPECT_EQ(0, registry->GetCount());
    EXPECT_EQ(1, TestEntity::Deleted());
    EXPECT_EQ(std::string("Hero"), registry->GetPlayerName().GetString());
}

TEST_F(EntityManagerTest, TwoEntitiesComeBackAsLivingsWithTheirRecordsAndTheName)
{
    // The registry stores each entity's own record and reads every one back as a living,
    // so what it stores are livings.
    const auto addLiving = [this](const char* name, const CDoubleVector& world) {
        auto* living = new CEntityLiving;
        living->SetName(name);
        living->SetFixedPosition(world * 4096.0);
        registry->Add(living);
        return living;
    };
    CEntityLiving* a = addLiving("a", CDoubleVector(1, 2, 3));
    a->SetKind("Soldier");
    a->SetMaxHp(40.0f);
    CEntityLiving* b = addLiving("b", CDoubleVector(7, 8, 9));
    b->SetClan(2);
    registry->SetPlayerName("a");
    const std::vector<BYTE> bytes = Store(registry);

    ASSERT_TRUE(Load(registry, bytes));
    ASSERT_EQ(2, registry->GetCount());
    const CEntity* first = registry->GetEntities().front();
    const CEntity* second = registry->GetEntities().back();
    EXPECT_NE(nullptr, dynamic_cast<const CEntityLiving*>(first));
    EXPECT_NE(nullptr, dynamic_cast<const CEntityLiving*>(second));
    EXPECT_EQ(std::string("a"), first->GetName().GetString());
    EXPECT_EQ(std::string("Soldier"), first->GetKind().GetString());
    EXPECT_FLOAT_EQ(40.0f, first->GetMaxHp());
    EXPECT_EQ(CDoubleVector(7, 8, 9), second->GetPosition());
    EXPECT_EQ(2u, second->GetClan());
    EXPECT_EQ(CCompositeField::GetInstance(), first->GetField());
    EXPECT_EQ(CCompositeField::GetInstance(), second->GetField());
    EXPECT_EQ(std::string("a"), registry->GetPlayerName().GetString());
    // And stored again, the same bytes.
    EXPECT_EQ(bytes, Store(registry));
}

TEST_F(EntityManagerTest, AShortOrOverlongRecordFailsWithTheRegistryEmpty)
{
    Add("a", CDoubleVector(1, 2, 3));
    Add("b", CDoubleVector(7, 8, 9));
    registry->SetPlayerName("keep");
    const std::vector<BYTE> bytes = Store(registry);
    // Lengths 0, 13, 26 and so on, all shorter than the full record, cut it at varied places,
    // starting with no count at all.
    for (size_t keep = 0; keep < bytes.size(); keep += 13) {
        // Something must be in the registry before each load, or its being empty afterwards would
        // prove nothing.
        Add("again");
        EXPECT_FALSE(Load(registry, std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep))))
            << keep;
        EXPECT_EQ(0, registry->GetCount()) << keep;
        EXPECT_TRUE(CCompositeField::GetInstance()->GetEntities().empty()) << keep;
    }
    // A count that the bytes left cannot hold fails before any entity is made.
    std::vector<BYTE> huge = bytes;
    // Low byte first this is 0x7FFFFFFF, the largest positive 32-bit count, so the failure cannot
    // come from a check for negative numbers.
    huge[0] = 0xFF;
    huge[1] = 0xFF;
    huge[2] = 0xFF;
    huge[3] = 0x7F;
    EXPECT_FALSE(Load(registry, huge));
    EXPECT_EQ(0, registry->GetCount());
    EXPECT_EQ(std::string("keep"), registry->GetPlayerName().GetString());
}
