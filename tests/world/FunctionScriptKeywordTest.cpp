// Every keyword of the function scripts, read from a "[Function]" group of an obj_define.txt
// and run by the object tree's walk: how many values each one takes, whether the script
// goes on in the same frame, what a keyword with too few values does, and the effect of the
// control and movement commands on the object.

#include "core/MathUtil.h"
#include "engine/CStateManager.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/world/FunctionScriptTestSupport.h"
#include "world/CObjPartsFunctional.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace script_test;

namespace {

// Pins down the script language of placed objects: a table gives each keyword's accepted values
// and whether the frame's run continues after it, and the tests run these rows as real scripts. A
// script is built as tokens, written into an object definition, loaded onto the stage and stepped
// frame by frame; the object's phase, script position and requests then show what happened. The
// phase serves as the marker, because "[SetPhase]" placed behind a command only takes effect if
// the run gets that far. Loading must come before fetching the object, and stepping before
// checking it. GoogleTest takes ownership of the environment registered here.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// Copies into a std::string so that EXPECT_EQ compares the characters and prints readable text on
// a mismatch.
std::string Str(const CString& text)
{
    return std::string(text.GetString());
}

// A keyword with values it accepts, and whether the script goes on after it with them.
struct KeywordRow {
    const char* keyword;
    // The number of values is itself an expectation: it must equal GetCommandValueCount, which
    // does not count the keyword. Seven entries for "[Move]" mean a count of 7.
    std::vector<std::string> values;
    // Holds for these values only. "[ExecuteIfString]" gets "a" and "b" with "Equal", a condition
    // that fails, so the script stays in its own function and goes on.
    bool goesOn;
};

// Built once on the first call and shared by the table-driven tests, so the returned reference
// stays valid between them. A new row is picked up by the count, go-on and too-few-values tests
// alike.
const std::vector<KeywordRow>& Keywords()
{
    static const std::vector<KeywordRow> rows = {
        // Movement and posture.
        {"[AreaDisposeArrange]", {"FALSE"}, true},
        {"[Move]", {"0", "1", "0", "label", "1", "0", "Force"}, false},
        {"[MoveEx]", {"0", "1", "0", "label", "1", "0", "Force", "FALSE", "FALSE"}, true},
        {"[ReflectAreaHit]", {}, true},
        {"[RotateX]", {"10"}, true},
        {"[RotateY]", {"10"}, true},
        {"[RotateZ]", {"10"}, true},
        {"[RotateXEx]", {"10", "1", "2", "3"}, true},
        {"[RotateYEx]", {"10", "1", "2", "3"}, true},
        {"[RotateZEx]", {"10", "1", "2", "3"}, true},
        {"[VisibleRotateX]", {"30", "0", "0", "0"}, true},
        {"[VisibleRotateY]", {"30", "0", "0", "0"}, true},
        {"[VisibleRotateZ]", {"30", "0", "0", "0"}, true},
        {"[Position]", {"20", "0", "20"}, true},
        {"[SpinX]", {"0", "0", "0", "90", "45", "FALSE", "FALSE"}, true},
        {"[SpinY]", {"0", "0", "0", "90", "45", "FALSE", "FALSE"}, true},
        {"[SpinZ]", {"0", "0", "0", "90", "45", "FALSE", "FALSE"}, true},
        {"[SpinComfirm]", {}, true},
        // Control.
        {"[Wait]", {"1"}, false},
        {"[RandomWait]", {"1"}, false},
        {"[Active]", {"TRUE"}, true},
        {"[Collision]", {"FALSE"}, true},
        {"[AreaHitCollision]", {"FALSE"}, true},
        {"[Continue]", {}, false},
        {"[Execute]", {"other"}, false},
        {"[ExecuteIfString]", {"other", "a", "b", "Equal"}, true},
        {"[ExecuteIfFloat]", {"other", "1", "2", "More"}, true},
        {"[ExecuteIfBool]", {"other", "TRUE", "FALSE"}, true},
        {"[ExecuteIfArea]", {"other", "nobody", "TRUE"}, true},
        {"[ExecuteIfGround]", {"other", "TRUE"}, true},
        {"[ExecuteIfSpace]", {"other", "FALSE", "0", "2", "0", "1", "1", "1"}, true},
        {"[ExecuteGroup]", {"nothing", "other"}, false},
        {"[SetPhase]", {"p"}, true},
        // Livings, missions, camera and sound.
        {"[Attack]", {"0"}, true},
        {"[Force]", {"0", "0", "0"}, true},
        {"[ForceEx]", {"0", "0", "0", "FALSE"}, true},
        {"[DemoEffect]", {"none.txt"}, true},
        {"[Mission]", {"no mission", "FALSE"}, true},
        {"[MissionState]", {"key", "value"}, true},
        {"[LoadMission]", {"no mission", "none.txt"}, true},
        {"[Command]", {""}, true},
        {"[StoreTmpPosition]", {}, true},
        {"[AddStateFloat]", {"sum", "1", "2"}, true},
        {"[ItemGet]", {"item", "0"}, true},
        {"[SystemSave]", {}, true},
        {"[FixedCamera]", {"FALSE", "0", "0", "0"}, true},
        {"[Play3DSound]", {"none.wav", "1"}, true},
        {"[Play3DSoundLoop]", {"none.wav", "1"}, true},
        {"[Stop3DSoundLoop]", {}, true},
        // Appearance, light and effects.
        {"[Visible]", {"TRUE"}, true},
        {"[Backlight]", {"0", "0", "0", "0"}, true},
        {"[BacklightBlink]", {"0", "1", "0"}, true},
        {"[BacklightFade]", {"0", "0", "0", "0", "0", "1"}, true},
        {"[BacklightTexture]", {"flash003.dds"}, true},
        {"[Effect]", {"none", "none.dds", "1", "0", "0", "0", "1"}, true},
        {"[EffectEx]", {"none", "none.dds", "1", "0", "0", "0", "1", "1"}, true},
        {"[EffectEx2]", {"none", "none.dds", "1", "0", "0", "0", "1", "0", "1"}, true},
        {"[Particle]",
         {"none.dds", "0", "0", "0", "1", "0", "1", "1", "0", "1", "1", "1", "0", "1", "0", "FALSE"},
         true},
        {"[RemoveAllEffect]", {}, true},
        {"[Alpha]", {"1", "0"}, true},
        {"[Ambient]", {"FALSE", "FALSE", "1", "1", "1"}, true},
        {"[AmbientEx]", {"1", "1", "1", "0"}, true},
        {"[PickupAmbient]", {}, true},
        {"[PresetItemAmbient]", {"FALSE", "TRUE", "FALSE", "FALSE", "FALSE", "TRUE", "3.5", "3.5", "3.5"}, true},
        {"[ItemAmbient]", {}, true},
        {"[Texture]", {"t.bmp"}, true},
    };
    return rows;
}

class KeywordTest : public ::testing::Test {
protected:
    // One object "obj" at (10, 0, 10) whose "[TimePassedFunction]" holds the tokens, with
    // a second function "other" that sets the phase "other ran".
    CObjPartsFunctional* Run(const std::vector<std::string>& tokens, int frames = 1)
    {
        // Loads the stage anew for each call, so a loop over rows starts every keyword on an
        // object still at its placed position with an empty phase. The function "other" is there
        // for the commands that name it as their target.
        stage.Load({Define("thing", Function("[TimePassedFunction]", tokens) +
                                        Function("other", {"[SetPhase]", "other ran"}))},
                   {Place("obj", "thing", 10, 0, 10)});
        CObjPartsFunctional* object = ScriptStage::Object("obj");
        // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void.
        // Callers therefore test the returned pointer themselves before using it.
        EXPECT_NE(object, nullptr);
        ScriptStage::Step(frames);
        return object;
    }

