// The "<Move>" events of a living's controls: each line is written into living.txt as the
// only event of an action of its own, the type is read, a living of it is born onto the
// movement stage by a mission line, put into that action and its controls run once at the
// frame's time step (1/60 s) and at 0, as action and demo effect scripts run them.
//
// The stage (world units): a floor of "Grass" (grip 2) with its top at y = 1, a wall over
// x 2..10, z 5..6, y 1..4, an icy slope rising 2 over 4 along +z from (2, 1, 14), a pool
// area over x 30..34, z 30..34, y 1..3, a crate over x 14..15, z 14..15, y 1..2 that can be
// pushed, and here a second one over x 26..27, z 20..21 that can only be pulled. The
// living's box is 0.5 wide and deep and 1 high, standing on its position; switches at their
// defaults: gravity -30, inertia at most 30 long, grip 100 %, hang reach 0.37.
//
// A heading is the direction the living faces, in degrees from +z, positive towards +x:
// 0 faces +z, 90 faces +x, -90 faces -x, 180 faces -z (the unturned facing).

#include "entity/CEventLivingMove.h"

#include "core/DataLine.h"
#include "core/MathUtil.h"
#include "engine/CCheat.h"
#include "engine/CEvent.h"
#include "engine/CStateManager.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "entity/CLivingAction.h"
#include "entity/CLivingActionControl.h"
#include "entity/CLivingManager.h"
#include "mission/ScriptCommandFactory.h"
#include "render/CCamera.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/world/FieldTestSupport.h"
#include "world/CCompositeField.h"
#include "world/CFieldMaterial.h"
#include "world/CFieldMaterialManager.h"
#include "world/CObjParts.h"
#include "world/CObjPartsManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <list>
#include <string>
#include <vector>

using namespace field_test;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kPi = 3.14159265358979323846;

double HeadingOf(const CDoubleVector& facing)
{
    return std::atan2(facing.x, facing.z) * 180.0 / kPi;
}

// The difference of two headings, wrapped into -180..180.
double HeadingGap(double a, double b)
{
    double d = std::fmod(a - b, 360.0);
    if (d > 180.0)
        d -= 360.0;
    if (d < -180.0)
        d += 360.0;
    return d;
}

void ExpectNear(const CDoubleVector& expected, const CDoubleVector& actual, double tolerance, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what << " x";
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what << " y";
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what << " z";
}

class LivingMoveEventTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWorld();
        CObjPartsManager::GetInstance()->LoadStageDefine(TARVIN_FIXTURES "/entity/move/obj_define.txt");
        WriteBytes(folder.path + "/stage.map",
                   ReadBytes(TARVIN_FIXTURES "/entity/move/stage.map") +
                       "[Profile], \"pullcrate\", \"crate\", [Position], 26, 1, 20, [Movable], FALSE, TRUE, \r\n");
        CCompositeField::GetInstance()->LoadObjectFile((folder.path + "/stage.map").c_str());
        ASSERT_NE(nullptr, CCompositeField::GetInstance()->FindObject("pullcrate"));
        ASSERT_TRUE(CFieldMaterialManager::GetInstance()->Load(TARVIN_FIXTURES "/entity/move/fieldmaterial.txt"));
        CCheat* cheat = CCheat::GetInstance();
        for (int id : kSwitches)
            m_switches.push_back(cheat->GetValue(id));
        cheat->SetValue(CheatId::GRAVITYFACTOR, 100);
        cheat->SetValue(CheatId::MAXSLIPPOWER, 30);
        cheat->SetValue(CheatId::GRIPFACTOR, 100);
        cheat->SetValue(CheatId::CRIFFHANGDISTANCE, 37);
        CStateManager::GetInstance()->SetState("CamOn", "TRUE");
        CStateManager::GetInstance()->SetState("CamOff", "FALSE");
        // Looking along +z, so the camera's frame is neither the world's nor the living's.
        LookAlong(CDoubleVector(0, -0.4, 1));
    }
    void TearDown() override
    {
        ResetGameSingletons();
        for (size_t i = 0; i < m_switches.size(); ++i)
            CCheat::GetInstance()->SetValue(kSwitches[i], m_switches[i]);
        ResetWorld();
    }

    static void LookAlong(const CDoubleVector& direction)
    {
        CCamera* camera = CCamera::GetInstance();
        camera->SetLookAt(CDoubleVector(20, 1, 20));
        camera->SetEye(CDoubleVector(20, 1, 20) - direction * 10.0);
    }

    // A type "Mover" with one action "RowN" for each line, whose one control runs the line.
    // The file is read, and written back unchanged.
    void LoadLines(const std::vector<std::string>& lines)
    {
        std::string text = "\"Mover\"\r\n\"\"\r\n\"\"\r\n"
                           "ACTION:\r\n\"ActionNone\"\r\n\"Stand\"\r\n\"\"\r\n\"ActionIdle\"\r\n----- end of action.\r\n"
                           "ACTION:\r\n\"ActionIdle\"\r\n\"Stand\"\r\n\"\"\r\n\"ActionIdle\"\r\n----- end of action.\r\n";
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string name = "Row" + std::to_string(i);
            text += "ACTION:\r\n\"" + name + "\"\r\n\"Stand\"\r\n\"\"\r\n\"" + name + "\"\r\n" +
                    "CONTROL:\r\n\"move\"\r\n\"\"\r\nCONDITION:\r\nEVENT:\r\n" + lines[i] + "\r\n" +
                    "----- end of control.\r\n----- end of action.\r\n";
        }
        text += "----- end of entity.\r\n";
        const std::string path = folder.path + "/living.txt";
        WriteBytes(path, text);
        CLivingManager::GetInstance()->LoadFrom(path.c_str());
        ASSERT_NE(nullptr, CLivingManager::GetInstance()->FindByName("Mover"));
        const std::string written = folder.path + "/written.txt";
        ASSERT_TRUE(CLivingManager::GetInstance()->Save(written.c_str()));
        EXPECT_EQ(ReadBytes(written), text) << "written back unchanged";
    }

    // A living of "Mover" born at `at` facing `heading`, in action "RowN", with `inertia`
    // and the floor under it probed (its normal and material recorded).
    static CEntityLiving* Born(const char* name, const CDoubleVector& at, double heading, int row,
                               const CDoubleVector& inertia)
    {
        char line[256];
        std::snprintf(line, sizeof line,
                      "<Living>, [Born], %s, %.17g, %.17g, %.17g, [EntityCollision], -0.25, 0, -0.25, 0.5, 1, 0.5, "
                      "[LivingType], Mover",
                      name, at.x, at.y, at.z);
        CStringArray fields;
        SplitFields(line, fields, ",", TRUE);
        CEvent* event = CreateEvent(fields[0]);
        event->SetText(GetCommandTextAfterTag(line));
        event->Execute(kFrame);
        delete event;
        auto* living = dynamic_cast<CEntityLiving*>(CEntityManager::GetInstance()->FindEntity(name));
        if (living == nullptr)
            return nullptr;
        D3DXMATRIX turn;
        D3DXMatrixRotationY(&turn, static_cast<float>((heading + 180.0) * kPi / 180.0));
        living->SetMatrix(turn);
        living->GetActionLiving().SetAction(("Row" + std::to_string(row)).c_str());
        living->SetInertia(inertia);
        living->IsGround();
        return living;
    }

    // One frame of the living's current action's controls; the line must have gone on.
    static void RunControls(CEntityLiving& living, float dt)
    {
        CActionLiving& runner = living.GetActionLiving();
        CLivingAction* action = runner.GetLivingDefine().FindAction(runner.GetActionName());
        ASSERT_NE(action, nullptr);
        action->RunControls(dt);
        const CLivingActionControl& control = *action->GetControl(0);
        EXPECT_TRUE(control.IsTriggered());
        EXPECT_EQ(control.GetEventCursor(), 1) << "the line goes on";
    }

    static void Clear()
    {
        CEntityManager::GetInstance()->RemoveAll();
        CEntityManager::GetInstance()->DeletePending();
    }

    static constexpr int kSwitches[] = {CheatId::GRAVITYFACTOR, CheatId::MAXSLIPPOWER, CheatId::GRIPFACTOR,
                                            CheatId::CRIFFHANGDISTANCE};
    std::vector<int> m_switches;
    TempFolder folder;
};

