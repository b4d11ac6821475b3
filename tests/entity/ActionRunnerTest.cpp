// The action runner on an entity of the tests, frames driven through the registry's update:
// the action table and clocks, demo scripts frame by frame (motions, waits, timed moves,
// labels and jumps, runaway scripts, re-entry), the script verbs' arguments, the category
// tags, demo effect lifetimes, attack spheres, the profile log, the saved-game record and
// copies, and the posture factor the entity's update takes from the current category.

#include "entity/CAction.h"

#include "engine/CCheat.h"
#include "engine/CEvent.h"
#include "engine/CGeneral.h"
#include "entity/CEntityManager.h"
#include "mission/CMission.h"
#include "render/CCamera.h"
#include "tests/entity/ActionTestSupport.h"
#include "tests/world/FieldTestSupport.h"
#include "world/CCompositeField.h"

#include "tests/support/ResetGameSingletons.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace action_test;

namespace {

// The initializer calls AddGlobalTestEnvironment before main runs, so the environment is
// registered before the tests start. GoogleTest takes ownership of the object, so nothing here may
// delete it; the pointer merely gives the call a place to run.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// An eighth of a second is exact in binary, so eight frames add up to exactly 1.0 and waits or
// motions end in a predictable frame. With a step such as 0.1 the rounding could move an end by
// one frame and break the frame-by-frame expectations.
constexpr float kStep = 0.125f;

// The fixture surrounds each test with the same clean-up, because the registry, camera, cheats and
// world are singletons that outlive a test. Tests add entities through Add and advance them with
// Frame, or call a runner's FrameMove directly when they need neither the registry nor the
// entity's own update.
class ActionRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        field_test::ResetWorld();
        registry->RemoveAll();
        ResetMotions();
        // The eye stands at the default position that Add gives an entity, so the tests start with
        // the camera next to their actors wherever an earlier test left it.
        CCamera::GetInstance()->SetEye(CDoubleVector(10, 10, 10));
        CCheat* cheat = CCheat::GetInstance();
        // WORLDSTOP and VISIBLEPROFILE are switched off explicitly, so a test that wants the
        // profile log has to turn it on itself.
        cheat->SetEnabled(CheatId::WORLDSTOP, FALSE);
        cheat->SetEnabled(CheatId::VISIBLEPROFILE, FALSE);
        ResetGameSingletons();
    }
    void TearDown() override
    {
        // Entities go first, while the world and the other singletons they were added to are still
        // as the test left them. TearDown also runs when an ASSERT ends a test body early, so a
        // switch turned on by the test is still turned off below.
        registry->RemoveAll();
        ResetGameSingletons();
        field_test::ResetWorld();
        CCheat::GetInstance()->SetEnabled(CheatId::VISIBLEPROFILE, FALSE);
    }

    // A new entity of the tests in the registry, idle with the table of the tests.
    RunnerEntity* Add(const char* name, const CDoubleVector& world = CDoubleVector(10, 10, 10))
    {
        auto* entity = new RunnerEntity(name, world);
        // The table has to be built before SetAction: an unknown action changes nothing, so with
        // an empty table the entity would not become idle. The tests do not delete the entity once
        // it is in the registry, and they fetch a new pointer after each RemoveAll.
        BuildTable(entity->runner);
        entity->runner.SetAction("ActionIdle");
        registry->Add(entity);
        return entity;
    }

    // Goes through the registry instead of the runner, so the entity's own update, with its time
    // factor and movement, is part of what is tested.
    void Frame(float dt = kStep) { registry->FrameMove(dt); }

    CEntityManager* registry = CEntityManager::GetInstance();
};

// Packs the script state into one line so that a whole run can be compared as a list of strings:
// program counter, action, motion wait, time wait and z. Four decimals are enough to show the
// quarter-unit steps exactly, as in "z9.7500".
std::string Describe(const RunnerEntity& entity)
{
    const CAction& runner = entity.runner;
    char text[160];
    std::snprintf(text, sizeof text, "pc%d %s m%d t%d z%.4f", runner.GetProgramCounter(),
                  runner.GetActionName().GetString(), runner.IsMotionWaiting(), runner.IsTimeWaiting(),
                  entity.World().z);
    return text;
}

