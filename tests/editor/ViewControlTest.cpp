// The map editor's camera panel in the running game: the orbit it puts the eye on, the view
// position and its name following the yaw, the pad held with either mouse button, the quarter
// turns, the arrow keys while the panel is selected, and what keeps the view defined when the
// orbit's distance passes 0 or the eye stands straight above the look-at point. The camera's
// eye, look-at point and view matrices are read from the camera.

#include "tests/ui/CaretControlTestScene.h"

#include "core/MathUtil.h"
#include "editor/CHighEditViewControl.h"
#include "platform/d3dx/D3DXMATRIX.h"
#include "platform/d3dx/D3DXVECTOR3.h"

#include <algorithm>
#include <iterator>
#include <numbers>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// t = 0.1 and q = 0.1 of the screen: the pad's buttons are 0.1 x 0.1 over x 0.5 to 0.8 and
// y 0.6 to 0.9; the rotate buttons sit on the top row, the view's name above the panel.
constexpr float kLeft = 0.5f;
constexpr float kTop = 0.5f;

const CDoubleVector kLookAt(3.0, 4.0, 5.0);

// The eye's offset from the look-at point by elevation and azimuth: pitch + 45 degrees over
// the horizontal, a horizontal radius of 2d cos e, a height of sqrt(2) d sin e, at the
// azimuth yaw + 45 degrees from +x towards +z.
CDoubleVector OrbitOffset(double pitch, double yaw, double distance)
{
    const double e = (pitch + 45.0) * std::numbers::pi / 180.0;
    const double azimuth = (yaw + 45.0) * std::numbers::pi / 180.0;
    const double radius = 2.0 * distance * std::cos(e);
    return CDoubleVector(radius * std::cos(azimuth), std::sqrt(2.0) * distance * std::sin(e),
                         radius * std::sin(azimuth));
}

bool Finite(const D3DXMATRIX& m)
{
    const float* f = m;
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(f[i]))
            return false;
    return true;
}

class ViewControlTest : public PanelSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PanelSceneTest::SetUp());
        CCamera* camera = CCamera::GetInstance();
        camera->SetLookAt(kLookAt);
        camera->SetTargetLookAt(kLookAt);
        m_control = new CHighEditViewControl;
        m_control->SetRect(kLeft, kTop, 0.3f, 0.4f);
        m_control->SetName("VIEW_CONTROL");
        m_control->SetText("View");
        Widgets()->Add(m_control);
        m_control->SetEnabled(1);
    }

    CHighEdit* Child(const char* name) const { return m_control->FindChild(name); }
    static CDoubleVector EyeOffset()
    {
        const CCamera* camera = CCamera::GetInstance();
        return camera->GetEye() - camera->GetLookAt();
    }
    static int ViewPosition() { return CCheat::GetInstance()->GetValue(CheatId::VIEWPOSITION); }

    CHighEditViewControl* m_control = nullptr;
};