// What a line leaves: inertia, position (world units) and heading.
struct Outcome {
    CDoubleVector inertia;
    CDoubleVector position;
    double heading;
};

TEST_F(LivingMoveEventTest, KeywordsAtAFrameAndAtTimeStepZero)
{
    // In the living's own frame at heading -90, (x, y, z) becomes (z, y, -x); in the
    // camera's, looking along +z, (-x, y, -z).
    const CDoubleVector open(20, 1, 20);
    struct Row {
        const char* line;
        CDoubleVector at;
        double heading;
        CDoubleVector inertia;
        Outcome frame;   // dt = 1/60
        Outcome still;   // dt = 0
    };
    const Row rows[] = {
        // (1, 5, -2) in the living's frame.
        {"<Move>, [Inertia], 1, 5, -2", open, -90, {7, 7, 7},
         {{-2, 5, -1}, open, -90}, {{-2, 5, -1}, open, -90}},
        // ... in the camera's, by a mission-state flag.
        {"<Move>, [Inertia], 1, 5, -2, CamOn", open, -90, {7, 7, 7},
         {{-1, 5, 2}, open, -90}, {{-1, 5, 2}, open, -90}},
        {"<Move>, [Inertia], 1, 5, -2, CamOff", open, -90, {7, 7, 7},
         {{-2, 5, -1}, open, -90}, {{-2, 5, -1}, open, -90}},
        {"<Move>, [Inertia], 1, 5, -2, NoSuchFlag", open, -90, {7, 7, 7},
         {{-2, 5, -1}, open, -90}, {{-2, 5, -1}, open, -90}},
        {"<Move>, [Inertia], 1, 5", open, -90, {7, 7, 7},
         {{7, 7, 7}, open, -90}, {{7, 7, 7}, open, -90}},
        // The flag is required.
        {"<Move>, [InertiaEx], 1, 5, -2", open, -90, {7, 7, 7},
         {{7, 7, 7}, open, -90}, {{7, 7, 7}, open, -90}},
        {"<Move>, [InertiaEx], 1, 5, -2, CamOn", open, -90, {7, 7, 7},
         {{-1, 5, 2}, open, -90}, {{-1, 5, 2}, open, -90}},
        // (1, 0, -2) turned; y kept.
        {"<Move>, [InertiaXZ], 1, -2", open, -90, {7, 7, 7},
         {{-2, 7, -1}, open, -90}, {{-2, 7, -1}, open, -90}},
        {"<Move>, [InertiaXZ], 1, -2, CamOn", open, -90, {7, 7, 7},
         {{-1, 7, 2}, open, -90}, {{-1, 7, 2}, open, -90}},
        {"<Move>, [InertiaY], 5", open, -90, {7, 7, 7},
         {{7, 5, 7}, open, -90}, {{7, 5, 7}, open, -90}},
        // LivingState "Lift" is 2.5; a text that is no number reads 0.
        {"<Move>, [InertiaY], Lift", open, -90, {7, 7, 7},
         {{7, 2.5, 7}, open, -90}, {{7, 2.5, 7}, open, -90}},
        {"<Move>, [InertiaY], up", open, -90, {7, 7, 7},
         {{7, 0, 7}, open, -90}, {{7, 0, 7}, open, -90}},
        // Keywords are case-sensitive.
        {"<Move>, [inertiaY], 5", open, -90, {7, 7, 7},
         {{7, 7, 7}, open, -90}, {{7, 7, 7}, open, -90}},
        // (0, 6, -60) is (-60, 6, 0); times 1/60 it adds (-1, 0.1, 0).
        {"<Move>, [AddInertia], 0, 6, -60", open, -90, {1, 0, 0},
         {{0, 0.1, 0}, open, -90}, {{1, 0, 0}, open, -90}},
        // In the camera's frame (0, 0, 60), times 1/60.
        {"<Move>, [AddInertia], 0, 0, -60, CamOn", open, -90, {0, 0, 0},
         {{0, 0, 1}, open, -90}, {{0, 0, 0}, open, -90}},
        // (0, 3, -4) is (-4, 3, 0), whatever the time step.
        {"<Move>, [AddInertiaConstant], 0, 3, -4", open, -90, {1, 0, 0},
         {{-3, 3, 0}, open, -90}, {{-3, 3, 0}, open, -90}},
        // (-40, 0, 0) is held to a length of 30.
        {"<Move>, [AddInertiaConstant], 0, 0, -40", open, -90, {0, 0, 0},
         {{-30, 0, 0}, open, -90}, {{-30, 0, 0}, open, -90}},
        // -30 x 1/60.
        {"<Move>, [Gravity]", open, -90, {1, 0, 0},
         {{1, -0.5, 0}, open, -90}, {{1, 0, 0}, open, -90}},
        // Grass grips 2: the length 5 becomes 5 - 2/60, so (3, 0, 4) x (1 - 0.4/60).
        {"<Move>, [Grip]", open, -90, {3, 0, 4},
         {{3 * (1 - 0.4 / 60), 0, 4 * (1 - 0.4 / 60)}, open, -90}, {{3, 0, 4}, open, -90}},
        // 90 degrees a second: 1.5 in a frame.
        {"<Move>, [Turn], 90", open, -90, {0, 0, 0},
         {{0, 0, 0}, open, -88.5}, {{0, 0, 0}, open, -90}},
        // The camera's heading is 0; 90 left, of which the share 6 x 1/60 = 0.1 turns.
        {"<Move>, [TurnToScreen], 0, 6", open, -90, {0, 0, 0},
         {{0, 0, 0}, open, -81}, {{0, 0, 0}, open, -90}},
        // 100 x 1/60 is more than all: the whole way to 0 + 45.
        {"<Move>, [TurnToScreen], 45, 100", open, -90, {0, 0, 0},
         {{0, 0, 0}, open, 45}, {{0, 0, 0}, open, -90}},
        // The crate's centre (14.5, 1.5, 14.5) from the living's (20, 1.5, 20): heading -135.
        {"<Move>, [TurnToTarget], crate, 0, 100", open, -90, {0, 0, 0},
         {{0, 0, 0}, open, -135}, {{0, 0, 0}, open, -90}},
        // LivingState "Aim" names the crate; -135 + 30 is 75 away from -90, 0.1 of it.
        {"<Move>, [TurnToTarget], Aim, 30, 6", open, -90, {0, 0, 0},
         {{0, 0, 0}, open, -91.5}, {{0, 0, 0}, open, -90}},
        // Nothing of that name: no turn.
        {"<Move>, [TurnToTarget], nobody, 0, 100", open, -90, {0, 0, 0},
         {{0, 0, 0}, open, -90}, {{0, 0, 0}, open, -90}},
        // Under the floor (its bottom at y 0): up against it, within the step height 0.375.
        {"<Move>, [BarrierFreeUp]", {6, -1.3, 20}, -90, {0, 0, 0},
         {{0, 0, 0}, {6, -1, 20}, -90}, {{0, 0, 0}, {6, -1, 20}, -90}},
        {"<Move>, [BarrierFreeDown]", {20, 1.2, 20}, -90, {0, 0, 0},
         {{0, 0, 0}, open, -90}, {{0, 0, 0}, open, -90}},
        // Facing the wall's back face 0.35 ahead: 15/16 of the way.
        {"<Move>, [BarrierFreeFore]", {6, 1, 6.6}, 180, {0, 0, 0},
         {{0, 0, 0}, {6, 1, 6.6 - 0.35 * 0.9375}, 180}, {{0, 0, 0}, {6, 1, 6.6 - 0.35 * 0.9375}, 180}},
        // Falling by the wall (top y 4), facing it 0.15 away: against it, the head (one box
        // height up) level with the top.
        {"<Move>, [HangPointDown]", {6, 3.5, 4.6}, 0, {0, 0, 0},
         {{0, 0, 0}, {6, 3, 4.75}, 0}, {{0, 0, 0}, {6, 3, 4.75}, 0}},
        // Hanging there: up by the box height, one box width on, down onto the top.
        {"<Move>, [CriffUp]", {6, 3, 4.75}, 0, {0, 0, 0},
         {{0, 0, 0}, {6, 4, 5.25}, 0}, {{0, 0, 0}, {6, 4, 5.25}, 0}},
        // Deep in the pool: it rises at 2.5.
        {"<Move>, [WaterBuoyancy], 0.5, 2.5", {32, 1, 32}, -90, {0, 0, 0},
         {{0, 2.5, 0}, {32, 1, 32}, -90}, {{0, 2.5, 0}, {32, 1, 32}, -90}},
        // Before the wall, askew to it: it faces the wall (+z).
        {"<Move>, [ReflectWallPosture]", {6, 1, 4.6}, -18, {0, 0, 0},
         {{0, 0, 0}, {6, 1, 4.6}, 0}, {{0, 0, 0}, {6, 1, 4.6}, 0}},
        // Falling into the ice (normal N = (0, 2, -1) / sqrt(5)): the slide S is the fall
        // projected onto the slope, (0, -1, -2), kept 0.512 off it along N:
        // (0, -0.54205, -2.22898); U = S / 2.29394 = (0, -0.236297, -0.971692) is pushed by
        // U x (U.y x -30 / 60) = (0, -0.0279183, -0.114805).
        {"<Move>, [ReflectSlip]", {4, 2.05, 16}, 0, {0, -5, 0},
         {{0, -5.0279183, -0.114805}, {4, 2.05, 16}, 0}, {{0, -5, 0}, {4, 2.05, 16}, 0}},
        {"<Move>, [InertiaReflectFloor]", open, -90, {7, 7, 7},
         {{7, 7, 7}, open, -90}, {{7, 7, 7}, open, -90}},
        {"<Move>, [SetPosition], 1, 2, 3", open, -90, {0, 0, 0},
         {{0, 0, 0}, {1, 2, 3}, -90}, {{0, 0, 0}, {1, 2, 3}, -90}},
        // Along the floor normal (0, 1, 0); LivingState "Jump" is 6.
        {"<Move>, [ReflectSlopeJump], 4", open, -90, {1, 0, 0},
         {{1, 4, 0}, open, -90}, {{1, 4, 0}, open, -90}},
        {"<Move>, [ReflectSlopeJump], Jump", open, -90, {1, 0, 0},
         {{1, 6, 0}, open, -90}, {{1, 6, 0}, open, -90}},
    };
    std::vector<std::string> lines;
    for (const Row& row : rows)
        lines.push_back(row.line);
    LoadLines(lines);

    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        for (const float dt : {kFrame, 0.0f}) {
            SCOPED_TRACE(std::string(row.line) + (dt > 0.0f ? " at 1/60" : " at 0"));
            CEntityLiving* living = Born("mover", row.at, row.heading, static_cast<int>(i), row.inertia);
            ASSERT_NE(living, nullptr);
            living->SetState("Lift", "2.5");
            living->SetState("Aim", "crate");
            living->SetState("Jump", "6");
            RunControls(*living, dt);
            const Outcome& expected = dt > 0.0f ? row.frame : row.still;
            ExpectNear(expected.inertia, living->GetInertia(), 1e-4, "inertia");
            ExpectNear(expected.position, living->GetPosition(), 1e-3, "position");
            EXPECT_NEAR(HeadingGap(HeadingOf(living->GetDirection()), expected.heading), 0.0, 1e-3) << "heading";
            Clear();
        }
    }
}

