// The "<Camera>" event on the real camera, entity registry and object tree of a small stage:
// each keyword's effect stepped frame by frame through the camera's target update and move,
// the arrival test, the waits (a mission through the stage mission manager, the skip by a
// key pushed through the real SDL pump) and the shakes with a pinned generator.

#include "core/CDoubleVector.h"
#include "core/MathUtil.h"
#include "engine/CCheat.h"
#include "engine/CInput.h"
#include "engine/CInputDevices.h"
#include "engine/CStateManager.h"
#include "entity/CEntityManager.h"
#include "mission/CEventCamera.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/input/InputBackend.h"
#include "platform/win32/WinRandom.h"
#include "platform/window/CAppWindow.h"
#include "platform/window/CSdlWindow.h"
#include "platform/window/ClockForTests.h"
#include "render/CCamera.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/world/FieldTestSupport.h"
#include "world/CCompositeField.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using field_test::TestEntity;

constexpr float kFrame = 1.0f / 60.0f;

std::string Text(const CDoubleVector& v)
{
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

void ExpectPoint(const CDoubleVector& actual, const CDoubleVector& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << what << ": " << Text(actual) << " wanted " << Text(expected);
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << what << ": " << Text(actual) << " wanted " << Text(expected);
    EXPECT_NEAR(actual.z, expected.z, 1e-4) << what << ": " << Text(actual) << " wanted " << Text(expected);
}

// A point gliding straight from `from` to `to` at `step` a frame, after `frames` frames.
CDoubleVector Glide(const CDoubleVector& from, const CDoubleVector& to, double step, int frames)
{
    const CDoubleVector way = to - from;
    const double length = DoubleVectorLength(way);
    if (length <= step * frames)
        return to;
    return from + way * (step * frames / length);
}

// The stage: a 2-unit crate and a pillar placed from map lines, and "hero", an entity of
// the registry whose centre stands 1 above its feet.
class CameraEventTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CCheat* cheat = CCheat::GetInstance();
        m_manualCamera = cheat->IsEnabled(CheatId::MANUALCAMERA);
        cheat->SetEnabled(CheatId::MANUALCAMERA, FALSE);
        ResetGameSingletons();

        field_test::ResetWorld();
        field_test::AddDefine("box", CDoubleVector(0, 0, 0), CDoubleVector(2, 2, 2));
        field_test::Add("crate", "box", 6, 0, 8);    // centre (7, 1, 9)
        field_test::Add("pillar", "box", -6, 0, 2);  // centre (-5, 1, 3)
        m_hero = new TestEntity("hero", CDoubleVector(2, 0, 4));
        m_hero->SetBox(CDoubleVector(-0.5, 0, -0.5), CDoubleVector(1, 2, 1));  // centre (2, 1, 4)
        CEntityManager::GetInstance()->Add(m_hero);

        m_camera = CCamera::GetInstance();
        m_camera->SetTargetEntity("");
        m_camera->SetTargetMode(0);
        m_camera->SetTargetEyeOffset(CDoubleVector());
        m_camera->Reset();
    }

    void TearDown() override
    {
        ResetGameSingletons();
        m_camera->SetTargetEntity("");
        m_camera->SetTargetMode(0);
        m_camera->SetTargetEyeOffset(CDoubleVector());
        m_camera->Reset();
        field_test::ResetWorld();
        CCheat::GetInstance()->SetEnabled(CheatId::MANUALCAMERA, m_manualCamera);
    }

    // One "<Camera>" line (without its tag) run as a mission runs it.
    static BOOL Run(const std::string& line, float dt = 0.1f)
    {
        CEventCamera event;
        event.SetText(line.c_str());
        return event.Execute(dt);
    }
    static void RunAll(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines)
            EXPECT_TRUE(Run(line)) << line;
    }

    // The camera's part of a play frame.
    void Frame(float dt)
    {
        m_camera->UpdateTarget(dt);
        m_camera->FrameMove(dt);
    }

    void MoveHero(const CDoubleVector& feet) { m_hero->SetFixedPosition(feet * 4096.0); }

    CCamera* m_camera = nullptr;
    TestEntity* m_hero = nullptr;
    BOOL m_manualCamera = FALSE;
};

