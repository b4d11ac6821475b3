// The interpreter frame by frame with a fixed step: where a function stands after each
// frame, when it waits, loops, jumps to another function or ends; the conditional jumps;
// function groups; and the step budget that stops a function that never yields.

#include "engine/CStateManager.h"
#include "entity/CEntityManager.h"
#include "mission/CMission.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/world/FunctionScriptTestSupport.h"
#include "world/CObjPartsFunctional.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace script_test;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

std::string Str(const CString& text)
{
    return std::string(text.GetString());
}

class TraceTest : public ::testing::Test {
protected:
    // "obj" at (10, 0, 10) running the tokens from the start of the stage, with the
    // functions given besides.
    CObjPartsFunctional* Load(const std::vector<std::string>& tokens, const std::string& more = "")
    {
        stage.Load({Define("thing", Function("[TimePassedFunction]", tokens) + more)},
                   {Place("obj", "thing", 10, 0, 10)});
        return ScriptStage::Object("obj");
    }

    // The script position after each of `frames` frames; "end" once the function ended.
    static std::vector<std::string> Trace(CObjPartsFunctional* object, int frames)
    {
        std::vector<std::string> trace;
        for (int i = 0; i < frames; ++i) {
            ScriptStage::Step();
            trace.push_back(object->IsRunning() ? std::to_string(object->GetScriptPosition()) : "end");
        }
        return trace;
    }

    ScriptStage stage;
};

TEST_F(TraceTest, AWaitHoldsTheScriptForItsTime)
{
    CObjPartsFunctional* object =
        Load({"[Collision]", "FALSE", "[AreaHitCollision]", "FALSE", "[Wait]", "1", "[Active]", "TRUE"});
    ScriptStage::Step();
    // The first three commands ran in the first frame.
    EXPECT_FALSE(object->IsCollisionEnabled());
    EXPECT_FALSE(object->IsAreaHitCollision());
    EXPECT_EQ(object->GetScriptPosition(), 6);
    // Frames 2 to 60 count the second down; frame 61 runs "[Active]" and ends the function.
    const std::vector<std::string> trace = Trace(object, 60);
    EXPECT_EQ(trace[58], "6");   // frame 60
    EXPECT_EQ(trace[59], "end"); // frame 61
    EXPECT_TRUE(object->IsActive());
}

TEST_F(TraceTest, AMoveThenAWaitLoopsOncePerRound)
{
    CObjPartsFunctional* object =
        Load({"[Move]", "0", "1", "0", "", "0.5", "0", "TouchStop", "[Wait]", "2", "[Continue]"});
    const std::vector<std::string> trace = Trace(object, 244);
    // Frame 1 issues the move; the object rises 0.5 per second from frame 2 and arrives
    // after two seconds (frame 121); the request ends in the frame after, and the script
    // goes on to its wait.
    EXPECT_EQ(trace[0], "8");
    EXPECT_EQ(trace[120], "8");   // frame 121
    EXPECT_EQ(trace[121], "10");  // frame 122: waiting
    // Two seconds later "[Continue]" starts over; the move finds its target reached and
    // ends in the frame after it was issued.
    EXPECT_EQ(trace[240], "10");  // frame 241
    EXPECT_EQ(trace[241], "0");   // frame 242
    EXPECT_EQ(trace[242], "8");   // frame 243: the move again
    EXPECT_EQ(trace[243], "10");  // frame 244
    EXPECT_NEAR(object->GetPosition().y, 1.0, 1e-9);
    EXPECT_NEAR(object->GetPosition().x, 10.0, 1e-9);
}