TEST_F(LivingMoveEventTest, TheCameraFrameTurnsForwardIntoTheViewingDirection)
{
    const double s = std::sqrt(0.5);
    struct Row {
        const char* what;
        CDoubleVector look;
        CDoubleVector forward;   // (0, 0, -1) turned
        CDoubleVector side;      // (1, 5, 0) turned: y kept
    };
    const Row rows[] = {
        {"looking along -z", {0, -0.4, -1}, {0, 0, -1}, {1, 5, 0}},
        {"looking along +z", {0, -0.4, 1}, {0, 0, 1}, {-1, 5, 0}},
        {"looking along +x", {1, -0.4, 0}, {1, 0, 0}, {0, 5, 1}},
        {"looking along -x", {-1, -0.4, 0}, {-1, 0, 0}, {0, 5, -1}},
        {"looking along +x and -z", {1, 0, -1}, {s, 0, -s}, {s, 5, s}},
        // No horizontal direction: heading 90, as if looking along +x.
        {"looking straight down", {0, -1, 0}, {1, 0, 0}, {0, 5, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LookAlong(row.look);
        CDoubleVector forward(0, 0, -1);
        CEventLivingMove::ToCameraFrame(&forward);
        ExpectNear(row.forward, forward, 1e-5, "forward");
        CDoubleVector side(1, 5, 0);
        CEventLivingMove::ToCameraFrame(&side);
        ExpectNear(row.side, side, 1e-5, "side");
    }

    // A living's line: looking straight down it runs and turns towards +x.
    LoadLines({"<Move>, [InertiaXZ], 0, -3, CamOn", "<Move>, [TurnToScreen], 0, 100"});
    LookAlong(CDoubleVector(0, -1, 0));
    CEntityLiving* runner = Born("runner", {20, 1, 20}, 180, 0, {0, 0, 0});
    ASSERT_NE(runner, nullptr);
    RunControls(*runner, kFrame);
    ExpectNear(CDoubleVector(3, 0, 0), runner->GetInertia(), 1e-5, "inertia");
    CEntityLiving* turner = Born("turner", {22, 1, 20}, 180, 1, {0, 0, 0});
    ASSERT_NE(turner, nullptr);
    RunControls(*turner, kFrame);
    EXPECT_NEAR(HeadingGap(HeadingOf(turner->GetDirection()), 90.0), 0.0, 1e-3);
}

TEST_F(LivingMoveEventTest, TheGroundDriveGripsOrSlipsByTheFloorMaterial)
{
    // Facing -z (heading 180), so the drive (x, z) is the world's.
    struct Row {
        const char* what;
        const char* line;
        float grassGrip;       // the floor's GripFactor
        CDoubleVector at;
        CDoubleVector inertia;
        float dt;
        CDoubleVector expected;
        float clockGain;       // the animation clock's gain beyond its own frame
    };
    const CDoubleVector grass(20, 1, 20);
    const char* const drive = "<Move>, [AddInertiaConstantGroundXZ], 0, -6";
    const Row rows[] = {
        {"a gripping floor: the drive is the horizontal inertia", drive, 10, grass, {1, 2, 3}, kFrame, {0, 2, -6}, 0},
        {"... also at time step 0", drive, 10, grass, {1, 2, 3}, 0, {0, 2, -6}, 0},
        // The rocky slope has no material.
        {"a floor of no material grips", drive, 2, {10, 2.05, 16}, {1, 2, 3}, kFrame, {0, 2, -6}, 0},
        // g = 0.2: (0, 0, -6) x 0.2 / 60 is added; the clock gains (1 - 0.2) / 60.
        {"a slippery floor adds a share", drive, 2, grass, {0, 2, 0}, kFrame, {0, 2, -0.02}, 0.8f / 60},
        {"... moving slower the same way", drive, 2, grass, {0, 0, -3}, kFrame, {0, 0, -3.02}, 0.8f / 60},
        {"... moving the other way", drive, 2, grass, {0, 0, 8}, kFrame, {0, 0, 7.98}, 0.8f / 60},
        {"... never where it moves faster already", drive, 2, grass, {0, 0, -8}, kFrame, {0, 0, -8}, 0.8f / 60},
        // x: 6 is slower than 9, no drive; z: -6 adds -0.02.
        {"... each axis on its own", "<Move>, [AddInertiaConstantGroundXZ], 6, -6", 2, grass, {9, 0, -3}, kFrame,
         {9, 0, -3.02}, 0.8f / 60},
        {"... nothing at time step 0", drive, 2, grass, {0, 2, 0}, 0, {0, 2, 0}, 0},
    };
    std::vector<std::string> lines;
    for (const Row& row : rows)
        lines.push_back(row.line);
    LoadLines(lines);
    CFieldMaterial* grassMaterial = CFieldMaterialManager::GetInstance()->FindMaterial("Grass");
    ASSERT_NE(grassMaterial, nullptr);

    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.what);
        grassMaterial->SetGripFactor(row.grassGrip);
        CEntityLiving* living = Born("mover", row.at, 180, static_cast<int>(i), row.inertia);
        ASSERT_NE(living, nullptr);
        CActionLiving& runner = living->GetActionLiving();
        runner.SetAnimationClock(1.0f);
        RunControls(*living, row.dt);
        ExpectNear(row.expected, living->GetInertia(), 1e-5, "inertia");
        EXPECT_NEAR(runner.GetAnimationClock(), 1.0f + row.clockGain, 1e-6);
        Clear();
    }
}

