// The player's camera: a living born on a small stage (a floor with its top at y = 0 and
// walls placed per case) steers the camera through CCamera::UpdateTarget, and the camera
// moves its eye towards those targets in its own FrameMove, as the play frame does. The
// chase camera behind the living and its push in front of walls, the path follow trailing
// the living and walking to a fixed camera, the cockpit view turned by the action slots,
// the reset behind the living that the follow-type switch asks for, and the mission line
// that hands the camera to a living. Expected positions are worked by hand beside each row.

#include "entity/CEntityLiving.h"

#include "core/DataLine.h"
#include "core/MathUtil.h"
#include "engine/CCheat.h"
#include "engine/CEvent.h"
#include "engine/CInput.h"
#include "entity/CEntityManager.h"
#include "entity/CLivingManager.h"
#include "mission/ScriptCommandFactory.h"
#include "render/CCamera.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/world/FieldTestSupport.h"
#include "world/CCollision.h"
#include "world/CCompositeField.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace field_test;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kPi = 3.14159265358979323846;

const char* const kLivingText =
    "\"Stander\"\r\n\"\"\r\n\"\"\r\n"
    "ACTION:\r\n\"ActionNone\"\r\n\"Stand\"\r\n\"\"\r\n\"ActionIdle\"\r\n----- end of action.\r\n"
    "ACTION:\r\n\"ActionIdle\"\r\n\"Stand\"\r\n\"\"\r\n\"ActionIdle\"\r\n----- end of action.\r\n"
    "----- end of entity.\r\n";

// The living stands at (10, 0, 10) with a box 0.5 wide and deep and 1 high: its centre is
// (10, 0.5, 10).
const CDoubleVector kStand(10, 0, 10);
const CDoubleVector kCentre(10, 0.5, 10);