TEST_F(TraceTest, LoopsJumpsAndEnds)
{
    struct Row {
        const char* what;
        std::vector<std::string> tokens;
        std::vector<std::string> trace;   // after frames 1 to 4
    };
    const std::vector<Row> rows = {
        {"Continue alone loops for ever, yielding every frame", {"[Continue]"}, {"0", "0", "0", "0"}},
        {"a Wait of 0 resumes in the next frame",
         {"[Wait]", "0", "[Collision]", "TRUE"},
         {"2", "end", "end", "end"}},
        {"Wait as the last token passes the end, and the function ends in the next frame",
         {"[Collision]", "TRUE", "[Wait]"},
         {"4", "end", "end", "end"}},
        {"an unknown keyword costs two tokens",
         {"[Bogus]", "1", "[Wait]", "0", "[Continue]"},
         {"2", "4", "0", "2"}},
        {"the editor's Reflect is skipped the same way",
         {"[Reflect]", "TRUE", "[Collision]", "TRUE"},
         {"2", "end", "end", "end"}},
        {"Execute of the current function restarts it in the next frame",
         {"[Wait]", "0", "[Execute]", "[TimePassedFunction]"},
         {"2", "0", "2", "0"}},
        {"a function the definition lacks starts nothing, and the command still yields",
         {"[Execute]", "missing", "[Wait]", "0", "[Continue]"},
         {"2", "4", "0", "2"}},
        {"an empty function never ends", {}, {"0", "0", "0", "0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CObjPartsFunctional* object = Load(row.tokens);
        EXPECT_EQ(Trace(object, 4), row.trace);
    }
}

TEST_F(TraceTest, ConditionalJumps)
{
    struct Row {
        std::vector<std::string> condition;   // the command, jumping to "yes"
        bool jumps;
    };
    const std::vector<Row> rows = {
        {{"[ExecuteIfString]", "yes", "abc", "abc", "Equal"}, true},
        {{"[ExecuteIfString]", "yes", "abc", "ABC", "Equal"}, false},
        {{"[ExecuteIfString]", "yes", "abc", "ABC", "NotEqual"}, true},
        {{"[ExecuteIfString]", "yes", "abc", "abc", "NotEqual"}, false},
        {{"[ExecuteIfString]", "yes", "abc", "abc", "equal"}, false},
        {{"[ExecuteIfString]", "yes", "abc", "abc", "Less"}, false},
        {{"[ExecuteIfFloat]", "yes", "1", "1.0001", "Equal"}, true},
        {{"[ExecuteIfFloat]", "yes", "1", "1.001", "Equal"}, false},
        {{"[ExecuteIfFloat]", "yes", "1", "1.001", "NotEqual"}, true},
        {{"[ExecuteIfFloat]", "yes", "1", "1.0001", "NotEqual"}, false},
        {{"[ExecuteIfFloat]", "yes", "1", "2", "Less"}, true},
        {{"[ExecuteIfFloat]", "yes", "2", "2", "Less"}, false},
        {{"[ExecuteIfFloat]", "yes", "2", "2", "LessEqual"}, true},
        {{"[ExecuteIfFloat]", "yes", "3", "2", "LessEqual"}, false},
        {{"[ExecuteIfFloat]", "yes", "3", "2", "More"}, true},
        {{"[ExecuteIfFloat]", "yes", "2", "2", "More"}, false},
        {{"[ExecuteIfFloat]", "yes", "2", "2", "MoreEqual"}, true},
        {{"[ExecuteIfFloat]", "yes", "1", "2", "MoreEqual"}, false},
        {{"[ExecuteIfFloat]", "yes", "1", "1", "Same"}, false},
        {{"[ExecuteIfBool]", "yes", "TRUE", "TRUE"}, true},
        {{"[ExecuteIfBool]", "yes", "FALSE", "FALSE"}, true},
        {{"[ExecuteIfBool]", "yes", "TRUE", "FALSE"}, false},
        // Values through the state store: "n" holds 5.
        {{"[ExecuteIfFloat]", "yes", "n", "5", "Equal"}, true},
        {{"[ExecuteIfBool]", "yes", "flag()", "TRUE"}, true},
    };
    for (const Row& row : rows) {
        std::string what;
        for (const std::string& token : row.condition)
            what += token + " ";
        SCOPED_TRACE(what);
        std::vector<std::string> tokens = row.condition;
        tokens.push_back("[SetPhase]");
        tokens.push_back("no");
        CObjPartsFunctional* object = Load(tokens, Function("yes", {"[SetPhase]", "yes"}));
        CStateManager::GetInstance()->SetFloat("n", 5.0f);
        CStateManager::GetInstance()->SetBool("flag(obj)", TRUE);
        ScriptStage::Step();
        if (row.jumps) {
            // The jump yields: the new function runs from the next frame.
            EXPECT_EQ(Str(object->GetFunctionName()), "yes");
            EXPECT_EQ(Str(object->GetPhase()), "");
            ScriptStage::Step();
            EXPECT_EQ(Str(object->GetPhase()), "yes");
        } else {
            EXPECT_EQ(Str(object->GetPhase()), "no");
        }
    }
}

// The area test finds objects with collision by name, never those named "__..." and never
// those whose collision is off; then entities in the function-area box, ghosts included.
TEST_F(TraceTest, AreaJumpFindsNamedObjectsAndEntities)
{
    const std::string area = "[CollisionType], \"Box\", [CollisionSize], 0, 0, 0, 2, 2, 2, "
                             "[FunctionArea], 0, 0, 0, 2, 2, 2, ";
    const std::string box = "[CollisionType], \"Box\", [CollisionSize], 0, 0, 0, 1, 1, 1, ";
    struct Row {
        const char* target;
        bool expected;   // found
    };
    const std::vector<Row> rows = {{"crate", true}, {"__crate", false}, {"nocollide", false}, {"hero", true},
                                   {"ghost", true}, {"far", false}, {"nobody", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.target);
        std::vector<std::string> tokens = {"[ExecuteIfArea]", "found", row.target, "TRUE", "[SetPhase]", "no"};
        stage.Load({Define("sensor", Function("[TimePassedFunction]", tokens) +
                                         Function("found", {"[SetPhase]", "found"}), area),
                    Define("block", "", box),
                    Define("ghostblock", "", box)},
                   {Place("obj", "sensor", 10, 0, 10), Place("crate", "block", 10.5, 0.5, 10.5),
                    Place("__crate", "block", 10.5, 0.5, 10.5), Place("far", "block", 20, 0, 20),
                    Place("nocollide", "ghostblock", 10.5, 0.5, 10.5)});
        // Entities standing in the function area.
        auto standing = std::make_unique<field_test::TestEntity>("hero", CDoubleVector(11, 0, 11));
        standing->SetBox(CDoubleVector(-0.25, 0, -0.25), CDoubleVector(0.5, 1, 0.5));
        standing->SetClan(0x10);
        standing->RegisterInField();
        auto ghost = std::make_unique<field_test::TestEntity>("ghost", CDoubleVector(11, 0, 11));
        ghost->SetBox(CDoubleVector(-0.25, 0, -0.25), CDoubleVector(0.5, 1, 0.5));
        ghost->SetClan(0x10);
        ghost->SetGhost(TRUE);
        ghost->RegisterInField();
        ScriptStage::Object("nocollide")->SetCollisionEnabled(FALSE);
        ScriptStage::Step();
        CObjPartsFunctional* object = ScriptStage::Object("obj");
        EXPECT_EQ(Str(object->GetFunctionName()), row.expected ? "found" : "[TimePassedFunction]");
        if (row.expected)
            EXPECT_EQ(Str(object->GetCaller()), row.target);   // the target becomes the caller
        else
            EXPECT_EQ(Str(object->GetPhase()), "no");
        standing->UnregisterFromField();
        ghost->UnregisterFromField();
    }
}

TEST_F(TraceTest, GroundAndSpaceJumps)
{
    const std::string floor = "[CollisionType], \"Box\", [CollisionSize], 0, 0, 0, 4, 1, 4, ";
    struct Row {
        const char* what;
        double crateY;
        std::vector<std::string> condition;
        bool jumps;
    };
    const std::vector<Row> rows = {
        {"resting crate is on the ground", 1.0, {"[ExecuteIfGround]", "yes", "TRUE"}, true},
        {"a crate 0.001 above is not", 1.001, {"[ExecuteIfGround]", "yes", "TRUE"}, false},
        {"... and jumps when asked for FALSE", 1.001, {"[ExecuteIfGround]", "yes", "FALSE"}, true},
        // The block stands 2 above the crate's bottom centre.
        {"the space 2 up is taken", 1.0, {"[ExecuteIfSpace]", "yes", "FALSE", "0", "2", "0", "0.5", "0.5", "0.5"}, true},
        {"the space 4 up is free", 1.0, {"[ExecuteIfSpace]", "yes", "TRUE", "0", "4", "0", "0.5", "0.5", "0.5"}, true},
        // Literal values: a state variable's name reads 0, so the box sits on the crate's own
        // bottom, which does not count.
        {"a state name reads 0", 1.0, {"[ExecuteIfSpace]", "yes", "TRUE", "0", "up", "0", "0.5", "0.5", "0.5"}, true},
        {"... so it is not the taken space", 1.0, {"[ExecuteIfSpace]", "yes", "FALSE", "0", "up", "0", "0.5", "0.5", "0.5"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::string> tokens = row.condition;
        tokens.push_back("[SetPhase]");
        tokens.push_back("no");
        stage.Load({Define("crate", Function("[TimePassedFunction]", tokens) + Function("yes", {"[SetPhase]", "yes"})),
                    Define("floor", "", floor), Define("block", "")},
                   {Place("ground", "floor", 8, 0, 8), Place("obj", "crate", 9.5, row.crateY, 9.5),
                    Place("block", "block", 9.5, 3.0, 9.5)});
        CStateManager::GetInstance()->SetFloat("up", 2.0f);
        ScriptStage::Step();
        CObjPartsFunctional* object = ScriptStage::Object("obj");
        EXPECT_EQ(Str(object->GetFunctionName()), row.jumps ? "yes" : "[TimePassedFunction]");
        if (row.jumps) {
            EXPECT_EQ(Str(object->GetCaller()), "");
        }
        // The ground test leaves the collision switch as it was.
        EXPECT_TRUE(object->IsCollisionEnabled());
    }
}

// An empty group name reaches every object named "__...", the caller included.
TEST_F(TraceTest, GroupCallReachesDefaultNamedObjects)
{
    const std::string hit = Function("hit", {"[SetPhase]", "hit"});
    stage.Load({Define("lever", Function("[TimePassedFunction]", {"[ExecuteGroup]", "", "hit"}) + hit),
                Define("lamp", Function("[TimePassedFunction]", {"[Continue]"}) + hit)},
               {Place("__lever", "lever", 10, 0, 10), Place("__lamp1", "lamp", 20, 0, 10),
                Place("__lamp2", "lamp", 30, 0, 10), Place("named", "lamp", 40, 0, 10)});
    ScriptStage::Step();
    EXPECT_EQ(Str(ScriptStage::Object("__lever")->GetFunctionName()), "hit");
    EXPECT_EQ(Str(ScriptStage::Object("__lever")->GetPhase()), "");   // it yielded
    ScriptStage::Step();
    for (const char* name : {"__lever", "__lamp1", "__lamp2"})
        EXPECT_EQ(Str(ScriptStage::Object(name)->GetPhase()), "hit") << name;
    EXPECT_EQ(Str(ScriptStage::Object("named")->GetPhase()), "");
    EXPECT_EQ(Str(ScriptStage::Object("named")->GetFunctionName()), "[TimePassedFunction]");

    // A name picks the objects of that name only.
    stage.Load({Define("lever", Function("[TimePassedFunction]", {"[ExecuteGroup]", "named", "hit"}) + hit),
                Define("lamp", Function("[TimePassedFunction]", {"[Continue]"}) + hit)},
               {Place("__lever", "lever", 10, 0, 10), Place("__lamp1", "lamp", 20, 0, 10),
                Place("named", "lamp", 40, 0, 10)});
    ScriptStage::Step(2);
    EXPECT_EQ(Str(ScriptStage::Object("named")->GetPhase()), "hit");
    EXPECT_EQ(Str(ScriptStage::Object("__lamp1")->GetPhase()), "");
}

// A function that never yields stops at the step budget for the frame, with one message
// line for the object however often it happens, and goes on in the next frame.
TEST_F(TraceTest, StepBudgetStopsARunawayFunction)
{
    std::vector<std::string> tokens;
    for (int i = 0; i <= CMission::MaxEventSteps; ++i) {
        tokens.push_back("[Collision]");
        tokens.push_back("TRUE");
    }
    tokens.push_back("[Continue]");
    CObjPartsFunctional* object = Load(tokens);
    ScriptStage::Step();
    EXPECT_EQ(object->GetScriptPosition(), 2 * CMission::MaxEventSteps);
    EXPECT_TRUE(object->IsRunning());
    EXPECT_EQ(ScriptStage::CountMessages("Object obj : function [TimePassedFunction]"), 1);
    ScriptStage::Step();   // the last command and "[Continue]"
    EXPECT_EQ(object->GetScriptPosition(), 0);
    ScriptStage::Step();   // the budget again, without a second message
    EXPECT_EQ(object->GetScriptPosition(), 2 * CMission::MaxEventSteps);
    EXPECT_EQ(ScriptStage::CountMessages("Object obj"), 1);
}

}  // namespace

namespace {

// "[ReflectAreaHit]" starts "[AreaHitFunction]" on the objects whose function area its box
// touches, with its own name as the caller; never on itself, nor on an object already
// running that function in any phase.
TEST_F(TraceTest, ReflectAreaHitStartsTheAreaFunctionsOfOthers)
{
    const std::string area = "[CollisionType], \"Box\", [CollisionSize], 0, 0, 0, 1, 1, 1, "
                             "[FunctionArea], 0, 0, 0, 2, 2, 2, ";
    const std::string hit = Function("[AreaHitFunction]", {"[SetPhase]", "hit", "[Continue]"}) +
                            Function("[AreaHitFunction]_busy", {"[Wait]", "100"});
    stage.Load({Define("pad", Function("[TimePassedFunction]", {"[Wait]", "0.1", "[ReflectAreaHit]"}) + hit, area),
                Define("door", Function("[TimePassedFunction]", {"[Continue]"}) + hit, area)},
               {Place("pad", "pad", 10, 0, 10), Place("door", "door", 9.5, 0, 9.5),
                Place("busy", "door", 10.5, 0, 10.5),
                Place("away", "door", 30, 0, 30)});
    CObjPartsFunctional* busy = ScriptStage::Object("busy");
    busy->SetPhase("busy");
    busy->CallFunction("[AreaHitFunction]", "");
    ASSERT_EQ(Str(busy->GetFunctionName()), "[AreaHitFunction]_busy");
    ScriptStage::Step(10);
    CObjPartsFunctional* door = ScriptStage::Object("door");
    EXPECT_EQ(Str(door->GetFunctionName()), "[AreaHitFunction]");
    EXPECT_EQ(Str(door->GetCaller()), "pad");
    EXPECT_EQ(Str(busy->GetFunctionName()), "[AreaHitFunction]_busy");
    EXPECT_GT(busy->GetWaitTime(), 90.0f);   // not restarted
    EXPECT_EQ(Str(ScriptStage::Object("pad")->GetFunctionName()), "[TimePassedFunction]");
    EXPECT_EQ(Str(ScriptStage::Object("away")->GetFunctionName()), "[TimePassedFunction]");
}

}  // namespace
