// The living's action runner on real livings: its LivingState, the switch between the
// actions of its type copy, the controls it runs every frame and the exit controls of the
// action it leaves, damage and death, the physics step against a small stage, its own
// script verbs and its saved-game record.

#include "entity/CActionLiving.h"

#include "core/MathUtil.h"
#include "engine/CInput.h"
#include "engine/CSceneManager.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "entity/CLivingAction.h"
#include "entity/CLivingDefine.h"
#include "entity/CLivingManager.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/world/FieldTestSupport.h"
#include "world/CCompositeField.h"
#include "world/CFieldMaterialManager.h"
#include "world/CObjPartsManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

using namespace field_test;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr float kDt = 1.0f / 60.0f;
const char* const kTypes = TARVIN_FIXTURES "/living/runner/living.txt";

// A living named "hero" whose runner runs the named type of the fixture file, reset into
// its first action. The box is 0.5 wide and deep and 1 high, standing on its position.
class Hero {
public:
    explicit Hero(const char* type, const CDoubleVector& world = CDoubleVector(20, 1, 20))
    {
        living.SetName("hero");
        living.SetBox(CDoubleVector(-0.25, 0.0, -0.25), CDoubleVector(0.5, 1.0, 0.5));
        living.SetFixedPosition(world * 4096.0);
        CLivingManager::GetInstance()->LoadFrom(kTypes);
        const CLivingDefine* found = CLivingManager::GetInstance()->FindByName(type);
        EXPECT_NE(nullptr, found) << type;
        if (found)
            runner().GetLivingDefine().CopyFrom(*found);
        living.SetAction(&runner());
        runner().SetOwner(&living);
        runner().Reset();
    }
    CActionLiving& runner() { return living.GetActionLiving(); }
    CEntityLiving living;
};

class ActionLivingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWorld();
        for (BYTE slot = 0; slot < ActionSlot::COUNT; ++slot)
            SetActionDown(slot, 0);
    }
    void TearDown() override
    {
        for (BYTE slot = 0; slot < ActionSlot::COUNT; ++slot)
            SetActionDown(slot, 0);
        ResetGameSingletons();
        ResetWorld();
    }
};

TEST_F(ActionLivingTest, LivingStateDefaultsLookupsAndOwnerNames)
{
    Hero hero("Walker");
    CActionLiving& runner = hero.runner();
    const std::pair<const char*, const char*> defaults[] = {
        {"IsGravityFall", "TRUE"},        {"ParamGravityFactor", "1.0000"},  {"IsHeadBackEnable", "TRUE"},
        {"IsKnockBackEnable", "TRUE"},    {"IsRiseUpEnable", "TRUE"},        {"IsBlowOffEnable", "TRUE"},
        {"ParamBurnInterval", "0.5000"},  {"ParamBurnCurePower", "1.0000"},  {"ParamBurnDamage", "0.1000"},
        {"ParamThunderInterval", "0.5000"}, {"ParamThunderCurePower", "1.0000"}, {"ParamThunderDamage", "0.1000"},
        {"ParamFreezInterval", "0.5000"}, {"ParamFreezCurePower", "1.0000"},  {"ParamFreezDamage", "0.1000"},
    };
    runner.SetStateString("ParamBurnDamage", "9");
    runner.SetStateBool("IsGravityFall", FALSE);
    runner.Reset();  // back to the defaults
    for (const auto& [key, value] : defaults)
        EXPECT_STREQ(value, runner.GetStateString(key)) << key;

    // A key never set reads as its own text: a literal argument.
    EXPECT_STREQ("Unset", runner.GetStateString("Unset"));
    EXPECT_FLOAT_EQ(2.5f, runner.GetStateFloat("2.5"));
    EXPECT_TRUE(runner.GetStateBool("TRUE"));
    EXPECT_FALSE(runner.GetStateBool("Unset"));
    runner.SetStateFloat("speed", 0.1f);
    EXPECT_STREQ("0.1000", runner.GetStateString("speed"));
    EXPECT_FLOAT_EQ(0.1f, runner.GetStateFloat("speed"));
    runner.SetStateString("empty", "");
    EXPECT_FLOAT_EQ(0.0f, runner.GetStateFloat("empty"));

    const std::pair<const char*, const char*> names[] = {
        {"()", "hero"}, {"hp()", "hp(hero)"}, {"a()b()", "a(hero)b(hero)"}, {"plain", "plain"}, {"(x)", "(x)"},
    };
    for (const auto& [text, expanded] : names)
        EXPECT_STREQ(expanded, runner.ExpandOwnerName(text)) << text;
    runner.SetStateString("hp(hero)", "3");
    EXPECT_STREQ("3", runner.GetOwnerStateString("hp()"));
}

