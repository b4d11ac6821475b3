// The "<Owner>" conditions and events of a living's controls: what the living asks about
// itself (action time, hit points, inertia, areas, the movement probes, developer switches)
// and what it does to itself and to the running control (actions, waits, restarts, sounds,
// box, flags, hit points, name). Every row runs headless through the living.txt control of
// a living born by a mission line onto the movement stage, with a switch, a second kind of
// water and a climbable ceiling added to it.

#include "entity/CConditionLivingOwner.h"
#include "entity/CEventLivingOwner.h"

#include "core/DataLine.h"
#include "core/MathUtil.h"
#include "engine/CCheat.h"
#include "engine/CEvent.h"
#include "engine/CGeneral.h"
#include "engine/CSoundEffect.h"
#include "engine/CStateManager.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "entity/CLivingAction.h"
#include "entity/CLivingActionControl.h"
#include "entity/CLivingManager.h"
#include "mission/CMission.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/mfc/CStdioFile.h"
#include "platform/sound/CSoundRecording.h"
#include "render/CCamera.h"
#include "render/CMotionManager.h"
#include "tests/entity/ActionTestSupport.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/SoundTestWave.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/world/FieldTestSupport.h"
#include "world/CCompositeField.h"
#include "world/CFieldMaterialManager.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsManager.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kPi = 3.14159265358979323846;

// Added to the movement stage: a switch whose function area reaches 2 units around
// (10..12, 1..3, 30..32), a pool of area type 2 (24..28, 1..3, 30..34) and a climbable
// ceiling whose underside is at y 2.1 (4..8, 30..34) and a block 1.2 high to hang from
// (30..34, 1..2.2, 20..21), its wall at z 21 facing a living that looks along -z.
const char* const kExtraDefines =
    "[Profile], \"switch\", \"\", [CollisionType], \"Box\", [CollisionEnable], FALSE, FALSE, FALSE, FALSE, FALSE, "
    "FALSE, FALSE, FALSE, FALSE, [CollisionSize], 0, 0, 0, 2, 2, 2, [FunctionArea], 0, 0, 0, 2, 2, 2, "
    "[Function], [SwitchedFunction], \"[AddStateFloat]\", \"switched\", \"switched\", \"1\", \"[Wait]\", \"1000\", "
    "\r\n"
    "[Profile], \"pool2\", \"\", [CollisionType], \"Box\", [CollisionEnable], FALSE, FALSE, FALSE, FALSE, FALSE, "
    "FALSE, FALSE, FALSE, FALSE, [CollisionSize], 0, 0, 0, 4, 2, 4, [FunctionArea], 0, 0, 0, 4, 2, 4, "
    "[AreaType], TRUE\r\n"
    "[Profile], \"roof\", \"\", [CollisionType], \"Box\", [CollisionSize], 0, 0, 0, 4, 0.5, 4, [AreaType], FALSE\r\n"
    "[Profile], \"block\", \"\", [CollisionType], \"Box\", [CollisionSize], 0, 0, 0, 4, 1.2, 1, [AreaType], FALSE\r\n";
const char* const kExtraMap =
    "[Profile], \"switch\", \"switch\", [Position], 10, 1, 30, \r\n"
    "[Profile], \"pool2\", \"pool2\", [Position], 24, 1, 30, \r\n"
    "[Profile], \"roof\", \"roof\", [Position], 4, 2.1, 30, [FieldMaterial], \"\", TRUE, \r\n"
    "[Profile], \"block\", \"block\", [Position], 30, 1, 20, \r\n";

// Places on the stage (the living's box is 0.5 wide and deep, 1 high, standing on its
// position). Those marked "facing +z" need the living turned.
const CDoubleVector kFloor(20, 1, 20);
const CDoubleVector kAir(20, 10, 20);
const CDoubleVector kBeforeWall(6, 1, 4.6);      // facing +z: the wall half a box width ahead
const CDoubleVector kFloorEdge(20, 1, 39.6);     // facing +z: nothing one box width ahead
const CDoubleVector kBeforeClimb(22, 1, 13.7);   // facing +z: the climbable wall within reach
const CDoubleVector kBeforeCrate(14.5, 1, 13.7); // facing +z: the crate within push reach
const CDoubleVector kIce(4, 2.05, 16);           // on the icy slope, steeper than ice allows
const CDoubleVector kRock(10, 2.05, 16);         // on the rocky slope, no material
const CDoubleVector kPool(32, 1, 32);            // area type 1, y 1..3
const CDoubleVector kPool2(26, 1, 32);           // area type 2
const CDoubleVector kSwitch(11, 1, 31);
const CDoubleVector kUnderRoof(6, 1, 32);
// Looking along -z (unturned) 0.1 before the block's wall: in the air with the head 0.1
// above its top, and hanging with the head level with it.
const CDoubleVector kBelowLedge(32, 1.3, 21.35);
const CDoubleVector kHanging(32, 1.2, 21.35);
const CDoubleVector kBehindBlock(32, 1, 22);

std::string Quote(const std::string& text)
{
    return "\"" + text + "\"";
}

// One control block of living.txt.
std::string Control(const std::vector<std::string>& conditions, const std::vector<std::string>& events)
{
    std::string text = "CONTROL:\r\n\"rule\"\r\n\"\"\r\nCONDITION:\r\n";
    for (const std::string& line : conditions)
        text += line + "\r\n";
    text += "EVENT:\r\n";
    for (const std::string& line : events)
        text += line + "\r\n";
    return text + "----- end of control.\r\n";
}

std::string Action(const char* name, const char* category, const char* motion, const char* next,
                   const std::string& controls = "")
{
    return "ACTION:\r\n" + Quote(name) + "\r\n" + Quote(category) + "\r\n" + Quote(motion) + "\r\n" + Quote(next) +
           "\r\n" + controls + "----- end of action.\r\n";
}

// The type "Tester": born into "ActionIdle"; "ActionTest" (category "Climb") plays the
// half-second loop "loop"; "ActionOther" and "ActionDead" keep themselves. `controls` go
// into the action named `where`.
std::string TesterType(const char* where, const std::string& controls)
{
    auto in = [&](const char* action) { return std::string(where) == action ? controls : std::string(); };
    return "\"Tester\"\r\n\"\"\r\n\"\"\r\n" + Action("ActionNone", "Stand", "", "ActionIdle", in("ActionNone")) +
           Action("ActionIdle", "Stand", "", "ActionIdle", in("ActionIdle")) +
           Action("ActionTest", "Climb", "loop", "ActionTest", in("ActionTest")) +
           Action("ActionOther", "Stand", "", "ActionOther", in("ActionOther")) +
           Action("ActionDamage", "Stand", "", "ActionIdle", in("ActionDamage")) +
           Action("ActionDead", "Stand", "", "ActionDead", in("ActionDead")) + "----- end of entity.\r\n";
}

