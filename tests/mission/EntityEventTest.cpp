// The entity event acts on the registered entity whose name is its category ("<----->",
// the only tag the factory makes it for): HP and maximum HP, the face image, any other
// text-record group; and its record carries the entity name.

#include "mission/CEventEntity.h"

#include "engine/CGeneral.h"
#include "engine/CStateManager.h"
#include "entity/CAction.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "mission/CMission.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TestFiles.h"
#include "tests/world/FieldTestSupport.h"
#include "world/CCompositeField.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using field_test::TestEntity;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

const char kTag[] = "<----->";

std::string Str(const CString& text)
{
    return std::string(text.GetString());
}

class EntityEventTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        field_test::ResetWorld();
        ResetGameSingletons();
    }
    void TearDown() override
    {
        ResetGameSingletons();
    }

    static TestEntity* AddEntity(const char* name, float hp, float maxHp)
    {
        auto* entity = new TestEntity(name, CDoubleVector(10, 1, 10));
        entity->SetMaxHp(maxHp);
        entity->SetHp(hp);
        CEntityManager::GetInstance()->Add(entity);
        return entity;
    }

    static BOOL Run(const char* text)
    {
        std::unique_ptr<CEvent> event(CreateEvent(kTag));
        EXPECT_NE(dynamic_cast<CEventEntity*>(event.get()), nullptr);
        event->SetText(text);
        return event->Execute(0.0f);
    }
};