TEST_F(ActionLivingTest, SwitchesOnlyToActionsOfItsType)
{
    Hero hero("Walker");
    CActionLiving& runner = hero.runner();
    EXPECT_STREQ("ActionNone", runner.GetActionName());
    EXPECT_EQ(6u, runner.GetActionDefines().size());
    EXPECT_EQ(6u, runner.GetActionTable().size());

    runner.SetAction("ActionWalk");
    EXPECT_STREQ("Crowl", runner.GetCategory());
    runner.SetActionClock(1.0f);
    runner.SetAction("ActionWalk");  // the same action: the clocks run on
    EXPECT_FLOAT_EQ(1.0f, runner.GetActionClock());
    // An action with an empty category keeps the category before it.
    runner.SetAction("ActionAir");
    EXPECT_STREQ("ActionAir", runner.GetActionName());
    EXPECT_STREQ("Crowl", runner.GetCategory());
    EXPECT_FLOAT_EQ(0.0f, runner.GetActionClock());

    // A name the type does not have changes nothing, and does not even stop a demo.
    const std::string folder = ProgramFolderEnvironment::Folder() + "/__common/animation";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/runner_wait.txt") << ":top:\nTimeWait, 100\n:Jump, top\n";
    ASSERT_TRUE(runner.LoadScript("runner_wait.txt"));
    ASSERT_STREQ("ActionDemo", runner.GetActionName());
    runner.SetAction("NoSuchAction");
    EXPECT_STREQ("ActionDemo", runner.GetActionName());
    EXPECT_EQ(0, runner.GetProgramCounter());
    runner.SetAction("ActionIdle");  // leaving the demo stops its script
    EXPECT_STREQ("ActionIdle", runner.GetActionName());
    EXPECT_EQ(runner.GetScriptLines().GetSize(), runner.GetProgramCounter());
}

TEST_F(ActionLivingTest, TypeWithoutActionNoneRunsNoControls)
{
    Hero hero("NoNone");
    EXPECT_STREQ("", hero.runner().GetActionName());
    hero.runner().FrameMove(kDt);
    EXPECT_EQ(CDoubleVector(), hero.living.GetInertia()) << "the gravity control of ActionIdle must not run";
}

TEST_F(ActionLivingTest, AContinuedControlActsEveryFrame)
{
    Hero hero("Faller");
    for (int frame = 1; frame <= 3; ++frame) {
        hero.runner().FrameMove(kDt);
        EXPECT_NEAR(frame * GetGravity() * kDt, hero.living.GetInertia().y, 1e-6) << frame;
    }
}

// The frame a control changes the action: the controls after it are skipped, and the
// exit controls of the action left run once more. Entering an action re-arms its controls.
TEST_F(ActionLivingTest, ControlsAndExitControlsAroundAnActionChange)
{
    Hero hero("Walker");
    hero.living.SetPlayer(TRUE);
    CActionLiving& runner = hero.runner();
    runner.SetAction("ActionIdle");
    const double g = GetGravity() * kDt;

    SetActionDown(ActionSlot::JUMP, 1);
    runner.FrameMove(kDt);
    EXPECT_STREQ("ActionAir", runner.GetActionName());
    EXPECT_NEAR(g, hero.living.GetInertia().y, 1e-6) << "only the exit control's gravity ran";

    SetActionDown(ActionSlot::JUMP, 0);
    SetActionDown(ActionSlot::ACTION, 1);
    runner.FrameMove(kDt);
    EXPECT_STREQ("ActionIdle", runner.GetActionName());
    EXPECT_NEAR(g, hero.living.GetInertia().y, 1e-6) << "idle's controls start next frame";

    SetActionDown(ActionSlot::ACTION, 0);
    runner.FrameMove(kDt);
    EXPECT_NEAR(3 * g, hero.living.GetInertia().y, 1e-6) << "re-armed: both gravity controls ran again";
    runner.FrameMove(kDt);
    EXPECT_NEAR(3 * g, hero.living.GetInertia().y, 1e-6) << "finished controls wait for the next entry";
}

