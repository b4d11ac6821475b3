// The entity sweeps of the object tree look only at the entities near the swept box; they
// must answer exactly as when every entity of the nodes reached is tested: the same hit,
// the same allowed move and normal, the same entities listed in the same order and the
// same identifier text, for entities touching, overlapping, far apart, ghosts, carried,
// moved after they were filed, and a crowd.

#include "core/CDoubleVector.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/world/FieldTestSupport.h"
#include "world/CCompositeField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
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

bool SameBits(const CDoubleVector& a, const CDoubleVector& b)
{
    return std::memcmp(&a.x, &b.x, sizeof(double)) == 0 && std::memcmp(&a.y, &b.y, sizeof(double)) == 0 &&
           std::memcmp(&a.z, &b.z, sizeof(double)) == 0;
}

struct Sweep {
    CDoubleVector position, size, move;
    DWORD mask;
    std::string excluded;
    BOOL withGhosts;
};

struct Answer {
    BOOL hit = FALSE;
    CDoubleVector move, normal;
    std::vector<CEntity*> entities;
    std::string text;
};

Answer Run(const Sweep& sweep, BOOL broadPhase)
{
    CCompositeField* root = CCompositeField::GetInstance();
    root->SetEntityBroadPhase(broadPhase);
    Answer answer;
    // Seeded with values a sweep that hits nothing leaves alone.
    answer.normal = CDoubleVector(7, 7, 7);
    CString text("untouched");
    answer.entities.push_back(nullptr);
    answer.hit = CEntityManager::GetInstance()->HitTestSegment(sweep.position, sweep.size, sweep.move, sweep.mask,
                                                               &answer.move, &answer.normal, sweep.excluded.c_str(),
                                                               &answer.entities, &text, sweep.withGhosts);
    answer.text = text.GetString();
    root->SetEntityBroadPhase(TRUE);
    return answer;
}

// The two ways agree on the sweep; answers how many entities it hit.
size_t ExpectSameAnswer(const Sweep& sweep, const std::string& where)
{
    const Answer all = Run(sweep, FALSE);
    const Answer near = Run(sweep, TRUE);
    EXPECT_EQ(all.hit, near.hit) << where;
    EXPECT_TRUE(SameBits(all.move, near.move)) << where;
    EXPECT_TRUE(SameBits(all.normal, near.normal)) << where;
    EXPECT_EQ(all.entities, near.entities) << where;
    EXPECT_EQ(all.text, near.text) << where;
    return all.entities.size();
}

class EntityBroadPhaseTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ResetWorld();
        registry->RemoveAll();
        // Blocks spread over 96 x 96 units: the tree splits, and entities are filed in nodes
        // below the root as well as in the root.
        AddDefine("block", CDoubleVector(0, 0, 0), CDoubleVector(1, 1, 1));
        int n = 0;
        for (int x = 0; x < 96; x += 12) {
            for (int z = 0; z < 96; z += 12) {
                char name[16];
                std::snprintf(name, sizeof name, "b%d", n++);
                Add(name, "block", x, -3, z);
            }
        }
        root->Rebuild();
        ASSERT_NE(nullptr, root->GetFirstChild());
    }
    void TearDown() override
    {
        registry->RemoveAll();
        ResetWorld();
    }

    TestEntity* Put(const char* name, const CDoubleVector& world, const CDoubleVector& offset = {-0.5, 0, -0.5},
                    const CDoubleVector& size = {1, 2, 1})
    {
        auto* entity = new TestEntity(name, world);
        entity->SetBox(offset, size);
        entity->SetMaterial(name);
        registry->Add(entity);
        return entity;
    }

    CEntityLiving* PutLiving(const char* name, const CDoubleVector& world, BOOL ghost)
    {
        auto* living = new CEntityLiving;
        living->SetName(name);
        living->SetFixedPosition(world * U);
        living->SetBox(CDoubleVector(-0.5, 0, -0.5), CDoubleVector(1, 2, 1));
        living->SetGhost(ghost);
        registry->Add(living);
        return living;
    }

    // Sweeps from every entity's box towards every other's place and a little past it, and
    // a few across the whole layout; each with and without ghosts, with three masks, the
    // mover itself excluded by name.
    size_t ExpectSameForAllSweeps(const std::string& layout)
    {
        std::vector<CEntity*> entities(registry->GetEntities().begin(), registry->GetEntities().end());
        std::vector<Sweep> sweeps;
        const CDoubleVector size(1 * U, 2 * U, 1 * U);
        for (const CEntity* from : entities) {
            const CDoubleVector start = from->GetFixedPosition() + W(-0.5, 0, -0.5);
            for (const CEntity* to : entities) {
                const CDoubleVector move = (to->GetFixedPosition() - from->GetFixedPosition()) * 1.25;
                for (DWORD mask : {0x80u, 0xFFu, 0x01u}) {
                    for (BOOL ghosts : {FALSE, TRUE})
                        sweeps.push_back({start, size, move, mask, from->GetName().GetString(), ghosts});
                }
            }
        }
        sweeps.push_back({W(-200, 0, 40), size, W(400, 0, 0), 0xFF, "", FALSE});
        sweeps.push_back({W(40, -50, 40), size, W(0, 100, 0), 0xFF, "", TRUE});
        sweeps.push_back({W(-5000, 0, -5000), W(10000, 10, 10000), W(0, 0, 0), 0xFF, "", TRUE});
        size_t hits = 0;
        for (size_t i = 0; i < sweeps.size(); ++i)
            hits += ExpectSameAnswer(sweeps[i], layout + " sweep " + std::to_string(i));
        return hits;
    }

    CCompositeField* root = CCompositeField::GetInstance();
    CEntityManager* registry = CEntityManager::GetInstance();
};

TEST_F(EntityBroadPhaseTest, LayoutsGiveTheSameContactsAsTestingEveryEntity)
{
    struct Layout {
        const char* name;
        std::function<void(EntityBroadPhaseTest&)> make;
    };
    const Layout layouts[] = {
        {"touching",
         [](EntityBroadPhaseTest& t) {
             t.Put("a", {10, 0, 10});
             t.Put("b", {11, 0, 10});   // face to face with a
             t.Put("c", {10, 2, 10});   // on top of a
             t.Put("d", {12, 0, 10});   // a row, each touching the next
         }},
        {"overlapping",
         [](EntityBroadPhaseTest& t) {
             t.Put("a", {30, 0, 30});
             t.Put("b", {30.25, 0, 30});
             t.Put("c", {30, 0.5, 30.25});
             t.Put("twin", {31, 0, 31});
             t.Put("twin", {31, 0, 31});   // the same name twice: both are excluded together
         }},
        {"far apart",
         [](EntityBroadPhaseTest& t) {
             t.Put("a", {2, 0, 2});
             t.Put("b", {90, 0, 90});
             t.Put("c", {-300, 0, 40});   // outside the root's box: filed in the root
             t.Put("d", {40, 0, 700});
             t.Put("e", {45, 40, 45});    // far above
         }},
        {"ghosts",
         [](EntityBroadPhaseTest& t) {
             t.Put("solid", {20, 0, 20});
             t.Put("ghost", {22, 0, 20})->SetGhost(TRUE);
             t.PutLiving("livingGhost", {24, 0, 20}, TRUE);
             t.PutLiving("living", {26, 0, 20}, FALSE);
             t.Put("otherClan", {21, 0, 22})->SetClan(0x01);
         }},
        {"carried",
         [](EntityBroadPhaseTest& t) {
             t.Put("carrier", {50, 0, 50});
             // Filed, then carried off: it stays in its node and moves with its carrier.
             TestEntity* carried = t.Put("carried", {50, 2, 50});
             carried->SetAttached(TRUE);
             carried->SetFixedPosition(W(75, 0, 20));
             carried->RegisterInField();   // an attached entity keeps its node
             // Attached from the start: never filed, never met.
             auto* held = new TestEntity("held", {52, 0, 50});
             held->SetAttached(TRUE);
             held->SetBox(CDoubleVector(-0.5, 0, -0.5), CDoubleVector(1, 2, 1));
             t.registry->Add(held);
             t.Put("bystander", {74, 0, 20});
         }},
        {"moved after filing",
         [](EntityBroadPhaseTest& t) {
             TestEntity* a = t.Put("a", {5, 0, 5});
             TestEntity* b = t.Put("b", {85, 0, 85});
             t.Put("c", {40, 0, 40});
             // Still in the nodes they were filed in; the queries meet them where they are
             // when those nodes are reached.
             a->SetFixedPosition(W(41, 0, 40));
             b->SetBox(CDoubleVector(-50, 0, -50), CDoubleVector(60, 2, 60));
             a->MoveWithCollision(W(0, 0, 1), nullptr, nullptr);
         }},
        {"not finite",
         [](EntityBroadPhaseTest& t) {
             t.Put("a", {15, 0, 15});
             const double nan = std::numeric_limits<double>::quiet_NaN();
             t.Put("lost", {15, 0, 16})->SetFixedPosition(CDoubleVector(nan, 0, 16 * U));
             t.Put("high", {16, 0, 15})->SetFixedPosition(CDoubleVector(16 * U, nan, 15 * U));
             t.Put("huge", {60, 0, 60}, {-400, 0, -400}, {800, 1, 800});
         }},
        {"crowd",
         [](EntityBroadPhaseTest& t) {
             for (int i = 0; i < 30; ++i) {
                 char name[16];
                 std::snprintf(name, sizeof name, "c%d", i);
                 t.Put(name, {36 + (i % 8) * 1.0, 0, 36 + (i / 8) * 1.5});
             }
         }},
    };
    for (const Layout& layout : layouts) {
        registry->RemoveAll();
        layout.make(*this);
        EXPECT_GT(ExpectSameForAllSweeps(layout.name), 0u) << layout.name << ": the sweeps must meet something";
    }
}

