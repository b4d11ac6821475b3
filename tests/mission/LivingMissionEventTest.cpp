// The "<Living>" mission keywords that bring a playable living onto a stage: its birth,
// the player's name, the player's input and a demo animation; and the lines that its
// controls use to walk, jump, fall and turn.

#include "mission/CEventMissionLiving.h"

#include "engine/CInput.h"
#include "engine/CSceneManager.h"
#include "entity/CConditionLivingInput.h"
#include "entity/CConditionLivingOwner.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "entity/CEventLivingMove.h"
#include "entity/CEventLivingOwner.h"
#include "entity/CLivingDefine.h"
#include "entity/CLivingManager.h"
#include "mission/CStateManager.h"
#include "mission/ScriptCommandFactory.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/world/FieldTestSupport.h"
#include "world/CCompositeField.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

BOOL RunLine(const char* tag, const char* text)
{
    std::unique_ptr<CEvent> event(CreateEvent(tag));
    EXPECT_NE(nullptr, event) << tag;
    if (!event)
        return FALSE;
    event->SetText(text);
    return event->Execute(0.0f);
}

CEntityLiving* Living(const char* name)
{
    return dynamic_cast<CEntityLiving*>(CEntityManager::GetInstance()->FindEntity(name));
}

class LivingMissionEventTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        field_test::ResetWorld();
        CEntityManager::GetInstance()->RemoveAll();
        CEntityManager::GetInstance()->SetPlayerName("");
    }
    void TearDown() override
    {
        CEntityManager::GetInstance()->RemoveAll();
        CCompositeField::GetInstance()->RemoveAll();
        field_test::ResetWorld();
    }
};

TEST_F(LivingMissionEventTest, BornRegistersAPlacedLiving)
{
    CStateManager::GetInstance()->SetState("where", "2");
    EXPECT_TRUE(RunLine("<Living>", "[Born], a, 1, where, 3"));
    CEntityLiving* a = Living("a");
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(CDoubleVector(4096, 8192, 12288), a->GetFixedPosition());
    EXPECT_EQ(CDoubleVector(4096, 8192, 12288), a->GetPlacedPosition());
    EXPECT_EQ(1, CEntityManager::GetInstance()->GetCount());

    // Too few fields for name and position: "(none)" at the origin. A second birth of the
    // same name is allowed; lookups find the first.
    EXPECT_TRUE(RunLine("<Enemy>", "[Born], b, 1"));
    EXPECT_NE(nullptr, Living("(none)"));
    EXPECT_EQ(CDoubleVector(), Living("(none)")->GetFixedPosition());
    EXPECT_TRUE(RunLine("<Living>", "[Born], a, 5, 5, 5"));
    EXPECT_EQ(3, CEntityManager::GetInstance()->GetCount());
    EXPECT_EQ(a, Living("a"));
    // "[Born]" alone does nothing.
    EXPECT_TRUE(RunLine("<Living>", "[Born], a"));
    EXPECT_EQ(3, CEntityManager::GetInstance()->GetCount());
}

TEST_F(LivingMissionEventTest, PlayerNameInputAndDemoAnimation)
{
    CStateManager::GetInstance()->SetState("pname", "someone");
    EXPECT_TRUE(RunLine("<Living>", "[TargetPlayer], pname"));
    EXPECT_STREQ("pname", CEntityManager::GetInstance()->GetPlayerName()) << "taken literally";

    ASSERT_TRUE(RunLine("<Living>", "[Born], hero, 1, 1, 1"));
    CEntityLiving* hero = Living("hero");
    ASSERT_NE(nullptr, hero);
    EXPECT_FALSE(hero->IsPlayer());
    EXPECT_TRUE(RunLine("<Living>", "[UserInput], hero, TRUE"));
    EXPECT_TRUE(hero->IsPlayer());
    EXPECT_TRUE(RunLine("<Living>", "[UserInput], nobody, FALSE"));
    EXPECT_TRUE(RunLine("<Living>", "[UserInput], hero"));
    EXPECT_TRUE(hero->IsPlayer());
    EXPECT_TRUE(RunLine("<Living>", "[UserInput], hero, FALSE"));
    EXPECT_FALSE(hero->IsPlayer());

    // A missing script leaves the living in its action: no demo starts (an idle living
    // stays idle; the empty script's end would send it there anyway).
    hero->GetActionLiving().SetAction("ActionIdle");
    EXPECT_TRUE(RunLine("<Living>", "[DemoAnimation], hero, no_such_script.txt"));
    EXPECT_STREQ("ActionIdle", hero->GetActionLiving().GetActionName());
    EXPECT_EQ(0, hero->GetActionLiving().GetScriptLines().GetSize());
}