TEST_F(ActionLivingTest, InputIsSeenOnlyByThePlayersLiving)
{
    Hero hero("Walker");
    hero.runner().SetAction("ActionIdle");
    SetActionDown(ActionSlot::JUMP, 1);
    hero.runner().FrameMove(kDt);
    EXPECT_STREQ("ActionIdle", hero.runner().GetActionName());
    hero.living.SetPlayer(TRUE);
    hero.runner().FrameMove(kDt);
    EXPECT_STREQ("ActionAir", hero.runner().GetActionName());
}

TEST_F(ActionLivingTest, DamageAndDeathActions)
{
    struct Row {
        const char* from;
        float hp;
        const char* after;
    };
    const Row rows[] = {
        {"ActionIdle", 1.0f, "ActionDamage"},
        {"ActionDamage", 1.0f, "ActionDamage"},
        {"ActionWalk", 1.0f, "ActionWalk"},
        {"ActionIdle", 0.0f, "ActionIdle"},
        {"ActionIdle", 0.0001f, "ActionIdle"},
    };
    for (const Row& row : rows) {
        Hero hero("Walker");
        hero.living.SetHp(row.hp);
        hero.runner().SetAction(row.from);
        hero.runner().OnDamage(0.5f);
        EXPECT_STREQ(row.after, hero.runner().GetActionName()) << row.from << " hp " << row.hp;
    }

    // Death takes any action into "ActionDead", whose controls run at once.
    Hero hero("Walker");
    hero.runner().SetAction("ActionWalk");
    hero.runner().OnDead();
    EXPECT_STREQ("ActionDead", hero.runner().GetActionName());
    EXPECT_DOUBLE_EQ(7.0, hero.living.GetInertia().y);
    EXPECT_FALSE(hero.runner().IsDying());
}

TEST_F(ActionLivingTest, ScriptVerbsOfTheLiving)
{
    Hero hero("Walker");
    CActionLiving& runner = hero.runner();
    EXPECT_TRUE(runner.ExecuteCommand("IsTouchedJump, t"));
    EXPECT_TRUE(runner.ExecuteCommand("IsGroundJump, g"));
    EXPECT_TRUE(runner.ExecuteCommand("IsHitAnyKeyJump, h"));
    EXPECT_STREQ("t", runner.GetTouchedLabel());
    EXPECT_STREQ("g", runner.GetGroundLabel());
    EXPECT_STREQ("h", runner.GetHitAnyKeyLabel());
    EXPECT_TRUE(runner.ExecuteCommand("IsHitAnyKeyJump"));  // too few fields: no match
    EXPECT_STREQ("h", runner.GetHitAnyKeyLabel());

    const std::string folder = ProgramFolderEnvironment::Folder() + "/__common/animation";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/runner_jumps.txt") << "TimeWait, 100\n:a:\n:b:\n:c:\n";
    ASSERT_TRUE(runner.LoadScript("runner_jumps.txt"));
    // Labels and operands go through the LivingState.
    runner.SetStateString("where", "c");
    runner.SetStateString("mood", "calm");
    struct Row {
        const char* line;
        int counter;  // the program counter after the line
    };
    const Row rows[] = {
        {":Jump, a", 1},
        {":Jump, where", 3},
        {":JumpIfString, b, mood, calm, Equal", 2},
        {":JumpIfString, a, mood, calm, NotEqual", 2},
        {":JumpIfString, a, mood, calm, equal", 2},
        {":JumpIfString, a, mood, calm", 2},  // too few fields: goes to the runner's own commands
    };
    for (const Row& row : rows) {
        EXPECT_TRUE(runner.ExecuteCommand(row.line)) << row.line;
        EXPECT_EQ(row.counter, runner.GetProgramCounter()) << row.line;
    }

    // "ChangeAction" ends the script, leaves the demo and waits.
    EXPECT_FALSE(runner.ExecuteCommand("ChangeAction, ActionWalk"));
    EXPECT_STREQ("ActionWalk", runner.GetActionName());
    EXPECT_EQ(runner.GetScriptLines().GetSize(), runner.GetProgramCounter());
}