void ExpectPoint(const CDoubleVector& actual, const CDoubleVector& expected, double tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

CDoubleVector Unit(CDoubleVector v)
{
    const double length = DoubleVectorLength(v);
    return length > 0 ? v / length : v;
}

double Dot(const CDoubleVector& a, const CDoubleVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

class LivingCameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWorld();
        AddDefine("floor", CDoubleVector(0, -1, 0), CDoubleVector(40, 1, 40));
        // A wall 20 wide, 10 high and half a unit deep; its near face is where it is placed.
        AddDefine("wall_x", CDoubleVector(0, 0, 0), CDoubleVector(20, 10, 0.5));
        Add("floor", "floor", 0, 0, 0);
        WriteBytes(m_folder.path + "/living.txt", kLivingText);
        CLivingManager::GetInstance()->LoadFrom((m_folder.path + "/living.txt").c_str());
        for (int id : {CheatId::MANUALCAMERA, CheatId::COCKPITVIEW})
            Switch(id, FALSE, CCheat::GetInstance()->GetValue(id));
        Switch(CheatId::CAMERAFOLLOWTYPE, TRUE, 0);
        Switch(CheatId::CAMERAFOLLOWDISTANCE, TRUE, 300);
        Switch(CheatId::CAMERAFOLLOWEYEHEIGHT, TRUE, 50);
        Switch(CheatId::CAMERAFOLLOWLOOKATHEIGHT, TRUE, 50);
        Switch(CheatId::CAMERAWALLHITEYEHEIGHT, TRUE, 100);
        Switch(CheatId::CAMERAWALLHITLOOKATHEIGHT, TRUE, 50);

        m_camera = CCamera::GetInstance();
        m_camera->SetTargetEntity("");
        m_camera->SetTargetMode(0);
        m_camera->Reset();
        m_camera->SetMoveType(CCamera::kMoveUniform);
        m_camera->SetSpeed(10.0f, 10.0f);

        m_living = Born("hero", kStand);
        ASSERT_NE(m_living, nullptr);
        m_living->SetPlayer(TRUE);
    }
    void TearDown() override
    {
        for (BYTE slot : {ActionSlot::FORE, ActionSlot::BACK, ActionSlot::LEFT, ActionSlot::RIGHT})
            SetActionDown(slot, 0);
        m_camera->SetTargetEntity("");
        m_camera->SetTargetMode(0);
        m_camera->SetFixedCamera(FALSE, CDoubleVector());
        m_camera->Reset();
        CCheat* cheat = CCheat::GetInstance();
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            cheat->SetEnabled(it->id, it->enabled);
            cheat->SetValue(it->id, it->value);
        }
        ResetGameSingletons();
        ResetWorld();
    }

    void Switch(int id, BOOL enabled, int value)
    {
        CCheat* cheat = CCheat::GetInstance();
        m_saved.push_back({id, cheat->IsEnabled(id), cheat->GetValue(id)});
        cheat->SetEnabled(id, enabled);
        cheat->SetValue(id, value);
    }

    // A mission line run once, as a script runs it.
    static void RunLine(const char* line)
    {
        CStringArray fields;
        SplitFields(line, fields, ",", TRUE);
        CEvent* event = CreateEvent(fields[0]);
        ASSERT_NE(event, nullptr) << line;
        event->SetText(GetCommandTextAfterTag(line));
        event->Execute(kFrame);
        delete event;
    }

    static CEntityLiving* Born(const char* name, const CDoubleVector& at)
    {
        char line[256];
        std::snprintf(line, sizeof line,
                      "<Living>, [Born], %s, %g, %g, %g, [EntityCollision], -0.25, 0, -0.25, 0.5, 1, 0.5, "
                      "[LivingType], Stander",
                      name, at.x, at.y, at.z);
        RunLine(line);
        return dynamic_cast<CEntityLiving*>(CEntityManager::GetInstance()->FindEntity(name));
    }

    // Turns the living about the vertical axis: 0 faces -z, 90 faces -x.
    void Face(double degrees)
    {
        D3DXMATRIX turn;
        D3DXMatrixRotationY(&turn, static_cast<float>(degrees * kPi / 180.0));
        m_living->SetMatrix(turn);
    }

    // The camera follows the living in the entity-steered mode; its path starts at the eye.
    void Follow(const CDoubleVector& eye, const CDoubleVector& lookAt)
    {
        m_camera->SetEye(eye);
        m_camera->SetTargetEye(eye);
        m_camera->SetLookAt(lookAt);
        m_camera->SetTargetLookAt(lookAt);
        m_camera->SetTargetEntity("hero");
        m_camera->SetTargetMode(1);
    }

    // One play frame: the entities, then the camera's targets and its move.
    void Frame()
    {
        CEntityManager::GetInstance()->FrameMove(kFrame);
        m_camera->UpdateTarget(kFrame);
        m_camera->FrameMove(kFrame);
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    // A wall across the z axis (x 0..20) whose near face is at z.
    static void WallAtZ(const char* name, double z) { Add(name, "wall_x", 0, 0, z); }

    void MoveLiving(const CDoubleVector& by)
    {
        m_living->SetFixedPosition(m_living->GetFixedPosition() + by * 4096.0);
    }

    struct Saved {
        int id;
        BOOL enabled;
        int value;
    };
    std::vector<Saved> m_saved;
    TempFolder m_folder;
    CCamera* m_camera = nullptr;
    CEntityLiving* m_living = nullptr;
};