// The living, turned to face +z.
void FaceSouth(CEntityLiving& living)
{
    D3DXMATRIX turn;
    D3DXMatrixRotationY(&turn, static_cast<float>(kPi));
    living.SetMatrix(turn);
}

std::string Name(const CString& text)
{
    return text.GetString();
}

class LivingOwnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        field_test::ResetWorld();
        ResetGameSingletons();
        const std::string fixture = TARVIN_FIXTURES "/entity/move/";
        WriteBytes(folder.path + "/obj_define.txt", ReadBytes(fixture + "obj_define.txt") + kExtraDefines);
        WriteBytes(folder.path + "/stage.map", ReadBytes(fixture + "stage.map") + kExtraMap);
        CObjPartsManager* defines = CObjPartsManager::GetInstance();
        defines->LoadStageDefine((folder.path + "/obj_define.txt").c_str());
        for (int i = 0; i < defines->GetStageDefineCount(); ++i) {
            if (defines->GetStageDefineAt(i)->GetName() == "pool2")
                defines->GetStageDefineAt(i)->SetAreaType(2);
        }
        CCompositeField::GetInstance()->LoadObjectFile((folder.path + "/stage.map").c_str());
        ASSERT_NE(nullptr, CCompositeField::GetInstance()->FindObject("switch"));
        ASSERT_TRUE(CFieldMaterialManager::GetInstance()->Load((fixture + "fieldmaterial.txt").c_str()));
        CMotionManager::GetInstance()->RemoveAll();
        action_test::AddMotion("loop", 30);
        CCamera::GetInstance()->SetEye(CDoubleVector(20, 5, 20));
        CCheat* cheat = CCheat::GetInstance();
        for (int id : {CheatId::CRIFFHANGDISTANCE, CheatId::GRIPFACTOR, CheatId::MAXSLIPPOWER, CheatId::FPS,
                       CheatId::FLEXIBLEFPS})
            m_values.push_back({id, cheat->GetValue(id), cheat->IsEnabled(id)});
        for (int id : {CheatId::MUTELIVINGSOUND, CheatId::INACTIVELIVING, CheatId::IMMOTAL, CheatId::GRAVITYFACTOR})
            m_values.push_back({id, cheat->GetValue(id), cheat->IsEnabled(id)});
        cheat->SetValue(CheatId::CRIFFHANGDISTANCE, 37);
        cheat->SetValue(CheatId::GRIPFACTOR, 100);
        cheat->SetValue(CheatId::MAXSLIPPOWER, 30);
        cheat->SetEnabled(CheatId::INACTIVELIVING, FALSE);
        cheat->SetEnabled(CheatId::IMMOTAL, FALSE);
        cheat->SetValue(CheatId::GRAVITYFACTOR, 100);   // -30 units per second squared
    }
    void TearDown() override
    {
        ResetGameSingletons();
        CMotionManager::GetInstance()->RemoveAll();
        CCheat* cheat = CCheat::GetInstance();
        for (const Saved& saved : m_values) {
            cheat->SetEnabled(saved.id, saved.enabled);
            cheat->SetValue(saved.id, saved.value);
        }
        field_test::ResetWorld();
    }

    // Writes living.txt with the controls in `where`, reads it and births "hero" at `at`
    // with 100 HP; the living is then in "ActionIdle".
    CEntityLiving* Born(const CDoubleVector& at, const char* where, const std::string& controls)
    {
        CEntityManager::GetInstance()->RemoveAll();
        CEntityManager::GetInstance()->DeletePending();
        CLivingManager::GetInstance()->RemoveAll();
        WriteBytes(folder.path + "/living.txt", TesterType(where, controls));
        CLivingManager::GetInstance()->LoadFrom((folder.path + "/living.txt").c_str());
        char line[256];
        std::snprintf(line, sizeof line,
                      "<Living>, [Born], hero, %g, %g, %g, [EntityCollision], -0.25, 0, -0.25, 0.5, 1, 0.5, "
                      "[LivingType], Tester",
                      at.x, at.y, at.z);
        CStringArray fields;
        SplitFields(line, fields, ",", TRUE);
        CEvent* event = CreateEvent(fields[0]);
        event->SetText(GetCommandTextAfterTag(line));
        event->Execute(kFrame);
        delete event;
        auto* living = dynamic_cast<CEntityLiving*>(CEntityManager::GetInstance()->FindEntity("hero"));
        EXPECT_NE(living, nullptr);
        if (living != nullptr) {
            living->SetMaxHp(100.0f);
            living->SetHp(100.0f);
        }
        return living;
    }

    // The control of the action, on the living's own copy of its type.
    static CLivingActionControl* ControlOf(CEntityLiving& living, const char* action = "ActionTest")
    {
        return living.GetActionLiving().GetLivingDefine().FindAction(action)->GetControl(0);
    }

    static void Frames(int count, float dt = kFrame)
    {
        for (int i = 0; i < count; ++i)
            CEntityManager::GetInstance()->FrameMove(dt);
    }

    struct Saved {
        int id;
        int value;
        BOOL enabled;
    };
    std::vector<Saved> m_values;
    TempFolder folder;
};

// ================= Conditions.