TEST_F(ActionLivingTest, SavedGameRecordRoundTrip)
{
    Hero hero("Walker");
    CActionLiving& runner = hero.runner();
    runner.SetAction("ActionWalk");
    runner.SetStateString("custom", "x y");
    runner.SetStateFloat("ParamBurnDamage", 0.25f);
    runner.ExecuteCommand("IsTouchedJump, t");
    runner.ExecuteCommand("IsHitAnyKeyJump, h");
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ASSERT_TRUE(runner.Serialize(ar));
        ar.Close();
    }
    const std::vector<BYTE> bytes = file.Data();

    CEntityLiving other;
    CActionLiving& loaded = other.GetActionLiving();
    loaded.SetOwner(&other);
    loaded.SetStateString("stale", "gone");
    {
        CMemFile in(bytes);
        CArchive ar(&in, CArchive::load);
        ASSERT_TRUE(loaded.Serialize(ar));
        EXPECT_EQ(0u, ar.GetBytesLeft());
    }
    EXPECT_EQ(runner.GetStates(), loaded.GetStates());
    EXPECT_STREQ("ActionWalk", loaded.GetActionName());
    EXPECT_STREQ("t", loaded.GetTouchedLabel());
    EXPECT_STREQ("", loaded.GetGroundLabel());
    EXPECT_STREQ("h", loaded.GetHitAnyKeyLabel());
    ASSERT_EQ(runner.GetActionDefines().size(), loaded.GetActionDefines().size());
    for (size_t i = 0; i < runner.GetActionDefines().size(); ++i) {
        EXPECT_STREQ(runner.GetActionDefines()[i].Name, loaded.GetActionDefines()[i].Name);
        EXPECT_STREQ(runner.GetActionDefines()[i].NextAction, loaded.GetActionDefines()[i].NextAction);
    }
    EXPECT_EQ(6, loaded.GetLivingDefine().GetActionCount());

    // Every cut short of the end fails cleanly.
    for (size_t cut : {bytes.size() - 1, bytes.size() / 2, size_t(3)}) {
        CEntityLiving third;
        third.GetActionLiving().SetOwner(&third);
        CMemFile in(std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
        CArchive ar(&in, CArchive::load);
        EXPECT_FALSE(third.GetActionLiving().Serialize(ar)) << cut;
    }
}

// One action of a test type: its controls set the inertia's y to `mark` every frame.
std::string MarkedAction(const char* name, int mark)
{
    std::string text = "ACTION:\n\"" + std::string(name) + "\"\n\"\"\n\"\"\n\"" + name + "\"\n";
    if (mark != 0) {
        text += "CONTROL:\n\"mark\"\n\"\"\nCONDITION:\nEVENT:\n<Move>, [InertiaY], " + std::to_string(mark) +
                "\n<Owner>, [Continue]\n----- end of control.\n";
    }
    return text + "----- end of action.\n";
}