// The chase camera sets targets 3 behind and 1 above the centre, looking at the centre
// raised by 0.5; a wall behind pulls the eye to 0.9 of the free move and raises eye and
// look-at by (1 - t) x 1.0 and (1 - t) x 0.5, t = (r - 0.2) / 0.8 for the free ratio r. The
// camera walks to the targets at its own speed: one frame of 10 units a second moves the
// eye 1/6 of a unit.
TEST_F(LivingCameraTest, ChaseCameraTargetsBehindTheLivingAndInFrontOfWalls)
{
    struct Row {
        const char* what;
        double facing;
        double wallRatio;   // free ratio where the wall stops the 0.125 cube; 0 for no wall
        CDoubleVector eye;  // target eye - centre
        CDoubleVector look; // target look-at - centre
    };
    const Row rows[] = {
        {"no wall", 0, 0, {0, 1, 3}, {0, 0.5, 0}},
        {"no wall, facing -x", 90, 0, {3, 1, 0}, {0, 0.5, 0}},
        // r 0.5: t 0.375; (0, 0.5, 1.5) x 0.9 raised by 0.625; look-at raised by 0.3125.
        {"a wall half-way", 0, 0.5, {0, 0.45 + 0.625, 1.35}, {0, 0.5 + 0.3125, 0}},
        // r 0.1: t 0, the full rise of 1.0 and 0.5.
        {"a wall at a tenth", 0, 0.1, {0, 0.09 + 1.0, 0.27}, {0, 1.0, 0}},
        // r 0.6: t 0.5.
        {"a wall at six tenths", 0, 0.6, {0, 0.54 + 0.5, 1.62}, {0, 0.75, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CCompositeField::GetInstance()->RemoveAll();
        Add("floor", "floor", 0, 0, 0);
        // The cube's front face (0.0625 ahead of the centre) meets the wall after r of the
        // move of 3 along z.
        if (row.wallRatio > 0)
            WallAtZ("wall", kCentre.z + 0.0625 + row.wallRatio * 3.0);
        Face(row.facing);
        const CDoubleVector start = kCentre + CDoubleVector(0, 0, -4);
        Follow(start, kCentre);

        Frame();
        ExpectPoint(m_camera->GetTargetEye(), kCentre + row.eye, 1e-3, "target eye");
        ExpectPoint(m_camera->GetTargetLookAt(), kCentre + row.look, 1e-3, "target look-at");
        // The eye is on its way, a sixth of a unit from where it was.
        EXPECT_NEAR(DoubleVectorLength(m_camera->GetEye() - start), 1.0 / 6.0, 1e-5);
        const CDoubleVector heading = Unit(m_camera->GetEye() - start);
        ExpectPoint(heading, Unit(kCentre + row.eye - start), 1e-4, "towards the target");
        EXPECT_FLOAT_EQ(m_living->GetFollowDistance(), 3.0f);
        EXPECT_FLOAT_EQ(m_living->GetFollowEyeHeight(), 0.5f);

        Frames(90);
        ExpectPoint(m_camera->GetEye(), kCentre + row.eye, 1e-3, "eye arrived");
        ExpectPoint(m_camera->GetLookAt(), kCentre + row.look, 1e-3, "look-at arrived");
    }
}

// The living walks 4 units along -z in 2 seconds: every frame the targets sit behind its
// new centre, and the eye, at 10 units a second, keeps up from behind.
TEST_F(LivingCameraTest, ChaseCameraFollowsAWalkingPlayer)
{
    Follow(kCentre + CDoubleVector(0, 1, 3), kCentre + CDoubleVector(0, 0.5, 0));
    for (int i = 0; i < 120; ++i) {
        MoveLiving(CDoubleVector(0, 0, -2.0 / 60.0));
        Frame();
        const CDoubleVector c = m_living->GetCenter();
        ExpectPoint(m_camera->GetTargetEye(), c + CDoubleVector(0, 1, 3), 1e-6, "target eye");
        ExpectPoint(m_camera->GetTargetLookAt(), c + CDoubleVector(0, 0.5, 0), 1e-6, "target look-at");
        ASSERT_GT(m_camera->GetEye().z, c.z + 2.9) << "frame " << i;
        ASSERT_LT(DoubleVectorLength(m_camera->GetEye() - m_camera->GetTargetEye()), 0.04) << "frame " << i;
    }
    EXPECT_NEAR(m_living->GetCenter().z, kCentre.z - 4.0, 1e-6);
    // The walk turned on the spot: the camera swings round behind the new facing.
    Face(90);
    Frames(60);
    ExpectPoint(m_camera->GetEye(), m_living->GetCenter() + CDoubleVector(3, 1, 0), 1e-3, "behind again");
}

// Under the manual camera nothing moves the targets; a living that is not the player only
// restarts its camera path at the eye.
TEST_F(LivingCameraTest, ManualCameraAndOtherLivingsLeaveTheTargets)
{
    const CDoubleVector eye(1, 2, 3);
    const CDoubleVector lookAt(4, 5, 6);
    for (const bool manual : {true, false}) {
        SCOPED_TRACE(manual ? "manual camera" : "not the player");
        CCheat::GetInstance()->SetEnabled(CheatId::MANUALCAMERA, manual ? TRUE : FALSE);
        m_living->SetPlayer(manual ? TRUE : FALSE);
        Follow(eye, lookAt);
        m_living->GetCameraPath().Reset();
        m_living->UpdateCamera(kFrame);
        ExpectPoint(m_camera->GetTargetEye(), eye, 0, "target eye");
        ExpectPoint(m_camera->GetTargetLookAt(), lookAt, 0, "target look-at");
        CSmoothPath& path = m_living->GetCameraPath();
        if (manual) {
            EXPECT_EQ(path.GetKeyCount(), 0);
        } else {
            ASSERT_EQ(path.GetKeyCount(), 2);
            ExpectPoint(path.GetKeyPosition(0), eye, 1e-6, "from the eye");
            ExpectPoint(path.GetKeyPosition(1), kCentre, 1e-6, "to the centre");
            EXPECT_EQ(path.GetMode(), CSmoothPath::kModeLinear);
        }
    }
}

// The trailing path follow: the eye stands while it is nearer than the follow distance
// (3), starts late and never speeds up by more than 0.25 x dt a frame; it moves along its
// path, never by more than the path step in a frame, and keeps up with the living.
TEST_F(LivingCameraTest, PathFollowTrailsAWalkingLiving)
{
    CCheat::GetInstance()->SetValue(CheatId::CAMERAFOLLOWTYPE, 1);
    Follow(kCentre + CDoubleVector(0, 1, 2), kCentre);
    double step = m_living->GetPathStep();
    CDoubleVector eye = m_camera->GetEye();
    bool rose = false;
    for (int i = 0; i < 120; ++i) {
        MoveLiving(CDoubleVector(0, 0, -2.0 / 60.0));
        CEntityManager::GetInstance()->FrameMove(kFrame);
        const double near = DoubleVectorLength(m_living->GetCenter() - m_camera->GetEye());
        m_camera->UpdateTarget(kFrame);
        m_camera->FrameMove(kFrame);
        const double now = m_living->GetPathStep();
        ASSERT_LE(now - step, 0.25 * kFrame + 1e-9) << "frame " << i;
        if (near < 3.0) {
            ASSERT_LE(now, step) << "frame " << i << ": the eye is " << near << " away";
        }
        rose = rose || now > step;
        ASSERT_LE(DoubleVectorLength(m_camera->GetEye() - eye), step + 1e-4) << "frame " << i;
        step = now;
        eye = m_camera->GetEye();
    }
    EXPECT_TRUE(rose);
    const CDoubleVector c = m_living->GetCenter();
    EXPECT_GT(eye.z, c.z) << "behind the living";
    EXPECT_GT(DoubleVectorLength(eye - c), 3.0) << "no nearer than the follow distance";
    EXPECT_LT(DoubleVectorLength(eye - c), 9.0) << "within three follow distances";
    EXPECT_GT(kCentre.z + 2.0 - eye.z, 0.5) << "the eye has come along";
    EXPECT_FLOAT_EQ(m_living->GetCameraTimer(), 1.0f);
}

// With a follow distance of 20 the living 15 from the eye calls for no step, unless a wall
// hides it: then the wanted step is 10 x dt, which the step reaches by 0.25 x dt a frame
// (in 40 frames) and keeps.
TEST_F(LivingCameraTest, PathFollowHurriesWhileTheLivingIsHidden)
{
    CCheat::GetInstance()->SetValue(CheatId::CAMERAFOLLOWTYPE, 1);
    CCheat::GetInstance()->SetValue(CheatId::CAMERAFOLLOWDISTANCE, 2000);
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "in sight");
        CCompositeField::GetInstance()->RemoveAll();
        Add("floor", "floor", 0, 0, 0);
        if (hidden)
            WallAtZ("wall", kCentre.z + 1.2);
        m_living->SetPathStep(0.0);
        Follow(kCentre + CDoubleVector(0, 0, 15), kCentre);
        for (int i = 1; i <= 60; ++i) {
            Frame();
            const double expected = hidden ? std::min(i * 0.25 * kFrame, 10.0 * kFrame) : 0.0;
            EXPECT_NEAR(m_living->GetPathStep(), expected, 1e-6) << "frame " << i;
        }
    }
}