TEST_F(EntityEventTest, KeywordsSetHpFaceAndRecordGroups)
{
    struct Row {
        const char* line;
        float hp, maxHp;                 // before
        float expectHp, expectMaxHp;     // after
        const char* face;
    };
    const Row rows[] = {
        {"[Hp], 50", 10, 40, 40, 40, ""},
        {"[Hp], 25", 10, 40, 25, 40, ""},
        {"[Hp], -3", 10, 40, -3, 40, ""},
        {"[AddHp], 0.5", 10, 40, 30, 40, ""},
        {"[AddHp], 1.0", 30, 40, 40, 40, ""},
        {"[AddHp], -2", 10, 40, -70, 40, ""},      // no lower bound
        {"[MaxHp], 5", 20, 40, 5, 5, ""},
        {"[MaxHp], 60", 20, 40, 60, 60, ""},
        // Numbers are read as written: a state name reads as 0, while the face image is
        // resolved through the store.
        {"[MaxHp], seven", 20, 40, 0, 0, ""},
        {"[FaceImage], mood", 20, 40, 20, 40, "smile.bmp"},
        {"[FaceImage], plain.bmp", 20, 40, 20, 40, "plain.bmp"},
        // Any other group reaches the entity's record reader; so does a keyword without its
        // argument, which that reader ignores.
        {"[HPType], 30", 20, 40, 30, 30, ""},
        {"[Hp]", 20, 40, 20, 40, ""},
        {"[SetChildFormation], 3", 20, 40, 20, 40, ""},
        {"[hp], 5", 20, 40, 20, 40, ""},
        {"[ActionWait]", 20, 40, 20, 40, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        CStateManager::GetInstance()->SetState("seven", "7");
        CStateManager::GetInstance()->SetState("mood", "smile.bmp");
        TestEntity* entity = AddEntity(kTag, row.hp, row.maxHp);
        TestEntity* bystander = AddEntity("bystander", row.hp, row.maxHp);
        EXPECT_TRUE(Run(row.line));
        EXPECT_FLOAT_EQ(entity->GetHp(), row.expectHp);
        EXPECT_FLOAT_EQ(entity->GetMaxHp(), row.expectMaxHp);
        EXPECT_EQ(Str(entity->GetFaceImage()), row.face);
        EXPECT_FLOAT_EQ(bystander->GetHp(), row.hp);
        EXPECT_FLOAT_EQ(bystander->GetMaxHp(), row.maxHp);
        CEntityManager::GetInstance()->RemoveAll();
    }
}

TEST_F(EntityEventTest, WithoutTheEntityOrItsRunnerNothingChanges)
{
    // Nobody bears the name: done at once.
    TestEntity* other = AddEntity("other", 10, 40);
    EXPECT_TRUE(Run("[Hp], 5"));
    EXPECT_TRUE(Run("[HPType], 5"));
    EXPECT_FLOAT_EQ(other->GetHp(), 10);

    // An entity without an action runner takes only the record groups.
    TestEntity* bare = AddEntity(kTag, 10, 40);
    bare->SetAction(nullptr);
    for (const char* line : {"[Hp], 5", "[AddHp], 0.5", "[MaxHp], 5", "[FaceImage], x.bmp", "[ActionWait]"})
        EXPECT_TRUE(Run(line)) << line;
    EXPECT_FLOAT_EQ(bare->GetHp(), 10);
    EXPECT_FLOAT_EQ(bare->GetMaxHp(), 40);
    EXPECT_EQ(Str(bare->GetFaceImage()), "");
    EXPECT_TRUE(Run("[HPType], 30"));
    EXPECT_FLOAT_EQ(bare->GetHp(), 30);
}

// A demo animation runs on the entity's own runner; "[ActionWait]" holds until it ends. The
// entity is a living born under the name, so its frames run its runner.
TEST_F(EntityEventTest, DemoAnimationAndTheWaitForIt)
{
    CGeneral::GetInstance()->SetModFolder("");
    CGeneral::GetInstance()->SetScenarioFolder("scenario");
    std::filesystem::create_directories(ProgramFolderEnvironment::Folder() + "/scenario/animation");
    WriteBytes(ProgramFolderEnvironment::Folder() + "/scenario/animation/pause.txt", "TimeWait, 0.25\r\n");
    EXPECT_TRUE(Run("[ActionWait]")) << "nobody of the name: done";
    ExecuteEventLine("<Living>, [Born], <----->, 1, 2, 3");
    CEntity* entity = CEntityManager::GetInstance()->FindEntity(kTag);
    ASSERT_NE(entity, nullptr);
    CAction* runner = entity->GetAction();
    ASSERT_NE(runner, nullptr);
    EXPECT_TRUE(Run("[ActionWait]")) << "not in a demo";

    EXPECT_TRUE(Run("[DemoAnimation], pause.txt"));
    EXPECT_TRUE(runner->IsDemo());
    int frames = 0;
    while (!Run("[ActionWait]") && frames < 120) {
        CEntityManager::GetInstance()->FrameMove(1.0f / 60.0f);
        ++frames;
    }
    // A quarter of a second at 60 frames a second, give or take the frame that ends it.
    EXPECT_NEAR(frames, 15, 2);
    EXPECT_FALSE(runner->IsDemo());

    // A file that cannot be opened gives an empty script, which ends at once; without its
    // argument the keyword reaches the record reader and starts nothing.
    EXPECT_TRUE(Run("[DemoAnimation], no_such_file.txt"));
    EXPECT_TRUE(Run("[ActionWait]"));
    EXPECT_EQ(runner->GetScriptLines().GetSize(), 0);
    EXPECT_TRUE(Run("[DemoAnimation]"));
    EXPECT_FALSE(runner->IsDemo());
}

TEST_F(EntityEventTest, TheRecordKeepsTheEntityName)
{
    // Through a mission's record, as a saved game holds it: the tag rebuilds the event.
    CMission mission;
    mission.SetName("m");
    CEvent* made = CreateEvent(kTag);
    made->SetText("[Hp], 5");
    made->SetSkip(TRUE);
    ASSERT_TRUE(mission.AddEvent(made));
    CMemFile file;
    {
        CArchive store(&file, CArchive::store);
        ASSERT_TRUE(mission.Serialize(store));
    }
    CMission loaded;
    {
        CMemFile in(file.Data());
        CArchive load(&in, CArchive::load);
        ASSERT_TRUE(loaded.Serialize(load));
        EXPECT_EQ(load.GetBytesLeft(), 0u);
    }
    auto* event = dynamic_cast<CEventEntity*>(loaded.GetEvent(0));
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(Str(event->GetEntityName()), kTag);
    EXPECT_EQ(Str(event->GetCategory()), kTag);
    EXPECT_EQ(Str(event->GetText()), "[Hp], 5");
    EXPECT_TRUE(event->IsSkipped());

    // The event's own record restores another name, and copies keep it.
    CEventEntity named;
    named.SetEntityName("hero");
    named.SetText("[Hp], 1");
    CMemFile own;
    {
        CArchive store(&own, CArchive::store);
        ASSERT_TRUE(named.Serialize(store));
    }
    CEventEntity back;
    {
        CMemFile in(own.Data());
        CArchive load(&in, CArchive::load);
        ASSERT_TRUE(back.Serialize(load));
    }
    EXPECT_EQ(Str(back.GetCategory()), "hero");
    std::unique_ptr<CEvent> clone(back.Clone());
    EXPECT_EQ(Str(clone->GetCategory()), "hero");
    EXPECT_EQ(Str(clone->GetText()), "[Hp], 1");

    // A record cut inside the name fails the load.
    std::vector<BYTE> bytes = own.Data();
    bytes.resize(bytes.size() - 2);
    CEventEntity cut;
    CMemFile in(bytes);
    CArchive load(&in, CArchive::load);
    EXPECT_FALSE(cut.Serialize(load));
}

}  // namespace