// The runner finds the type's action it is in once and keeps it; whenever the type's action
// list or the action changes, the controls that run must be those of the first action of that
// name, as a lookup by name each frame would find.
TEST_F(ActionLivingTest, TheControlsRunAreThoseOfTheCurrentActionAfterTheTypeChanges)
{
    const std::string path = ProgramFolderEnvironment::Folder() + "/lookup_living.txt";
    std::ofstream(path) << "\"A\"\n\"model\"\n\"\"\n" << MarkedAction("ActionNone", 0) << MarkedAction("Walk", 1)
                        << MarkedAction("Run", 5) << "----- end of entity.\n"
                        << "\"B\"\n\"model\"\n\"\"\n" << MarkedAction("ActionNone", 0) << MarkedAction("Other", 3)
                        << MarkedAction("Walk", 2) << MarkedAction("Walk", 4) << "----- end of entity.\n"
                        << "\"C\"\n\"model\"\n\"\"\n" << MarkedAction("ActionNone", 0) << MarkedAction("Run", 6)
                        << "----- end of entity.\n";
    CLivingManager::GetInstance()->LoadFrom(path.c_str());

    CEntityLiving living;
    living.SetName("hero");
    CActionLiving& runner = living.GetActionLiving();
    const auto copyType = [&](const char* type) {
        const CLivingDefine* found = CLivingManager::GetInstance()->FindByName(type);
        ASSERT_NE(found, nullptr) << type;
        runner.GetLivingDefine().CopyFrom(*found);
        runner.GetLivingDefine().SetOwner(&living);
    };
    copyType("A");
    living.SetAction(&runner);
    runner.SetOwner(&living);
    runner.Reset();

    // Appends the first action of that name of type A to the runner's type.
    const auto addFromA = [&](const char* name) {
        const CLivingAction* action = CLivingManager::GetInstance()->FindByName("A")->FindAction(name);
        ASSERT_NE(action, nullptr) << name;
        runner.GetLivingDefine().AddAction(action->Clone());
        runner.GetLivingDefine().SetOwner(&living);
    };

    struct Frame {
        const char* type;    // copied in before the frame (the action stays), or null
        const char* added;   // an action of A appended to the type before the frame, or null
        const char* action;  // set before the frame, or null
        double mark;         // 0: no control ran
    };
    const Frame frames[] = {
        {nullptr, nullptr, "Walk", 1}, {nullptr, nullptr, nullptr, 1}, {nullptr, nullptr, "Run", 5},
        {nullptr, nullptr, "Walk", 1},
        // B holds another action where A's Walk was, and two of that name.
        {"B", nullptr, nullptr, 2}, {nullptr, nullptr, nullptr, 2},
        // C has no Walk: nothing runs, until it has the action again.
        {"C", nullptr, nullptr, 0}, {nullptr, nullptr, nullptr, 0}, {nullptr, "Walk", nullptr, 1},
        {"C", nullptr, "Run", 6}, {"A", nullptr, nullptr, 5},
    };
    int index = 0;
    for (const Frame& frame : frames) {
        SCOPED_TRACE(index++);
        if (frame.type != nullptr)
            copyType(frame.type);
        if (frame.added != nullptr)
            addFromA(frame.added);
        if (frame.action != nullptr)
            runner.SetAction(frame.action);
        living.SetInertia(CDoubleVector());
        runner.FrameMove(kDt);
        EXPECT_DOUBLE_EQ(frame.mark, living.GetInertia().y);
    }
}

// The flags the game reads itself (ghost, invisible, immortal, ghost flight) keep their
// entries; they must read as the same key read by name, whatever the state went through.
TEST_F(ActionLivingTest, StateFlagsReadAsTheirKeysByName)
{
    using Flag = CActionLiving::StateFlag;
    const std::pair<Flag, const char*> flags[] = {
        {Flag::Ghost, "_bGhost"}, {Flag::Invisible, "_bInvisible"}, {Flag::Immortal, "_bImmotal"},
        {Flag::GhostFlight, "IsGhostFlight"},
    };
    Hero hero("Walker");
    CActionLiving& runner = hero.runner();
    const auto expectFlags = [&](const char* when, BOOL expected) {
        for (const auto& [flag, key] : flags) {
            EXPECT_EQ(runner.GetStateFlag(flag), runner.GetStateBool(key)) << when << " " << key;
            EXPECT_EQ(runner.GetStateFlag(flag), expected) << when << " " << key;
        }
        EXPECT_EQ(hero.living.IsGhost(), expected) << when;
        EXPECT_EQ(hero.living.IsInvisible(), expected) << when;
        EXPECT_EQ(hero.living.IsImmortal(), expected) << when;
    };
    expectFlags("never set", FALSE);

    // Values as a script may write them.
    const std::pair<const char*, BOOL> values[] = {
        {"TRUE", TRUE},   {"true", TRUE},     {" \tTrUe\r\n", TRUE}, {"FALSE", FALSE},  {"", FALSE},
        {"TRUE1", FALSE}, {"T RUE", FALSE},   {"1", FALSE},          {"\x82TRUE", FALSE}, {"TRU", FALSE},
    };
    for (const auto& [text, expected] : values) {
        for (const auto& [flag, key] : flags)
            runner.SetStateString(key, text);
        expectFlags(text, expected);
    }

    runner.Reset();
    expectFlags("after the defaults", FALSE);
    runner.SetStateBool("_bGhost", TRUE);
    runner.SetStateBool("_bInvisible", TRUE);
    runner.SetStateBool("_bImmotal", TRUE);
    runner.SetStateBool("IsGhostFlight", TRUE);
    expectFlags("set after the defaults", TRUE);

    // Replaced wholesale: copied from another runner, then loaded from a record.
    Hero other("Walker");
    runner.CopyFrom(other.runner());
    runner.SetOwner(&hero.living);
    expectFlags("copied from a runner without them", FALSE);
    for (const auto& [flag, key] : flags)
        other.runner().SetStateString(key, "TRUE");
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ASSERT_TRUE(other.runner().Serialize(ar));
        ar.Close();
    }
    {
        CMemFile in(file.Data());
        CArchive ar(&in, CArchive::load);
        ASSERT_TRUE(runner.Serialize(ar));
    }
    runner.SetOwner(&hero.living);
    expectFlags("loaded from a record with them", TRUE);
}