// A wall that faces the living and that the eye sees through from behind (a one-sided wall
// piece) stands between eye and look-at: the path follow puts the eye, and its target, at
// the look-at point plus the free part of the way to the eye, in front of the wall.
TEST_F(LivingCameraTest, PathFollowPullsTheEyeInFrontOfAWall)
{
    CCheat::GetInstance()->SetValue(CheatId::CAMERAFOLLOWTYPE, 1);
    CObjPartsDefine* define = AddDefine("fore_wall", CDoubleVector(0, 0, 0), CDoubleVector(20, 10, 0.125));
    for (int side : {CCollision::kSwitchTop, CCollision::kSwitchBottom, CCollision::kSwitchRight,
                     CCollision::kSwitchLeft, CCollision::kSwitchBack})
        define->GetCollision()->SetSwitch(side, 0);
    Add("wall", "fore_wall", 0, 0, kCentre.z + 1.2);
    Follow(kCentre + CDoubleVector(0, 0, 2.5), kCentre);
    Frame();
    // The 0.125 cube swept from the look-at (the centre) stops with its face on the wall.
    ExpectPoint(m_camera->GetEye(), kCentre + CDoubleVector(0, 0, 1.2 - 0.0625), 1e-3, "eye");
    ExpectPoint(m_camera->GetTargetEye(), kCentre + CDoubleVector(0, 0, 1.2 - 0.0625), 1e-3, "target eye");
}