TEST_F(LivingMoveEventTest, GripBrakesButNeverReverses)
{
    struct Row {
        const char* what;
        CDoubleVector at;
        int gripSwitch;   // percent
        CDoubleVector inertia;
        float dt;
        CDoubleVector expected;
        int gripSign;     // of the grip the living has there
    };
    const Row rows[] = {
        // Grip 2 x 1000: the length 5 loses 20 / 60.
        {"brakes by grip and time", {20, 1, 20}, 1000, {3, 0, 4}, kFrame, {3 * (1 - 4.0 / 60), 0, 4 * (1 - 4.0 / 60)}, 1},
        // Grip 2000 would take 33 from 5: it stops, no further.
        {"a large grip stops it", {20, 1, 20}, 100000, {3, 0, 4}, kFrame, {0, 0, 0}, 1},
        {"at time step 0 it keeps it", {20, 1, 20}, 100000, {3, 0, 4}, 0, {3, 0, 4}, 1},
        // No floor under it: no grip.
        {"in the air nothing brakes", {20, 3, 20}, 100, {3, 0, 4}, kFrame, {3, 0, 4}, 0},
        // Falling onto the ice it slides, and the grip is negative: the share is held to 1.
        {"sliding on ice it keeps it", {4, 2.05, 16}, 100, {0, -5, 0}, kFrame, {0, -5, 0}, -1},
    };
    LoadLines({"<Move>, [Grip]"});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CCheat::GetInstance()->SetValue(CheatId::GRIPFACTOR, row.gripSwitch);
        CEntityLiving* living = Born("mover", row.at, 0, 0, row.inertia);
        ASSERT_NE(living, nullptr);
        const double grip = living->GetGrip();
        EXPECT_EQ((grip > 0.0) - (grip < 0.0), row.gripSign) << grip;
        RunControls(*living, row.dt);
        ExpectNear(row.expected, living->GetInertia(), 1e-6, "inertia");
        Clear();
    }
}