    ScriptStage stage;
};

TEST_F(KeywordTest, TheTableHoldsEveryCommandOnce)
{
    std::set<std::string> seen;
    for (const KeywordRow& row : Keywords()) {
        // insert reports false in second when the keyword is already in the set, which exposes a
        // duplicate row.
        EXPECT_TRUE(seen.insert(row.keyword).second) << row.keyword;
        EXPECT_EQ(CObjPartsFunctional::GetCommandValueCount(row.keyword), static_cast<int>(row.values.size()))
            << row.keyword;
    }
    // Fixes the size of the table, so adding or removing a row means changing this number too.
    EXPECT_EQ(seen.size(), 66u);
    // Case matters, and the editor's "[Reflect]" is no command.
    EXPECT_EQ(CObjPartsFunctional::GetCommandValueCount("[wait]"), -1);
    // The answer for a non-command is -1 and not 0, because 0 is a real count: "[Continue]" takes
    // no values.
    EXPECT_EQ(CObjPartsFunctional::GetCommandValueCount("[Reflect]"), -1);
}

// Each keyword with its values, then "[SetPhase]": the phase shows whether the frame's run
// went on past the command, the script position where it stopped.
TEST_F(KeywordTest, EachKeywordTakesItsValuesAndGoesOnOrYields)
{
    for (const KeywordRow& row : Keywords()) {
        SCOPED_TRACE(row.keyword);
        std::vector<std::string> tokens = {row.keyword};
        tokens.insert(tokens.end(), row.values.begin(), row.values.end());
        // The marker directly follows the last value. A command that consumed one token too many
        // or too few would leave "[SetPhase]" misread and the phase wrong.
        tokens.push_back("[SetPhase]");
        tokens.push_back("went on");
        CObjPartsFunctional* object = Run(tokens);
        ASSERT_NE(object, nullptr);
        if (row.goesOn) {
            EXPECT_EQ(Str(object->GetPhase()), "went on");
            EXPECT_FALSE(object->IsRunning());   // the list ended in the frame
            // Reaching the end of the list puts the position back to 0, so the position alone
            // cannot tell a finished script from one about to start; IsRunning makes the
            // difference.
            EXPECT_EQ(object->GetScriptPosition(), 0);
        } else {
            EXPECT_EQ(Str(object->GetPhase()), "");
            const std::string keyword = row.keyword;
            // These two set the position back to 0, "[Continue]" in the same function and
            // "[Execute]" in the one it enters. The other yielding commands rest just behind their
            // last value: 2 for "[Wait]" with one value, 8 for "[Move]" with seven.
            if (keyword == "[Continue]" || keyword == "[Execute]")
                EXPECT_EQ(object->GetScriptPosition(), 0);
            else
                EXPECT_EQ(object->GetScriptPosition(), static_cast<int>(1 + row.values.size()));
        }
    }
}

// A keyword with one value too few is no command: it and the token after it are skipped
// and the frame's run ends there, with nothing changed.
TEST_F(KeywordTest, TooFewValuesCostTwoTokensAndYield)
{
    for (const KeywordRow& row : Keywords()) {
        // A keyword without values cannot be one short, and the end() - 1 below needs a non-empty
        // list.
        if (row.values.empty())
            continue;
        SCOPED_TRACE(row.keyword);
        std::vector<std::string> tokens = {row.keyword};
        tokens.insert(tokens.end(), row.values.begin(), row.values.end() - 1);
        CObjPartsFunctional* object = Run(tokens);
        ASSERT_NE(object, nullptr);
        // Two tokens are skipped however many were given: "[Move]" with six values stops at 2 as
        // well. For a one-value keyword the list holds just the keyword, so 2 lies past its end
        // and the function still counts as running after this frame.
        EXPECT_EQ(object->GetScriptPosition(), 2);
        EXPECT_TRUE(object->IsRunning());
        // From here on, the state that commands such as "[Wait]", "[Move]", "[Execute]" and
        // "[Position]" would alter must still be as it was after loading.
        EXPECT_TRUE(object->IsActive());
        EXPECT_FLOAT_EQ(object->GetWaitTime(), 0.0f);
        EXPECT_FALSE(object->GetMoveRequest().bActive);
        EXPECT_EQ(Str(object->GetFunctionName()), "[TimePassedFunction]");
        EXPECT_EQ(Str(object->GetPhase()), "");
        EXPECT_TRUE(object->GetPosition() == CDoubleVector(10, 0, 10));
    }
}

TEST_F(KeywordTest, UnknownKeywordsCostTwoTokensWithoutAMessage)
{
    // In turn: a bracketed word that is no command, a command in the wrong case, an empty token
    // and a command without its brackets.
    for (const char* keyword : {"[Reflect]", "[wait]", "", "Wait"}) {
        SCOPED_TRACE(keyword);
        stage.Load({Define("thing", Function("[TimePassedFunction]", {keyword, "TRUE", "[SetPhase]", "after"}))},
                   {Place("obj", "thing", 10, 0, 10)});
        CGeneral::GetInstance()->RemoveAllMessages();   // the loading screen's own
        CObjPartsFunctional* object = ScriptStage::Object("obj");
        ScriptStage::Step();
        // The unknown keyword and "TRUE" are tokens 0 and 1, so the next frame starts at
        // "[SetPhase]", token 2, and then runs to the end.
        EXPECT_EQ(object->GetScriptPosition(), 2);
        EXPECT_EQ(Str(object->GetPhase()), "");
        ScriptStage::Step();
        EXPECT_EQ(Str(object->GetPhase()), "after");
        EXPECT_FALSE(object->IsRunning());
        // The test's program folder has no model list, which the model loader may name at
        // any time.
        const CStringArray& messages = CGeneral::GetInstance()->GetMessages();
        for (int i = 0; i < messages.GetSize(); ++i) {
            // Find returns 0 only if the message begins with this text; -1 or a later place means
            // some other message, and each of those is reported.
            if (messages[i].Find("Model list ") != 0)
                ADD_FAILURE() << messages[i].GetString();
        }
    }
}

// The effect of each control and movement command on the object after the first frame.
struct EffectRow {
    // More than a label: the loop below searches it for "posture" and, if found, places the object
    // turned. Wording a new row with that word changes its setup.
    const char* what;
    std::vector<std::string> tokens;
    std::function<void(CObjPartsFunctional&)> check;
};

TEST_F(KeywordTest, ControlAndMovementEffects)
{
    const std::vector<EffectRow> rows = {
        {"Wait", {"[Wait]", "1.5"}, [](CObjPartsFunctional& o) { EXPECT_FLOAT_EQ(o.GetWaitTime(), 1.5f); }},
        {"RandomWait draws below the value",
         {"[RandomWait]", "2"},
         [](CObjPartsFunctional& o) {
             EXPECT_GE(o.GetWaitTime(), 0.0f);
             // The draw is random, so only its bounds can be checked: 1.98 is 0.99 times the value
             // 2, with a little room for float rounding.
             EXPECT_LE(o.GetWaitTime(), 1.98f + 1e-5f);
         }},
        {"Active FALSE", {"[Active]", "FALSE"}, [](CObjPartsFunctional& o) { EXPECT_FALSE(o.IsActive()); }},
        {"Collision", {"[Collision]", "FALSE"}, [](CObjPartsFunctional& o) { EXPECT_FALSE(o.IsCollisionEnabled()); }},
        {"AreaHitCollision",
         {"[AreaHitCollision]", "FALSE"},
         [](CObjPartsFunctional& o) { EXPECT_FALSE(o.IsAreaHitCollision()); }},
        {"Continue", {"[Continue]"}, [](CObjPartsFunctional& o) {
             // A list that has ended also stands at position 0, so the restart is proved only
             // together with IsRunning.
             EXPECT_EQ(o.GetScriptPosition(), 0);
             EXPECT_TRUE(o.IsRunning());
         }},
        {"Execute", {"[Execute]", "other"}, [](CObjPartsFunctional& o) {
             EXPECT_EQ(Str(o.GetFunctionName()), "other");
             EXPECT_EQ(o.GetScriptPosition(), 0);
             EXPECT_EQ(Str(o.GetPhase()), "");   // runs from the next frame
         }},
        {"SetPhase", {"[SetPhase]", "locked"}, [](CObjPartsFunctional& o) { EXPECT_EQ(Str(o.GetPhase()), "locked"); }},
        {"AreaDisposeArrange",
         {"[AreaDisposeArrange]", "FALSE"},
         [](CObjPartsFunctional& o) { EXPECT_FALSE(o.IsArrangeByArea()); }},
        {"Move",
         {"[Move]", "1", "2", "3", "lift", "0.5", "7", "TouchStop"},
         [](CObjPartsFunctional& o) {
             const TMoveReuest& m = o.GetMoveRequest();
             EXPECT_TRUE(m.bActive);
             EXPECT_TRUE(m.vecTarget == CDoubleVector(1, 2, 3));
             EXPECT_EQ(Str(m.strLabel), "lift");
             EXPECT_FLOAT_EQ(m.fSpeed, 0.5f);
             EXPECT_FLOAT_EQ(m.fExtra, 7.0f);
             EXPECT_EQ(Str(m.strCollisionMode), "TouchStop");
             // "[Move]" has no value for waiting and always sets the flag; "[MoveEx]" takes it as
             // its last value.
             EXPECT_TRUE(m.bWait);
             EXPECT_TRUE(o.GetPosition() == CDoubleVector(10, 0, 10));   // moves from the next frame
         }},
        {"MoveEx without waiting",
         {"[MoveEx]", "0", "1", "0", "", "1", "0", "Force", "FALSE", "FALSE"},
         [](CObjPartsFunctional& o) {
             EXPECT_TRUE(o.GetMoveRequest().bActive);
             EXPECT_FALSE(o.GetMoveRequest().bWait);
         }},
        {"MoveEx at speed 0 with posture 90 is there at once",
         {"[MoveEx]", "1", "0", "0", "", "0", "0", "Force", "TRUE", "FALSE"},
         [](CObjPartsFunctional& o) {
             // Posture y 90 turns +x to -z.
             EXPECT_NEAR(o.GetPosition().x, 10.0, 1e-9);
             // The target is an offset from the start. (1, 0, 0) turned by the posture becomes (0,
             // 0, -1), so z goes from 10 to 9 while x stays.
             EXPECT_NEAR(o.GetPosition().z, 9.0, 1e-9);
         }},
        {"RotateX", {"[RotateX]", "12"}, [](CObjPartsFunctional& o) {
             EXPECT_FLOAT_EQ(o.GetSpinRate(0), 12.0f);
             // The form without "Ex" takes no pivot and sets it to the origin.
             EXPECT_TRUE(o.GetPivotX() == CDoubleVector());
         }},
        {"RotateYEx", {"[RotateYEx]", "-5", "1", "2", "3"}, [](CObjPartsFunctional& o) {
             EXPECT_FLOAT_EQ(o.GetSpinRate(1), -5.0f);
             EXPECT_TRUE(o.GetPivotY() == CDoubleVector(1, 2, 3));
         }},
        {"RotateZ after RotateZEx resets the pivot",
         {"[RotateZEx]", "5", "1", "2", "3", "[RotateZ]", "0"},
         [](CObjPartsFunctional& o) {
             EXPECT_FLOAT_EQ(o.GetSpinRate(2), 0.0f);
             // Both commands run in one frame, and the pivot (1, 2, 3) of the first must not
             // survive the second.
             EXPECT_TRUE(o.GetPivotZ() == CDoubleVector());
         }},
        {"VisibleRotateY keeps 400 degrees",
         {"[VisibleRotateY]", "400", "0.5", "0", "0.5"},
         [](CObjPartsFunctional& o) {
             // The angle is not wrapped to 40, and the current and the stored turn both take it.
             EXPECT_FLOAT_EQ(o.GetVisibleRotateY(), 400.0f);
             EXPECT_FLOAT_EQ(o.GetStoredVisibleRotateY(), 400.0f);
             EXPECT_TRUE(o.GetPivotY() == CDoubleVector(0.5, 0, 0.5));
         }},
        {"Position re-files",
         {"[Position]", "300", "1", "300"},
         [](CObjPartsFunctional& o) {
             EXPECT_TRUE(o.GetPosition() == CDoubleVector(300, 1, 300));
             // The stored position keeps the place from the map; only the current one moves.
             EXPECT_TRUE(o.GetStoredPosition() == CDoubleVector(10, 0, 10));
             EXPECT_EQ(CCompositeField::GetInstance()->FindObject("obj"), &o);
             // _41 is the x translation of the world matrix, so the transform has been rebuilt
             // within the same frame.
             EXPECT_FLOAT_EQ(o.GetPartsNode().matWorld._41, 300.0f);
         }},
        {"SpinY relative adds the current angle",
         {"[VisibleRotateY]", "30", "0", "0", "0", "[SpinY]", "1", "0", "1", "90", "45", "TRUE", "TRUE"},
         [](CObjPartsFunctional& o) {
             const TSpinReuest& s = const_cast<CObjPartsFunctional&>(o).GetSpinRequest(1);
             EXPECT_TRUE(s.bActive);
             // With the last value TRUE the target counts from the current angle: 30 + 90 = 120.
             // The request holds the absolute result.
             EXPECT_FLOAT_EQ(s.fTarget, 120.0f);
             EXPECT_FLOAT_EQ(s.fSpeed, 45.0f);
             EXPECT_TRUE(s.bWait);
             EXPECT_TRUE(o.GetPivotY() == CDoubleVector(1, 0, 1));
         }},
    };
    for (const EffectRow& row : rows) {
        SCOPED_TRACE(row.what);
        const bool posture = std::string(row.what).find("posture") != std::string::npos;
        stage.Load({Define("thing", Function("[TimePassedFunction]", row.tokens) +
                                        Function("other", {"[SetPhase]", "other ran"}))},
                   {Place("obj", "thing", 10, 0, 10, posture ? "[Posture], 0, 90, 0, " : "")});
        CObjPartsFunctional* object = ScriptStage::Object("obj");
        ASSERT_NE(object, nullptr);
        // Exactly one frame, since several checks describe a state that the next frame would
        // change, such as a move requested but not begun.
        ScriptStage::Step();
        row.check(*object);
    }
}

// Values come through the state store: a state variable may stand for any value, and for
// the keyword itself; "()" stands for the object's name.
TEST_F(KeywordTest, ValuesAndKeywordsMayNameStateVariables)
{
    CStateManager* states = CStateManager::GetInstance();
    stage.Load({Define("thing", Function("[TimePassedFunction]", {"kw", "()", "[Wait]", "delay()"}))},
               {Place("door", "thing", 10, 0, 10)});
    // Set after loading and still seen by the script, so tokens are resolved when they run, not
    // when the group is read.
    states->SetState("kw", "[SetPhase]");
    states->SetState("door", "opened");
    states->SetFloat("delay(door)", 2.5f);
    ScriptStage::Step();
    CObjPartsFunctional* object = ScriptStage::Object("door");
    // "kw" gives "[SetPhase]", and "()" becomes "door", whose state is "opened". In the same way
    // "delay()" becomes "delay(door)" and yields 2.5.
    EXPECT_EQ(Str(object->GetPhase()), "opened");
    EXPECT_FLOAT_EQ(object->GetWaitTime(), 2.5f);

    // Without the variable "()" reads as the name itself.
    stage.Load({Define("thing", Function("[TimePassedFunction]", {"[SetPhase]", "()"}))},
               {Place("gate", "thing", 10, 0, 10)});
    ScriptStage::Step();
    EXPECT_EQ(Str(ScriptStage::Object("gate")->GetPhase()), "gate");
}

}  // namespace