// The physics step on the movement stage: floor top y = 1, a wall without material
// (grip 100) over x 2..10, z 5..6, and the same wall of grip 0 further on.
class MoveStepTest : public ActionLivingTest {
protected:
    void SetUp() override
    {
        ActionLivingTest::SetUp();
        CObjPartsManager::GetInstance()->LoadStageDefine(TARVIN_FIXTURES "/entity/move/obj_define.txt");
        CCompositeField::GetInstance()->LoadObjectFile(TARVIN_FIXTURES "/entity/move/stage.map");
        Add("slick", "wall", 2, 1, 25, "[FieldMaterial], \"Slick\", FALSE, ");
        ASSERT_TRUE(CFieldMaterialManager::GetInstance()->Load(TARVIN_FIXTURES "/living/runner/fieldmaterial.txt"));
    }
};

TEST_F(MoveStepTest, SpeedLostByHitAngleAndGrip)
{
    const double s = std::sqrt(0.5);
    // The halfway direction between the old one (-x, +z at 45 degrees) and the slide (-x).
    const CDoubleVector halfway = CDoubleVector(-1.0 - s, 0.0, s) / std::sqrt((1.0 + s) * (1.0 + s) + 0.5);
    struct Row {
        const char* what;
        CDoubleVector start;
        CDoubleVector inertia;
        double speedShare;      // of the old speed
        CDoubleVector direction;
    };
    const Row rows[] = {
        {"45 degrees at grip 100 keeps half, halfway", {6, 1, 4.72}, {-3, 0, 3}, 0.5, halfway},
        {"45 degrees at grip 0 keeps it all, halfway", {6, 1, 24.72}, {-3, 0, 3}, 1.0, halfway},
        {"a free move keeps it", {20, 1, 20}, {-3, 0, 3}, 1.0, CDoubleVector(-s, 0, s)},
    };
    for (const Row& row : rows) {
        Hero hero("Walker", row.start);
        hero.living.SetInertia(row.inertia);
        hero.runner().MoveStep(kDt);
        const CDoubleVector v = hero.living.GetInertia();
        const double speed = DoubleVectorLength(v);
        // The slide keeps a small margin off the wall, so the hit angle is 45 degrees
        // only to within a few tenths of a degree.
        EXPECT_NEAR(row.speedShare * DoubleVectorLength(row.inertia), speed, 1e-2) << row.what;
        if (speed > 0)
            EXPECT_NEAR(1.0, (v.x * row.direction.x + v.y * row.direction.y + v.z * row.direction.z) / speed, 1e-4)
                << row.what;
    }
}