TEST_F(LivingMoveEventTest, AnEntityOfTheNameWinsOverAPlacedObject)
{
    LoadLines({"<Move>, [TurnToTarget], crate, 0, 100"});
    CEntityLiving* living = Born("mover", {20, 1, 20}, -90, 0, {0, 0, 0});
    ASSERT_NE(living, nullptr);
    // A living named "crate" east of it: heading 90 (the placed crate lies at -135).
    ASSERT_NE(Born("crate", {25, 1, 20}, 0, 0, {0, 0, 0}), nullptr);
    RunControls(*living, kFrame);
    EXPECT_NEAR(HeadingGap(HeadingOf(living->GetDirection()), 90.0), 0.0, 1e-3);
}

TEST_F(LivingMoveEventTest, SetPositionFilesTheLivingAgainInTheObjectTree)
{
    LoadLines({"<Move>, [SetPosition], 1, 2, 3"});
    CEntityLiving* living = Born("mover", {20, 1, 20}, 0, 0, {0, 0, 0});
    ASSERT_NE(living, nullptr);
    CCompositeField* before = living->GetField();
    ASSERT_NE(before, nullptr);
    RunControls(*living, 0.0f);
    EXPECT_EQ(living->GetFixedPosition(), CDoubleVector(4096, 8192, 12288));
    CCompositeField* after = living->GetField();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before) << "the stage's tree holds the two places in different nodes";
    auto holds = [&](const CCompositeField* node) {
        const std::list<CEntity*>& list = node->GetEntities();
        return std::find(list.begin(), list.end(), living) != list.end();
    };
    EXPECT_TRUE(holds(after));
    EXPECT_FALSE(holds(before));
}

