// The camera: view and projection against hand-computed left-handed matrices, screen
// projection and box visibility, the approach of the targets, speed ramps, shakes, the
// target updates, the listener values, what the camera asks of the world installed above the
// renderer, and the saved record.

#include "core/CDoubleVector.h"
#include "core/MathUtil.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "platform/d3dx/D3DX.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "render/CCamera.h"
#include "render/CRenderWorld.h"
#include "render/CSmoothPath.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/world/FieldTestSupport.h"
#include "world/CCompositeField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Built during static initialisation, so the environment is registered before main starts the
// tests. GoogleTest takes ownership of it and the pointer must not be deleted; the variable only
// gives the call a place to run.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// The tests share one camera singleton, one set of switches and one back buffer description, so
// the fixture puts them into a known state first and hands the switches back afterwards. Members
// that Reset keeps have to be cleared by hand.
class CameraTest : public ::testing::Test {
protected:
    // The target name and mode are cleared separately because Reset keeps them; a name left by an
    // earlier test would otherwise still steer the camera.
    void SetUp() override
    {
        // The 4:3 shape enters the expected numbers: x scale = 2.4142135 / (640/480) = 1.8106601,
        // and the screen centre is (320, 240).
        m_backBuffer.Width = 640;
        m_backBuffer.Height = 480;
        CGeneral::GetInstance()->SetBackBufferDesc(&m_backBuffer);
        Switch(CheatId::WORLDSCALE, TRUE, 5);
        // With WORLDSCALE 5 this puts the far plane at 40 x 5 = 200, and VISIBLEMINZ 10 puts the
        // near plane at 10 x 0.01 x 5 = 0.5.
        Switch(CheatId::VISIBLEDISTANCE, TRUE, 40);
        Switch(CheatId::VISIBLEMINZ, TRUE, 10);
        Switch(CheatId::VISIBLEFOV, TRUE, 400);
        Switch(CheatId::MANUALCAMERA, FALSE, -1);
        Switch(CheatId::PLAYERLISTENER, FALSE, -1);
        m_camera = CCamera::GetInstance();
        m_camera->SetTargetEntity("");
        m_camera->SetTargetMode(0);
        m_camera->Reset();
    }
    // m_backBuffer dies with the fixture, so its address is withdrawn first. The switches are then
    // undone newest first: a test that calls Switch several times for one id leaves several
    // records, and the oldest, holding the state from before the test, has to be written last.
    void TearDown() override
    {
        CGeneral::GetInstance()->SetBackBufferDesc(nullptr);
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            CCheat::GetInstance()->SetEnabled(it->id, it->enabled);
            CCheat::GetInstance()->SetValue(it->id, it->value);
        }
    }

    // Records the present state before changing it. Tests go through this rather than CCheat
    // directly, because TearDown can only put back what was recorded here.
    void Switch(int id, BOOL enabled, int value)
    {
        CCheat* cheat = CCheat::GetInstance();
        m_saved.push_back({id, cheat->IsEnabled(id), cheat->GetValue(id)});
        cheat->SetEnabled(id, enabled);
        cheat->SetValue(id, value);
    }

    // Eye (3, 2, -4) looking at (0, 2, 0): the view axis is (-0.6, 0, 0.8), the right axis
    // (0.8, 0, 0.6), up stays (0, 1, 0), the look-at point is 5 units away.
    void PlaceObliqueView()
    {
        // The numbers form a 3-4-5 triangle: (0 - 3, 2 - 2, 0 + 4) = (-3, 0, 4) has length 5,
        // which gives the round axes the expected matrices are built on.
        m_camera->SetEye(CDoubleVector(3, 2, -4));
        m_camera->SetLookAt(CDoubleVector(0, 2, 0));
        // The matrix, projection and visibility tests read what this call computes, so a change to
        // the eye, the look-at or a scale switch has to come before it.
        m_camera->UpdateView();
    }

    // Saves the camera into memory and returns the raw bytes, so two camera states can be compared
    // byte by byte, including fields the tests have no getter for.
    std::vector<BYTE> Store()
    {
        CMemFile file;
        {
            // The archive buffers its output, so it is closed, and destroyed at the end of this
            // scope, before the bytes are taken from the file.
            CArchive ar(&file, CArchive::store);
            EXPECT_TRUE(m_camera->Serialize(ar));
            ar.Close();
        }
        return file.Data();
    }

    // Hands back the result of Serialize instead of checking it, since some tests expect a load to
    // be refused. The archive is declared after the file it reads and is therefore destroyed
    // first.
    BOOL Load(const std::vector<BYTE>& bytes)
    {
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        return m_camera->Serialize(ar);
    }

    // The state of one switch just before a Switch call changed it.
    struct Saved {
        int id;
        BOOL enabled;
        int value;
    };
    // Passed on by address in SetUp, so it has to live as long as the test body.
    D3DSURFACE_DESC m_backBuffer{};
    // In the order of the Switch calls, repeated ids included; TearDown depends on that order.
    std::vector<Saved> m_saved;
    // The singleton, not owned here. What one test leaves in it is still there when the next one
    // starts.
    CCamera* m_camera = nullptr;
};

// Compares row by row and names a failing element in the one-based manner of Direct3D: index 13 is
// row 4, column 2 and is reported as 42.
void ExpectMatrix(const D3DXMATRIX& actual, const float (&expected)[16], const std::string& what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i / 4][i % 4], expected[i], 1e-5f) << what << " element " << i / 4 + 1 << i % 4 + 1;
}

// The narrow default suits values set or added in double precision. Tests that bring in float
// speeds, frame times or angles mostly pass 1e-5 instead.
void ExpectPoint(const CDoubleVector& actual, double x, double y, double z, const std::string& what,
                 double tolerance = 1e-6)
{
    EXPECT_NEAR(actual.x, x, tolerance) << what;
    EXPECT_NEAR(actual.y, y, tolerance) << what;
    EXPECT_NEAR(actual.z, z, tolerance) << what;
}

