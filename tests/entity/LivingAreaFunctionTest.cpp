// A living and the functions of the placed objects around it: walking into an object's
// function area starts its "[AreaHitFunction]" (once while it runs), "[SwitchedFunction]"
// starts each time it is asked; a function started by a living hurts, pushes and gives demo
// effects to that living, one started otherwise reaches what stands in the object's box.

#include "entity/CEntityLiving.h"

#include "core/DataLine.h"
#include "engine/CCheat.h"
#include "engine/CEvent.h"
#include "engine/CStateManager.h"
#include "entity/CDemoEffectManager.h"
#include "entity/CEntityManager.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "mission/ScriptCommandFactory.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/world/FunctionScriptTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace script_test;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

std::string Str(const CString& text)
{
    return text.GetString();
}

// A 1-unit box at (10, 0, 10) whose function area reaches 2 units: x and z 10..12, y 0..2.
const char* const kArea = "[CollisionType], \"Box\", [CollisionSize], 0, 0, 0, 1, 1, 1, "
                          "[FunctionArea], 0, 0, 0, 2, 2, 2, ";

class LivingAreaFunctionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_inactive = CCheat::GetInstance()->IsEnabled(CheatId::INACTIVELIVING);
        m_maxSlip = CCheat::GetInstance()->GetValue(CheatId::MAXSLIPPOWER);
        CCheat::GetInstance()->SetEnabled(CheatId::INACTIVELIVING, FALSE);
        CCheat::GetInstance()->SetValue(CheatId::MAXSLIPPOWER, 30);
    }
    void TearDown() override
    {
        ResetGameSingletons();
        CCheat::GetInstance()->SetEnabled(CheatId::INACTIVELIVING, m_inactive);
        CCheat::GetInstance()->SetValue(CheatId::MAXSLIPPOWER, m_maxSlip);
    }

    // The stage with one object running `function` as its area function, and a registered
    // living of 100 HP at `at` (a box 0.5 wide, 1 high, standing on its position).
    CEntityLiving* Load(const std::vector<std::string>& function, const CDoubleVector& at = {11, 0, 11})
    {
        stage.Load({Define("door", Function("[TimePassedFunction]", {"[Wait]", "1000"}) +
                                       Function("[AreaHitFunction]", function) +
                                       Function("[SwitchedFunction]",
                                                {"[AddStateFloat]", "switched", "switched", "1", "[Wait]", "1000"}),
                           kArea)},
                   {Place("door", "door", 10, 0, 10)});
        auto* living = new CEntityLiving;
        living->SetName("hero");
        living->SetBox(CDoubleVector(-0.25, 0.0, -0.25), CDoubleVector(0.5, 1.0, 0.5));
        living->SetFixedPosition(at * 4096.0);
        living->SetMaxHp(100.0f);
        living->SetHp(100.0f);
        CEntityManager::GetInstance()->Add(living);
        return living;
    }

    ScriptStage stage;
    BOOL m_inactive = FALSE;
    int m_maxSlip = 0;
};