struct Row {
    const char* name;
    std::vector<std::string> lines;   // the setting and the line under test
    float dt;
    int frames;
    // Where the eye and the look-at point stand after frame k (1-based).
    std::function<CDoubleVector(int)> eye;
    std::function<CDoubleVector(int)> lookAt;
};

TEST_F(CameraEventTest, KeywordsMoveTheTargetsAndThePointsGlideFrameByFrame)
{
    const CDoubleVector o(0, 0, 0);
    const CDoubleVector ahead(0, 0, 5);
    const CDoubleVector hero(2, 1, 4);
    const CDoubleVector crate(7, 1, 9);
    const CDoubleVector pillar(-5, 1, 3);
    // Uniform glides at 10 units a second: 1 unit in a frame of 0.1 s.
    const std::vector<std::string> start = {"[MoveType], Uniform", "[Speed], 10, 10", "[EyePos], 0, 0, 0",
                                            "[LookAtPos], 0, 0, 5"};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> lines = start;
        lines.insert(lines.end(), more.begin(), more.end());
        return lines;
    };
    auto glideEye = [&](CDoubleVector to, double step = 1.0) {
        return [=](int k) { return Glide(o, to, step, k); };
    };
    auto glideLookAt = [&](CDoubleVector to, double step = 1.0) {
        return [=](int k) { return Glide(ahead, to, step, k); };
    };
    auto stay = [](CDoubleVector at) { return [=](int) { return at; }; };

    const Row rows[] = {
        // The look-at speed comes first on the line; a swap shows as 0.8 against 0.2.
        {"[Speed] 2, 8", with({"[TargetEyePos], 10, 0, 0", "[TargetLookAtPos], 0, 10, 5", "[Speed], 2, 8"}), 0.1f,
         4, glideEye(CDoubleVector(10, 0, 0), 0.8), glideLookAt(CDoubleVector(0, 10, 5), 0.2)},
        {"[EyeSpeed] at once", with({"[TargetEyePos], 10, 0, 0", "[EyeSpeed], 3, 0"}), 0.1f, 3,
         glideEye(CDoubleVector(10, 0, 0), 0.3), stay(ahead)},
        // From 10 to 0 over 0.4 s: 7.5, 5, 2.5, 0 units a second after each frame's ramp step.
        // From 10 to 0 over 0.4 s: 7.5, 5, 2.5 and 0 units a second after each frame's ramp step.
        {"[LookAtSpeed] ramp", with({"[TargetLookAtPos], 10, 0, 5", "[LookAtSpeed], 0, 0.4"}), 0.1f, 5, stay(o),
         [](int k) {
             const double x[] = {0.75, 1.25, 1.5, 1.5, 1.5};
             return CDoubleVector(x[k - 1], 0, 5);
         }},
        // Slowdown halves the remaining way each frame (at most 1 unit); other words keep it.
        {"[MoveType] Slowdown", with({"[MoveType], Slowdown", "[TargetEyePos], 1, 0, 0"}), 0.1f, 3,
         [](int k) { return CDoubleVector(1.0 - std::pow(0.5, k), 0, 0); }, stay(ahead)},
        {"[MoveType] Bogus", with({"[MoveType], Slowdown", "[MoveType], Bogus", "[TargetEyePos], 1, 0, 0"}), 0.1f,
         3, [](int k) { return CDoubleVector(1.0 - std::pow(0.5, k), 0, 0); }, stay(ahead)},
        {"[MoveType] is case-sensitive", with({"[MoveType], Slowdown", "[MoveType], stop", "[TargetEyePos], 1, 0, 0"}),
         0.1f, 3, [](int k) { return CDoubleVector(1.0 - std::pow(0.5, k), 0, 0); }, stay(ahead)},
        {"[MoveType] Stop", with({"[MoveType], Stop", "[TargetEyePos], 1, 0, 0"}), 0.1f, 3, stay(o), stay(ahead)},
        {"[MoveType] without its word", with({"[MoveType]", "[TargetEyePos], 3, 0, 0"}), 0.1f, 4,
         glideEye(CDoubleVector(3, 0, 0)), stay(ahead)},
        // A target is where the point goes, not where it is.
        {"[TargetEyePos]", with({"[TargetEyePos], 0, 3, 0"}), 0.1f, 4, glideEye(CDoubleVector(0, 3, 0)), stay(ahead)},
        {"[TargetLookAtPos]", with({"[TargetLookAtPos], 3, 0, 5"}), 0.1f, 4, stay(o),
         glideLookAt(CDoubleVector(3, 0, 5))},
        {"[EyeApply]", with({"[TargetEyePos], 0, 3, 0", "[EyeApply]"}), 0.1f, 2, stay(CDoubleVector(0, 3, 0)),
         stay(ahead)},
        {"[LookAtApply]", with({"[TargetLookAtPos], 3, 0, 5", "[LookAtApply]"}), 0.1f, 2, stay(o),
         stay(CDoubleVector(3, 0, 5))},
        // Too few fields: nothing happens.
        {"[TargetEyePos] short", with({"[TargetEyePos], 0, 3"}), 0.1f, 2, stay(o), stay(ahead)},
        {"[EyePos] short", with({"[EyePos], 4, 4"}), 0.1f, 2, stay(o), stay(ahead)},
        // A mission-state name stands for its value.
        {"state names", with({"[TargetEyePos], far, 0, 0"}), 0.1f, 3, glideEye(CDoubleVector(2.5, 0, 0)),
         stay(ahead)},
        // Six numbers: the segment runs the 10 units between the keys; a seventh stretches it.
        {"[EyeSetPath] six numbers", with({"[EyeSetPath], 0, 0, 0, 10, 0, 0", "[EyeSetPath], 10, 0, 0, 10, 0, 0"}),
         2.5f, 5, [](int k) { return CDoubleVector(std::min(2.5 * k, 10.0), 0, 0); }, stay(ahead)},
        {"[EyeSetPath] seven numbers",
         with({"[EyeSetPath], 0, 0, 0, 10, 0, 0", "[EyeSetPath], 10, 0, 0, 10, 0, 0, 20"}), 2.5f, 5,
         [](int k) { return CDoubleVector(1.25 * k, 0, 0); }, stay(ahead)},
        {"[LookAtSetPath]", with({"[LookAtSetPath], 0, 0, 5, 0, 4, 0", "[LookAtSetPath], 0, 4, 5, 0, 4, 0"}), 1.0f,
         5, stay(o), [](int k) { return CDoubleVector(0, std::min(k, 4), 5); }},
        // The path gone, nothing moves the eye from where it stood.
        {"[EyeResetPath]", with({"[EyeSetPath], 0, 0, 0, 10, 0, 0", "[EyeSetPath], 10, 0, 0, 10, 0, 0",
                                 "[EyeResetPath]"}),
         2.5f, 2, stay(o), stay(ahead)},
        // A looping path starts again after its end.
        {"[EyeLoopPath]", with({"[EyeSetPath], 0, 0, 0, 10, 0, 0", "[EyeSetPath], 10, 0, 0, 10, 0, 0",
                                "[EyeLoopPath], TRUE"}),
         4.0f, 4, [](int k) { return CDoubleVector(std::fmod(4.0 * k, 10.0), 0, 0); }, stay(ahead)},
        // Following: the look-at point goes after the living's centre.
        {"[TargetLookAtGimmick] living", with({"[TargetLookAtGimmick], hero"}), 0.1f, 7, stay(o),
         glideLookAt(hero)},
        // An object's name, with no living of that name, follows the object's centre.
        {"[TargetLookAtGimmick] object", with({"[TargetLookAtGimmick], crate"}), 0.5f, 3, stay(o),
         glideLookAt(crate, 5.0)},
        {"[TargetLookAtObject] object", with({"[TargetLookAtObject], crate"}), 0.5f, 3, stay(o),
         glideLookAt(crate, 5.0)},
        {"[TargetLookAtObject] living", with({"[TargetLookAtObject], hero"}), 0.1f, 7, stay(o), glideLookAt(hero)},
        // The eye goes beside a living or an object; the look-at point stays.
        {"[TargetEyeGimmickPos]", with({"[TargetEyeGimmickPos], hero, 0, 2, -1"}), 0.5f, 2,
         glideEye(hero + CDoubleVector(0, 2, -1), 5.0), stay(ahead)},
        {"[TargetEyeObjectPos]", with({"[TargetEyeObjectPos], pillar, 1, 0, 0"}), 0.5f, 2,
         glideEye(pillar + CDoubleVector(1, 0, 0), 5.0), stay(ahead)},
        {"[TargetLookAtGimmickPos]", with({"[TargetLookAtGimmickPos], hero, 0, 1, 0"}), 0.5f, 2, stay(o),
         glideLookAt(hero + CDoubleVector(0, 1, 0), 5.0)},
        {"[TargetLookAtObjectPos]", with({"[TargetLookAtObjectPos], crate, 0, -1, 0"}), 0.5f, 3, stay(o),
         glideLookAt(crate + CDoubleVector(0, -1, 0), 5.0)},
        // Nobody of that name: the targets stay.
        {"[TargetEyeGimmickPos] nobody", with({"[TargetEyeGimmickPos], nobody, 0, 2, -1"}), 0.5f, 2, stay(o),
         stay(ahead)},
        {"[TargetLookAtObjectPos] nothing", with({"[TargetLookAtObjectPos], nothing, 0, 2, -1"}), 0.5f, 2, stay(o),
         stay(ahead)},
        // The offset keeps the eye beside the followed living's centre.
        {"[TargetEyeOffset]", with({"[TargetLookAtGimmick], hero", "[TargetEyeOffset], 0, 2, -3"}), 0.5f, 3,
         glideEye(hero + CDoubleVector(0, 2, -3), 5.0), glideLookAt(hero, 5.0)},
        // Orbit: 4 units out, from 0 degrees at 90 a second, 1 above the look-at point.
        {"[TargetEyeRotate]", with({"[Speed], 1000, 1000", "[TargetEyeRotate], 4, 0, 90, 1"}), 1.0f, 3,
         [](int k) {
             // The line itself ran the orbit's clock for its own step of 0.1 s.
             const double a = 90.0 * (k + 0.1) * 3.14159265358979 / 180.0;
             return CDoubleVector(4 * std::cos(a), 1, 5 + 4 * std::sin(a));
         },
         stay(ahead)},
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        CStateManager::GetInstance()->SetFloat("far", 2.5f);
        RunAll(row.lines);
        for (int k = 1; k <= row.frames; ++k) {
            Frame(row.dt);
            ExpectPoint(m_camera->GetEye(), row.eye(k), "eye after frame " + std::to_string(k));
            ExpectPoint(m_camera->GetLookAt(), row.lookAt(k), "look-at after frame " + std::to_string(k));
        }
    }
}