TEST_F(EntityBroadPhaseTest, ARandomCrowdMovingAboutGivesTheSameContacts)
{
    std::mt19937 random(29u);
    std::uniform_real_distribution<double> place(-10.0, 106.0);
    std::uniform_real_distribution<double> step(-6.0, 6.0);
    std::uniform_real_distribution<double> side(0.2, 3.0);
    std::uniform_int_distribution<int> pick(0, 9);
    std::vector<TestEntity*> crowd;
    for (int i = 0; i < 400; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "r%d", i % 350);   // some names twice
        TestEntity* entity = Put(name, {place(random), pick(random) < 2 ? 4.0 : 0.0, place(random)},
                                 {-0.5, 0, -0.5}, {side(random), 2, side(random)});
        entity->SetGhost(pick(random) == 0);
        entity->SetClan(pick(random) == 0 ? 0x01 : 0x80);
        crowd.push_back(entity);
    }
    size_t hits = 0;
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 150; ++i) {
            const TestEntity* from = crowd[static_cast<size_t>(random() % crowd.size())];
            const double reach = i % 10 == 0 ? 20.0 : 1.0;
            const Sweep sweep{from->GetFixedPosition() + W(-0.5, 0, -0.5), W(side(random), 2, side(random)),
                              W(step(random) * reach, step(random) * 0.2, step(random) * reach),
                              i % 3 == 0 ? 0xFFu : 0x80u, i % 4 == 0 ? "" : from->GetName().GetString(),
                              i % 5 == 0 ? TRUE : FALSE};
            hits += ExpectSameAnswer(sweep, "round " + std::to_string(round) + " sweep " + std::to_string(i));
        }
        // The crowd moves: some by a step, some far, some re-filed, some only told.
        for (TestEntity* entity : crowd) {
            switch (pick(random)) {
            case 0:
                entity->SetFixedPosition(W(place(random), 0, place(random)));
                break;
            case 1:
                entity->RegisterInField();
                break;
            case 2:
                entity->SetBox(CDoubleVector(-1, 0, -1), CDoubleVector(side(random), 2, side(random)));
                break;
            default:
                entity->MoveWithCollision(W(step(random) * 0.3, 0, step(random) * 0.3), nullptr, nullptr);
                break;
            }
        }
    }
    EXPECT_GT(hits, 300u);
}

}  // namespace