// With a fixed camera the eye walks from where it stands to the fixed position: its step
// grows by at most dt a frame up to 10 x dt, and it slows to (x / 5) x 10 x dt over the last
// 5 units. A wall between the living and the fixed position puts the eye there at once.
TEST_F(LivingCameraTest, PathFollowWalksToTheFixedCamera)
{
    CCheat::GetInstance()->SetValue(CheatId::CAMERAFOLLOWTYPE, 1);
    const CDoubleVector fixed = kCentre + CDoubleVector(16, 2, 0);
    m_camera->SetFixedCamera(TRUE, fixed);
    Follow(kCentre + CDoubleVector(0, 2, 0), kCentre);
    CDoubleVector previous = m_camera->GetEye();
    double lastMove = 0.0;
    bool full = false;
    bool slowed = false;
    for (int i = 1; i <= 400; ++i) {
        Frame();
        const CDoubleVector eye = m_camera->GetEye();
        const double before = DoubleVectorLength(fixed - previous);
        const double moved = before - DoubleVectorLength(fixed - eye);
        ASSERT_NEAR(DoubleVectorLength(eye - previous), std::fabs(moved), 1e-5) << "straight at it, frame " << i;
        ASSERT_GE(moved, -1e-6) << "frame " << i;
        ASSERT_LE(moved, 10.0 * kFrame + 1e-5) << "frame " << i;
        ASSERT_LE(moved, lastMove + kFrame + 1e-5) << "frame " << i;
        // Far from both the living and the fixed camera: full speed once it has built up.
        if (before > 5.0 && DoubleVectorLength(kCentre - previous) > 5.0 && lastMove > 10.0 * kFrame - 1e-5) {
            ASSERT_NEAR(moved, 10.0 * kFrame, 1e-5) << "frame " << i;
            full = true;
        }
        if (before < 5.0 && before > 1e-3) {
            ASSERT_NEAR(moved, before / 5.0 * 10.0 * kFrame, 1e-4) << "frame " << i << ": slowing";
            slowed = true;
        }
        lastMove = moved;
        previous = eye;
    }
    EXPECT_TRUE(full);
    EXPECT_TRUE(slowed);
    EXPECT_LT(DoubleVectorLength(fixed - previous), 1e-3);

    // A post between the living and the fixed camera.
    AddDefine("post", CDoubleVector(0, 0, -1), CDoubleVector(0.5, 10, 2));
    Add("post", "post", kCentre.x + 6, 0, kCentre.z);
    Follow(kCentre + CDoubleVector(0, 2, 0), kCentre);
    Frame();
    ExpectPoint(m_camera->GetEye(), fixed, 1e-5, "the eye at the fixed camera at once");
}