TEST_F(CameraTest, ViewMatricesFollowTheWorldScale)
{
    // Rows of the left-handed look-at matrix: right, up and view axes in the columns, the
    // eye turned into the fourth row: -(right . eye), -(up . eye), -(view . eye).
    struct Row {
        BOOL enabled;
        int value;
        // Only the translation differs between the rows; a uniform scale leaves the three axes
        // alone.
        float deviceRow4[3];
    };
    // For scale 5 the eye (3, 2, -4) becomes (15, 10, -20): right . eye = 12 - 12 = 0, up . eye =
    // 10 and view . eye = -9 - 16 = -25, hence (0, -10, 25). Scale 10 doubles this, and scale 2
    // gives (0, -4, 10).
    const Row rows[] = {
        {TRUE, 5, {0.0f, -10.0f, 25.0f}},   // eye (15, 10, -20) in device units
        {FALSE, 5, {0.0f, -20.0f, 50.0f}},  // disabled: always 10
        {TRUE, 2, {0.0f, -4.0f, 10.0f}},
    };
    for (const Row& row : rows) {
        // Set before PlaceObliqueView, whose UpdateView builds the device matrix with the scale
        // then in force.
        Switch(CheatId::WORLDSCALE, row.enabled, row.value);
        PlaceObliqueView();
        const std::string what = "WORLDSCALE " + std::to_string(row.enabled) + "/" + std::to_string(row.value);
        const float device[16] = {0.8f, 0.0f, -0.6f, 0.0f,
                                  0.0f, 1.0f, 0.0f, 0.0f,
                                  0.6f, 0.0f, 0.8f, 0.0f,
                                  row.deviceRow4[0], row.deviceRow4[1], row.deviceRow4[2], 1.0f};
        ExpectMatrix(m_camera->GetDeviceViewMatrix(), device, what + " device view");
    }

    // Checked while WORLDSCALE is still 2 from the last row: the fourth row (0, -2, 5) comes from
    // the unscaled eye, so this matrix stays in world units. The 5 is the distance to the look-at
    // point.
    const float view[16] = {0.8f, 0.0f, -0.6f, 0.0f,
                            0.0f, 1.0f, 0.0f, 0.0f,
                            0.6f, 0.0f, 0.8f, 0.0f,
                            0.0f, -2.0f, 5.0f, 1.0f};
    ExpectMatrix(m_camera->GetViewMatrix(), view, "world view");
    // The same axes with an empty fourth row: it turns directions into view space without moving
    // them.
    const float rotation[16] = {0.8f, 0.0f, -0.6f, 0.0f,
                                0.0f, 1.0f, 0.0f, 0.0f,
                                0.6f, 0.0f, 0.8f, 0.0f,
                                0.0f, 0.0f, 0.0f, 1.0f};
    ExpectMatrix(m_camera->GetViewRotationMatrix(), rotation, "view rotation");
    // This is the third column of the matrices above, the unit vector from the eye to the look-at
    // point.
    ExpectPoint(m_camera->GetViewDirection(), -0.6, 0.0, 0.8, "view direction", 1e-6);
}

// In these poses the look-at construction has nothing to normalise: with the eye on the look-at
// point the view axis has length 0, and with the eye straight above or below it the cross product
// of up and view axis is 0. Dividing by such a length would fill the matrices with NaN or
// infinity. The test asks only for finite numbers, not for a particular orientation.
TEST_F(CameraTest, DegenerateViewsStayFinite)
{
    // The eye on the look-at point, and looking straight down the up axis.
    const CDoubleVector eyes[] = {CDoubleVector(1, 2, 3), CDoubleVector(1, 7, 3), CDoubleVector(1, -4, 3)};
    for (const CDoubleVector& eye : eyes) {
        m_camera->SetEye(eye);
        m_camera->SetLookAt(CDoubleVector(1, 2, 3));
        m_camera->UpdateView();
        // The list holds the addresses of the matrices the getters refer to, so it has to be
        // formed after UpdateView of the present eye only for readability; the loop reads the
        // elements as they stand now.
        for (const D3DXMATRIX* m : {&m_camera->GetDeviceViewMatrix(), &m_camera->GetViewMatrix(),
                                    &m_camera->GetViewRotationMatrix(), &m_camera->GetProjectionMatrix()}) {
            for (int i = 0; i < 16; ++i)
                EXPECT_TRUE(std::isfinite(m->m[i / 4][i % 4])) << "eye y " << eye.y << " element " << i;
        }
        const CDoubleVector direction = m_camera->GetViewDirection();
        EXPECT_TRUE(std::isfinite(direction.x) && std::isfinite(direction.y) && std::isfinite(direction.z));
    }
}

TEST_F(CameraTest, ProjectionTakesTheSwitchValueEvenWhenDisabled)
{
    // fov pi/4 (pi as a float): y scale = 1 / tan(pi/8) = 2.4142135, x scale = y / (640/480).
    // far = VISIBLEDISTANCE x s, near = VISIBLEMINZ x 0.01 x s; _33 = f/(f-n), _43 = -n f/(f-n).
    struct Row {
        BOOL enabled;
        int value;
        float nearPlane;
        float farPlane;
        // The one matrix element that depends on the scale. _33 does not, because scaling both
        // planes keeps their ratio: 200 / 199.5 and 80 / 79.8 are both 1.0025063.
        float m43;
    };
    // First row: near 10 x 0.01 x 5 = 0.5, far 40 x 5 = 200, _43 = -0.5 x 1.0025063 = -0.50125313.
    // In the second row the switch is off but its value 2 still counts: near 0.2, far 80. The
    // device view matrix would use 10 in that case.
    const Row rows[] = {
        {TRUE, 5, 0.5f, 200.0f, -0.50125313f},
        {FALSE, 2, 0.2f, 80.0f, -0.20050125f},  // not 10: the projection ignores the flag
    };
    for (const Row& row : rows) {
        Switch(CheatId::WORLDSCALE, row.enabled, row.value);
        PlaceObliqueView();
        const std::string what = "WORLDSCALE " + std::to_string(row.enabled) + "/" + std::to_string(row.value);
        const float projection[16] = {1.8106601f, 0.0f, 0.0f, 0.0f,
                                      0.0f, 2.4142135f, 0.0f, 0.0f,
                                      0.0f, 0.0f, 1.0025063f, 1.0f,
                                      0.0f, 0.0f, row.m43, 0.0f};
        ExpectMatrix(m_camera->GetProjectionMatrix(), projection, what);
        // MinZ and MaxZ carry the scaled near and far plane here, not the 0 to 1 depth range usual
        // in a Direct3D viewport.
        const D3DVIEWPORT9& viewport = m_camera->GetViewport();
        EXPECT_EQ(viewport.X, 0u);
        EXPECT_EQ(viewport.Y, 0u);
        EXPECT_EQ(viewport.Width, 640u);
        EXPECT_EQ(viewport.Height, 480u);
        EXPECT_FLOAT_EQ(viewport.MinZ, row.nearPlane) << what;
        EXPECT_FLOAT_EQ(viewport.MaxZ, row.farPlane) << what;
    }
}