TEST_F(ViewControlTest, TheEyeSitsOnTheOrbitAroundTheLookAtPoint)
{
    // A new control looks down on the look-at point at 45 degrees, from along -z.
    EXPECT_FLOAT_EQ(m_control->GetPitch(), 0.0f);
    EXPECT_FLOAT_EQ(m_control->GetYaw(), 225.0f);
    EXPECT_FLOAT_EQ(m_control->GetDistance(), 5.0f);
    EXPECT_EQ(Child("PositionButton")->GetText(), "Fore");

    struct Orbit {
        float pitch, yaw, distance;
        CDoubleVector offset;   // NaN: from OrbitOffset
        float wrappedPitch, wrappedYaw;
    };
    const double fromFormula = std::nan("");
    const CDoubleVector formula(fromFormula, fromFormula, fromFormula);
    const Orbit orbits[] = {
        {-45.0f, 225.0f, 5.0f, {0.0, 0.0, -10.0}, -45.0f, -135.0f},   // level, along -z
        {0.0f, 225.0f, 5.0f, {0.0, 5.0, -7.0710678}, 0.0f, -135.0f},
        {-45.0f, 315.0f, 5.0f, {10.0, 0.0, 0.0}, -45.0f, -45.0f},
        {-45.0f, 225.0f, -5.0f, {0.0, 0.0, 10.0}, -45.0f, -135.0f},   // a negative distance: the other side
        {-45.0f, 585.0f, 5.0f, {0.0, 0.0, -10.0}, -45.0f, 225.0f},    // one turn more: wrapped one step a frame
        {30.0f, 100.0f, 2.0f, formula, 30.0f, 100.0f},
        {-120.0f, -30.0f, 3.0f, formula, -120.0f, -30.0f},
        {200.0f, 10.0f, 1.5f, formula, -160.0f, 10.0f},
        {44.99f, 0.0f, 1.0f, formula, 44.99f, 0.0f},
    };
    CCamera* camera = CCamera::GetInstance();
    for (const Orbit& o : orbits) {
        SCOPED_TRACE(testing::Message() << "pitch " << o.pitch << " yaw " << o.yaw << " distance " << o.distance);
        m_control->SetPitch(o.pitch);
        m_control->SetYaw(o.yaw);
        m_control->SetDistance(o.distance);
        camera->SetLookAt(kLookAt);
        camera->SetMoveType(CCamera::kMoveUniform);
        m_control->ApplyCamera();
        const CDoubleVector wanted = std::isnan(o.offset.x) ? OrbitOffset(o.pitch, o.yaw, o.distance) : o.offset;
        EXPECT_TRUE(VectorNear(EyeOffset(), wanted));
        EXPECT_TRUE(VectorNear(camera->GetLookAt(), kLookAt));
        EXPECT_FLOAT_EQ(m_control->GetPitch(), o.wrappedPitch);
        EXPECT_FLOAT_EQ(m_control->GetYaw(), o.wrappedYaw);
        EXPECT_EQ(camera->GetMoveType(), CCamera::kMoveSlowdown);
    }

    // In the running game the orbit follows the look-at point wherever it is put.
    m_control->SetPitch(-45.0f);
    m_control->SetYaw(225.0f);
    m_control->SetDistance(5.0f);
    camera->SetLookAt(CDoubleVector(-7.0, 1.0, 2.0));
    camera->SetTargetLookAt(CDoubleVector(-7.0, 1.0, 2.0));
    ASSERT_NO_FATAL_FAILURE(RunFrame());
    EXPECT_TRUE(VectorNear(camera->GetEye(), CDoubleVector(-7.0, 1.0, -8.0)));
}

TEST_F(ViewControlTest, TheViewPositionAndItsNameFollowTheYaw)
{
    struct Row {
        float yaw;
        int view;
        const char* name;
    };
    const Row rows[] = {
        {225.0f, 0, "Fore"}, {315.0f, 1, "Right"}, {45.0f, 2, "Back"},  {135.0f, 3, "Left"},
        {90.0f, 3, "Left"},  {180.0f, 0, "Fore"},  {-180.0f, 0, "Fore"}, {0.0f, 2, "Back"},
        {270.0f, 1, "Right"}, {89.9f, 2, "Back"},  {-90.1f, 0, "Fore"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "yaw " << r.yaw);
        m_control->SetYaw(r.yaw);
        ASSERT_NO_FATAL_FAILURE(RunFrame());
        EXPECT_EQ(ViewPosition(), r.view);
        EXPECT_EQ(Child("PositionButton")->GetText(), r.name);
    }
}