// The move, input and owner lines on a living standing in free space, facing -z.
TEST(LivingControlLines, MoveInputAndOwnerLines)
{
    CEntityLiving living;
    living.SetName("hero");
    living.SetAction(&living.GetActionLiving());
    living.GetActionLiving().SetOwner(&living);
    const float dt = 0.5f;
    auto move = [&](const char* text, float step) {
        CEventLivingMove event;
        event.SetText(text);
        event.SetOwnerLiving(&living);
        EXPECT_EQ(1, event.ExecuteLiving(step, nullptr)) << text;
        return living.GetInertia();
    };
    living.GetActionLiving().SetStateFloat("speed", 3.0f);
    struct Row {
        const char* text;
        CDoubleVector before;
        float dt;
        CDoubleVector after;
    };
    const double g = GetGravity();
    const Row rows[] = {
        {"[InertiaXZ], 1, speed", {9, 9, 9}, dt, {1, 9, 3}},
        {"[InertiaXZ], 1", {9, 9, 9}, dt, {9, 9, 9}},
        {"[InertiaY], 5", {1, 2, 3}, dt, {1, 5, 3}},
        {"[InertiaY], 5", {1, 2, 3}, 0.0f, {1, 5, 3}},
        {"[Gravity]", {1, 2, 3}, dt, {1, 2 + g * dt, 3}},
        {"[Gravity]", {1, 2, 3}, 0.0f, {1, 2, 3}},
        {"[Grip]", {1, 2, 3}, 0.0f, {1, 2, 3}},
        {"[NoSuchMove]", {1, 2, 3}, dt, {1, 2, 3}},
    };
    for (const Row& row : rows) {
        living.SetInertia(row.before);
        EXPECT_EQ(row.after, move(row.text, row.dt)) << row.text << " dt " << row.dt;
    }

    // "[ChangeAction]" switches through the runner and stays; an unknown action is ignored.
    CLivingDefine type;  // the five built-in actions
    living.GetActionLiving().GetLivingDefine().CopyFrom(type);
    living.GetActionLiving().Reset();
    CEventLivingOwner change;
    change.SetOwnerLiving(&living);
    change.SetText("[ChangeAction], ActionIdle");
    EXPECT_EQ(0, change.ExecuteLiving(dt, nullptr));
    EXPECT_STREQ("ActionIdle", living.GetActionLiving().GetActionName());
    change.SetText("[ChangeAction], Nowhere");
    EXPECT_EQ(0, change.ExecuteLiving(dt, nullptr));
    EXPECT_STREQ("ActionIdle", living.GetActionLiving().GetActionName());

    // Input: the slot named by the key's first letter, seen only by the player's living.
    struct InputRow {
        const char* text;
        BOOL player;
        BOOL held;
        BOOL expected;
    };
    const InputRow inputs[] = {
        {"[Press], Jump, TRUE, Equal", TRUE, TRUE, TRUE},
        {"[Press], Jump, TRUE, Equal", FALSE, TRUE, FALSE},
        {"[Press], Jump, FALSE, Equal", FALSE, TRUE, TRUE},
        {"[Press], Jump, TRUE, Equal", TRUE, FALSE, FALSE},
        {"[Press], jump, TRUE, Equal", TRUE, TRUE, FALSE},
        {"[Press], Jump, TRUE, NotEqual", TRUE, TRUE, FALSE},
        {"[Press], Jump, TRUE, equal", TRUE, TRUE, FALSE},
        {"[Press], Jump, TRUE", TRUE, FALSE, TRUE},
        {"[IsUserInput], TRUE", TRUE, FALSE, TRUE},
        {"[IsUserInput], TRUE", FALSE, FALSE, FALSE},
        {"", FALSE, FALSE, TRUE},
    };
    for (const InputRow& row : inputs) {
        living.SetPlayer(row.player);
        SetActionDown(ActionSlot::JUMP, row.held ? 1 : 0);
        CConditionLivingInput condition;
        condition.SetText(row.text);
        condition.SetOwnerLiving(&living);
        EXPECT_EQ(row.expected, condition.Evaluate(dt)) << row.text << " player " << row.player;
    }
    SetActionDown(ActionSlot::JUMP, 0);
    CConditionLivingInput ownerless;
    ownerless.SetText("");
    EXPECT_FALSE(ownerless.Evaluate(dt));

    // In free space there is no ground under the living.
    CConditionLivingOwner ground;
    ground.SetOwnerLiving(&living);
    ground.SetText("[IsGround], FALSE");
    EXPECT_TRUE(ground.Evaluate(dt));
    ground.SetText("[IsGround], TRUE");
    EXPECT_FALSE(ground.Evaluate(dt));
}

}  // namespace