TEST_F(LivingMoveEventTest, PushAndPullMoveCrates)
{
    // Facing +z right before a crate's near face (z 14 and z 20) and within reach of it.
    struct Row {
        const char* what;
        const char* line;
        CDoubleVector at;
        const char* crate;
        CDoubleVector inertia;
        float dt;
        CDoubleVector move;   // of the crate
    };
    const Row rows[] = {
        // The inertia times 1/60; the x too small to count.
        {"push", "<Move>, [Push]", {14.5, 1, 13.7}, "crate", {0.0001, 0, 3}, kFrame, {0, 0, 0.05}},
        {"push at time step 0", "<Move>, [Push]", {14.5, 1, 13.7}, "crate", {0.0001, 0, 3}, 0, {0, 0, 0}},
        {"the push crate cannot be pulled", "<Move>, [Pull]", {14.5, 1, 13.7}, "crate", {0, 0, 3}, kFrame, {0, 0, 0}},
        // Towards the living by its width / 8, whatever the time step.
        {"pull", "<Move>, [Pull]", {26.5, 1, 19.64}, "pullcrate", {0, 0, 0}, kFrame, {0, 0, -0.0625}},
        {"pull at time step 0", "<Move>, [Pull]", {26.5, 1, 19.64}, "pullcrate", {0, 0, 0}, 0, {0, 0, -0.0625}},
        {"the pull crate cannot be pushed", "<Move>, [Push]", {26.5, 1, 19.64}, "pullcrate", {0, 0, 3}, kFrame,
         {0, 0, 0}},
    };
    std::vector<std::string> lines;
    for (const Row& row : rows)
        lines.push_back(row.line);
    LoadLines(lines);
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.what);
        CObjParts* crate = CCompositeField::GetInstance()->FindObject(row.crate);
        ASSERT_NE(crate, nullptr);
        const CDoubleVector start = crate->GetCollisionMin();
        CEntityLiving* living = Born("mover", row.at, 0, static_cast<int>(i), row.inertia);
        ASSERT_NE(living, nullptr);
        RunControls(*living, row.dt);
        ExpectNear(start + row.move, crate->GetCollisionMin(), 1e-6, "crate");
        crate->MoveBy(start - crate->GetCollisionMin(), "Force");
        Clear();
    }
}