TEST_F(ViewControlTest, ThePadTurnsTheOrbitWithEitherButtonAndHoldsThePitch)
{
    // Held for the press frame and four more: five frames of 1/60 s.
    struct Hold {
        const char* button;
        Uint8 mouse;
        float pitch, yaw, distance;   // changes over the five frames
    };
    const Hold holds[] = {
        {"RightButton", SDL_BUTTON_LEFT, 0.0f, 7.5f, 0.0f},
        {"LeftButton", SDL_BUTTON_RIGHT, 0.0f, 7.5f, 0.0f},
        {"LeftButton", SDL_BUTTON_LEFT, 0.0f, -7.5f, 0.0f},
        {"RightButton", SDL_BUTTON_RIGHT, 0.0f, -7.5f, 0.0f},
        {"UpButton", SDL_BUTTON_LEFT, 7.5f, 0.0f, 0.0f},
        {"DownButton", SDL_BUTTON_RIGHT, 7.5f, 0.0f, 0.0f},
        {"DownButton", SDL_BUTTON_LEFT, -7.5f, 0.0f, 0.0f},
        {"UpButton", SDL_BUTTON_RIGHT, -7.5f, 0.0f, 0.0f},
        {"CenterButton", SDL_BUTTON_LEFT, 0.0f, 0.0f, -0.25f},
        {"CenterButton", SDL_BUTTON_RIGHT, 0.0f, 0.0f, 0.25f},
    };
    for (const Hold& h : holds) {
        SCOPED_TRACE(testing::Message() << h.button << (h.mouse == SDL_BUTTON_RIGHT ? " (right)" : ""));
        m_control->SetPitch(-20.0f);
        m_control->SetYaw(10.0f);
        m_control->SetDistance(5.0f);
        ASSERT_NO_FATAL_FAILURE(Press(Child(h.button), h.mouse));
        for (int frame = 1; frame < 5; ++frame)
            ASSERT_NO_FATAL_FAILURE(RunFrame());
        ASSERT_NO_FATAL_FAILURE(Release(h.mouse));
        EXPECT_NEAR(m_control->GetPitch(), -20.0f + h.pitch, 1e-3);
        EXPECT_NEAR(m_control->GetYaw(), 10.0f + h.yaw, 1e-3);
        EXPECT_NEAR(m_control->GetDistance(), 5.0f + h.distance, 1e-4);
        EXPECT_TRUE(VectorNear(EyeOffset(), OrbitOffset(m_control->GetPitch(), m_control->GetYaw(),
                                                         m_control->GetDistance())));
    }

    // A second of Up stops just short of straight above; a second and a half of Down at -130.
    m_control->SetPitch(-45.0f);
    ASSERT_NO_FATAL_FAILURE(Press(Child("UpButton")));
    for (int frame = 1; frame < 60; ++frame) {
        ASSERT_NO_FATAL_FAILURE(RunFrame());
        ASSERT_LE(m_control->GetPitch(), 44.99f) << frame;
    }
    ASSERT_NO_FATAL_FAILURE(Release());
    EXPECT_FLOAT_EQ(m_control->GetPitch(), 44.99f);
    ASSERT_NO_FATAL_FAILURE(Press(Child("DownButton")));
    for (int frame = 1; frame < 120; ++frame)
        ASSERT_NO_FATAL_FAILURE(RunFrame());
    ASSERT_NO_FATAL_FAILURE(Release());
    EXPECT_FLOAT_EQ(m_control->GetPitch(), -130.0f);
    EXPECT_TRUE(VectorNear(EyeOffset(), OrbitOffset(-130.0, m_control->GetYaw(), m_control->GetDistance())));
}

TEST_F(ViewControlTest, RotateButtonsStepAQuarterTurnAndNameTheView)
{
    const float yaws[] = {225.0f, 315.0f, 45.0f, 135.0f};
    const char* names[] = {"Fore", "Right", "Back", "Left"};
    struct Turn {
        int from;
        const char* button;
        int to;
    };
    const Turn turns[] = {
        {0, "RotateRightButton", 1}, {1, "RotateRightButton", 2}, {2, "RotateRightButton", 3},
        {3, "RotateRightButton", 0}, {0, "RotateLeftButton", 3},  {3, "RotateLeftButton", 2},
        {2, "RotateLeftButton", 1},  {1, "RotateLeftButton", 0},
        // A view position set out of range (in the console) turns from the view it stands for.
        {7, "RotateRightButton", 0}, {7, "RotateLeftButton", 2}, {-1, "RotateRightButton", 0},
    };
    // The turns keep the pitch and the distance a new control starts with.
    const double pitch = m_control->GetPitch();
    for (const Turn& t : turns) {
        SCOPED_TRACE(testing::Message() << t.button << " from " << t.from);
        m_control->SetYaw(10.0f);   // not a view's yaw: the turn sets it
        ASSERT_NO_FATAL_FAILURE(RunFrame());
        CCheat::GetInstance()->SetValue(CheatId::VIEWPOSITION, t.from);
        ASSERT_NO_FATAL_FAILURE(ClickOn(Child(t.button)));
        EXPECT_EQ(ViewPosition(), t.to);
        EXPECT_FLOAT_EQ(m_control->GetYaw(), WrapAngle180(yaws[t.to]));
        EXPECT_EQ(Child("PositionButton")->GetText(), names[t.to]);
        EXPECT_TRUE(VectorNear(EyeOffset(), OrbitOffset(pitch, yaws[t.to], 5.0)));
    }
}