// Checks the mapping from world to pixels, the depth handed back in z and the flag for points that
// are not ahead of the eye. Depth is in world units: the look-at point has depth 5 although
// WORLDSCALE is 5 as well.
TEST_F(CameraTest, ProjectToScreen)
{
    PlaceObliqueView();
    // View-space points (vx, vy, vz) map to x = 320 (1 + 1.8106601 vx / vz) and
    // y = 240 (1 - 2.4142135 vy / vz); the world points are eye + vx right + vy up + vz view.
    struct Row {
        D3DXVECTOR3 point;
        float x, y, depth;
        BOOL behind;
    };
    // Second row: x = 320 (1 + 1.8106601 / 5) = 435.882 and y = 240 (1 - 2.4142135 x 0.5 / 5) =
    // 182.059. In the third row vz is -5 and the same formulas give 204.118 and 297.941, but the
    // result is expected with both signs reversed. In the last row vz is 0, which counts as
    // behind.
    const Row rows[] = {
        {D3DXVECTOR3(0.0f, 2.0f, 0.0f), 320.0f, 240.0f, 5.0f, FALSE},                 // the look-at point
        {D3DXVECTOR3(0.8f, 2.5f, 0.6f), 435.88225f, 182.05888f, 5.0f, FALSE},          // view (1, 0.5, 5)
        {D3DXVECTOR3(6.8f, 2.5f, -7.4f), -204.11775f, -297.94112f, -5.0f, TRUE},       // view (1, 0.5, -5)
        {D3DXVECTOR3(3.8f, 2.0f, -3.4f), NAN, NAN, 0.0f, TRUE},                        // level with the eye
    };
    for (const Row& row : rows) {
        // Neither TRUE nor FALSE, so a flag that was left unwritten fails the comparison below.
        BOOL behind = 7;
        const D3DXVECTOR3 screen = m_camera->ProjectToScreen(row.point, &behind);
        const std::string what = std::to_string(row.point.x) + "," + std::to_string(row.point.z);
        // NAN in the table marks coordinates with no expected value: at depth 0 the division has
        // no result to check. Depth and flag are still compared.
        if (!std::isnan(row.x)) {
            EXPECT_NEAR(screen.x, row.x, 1e-2f) << what;
            EXPECT_NEAR(screen.y, row.y, 1e-2f) << what;
        }
        EXPECT_NEAR(screen.z, row.depth, 1e-4f) << what;
        EXPECT_EQ(behind, row.behind) << what;
    }
    // No flag pointer: still answers.
    const D3DXVECTOR3 screen = m_camera->ProjectToScreen(D3DXVECTOR3(0.0f, 2.0f, 0.0f), nullptr);
    EXPECT_NEAR(screen.x, 320.0f, 1e-2f);
}