// Slots 4 to 7 turn the cockpit angles by 180 degrees a second within 45..170 (about x)
// and 20..160 (about y).
TEST_F(LivingCameraTest, CockpitSlotsTurnTheViewWithinItsLimits)
{
    Switch(CheatId::COCKPITVIEW, TRUE, 100);
    Follow(kCentre + CDoubleVector(0, 1, 3), kCentre);
    struct Row {
        std::vector<BYTE> slots;
        int frames;
        float x, y;
    };
    const Row rows[] = {
        {{ActionSlot::FORE}, 10, 120, 90},           // 3 degrees a frame
        {{ActionSlot::FORE, ActionSlot::LEFT}, 60, 170, 20},
        {{ActionSlot::BACK, ActionSlot::RIGHT}, 60, 45, 160},
        {{ActionSlot::BACK, ActionSlot::RIGHT}, 60, 45, 160},
        {{ActionSlot::LEFT}, 10, 45, 130},
    };
    m_living->SetCockpitAngles(90, 90);
    for (const Row& row : rows) {
        for (BYTE slot : row.slots)
            SetActionDown(slot, 1);
        for (int i = 0; i < row.frames; ++i) {
            Frame();
            ASSERT_GE(m_living->GetCockpitAngleX(), 45.0f);
            ASSERT_LE(m_living->GetCockpitAngleX(), 170.0f);
            ASSERT_GE(m_living->GetCockpitAngleY(), 20.0f);
            ASSERT_LE(m_living->GetCockpitAngleY(), 160.0f);
        }
        for (BYTE slot : row.slots)
            SetActionDown(slot, 0);
        EXPECT_NEAR(m_living->GetCockpitAngleX(), row.x, 1e-3);
        EXPECT_NEAR(m_living->GetCockpitAngleY(), row.y, 1e-3);
    }
    // Only while the camera follows this living.
    m_camera->SetTargetEntity("");
    SetActionDown(ActionSlot::FORE, 1);
    Frames(5);
    EXPECT_NEAR(m_living->GetCockpitAngleX(), 45.0f, 1e-3);
}

// The follow camera leaves cockpit angles that look where it looks, whichever side of the
// living it looks from, so turning the cockpit view on keeps the view direction; the
// cockpit eye then sits 1 behind the head point (centre raised by 0.25), COCKPITVIEW 100
// x 0.01, with the look-at 1 ahead.
TEST_F(LivingCameraTest, CockpitViewStartsWhereTheFollowCameraLooks)
{
    struct Row {
        const char* what;
        double facing;
        CDoubleVector eye;  // from the look-at, the living's centre
    };
    const Row rows[] = {
        {"behind", 0, {0, 1, 3}},
        {"behind, facing -x", 90, {3, 1, 0}},
        {"behind, turned 30", -30, {-1.5, 1, 2.598}},
        {"from the right", 0, {3, 1, 0}},
        {"from the left", 0, {-3, 1, 0}},
        {"from the front, oblique", 0, {2, 0.5, -2}},
        {"from below", 180, {1, -0.5, -2}},
    };
    CCheat::GetInstance()->SetValue(CheatId::COCKPITVIEW, 100);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CCheat::GetInstance()->SetEnabled(CheatId::COCKPITVIEW, FALSE);
        Face(row.facing);
        Follow(kCentre + row.eye, kCentre);
        // The follow step sets only targets: the angles come from this eye and look-at.
        m_living->UpdateCamera(kFrame);
        const CDoubleVector view = Unit(row.eye * -1.0);
        CDoubleVector d;
        m_living->GetCockpitDirection(&d, m_living->GetCockpitAngleX(), m_living->GetCockpitAngleY());
        EXPECT_GT(Dot(Unit(d), view), 0.9999) << "angles " << m_living->GetCockpitAngleX() << ", "
                                               << m_living->GetCockpitAngleY();

        CCheat::GetInstance()->SetEnabled(CheatId::COCKPITVIEW, TRUE);
        Frames(240);
        EXPECT_GT(Dot(Unit(m_camera->GetLookAt() - m_camera->GetEye()), view), 0.9999);
        const CDoubleVector head = m_living->GetCenter() + CDoubleVector(0, 0.25, 0);
        ExpectPoint(m_camera->GetEye(), head - view, 1e-3, "eye behind the head");
        ExpectPoint(m_camera->GetLookAt(), head + view, 1e-3, "look-at ahead");
    }
}