TEST_F(ViewControlTest, ANearlyZeroDistanceKeepsTheEyeOffTheLookAtPointOnTheSideItWasGoing)
{
    // At pitch -45 and yaw 225 a distance d puts the eye at (0, 0, -2d) from the look-at point.
    m_control->SetPitch(-45.0f);
    struct Row {
        float from, to;
        double offsetZ;
    };
    const Row rows[] = {
        {1.0f, 0.0f, 0.00025},        // coming down through 0: already on the far side
        {-1.0f, 0.0f, -0.00025},      // coming up through 0
        {1.0f, 0.0001f, 0.00025},
        {-1.0f, -0.00005f, -0.00025},
        {1.0f, 0.0002f, -0.0004},     // far enough from 0: as it is
        {-1.0f, -0.0002f, 0.0004},
    };
    CCamera* camera = CCamera::GetInstance();
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.from << " to " << r.to);
        m_control->SetDistance(r.from);
        m_control->SetDistance(r.to);
        camera->SetLookAt(kLookAt);
        m_control->ApplyCamera();
        EXPECT_TRUE(VectorNear(EyeOffset(), CDoubleVector(0.0, 0.0, r.offsetZ), 1e-7));
        EXPECT_FLOAT_EQ(m_control->GetDistance(), r.to);   // the distance itself is kept
        camera->UpdateView();
        EXPECT_TRUE(Finite(camera->GetViewMatrix()));
    }

    // Shift+Up held while the panel is selected brings the eye in through the look-at point
    // at 3 units a second; the view stays defined in every frame on the way.
    m_control->SetDistance(0.5f);
    camera->SetLookAt(kLookAt);
    ASSERT_NO_FATAL_FAILURE(Click(kLeft + 0.05f, kTop + 0.15f));   // the pad's backdrop
    ASSERT_EQ(Child("DirectionButton")->GetActiveFlag(), 1);
    PushKey(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, true);
    PushKey(SDLK_UP, SDL_SCANCODE_UP, true);
    for (int frame = 0; frame < 20; ++frame) {
        ASSERT_NO_FATAL_FAILURE(RunFrame());
        const CDoubleVector offset = EyeOffset();
        EXPECT_GT(DoubleVectorLength(offset), 0.0002) << frame;
        camera->UpdateView();
        EXPECT_TRUE(Finite(camera->GetViewMatrix())) << frame;
        EXPECT_TRUE(Finite(camera->GetDeviceViewMatrix())) << frame;
    }
    PushKey(SDLK_UP, SDL_SCANCODE_UP, false);
    PushKey(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, false);
    ASSERT_NO_FATAL_FAILURE(RunFrame());
    EXPECT_NEAR(m_control->GetDistance(), 0.5f - 20.0f * 0.05f, 1e-4);
    EXPECT_GT(EyeOffset().z, 0.9);   // past the look-at point
    EXPECT_EQ(Child("DirectionButton")->GetActiveFlag(), 1);
}

TEST_F(ViewControlTest, ArrowKeysTurnTheOrbitWithoutThePadsLimits)
{
    // Not selected: the arrows do nothing.
    PushKey(SDLK_LEFT, SDL_SCANCODE_LEFT, true);
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_NO_FATAL_FAILURE(RunFrame());
    PushKey(SDLK_LEFT, SDL_SCANCODE_LEFT, false);
    ASSERT_NO_FATAL_FAILURE(RunFrame());
    EXPECT_FLOAT_EQ(m_control->GetYaw(), -135.0f);

    ASSERT_NO_FATAL_FAILURE(Click(kLeft + 0.05f, kTop + 0.15f));
    struct KeyTurn {
        bool shift;
        SDL_Keycode sym;
        SDL_Scancode scancode;
        float pitch, yaw, distance;   // per frame
    };
    const KeyTurn keys[] = {
        {false, SDLK_LEFT, SDL_SCANCODE_LEFT, 0.0f, -1.5f, 0.0f},
        {false, SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0.0f, 1.5f, 0.0f},
        {false, SDLK_UP, SDL_SCANCODE_UP, 1.5f, 0.0f, 0.0f},
        {false, SDLK_DOWN, SDL_SCANCODE_DOWN, -1.5f, 0.0f, 0.0f},
        {true, SDLK_UP, SDL_SCANCODE_UP, 0.0f, 0.0f, -0.05f},
        {true, SDLK_DOWN, SDL_SCANCODE_DOWN, 0.0f, 0.0f, 0.05f},
        {true, SDLK_LEFT, SDL_SCANCODE_LEFT, 0.0f, -1.5f, 0.0f},
    };
    for (const KeyTurn& k : keys) {
        SCOPED_TRACE(testing::Message() << (k.shift ? "Shift+" : "") << SDL_GetKeyName(k.sym));
        m_control->SetPitch(-20.0f);
        m_control->SetYaw(10.0f);
        m_control->SetDistance(5.0f);
        if (k.shift)
            PushKey(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, true);
        PushKey(k.sym, k.scancode, true);
        for (int frame = 0; frame < 4; ++frame)
            ASSERT_NO_FATAL_FAILURE(RunFrame());
        PushKey(k.sym, k.scancode, false);
        if (k.shift)
            PushKey(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, false);
        ASSERT_NO_FATAL_FAILURE(RunFrame());
        EXPECT_NEAR(m_control->GetPitch(), -20.0f + 4.0f * k.pitch, 1e-3);
        EXPECT_NEAR(m_control->GetYaw(), 10.0f + 4.0f * k.yaw, 1e-3);
        EXPECT_NEAR(m_control->GetDistance(), 5.0f + 4.0f * k.distance, 1e-4);
        EXPECT_EQ(Child("DirectionButton")->GetActiveFlag(), 1);
    }

    // Up held for a second carries the pitch to straight above and on over the top; the view
    // stays defined throughout.
    m_control->SetPitch(-45.0f);
    CCamera* camera = CCamera::GetInstance();
    PushKey(SDLK_UP, SDL_SCANCODE_UP, true);
    float highest = -90.0f;
    for (int frame = 0; frame < 70; ++frame) {
        ASSERT_NO_FATAL_FAILURE(RunFrame());
        highest = std::max(highest, m_control->GetPitch());
        camera->UpdateView();
        EXPECT_TRUE(Finite(camera->GetViewMatrix())) << frame;
    }
    PushKey(SDLK_UP, SDL_SCANCODE_UP, false);
    ASSERT_NO_FATAL_FAILURE(RunFrame());
    EXPECT_GT(highest, 59.0f);
}