TEST_F(LivingAreaFunctionTest, WalkingIntoTheAreaStartsItsFunctionOnce)
{
    const std::vector<std::string> count = {"[AddStateFloat]", "hits", "hits", "1", "[Wait]", "1000"};
    CStateManager* store = CStateManager::GetInstance();
    struct Row {
        const char* what;
        CDoubleVector at;
        BOOL invisible, ghost;
        float hits;
    };
    const Row rows[] = {
        {"inside the area", {11, 0, 11}, FALSE, FALSE, 1.0f},
        {"overlapping its edge", {12.2, 0, 11}, FALSE, FALSE, 1.0f},
        {"touching it from outside", {12.25, 0, 11}, FALSE, FALSE, 0.0f},
        {"beyond it", {12.5, 0, 11}, FALSE, FALSE, 0.0f},
        {"invisible", {11, 0, 11}, TRUE, FALSE, 0.0f},
        {"a ghost", {11, 0, 11}, FALSE, TRUE, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        store->RemoveAll();
        CEntityLiving* living = Load(count, row.at);
        living->SetInvisible(row.invisible);
        living->SetGhost(row.ghost);
        // The living's frames call the area's function; the object's frames run it. It is
        // not started again while it runs.
        for (int i = 0; i < 5; ++i) {
            living->FrameMove(kFrame);
            ScriptStage::Step();
        }
        EXPECT_FLOAT_EQ(store->GetFloat("hits"), row.hits);
        if (row.hits > 0.0f) {
            EXPECT_EQ(Str(ScriptStage::Object("door")->GetFunctionName()), "[AreaHitFunction]");
            EXPECT_EQ(Str(ScriptStage::Object("door")->GetCaller()), "hero");
        }
        CEntityManager::GetInstance()->RemoveAll();
        CEntityManager::GetInstance()->DeletePending();
    }

    // The switch function starts over each time it is asked.
    store->RemoveAll();
    CEntityLiving* living = Load(count);
    for (int i = 0; i < 3; ++i) {
        living->CallSwitchedFunctions();
        ScriptStage::Step();
    }
    EXPECT_FLOAT_EQ(store->GetFloat("switched"), 3.0f);
}

TEST_F(LivingAreaFunctionTest, AFunctionStartedByALivingActsOnIt)
{
    enum class Caller { Living, Mission, InactiveLiving };
    struct Row {
        const char* what;
        std::vector<std::string> function;
        Caller caller;
        float hp;
        CDoubleVector inertia;
        int demoEffects;
    };
    // The living stands 1 unit into the 2-unit area on x and z and at its floor: the factor
    // is 1/2 for a push along x or z and 1 along y; a push with parts on x and z gets both.
    const Row rows[] = {
        {"an attack", {"[Attack]", "5"}, Caller::Living, 95.0f, {0, 0, 0}, 0},
        {"a demo effect", {"[DemoEffect]", "flash.txt"}, Caller::Living, 100.0f, {0, 0, 0}, 1},
        {"a force", {"[Force]", "4", "6", "-8"}, Caller::Living, 100.0f, {1, 1.5, -2}, 0},
        {"an absolute force", {"[ForceEx]", "4", "6", "-8", "TRUE"}, Caller::Living, 100.0f, {4, 6, -8}, 0},
        {"a scaled force", {"[ForceEx]", "4", "0", "0", "FALSE"}, Caller::Living, 100.0f, {2, 0, 0}, 0},
        // Started by a mission: no force; attack and demo effect reach whatever stands in
        // the object's box, the living included.
        {"a force of a mission", {"[ForceEx]", "4", "6", "-8", "TRUE"}, Caller::Mission, 100.0f, {0, 0, 0}, 0},
        {"an attack of a mission", {"[Attack]", "5"}, Caller::Mission, 95.0f, {0, 0, 0}, 0},
        {"a demo effect of a mission", {"[DemoEffect]", "flash.txt"}, Caller::Mission, 100.0f, {0, 0, 0}, 1},
        // With INACTIVELIVING the living is no caller (and takes no damage).
        {"a force with livings off", {"[ForceEx]", "4", "6", "-8", "TRUE"}, Caller::InactiveLiving, 100.0f,
         {0, 0, 0}, 0},
        {"an attack with livings off", {"[Attack]", "5"}, Caller::InactiveLiving, 100.0f, {0, 0, 0}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::string> function = row.function;
        function.insert(function.end(), {"[Wait]", "1000"});
        CEntityLiving* living = Load(function, {11, 0, 11});
        CCheat::GetInstance()->SetEnabled(CheatId::INACTIVELIVING, row.caller == Caller::InactiveLiving);
        if (row.caller == Caller::Mission)
            ScriptStage::Object("door")->CallFunction("[AreaHitFunction]", "");
        else
            living->CallAreaHitFunctions(kFrame);
        ScriptStage::Step();
        CCheat::GetInstance()->SetEnabled(CheatId::INACTIVELIVING, FALSE);
        EXPECT_FLOAT_EQ(living->GetHp(), row.hp);
        EXPECT_NEAR(living->GetInertia().x, row.inertia.x, 1e-6);
        EXPECT_NEAR(living->GetInertia().y, row.inertia.y, 1e-6);
        EXPECT_NEAR(living->GetInertia().z, row.inertia.z, 1e-6);
        EXPECT_EQ(living->GetDemoEffects().GetCount(), row.demoEffects);
        CEntityManager::GetInstance()->RemoveAll();
        CEntityManager::GetInstance()->DeletePending();
    }
}

TEST_F(LivingAreaFunctionTest, TheForceOfAnObjectByWhereTheLivingStands)
{
    struct Row {
        const char* what;
        CDoubleVector at;
        CDoubleVector force;
        BOOL absolute;
        CDoubleVector inertiaBefore;
        CDoubleVector expected;
    };
    const Row rows[] = {
        {"at the low side: whole", {10, 0, 10}, {4, 0, 0}, FALSE, {}, {4, 0, 0}},
        {"a quarter in", {10.5, 0, 10}, {4, 0, 0}, FALSE, {}, {3, 0, 0}},
        {"a pull is whole at the high side", {12, 0, 10}, {-4, 0, 0}, FALSE, {}, {-4, 0, 0}},
        {"a pull a quarter in", {10.5, 0, 10}, {-4, 0, 0}, FALSE, {}, {-1, 0, 0}},
        {"outside the area: nothing at all", {13, 0, 10}, {4, 2, 0}, FALSE, {}, {0, 0, 0}},
        {"outside, but absolute", {13, 0, 10}, {4, 2, 0}, TRUE, {}, {4, 2, 0}},
        // Not added along an axis on which the living already moves faster that way.
        {"already faster along x", {10, 0, 10}, {4, 2, 0}, TRUE, {5, 0, 0}, {5, 2, 0}},
        {"slower along x", {10, 0, 10}, {4, 2, 0}, TRUE, {3, 0, 0}, {7, 2, 0}},
        {"moving the other way", {10, 0, 10}, {-4, 0, 0}, TRUE, {-5, 0, 0}, {-5, 0, 0}},
        // The living limits its inertia itself.
        {"clamped by MAXSLIPPOWER", {10, 0, 10}, {0, 100, 0}, TRUE, {}, {0, 30, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CEntityLiving* living = Load({"[Wait]", "1000"}, row.at);
        living->SetInertia(row.inertiaBefore);
        ScriptStage::Object("door")->ApplyForce(living, row.force, row.absolute);
        EXPECT_NEAR(living->GetInertia().x, row.expected.x, 1e-6);
        EXPECT_NEAR(living->GetInertia().y, row.expected.y, 1e-6);
        EXPECT_NEAR(living->GetInertia().z, row.expected.z, 1e-6);
        CEntityManager::GetInstance()->RemoveAll();
        CEntityManager::GetInstance()->DeletePending();
    }
}

// ":JumpIfArea" of a mission's frame event jumps while the named living stands in the named
// object's function area.
TEST_F(LivingAreaFunctionTest, AMissionJumpsWhileTheLivingStandsInTheArea)
{
    struct Row {
        const char* what;
        CDoubleVector at;
        const char* object;
        bool taken;
    };
    const Row rows[] = {
        {"inside the door's area", {11, 0, 11}, "door", true},
        {"outside it", {14, 0, 14}, "door", false},
        {"inside, another object named", {11, 0, 11}, "gate", false},
    };
    CMissionManager* missions = CMissionManager::GetStageInstance();
    CStateManager* store = CStateManager::GetInstance();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        missions->Clear();
        store->RemoveAll();
        Load({"[Wait]", "1000"}, row.at);
        const std::string jump = std::string("<Frame>, :JumpIfArea, T, hero, ") + row.object;
        auto* mission = new CMission;
        mission->SetName("j");
        for (const char* line : {jump.c_str(), "<State>, [SetStateString], fell, yes", "<Frame>, :T:",
                                 "<State>, [SetStateString], arrived, yes"}) {
            CStringArray fields;
            SplitFields(line, fields, ",", TRUE);
            CEvent* event = CreateEvent(fields[0]);
            event->SetText(GetCommandTextAfterTag(line));
            mission->AddEvent(event);
        }
        mission->SetEnabled(TRUE);
        missions->AddMission(mission);
        for (int i = 0; i < 3; ++i) {
            missions->CheckAllConditions(kFrame);
            missions->RunAllEvents(kFrame);
        }
        EXPECT_EQ(store->HasState("fell") != FALSE, !row.taken);
        EXPECT_TRUE(store->HasState("arrived"));
        CEntityManager::GetInstance()->RemoveAll();
        CEntityManager::GetInstance()->DeletePending();
    }
    missions->Clear();
}

}  // namespace