// The two waits end differently. The walk starts in frame 1, uses 4 x 0.125 s in frames 2 to 5,
// and the next line still runs in frame 5. The wait of 1 s is counted down in frames 6 to 13, but
// the line after it runs only in frame 14. A change in the order of clocks, waits and lines inside
// a frame shifts this trace.
TEST_F(ActionRunnerTest, ThreeLineScriptRunsEachLineInItsFrameAndEndsIdleInTheFrameOfTheLast)
{
    // A motion of 0.5 s, a wait of 1 s, then one unit forward (-z) over 0.5 s; 8 frames a second.
    WriteScript("three.txt", "Motion, walk\r\nTimeWait, 1.0\r\nMoveForTime, 0.5, 0, 0, -4096\r\n");
    RunnerEntity* actor = Add("actor");
    ASSERT_TRUE(actor->runner.LoadScript("three.txt"));
    EXPECT_EQ("ActionDemo", std::string(actor->runner.GetActionName().GetString()));

    // The z column follows from the script's units: -4096 is one world unit, so over 0.5 s the
    // speed is two units a second, or 0.25 a frame. Four frames take z from 10 to 9. The move
    // outlives the script, which is already back in ActionIdle when the first step is made.
    const std::vector<std::string> expected = {
        "pc1 ActionDemo m1 t0 z10.0000",   // 1: "Motion" runs and waits
        "pc1 ActionDemo m1 t0 z10.0000",   // 2
        "pc1 ActionDemo m1 t0 z10.0000",   // 3
        "pc1 ActionDemo m1 t0 z10.0000",   // 4
        "pc2 ActionDemo m0 t1 z10.0000",   // 5: the motion ends, "TimeWait" runs
        "pc2 ActionDemo m0 t1 z10.0000",   // 6
        "pc2 ActionDemo m0 t1 z10.0000",   // 7
        "pc2 ActionDemo m0 t1 z10.0000",   // 8
        "pc2 ActionDemo m0 t1 z10.0000",   // 9
        "pc2 ActionDemo m0 t1 z10.0000",   // 10
        "pc2 ActionDemo m0 t1 z10.0000",   // 11
        "pc2 ActionDemo m0 t1 z10.0000",   // 12
        "pc2 ActionDemo m0 t0 z10.0000",   // 13: the wait is used up; no line runs
        "pc3 ActionIdle m0 t0 z10.0000",   // 14: "MoveForTime" runs, the script ends
        "pc3 ActionIdle m0 t0 z9.7500",    // 15: the move, a quarter unit a frame
        "pc3 ActionIdle m0 t0 z9.5000",    // 16
        "pc3 ActionIdle m0 t0 z9.2500",    // 17
        "pc3 ActionIdle m0 t0 z9.0000",    // 18
        "pc3 ActionIdle m0 t0 z9.0000",    // 19: it has stopped
    };
    std::vector<std::string> trace;
    for (size_t frame = 0; frame < expected.size(); ++frame) {
        Frame();
        trace.push_back(Describe(*actor));
        // The index starts at 0, so 4 is the fifth frame, where the motion ends. The clock is held
        // one kEpsilon short of the length of 0.5 s instead of reaching it.
        if (frame == 4)
            EXPECT_FLOAT_EQ(actor->runner.GetAnimationClock(), 0.5f - CAction::kEpsilon)
                << "the demo motion holds its last pose";
    }
    EXPECT_EQ(expected, trace);
    // The entity records one step for each update, so 19 entries show that the registry updated it
    // once a frame, through waits and after the script's end.
    EXPECT_EQ(19u, actor->steps.size());
}