// The camera's up vector is +y, and +z for a view straight up or down, which +y cannot
// orient.
TEST(CameraUpVector, AViewStraightUpOrDownTakesPlusZAsUp)
{
    CCamera* camera = CCamera::GetInstance();
    struct View {
        CDoubleVector eye, lookAt;
        D3DXVECTOR3 up;   // the world direction that points up on the screen
    };
    const View views[] = {
        {{3.0, 14.0, 5.0}, {3.0, 4.0, 5.0}, {0.0f, 0.0f, 1.0f}},           // straight down
        {{3.0, -6.0, 5.0}, {3.0, 4.0, 5.0}, {0.0f, 0.0f, 1.0f}},           // straight up
        {{3.0 + 5e-4, 14.0, 5.0}, {3.0, 4.0, 5.0}, {0.0f, 0.0f, 1.0f}},    // within 1e-4 of it
        {{3.0, 4.0, -5.0}, {3.0, 4.0, 5.0}, {0.0f, 1.0f, 0.0f}},           // level
        {{3.0, 14.0, 5.0 - 0.01}, {3.0, 4.0, 5.0}, {0.0f, 0.0f, 1.0f}},    // steep: +y, showing +z up too
    };
    for (size_t i = 0; i < std::size(views); ++i) {
        SCOPED_TRACE(testing::Message() << "view " << i);
        const View& v = views[i];
        camera->SetEye(v.eye);
        camera->SetLookAt(v.lookAt);
        camera->UpdateView();
        const D3DXMATRIX& view = camera->GetViewMatrix();
        ASSERT_TRUE(Finite(view));
        ASSERT_TRUE(Finite(camera->GetDeviceViewMatrix()));
        // The look-at point ahead on the view axis, the up direction up on the screen.
        const D3DXVECTOR3 lookAt(static_cast<float>(v.lookAt.x), static_cast<float>(v.lookAt.y),
                                 static_cast<float>(v.lookAt.z));
        D3DXVECTOR3 ahead;
        D3DXVec3TransformCoord(&ahead, &lookAt, &view);
        EXPECT_NEAR(ahead.x, 0.0f, 1e-3f);
        EXPECT_NEAR(ahead.y, 0.0f, 1e-3f);
        EXPECT_NEAR(ahead.z, static_cast<float>(DoubleVectorLength(v.lookAt - v.eye)), 1e-3f);
        D3DXVECTOR3 up;
        D3DXVec3TransformNormal(&up, &v.up, &view);
        EXPECT_GT(up.y, 0.99f);
    }
    camera->SetEye(CDoubleVector(0.0, 0.0, -1.0));
    camera->SetLookAt(CDoubleVector(0.0, 0.0, 0.0));
}

}  // namespace
