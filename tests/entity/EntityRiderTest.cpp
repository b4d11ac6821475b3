// Entities and the placed objects that move under them: a platform carries what stands on
// it up, and down by the distance it really went; a block forced down into an entity hurts it
// in every frame it is inside, and passes through a ghost without harm.

#include "entity/CEntity.h"

#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/world/FieldTestSupport.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"

#include <gtest/gtest.h>

using namespace field_test;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr double U = 4096.0;

// A living-sized entity filed in the tree: a box 0.5 wide and deep and 1 high on its position.
class Rider : public TestEntity {
public:
    Rider(const char* name, const CDoubleVector& world) : TestEntity(name, world)
    {
        SetBox(CDoubleVector(-0.25, 0.0, -0.25), CDoubleVector(0.5, 1.0, 0.5));
        RegisterInField();
    }
};

class EntityRiderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWorld();
        AddDefine("floor", CDoubleVector(0, 0, 0), CDoubleVector(40, 1, 40));
        AddDefine("platform", CDoubleVector(0, 0, 0), CDoubleVector(2, 0.5, 2));
        AddDefine("block", CDoubleVector(0, 0, 0), CDoubleVector(1, 1, 1));
        Add("ground", "floor", 0, 0, 0);
        m_platform = Add("platform", "platform", 10, 2, 10);   // top at 2.5
        m_block = Add("block", "block", 20, 3, 20);
    }
    void TearDown() override
    {
        ResetGameSingletons();
        ResetWorld();
    }

    CObjParts* m_platform = nullptr;
    CObjParts* m_block = nullptr;
};

TEST_F(EntityRiderTest, APlatformCarriesItsRiderUpAndDownByWhatItMoved)
{
    Rider rider("rider", CDoubleVector(11, 2.5, 11));
    Rider beside("beside", CDoubleVector(15, 1, 11));

    m_platform->MoveBy(CDoubleVector(0, 0.5, 0), "TouchStop");
    EXPECT_NEAR(rider.GetFixedPosition().y, 3.0 * U, 1e-3);
    EXPECT_NEAR(rider.GetFixedPosition().x, 11.0 * U, 1e-3);
    EXPECT_NEAR(beside.GetFixedPosition().y, 1.0 * U, 1e-3) << "only what stands on it";

    // Asked 5 down, the platform stops on the floor after 1.5: the rider comes down 1.5.
    m_platform->MoveBy(CDoubleVector(0, -5, 0), "TouchStop");
    EXPECT_NEAR(m_platform->GetPosition().y, 1.0, 1e-6);
    EXPECT_NEAR(rider.GetFixedPosition().y, 1.5 * U, 1e-3);
    EXPECT_EQ(rider.damages, 0);
}

TEST_F(EntityRiderTest, ABlockForcedIntoAnEntityHurtsItEveryFrameButNotAGhost)
{
    Rider victim("victim", CDoubleVector(20.5, 1, 20.5));
    Rider ghost("ghost", CDoubleVector(20.5, 1, 20.5));
    ghost.SetGhost(TRUE);

    // Still above the entity's top (2): nothing.
    m_block->MoveBy(CDoubleVector(0, -0.8, 0), "Force");
    EXPECT_EQ(victim.damages, 0);
    // Three frames inside the entity's box (the block's bottom at 1.9, 1.6, 1.3).
    for (int frame = 1; frame <= 3; ++frame) {
        m_block->MoveBy(CDoubleVector(0, -0.3, 0), "Force");
        EXPECT_EQ(victim.damages, frame);
        EXPECT_FLOAT_EQ(victim.lastDamage, 1000.0f);
    }
    EXPECT_EQ(ghost.damages, 0);
}

}  // namespace