TEST_F(MoveStepTest, StillnessBlockingAndTheWall)
{
    // Below the threshold nothing happens at all.
    Hero still("Walker");
    still.living.SetInertia(CDoubleVector(0.01, 0, 0));
    still.runner().MoveStep(kDt);
    EXPECT_EQ(CDoubleVector(20, 1, 20) * 4096.0, still.living.GetFixedPosition());
    EXPECT_EQ(CDoubleVector(0.01, 0, 0), still.living.GetInertia());

    // Pressed against the wall: it cannot move, so it loses its inertia.
    Hero pressed("Walker", CDoubleVector(6, 1, 4.75));
    pressed.living.SetInertia(CDoubleVector(0, 0, 3));
    pressed.runner().MoveStep(kDt);
    EXPECT_EQ(CDoubleVector(), pressed.living.GetInertia());
    // With a time step of 0 a living that did not move keeps it.
    pressed.living.SetInertia(CDoubleVector(0, 0, 3));
    pressed.runner().MoveStep(0.0f);
    EXPECT_EQ(CDoubleVector(0, 0, 3), pressed.living.GetInertia());

    // Walking head-on into the wall: it stops at the wall with no inertia left.
    Hero walker("Walker", CDoubleVector(6, 1, 4.6));
    walker.living.SetInertia(CDoubleVector(0, 0, 3));
    for (int frame = 0; frame < 10; ++frame)
        walker.runner().MoveStep(kDt);
    EXPECT_NEAR(4.75, walker.living.GetPosition().z, 1e-3);
    EXPECT_EQ(CDoubleVector(), walker.living.GetInertia());
}

}  // namespace

namespace {

// A timed move of the runner through the wall (z 5..6): "IsGhostFlight" in the LivingState
// passes it, without it the living stops at the wall.
TEST_F(MoveStepTest, GhostFlightTimedMovePassesTheWall)
{
    struct Row {
        const char* ghost;
        double endZ;
    };
    const Row rows[] = {{"TRUE", 8.2}, {"FALSE", 4.75}};
    for (const Row& row : rows) {
        Hero hero("Walker", CDoubleVector(6, 1, 4.2));
        hero.runner().SetStateString("IsGhostFlight", row.ghost);
        hero.living.SetInertia(CDoubleVector(0, 0, 0));
        ASSERT_TRUE(hero.runner().ExecuteCommand("MoveForTime, 1, 0, 0, 16384"));  // 4 units in 1 s
        for (int frame = 0; frame < 70; ++frame)
            hero.runner().FrameMove(kDt);
        // The move runs while time is left at the frame's start: a frame's step more.
        EXPECT_NEAR(row.endZ, hero.living.GetPosition().z, 0.1) << row.ghost;
        EXPECT_NEAR(1.0, hero.living.GetPosition().y, 1e-3) << row.ghost;
    }
}

}  // namespace

namespace {

// Two registered livings whose attack spheres kill each other within the first one's
// frame: each dies once into "ActionDead", whose control runs once, and the frame ends.
TEST_F(ActionLivingTest, LivingsThatKillEachOtherInOneFrame)
{
    CLivingManager::GetInstance()->LoadFrom(kTypes);
    CEntityManager* registry = CEntityManager::GetInstance();
    registry->RemoveAll();
    CEntityLiving* pair[2] = {};
    for (int i = 0; i < 2; ++i) {
        auto* living = new CEntityLiving;
        living->SetName(i == 0 ? "a" : "b");
        living->SetLivingType("Walker");
        living->SetBox(CDoubleVector(-0.25, 0.0, -0.25), CDoubleVector(0.5, 1.0, 0.5));
        const CDoubleVector at = CDoubleVector(20.0 + 1.0 * i, 1.0, 20.0) * 4096.0;
        living->SetPlacedPosition(at);
        living->SetFixedPosition(at);
        living->SetHp(1.0f);
        living->Reset();
        registry->Add(living);
        ASSERT_TRUE(living->GetActionLiving().ExecuteCommand("AddAttack, , 0, 0.5, 0, 4, Damage, 100, TRUE"));
        pair[i] = living;
    }
    pair[0]->UpdateAction(kDt);
    for (CEntityLiving* living : pair) {
        EXPECT_FLOAT_EQ(0.0f, living->GetHp()) << living->GetName();
        EXPECT_STREQ("ActionDead", living->GetActionLiving().GetActionName()) << living->GetName();
        EXPECT_DOUBLE_EQ(7.0, living->GetInertia().y) << living->GetName();
        EXPECT_FALSE(living->GetActionLiving().IsDying()) << living->GetName();
    }
    registry->RemoveAll();
}

}  // namespace