// A box is given by one corner and a size whose components may be negative. The rows cover one
// corner inside, and boxes that fail on depth or on a screen edge.
TEST_F(CameraTest, BoxVisibility)
{
    PlaceObliqueView();
    struct Row {
        D3DXVECTOR3 origin;
        D3DXVECTOR3 size;
        BOOL visible;
        const char* what;
    };
    // Depth is the offset from the eye along (-0.6, 0, 0.8). The second box has depths from -6.4
    // to -5. The third starts at (-27.5, 35.5) from the eye in x and z, 16.5 + 28.4 = 44.9, and
    // its nearest corners are still at 44.3. The fourth lies at depths of about 2.8 to 4, but its
    // corners are some 10 units to the left, far outside the edge.
    const Row rows[] = {
        // Its first corner alone is on screen and in range; the others are far behind.
        {D3DXVECTOR3(0.0f, 2.0f, 0.0f), D3DXVECTOR3(300.0f, 300.0f, -300.0f), TRUE, "first corner inside"},
        {D3DXVECTOR3(6.0f, 1.5f, -9.0f), D3DXVECTOR3(1.0f, 1.0f, 1.0f), FALSE, "behind the eye"},
        // View depth about 45, beyond VISIBLEDISTANCE 40.
        {D3DXVECTOR3(-24.5f, 1.5f, 31.5f), D3DXVECTOR3(1.0f, 1.0f, 1.0f), FALSE, "too far"},
        // Ahead but wholly left of the screen.
        {D3DXVECTOR3(-8.0f, 1.5f, -8.0f), D3DXVECTOR3(1.0f, 1.0f, 1.0f), FALSE, "left of the screen"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(m_camera->IsBoxVisible(row.origin, row.size), row.visible) << row.what;

    // Head-on from (0, 0, -10): a wide bar whose corners lie left and right of the screen,
    // none of them inside, still counts, since every edge test is met by some corner.
    m_camera->SetEye(CDoubleVector(0, 0, -10));
    m_camera->SetLookAt(CDoubleVector(0, 0, 0));
    m_camera->UpdateView();
    // At depth 10 the ends x = -20 and x = 20 land at 320 (1 - 3.62) = -839 and 320 (1 + 3.62) =
    // 1479. One end satisfies the left edge test and the other the right one, so the box counts
    // although the tests are met by different corners.
    EXPECT_TRUE(m_camera->IsBoxVisible(D3DXVECTOR3(-20.0f, -1.0f, 0.0f), D3DXVECTOR3(40.0f, 2.0f, 1.0f)));
    // Both ends, x = -30 and x = -29, fall left of the screen at depths 10 and 11, so no corner
    // satisfies the left edge test.
    EXPECT_FALSE(m_camera->IsBoxVisible(D3DXVECTOR3(-30.0f, -1.0f, 0.0f), D3DXVECTOR3(1.0f, 2.0f, 1.0f)));
}

// With s = speed x dt, a uniform move covers s but stops at the target. A slowdown move covers
// half the distance times s, held to at most s and at most the distance. Stop and unknown types
// leave the eye where it is.
TEST_F(CameraTest, ApproachByMoveType)
{
    // The eye starts at (1, 1, 1) with its target `distance` away along (0.6, 0, 0.8).
    struct Row {
        int moveType;
        float speed;
        float dt;
        double distance;
        double moved;
        const char* what;
    };
    // Slowdown rows worked through: s = 1, distance 1 gives 0.5; s = 3, distance 1 gives 1.5, cut
    // to the distance 1; s = 10, distance 4 gives 20, cut to 4; s = 5, distance 10 gives 25, cut
    // to s = 5.
    const Row rows[] = {
        {CCamera::kMoveUniform, 10.0f, 0.1f, 3.0, 1.0, "uniform: one unit"},
        {CCamera::kMoveUniform, 10.0f, 0.1f, 0.5, 0.5, "uniform: arrives exactly"},
        {CCamera::kMoveSlowdown, 10.0f, 0.1f, 1.0, 0.5, "slowdown: half the way times s"},
        {CCamera::kMoveSlowdown, 30.0f, 0.1f, 1.0, 1.0, "slowdown with s = 3: no overshoot"},
        {CCamera::kMoveSlowdown, 100.0f, 0.1f, 4.0, 4.0, "slowdown with s = 10: no overshoot"},
        {CCamera::kMoveSlowdown, 50.0f, 0.1f, 10.0, 5.0, "slowdown: at most s"},
        {CCamera::kMoveStop, 10.0f, 0.1f, 3.0, 0.0, "stop"},
        {7, 10.0f, 0.1f, 3.0, 0.0, "unknown move type"},
    };
    const CDoubleVector start(1, 1, 1);
    const CDoubleVector direction(0.6, 0.0, 0.8);
    for (const Row& row : rows) {
        // Comes before the setters because Reset puts back the uniform move type and the speed 10,
        // which would overwrite the values of the row.
        m_camera->Reset();
        m_camera->SetMoveType(row.moveType);
        m_camera->SetSpeed(row.speed, row.speed);
        m_camera->SetEye(start);
        m_camera->SetTargetEye(start + direction * row.distance);
        // The look-at point already stands on its target, so only the eye has a way to go.
        m_camera->SetLookAt(CDoubleVector(1, 1, 5));
        m_camera->SetTargetLookAt(CDoubleVector(1, 1, 5));
        // UpdateTarget is not called, so the targets set by hand stay as they are and only the
        // approach is tested.
        m_camera->FrameMove(row.dt);
        ExpectPoint(m_camera->GetEye(), 1 + 0.6 * row.moved, 1, 1 + 0.8 * row.moved, row.what, 1e-5);
        // A second step never carries the eye past its target.
        m_camera->FrameMove(row.dt);
        // The distance still to go may shrink or stay, but may not exceed the one at the start.
        const double left = DoubleVectorLength(m_camera->GetTargetEye() - m_camera->GetEye());
        EXPECT_LE(left, row.distance + 1e-9) << row.what;
    }
}

TEST_F(CameraTest, EyeAndLookAtUseTheirOwnSpeeds)
{
    m_camera->SetMoveType(CCamera::kMoveUniform);
    // The eye speed comes first, the look-at speed second. In 0.1 s the eye covers 1 of its 5
    // units and the look-at point 2 of its 5.
    m_camera->SetSpeed(10.0f, 20.0f);
    m_camera->SetEye(CDoubleVector(0, 0, 0));
    m_camera->SetTargetEye(CDoubleVector(5, 0, 0));
    m_camera->SetLookAt(CDoubleVector(0, 0, 10));
    m_camera->SetTargetLookAt(CDoubleVector(0, 5, 10));
    m_camera->FrameMove(0.1f);
    ExpectPoint(m_camera->GetEye(), 1, 0, 0, "eye", 1e-5);
    ExpectPoint(m_camera->GetLookAt(), 0, 2, 10, "look-at", 1e-5);
}

// A ramp leads linearly from the present speed to a new one over a given time, and FrameMove
// advances it. The eye goes from 10 to 20 in 2 seconds, so it stands at 15 after one second; the
// look-at speed is independent of it.
TEST_F(CameraTest, SpeedRamps)
{
    // Holds both points still. The ramps advance all the same, since they do not depend on the
    // move type.
    m_camera->SetMoveType(CCamera::kMoveStop);
    m_camera->SetSpeed(10.0f, 10.0f);
    m_camera->SetEyeSpeed(20.0f, 2.0f);
    // Starting a ramp does not change the speed yet; the first FrameMove does.
    EXPECT_FLOAT_EQ(m_camera->GetEyeSpeed(), 10.0f);
    // 0.25 has an exact binary form, so four frames add up to one second without rounding.
    for (int i = 0; i < 4; ++i)
        m_camera->FrameMove(0.25f);
    EXPECT_FLOAT_EQ(m_camera->GetEyeSpeed(), 15.0f);
    EXPECT_FLOAT_EQ(m_camera->GetLookAtSpeed(), 10.0f);
    for (int i = 0; i < 4; ++i)
        m_camera->FrameMove(0.25f);
    EXPECT_FLOAT_EQ(m_camera->GetEyeSpeed(), 20.0f);

    // A time of 0 or less sets the speed at once; a time near 0 ends at the first frame.
    m_camera->SetLookAtSpeed(4.0f, 0.0f);
    EXPECT_FLOAT_EQ(m_camera->GetLookAtSpeed(), 4.0f);
    m_camera->SetLookAtSpeed(8.0f, -1.0f);
    EXPECT_FLOAT_EQ(m_camera->GetLookAtSpeed(), 8.0f);
    m_camera->SetLookAtSpeed(2.0f, 0.0001f);
    // Even a frame of length 0 ends this ramp: the 0.0001 seconds left are close enough to 0 to
    // count as over.
    m_camera->FrameMove(0.0f);
    EXPECT_FLOAT_EQ(m_camera->GetLookAtSpeed(), 2.0f);

    // SetSpeed ends a running ramp.
    m_camera->SetEyeSpeed(40.0f, 2.0f);
    m_camera->SetSpeed(5.0f, 6.0f);
    m_camera->FrameMove(1.0f);
    EXPECT_FLOAT_EQ(m_camera->GetEyeSpeed(), 5.0f);
    EXPECT_FLOAT_EQ(m_camera->GetLookAtSpeed(), 6.0f);
}

// A shake is given by its first amplitude, its last amplitude and its duration. It displaces the
// look-at point only and is dropped by the update after the one that used up its time.
TEST_F(CameraTest, VibrationShakesTheLookAtAndEnds)
{
    // Without an approach, the shake is the only thing that can move the look-at point, so the
    // measured step is the shake itself.
    m_camera->SetMoveType(CCamera::kMoveStop);
    m_camera->SetEye(CDoubleVector(0, 0, -5));
    m_camera->SetLookAt(CDoubleVector(0, 0, 0));
    m_camera->AddVibration(1.0f, 0.0f, 2.0f);

    double shaken = 0.0;
    for (int frame = 0; frame < 4; ++frame) {
        // The displacement is bounded against the previous frame rather than the start, because
        // the steps add up and nothing pulls the point back here.
        const CDoubleVector before = m_camera->GetLookAt();
        m_camera->FrameMove(0.5f);
        const CDoubleVector step = m_camera->GetLookAt() - before;
        // The amplitude falls from 1 to 0 over the 2 seconds: 1, 0.75, 0.5, 0.25.
        const double amplitude = 1.0 - 0.25 * frame;
        // The amplitude limits the axes separately, so the step as a whole may be longer than it.
        // The exact values are left open; the sum only proves that something moved.
        for (double axis : {step.x, step.y, step.z}) {
            EXPECT_LE(std::fabs(axis), amplitude + 1e-9) << "frame " << frame;
            shaken += std::fabs(axis);
        }
        // After the fourth frame the 2 seconds are used up, yet the shake is still counted: its
        // removal waits for the next update.
        EXPECT_EQ(m_camera->GetVibrationCount(), 1) << "frame " << frame;
    }
    EXPECT_GT(shaken, 0.0);
    ExpectPoint(m_camera->GetEye(), 0, 0, -5, "the eye does not shake");

    // An ended shake leaves the look-at point at its last displaced place instead of moving it
    // back.
    const CDoubleVector settled = m_camera->GetLookAt();
    m_camera->FrameMove(0.5f);
    EXPECT_EQ(m_camera->GetVibrationCount(), 0);
    ExpectPoint(m_camera->GetLookAt(), settled.x, settled.y, settled.z, "ended shake");

    // A zero duration ends at the first update without moving anything.
    m_camera->AddVibration(3.0f, 3.0f, 0.0f);
    m_camera->FrameMove(0.1f);
    EXPECT_EQ(m_camera->GetVibrationCount(), 0);
    ExpectPoint(m_camera->GetLookAt(), settled.x, settled.y, settled.z, "zero duration");
}

// UpdateTarget decides where the camera should be. With an offset or an orbit it sets the target
// eye, which the eye then approaches in FrameMove; a running path sets both the target and the
// point itself.
TEST_F(CameraTest, UpdateTargetOffsetOrbitAndPaths)
{
    // The offset keeps the target eye beside the target look-at; a tiny one is ignored.
    m_camera->SetTargetLookAt(CDoubleVector(1, 1, 1));
    // Target eye = target look-at + offset = (1 + 0, 1 + 3, 1 - 5).
    m_camera->SetTargetEyeOffset(CDoubleVector(0, 3, -5));
    m_camera->UpdateTarget(0.1f);
    ExpectPoint(m_camera->GetTargetEye(), 1, 4, -4, "offset");
    // A place the offset could not produce, so an offset that was applied after all would show: it
    // would put the target eye near (1, 1, 1).
    m_camera->SetTargetEye(CDoubleVector(9, 9, 9));
    m_camera->SetTargetEyeOffset(CDoubleVector(0.01, 0, 0));
    m_camera->UpdateTarget(0.1f);
    ExpectPoint(m_camera->GetTargetEye(), 9, 9, 9, "offset below the tolerance");

    // Orbit: radius 2, from 0 degrees at 90 degrees a second, 1.5 above the look-at point.
    m_camera->SetTargetEyeOffset(CDoubleVector());
    m_camera->SetLookAt(CDoubleVector(1, 1, 1));
    m_camera->SetOrbit(2.0f, 0.0f, 90.0f, 1.5f);
    // The angle advances before the eye is placed: after 1 s it is 90 degrees, giving (1 + 2 cos
    // 90, 1 + 1.5, 1 + 2 sin 90) = (1, 2.5, 3). After 2 s it is 180 degrees and x becomes 1 - 2 =
    // -1.
    m_camera->UpdateTarget(1.0f);
    EXPECT_FLOAT_EQ(m_camera->GetOrbitAngle(), 90.0f);
    ExpectPoint(m_camera->GetTargetEye(), 1, 2.5, 3, "orbit at 1 s", 1e-5);
    m_camera->UpdateTarget(1.0f);
    ExpectPoint(m_camera->GetTargetEye(), -1, 2.5, 1, "orbit at 2 s", 1e-5);
    // Ends the orbit so that the paths alone place the points from here on.
    m_camera->SetOrbitOn(FALSE);

    // Active paths place the targets and the points themselves.
    CSmoothPath& eyePath = m_camera->GetEyePath();
    eyePath.SetMode(CSmoothPath::kModeLinear);
    eyePath.AddKey(TSmoothPathKey(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(), 0.0f));
    eyePath.AddKey(TSmoothPathKey(D3DXVECTOR3(10, 0, 0), D3DXVECTOR3(), -1.0f));
    m_camera->SetEyePathOn(TRUE);
    CSmoothPath& lookAtPath = m_camera->GetLookAtPath();
    lookAtPath.SetMode(CSmoothPath::kModeLinear);
    lookAtPath.AddKey(TSmoothPathKey(D3DXVECTOR3(0, 5, 0), D3DXVECTOR3(), 0.0f));
    lookAtPath.AddKey(TSmoothPathKey(D3DXVECTOR3(0, 5, 10), D3DXVECTOR3(), -1.0f));
    m_camera->SetLookAtPathOn(TRUE);
    // Both paths are 10 units long and are covered at one unit a second, so 2.5 s lead to 2.5
    // units. Since point and target coincide afterwards, a following FrameMove would have no
    // distance left to cover.
    m_camera->UpdateTarget(2.5f);
    ExpectPoint(m_camera->GetEye(), 2.5, 0, 0, "eye on its path");
    ExpectPoint(m_camera->GetTargetEye(), 2.5, 0, 0, "target eye on the path");
    ExpectPoint(m_camera->GetLookAt(), 0, 5, 2.5, "look-at on its path");
    ExpectPoint(m_camera->GetTargetLookAt(), 0, 5, 2.5, "target look-at on the path");
}

// A name that nothing answers to is kept, but gives no position, so the targets set by hand stand.
TEST_F(CameraTest, UnknownTargetLeavesTheTargets)
{
    m_camera->SetTargetEntity("nobody");
    m_camera->SetTargetLookAt(CDoubleVector(1, 2, 3));
    m_camera->SetTargetEye(CDoubleVector(4, 5, 6));
    m_camera->UpdateTarget(0.5f);
    ExpectPoint(m_camera->GetTargetLookAt(), 1, 2, 3, "target look-at");
    ExpectPoint(m_camera->GetTargetEye(), 4, 5, 6, "target eye");
    EXPECT_EQ(m_camera->GetTargetName(), "nobody");
}

TEST_F(CameraTest, ListenerFollowsTheEyePerFrame)
{
    m_camera->SetMoveType(CCamera::kMoveUniform);
    m_camera->SetSpeed(10.0f, 10.0f);
    m_camera->SetEye(CDoubleVector(0, 0, 0));
    m_camera->SetTargetEye(CDoubleVector(3, 0, 4));
    // Chosen so that the front is exactly (0, 0, 1) as seen from the moved eye. From the old eye
    // it would lean to the side, with x near 0.055, so the test also fixes the order of moving and
    // measuring.
    m_camera->SetLookAt(CDoubleVector(0.6, 0, 10.8));
    m_camera->SetTargetLookAt(CDoubleVector(0.6, 0, 10.8));
    m_camera->FrameMove(0.1f);
    const D3DXVECTOR3 position = m_camera->GetListenerPosition();
    const D3DXVECTOR3 velocity = m_camera->GetListenerVelocity();
    const D3DXVECTOR3 front = m_camera->GetListenerFront();
    EXPECT_NEAR(position.x, 0.6f, 1e-5f);
    EXPECT_NEAR(position.z, 0.8f, 1e-5f);
    // The velocity is the move of this frame, not per second.
    EXPECT_NEAR(velocity.x, 0.6f, 1e-5f);
    EXPECT_NEAR(velocity.z, 0.8f, 1e-5f);
    EXPECT_NEAR(front.x, 0.0f, 1e-5f);
    EXPECT_NEAR(front.z, 1.0f, 1e-5f);
}

TEST_F(CameraTest, ResetRestoresTheStartValues)
{
    // These calls take the camera away from its start values, so a Reset that did nothing would
    // fail below.
    m_camera->SetTargetEntity("someone");
    m_camera->SetTargetMode(1);
    m_camera->SetEye(CDoubleVector(5, 5, 5));
    m_camera->SetTargetLookAt(CDoubleVector(5, 5, 5));
    m_camera->SetMoveType(CCamera::kMoveSlowdown);
    m_camera->SetSpeed(1.0f, 2.0f);
    m_camera->SetTargetEyeOffset(CDoubleVector(1, 0, 0));
    m_camera->SetFixedCamera(TRUE, CDoubleVector(1, 2, 3));
    m_camera->SetOrbit(1.0f, 30.0f, 10.0f, 1.0f);
    m_camera->AddVibration(1.0f, 1.0f, 1.0f);
    m_camera->GetEyePath().AddKey(TSmoothPathKey(D3DXVECTOR3(1, 1, 1), D3DXVECTOR3(), 0.0f));
    m_camera->SetEyePathOn(TRUE);
    m_camera->SetLookAtPathOn(TRUE);

    m_camera->Reset();
    ExpectPoint(m_camera->GetEye(), 0, 0, -1, "eye");
    ExpectPoint(m_camera->GetTargetEye(), 0, 0, -1, "target eye");
    ExpectPoint(m_camera->GetTargetLookAt(), 0, 0, 0, "target look-at");
    EXPECT_EQ(m_camera->GetMoveType(), CCamera::kMoveUniform);
    EXPECT_FLOAT_EQ(m_camera->GetEyeSpeed(), 10.0f);
    EXPECT_FLOAT_EQ(m_camera->GetLookAtSpeed(), 10.0f);
    // A value no start state holds, to show that the output is left alone while the fixed camera
    // is off.
    CDoubleVector fixed(7, 7, 7);
    EXPECT_FALSE(m_camera->GetFixedCamera(&fixed));
    ExpectPoint(fixed, 7, 7, 7, "the position is not copied without the flag");
    EXPECT_FALSE(m_camera->IsOrbitOn());
    EXPECT_EQ(m_camera->GetVibrationCount(), 0);
    EXPECT_FALSE(m_camera->IsEyePathOn());
    EXPECT_FALSE(m_camera->IsLookAtPathOn());
    // Reset empties the path as well as switching it off, so switching it on again does not replay
    // old keys.
    EXPECT_EQ(m_camera->GetEyePath().GetKeyCount(), 0);
    // The target stays, with its eye offset.
    EXPECT_EQ(m_camera->GetTargetName(), "someone");
    EXPECT_EQ(m_camera->GetTargetMode(), 1);
    ExpectPoint(m_camera->GetTargetEyeOffset(), 1, 0, 0, "offset");
}

// A slab of 4 x 3 x 1 placed at (0, 1, 4) as "wall" and at (30, 1, 4) as "glass", the
// latter marked for the camera.
class CameraWorldTest : public CameraTest {
protected:
    // The base fixture runs first, so the camera is already without a target when the world is
    // rebuilt.
    void SetUp() override
    {
        CameraTest::SetUp();
        field_test::ResetWorld();
        // Size (4, 3, 1) from the local origin, so the wall spans (0, 1, 4) to (4, 4, 5) and the
        // glass (30, 1, 4) to (34, 4, 5).
        field_test::AddDefine("slab", CDoubleVector(0, 0, 0), CDoubleVector(4, 3, 1));
        field_test::Add("wall", "slab", 0, 1, 4);
        field_test::Add("glass", "slab", 30, 1, 4, "[Camera], TRUE, ");
        Switch(CheatId::CAMERAWALLDISTANCE, TRUE, 25);   // a cube of side 0.5
    }
    // The camera lets go of its target and offset before the world is emptied. The offset is
    // cleared by hand because Reset keeps it, and the base fixture restores the switches last.
    void TearDown() override
    {
        m_camera->SetTargetEntity("");
        m_camera->Reset();
        m_camera->SetTargetEyeOffset(CDoubleVector());
        field_test::ResetWorld();
        CameraTest::TearDown();
    }
};

TEST_F(CameraWorldTest, TheEyeStopsInFrontOfWallsButNotCameraObjects)
{
    // Look-at 2 units before the slab's front face (z = 4), eye wanted 5 units behind it:
    // the cube's face at z = look-at + 0.25 meets the slab after 1.75.
    struct Row {
        const char* what;
        double x;          // look-at (x, 2, 2)
        bool orbit;        // else the target eye offset (0, 0, 5)
        double eyeZ;
    };
    // x = 2 and x = 32 are the middles of the two slabs, and y = 2 lies within their height, so
    // the way of the eye meets them squarely. At the wall it ends at 2 + 1.75 = 3.75; past the
    // glass it reaches the full 2 + 5 = 7.
    const Row rows[] = {
        {"orbit behind a wall", 2.0, true, 3.75},
        {"offset behind a wall", 2.0, false, 3.75},
        {"offset behind a camera object", 32.0, false, 7.0},
        {"orbit behind a camera object", 32.0, true, 7.0},
    };
    for (const Row& row : rows) {
        m_camera->Reset();
        m_camera->SetTargetEyeOffset(CDoubleVector());
        m_camera->SetSpeed(1000.0f, 1000.0f);   // uniform moves arrive in one frame
        // The orbit and the offset lead to the same target (x, 2, 7), so one pair of checks serves
        // both.
        const CDoubleVector lookAt(row.x, 2, 2);
        m_camera->SetLookAt(lookAt);
        m_camera->SetTargetLookAt(lookAt);
        if (row.orbit)
            m_camera->SetOrbit(5.0f, 90.0f, 0.0f, 0.0f);   // (5 cos 90, 5 sin 90) = (0, 5)
        else
            m_camera->SetTargetEyeOffset(CDoubleVector(0, 0, 5));
        m_camera->UpdateTarget(0.1f);
        // The target eye stays behind the wall. Only the eye itself is held back, in FrameMove, so
        // the wish for the full distance survives the obstacle.
        ExpectPoint(m_camera->GetTargetEye(), row.x, 2, 7, row.what, 1e-5);
        m_camera->FrameMove(0.1f);
        ExpectPoint(m_camera->GetEye(), row.x, 2, row.eyeZ, row.what, 1e-5);
    }

    // Neither orbit nor offset: the eye is not kept out of the wall.
    m_camera->Reset();
    m_camera->SetTargetEyeOffset(CDoubleVector());
    // The slab again lies between look-at point and eye, but an eye placed by hand is left where
    // it was put: avoidance belongs to the orbit and the offset.
    m_camera->SetLookAt(CDoubleVector(2, 2, 2));
    m_camera->SetTargetLookAt(CDoubleVector(2, 2, 2));
    m_camera->SetEye(CDoubleVector(2, 2, 7));
    m_camera->SetTargetEye(CDoubleVector(2, 2, 7));
    m_camera->FrameMove(0.1f);
    ExpectPoint(m_camera->GetEye(), 2, 2, 7, "no avoidance");
}

// The centre is the middle of the collision extent and not the placement point: ((0 + 4) / 2, (1 +
// 4) / 2, (4 + 5) / 2) = (2, 2.5, 4.5).
TEST_F(CameraWorldTest, AnObjectTargetAimsAtItsCollisionCentre)
{
    // The wall spans (0, 1, 4) to (4, 4, 5).
    m_camera->SetTargetEntity("wall");
    m_camera->UpdateTarget(0.1f);
    ExpectPoint(m_camera->GetTargetLookAt(), 2, 2.5, 4.5, "object centre");

    // While the look-at path runs, the path decides.
    m_camera->SetTargetLookAt(CDoubleVector(9, 9, 9));
    // A path with one key stands on that key whatever the time. The wall is still the named
    // target, yet its centre is not taken.
    m_camera->GetLookAtPath().AddKey(TSmoothPathKey(D3DXVECTOR3(1, 1, 1), D3DXVECTOR3(), 0.0f));
    m_camera->SetLookAtPathOn(TRUE);
    m_camera->UpdateTarget(0.1f);
    ExpectPoint(m_camera->GetTargetLookAt(), 1, 1, 1, "look-at path");
}

// A world that names one entity "hero" (centre (1, 2, 3)) and objects "hero" and "crate"
// (centres (9, 9, 9) and (4, 5, 6)), stops every camera box at half its move and records what
// the camera asks of it.
class FakeRenderWorld : public CRenderWorld {
public:
    // Only the hero is an entity, so the crate can be found as an object alone.
    BOOL HasEntity(const char* name) const override { return IsHero(name); }
    // Calls are recorded with copies of the names, so the lists stay readable after the caller's
    // text is gone.
    void ResetEntityCameraPath(const char* name) override { resetPaths.emplace_back(name); }
    void UpdateEntityCamera(const char* name, float dt) override { steered.emplace_back(name, dt); }
    // On an unknown name the output is left untouched, which lets a test see that the previous
    // target was kept.
    BOOL GetEntityCenter(const char* name, CDoubleVector* center) const override
    {
        if (!IsHero(name))
            return FALSE;
        *center = CDoubleVector(1, 2, 3);
        return TRUE;
    }
    // The three vectors point along different axes, so a listener that mixed up position, velocity
    // and front would be noticed.
    BOOL GetEntityMotion(const char* name, CDoubleVector* position, CDoubleVector* inertia,
                         CDoubleVector* direction) const override
    {
        if (!IsHero(name))
            return FALSE;
        *position = CDoubleVector(10, 0, 0);
        *inertia = CDoubleVector(0, 1, 0);
        *direction = CDoubleVector(0, 0, -1);
        return TRUE;
    }
    // The hero gets another centre here than as an entity, which shows which of the two the camera
    // asked for.
    BOOL GetObjectCenter(const char* name, CDoubleVector* center) const override
    {
        if (IsHero(name))
            *center = CDoubleVector(9, 9, 9);
        else if (std::strcmp(name, "crate") == 0)
            *center = CDoubleVector(4, 5, 6);
        else
            return FALSE;
        return TRUE;
    }
    BOOL IsMapEditing() const override { return editing; }
    // Ignores the box and lets half of any move through: for a move of (0, 0, 4) it allows (0, 0,
    // 2). The result 1 reports a hit.
    BYTE CollideCameraObjects(const CDoubleVector&, const CDoubleVector&, const CDoubleVector& move,
                              CDoubleVector* allowed) override
    {
        *allowed = move * 0.5;
        return 1;
    }

    // Set by a test to make the world claim that the map editor is open.
    BOOL editing = FALSE;
    std::vector<std::string> resetPaths;
    // Name and frame time of the steering requests, in call order.
    std::vector<std::pair<std::string, float>> steered;

private:
    static BOOL IsHero(const char* name) { return std::strcmp(name, "hero") == 0 ? TRUE : FALSE; }
};

// Puts the fake in place of the installed world for one test. The fake belongs to the fixture, so
// it has to be taken out again before the fixture is destroyed.
class CameraFakeWorldTest : public CameraTest {
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        // Read before Install replaces it; TearDown needs it to put the world back.
        m_previous = &CRenderWorld::Get();
        CRenderWorld::Install(&m_world);
    }
    // The camera drops its target while the fake is still installed. The previous world goes back
    // in before m_world is destroyed, as the renderer would otherwise keep a pointer to a dead
    // object. This also covers the test that installs no world.
    void TearDown() override
    {
        m_camera->SetTargetEntity("");
        m_camera->SetTargetMode(0);
        m_camera->SetTargetEyeOffset(CDoubleVector());
        m_camera->Reset();
        CRenderWorld::Install(m_previous);
        CameraTest::TearDown();
    }

    // Look-at (0, 0, 0), the eye kept 4 units behind it, every move done in one frame.
    void PlaceOffsetEye()
    {
        // 1000 x 0.1 = 100 units a frame, far more than the 4 needed.
        m_camera->SetSpeed(1000.0f, 1000.0f);
        m_camera->SetLookAt(CDoubleVector());
        m_camera->SetTargetLookAt(CDoubleVector());
        m_camera->SetTargetEyeOffset(CDoubleVector(0, 0, 4));
        // Only the target eye is at (0, 0, 4) after this; the eye moves, and meets the world, in
        // the FrameMove the test calls next.
        m_camera->UpdateTarget(0.1f);
    }

    FakeRenderWorld m_world;
    CRenderWorld* m_previous = nullptr;
};

TEST_F(CameraFakeWorldTest, FollowsTheTargetTheWorldNames)
{
    struct Row {
        const char* name;
        int mode;
        CDoubleVector lookAt;
        bool steered;
    };
    // An entity goes before an object of the same name; a steering entity is asked to steer
    // and its centre is not taken.
    const Row rows[] = {
        {"hero", 0, CDoubleVector(1, 2, 3), false},
        {"crate", 0, CDoubleVector(4, 5, 6), false},
        {"hero", 1, CDoubleVector(7, 7, 7), true},
        {"crate", 1, CDoubleVector(4, 5, 6), false},
        {"nobody", 0, CDoubleVector(7, 7, 7), false},
    };
    for (const Row& row : rows) {
        const std::string what = std::string(row.name) + " mode " + std::to_string(row.mode);
        // The records cover one row at a time, so the counts below refer to this row alone.
        m_world.steered.clear();
        m_world.resetPaths.clear();
        m_camera->SetTargetEntity(row.name);
        // Naming a target asks the world once to reset its camera path, even for a name the world
        // does not know.
        EXPECT_EQ(m_world.resetPaths, std::vector<std::string>{row.name}) << what;
        m_camera->SetTargetMode(row.mode);
        // A place that is none of the centres, so an untouched look-at can be told from one that
        // was taken over.
        m_camera->SetTargetLookAt(CDoubleVector(7, 7, 7));
        m_camera->UpdateTarget(0.25f);
        ExpectPoint(m_camera->GetTargetLookAt(), row.lookAt.x, row.lookAt.y, row.lookAt.z, what);
        if (row.steered) {
            // Stops the test here if nothing was recorded, because the next lines read the first
            // element.
            ASSERT_EQ(m_world.steered.size(), 1U) << what;
            EXPECT_EQ(m_world.steered[0].first, row.name) << what;
            EXPECT_FLOAT_EQ(m_world.steered[0].second, 0.25f) << what;
        } else {
            EXPECT_TRUE(m_world.steered.empty()) << what;
        }
    }

    // No name asks the world nothing.
    m_world.resetPaths.clear();
    m_camera->SetTargetEntity("");
    EXPECT_TRUE(m_world.resetPaths.empty());
}

TEST_F(CameraFakeWorldTest, WallsTheEditorAndTheListenerComeFromTheWorld)
{
    // Pinned so the result does not depend on the state the switch had before the test.
    Switch(CheatId::TESTPILOT, FALSE, -1);
    PlaceOffsetEye();
    // The eye is wanted at (0, 0, 4), and the fake allows half of the way from the look-at point.
    m_camera->FrameMove(0.1f);
    ExpectPoint(m_camera->GetEye(), 0, 0, 2, "stopped at half the way");

    // In the map editor the eye goes where it is sent (the wall key is not held).
    m_world.editing = TRUE;
    // Puts the eye back to its start, so the second result does not build on the first one.
    m_camera->Reset();
    PlaceOffsetEye();
    m_camera->FrameMove(0.1f);
    ExpectPoint(m_camera->GetEye(), 0, 0, 4, "editing");

    // The listener stands on the followed entity.
    Switch(CheatId::PLAYERLISTENER, TRUE, -1);
    m_camera->SetTargetEntity("hero");
    m_camera->FrameMove(0.1f);
    const D3DXVECTOR3 position = m_camera->GetListenerPosition();
    const D3DXVECTOR3 velocity = m_camera->GetListenerVelocity();
    const D3DXVECTOR3 front = m_camera->GetListenerFront();
    EXPECT_FLOAT_EQ(position.x, 10.0f);
    EXPECT_FLOAT_EQ(velocity.y, 1.0f);
    EXPECT_FLOAT_EQ(front.z, -1.0f);
}

// Installing nullptr is allowed: the camera can still be used and gets the answers of an empty
// world, with no targets, no walls and no hit in the eye sweep.
TEST_F(CameraFakeWorldTest, WithoutAWorldTheCameraMeetsNothing)
{
    CRenderWorld::Install(nullptr);
    m_camera->SetTargetEntity("hero");
    m_camera->SetTargetLookAt(CDoubleVector(7, 7, 7));
    m_camera->UpdateTarget(0.1f);
    ExpectPoint(m_camera->GetTargetLookAt(), 7, 7, 7, "no target");

    PlaceOffsetEye();
    m_camera->FrameMove(0.1f);
    // The full 4 units, where the fake world would have stopped the eye at 2.
    ExpectPoint(m_camera->GetEye(), 0, 0, 4, "no wall");
    EXPECT_FALSE(m_camera->TestEyeSweep());
}

TEST_F(CameraTest, ArchiveRoundTripIsExact)
{
    // The values differ from field to field, so a load that put one into the wrong place would
    // change the second record.
    m_camera->SetEye(CDoubleVector(1.25, 2, 3));
    m_camera->SetLookAt(CDoubleVector(4, 5, 6));
    m_camera->SetTargetEye(CDoubleVector(7, 8, 9));
    m_camera->SetTargetLookAt(CDoubleVector(-1, -2, -3));
    m_camera->SetFixedCamera(TRUE, CDoubleVector(0.5, 0.25, 0.125));
    // The record contains the matrices and the view direction, so they are brought in line with
    // the points before saving.
    m_camera->UpdateView();
    m_camera->AddVibration(1.0f, 0.5f, 2.0f);
    m_camera->AddVibration(0.25f, 0.0f, 1.0f);
    m_camera->SetMoveType(CCamera::kMoveSlowdown);
    // Three characters that take two bytes each in the record, which is where the 6 in the size
    // below comes from.
    m_camera->SetTargetEntity("カメラ");
    m_camera->SetTargetMode(1);
    m_camera->SetTargetEyeOffset(CDoubleVector(0, 1, -2));
    m_camera->SetSpeed(3.0f, 4.0f);
    // The ramps are saved while still running, with their state and not only the speeds.
    m_camera->SetEyeSpeed(20.0f, 2.0f);
    m_camera->SetLookAtSpeed(8.0f, 1.0f);
    m_camera->SetOrbit(2.0f, 30.0f, 45.0f, 1.5f);
    m_camera->GetLookAtPath().AddKey(TSmoothPathKey(D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(0, 1, 0), 0.0f));
    m_camera->GetLookAtPath().AddKey(TSmoothPathKey(D3DXVECTOR3(1, 2, 9), D3DXVECTOR3(0, 1, 0), -1.0f));
    m_camera->SetLookAtPathOn(TRUE);
    m_camera->GetEyePath().AddKey(TSmoothPathKey(D3DXVECTOR3(5, 5, 5), D3DXVECTOR3(), 0.0f));
    // The path holds a key while switched off, so flag and keys have to be stored independently.
    m_camera->SetEyePathOn(FALSE);
    const std::vector<BYTE> saved = Store();

    // Points 4 x 24, fixed flag 4, fixed point 24, four matrices 256, view direction 24,
    // projection world 64, vibrations 4 + 2 x 16, move type and target mode 8, the name
    // 1 + 6 bytes, offset 24, speeds 8, ramps 32, orbit 28, paths 4 + 76 and 4 + 48.
    EXPECT_EQ(saved.size(), 96u + 4 + 24 + 256 + 24 + 64 + 36 + 8 + 7 + 24 + 8 + 32 + 28 + 80 + 52);
    // The shake count follows the points, the fixed camera, the matrices, the view direction and
    // the projection world: 96 + 4 + 24 + 256 + 24 + 64 = 468.
    uint32_t vibrationCount = 0;
    std::memcpy(&vibrationCount, saved.data() + 468, 4);
    EXPECT_EQ(vibrationCount, 2u);

    // Moves the camera away from the saved state, the matrices included, so that a load that did
    // nothing could not pass. Name and mode are cleared by hand, as Reset keeps them.
    m_camera->SetTargetEntity("");
    m_camera->SetTargetMode(0);
    m_camera->Reset();
    m_camera->UpdateView();
    ASSERT_TRUE(Load(saved));
    // Saving again and comparing the bytes covers the whole record, including values without a
    // check of their own.
    EXPECT_EQ(Store(), saved);
    EXPECT_EQ(m_camera->GetTargetName(), "カメラ");
    EXPECT_EQ(m_camera->GetVibrationCount(), 2);
    EXPECT_EQ(m_camera->GetLookAtPath().GetKeyCount(), 2);
    ExpectPoint(m_camera->GetEye(), 1.25, 2, 3, "eye");

    // Loading replaces the shakes rather than adding to them.
    m_camera->AddVibration(9.0f, 9.0f, 9.0f);
    ASSERT_TRUE(Load(saved));
    EXPECT_EQ(m_camera->GetVibrationCount(), 2);
}

// A record that is cut short or claims impossible counts has to be refused with FALSE, and a Store
// afterwards has to give the same bytes as before the attempt.
TEST_F(CameraTest, BrokenArchivesLeaveTheCameraAsItWas)
{
    m_camera->SetEye(CDoubleVector(1, 2, 3));
    m_camera->AddVibration(1.0f, 0.0f, 1.0f);
    m_camera->SetTargetEntity("before");
    m_camera->GetEyePath().AddKey(TSmoothPathKey(D3DXVECTOR3(5, 5, 5), D3DXVECTOR3(), 0.0f));
    const std::vector<BYTE> good = Store();

    std::vector<BYTE> hugeVibrations = good;
    // As a count this asks for far more entries than the record has bytes, so it has to be
    // rejected against the data that is there instead of being used as a size.
    const uint32_t huge = 0x7FFFFFFF;
    // The shake count sits at 468, as worked out in the round trip test; a change to the fields
    // before it moves this offset.
    std::memcpy(hugeVibrations.data() + 468, &huge, 4);
    std::vector<BYTE> hugePath = good;
    // The eye path's key count: the last path holds one key (4 + 4 + 4 + 28 + 4 + 4 bytes).
    std::memcpy(hugePath.data() + hugePath.size() - 48 + 8, &huge, 4);

    // The broken places lie in the middle of the record, in its last path, at its very last byte,
    // and after 100 bytes, which is just behind the four points (96) and the fixed camera flag
    // (4).
    const std::vector<BYTE> cases[] = {
        hugeVibrations,
        hugePath,
        std::vector<BYTE>(good.begin(), good.end() - 1),
        std::vector<BYTE>(good.begin(), good.begin() + 100),
    };
    for (const std::vector<BYTE>& bytes : cases) {
        EXPECT_FALSE(Load(bytes)) << bytes.size() << " bytes";
        EXPECT_EQ(Store(), good) << bytes.size() << " bytes";
    }
}

}  // namespace