TEST_F(LivingMoveEventTest, FlagsTakeAMissionStateFlag)
{
    enum Flag { SlipFall, FixY, Fix };
    struct Row {
        const char* line;
        Flag flag;
        bool before;
        bool after;
    };
    const Row rows[] = {
        {"<Move>, [ReflectSlipFall], TRUE", SlipFall, false, true},
        {"<Move>, [ReflectSlipFall], CamOn", SlipFall, false, true},
        {"<Move>, [ReflectSlipFall], FALSE", SlipFall, true, false},
        {"<Move>, [ReflectSlipFall], NoSuchFlag", SlipFall, true, false},
        {"<Move>, [ReflectSlipFall]", SlipFall, true, true},
        {"<Move>, [FixYPosture], CamOn", FixY, false, true},
        {"<Move>, [FixYPosture], CamOff", FixY, true, false},
        {"<Move>, [FixYPosture]", FixY, true, true},
        {"<Move>, [FixPosture], TRUE", Fix, false, true},
        {"<Move>, [FixPosture], true", Fix, false, true},
        {"<Move>, [FixPosture], CamOff", Fix, true, false},
        {"<Move>, [FixPosture]", Fix, true, true},
    };
    std::vector<std::string> lines;
    for (const Row& row : rows)
        lines.push_back(row.line);
    LoadLines(lines);
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.line);
        CEntityLiving* living = Born("mover", {20, 1, 20}, 0, static_cast<int>(i), {0, 0, 0});
        ASSERT_NE(living, nullptr);
        auto value = [&]() -> DWORD {
            switch (row.flag) {
            case SlipFall:
                return living->GetSlipFallReflection();
            case FixY:
                return static_cast<DWORD>(living->IsFixYPosture());
            case Fix:
                return static_cast<DWORD>(living->IsFixPosture());
            }
            return 0;
        };
        living->SetSlipFallReflection(row.flag == SlipFall && row.before ? 1 : 0);
        living->SetFixYPosture(row.flag == FixY && row.before ? TRUE : FALSE);
        living->SetFixPosture(row.flag == Fix && row.before ? TRUE : FALSE);
        RunControls(*living, kFrame);
        EXPECT_EQ(value(), row.after ? 1u : 0u);
        Clear();
    }
}

TEST_F(LivingMoveEventTest, WithoutAnOwnerALineGoesOnAndDoesNothing)
{
    CEventLivingMove event;
    event.SetText("[SetPosition], 1, 2, 3");
    EXPECT_EQ(event.ExecuteLiving(kFrame, nullptr), 1);
}

}  // namespace