TEST_F(LivingOwnerTest, ConditionsHoldAsTheLivingAndItsPlaceSay)
{
    using Prepare = std::function<void(CEntityLiving&)>;
    const Prepare none = [](CEntityLiving&) {};
    const Prepare south = [](CEntityLiving& l) { FaceSouth(l); };
    auto clock = [](float seconds) {
        return [seconds](CEntityLiving& l) { l.GetActionLiving().SetActionClock(seconds); };
    };
    auto hp = [](float value, float max) {
        return [value, max](CEntityLiving& l) {
            l.SetMaxHp(max);
            l.SetHp(value);
        };
    };
    const Prepare moving = [](CEntityLiving& l) { l.SetInertia(CDoubleVector(3, -2, 4)); };

    struct Row {
        const char* line;
        CDoubleVector at;
        Prepare prepare;
        bool holds;
    };
    const Row rows[] = {
        // The action clock is set, then the frame adds 1/60 s before the controls run.
        {"[ActionTimePassed], 1, More", kFloor, clock(1.5f), true},
        {"[ActionTimePassed], 1, Less", kFloor, clock(1.5f), false},
        {"[ActionTimePassed], limit, Less", kFloor,
         [](CEntityLiving& l) {
             l.GetActionLiving().SetActionClock(1.5f);
             l.GetActionLiving().SetStateFloat("limit", 2.0f);   // 1.5167 < 2
         },
         true},
        {"[ActionTimePassed], limit, More", kFloor,
         [](CEntityLiving& l) {
             l.GetActionLiving().SetActionClock(1.5f);
             l.GetActionLiving().SetStateFloat("limit", 2.0f);
         },
         false},
        // 30 of 120 is 0.25; a max of 0 gives the guarded 2147483647.
        {"[Hp], 0.25, Equal", kFloor, hp(30, 120), true},
        {"[Hp], 0.25, More", kFloor, hp(30, 120), false},
        {"[Hp], 0.3, Less", kFloor, hp(30, 120), true},
        {"[Hp], 1000000, More", kFloor, hp(30, 0), true},
        {"[Hp], 1000, Less", kFloor, hp(30, 0), false},
        // Switch areas: only an object with a switched function counts, not any area.
        {"[IsSwitchArea], TRUE", kSwitch, none, true},
        {"[IsSwitchArea], FALSE", kSwitch, none, false},
        {"[IsSwitchArea], TRUE", kFloor, none, false},
        {"[IsSwitchArea], FALSE", kPool, none, true},
        // Water: TRUE is area type 1, FALSE no typed area at all.
        {"[IsWater], 0, 1, TRUE", kPool, none, true},
        {"[IsWater], 0, 1, FALSE", kPool, none, false},
        {"[IsWater], 0, 1, TRUE", kFloor, none, false},
        {"[IsWater], 0, 1, FALSE", kFloor, none, true},
        {"[IsWater], 0, 1, TRUE", kPool2, none, false},
        {"[IsWater], 0, 1, FALSE", kPool2, none, false},
        // The band from the box bottom + low, `height` high: 2.5..3.5 reaches into the pool
        // (top 3), 3.5..4.5 is above it.
        {"[IsWater], 1.5, 1, TRUE", kPool, none, true},
        {"[IsWater], 2.5, 1, FALSE", kPool, none, true},
        // Inertia (3, -2, 4) in the air, where the frame's move meets nothing.
        {"[InertialXZ], 5, Equal", kAir, moving, true},
        {"[InertialXZ], 5, More", kAir, moving, false},
        {"[InertialY], -2, Equal", kAir, moving, true},
        {"[InertialY], 0, MoreEqual", kAir, moving, false},
        {"[InertialZ], 4, Equal", kAir, moving, true},
        {"[InertialZ], 4, NotEqual", kAir, moving, false},
        // The probes.
        {"[IsGround], TRUE", kFloor, none, true},
        {"[IsGround], TRUE", kAir, none, false},
        {"[IsGround], FALSE", kAir, none, true},
        {"[IsTouched], TRUE", kBeforeWall, south, true},
        {"[IsTouched], TRUE", kFloor, none, false},
        {"[IsCriff], TRUE", kFloorEdge, south, true},
        {"[IsCriff], FALSE", kFloor, none, true},
        {"[IsEnableClimb], TRUE", kBeforeClimb, south, true},
        {"[IsEnableClimb], TRUE", kBeforeWall, south, false},
        {"[IsEnableHangWall], TRUE", kBeforeClimb, south, true},
        {"[IsEnableHangWall], TRUE", kBeforeWall, south, false},
        {"[IsEnableHangRoof], TRUE", kUnderRoof, none, true},
        {"[IsEnableHangRoof], TRUE", kFloor, none, false},
        {"[IsEnableHang], TRUE", kUnderRoof, none, true},
        {"[IsEnableHang], TRUE", kBeforeClimb, south, true},
        {"[IsEnableHang], FALSE", kFloor, none, true},
        // Ledges: hanging at the block's top; not while rising, whatever is ahead.
        {"[IsEnableCriffHang], TRUE", kHanging, none, true},
        {"[IsEnableCriffHang], TRUE", kFloor, none, false},
        {"[IsEnableCriffHang], FALSE", kHanging, [](CEntityLiving& l) { l.SetInertia(CDoubleVector(0, 1, 0)); },
         true},
        {"[IsEnableJumpHang], FALSE", kBelowLedge, [](CEntityLiving& l) { l.SetInertia(CDoubleVector(0, 1, 0)); },
         true},
        {"[IsEnableCriffUp], 1, TRUE", kHanging, none, true},
        {"[IsEnableCriffUp], 1, TRUE", kFloor, none, false},
        // Room for a body-sized box where the living stands, none 1.5 ahead inside the
        // block, and room there once the living looks the other way.
        {"[IsEnableSpace], TRUE, 0, 0, 0, 0.5, 1, 0.5", kBehindBlock, none, true},
        {"[IsEnableSpace], TRUE, 0, 0, -1.5, 0.5, 1, 0.5", kBehindBlock, none, false},
        {"[IsEnableSpace], FALSE, 0, 0, -1.5, 0.5, 1, 0.5", kBehindBlock, none, true},
        {"[IsEnableSpace], TRUE, 0, 0, -1.5, 0.5, 1, 0.5", kBehindBlock, south, true},
        {"[IsEnableSpace], TRUE, 0, 0, -1.5, 0.5, 1", kBehindBlock, none, true},
        {"[IsEnableSlip], TRUE", kIce, none, true},
        {"[IsEnableSlip], TRUE", kRock, none, false},
        {"[IsEnablePush], TRUE", kBeforeCrate, south, true},
        {"[IsEnablePush], TRUE", kFloor, none, false},
        {"[IsEnablePull], TRUE", kBeforeCrate, south, false},
        {"[IsEnablePull], FALSE", kBeforeCrate, south, true},
        // The category of "ActionTest", not its name; quotes come off, case counts.
        {"[IsAction], Climb", kFloor, none, true},
        {"[IsAction], \"Climb\"", kFloor, none, true},
        {"[IsAction], climb", kFloor, none, false},
        {"[IsAction], ActionTest", kFloor, none, false},
        {"[IsCheat], \"NOSUCHSWITCH\", FALSE", kFloor, none, true},
        {"[IsCheat], NOSUCHSWITCH, TRUE", kFloor, none, false},
        {"[IsCheat], MUTELIVINGSOUND, TRUE", kFloor,
         [](CEntityLiving&) { CCheat::GetInstance()->SetEnabled(CheatId::MUTELIVINGSOUND, TRUE); }, true},
        {"[IsCheat], MUTELIVINGSOUND, TRUE", kFloor,
         [](CEntityLiving&) { CCheat::GetInstance()->SetEnabled(CheatId::MUTELIVINGSOUND, FALSE); }, false},
        // Grass grips 2 at GRIPFACTOR 100; sliding on ice the grip turns negative.
        {"[Grip], 2, Equal", kFloor, none, true},
        {"[Grip], 0, Less", kIce, none, true},
        {"[Grip], 0, Less", kFloor, none, false},
        // "[OneShot]" and lines that decide nothing hold.
        {"[OneShot]", kAir, none, true},
        {"[Hp], 0.5", kFloor, hp(100, 100), true},
        {"[IsGround]", kAir, none, true},
        {"[IsGround], TRUE, extra", kFloor, none, true},
        {"[NoSuchKeyword], 1, 2", kFloor, none, true},
        {"[isground], TRUE", kAir, none, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        CEntityLiving* living =
            Born(row.at, "ActionTest",
                 Control({std::string("<Owner>, ") + row.line}, {"<Owner>, [ChangeAction], ActionOther"}));
        ASSERT_NE(living, nullptr);
        living->GetActionLiving().SetAction("ActionTest");
        row.prepare(*living);
        Frames(1);
        EXPECT_EQ(Name(living->GetActionLiving().GetActionName()), row.holds ? "ActionOther" : "ActionTest");
        const bool oneShot = std::string(row.line) == "[OneShot]";
        EXPECT_EQ(ControlOf(*living)->GetCondition(0)->IsOneShot() != 0, oneShot);
        CCheat::GetInstance()->SetEnabled(CheatId::MUTELIVINGSOUND, FALSE);
    }
}

TEST_F(LivingOwnerTest, JumpHangLooksAsFarAsTheComingStepFalls)
{
    // Falling at 1.5 with gravity -30, the step of t falls (1.5 + 30 t) t: 0.15 for 1/20 s,
    // 0.033 for 1/60 s. From 0.1 above the block's top the ledge needs a fall of 0.1.
    // Without a step of its own the frame lasts 1 / FPS, or with FLEXIBLEFPS enabled
    // 1 / min(FPS, FLEXIBLEFPS).
    struct Row {
        const char* what;
        float dt;
        double fall;
        int fps, flexible;
        BOOL flexibleOn;
        bool holds;
    };
    const Row rows[] = {
        {"dt 0, FLEXIBLEFPS on: 1/20 s", 0.0f, -1.5, 60, 20, TRUE, true},
        {"dt 0, FLEXIBLEFPS off: 1/60 s", 0.0f, -1.5, 60, 20, FALSE, false},
        {"dt 0, FLEXIBLEFPS on but faster than FPS", 0.0f, -1.5, 20, 60, TRUE, true},
        {"dt 0, FLEXIBLEFPS off, FPS 20", 0.0f, -1.5, 20, 60, FALSE, true},
        {"dt 0, rising", 0.0f, 1.0, 60, 20, TRUE, false},
        // With a step the switches do not count; the step's own move comes first (0.075
        // and 0.025 lower).
        {"dt 1/20", 0.05f, -1.5, 60, 60, FALSE, true},
        {"dt 1/60", kFrame, -1.5, 20, 20, TRUE, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetValue(CheatId::FPS, row.fps);
        cheat->SetValue(CheatId::FLEXIBLEFPS, row.flexible);
        cheat->SetEnabled(CheatId::FLEXIBLEFPS, row.flexibleOn);
        CEntityLiving* living = Born(kBelowLedge, "ActionTest",
                                     Control({"<Owner>, [IsEnableJumpHang], TRUE"},
                                             {"<Owner>, [ChangeAction], ActionOther"}));
        ASSERT_NE(living, nullptr);
        living->GetActionLiving().SetAction("ActionTest");
        living->SetInertia(CDoubleVector(0, row.fall, 0));
        // The living's own update, as the frame and a death (at dt 0) run it.
        living->UpdateAction(row.dt);
        EXPECT_EQ(Name(living->GetActionLiving().GetActionName()), row.holds ? "ActionOther" : "ActionTest");
    }
}

TEST_F(LivingOwnerTest, AConditionWithoutAnOwnerFailsAndTouchesNothing)
{
    for (const char* line : {"[OneShot]", "[IsGround], FALSE", "[NoSuchKeyword]", "[Hp], 0.5"}) {
        SCOPED_TRACE(line);
        CConditionLivingOwner condition;
        condition.SetText(line);
        EXPECT_FALSE(condition.Evaluate(kFrame));
        EXPECT_FALSE(condition.IsOneShot());
    }
}

TEST_F(LivingOwnerTest, AOneShotDisablesTheControlAtTheFirstFailingCheckAfterItWasEvaluated)
{
    // Each frame the events start the control over, so its conditions are checked again.
    const std::string controls = Control({"<Owner>, [OneShot]", "<Owner>, [IsGround], TRUE"},
                                         {"<Owner>, [AddHp], 0.1", "<Owner>, [Continue]"});
    struct Row {
        const char* what;
        CDoubleVector at;
        std::vector<int> hp;        // after each frame
        std::vector<int> enabled;   // after each frame
    };
    const Row rows[] = {
        // On the floor it holds twice; lifted into the air it fails and is disabled.
        {"holds, then fails", kFloor, {60, 70, 70, 70}, {1, 1, 0, 0}},
        // The first check reads the flag before the one-shot raises it: not yet disabled.
        {"fails from the start", kAir, {50, 50, 50}, {1, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CEntityLiving* living = Born(row.at, "ActionTest", controls);
        ASSERT_NE(living, nullptr);
        living->SetHp(50.0f);
        living->GetActionLiving().SetAction("ActionTest");
        CLivingActionControl* control = ControlOf(*living);
        for (size_t frame = 0; frame < row.hp.size(); ++frame) {
            if (frame == 2)
                living->SetFixedPosition(kAir * 4096.0);
            Frames(1);
            EXPECT_NEAR(living->GetHp(), row.hp[frame], 1e-4) << "frame " << frame + 1;
            EXPECT_EQ(control->IsEnabled() != 0, row.enabled[frame] != 0) << "frame " << frame + 1;
        }
    }
}

// ================= Events.

TEST_F(LivingOwnerTest, EventsActOnTheLivingAndAnswerStayOrGoOn)
{
    using Check = std::function<void(CEntityLiving&)>;
    using Prepare = std::function<void(CEntityLiving&)>;
    const Prepare none = [](CEntityLiving&) {};
    auto hpIs = [](float hp, float max) {
        return [hp, max](CEntityLiving& l) {
            EXPECT_NEAR(l.GetHp(), hp, 1e-4);
            EXPECT_NEAR(l.GetMaxHp(), max, 1e-4);
        };
    };
    auto hpAt = [](float hp) { return [hp](CEntityLiving& l) { l.SetHp(hp); }; };
    auto actionIs = [](const char* name) {
        return [name](CEntityLiving& l) { EXPECT_EQ(Name(l.GetActionLiving().GetActionName()), name); };
    };
    auto box = [](CDoubleVector offset, CDoubleVector size) {
        return [offset, size](CEntityLiving& l) {
            EXPECT_EQ(l.GetBoxOffset(), offset);
            EXPECT_EQ(l.GetBoxSize(), size);
        };
    };
    struct Row {
        const char* line;
        Prepare prepare;
        int cursor;   // after one frame: 0 stayed, 1 went on
        Check check;
    };
    const Row rows[] = {
        {"[PlayerInput], TRUE", none, 1, [](CEntityLiving& l) { EXPECT_TRUE(l.IsPlayer()); }},
        {"[PlayerInput], FALSE", [](CEntityLiving& l) { l.SetPlayer(TRUE); }, 1,
         [](CEntityLiving& l) { EXPECT_FALSE(l.IsPlayer()); }},
        {"[ChangeAction], ActionOther", none, 0, actionIs("ActionOther")},
        {"[ChangeAction], ActionNowhere", none, 0, actionIs("ActionTest")},
        {"[JudgeAction], ActionOther", none, 1, actionIs("ActionOther")},
        {"[Fire], bullet, 10, 2, 5, 0.1", none, 1, hpIs(100, 100)},
        {"[Dead]", none, 1, [](CEntityLiving& l) { EXPECT_FALSE(l.IsActive()); }},
        {"[SetCollision], 0.1, 0.2, 0.3, 1, 2, 3", none, 1, box({0.1f, 0.2f, 0.3f}, {1, 2, 3})},
        {"[SetCollision], ox, 0, 0, 1, 1, 1", [](CEntityLiving& l) { l.GetActionLiving().SetStateFloat("ox", 0.5f); },
         1, box({0.5, 0, 0}, {1, 1, 1})},
        {"[SetCollision], 1, 2, 3, 4, 5", none, 1, box({-0.25, 0, -0.25}, {0.5, 1, 0.5})},
        {"[SetCollisionEx], 2, 3", none, 1, box({-1, 0, -1}, {2, 3, 2})},
        {"[ModelScale], 2.5", none, 1,
         [](CEntityLiving& l) { EXPECT_EQ(l.GetModelScale(), CDoubleVector(2.5, 2.5, 2.5)); }},
        {"[Shadow], TRUE", none, 1,
         [](CEntityLiving& l) {
             EXPECT_TRUE(l.IsShadowEnabled());
             EXPECT_FALSE(l.IsSimpleShadow());
         }},
        {"[Immotal], TRUE", none, 1, [](CEntityLiving& l) { EXPECT_TRUE(l.IsImmortal()); }},
        {"[Ghost], TRUE", none, 1, [](CEntityLiving& l) { EXPECT_TRUE(l.IsGhost()); }},
        {"[Invisible], TRUE", none, 1, [](CEntityLiving& l) { EXPECT_TRUE(l.IsInvisible()); }},
        {"[Invisible], yes", [](CEntityLiving& l) { l.SetInvisible(TRUE); }, 1,
         [](CEntityLiving& l) { EXPECT_FALSE(l.IsInvisible()); }},
        {"[CockpitParts], head, 0.1, 0.2, 0.3", none, 1,
         [](CEntityLiving& l) {
             EXPECT_EQ(Name(l.GetCockpitParts()), "head");
             EXPECT_EQ(l.GetCockpitOffset(), CDoubleVector(0.1f, 0.2f, 0.3f));
         }},
        {"[DistanceTransparent], FALSE", none, 1, [](CEntityLiving& l) { EXPECT_FALSE(l.IsDistanceTransparent()); }},
        // The camera behind the living starts over: its timer from 0.
        {"[CameraReset]", [](CEntityLiving& l) { l.SetCameraTimer(5.0f); }, 1,
         [](CEntityLiving& l) { EXPECT_LT(l.GetCameraTimer(), 1.0f); }},
        {"[Rename], villain", none, 1, [](CEntityLiving& l) { EXPECT_EQ(Name(l.GetName()), "villain"); }},
        {"[Rename], nick", [](CEntityLiving& l) { l.GetActionLiving().SetStateString("nick", "Bob"); }, 1,
         [](CEntityLiving& l) { EXPECT_EQ(Name(l.GetName()), "Bob"); }},
        // Hit points: a mission number for "[MaxHp]" and "[Hp]", a literal ratio for "[AddHp]".
        {"[MaxHp], 150", hpAt(20), 1, hpIs(150, 150)},
        {"[MaxHp], bossHp", [](CEntityLiving&) { CStateManager::GetInstance()->SetState("bossHp", "200"); }, 1,
         hpIs(200, 200)},
        {"[Hp], 500", hpAt(20), 1, hpIs(100, 100)},
        {"[Hp], 40", none, 1, hpIs(40, 100)},
        {"[AddHp], 0.5", hpAt(30), 1, hpIs(80, 100)},
        {"[AddHp], 0.5", hpAt(70), 1, hpIs(100, 100)},
        {"[AddHp], -0.25", hpAt(70), 1, hpIs(45, 100)},
        // Damage that leaves "ActionTest" as it was goes on.
        {"[Damage], 10", none, 1, hpIs(90, 100)},
        {"[Damage], hurt", [](CEntityLiving& l) { l.GetActionLiving().SetStateFloat("hurt", 25.0f); }, 1,
         hpIs(75, 100)},
        // Short lines and unknown keywords do nothing and go on.
        {"[Wait]", none, 1, hpIs(100, 100)},
        {"[Hp]", none, 1, hpIs(100, 100)},
        {"[ChangeAction]", none, 1, actionIs("ActionTest")},
        {"[changeaction], ActionOther", none, 1, actionIs("ActionTest")},
        {"[Fire], bullet, 10, 2, 5", none, 1, hpIs(100, 100)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        CStateManager::GetInstance()->RemoveAll();
        CEntityLiving* living = Born(kFloor, "ActionTest", Control({}, {std::string("<Owner>, ") + row.line}));
        ASSERT_NE(living, nullptr);
        row.prepare(*living);
        living->GetActionLiving().SetAction("ActionTest");
        Frames(1);
        EXPECT_EQ(ControlOf(*living)->GetEventCursor(), row.cursor);
        row.check(*living);
    }
}

TEST_F(LivingOwnerTest, ChangeActionEndsTheRunButJudgeActionLetsTheNextEventsRun)
{
    for (const char* verb : {"[ChangeAction]", "[JudgeAction]"}) {
        SCOPED_TRACE(verb);
        const bool judge = std::string(verb) == "[JudgeAction]";
        CEntityLiving* living = Born(kFloor, "ActionTest",
                                     Control({}, {std::string("<Owner>, ") + verb + ", ActionOther",
                                                  "<Owner>, [AddHp], 0.1", "<Owner>, [AddHp], 0.1"}));
        ASSERT_NE(living, nullptr);
        living->SetHp(50.0f);
        living->GetActionLiving().SetAction("ActionTest");
        Frames(1);
        EXPECT_EQ(Name(living->GetActionLiving().GetActionName()), "ActionOther");
        EXPECT_NEAR(living->GetHp(), judge ? 70.0f : 50.0f, 1e-4);
        EXPECT_EQ(ControlOf(*living)->GetEventCursor(), judge ? 3 : 0);
        // The left action's control does not run on.
        Frames(2);
        EXPECT_NEAR(living->GetHp(), judge ? 70.0f : 50.0f, 1e-4);
    }
}

TEST_F(LivingOwnerTest, ContinueChecksTheConditionsAgainAndStartsTheEventsOver)
{
    // Frames 1 and 2 on the floor run the events; lifted, the condition fails and the
    // control waits armed.
    CEntityLiving* living = Born(kFloor, "ActionTest",
                                 Control({"<Owner>, [IsGround], TRUE"},
                                         {"<Owner>, [AddHp], 0.1", "<Owner>, [AddHp], 0.1", "<Owner>, [Continue]"}));
    ASSERT_NE(living, nullptr);
    living->SetHp(0.0f);
    living->GetActionLiving().SetAction("ActionTest");
    CLivingActionControl* control = ControlOf(*living);
    Frames(1);
    EXPECT_NEAR(living->GetHp(), 20.0f, 1e-4);
    EXPECT_FALSE(control->IsTriggered());
    EXPECT_EQ(control->GetEventCursor(), 0);
    Frames(1);
    EXPECT_NEAR(living->GetHp(), 40.0f, 1e-4);
    living->SetFixedPosition(kAir * 4096.0);
    Frames(2);
    EXPECT_NEAR(living->GetHp(), 40.0f, 1e-4);
    EXPECT_FALSE(control->IsTriggered());
    EXPECT_TRUE(control->IsEnabled());
    living->SetFixedPosition(kFloor * 4096.0);
    Frames(1);
    EXPECT_NEAR(living->GetHp(), 60.0f, 1e-4);
}

TEST_F(LivingOwnerTest, WaitStaysUntilItsTimeHasPassed)
{
    struct Row {
        const char* what;
        std::string wait;
        float dt;
        std::vector<int> cursors;   // after each frame; 2 when the event after it ran
    };
    const Row rows[] = {
        // 0.5 s at 0.2 s a frame: 0.5, 0.3, 0.1 left, then 0: stay three times.
        {"half a second at 0.2", "0.5", 0.2f, {0, 0, 0, 2, 2}},
        // The starting frame does not count, whatever its step.
        {"nothing to wait", "0", 0.2f, {0, 2, 2}},
        {"a second at 1/60", "1", kFrame, std::vector<int>(60, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CEntityLiving* living = Born(kFloor, "ActionTest",
                                     Control({}, {"<Owner>, [Wait], " + row.wait, "<Owner>, [AddHp], 0.1"}));
        ASSERT_NE(living, nullptr);
        living->SetHp(0.0f);
        living->GetActionLiving().SetAction("ActionTest");
        CLivingActionControl* control = ControlOf(*living);
        for (size_t frame = 0; frame < row.cursors.size(); ++frame) {
            Frames(1, row.dt);
            EXPECT_EQ(control->GetEventCursor(), row.cursors[frame]) << "frame " << frame + 1;
        }
        const auto* wait = static_cast<const CEventLivingOwner*>(control->GetEvent(0));
        if (row.cursors.back() == 2) {
            EXPECT_NEAR(living->GetHp(), 10.0f, 1e-4);
            EXPECT_FALSE(wait->IsWaiting()) << "the next wait starts afresh";
        } else {
            EXPECT_TRUE(wait->IsWaiting());
            Frames(1);
            EXPECT_EQ(control->GetEventCursor(), 2) << "sixty sixtieths and one";
        }
    }
}

TEST_F(LivingOwnerTest, AWaitIsResetWhenItBecomesCurrentButAFirstWaitKeepsCountingOverARearm)
{
    // Second event: stale values left in it are cleared as the control reaches it.
    CEntityLiving* living = Born(kFloor, "ActionTest",
                                 Control({}, {"<Owner>, [AddHp], 0.1", "<Owner>, [Wait], 0.5",
                                              "<Owner>, [AddHp], 0.1"}));
    ASSERT_NE(living, nullptr);
    living->SetHp(0.0f);
    living->GetActionLiving().SetAction("ActionTest");
    auto* stale = static_cast<CEventLivingOwner*>(ControlOf(*living)->GetEvent(1));
    stale->SetWaiting(TRUE);
    stale->SetWaitLeft(0.0f);
    Frames(1, 0.2f);
    EXPECT_EQ(ControlOf(*living)->GetEventCursor(), 1) << "the wait started rather than ended";
    EXPECT_TRUE(stale->IsWaiting());
    EXPECT_FLOAT_EQ(stale->GetWaitLeft(), 0.5f);

    // First event: re-arming the control on entering the action again keeps its count.
    living = Born(kFloor, "ActionTest", Control({}, {"<Owner>, [Wait], 1", "<Owner>, [AddHp], 0.1"}));
    ASSERT_NE(living, nullptr);
    living->SetHp(0.0f);
    CActionLiving& brain = living->GetActionLiving();
    brain.SetAction("ActionTest");
    Frames(3, 0.25f);   // started, 0.75 left, 0.5 left
    const auto* first = static_cast<const CEventLivingOwner*>(ControlOf(*living)->GetEvent(0));
    EXPECT_FLOAT_EQ(first->GetWaitLeft(), 0.5f);
    brain.SetAction("ActionOther");
    brain.SetAction("ActionTest");
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(first->GetWaitLeft(), 0.25f);
    EXPECT_NEAR(living->GetHp(), 0.0f, 1e-4);
    Frames(1, 0.25f);
    EXPECT_NEAR(living->GetHp(), 10.0f, 1e-4) << "the wait ended on its own count";
    EXPECT_FALSE(first->IsWaiting());
}

TEST_F(LivingOwnerTest, MotionContinueRunsTheEarlierEventsOncePerLoopOfTheMotion)
{
    // "loop" lasts 0.5 s: at 0.125 s a frame the clock reads 0.125, 0.25, 0.375, 0.5 and
    // wraps to 0.125 in the fifth frame.
    CEntityLiving* living =
        Born(kFloor, "ActionTest", Control({}, {"<Owner>, [AddHp], 0.01", "<Owner>, [MotionContinue]"}));
    ASSERT_NE(living, nullptr);
    living->SetHp(0.0f);
    living->GetActionLiving().SetAction("ActionTest");
    std::vector<int> hp;
    for (int frame = 0; frame < 13; ++frame) {
        Frames(1, 0.125f);
        hp.push_back(static_cast<int>(living->GetHp() + 0.5f));
    }
    EXPECT_EQ(hp, (std::vector<int>{1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}));
    EXPECT_TRUE(ControlOf(*living)->IsTriggered()) << "the conditions are not checked again";
}

TEST_F(LivingOwnerTest, DamageStaysWhenItChangedTheAction)
{
    struct Row {
        const char* what;
        const char* where;
        float hp;
        const char* action;
        int cursor;
    };
    const Row rows[] = {
        {"hurt while idle", "ActionIdle", 90.0f, "ActionDamage", 0},
        {"killed", "ActionTest", 0.0f, "ActionDead", 0},
        {"hurt while doing something else", "ActionTest", 90.0f, "ActionTest", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string amount = row.hp > 0.0f ? "10" : "100";
        // Not yet in the frame the living is born in (and enters "ActionIdle").
        CEntityLiving* living = Born(kFloor, row.where,
                                     Control({"<Owner>, [ActionTimePassed], 0.001, More"},
                                             {"<Owner>, [Damage], " + amount, "<Owner>, [MaxHp], 500"}));
        ASSERT_NE(living, nullptr);
        if (std::string(row.where) == "ActionTest")
            living->GetActionLiving().SetAction("ActionTest");
        Frames(1);
        EXPECT_NEAR(living->GetHp(), row.cursor == 2 ? 500.0f : row.hp, 1e-4);
        EXPECT_EQ(Name(living->GetActionLiving().GetActionName()), row.action);
        EXPECT_EQ(ControlOf(*living, row.where)->GetEventCursor(), row.cursor);
    }
}

TEST_F(LivingOwnerTest, ADeadLivingsOwnDamageControlNeitherReentersNorKillsTwice)
{
    // The dead action hands its living hit points back and hurts it to death again: the
    // death inside the control must not run the same control again from within.
    CEntityLiving* living = Born(kFloor, "ActionDead",
                                 Control({}, {"<Owner>, [Hp], 50", "<Owner>, [Damage], 100",
                                              "<Owner>, [Damage], 5", "<Owner>, [AddHp], 0.25"}));
    ASSERT_NE(living, nullptr);
    living->TakeDamage(1000.0f);
    EXPECT_EQ(Name(living->GetActionLiving().GetActionName()), "ActionDead");
    CLivingActionControl* control = ControlOf(*living, "ActionDead");
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        Frames(1);
        EXPECT_EQ(control->GetEventCursor(), 4);
        EXPECT_NEAR(living->GetHp(), 25.0f, 1e-4);
        EXPECT_EQ(Name(living->GetActionLiving().GetActionName()), "ActionDead");
        control->SetTriggered(FALSE);
        control->SetEventCursor(0);
    }
}

TEST_F(LivingOwnerTest, SwitchPushStartsTheSwitchedFunctionsAround)
{
    for (const CDoubleVector& at : {kSwitch, kFloor}) {
        CStateManager::GetInstance()->RemoveAll();
        CEntityLiving* living = Born(at, "ActionTest", Control({}, {"<Owner>, [SWPush]"}));
        ASSERT_NE(living, nullptr);
        living->GetActionLiving().SetAction("ActionTest");
        Frames(1);
        CCompositeField::GetInstance()->FrameMoveObjects(CDoubleVector(0, 0, 0), 4096.0f, kFrame);
        EXPECT_FLOAT_EQ(CStateManager::GetInstance()->GetFloat("switched"), at == kSwitch ? 1.0f : 0.0f);
        EXPECT_EQ(ControlOf(*living)->GetEventCursor(), 1);
    }
}

TEST_F(LivingOwnerTest, ADemoScriptThatExecutesItselfEndsItsFrameWithAMessage)
{
    action_test::WriteScript("self.txt", "<Owner>, [DemoExecute], self.txt\r\n");
    // Outside a control nothing waits or starts over: the script runs through.
    action_test::WriteScript("hurt.txt", "<Owner>, [Wait], 5\r\n<Owner>, [Continue]\r\n<Owner>, [MotionContinue]\r\n"
                                         "<Owner>, [AddHp], -0.25\r\n");
    // A plain script runs at once, in the frame of the event.
    CEntityLiving* living = Born(kFloor, "ActionTest", Control({}, {"<Owner>, [DemoExecute], hurt.txt"}));
    ASSERT_NE(living, nullptr);
    living->GetActionLiving().SetAction("ActionTest");
    Frames(1);
    EXPECT_NEAR(living->GetHp(), 75.0f, 1e-4);
    EXPECT_EQ(ControlOf(*living)->GetEventCursor(), 1);

    living = Born(kFloor, "ActionTest", Control({}, {"<Owner>, [DemoExecute], self.txt"}));
    ASSERT_NE(living, nullptr);
    living->GetActionLiving().SetAction("ActionTest");
    auto messages = [] { return action_test::CountMessages("self.txt"); };
    Frames(1);
    EXPECT_EQ(messages(), 1);
    EXPECT_EQ(Name(living->GetActionLiving().GetActionName()), "ActionDemo");
    Frames(1);
    EXPECT_EQ(messages(), 1) << "one message for the script, not one a frame";
    EXPECT_EQ(Name(living->GetActionLiving().GetActionName()), "ActionDemo");
}

// ================= Sound.

TEST_F(LivingOwnerTest, SoundsPlayAtTheLivingUnlessLivingSoundIsMuted)
{
    Touch(ProgramFolderEnvironment::Folder() + "/__common/sound/tone.wav", MakeWaveBytes(1, 16, 22050, 2205));
    // The sound layer records every call; OpenAL Soft needs only a device of some kind.
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    CSoundRecording::Enable(true);
    ASSERT_TRUE(CSoundEffect::GetInstance()->Create(nullptr));
    struct Row {
        const char* line;
        BOOL mute;
        size_t plays;
    };
    const Row rows[] = {
        {"[Play3DSoundEx], tone.wav, 1", FALSE, 1},
        {"[Play3DSoundEx], snd, 1", FALSE, 1},   // the LivingState text of "snd"
        {"[PlaySound], tone.wav", FALSE, 1},
        {"[PlaySound], snd", FALSE, 1},
        {"[Play3DSoundEx], tone.wav, 1", TRUE, 0},
        {"[PlaySound], tone.wav", TRUE, 0},
        {"[PlaySound]", FALSE, 0},
        {"[Play3DSoundEx], tone.wav", FALSE, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        CCheat::GetInstance()->SetEnabled(CheatId::MUTELIVINGSOUND, row.mute);
        CEntityLiving* living = Born({21, 1, 22}, "ActionTest", Control({}, {std::string("<Owner>, ") + row.line}));
        ASSERT_NE(living, nullptr);
        living->GetActionLiving().SetStateString("snd", "tone.wav");
        living->GetActionLiving().SetAction("ActionTest");
        CSoundRecording::Clear();
        Frames(1);
        EXPECT_EQ(CSoundRecording::LinesStartingWith("Play tone.wav").size(), row.plays);
        EXPECT_EQ(ControlOf(*living)->GetEventCursor(), 1) << "goes on, heard or not";
        if (row.plays > 0 && std::string(row.line).rfind("[Play3D", 0) == 0) {
            const std::vector<std::string> placed = CSoundRecording::LinesStartingWith("Set3D tone.wav pos=(21,1,22)");
            EXPECT_EQ(placed.size(), 1u) << "at the living's position";
        }
    }
    CSoundEffect::GetInstance()->Release();
    CSoundRecording::Enable(false);
}

// ================= The text.

TEST_F(LivingOwnerTest, EveryKeywordIsReadAndWrittenBackUnchanged)
{
    const std::vector<std::string> conditions = {
        "<Owner>, [ActionTimePassed], 1.5, More", "<Owner>, [Hp], 0.5, Less",
        "<Owner>, [IsSwitchArea], TRUE",          "<Owner>, [IsWater], 0.5, 1, TRUE",
        "<Owner>, [InertialY], 0, Less",          "<Owner>, [InertialXZ], 2, More",
        "<Owner>, [InertialZ], 1, Equal",         "<Owner>, [IsGround], TRUE",
        "<Owner>, [IsTouched], FALSE",            "<Owner>, [IsCriff], TRUE",
        "<Owner>, [IsEnableJumpHang], TRUE",      "<Owner>, [IsEnableCriffHang], TRUE",
        "<Owner>, [IsEnableHang], TRUE",          "<Owner>, [IsEnableHangRoof], FALSE",
        "<Owner>, [IsEnableHangWall], TRUE",      "<Owner>, [IsEnableClimb], TRUE",
        "<Owner>, [IsEnableCriffUp], 0.5, TRUE",  "<Owner>, [IsEnableSlip], TRUE",
        "<Owner>, [OneShot]",                     "<Owner>, [IsEnableSpace], TRUE, 0, 1, -0.5, 0.5, 1, 0.5",
        "<Owner>, [IsEnablePush], TRUE",          "<Owner>, [IsEnablePull], FALSE",
        "<Owner>, [IsAction], \"Jump\"",          "<Owner>, [IsCheat], \"NOHIT\", TRUE",
        "<Owner>, [Grip], 0.5, MoreEqual",
    };
    const std::vector<std::string> events = {
        "<Owner>, [SWPush]",
        "<Owner>, [PlayerInput], TRUE",
        "<Owner>, [ChangeAction], ActionJump",
        "<Owner>, [JudgeAction], ActionFall",
        "<Owner>, [Fire], \"bullet\", 10, 2, 5, 0.1",
        "<Owner>, [Continue]",
        "<Owner>, [MotionContinue]",
        "<Owner>, [Wait], 0.5",
        "<Owner>, [Dead]",
        "<Owner>, [Play3DSoundEx], \"step.wav\", 0.8",
        "<Owner>, [PlaySound], \"voice.wav\"",
        "<Owner>, [SetCollision], -0.25, 0, -0.25, 0.5, 1.8, 0.5",
        "<Owner>, [SetCollisionEx], 0.5, 1.8",
        "<Owner>, [ModelScale], 1.2",
        "<Owner>, [DemoExecute], \"victory.txt\"",
        "<Owner>, [Shadow], TRUE",
        "<Owner>, [Immotal], FALSE",
        "<Owner>, [Ghost], FALSE",
        "<Owner>, [Invisible], FALSE",
        "<Owner>, [CockpitParts], \"head\", 0, 0.1, -0.2",
        "<Owner>, [MaxHp], 120",
        "<Owner>, [Hp], %startHp%",
        "<Owner>, [AddHp], 0.25",
        "<Owner>, [Damage], 10",
        "<Owner>, [DistanceTransparent], TRUE",
        "<Owner>, [CameraReset]",
        "<Owner>, [Rename], \"Hero2\"",
    };
    const std::string text = TesterType("ActionTest", Control(conditions, events));
    WriteBytes(folder.path + "/in.txt", text);
    CLivingManager types;
    types.LoadFrom((folder.path + "/in.txt").c_str());
    ASSERT_NE(types.FindByName("Tester"), nullptr);
    CStdioFile out;
    ASSERT_TRUE(out.Open((folder.path + "/out.txt").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
    types.FindByName("Tester")->Write(out);
    out.Close();
    EXPECT_EQ(ReadBytes(folder.path + "/out.txt"), text);

    const CLivingActionControl* control = types.FindByName("Tester")->FindAction("ActionTest")->GetControl(0);
    ASSERT_EQ(control->GetConditionCount(), static_cast<int>(conditions.size()));
    ASSERT_EQ(control->GetEventCount(), static_cast<int>(events.size()));
    for (int i = 0; i < control->GetConditionCount(); ++i)
        EXPECT_NE(dynamic_cast<const CConditionLivingOwner*>(control->GetCondition(i)), nullptr) << i;
    for (int i = 0; i < control->GetEventCount(); ++i)
        EXPECT_NE(dynamic_cast<const CEventLivingOwner*>(control->GetEvent(i)), nullptr) << i;
}

}  // namespace