// Which keywords leave the followed living in charge of the look-at point: the living moves
// after the line, and the look-at point goes after it only while the name is kept.
TEST_F(CameraEventTest, OnlyTheLivingEyeKeywordKeepsTheFollowedName)
{
    struct Case {
        const char* line;
        bool keeps;
    };
    const Case cases[] = {
        {"[TargetEyeGimmickPos], hero, 0, 2, -3", true},
        {"[TargetEyeObjectPos], crate, 0, 2, -3", false},
        {"[TargetLookAtGimmickPos], hero, 0, 0, 0", false},
        {"[TargetLookAtObjectPos], crate, 0, 0, 0", false},
        {"[TargetEyePos], 1, 2, 3", false},
        {"[TargetLookAtPos], 1, 2, 3", false},
        {"[EyePos], 1, 2, 3", false},
        {"[LookAtPos], 1, 2, 3", false},
        {"[TargetEyeOffset], 0, 0, 0", true},
        {"[EyeSetPath], 0, 0, 0, 1, 0, 0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TearDown();
        SetUp();
        RunAll({"[MoveType], Uniform", "[Speed], 1000, 1000", "[TargetLookAtGimmick], hero"});
        ASSERT_TRUE(Run(c.line));
        const CDoubleVector before = m_camera->GetTargetLookAt();
        MoveHero(CDoubleVector(5, 0, 4));
        for (int k = 1; k <= 2; ++k) {
            Frame(0.1f);
            ExpectPoint(m_camera->GetLookAt(), c.keeps ? CDoubleVector(5, 1, 4) : before,
                        "look-at after frame " + std::to_string(k));
        }
        EXPECT_EQ(std::string(m_camera->GetTargetName().GetString()), c.keeps ? "hero" : "");
    }
}

// A zero offset stops keeping the eye beside the look-at target: the living walks on, the
// look-at point follows, the eye stays where the offset last put it.
TEST_F(CameraEventTest, AZeroEyeOffsetLetsTheEyeStay)
{
    RunAll({"[MoveType], Uniform", "[Speed], 1000, 1000", "[TargetLookAtGimmick], hero", "[TargetEyeOffset], 0, 2, -3"});
    Frame(0.1f);
    ExpectPoint(m_camera->GetEye(), CDoubleVector(2, 3, 1), "beside the living");
    MoveHero(CDoubleVector(4, 0, 4));
    Frame(0.1f);
    ExpectPoint(m_camera->GetEye(), CDoubleVector(4, 3, 1), "the offset carries the eye along");

    ASSERT_TRUE(Run("[TargetEyeOffset], 0, 0, 0"));
    for (int k = 1; k <= 3; ++k) {
        MoveHero(CDoubleVector(4 + k, 0, 4));
        Frame(0.1f);
        ExpectPoint(m_camera->GetLookAt(), CDoubleVector(4 + k, 1, 4), "look-at follows");
        ExpectPoint(m_camera->GetEye(), CDoubleVector(4, 3, 1), "eye stays");
    }
}

// Keywords whose effect is a camera setting rather than a glide.
TEST_F(CameraEventTest, SettingKeywords)
{
    // Orbit on with a zero clock, paths and offset off, the look-at target kept.
    RunAll({"[EyeSetPath], 0, 0, 0, 1, 0, 0", "[TargetEyeOffset], 1, 1, 1", "[TargetEyeRotate], 3, 45, 10, 2"});
    EXPECT_TRUE(m_camera->IsOrbitOn());
    EXPECT_FALSE(m_camera->IsEyePathOn());
    EXPECT_EQ(m_camera->GetEyePath().GetKeyCount(), 0);
    ExpectPoint(m_camera->GetTargetEyeOffset(), CDoubleVector(), "offset");
    EXPECT_FLOAT_EQ(m_camera->GetOrbitAngle(), 45.0f + 10.0f * 0.1f) << "updated once with the event's step";

    // The path keywords turn the orbit and the offset off.
    RunAll({"[TargetEyeOffset], 1, 1, 1", "[TargetEyeRotate], 3, 45, 10, 2", "[LookAtSetPath], 0, 0, 0, 1, 0, 0"});
    EXPECT_FALSE(m_camera->IsOrbitOn());
    EXPECT_TRUE(m_camera->IsLookAtPathOn());
    EXPECT_EQ(m_camera->GetLookAtPath().GetKeyCount(), 1);
    RunAll({"[LookAtLoopPath], TRUE"});
    EXPECT_TRUE(m_camera->GetLookAtPath().IsLoop());
    RunAll({"[LookAtResetPath]"});
    EXPECT_FALSE(m_camera->IsLookAtPathOn());
    EXPECT_EQ(m_camera->GetLookAtPath().GetKeyCount(), 0);
    EXPECT_FALSE(m_camera->GetLookAtPath().IsLoop());

    // The living's own camera control takes over.
    RunAll({"[TargetEyeOffset], 1, 1, 1", "[TargetEyeRotate], 3, 45, 10, 2", "[TargetCamera], hero"});
    EXPECT_EQ(std::string(m_camera->GetTargetName().GetString()), "hero");
    EXPECT_EQ(m_camera->GetTargetMode(), 1);
    EXPECT_FALSE(m_camera->IsOrbitOn());
    ExpectPoint(m_camera->GetTargetEyeOffset(), CDoubleVector(), "offset");
    // Following again hands the look-at point back to the camera.
    RunAll({"[TargetLookAtGimmick], hero"});
    EXPECT_EQ(m_camera->GetTargetMode(), 0);
    ExpectPoint(m_camera->GetTargetLookAt(), CDoubleVector(2, 1, 4), "followed at once");

    // The fixed camera takes its flag and position.
    CStateManager::GetInstance()->SetBool("fixed", TRUE);
    RunAll({"[FixedCamera], fixed, 1, 2, 3"});
    CDoubleVector fixed;
    EXPECT_TRUE(m_camera->GetFixedCamera(&fixed));
    ExpectPoint(fixed, CDoubleVector(1, 2, 3), "fixed camera");
    RunAll({"[FixedCamera], FALSE, 1, 2, 3"});
    EXPECT_FALSE(m_camera->GetFixedCamera(nullptr));

    // Unknown keywords, an empty line and lines with too few fields change nothing.
    const CDoubleVector eye = m_camera->GetEye();
    RunAll({"", "[Nothing], 1, 2, 3", "[CameraVibration], 1, 0", "[TargetLookAtGimmick]", "[Speed], 4",
            "[EyeLoopPath]", "[FixedCamera], TRUE, 1, 2"});
    EXPECT_EQ(m_camera->GetVibrationCount(), 0);
    EXPECT_EQ(m_camera->GetMoveType(), CCamera::kMoveUniform);
    EXPECT_FLOAT_EQ(m_camera->GetEyeSpeed(), 10.0f);
    EXPECT_EQ(m_camera->GetTargetMode(), 0);
    EXPECT_FALSE(m_camera->GetFixedCamera(nullptr));
    ExpectPoint(m_camera->GetEye(), eye, "eye");
}

// Object functions, action and demo scripts run a camera line on its own, with a step of 0:
// it acts at once, and a wait there holds nothing.
TEST_F(CameraEventTest, ALineRunOnItsOwnActsAtOnce)
{
    EXPECT_TRUE(ExecuteEventLine("<Camera>, [EyePos], 1, 2, 3"));
    ExpectPoint(m_camera->GetEye(), CDoubleVector(1, 2, 3), "eye");
    ExpectPoint(m_camera->GetTargetEye(), CDoubleVector(1, 2, 3), "target eye");
    EXPECT_TRUE(ExecuteEventLine("<Camera>, [TargetLookAtGimmick], hero"));
    ExpectPoint(m_camera->GetTargetLookAt(), CDoubleVector(2, 1, 4), "the living's centre, in this frame");
    EXPECT_TRUE(ExecuteEventLine("<Camera>, [TargetEyePos], 40, 0, 0"));
    EXPECT_TRUE(ExecuteEventLine("<Camera>, [ActionWait]"));
    ExpectPoint(m_camera->GetEye(), CDoubleVector(1, 2, 3), "no time passed");
}

TEST_F(CameraEventTest, ArrivalTest)
{
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        bool manual;
        BOOL settled;
    };
    const Case cases[] = {
        {"standing still, far from the target", {"[MoveType], Stop", "[TargetEyePos], 50, 0, 0"}, false, TRUE},
        {"standing still with a path", {"[MoveType], Stop", "[EyeSetPath], 0, 0, 0, 1, 0, 0"}, false, TRUE},
        {"at the targets", {"[EyePos], 1, 1, 1", "[LookAtPos], 2, 2, 2"}, false, TRUE},
        {"moved by hand", {"[EyePos], 1, 1, 1", "[LookAtPos], 2, 2, 2"}, true, FALSE},
        {"eye path", {"[EyeSetPath], 0, 0, 0, 1, 0, 0"}, false, FALSE},
        {"look-at path", {"[LookAtSetPath], 0, 0, 0, 1, 0, 0"}, false, FALSE},
        {"looping path",
         {"[LookAtSetPath], 0, 0, 0, 1, 0, 0", "[LookAtSetPath], 1, 0, 0, 1, 0, 0", "[LookAtLoopPath], TRUE"}, false,
         FALSE},
        {"eye 0.05 away", {"[EyePos], 0, 0, 0", "[LookAtPos], 0, 0, 1", "[TargetEyePos], 0.05, 0, 0"}, false, TRUE},
        {"eye 0.051 away", {"[EyePos], 0, 0, 0", "[LookAtPos], 0, 0, 1", "[TargetEyePos], 0.051, 0, 0"}, false, FALSE},
        {"look-at 0.05 away", {"[EyePos], 0, 0, 0", "[LookAtPos], 0, 0, 1", "[TargetLookAtPos], 0, 0.05, 1"}, false,
         TRUE},
        {"look-at 0.051 away", {"[EyePos], 0, 0, 0", "[LookAtPos], 0, 0, 1", "[TargetLookAtPos], 0, 0.051, 1"}, false,
         FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        RunAll(c.lines);
        CCheat::GetInstance()->SetEnabled(CheatId::MANUALCAMERA, c.manual ? TRUE : FALSE);
        EXPECT_EQ(CEventCamera::IsCameraSettled(), c.settled);
        EXPECT_EQ(Run("[ActionWait]"), c.settled);
        EXPECT_EQ(Run("[ActionWaitEx], FALSE"), c.settled);
    }
}

// The wait of a mission through the stage mission manager, in the play frame's order (the
// camera moves, then the missions run): at 10 units a second and 60 frames a second the eye
// covers the 3 units in 18 frames after the one that set its target.
TEST_F(CameraEventTest, AMissionWaitsForTheCameraToArrive)
{
    TempFolder folder;
    const std::string path = folder.path + "/wait.mapmission";
    WriteBytes(path,
               "\"glide\"\r\n\"\"\r\nCONDITION:\r\nEVENT:\r\n"
               "<Camera>, [MoveType], Uniform\r\n"
               "<Camera>, [Speed], 10, 10\r\n"
               "<Camera>, [EyePos], 0, 0, 0\r\n"
               "<Camera>, [LookAtPos], 0, 0, 1\r\n"
               "<Camera>, [TargetEyePos], 3, 0, 0\r\n"
               "<Camera>, [ActionWait]\r\n"
               "<State>, [SetStateBool], arrived, TRUE\r\n\r\n");
    CMissionManager* stage = CMissionManager::GetStageInstance();
    stage->Clear();
    ASSERT_TRUE(stage->Load(path.c_str()));
    stage->SetEnabled("glide", TRUE);
    CStateManager* state = CStateManager::GetInstance();

    auto frame = [&] {
        Frame(kFrame);
        stage->CheckAllConditions(kFrame);
        stage->RunAllEvents(kFrame);
    };
    frame();
    ExpectPoint(m_camera->GetTargetEye(), CDoubleVector(3, 0, 0), "the target is set in the first frame");
    ASSERT_FALSE(state->GetBool("arrived"));
    int frames = 0;
    while (!state->GetBool("arrived") && frames < 100) {
        frame();
        ++frames;
    }
    EXPECT_NEAR(frames, 18, 1);
    ExpectPoint(m_camera->GetEye(), CDoubleVector(3, 0, 0), "arrived");
    stage->Clear();
}

// Shakes with the generator pinned: each frame moves the look-at point by (r % 100 - 50) x
// width x 0.02 per axis, the width falling from 1 to 0 over the 2 seconds; then the shake
// ends. The widths come as written: a state name reads as 0.
TEST_F(CameraEventTest, VibrationRunsItsTimeWithThePinnedGenerator)
{
    GetRandom();  // the generator's own first seeding is behind us
    RunAll({"[MoveType], Stop", "[EyePos], 0, 0, -5", "[LookAtPos], 0, 0, 0"});
    CStateManager::GetInstance()->SetFloat("wide", 9.0f);
    ASSERT_TRUE(Run("[CameraVibration], 1, 0, 2"));
    ASSERT_EQ(m_camera->GetVibrationCount(), 1);

    WinSRand(77);
    std::vector<int> draws;
    for (int i = 0; i < 12; ++i)
        draws.push_back(GetRandom() % 100 - 50);
    WinSRand(77);

    CDoubleVector expected;
    for (int k = 0; k < 4; ++k) {
        const double width = 1.0 - 0.25 * k;  // elapsed 0, 0.5, 1, 1.5 of 2 s
        expected += CDoubleVector(draws[3 * k], draws[3 * k + 1], draws[3 * k + 2]) * (width * 0.02);
        Frame(0.5f);
        ExpectPoint(m_camera->GetLookAt(), expected, "look-at after frame " + std::to_string(k + 1));
        ExpectPoint(m_camera->GetEye(), CDoubleVector(0, 0, -5), "the eye does not shake");
        EXPECT_EQ(m_camera->GetVibrationCount(), 1);
    }
    Frame(0.5f);
    EXPECT_EQ(m_camera->GetVibrationCount(), 0) << "gone after 2 s";
    ExpectPoint(m_camera->GetLookAt(), expected, "still after the shake");

    // A state name for the start width reads as 0: the shake runs but moves nothing.
    ASSERT_TRUE(Run("[CameraVibration], wide, 0, 1"));
    ASSERT_EQ(m_camera->GetVibrationCount(), 1);
    Frame(0.5f);
    ExpectPoint(m_camera->GetLookAt(), expected, "a zero width");
}

// "[ActionWaitEx], TRUE" is skipped by a press made while it waits, never by one made before
// it began; with FALSE no press skips it. Keys go through the real SDL pump into the input.
class CameraWaitSkipTest : public CameraEventTest {
protected:
    void SetUp() override
    {
        CameraEventTest::SetUp();
        SetInputBackendForTests(nullptr);
        SetClockForTests([this] { return m_now; });
        ASSERT_TRUE(m_window.Create(64, 64, FALSE)) << SDL_GetError();
        ASSERT_EQ(CInput::GetInstance()->Create(m_window.GetHwnd()), 0);
        ASSERT_NO_FATAL_FAILURE(PushFocusGained(m_window.Sdl().GetWindow()));
        Poll();
        CInput::GetInstance()->Flush();
    }
    void TearDown() override
    {
        CInputDevices::GetInstance()->RemoveAllDevices();
        m_window.Destroy();
        SetClockForTests({});
        CameraEventTest::TearDown();
    }

    void Poll()
    {
        m_now += 16;
        m_window.PumpEvents();
        CInput::GetInstance()->Poll();
    }
    void Tap(SDL_Scancode key) { PushScancodeTap(key, m_window.Sdl().GetWindow()); }

    DWORD m_now = 10000;
    CAppWindow m_window;
};

TEST_F(CameraWaitSkipTest, ANewPressSkipsTheWaitWhenAsked)
{
    for (const char* flag : {"TRUE", "FALSE"}) {
        SCOPED_TRACE(flag);
        const bool skippable = std::string(flag) == "TRUE";
        // The eye is far from its target and stands nearly still: it will not arrive here.
        RunAll({"[MoveType], Uniform", "[Speed], 0.01, 0.01", "[EyePos], 0, 0, 0", "[TargetEyePos], 50, 0, 0"});
        CEventCamera wait;
        wait.SetText((std::string("[ActionWaitEx], ") + flag).c_str());
        wait.Reset();

        // The press that ended the line before it, in the same frame, does not count.
        Tap(SDL_SCANCODE_RETURN);
        Poll();
        ASSERT_TRUE(CInput::GetInstance()->IsAnyActionPressed());
        EXPECT_FALSE(wait.Execute(kFrame)) << "a press from before the wait";
        Poll();
        EXPECT_FALSE(wait.Execute(kFrame)) << "no press";
        Poll();
        EXPECT_FALSE(wait.Execute(kFrame)) << "no press";

        Tap(SDL_SCANCODE_RETURN);
        Poll();
        ASSERT_TRUE(CInput::GetInstance()->IsAnyActionPressed());
        EXPECT_EQ(wait.Execute(kFrame), skippable ? TRUE : FALSE) << "a new press";

        // Made current again, it waits afresh.
        wait.Reset();
        Poll();
        EXPECT_FALSE(wait.Execute(kFrame));
        Poll();
    }
}

}  // namespace