// An eye straight above the look-at, or level with it, gives finite angles: a zero
// horizontal vector normalises to zero and the angle is 90 degrees.
TEST_F(LivingCameraTest, CockpitAnglesStayFiniteForDegenerateViews)
{
    struct Row {
        const char* what;
        CDoubleVector eyeFromLookAt;
        float x;
    };
    const Row rows[] = {
        {"straight above", {0, 5, 0}, 180.0f},
        {"straight below", {0, -5, 0}, 0.0f},
        {"level, oblique", {0.7071068, 0, 0.7071068}, 90.0f},
        {"level, along z", {0, 0, 3}, 90.0f},
        {"level, odd", {3, 0, 7}, 90.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CCheat::GetInstance()->SetEnabled(CheatId::COCKPITVIEW, FALSE);
        Follow(kCentre + row.eyeFromLookAt, kCentre);
        // No camera move: the angles come from this eye and look-at.
        m_living->UpdateCamera(kFrame);
        EXPECT_NEAR(m_living->GetCockpitAngleX(), row.x, 0.05f);
        EXPECT_TRUE(std::isfinite(m_living->GetCockpitAngleY()));
        CDoubleVector d;
        m_living->GetCockpitDirection(&d, m_living->GetCockpitAngleX(), m_living->GetCockpitAngleY());
        EXPECT_TRUE(std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z));

        CCheat::GetInstance()->SetEnabled(CheatId::COCKPITVIEW, TRUE);
        Frames(3);
        for (const CDoubleVector& p : {m_camera->GetEye(), m_camera->GetLookAt()})
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
}

// A wall close behind the head: the cockpit eye comes in front of it at once, and once the
// wall is gone backs out by dt x |w| x 0.5 a frame (w the free part) up to the full 1.0.
// A new camera target starts the kept distance again.
TEST_F(LivingCameraTest, CockpitEyeJumpsInFrontOfAWallAndBacksOutSlowly)
{
    Switch(CheatId::COCKPITVIEW, TRUE, 100);
    Follow(kCentre + CDoubleVector(0, 1, 3), kCentre);
    m_living->SetCockpitAngles(90, 90);
    // Head at z 10; the eye point is 1 behind along +z; the cube's face meets the wall
    // after 0.4.
    WallAtZ("wall", kCentre.z + 0.4625);
    Frame();
    EXPECT_NEAR(m_camera->GetCockpitEyeDistance(), 0.4, 1e-3);

    CCompositeField::GetInstance()->RemoveAll();
    Add("floor", "floor", 0, 0, 0);
    double kept = m_camera->GetCockpitEyeDistance();
    for (int i = 0; i < 30; ++i) {
        Frame();
        kept = std::min(kept + kFrame * 1.0 * 0.5, 1.0);
        ASSERT_NEAR(m_camera->GetCockpitEyeDistance(), kept, 1e-6) << "frame " << i;
    }
    m_camera->SetTargetEntity("hero");
    EXPECT_EQ(m_camera->GetCockpitEyeDistance(), CCamera::kCockpitEyeDistanceStart);
}

// Changing the follow type puts the camera of the followed living behind it at once: 2 x
// the box height behind the point a quarter of the height above the centre, a further
// quarter up, and in front of a wall behind.
TEST_F(LivingCameraTest, FollowTypeSwitchResetsTheCameraBehindTheLiving)
{
    struct Row {
        const char* what;
        double wall;        // near face of a wall behind, from the centre; 0 for none
        CDoubleVector eye;  // the eye - centre
    };
    const Row rows[] = {
        // l = centre + (0, 0.25, 0); the move (0, 0.25, 2).
        {"open", 0, {0, 0.5, 2}},
        // The cube's face meets the wall after (1 - 0.0625) / 2 = 0.46875 of the move.
        {"a wall 1 behind", 1.0, {0, 0.25 + 0.25 * 0.46875, 2 * 0.46875}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CCompositeField::GetInstance()->RemoveAll();
        Add("floor", "floor", 0, 0, 0);
        if (row.wall > 0)
            WallAtZ("wall", kCentre.z + row.wall);
        Follow(CDoubleVector(0, 5, 0), kCentre);
        m_living->SetCameraTimer(0.5f);
        CCheat::GetInstance()->SetValue(CheatId::CAMERAFOLLOWTYPE, 1);
        ExpectPoint(m_camera->GetEye(), kCentre + row.eye, 1e-3, "eye");
        ExpectPoint(m_camera->GetTargetEye(), kCentre + row.eye, 1e-3, "target eye");
        CSmoothPath& path = m_living->GetCameraPath();
        ASSERT_EQ(path.GetKeyCount(), 2);
        ExpectPoint(CDoubleVector(path.GetPosition()), kCentre + row.eye, 1e-3, "path");
        EXPECT_EQ(m_living->GetCameraTimer(), 0.0f);
        CCheat::GetInstance()->SetValue(CheatId::CAMERAFOLLOWTYPE, 0);
    }
    // A living the camera does not follow keeps the camera where it is.
    CCompositeField::GetInstance()->RemoveAll();
    Add("floor", "floor", 0, 0, 0);
    m_camera->SetTargetEntity("someone else");
    m_camera->SetEye(CDoubleVector(0, 5, 0));
    m_living->ResetCamera();
    ExpectPoint(m_camera->GetEye(), CDoubleVector(0, 5, 0), 0, "untouched");
    ExpectPoint(m_living->GetCameraPath().GetKeyPosition(0), kCentre + CDoubleVector(0, 0.5, 2), 1e-3, "path");
}

// "[FollowView]" pulls the camera path towards 5 behind and a box height above the living;
// behind a wall it holds back, and stays in front of the wall.
TEST_F(LivingCameraTest, FollowViewPullsThePathBehindTheLiving)
{
    struct Row {
        const char* what;
        double wall;
        float factor;
        CDoubleVector at;  // the path's one key - centre
    };
    const Row rows[] = {
        // From the path's point (centre + (0, 0, 1)) towards centre + (0, 1, 5).
        {"half-way, open", 0, 0.5f, {0, 0.5, 3}},
        {"all the way, open", 0, 1.0f, {0, 1, 5}},
        // Blocked: L = |(0, 1, 5)| = 5.099, k = 0.387, k^2 = 0.150; (0, 0.150, 1.6) is clear.
        {"behind a wall at 4", 4.0, 1.0f, {0, 0.15006, 1.60025}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CCompositeField::GetInstance()->RemoveAll();
        Add("floor", "floor", 0, 0, 0);
        if (row.wall > 0)
            WallAtZ("wall", kCentre.z + row.wall);
        CSmoothPath& path = m_living->GetCameraPath();
        path.Reset();
        path.AddKey(TSmoothPathKey(D3DXVECTOR3(10, 0.5f, 11), D3DXVECTOR3(0, 0, 0), 0.0f));
        m_living->SetFollowView(row.factor);
        ASSERT_EQ(path.GetKeyCount(), 1);
        ExpectPoint(path.GetKeyPosition(0), kCentre + row.at, 2e-3, "key");
    }
}

// "<Camera>, [TargetCamera], name" hands the camera to the living: target mode 1, a plain
// eye, and the living's chase camera steers the next frames. A name that finds no living
// leaves the eye where it was.
TEST_F(LivingCameraTest, TargetCameraLineHandsTheCameraToTheLiving)
{
    m_camera->SetEye(CDoubleVector(0, 1, -2.5));
    m_camera->SetTargetEye(CDoubleVector(0, 1, -2.5));
    m_camera->SetTargetEyeOffset(CDoubleVector(1, 1, 1));
    m_camera->SetOrbit(3, 0, 10, 1);
    RunLine("<Camera>, [TargetCamera], hero");
    EXPECT_EQ(std::string(m_camera->GetTargetName().GetString()), "hero");
    EXPECT_EQ(m_camera->GetTargetMode(), 1);
    EXPECT_FALSE(m_camera->IsOrbitOn());
    ExpectPoint(m_camera->GetTargetEyeOffset(), CDoubleVector(), 0, "no offset");
    ExpectPoint(m_camera->GetTargetEye(), kCentre + CDoubleVector(0, 1, 3), 1e-6, "steered at once");
    ExpectPoint(m_camera->GetEye(), CDoubleVector(0, 1, -2.5), 0, "the eye still where it was");
    Frames(120);
    ExpectPoint(m_camera->GetEye(), kCentre + CDoubleVector(0, 1, 3), 1e-3, "behind the living");

    const CDoubleVector eye = m_camera->GetEye();
    const CDoubleVector target = m_camera->GetTargetEye();
    RunLine("<Camera>, [TargetCamera], nobody");
    EXPECT_EQ(m_camera->GetTargetMode(), 1);
    ExpectPoint(m_camera->GetEye(), eye, 0, "eye");
    ExpectPoint(m_camera->GetTargetEye(), target, 0, "target eye");
    Frames(10);
    ExpectPoint(m_camera->GetEye(), eye, 0, "eye after frames");
}

}  // namespace
