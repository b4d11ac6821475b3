// Functional objects: what Reset makes of an object from its definition, how a function
// call picks the phased function and which requests it cancels, and copies.

#include "engine/CStateManager.h"
#include "tests/support/ResetGameSingletons.h"
#include "world/CCollision.h"
#include "world/CFurniture.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string Str(const CString& text)
{
    return std::string(text.GetString());
}

// Definitions added by a test live in the manager singleton, so the singletons are reset on both
// sides; otherwise a "door" from one test could be found by the next.
class FunctionalTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGameSingletons(); }
    void TearDown() override { ResetGameSingletons(); }

    // Reads a definition from its line and hands its ownership to the manager. The name in
    // [Profile] is what Place refers to later, so this has to come first.
    static void AddDefine(const char* line)
    {
        auto define = std::make_unique<CObjPartsDefine>();
        define->LoadFromLine(line);
        CObjPartsManager::GetInstance()->AddStageDefine(std::move(define));
    }

    // The name must be set before Reset, because Reset decides from the definition of that name
    // whether the object is active.
    static void Place(CFurniture& object, const char* defineName)
    {
        object.SetDefineName(defineName);
        object.Reset();
    }
};

TEST_F(FunctionalTest, ResetDecidesActivityFromTheDefinition)
{
    // This definition turns three volume switches off and has neither an area type nor a function.
    // The other two leave the switches at their default of TRUE, and add an area type or a
    // function.
    AddDefine("[Profile], \"still\", \"\", [CollisionEnable], FALSE, TRUE, TRUE, TRUE, TRUE, TRUE, "
              "TRUE, FALSE, FALSE");
    AddDefine("[Profile], \"pool\", \"\", [AreaType], TRUE");
    AddDefine("[Profile], \"door\", \"\", [Function], Open, \"[Wait]\", \"1\"");

    CFurniture still;
    Place(still, "still");
    EXPECT_FALSE(still.IsActive());
    EXPECT_FALSE(still.IsCollisionEnabled());   // the volume's Collision switch
    EXPECT_TRUE(still.IsRunning());
    EXPECT_FALSE(still.IsFunctionRunning());    // running, but inactive

    CFurniture pool;
    Place(pool, "pool");
    EXPECT_TRUE(pool.IsActive());

    CFurniture door;
    Place(door, "door");
    EXPECT_TRUE(door.IsActive());
    EXPECT_TRUE(door.IsCollisionEnabled());
    EXPECT_TRUE(door.IsFunctionRunning());
    // Reset starts the object on this function name although the definition has only Open.
    EXPECT_EQ(Str(door.GetCurrentFunctionName()), "[TimePassedFunction]");

    // A name that gives no definition leaves the object inactive.
    CFurniture orphan;
    Place(orphan, "no such thing");
    EXPECT_FALSE(orphan.IsActive());
}

// The phased name is the function name, an underscore and the phase: "Open" in phase "locked"
// tries "Open_locked" and falls back to "Open" if the definition lacks it.
TEST_F(FunctionalTest, CallFunctionTriesThePhasedFunctionFirst)
{
    AddDefine("[Profile], \"both\", \"\", [Function], Open, \"[Wait]\", \"1\", "
              "[Function], Open_locked, \"[Wait]\", \"2\", [Function], Open_, \"[Wait]\", \"3\"");
    AddDefine("[Profile], \"plain\", \"\", [Function], Open, \"[Wait]\", \"1\"");

    // An empty phase still adds the underscore, so "both" runs "Open_" while "plain", which has no
    // such function, runs "Open".
    const struct {
        const char* define;
        const char* phase;
        const char* expected;
    } rows[] = {
        {"both", "locked", "Open_locked"},
        {"plain", "locked", "Open"},
        {"both", "", "Open_"},
        {"plain", "", "Open"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.define) + "/" + row.phase);
        CFurniture object;
        Place(object, row.define);
        object.SetPhase(row.phase);
        object.CallFunction("Open", "Player");
        EXPECT_EQ(Str(object.GetCurrentFunctionName()), row.expected);
        EXPECT_EQ(Str(object.GetCaller()), "Player");
        // A started function begins at the first token of its script.
        EXPECT_EQ(object.GetScriptPosition(), 0);
    }
}

TEST_F(FunctionalTest, StartingAFunctionCancelsOnlyWaitingRequests)
{
    AddDefine("[Profile], \"door\", \"\", [Function], Open, \"[Wait]\", \"1\"");
    CFurniture object;
    Place(object, "door");

    // The move request waits and the spin request does not, while both are active, so the start of
    // a function must treat them differently.
    object.GetMoveRequest().bActive = TRUE;
    object.GetMoveRequest().bWait = TRUE;
    object.GetSpinRequest(1).bActive = TRUE;
    object.GetSpinRequest(1).bWait = FALSE;
    object.SetMotionFlag(TRUE);
    EXPECT_TRUE(object.IsMoving());
    EXPECT_FALSE(object.IsPushable());

    // A function the definition lacks changes nothing.
    object.CallFunction("Close", "");
    EXPECT_EQ(Str(object.GetCurrentFunctionName()), "[TimePassedFunction]");
    // The waiting move outlives the failed call, so requests are cancelled only once a function
    // has been found.
    EXPECT_TRUE(object.GetMoveRequest().bActive);

    object.CallFunction("Open", "");
    EXPECT_EQ(Str(object.GetCurrentFunctionName()), "Open");
    EXPECT_FALSE(object.GetMoveRequest().bActive);
    EXPECT_TRUE(object.GetSpinRequest(1).bActive);
    // The motion flag is cleared by the start too, even though spin request 1 is still active.
    EXPECT_FALSE(object.IsMoving());
}

TEST_F(FunctionalTest, CopiesHaveEqualButIndependentEffects)
{
    CFurniture source;
    source.SetName("lamp");
    source.SetPhase("lit");
    CVisualEffect effect;
    effect.strType = "Burn";
    // The vector stores its own copy, so the local effect keeps "Burn" and can be added again
    // below.
    source.GetVisualEffects().push_back(effect);
    source.SetThrowVelocity(CDoubleVector(0, 1, 0));

    CFurniture copy;
    copy.CopyFrom(source);
    EXPECT_EQ(Str(copy.GetName()), "lamp");
    EXPECT_EQ(Str(copy.GetPhase()), "lit");
    EXPECT_EQ(copy.GetThrowVelocity(), CDoubleVector(0, 1, 0));
    ASSERT_EQ(copy.GetVisualEffects().size(), 1u);
    EXPECT_EQ(Str(copy.GetVisualEffects()[0].strType), "Burn");

    // One edit changes an entry and the next the length; a list shared with the source would show
    // there as "Ripple" or as a size of 2.
    copy.GetVisualEffects()[0].strType = "Ripple";
    copy.GetVisualEffects().push_back(effect);
    EXPECT_EQ(Str(source.GetVisualEffects()[0].strType), "Burn");
    EXPECT_EQ(source.GetVisualEffects().size(), 1u);
}

} // namespace