// Each row runs a script for a single frame. Damage lines leave a trace of which lines ran, and
// the final action tells how the script stands: a row that meets "TimeWait, 5" is still in
// ActionDemo, while one that runs off its end or fails a jump is back in ActionIdle.
TEST_F(ActionRunnerTest, FlowTable)
{
    // The wait after the first line keeps "Damage, 3" out of the first frame, so the JumpToDemo
    // row expects {1, 2}.
    WriteScript("second.txt", "Damage, 2\nTimeWait, 5\nDamage, 3\n");
    struct Row {
        const char* name;
        const char* script;
        std::vector<float> damages;   // the lines that ran in the first frame
        const char* action;           // after it
    };
    // In the conditional rows a taken jump skips "Damage, 1" and gives {2}. A jump not taken runs
    // both lines and gives {1, 2}, because the label between them is passed over without effect.
    const Row rows[] = {
        {"a label with blanks around it matches; the line after it runs next",
         "Damage, 1\n:Jump, skip\nDamage, 2\n   :skip:   \nDamage, 3\nTimeWait, 5\n", {1, 3}, "ActionDemo"},
        {"JumpToLabel jumps the same way", "JumpToLabel, skip\nDamage, 2\n:skip:\nDamage, 3\nTimeWait, 5\n", {3},
         "ActionDemo"},
        {"a missing label ends the script", "Damage, 1\nJumpToLabel, nowhere\nDamage, 2\n", {1}, "ActionIdle"},
        {"JumpToDemo runs the new first line in the same frame", "Damage, 1\nJumpToDemo, second.txt\nDamage, 9\n",
         {1, 2}, "ActionDemo"},
        {"JumpToDemo to a missing file ends the script", "Damage, 1\nJumpToDemo, missing.txt\nDamage, 9\n", {1},
         "ActionIdle"},
        {"a missing entity is at distance 0", ":JumpIfDistance, hit, nobody, 0, Equal\nDamage, 1\n:hit:\nDamage, 2\n",
         {2}, "ActionIdle"},
        {"and 0 is not more than 0", ":JumpIfDistance, hit, nobody, 0, More\nDamage, 1\n:hit:\nDamage, 2\n", {1, 2},
         "ActionIdle"},
        {"the distance between the centres", ":JumpIfDistance, hit, other, 4.9, More\nDamage, 1\n:hit:\nDamage, 2\n",
         {2}, "ActionIdle"},
        {"not more than a longer one", ":JumpIfDistance, hit, other, 5.1, More\nDamage, 1\n:hit:\nDamage, 2\n",
         {1, 2}, "ActionIdle"},
        {"texts compare Equal", ":JumpIfStateString, hit, a, a, Equal\nDamage, 1\n:hit:\nDamage, 2\n", {2},
         "ActionIdle"},
        {"the operator equal in lower case is false", ":JumpIfStateString, hit, a, a, equal\nDamage, 1\n:hit:\nDamage, 2\n",
         {1, 2}, "ActionIdle"},
        {"numbers compare", ":JumpIfStateFloat, hit, 1, 2, Less\nDamage, 1\n:hit:\nDamage, 2\n", {2}, "ActionIdle"},
        {"unknown verbs, short lines and lone labels are skipped", "Nonsense, 1\nDamage\n:lonely:\nDamage, 4\n", {4},
         "ActionIdle"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs an empty registry, since every one adds entities called "actor" and
        // "other" again and JumpIfDistance looks its target up by name.
        registry->RemoveAll();
        WriteScript("flow.txt", row.script);
        RunnerEntity* actor = Add("actor");
        // Stands 5 units from the actor along x, so the rows with 4.9 and 5.1 lie just on either
        // side of the real distance.
        Add("other", CDoubleVector(15, 10, 10));
        ASSERT_TRUE(actor->runner.LoadScript("flow.txt"));
        Frame();
        EXPECT_EQ(row.damages, actor->damages);
        EXPECT_EQ(std::string(row.action), actor->runner.GetActionName().GetString());
    }
}

// Neither script ever waits, so without a limit on the lines of one frame the update would not
// return. Reaching the limit only interrupts the script: the action stays ActionDemo and the lines
// go on in the next frame.
TEST_F(ActionRunnerTest, RunawayScriptsStopForTheFrameWithAMessageNamingTheFileAndGoOnNextFrame)
{
    WriteScript("loop.txt", ":a:\n:Jump, a\n");
    WriteScript("self.txt", "Damage, 1\nJumpToDemo, self.txt\n");
    for (const char* file : {"loop.txt", "self.txt"}) {
        SCOPED_TRACE(file);
        registry->RemoveAll();
        // Messages are cleared for each file so that the count of 1 belongs to this script alone.
        CGeneral::GetInstance()->RemoveAllMessages();
        RunnerEntity* actor = Add("actor");
        ASSERT_TRUE(actor->runner.LoadScript(file));
        Frame();
        EXPECT_EQ(1, CountMessages(file));
        EXPECT_EQ(std::string("ActionDemo"), actor->runner.GetActionName().GetString());
        Frame();
        EXPECT_EQ(2u, actor->steps.size());
        EXPECT_EQ(1, CountMessages(file)) << "one message for the script, not one a frame";
        // With a budget of N lines a frame, two frames run 2N lines. Half of them are "Damage, 1"
        // and half are the jump, which gives N damages. The total also shows that reloading the
        // file through JumpToDemo does not renew the budget within a frame.
        if (std::string(file) == "self.txt")
            EXPECT_EQ(static_cast<size_t>(CMission::MaxEventSteps), actor->damages.size())
                << "two lines a round, the budget over two frames";
    }
}

TEST_F(ActionRunnerTest, ScriptsOfMoreThan65535LinesAreRefusedWithOneMessage)
{
    std::string big;
    // Writes 65536 lines, the first count above the limit.
    for (int i = 0; i < 65536; ++i)
        big += "Damage, 1\n";
    WriteScript("big.txt", big);
    RunnerEntity* actor = Add("actor");
    EXPECT_FALSE(actor->runner.LoadScript("big.txt"));
    EXPECT_EQ(1, CountMessages("big.txt"));
    // A refused load leaves no lines behind and does not enter ActionDemo, so the following frame
    // has nothing to run and records no damage.
    EXPECT_EQ(0, actor->runner.GetScriptLines().GetSize());
    EXPECT_EQ(std::string("ActionIdle"), actor->runner.GetActionName().GetString());
    Frame();
    EXPECT_TRUE(actor->damages.empty());
}

// Commands run in the middle of the runner's own loop and may call back into it. Two cases are
// covered: a nested RunScript or FrameMove, which has to be ignored, and a Stop followed by
// LoadScript, after which the loop has to go on with the new lines and not with its old position.
TEST_F(ActionRunnerTest, ARunnerIsNotReenteredAndALoadDuringItsLinesRestartsThem)
{
    WriteScript("nest.txt", "Nest\nDamage, 1\nTimeWait, 5\n");
    WriteScript("reload.txt", "Damage, 1\nReload\nDamage, 2\n");
    WriteScript("other.txt", "Damage, 7\nTimeWait, 5\n");
    RunnerEntity* actor = Add("actor");
    CAction& runner = actor->runner;
    // Starts at a value no clock takes, so the check below also fails if the hook is never
    // reached.
    float clockInside = -1.0f;
    // Returning true marks the line as handled. False leaves it to the normal handling, which is
    // how the Damage lines around it are still recorded.
    actor->runner.onCommand = [&](const char* line) {
        if (std::string(line) == "Nest") {
            runner.RunScript();
            runner.FrameMove(kStep);
            // The outer frame has already advanced the clock by 0.125 when the lines run. Had the
            // nested FrameMove counted as well, 0.25 would be read here.
            clockInside = runner.GetAnimationClock();
            return true;
        }
        if (std::string(line) == "Reload") {
            // What "<Living> [DemoAnimation]" on the running entity does.
            runner.Stop();
            runner.LoadScript("other.txt");
            return true;
        }
        return false;
    };
    ASSERT_TRUE(runner.LoadScript("nest.txt"));
    Frame();
    EXPECT_EQ(std::vector<float>{1}, actor->damages) << "the nested run ran no line";
    EXPECT_FLOAT_EQ(kStep, clockInside) << "the nested frame moved no clock";

    actor->damages.clear();
    runner.Stop();
    ASSERT_TRUE(runner.LoadScript("reload.txt"));
    Frame();
    EXPECT_EQ((std::vector<float>{1, 7}), actor->damages) << "the new script's first line runs next";
    // "Reload" is the second line of its script, but the count starts again at 0 with other.txt:
    // "Damage, 7" and "TimeWait, 5" run and leave it at 2. Carrying the old position over would
    // have skipped the 7.
    EXPECT_EQ(2, runner.GetProgramCounter());
}

TEST_F(ActionRunnerTest, ScriptArguments)
{
    RunnerEntity* actor = Add("actor");
    CAction& runner = actor->runner;

    // "SetCollision" takes seven fields.
    runner.ExecuteCommand("SetCollision, 1, 2, 3, 4, 5");
    EXPECT_EQ(CDoubleVector(-0.5, -0.5, -0.5), actor->GetBoxOffset());
    runner.ExecuteCommand("SetCollision, 1, 2, 3, 4, 5, 6");
    EXPECT_EQ(CDoubleVector(1, 2, 3), actor->GetBoxOffset());
    EXPECT_EQ(CDoubleVector(4, 5, 6), actor->GetBoxSize());

    // "AddEffect" with fewer than eight fields adds a default record that never emits.
    runner.ExecuteCommand("AddEffect, hand, Burn, fire.bmp, 2");
    runner.ExecuteCommand("AddEffect, hand, Burn, fire.bmp, 2, 0.5, 1, 1.5");
    runner.ExecuteCommand("AddEffect, hand, Burn, fire.bmp, 2, 0.5, 1, 1.5, 0.25, 3, sparks");
    // A reference to the runner's own list, so the sizes checked after the removals below are the
    // current ones.
    const std::vector<TDemoEffect>& effects = runner.GetDemoEffects();
    ASSERT_EQ(3u, effects.size());
    EXPECT_EQ(std::string(""), effects[0].strPartName.GetString());
    EXPECT_EQ(std::string(""), effects[0].effect.strType.GetString());
    EXPECT_EQ(-1.0f, effects[0].effect.lifetime);
    EXPECT_EQ(std::string("hand"), effects[1].strPartName.GetString());
    EXPECT_EQ(std::string("Burn"), effects[1].effect.strType.GetString());
    EXPECT_EQ(std::string("fire.bmp"), effects[1].effect.strTexture.GetString());
    EXPECT_EQ(2.0f, effects[1].effect.scale);
    EXPECT_EQ(CDoubleVector(0.5, 1, 1.5), effects[1].effect.vecOffset);
    EXPECT_EQ(0.0f, effects[1].effect.fInterval);
    EXPECT_EQ(-1.0f, effects[1].effect.lifetime);
    EXPECT_EQ(std::string(""), effects[1].strName.GetString());
    EXPECT_EQ(0.25f, effects[2].effect.fInterval);
    // The elapsed time starts at the interval, 0.25 of 0.25, instead of 0, so the first emission
    // does not have to wait for a full interval.
    EXPECT_EQ(0.25f, effects[2].effect.fElapsed) << "due at the next drawing";
    EXPECT_EQ(3.0f, effects[2].effect.lifetime);
    EXPECT_EQ(std::string("sparks"), effects[2].strName.GetString());
    runner.ExecuteCommand("RemoveEffect, sparks");
    EXPECT_EQ(2u, effects.size());
    runner.ExecuteCommand("RemoveAllEffect");
    EXPECT_TRUE(effects.empty());

    // "AddAttack" with fewer than nine fields adds a default sphere.
    runner.ExecuteCommand("AddAttack, hand, 1, 2");
    // Nine fields are the verb, the part, three offsets, the diameter, the kind, the power and the
    // flag for all clans. The flag is accepted in lower case here and in upper case in the attack
    // tests.
    runner.ExecuteCommand("AddAttack, hand, 1, 2, 3, 4, Blow, 30, true");
    const std::vector<TDemoAttack>& attacks = runner.GetDemoAttacks();
    ASSERT_EQ(2u, attacks.size());
    EXPECT_EQ(std::string(""), attacks[0].strPartName.GetString());
    EXPECT_EQ(1.0f, attacks[0].fDiameter);
    EXPECT_EQ(std::string(""), attacks[0].strKind.GetString());
    EXPECT_FALSE(attacks[0].bAllClans);
    EXPECT_EQ(std::string("hand"), attacks[1].strPartName.GetString());
    EXPECT_EQ(D3DXVECTOR3(1, 2, 3), attacks[1].vecOffset);
    EXPECT_EQ(4.0f, attacks[1].fDiameter);
    EXPECT_EQ(std::string("Blow"), attacks[1].strKind.GetString());
    EXPECT_EQ(30.0f, attacks[1].fPower);
    EXPECT_TRUE(attacks[1].bAllClans);
    runner.ExecuteCommand("RemoveAllAttack");
    EXPECT_TRUE(attacks.empty());

    // The moves: the whole displacement over the time (or the motion's length).
    runner.ExecuteCommand("MoveForMotion, walk, 0, 0, -2048");
    EXPECT_EQ(0.5f, runner.GetMoveTimeLeft());
    EXPECT_EQ(CDoubleVector(0, 0, -4096), runner.GetMoveVelocity());
    // With no time to divide by, the displacement of 8 is taken as the velocity unchanged.
    runner.ExecuteCommand("MoveForTime, 0, 8, 0, 0");
    EXPECT_EQ(CDoubleVector(8, 0, 0), runner.GetMoveVelocity()) << "a time of 0 divides nothing";

    // A runner without an owner does nothing.
    TestRunner orphan;
    // The command still returns true, so the return value does not tell that the wait was started;
    // the next check does.
    EXPECT_TRUE(orphan.ExecuteCommand("TimeWait, 3"));
    EXPECT_FALSE(orphan.IsTimeWaiting());
}

TEST_F(ActionRunnerTest, CategoryTagsMakeTheirEventsAndRunThemOnce)
{
    RunnerEntity* actor = Add("actor");
    for (const char* tag :
         {"<Camera>", "<Cheat>", "<Object>", "<Living>", "<Effect>", "<Owner>", "<Move>", "<MissionState>", "<LivingState>"}) {
        SCOPED_TRACE(tag);
        // CreateTagEvent hands over a new event that the caller has to delete, hence the
        // unique_ptr.
        std::unique_ptr<CEvent> event(CAction::CreateTagEvent(tag, actor));
        ASSERT_NE(nullptr, event);
        EXPECT_EQ(std::string(tag), event->GetCategory().GetString());
    }
    EXPECT_EQ(nullptr, CAction::CreateTagEvent("<State>", actor)) << "not a tag of action scripts";

    CCheat* cheat = CCheat::GetInstance();
    // The volume is kept and put back by hand, because the cheats are shared by the whole program
    // and the script line changes the real value.
    const int volume = cheat->GetValue(CheatId::SOUNDVOLUME);
    EXPECT_TRUE(actor->runner.ExecuteCommand("<Cheat>, [SetParam], SOUNDVOLUME, 37"));
    EXPECT_EQ(37, cheat->GetValue(CheatId::SOUNDVOLUME));
    cheat->SetValue(CheatId::SOUNDVOLUME, volume);

    // A "<DemoEffect>" line runs as a demo effect script without a name: its removal takes
    // every demo effect of the owner, whatever its name.
    actor->runner.ExecuteCommand("AddEffect, hand, Burn, fire.bmp, 2, 0, 0, 0, 0, -1, first");
    actor->runner.ExecuteCommand("AddEffect, hand, Burn, fire.bmp, 2, 0, 0, 0, 0, -1, second");
    ASSERT_EQ(2u, actor->runner.GetDemoEffects().size());
    EXPECT_TRUE(actor->runner.ExecuteCommand("<DemoEffect>, RemoveEffect, first"));
    EXPECT_TRUE(actor->runner.GetDemoEffects().empty());
}

TEST_F(ActionRunnerTest, ActionTableAndClocks)
{
    // This entity lives on the stack and is not put in the registry. The test drives the runner
    // directly, so neither posture nor entity time factors scale the frames and the clocks can be
    // compared with the plain sums.
    RunnerEntity entity("actor");
    BuildTable(entity.runner);
    CAction& runner = entity.runner;
    auto state = [&] {
        char text[96];
        std::snprintf(text, sizeof text, "%s/%s %.4f %.4f", runner.GetActionName().GetString(),
                      runner.GetCategory().GetString(), runner.GetAnimationClock(), runner.GetActionClock());
        return std::string(text);
    };

    runner.SetAction("ActionIdle");
    runner.FrameMove(0.25f);
    runner.SetAction("ActionIdle");
    EXPECT_EQ("ActionIdle/Stand 0.2500 0.2500", state()) << "the same action again: the clocks run on";
    runner.SetAction("ActionJump");
    EXPECT_EQ("ActionJump/Jump 0.0000 0.0000", state());
    runner.FrameMove(0.5f);
    // One second of play in total: the action clock shows all of it, while the animation clock
    // keeps only the 0.25 s left after the wrap.
    runner.FrameMove(0.5f);
    EXPECT_EQ("ActionJump/Jump 0.2500 1.0000", state()) << "a looping motion wraps, the action clock does not";

    // A motion that ends passes to its next action in the same frame.
    runner.SetAction("ActionDamage");
    runner.FrameMove(0.125f);
    EXPECT_EQ("ActionDamage/Stand 0.1250 0.1250", state());
    runner.FrameMove(0.125f);
    // Both clocks start again from 0 with the next action, unlike the wrap of a looping motion,
    // which leaves the action clock running.
    EXPECT_EQ("ActionIdle/Stand 0.0000 0.0000", state());

    // An unknown motion has length 0: its clock just grows.
    runner.SetAction("ActionSwim");
    runner.FrameMove(0.1f);
    runner.FrameMove(0.1f);
    EXPECT_EQ("ActionSwim/Swim 0.2000 0.2000", state());

    // An unknown action changes nothing, after stopping a running demo script.
    WriteScript("wait.txt", "TimeWait, 5\nDamage, 1\n");
    ASSERT_TRUE(runner.LoadScript("wait.txt"));
    runner.FrameMove(0.1f);
    EXPECT_TRUE(runner.IsTimeWaiting());
    runner.SetAction("ActionNowhere");
    // The 0.3 is the 0.2 from swimming plus the 0.1 frame after the load, and the category is
    // still Swim. The refused action leaves the name at ActionDemo although its script has been
    // stopped.
    EXPECT_EQ("ActionDemo/Swim 0.3000 0.3000", state()) << "the script's load touches no category or clock";
    EXPECT_FALSE(runner.IsTimeWaiting());
    // The script has two lines, so 2 is one past the last. Stopping moves the counter to the end,
    // which keeps "Damage, 1" from running later.
    EXPECT_EQ(2, runner.GetProgramCounter());

    // "ActionDemo" holds its motion's last pose every frame and releases a motion wait.
    WriteScript("hurt.txt", "Motion, hurt\nMotionWait\nTimeWait, 5\n");
    ASSERT_TRUE(runner.LoadScript("hurt.txt"));
    // A frame of 0 runs the first line without using up any of the motion, so the frames counted
    // in the loop below start from a clock of 0.
    runner.FrameMove(0.0f);
    EXPECT_EQ(1, runner.GetProgramCounter());
    // The motion ends in the second frame; the "MotionWait" on the held pose ends in the next.
    for (int frame = 0; frame < 3; ++frame) {
        runner.FrameMove(0.125f);
        EXPECT_EQ(frame + 1, runner.GetProgramCounter()) << frame;
    }
    EXPECT_FLOAT_EQ(0.25f - CAction::kEpsilon, runner.GetAnimationClock());
    runner.FrameMove(0.125f);
    // A further frame carries the clock past the end again and it is pulled back to the same
    // value, so the pose neither wraps nor creeps on.
    EXPECT_FLOAT_EQ(0.25f - CAction::kEpsilon, runner.GetAnimationClock());
    EXPECT_EQ(3, runner.GetProgramCounter());
    EXPECT_FALSE(runner.IsMotionWaiting());
}

// The runner has no owner here, which shows that effects age without one. A lifetime of -1 means
// no end, and it stays exactly -1 however long the effect runs.
TEST_F(ActionRunnerTest, DemoEffectLifetimes)
{
    TestRunner runner;
    TDemoEffect timed;
    timed.strName = "timed";
    timed.effect.lifetime = 2.0f;
    TDemoEffect forever;
    forever.strName = "forever";
    runner.AddDemoEffect(timed);
    runner.AddDemoEffect(forever);

    // 64 frames a second; a frame of 0 between every two ages nothing.
    const float dt = 1.0f / 64.0f;
    int removedIn = 0;
    for (int frame = 1; frame <= 150; ++frame) {
        runner.FrameMove(dt);
        // The endless effect was added second, so it is at the back both before and after the
        // timed one in front of it is removed.
        const float elapsed = runner.GetDemoEffects().back().effect.fElapsed;
        runner.FrameMove(0.0f);
        EXPECT_EQ(elapsed, runner.GetDemoEffects().back().effect.fElapsed);
        // Looked at after the frame of 0 as well. An effect whose lifetime is already 0 survives
        // that frame, so the removal falls in frame 129 and not 128.
        if (removedIn == 0 && runner.GetDemoEffects().size() == 1)
            removedIn = frame;
        if (frame == 128)
            EXPECT_EQ(0.0f, runner.GetDemoEffects().front().effect.lifetime) << "at 0 after two seconds";
    }
    EXPECT_EQ(129, removedIn) << "removed in the frame after its lifetime reached 0";
    ASSERT_EQ(1u, runner.GetDemoEffects().size());
    EXPECT_EQ(-1.0f, runner.GetDemoEffects().front().effect.lifetime);
    EXPECT_FLOAT_EQ(150 * dt, runner.GetDemoEffects().front().effect.fElapsed);

    runner.AddDemoEffect(timed);
    runner.RemoveDemoEffect("forever");
    ASSERT_EQ(1u, runner.GetDemoEffects().size());
    EXPECT_EQ(std::string("timed"), runner.GetDemoEffects().front().strName.GetString());
    // An empty name matches every effect, here one called "timed".
    runner.RemoveDemoEffect("");
    EXPECT_TRUE(runner.GetDemoEffects().empty());
}

// Prey and bystander are both 0.6 from the hunter, so only their clans can make the difference
// between them. The sphere's diameter of 1 reaches 0.5, less than 0.6, so a hit depends on the
// target's own extent and not just on its centre.
TEST_F(ActionRunnerTest, AttackSpheresHitTheTargetClansEveryFrame)
{
    RunnerEntity* hunter = Add("hunter");
    RunnerEntity* prey = Add("prey", CDoubleVector(10.6, 10, 10));
    RunnerEntity* bystander = Add("bystander", CDoubleVector(10, 10, 10.6));
    RunnerEntity* far = Add("far", CDoubleVector(14, 10, 10));
    prey->SetClan(0x01);
    bystander->SetClan(0x02);
    far->SetClan(0x01);
    hunter->SetTargetClan(0x01);
    // The last field is FALSE, so the hunter's target clan decides who is hit. The second sphere
    // below is given TRUE, which lets it hit the bystander of clan 0x02 too.
    hunter->runner.ExecuteCommand("AddAttack, nopart, 0, 0, 0, 1, Damage, 5, FALSE");

    Frame();
    Frame();
    EXPECT_EQ((std::vector<std::string>{"Damage:5", "Damage:5"}), prey->attacks) << "a hit every frame";
    EXPECT_TRUE(bystander->attacks.empty()) << "not of the target clans";
    EXPECT_TRUE(far->attacks.empty()) << "out of reach";
    EXPECT_TRUE(hunter->attacks.empty()) << "never the owner";

    hunter->runner.ExecuteCommand("RemoveAllAttack");
    hunter->runner.ExecuteCommand("AddAttack, nopart, 0, 0, 0, 1, Blow, 3, TRUE");
    prey->attacks.clear();
    Frame();
    EXPECT_EQ(std::vector<std::string>{"Blow:3"}, prey->attacks);
    EXPECT_EQ(std::vector<std::string>{"Blow:3"}, bystander->attacks) << "all clans";
}

// A hit can change the very list that is being walked. After the first sphere's hit has emptied
// it, the second sphere no longer exists and must not be read, so "Damage:2" may not show up.
TEST_F(ActionRunnerTest, AnAttackListEmptiedByAHitEndsTheWalk)
{
    RunnerEntity* hunter = Add("hunter");
    hunter->SetTargetClan(0xFF);
    hunter->runner.ExecuteCommand("AddAttack, nopart, 0, 0, 0, 1, Damage, 1, TRUE");
    hunter->runner.ExecuteCommand("AddAttack, nopart, 0, 0, 0, 1, Damage, 2, TRUE");
    // The hit makes the hunter's runner drop its spheres, as a living's stop would.
    class Victim : public RunnerEntity {
    public:
        Victim(CAction& hunter) : RunnerEntity("victim", CDoubleVector(10.2, 10, 10)), m_hunter(hunter) {}
        void ApplyAttack(const char* kind, float power, const CDoubleVector& centre, double radius) override
        {
            // The base class records the hit first, so the test can still see which sphere struck
            // before the list was emptied.
            RunnerEntity::ApplyAttack(kind, power, centre, radius);
            m_hunter.RemoveAllDemoAttacks();
        }
        CAction& m_hunter;
    };
    // Built by hand because Add creates a plain RunnerEntity; the registry still has to receive
    // it, or the hunter's spheres would not find it.
    auto* victim = new Victim(hunter->runner);
    BuildTable(victim->runner);
    registry->Add(victim);
    Frame();
    EXPECT_EQ(std::vector<std::string>{"Damage:1"}, victim->attacks);
    EXPECT_TRUE(hunter->runner.GetDemoAttacks().empty());
}

TEST_F(ActionRunnerTest, TimedMoveGoesAlongTheFacingAndIsStoppedByAWall)
{
    struct Row {
        bool wall;
        double z;   // where the one-unit move ends
    };
    for (const Row& row : {Row{false, 9.0}, Row{true, 9.7}}) {
        SCOPED_TRACE(row.wall ? "wall" : "free");
        registry->RemoveAll();
        CCompositeField::GetInstance()->RemoveAll();
        field_test::ResetWorld();
        if (row.wall) {
            // The block is 1.2 deep and placed at z 8, so its near face is at 9.2. The actor's box
            // reaches 0.5 in front of its centre, which stops the centre at 9.7 instead of 9.0.
            field_test::AddDefine("wall", CDoubleVector(), CDoubleVector(3, 3, 1.2));
            field_test::Add("wall", "wall", 9, 9, 8);
            // The field is rebuilt after the block is added, so the move meets it from its first
            // frame.
            CCompositeField::GetInstance()->Rebuild();
        }
        RunnerEntity* actor = Add("actor");
        // Three different values other than zero, so a move that overwrote or cleared the inertia
        // would be noticed.
        const CDoubleVector inertia(1, 2, 3);
        actor->SetInertia(inertia);
        actor->runner.ExecuteCommand("MoveForTime, 0.5, 0, 0, -4096");
        actor->runner.FrameMove(0.0f);
        EXPECT_EQ(CDoubleVector(10, 10, 10), actor->World()) << "a frame of 0 moves nothing";
        // Six frames are 0.75 s, longer than the move of 0.5 s, so the check also covers that the
        // actor stays where the move ended.
        for (int frame = 0; frame < 6; ++frame)
            Frame();
        EXPECT_NEAR(row.z, actor->World().z, 0.01);
        EXPECT_EQ(10.0, actor->World().x);
        EXPECT_EQ(inertia, actor->GetInertia()) << "the timed move leaves the inertia alone";
    }

    // Turned half round, the owner's forward is +z.
    registry->RemoveAll();
    RunnerEntity* actor = Add("turned");
    D3DXMATRIX turned;
    D3DXMatrixRotationY(&turned, 3.14159265f);
    actor->SetMatrix(turned);
    actor->runner.ExecuteCommand("MoveForTime, 0.5, 0, 0, -4096");
    for (int frame = 0; frame < 6; ++frame)
        Frame();
    // The displacement of -4096 turns with the owner and ends at 10 + 1 = 11. A small tolerance is
    // needed because the angle is only a float close to half a turn.
    EXPECT_NEAR(11.0, actor->World().z, 0.001);
}

// A line is kept only while the switch is on and the profile target names the owner. The test
// fails each condition in turn and checks that the log stays as it was.
TEST_F(ActionRunnerTest, ProfileLogKeepsTheLatestTwentyLinesOfTheProfiledEntity)
{
    RunnerEntity* actor = Add("actor");
    CCheat* cheat = CCheat::GetInstance();
    cheat->SetProfileTarget("actor");
    actor->runner.AddProfileLog("switch off");
    EXPECT_TRUE(actor->runner.GetProfileLog().empty());
    cheat->SetEnabled(CheatId::VISIBLEPROFILE, TRUE);
    for (int i = 1; i <= 21; ++i)
        actor->runner.AddProfileLog(("line " + std::to_string(i)).c_str());
    ASSERT_EQ(20u, actor->runner.GetProfileLog().size());
    EXPECT_EQ(std::string("line 2"), actor->runner.GetProfileLog().front().GetString());
    actor->runner.ExecuteCommand("Motion, walk");
    EXPECT_EQ(std::string("ActionDemo : walk"), actor->runner.GetProfileLog().back().GetString());
    cheat->SetProfileTarget("someone else");
    actor->runner.AddProfileLog("not mine");
    EXPECT_EQ(std::string("ActionDemo : walk"), actor->runner.GetProfileLog().back().GetString());
    cheat->SetProfileTarget("");
}

// The runner is stopped in mid-script with an effect, an attack sphere, a move, a wait and log
// lines all present, so a field left out of the record or the copy has a value that can be missed.
// Stored bytes are compared, which covers fields without a getter.
TEST_F(ActionRunnerTest, ArchiveRoundTripAndCopyOfARunnerMidAction)
{
    WriteScript("three.txt", "Motion, walk\r\nTimeWait, 1.0\r\nMoveForTime, 0.5, 0, 0, -4096\r\n");
    WriteScript("other.txt", "Damage, 1\nTimeWait, 9\n");
    CCheat::GetInstance()->SetProfileTarget("actor");
    CCheat::GetInstance()->SetEnabled(CheatId::VISIBLEPROFILE, TRUE);
    RunnerEntity* actor = Add("actor");
    CAction& runner = actor->runner;
    ASSERT_TRUE(runner.LoadScript("three.txt"));
    runner.ExecuteCommand("AddEffect, hand, Burn, fire.bmp, 2, 0.5, 1, 1.5, 0.25, 3, sparks");
    runner.ExecuteCommand("AddAttack, hand, 1, 2, 3, 4, Blow, 30, true");
    // Four seconds are much longer than the 0.75 s played below, so the move is still under way
    // when the runner is stored.
    runner.ExecuteCommand("MoveForTime, 4, 0, 0, -4096");
    // The walk ends and the wait of 1 s starts in the fifth frame; the sixth uses up part of it,
    // so the record holds a wait that is neither full nor finished.
    for (int frame = 0; frame < 6; ++frame)
        Frame();
    ASSERT_TRUE(runner.IsTimeWaiting());
    const std::vector<BYTE> saved = Store(runner);

    TestRunner loaded;
    ASSERT_TRUE(Load(loaded, saved));
    // The record names its owner instead of pointing to it, so an entity called "actor" has to be
    // in the registry when it is loaded.
    EXPECT_EQ(actor, loaded.GetOwner()) << "found again by name";
    EXPECT_EQ(saved, Store(loaded));

    // A copy into a runner in use replaces its lines, rows and records.
    RunnerEntity used("used");
    BuildTable(used.runner);
    ASSERT_TRUE(used.runner.LoadScript("other.txt"));
    used.runner.ExecuteCommand("AddEffect, foot, Burn, fire.bmp, 2, 0, 0, 0");
    used.runner.FrameMove(kStep);
    used.runner.CopyFrom(runner);
    EXPECT_EQ(saved, Store(used.runner));
    EXPECT_EQ(runner.GetActionTable().size(), used.runner.GetActionTable().size());

    // A short record fails and keeps nothing half-loaded.
    for (size_t cut : {saved.size() / 3, saved.size() - 1}) {
        TestRunner partial;
        const std::vector<BYTE> bytes(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(Load(partial, bytes)) << cut;
        EXPECT_TRUE(partial.GetActionTable().empty());
        EXPECT_EQ(0, partial.GetScriptLines().GetSize());
    }
    CCheat::GetInstance()->SetProfileTarget("");
}

// The step recorded by the entity is the posture factor times the entity's own factor times the
// frame: for Stand 0.5 x 0.5 x 0.25 = 0.0625. A category without a posture factor counts as 1, so
// Other gives 0.125.
TEST_F(ActionRunnerTest, TheCurrentCategorySelectsTheTimeFactorOfTheEntitysUpdate)
{
    RunnerEntity* actor = Add("actor");
    std::vector<TActionAnimationDefine> defines;
    for (const char* name : {"Stand", "Jump", "Crowl", "Climb", "Swim"})
        defines.push_back(Define(name, name, "idle", name));
    // Its category is Fly, none of the five postures, although the motion is the same as in the
    // other rows. This shows that the category makes the choice.
    defines.push_back(Define("Other", "Fly", "idle", "Other"));
    actor->runner.BuildActionTable(defines.data(), static_cast<int>(defines.size()));
    // All five differ from each other and from 1, so a factor read from the wrong place shows up.
    // The order is that of the names above, and the loop below reads kPostureFactorCount entries,
    // so the array has to grow with that constant.
    const float factors[] = {0.5f, 2.0f, 0.25f, 4.0f, 0.125f};
    for (int i = 0; i < CEntity::kPostureFactorCount; ++i)
        actor->SetPostureTimeFactor(i, factors[i]);
    actor->SetTimeFactor(0.5f);
    const struct {
        const char* action;
        float factor;
    } rows[] = {{"Stand", 0.5f}, {"Jump", 2.0f}, {"Crowl", 0.25f}, {"Climb", 4.0f}, {"Swim", 0.125f}, {"Other", 1.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.action);
        actor->runner.SetAction(row.action);
        Frame(0.25f);
        EXPECT_FLOAT_EQ(row.factor * 0.5f * 0.25f, actor->steps.back());
    }
}

}  // namespace
