/*
 * Moves an eye and a look-at point towards their targets and turns them into view and projection
 * matrices. UpdateTarget sets the targets from the followed entity or object, the eye offset, the
 * orbit and the paths. FrameMove closes in on them at speeds that may be ramped, then adds
 * vibration, keeps the eye out of walls and places the sound listener. UpdateView builds the
 * matrices, viewport and view direction, which ProjectToScreen and IsBoxVisible use, so a moved
 * camera needs UpdateView before those two.
 */
#include "render/CCamera.h"

#include "core/DebugUtil.h"
#include "core/MathUtil.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CSoundEffect.h"
#include "platform/d3dx/D3DX.h"
#include "platform/mfc/CArchive.h"
#include "platform/window/WinWindow.h"
#include "render/CParts.h"
#include "render/CPartsManager.h"
#include "render/CRenderWorld.h"
#include "render/CTextureManager.h"

namespace {

// The swept collision queries work in 1/4096 of a world unit.
constexpr double kCollisionUnits = 4096.0;
// The scale between world and device units while WORLDSCALE is disabled.
constexpr double kDefaultWorldScale = 10.0;
// One manual camera key press moves this far per frame.
constexpr double kManualStep = 0.1;
// Entity and object flags of the eye sweep.
constexpr DWORD kEyeSweepFlags = 0xA0;
// The action slot that lets the map editor's camera avoid walls.
constexpr BYTE kEditorWallSlot = 2;
// Bytes of one saved vibration.
constexpr uint32_t kSavedVibrationBytes = 4 * 4;

const D3DXVECTOR3 kUp(0.0f, 1.0f, 0.0f);
// The up vector of a view straight up or down: +y would give the view no sideways axis.
const D3DXVECTOR3 kUpAlongZ(0.0f, 0.0f, 1.0f);
// How near to vertical (the sine of the angle) a view direction takes kUpAlongZ.
constexpr double kVerticalViewSine = 1e-4;

// +y, or +z for a view direction within kVerticalViewSine of parallel to +y.
const D3DXVECTOR3& GetUpVector(const CDoubleVector& direction)
{
    // For a direction of (0, -5, 0) the horizontal part is 0 and +z is taken; for (0.001, -5, 0)
    // the ratio is 0.0002, above the limit, and +y stays. With the eye on the look-at point the
    // length is 0, which also gives +y.
    const double horizontal = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    const double length = std::sqrt(horizontal * horizontal + direction.y * direction.y);
    if (length > 0.0 && horizontal < kVerticalViewSine * length)
        return kUpAlongZ;
    return kUp;
}

D3DXVECTOR3 ToFloat(const CDoubleVector& v)
{
    return v.GetD3DXVector();
}

double Dot(const CDoubleVector& a, const CDoubleVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Moves current towards target by the move type, at most s this step. The slow-down move
// takes half the remaining way times s, but never more than the whole way, so a large step
// cannot carry the point past its target.
void Approach(CDoubleVector* current, const CDoubleVector& target, int moveType, float s)
{
    // A negative step counts as 0, so the point cannot run away from its target.
    const double limit = s > 0.0f ? s : 0.0;
    CDoubleVector step = target - *current;
    // With s = 0.5 and 8 units to go, the fraction is 0.25 and the step 2, which the cap below
    // cuts to 0.5. From 1 unit away the step is 0.25 and passes uncut, so for such s the easing
    // shows only in the last 2 units.
    if (moveType == CCamera::kMoveSlowdown) {
        double fraction = limit * 0.5;
        if (fraction > 1.0)
            fraction = 1.0;
        step *= fraction;
    } else if (moveType != CCamera::kMoveUniform) {
        // A move type other than these two leaves the point where it is.
        return;
    }
    // Shortens the step to the limit but keeps its direction. A step within the limit passes
    // whole, so a uniform move lands exactly on the target.
    const double length = DoubleVectorLength(step);
    if (length > limit)
        step *= SafeDivide(limit, length);
    *current += step;
}

// The back buffer's size; the configured screen size while there is no device.
void GetScreenSize(double* width, double* height)
{
    const CGeneral* general = CGeneral::GetInstance();
    if (const D3DSURFACE_DESC* desc = general->GetBackBufferDesc()) {
        *width = desc->Width;
        *height = desc->Height;
    } else {
        // port: tests and the start-up frames run without a back buffer.
        *width = general->GetScreenWidth();
        *height = general->GetScreenHeight();
    }
}

// Whether an entity of the target name is there (no name names none).
BOOL HasTargetEntity(const CString& name)
{
    if (name.IsEmpty())
        return FALSE;
    return CRenderWorld::Get().HasEntity(name);
}

}  // namespace

CCamera::CCamera()
{
    D3DXMatrixIdentity(&m_matDeviceView);
    D3DXMatrixIdentity(&m_matView);
    D3DXMatrixIdentity(&m_matViewRotation);
    D3DXMatrixIdentity(&m_matProjection);
    D3DXMatrixIdentity(&m_matProjectionWorld);
}

CCamera::~CCamera() = default;

void CCamera::Reset()
{
    // Both points get the same values as their targets, so FrameMove has no way to go until a new
    // target is set.
    m_vecEye = CDoubleVector(0.0, 0.0, -1.0);
    m_vecLookAt = CDoubleVector();
    m_vecTargetEye = CDoubleVector(0.0, 0.0, -1.0);
    m_vecTargetLookAt = CDoubleVector();
    m_bFixedCamera = FALSE;
    m_vecFixedPosition = CDoubleVector();
    m_vibrations.clear();
    m_nMoveType = kMoveUniform;
    // The target name, mode and eye offset stay.
    m_fEyeSpeed = 10.0f;
    m_fLookAtSpeed = 10.0f;
    // The ramps' start speeds and the orbit's start angle stay.
    for (TSpeedRamp* ramp : {&m_eyeRamp, &m_lookAtRamp}) {
        // A time of 0 marks a ramp as idle, so AdvanceRamp leaves the speeds set above alone.
        ramp->target = 1.0f;
        ramp->time = 0.0f;
        ramp->elapsed = 0.0f;
    }
    m_bOrbit = FALSE;
    m_fOrbitElapsed = 0.0f;
    m_fOrbitRadius = 0.0f;
    m_fOrbitAngle = 0.0f;
    m_fOrbitSpeed = 0.0f;
    m_fOrbitHeight = 0.0f;
    m_bLookAtPathOn = FALSE;
    m_lookAtPath.Reset();
    m_bEyePathOn = FALSE;
    m_eyePath.Reset();
}

void CCamera::ResetTargetCameraPath() const
{
    if (!m_strTargetName.IsEmpty())
        CRenderWorld::Get().ResetEntityCameraPath(m_strTargetName);
}

void CCamera::SetTargetEntity(const char* name)
{
    m_strTargetName = name;
    m_dCockpitEyeDistance = kCockpitEyeDistanceStart;
    // Called once the new name is stored, so it is the new target's camera path that starts over.
    ResetTargetCameraPath();
}

void CCamera::SetTargetMode(int mode)
{
    m_nTargetMode = mode;
    ResetTargetCameraPath();
}

void CCamera::SetSpeed(float eyeSpeed, float lookAtSpeed)
{
    m_fEyeSpeed = eyeSpeed;
    m_fLookAtSpeed = lookAtSpeed;
    // Stops running ramps, which would otherwise overwrite the new speeds in the next FrameMove.
    m_eyeRamp.time = 0.0f;
    m_lookAtRamp.time = 0.0f;
}

void CCamera::SetRampedSpeed(float* speed, TSpeedRamp* ramp, float newSpeed, float time)
{
    // Without a time the speed jumps at once and the ramp is left idle.
    if (time <= 0.0f) {
        *speed = newSpeed;
        ramp->target = newSpeed;
        ramp->start = newSpeed;
        ramp->time = 0.0f;
    } else {
        ramp->target = newSpeed;
        // Starts from the present speed, so a ramp that replaces a running one causes no jump: one
        // broken off at 12.5 goes on from 12.5.
        ramp->start = *speed;
        ramp->time = time;
    }
    ramp->elapsed = 0.0f;
}

void CCamera::SetEyeSpeed(float speed, float time)
{
    SetRampedSpeed(&m_fEyeSpeed, &m_eyeRamp, speed, time);
}

void CCamera::SetLookAtSpeed(float speed, float time)
{
    SetRampedSpeed(&m_fLookAtSpeed, &m_lookAtRamp, speed, time);
}

void CCamera::AdvanceRamp(float* speed, TSpeedRamp* ramp, float dt)
{
    // Written as a negated comparison so that a time that is not a number counts as idle too.
    if (!(ramp->time > 0.0f))
        return;
    ramp->elapsed += dt;
    // A ramp time near 0 divides to a huge value: the ramp ends at once.
    const double t = SafeDivide(ramp->elapsed, ramp->time);
    // From 10 to 20 over 2 seconds, 0.5 seconds in, t is 0.25 and the speed 12.5. At the end the
    // target itself is stored, so no rounding or overshoot remains, and the zero time switches the
    // ramp off.
    if (t < 1.0) {
        *speed = static_cast<float>(ramp->start + (ramp->target - ramp->start) * t);
    } else {
        *speed = ramp->target;
        ramp->time = 0.0f;
    }
}

void CCamera::SetFixedCamera(BOOL fixed, CDoubleVector position)
{
    m_bFixedCamera = fixed;
    m_vecFixedPosition = position;
}

BOOL CCamera::GetFixedCamera(CDoubleVector* position) const
{
    // The position is written only while the camera is fixed; otherwise the caller's vector keeps
    // its old content, so the answer has to be checked first.
    if (m_bFixedCamera && position)
        *position = m_vecFixedPosition;
    return m_bFixedCamera;
}

void CCamera::SetOrbit(float radius, float startAngle, float angularSpeed, float height)
{
    m_bOrbit = TRUE;
    // UpdateTarget derives the angle from the elapsed time, so without this a new orbit would
    // begin part of the way round.
    m_fOrbitElapsed = 0.0f;
    m_fOrbitRadius = radius;
    m_fOrbitStartAngle = startAngle;
    m_fOrbitAngle = startAngle;
    m_fOrbitSpeed = angularSpeed;
    m_fOrbitHeight = height;
}

void CCamera::AddVibration(float startAmplitude, float endAmplitude, float duration)
{
    m_vibrations.emplace_back(startAmplitude, endAmplitude, duration);
}

void CCamera::UpdateTarget(float dt)
{
    // The order below is one of precedence: the followed centre comes first, then the eye offset,
    // the orbit and the paths, and a later step overwrites the target an earlier one set.
    if (!m_strTargetName.IsEmpty()) {
        CRenderWorld& world = CRenderWorld::Get();
        CDoubleVector center;
        // A name that is no entity is tried as an object. If that fails too, the look-at target
        // stays at its last value.
        if (!world.HasEntity(m_strTargetName)) {
            if (world.GetObjectCenter(m_strTargetName, &center) && !m_bLookAtPathOn)
                m_vecTargetLookAt = center;
        } else if (m_nTargetMode != 0) {
            // The entity steers the camera on its own; the offset, orbit and paths below
            // still apply.
            world.UpdateEntityCamera(m_strTargetName, dt);
        } else if (!m_bLookAtPathOn) {
            if (world.GetEntityCenter(m_strTargetName, &center))
                m_vecTargetLookAt = center;
        }
    }

    // An offset of nearly no length counts as none and leaves the eye's target alone. While a
    // look-at path runs in target mode 0, the path moves only further down, so the offset builds
    // on the point the path gave last time.
    if (DoubleVectorLengthSq(m_vecTargetEyeOffset) >= kNearlyEqualEpsilon)
        m_vecTargetEye = m_vecTargetLookAt + m_vecTargetEyeOffset;

    if (m_bOrbit) {
        m_fOrbitElapsed += dt;
        // Worked out from the total time instead of adding to the angle, so rounding does not pile
        // up: start 1, speed 2 and 3 seconds give 7.
        m_fOrbitAngle = m_fOrbitElapsed * m_fOrbitSpeed + m_fOrbitStartAngle;
        const D3DXVECTOR2 around = Rotate2D(m_fOrbitAngle, m_fOrbitRadius, 0.0f);
        // Circles the look-at point where it is now, not its target, so the orbit keeps to what
        // the view is centred on while that point is still moving. The second part of the turned
        // vector goes to z, as the circle lies flat.
        m_vecTargetEye = CDoubleVector(m_vecLookAt.x + around.x, m_vecLookAt.y + m_fOrbitHeight,
                                       m_vecLookAt.z + around.y);
    }

    if (m_bEyePathOn) {
        m_eyePath.FrameMove(dt);
        m_vecTargetEye = CDoubleVector(m_eyePath.GetPosition());
        // Point and target are set together, so Approach finds no way left to go and the camera's
        // own speed does not hold the path back.
        m_vecEye = m_vecTargetEye;
    }
    if (m_bLookAtPathOn) {
        m_lookAtPath.FrameMove(dt);
        m_vecTargetLookAt = CDoubleVector(m_lookAtPath.GetPosition());
        m_vecLookAt = m_vecTargetLookAt;
    }
}

void CCamera::MoveByKeyboard()
{
    CDoubleVector step;
    if (IsKeyDown('A'))
        step.x -= kManualStep;
    if (IsKeyDown('F'))
        step.x += kManualStep;
    if (IsKeyDown('S'))
        step.z -= kManualStep;
    if (IsKeyDown('D'))
        step.z += kManualStep;
    if (IsKeyDown('W'))
        step.y += kManualStep;
    if (IsKeyDown('X'))
        step.y -= kManualStep;
    // Shift moves the look-at point, no shift the eye. The step is per call and takes no account
    // of the frame time.
    if (IsKeyDown(VK_SHIFT))
        m_vecLookAt += step;
    else
        m_vecEye += step;
    // The targets follow the moved points, or Approach would pull the camera straight back in the
    // same frame.
    m_vecTargetEye = m_vecEye;
    m_vecTargetLookAt = m_vecLookAt;
}

void CCamera::FrameMove(float dt)
{
    // Taken before anything moves the eye, so the listener's velocity covers keys, approach and
    // wall avoidance. A jump made by the eye path in UpdateTarget is already in it and does not
    // count.
    const CDoubleVector previousEye = m_vecEye;

    if (CCheat::GetInstance()->IsEnabled(CheatId::MANUALCAMERA))
        MoveByKeyboard();

    AdvanceRamp(&m_fEyeSpeed, &m_eyeRamp, dt);
    AdvanceRamp(&m_fLookAtSpeed, &m_lookAtRamp, dt);

    Approach(&m_vecLookAt, m_vecTargetLookAt, m_nMoveType, m_fLookAtSpeed * dt);
    Approach(&m_vecEye, m_vecTargetEye, m_nMoveType, m_fEyeSpeed * dt);

    // Shaken after the approach, so the shake shows in full this frame; the look-at target is not
    // touched, and later approaches draw the point back to it.
    UpdateVibrations(dt);

    // Comes after every other move because it sweeps between the final look-at point and eye; the
    // listener then takes the corrected eye.
    if (IsWallAvoidanceActive())
        AvoidWalls();

    UpdateListener(previousEye);
}

void CCamera::UpdateVibrations(float dt)
{
    // Backwards, so erasing an ended vibration does not make the loop skip another.
    for (size_t i = m_vibrations.size(); i-- > 0;) {
        TVibration& vibration = m_vibrations[i];
        const double t = SafeDivide(vibration.m_fElapsed, vibration.m_fDuration);
        if (t > 1.0 - kNearlyEqualEpsilon) {
            m_vibrations.erase(m_vibrations.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // From 2 down to 0 over 4 seconds, 1 second in, t is 0.25 and the amplitude 1.5. Several
        // vibrations simply add up on the look-at point.
        const double amplitude =
            vibration.m_fStartAmplitude + (vibration.m_fEndAmplitude - vibration.m_fStartAmplitude) * t;
        // One draw per axis, in x, y, z order, so a seeded run shakes the same way.
        const int rx = GetRandom();
        // For a draw of 0 or more the bracket runs from -50 to 49, so the shift lies between -1
        // and 0.98 times the amplitude.
        m_vecLookAt.x += (rx % 100 - 50) * amplitude * 0.02;
        const int ry = GetRandom();
        m_vecLookAt.y += (ry % 100 - 50) * amplitude * 0.02;
        const int rz = GetRandom();
        m_vecLookAt.z += (rz % 100 - 50) * amplitude * 0.02;
        // Aged after use, so a new vibration shakes its first frame at the full start amplitude.
        vibration.m_fElapsed += dt;
    }
}

BOOL CCamera::IsWallAvoidanceActive() const
{
    // In these modes the entity steers the camera itself, see UpdateTarget, and the eye is left as
    // it placed it.
    if (HasTargetEntity(m_strTargetName) && m_nTargetMode != 0)
        return FALSE;
    // While editing without TESTPILOT the key alone decides; orbit and offset are not asked.
    if (CRenderWorld::Get().IsMapEditing() && !CCheat::GetInstance()->IsEnabled(CheatId::TESTPILOT))
        return IsActionDown(kEditorWallSlot) != 0;
    // Otherwise only an eye placed by orbit or offset is corrected, as both set it at a distance
    // from the look-at point without regard to what lies between.
    return m_bOrbit || DoubleVectorLengthSq(m_vecTargetEyeOffset) >= kNearlyEqualEpsilon;
}

void CCamera::AvoidWalls()
{
    // The setting is in hundredths of a world unit and gives half the edge of a cube around the
    // look-at point: 25 makes r 0.25 and the edge 0.5, or 2048 collision units.
    const double r = CCheat::GetInstance()->GetValue(CheatId::CAMERAWALLDISTANCE) * 0.01;
    const CDoubleVector corner = m_vecLookAt - CDoubleVector(r, r, r);
    const CDoubleVector size(2.0 * r, 2.0 * r, 2.0 * r);
    // The sweep runs from the look-at point out to the eye, so the eye stops on the near side of
    // an obstacle and still sees the point.
    const CDoubleVector move = m_vecEye - m_vecLookAt;
    CDoubleVector allowed = move * kCollisionUnits;
    const BYTE hit = CRenderWorld::Get().CollideCameraObjects(corner * kCollisionUnits, size * kCollisionUnits,
                                                              move * kCollisionUnits, &allowed);
    // The allowed move comes back in collision units and has to be divided down. Without a hit the
    // eye is not touched, which spares it the rounding of the conversion.
    if (hit != 0)
        m_vecEye = m_vecLookAt + allowed / kCollisionUnits;
}

void CCamera::UpdateListener(const CDoubleVector& previousEye)
{
    CDoubleVector position = m_vecEye;
    // This is the way covered since the last frame, not divided by the frame time.
    CDoubleVector velocity = m_vecEye - previousEye;
    CDoubleVector front = m_vecLookAt - m_vecEye;
    front.Normalize();
    // The camera's values are filled in beforehand, so they remain in use when there is no target
    // name.
    if (CCheat::GetInstance()->IsEnabled(CheatId::PLAYERLISTENER)) {
        if (!m_strTargetName.IsEmpty())
            CRenderWorld::Get().GetEntityMotion(m_strTargetName, &position, &velocity, &front);
    }
    m_vecListenerPosition = ToFloat(position);
    m_vecListenerVelocity = ToFloat(velocity);
    m_vecListenerFront = ToFloat(front);
    CSoundEffect::GetInstance()->SetListener(&m_vecListenerPosition, &m_vecListenerVelocity, &m_vecListenerFront);
}

void CCamera::UpdateView()
{
    CCheat* cheat = CCheat::GetInstance();
    const double scale = cheat->IsEnabled(CheatId::WORLDSCALE) ? cheat->GetValue(CheatId::WORLDSCALE)
                                                               : kDefaultWorldScale;
    // The device view works in scaled units, the plain view below in world units. At the default
    // scale an eye at (1, 2, 3) becomes (10, 20, 30); scaling both points leaves the direction
    // alone and changes only the translation.
    const D3DXVECTOR3 deviceEye = ToFloat(m_vecEye * scale);
    const D3DXVECTOR3 deviceLookAt = ToFloat(m_vecLookAt * scale);
    // Chosen once and used for both views, so they cannot turn differently near the vertical.
    const D3DXVECTOR3& up = GetUpVector(m_vecLookAt - m_vecEye);
    D3DXMatrixLookAtLH(&m_matDeviceView, &deviceEye, &deviceLookAt, &up);

    const D3DXVECTOR3 eye = ToFloat(m_vecEye);
    const D3DXVECTOR3 lookAt = ToFloat(m_vecLookAt);
    D3DXMatrixLookAtLH(&m_matView, &eye, &lookAt, &up);
    // The fourth row holds the translation; with it cleared, the matrix turns offsets from the eye
    // without moving them.
    m_matViewRotation = m_matView;
    m_matViewRotation._41 = 0.0f;
    m_matViewRotation._42 = 0.0f;
    m_matViewRotation._43 = 0.0f;

    // Also refreshes the view direction, which ProjectToScreen needs to match the matrices just
    // built.
    UpdateProjection();
}

void CCamera::UpdateProjection()
{
    double width = 0.0;
    double height = 0.0;
    GetScreenSize(&width, &height);
    CCheat* cheat = CCheat::GetInstance();
    // The projection takes WORLDSCALE's value even while the switch is disabled.
    const double scale = cheat->GetValue(CheatId::WORLDSCALE);
    const double farPlane = cheat->GetValue(CheatId::VISIBLEDISTANCE) * scale;
    // The setting counts hundredths of a world unit: 5 at a scale of 10 puts the near plane at 0.5
    // device units.
    const double nearPlane = cheat->GetValue(CheatId::VISIBLEMINZ) * 0.01 * scale;

    m_viewport.X = 0;
    m_viewport.Y = 0;
    m_viewport.Width = static_cast<DWORD>(width);
    m_viewport.Height = static_cast<DWORD>(height);
    // These hold the plane distances, not a depth range from 0 to 1. ProjectToScreen therefore
    // does not keep the z that the viewport yields.
    m_viewport.MinZ = static_cast<float>(nearPlane);
    m_viewport.MaxZ = static_cast<float>(farPlane);

    D3DXMatrixPerspectiveFovLH(&m_matProjection, static_cast<float>(CGeneral::GetFov()),
                               static_cast<float>(SafeDivide(width, height)),
                               static_cast<float>(nearPlane), static_cast<float>(farPlane));

    // Normalised so that its dot product with another unit vector is the cosine of the angle
    // between them.
    m_vecViewDirection = m_vecLookAt - m_vecEye;
    m_vecViewDirection.Normalize();
    D3DXMatrixIdentity(&m_matProjectionWorld);
}

D3DXVECTOR3 CCamera::ProjectToScreen(const D3DXVECTOR3& point, BOOL* behind) const
{
    D3DXVECTOR3 screen;
    // A world-unit view is combined with a projection whose planes are in scaled units. That works
    // for x and y, which do not depend on the planes; z does, and is replaced below.
    D3DXVec3Project(&screen, &point, &m_viewport, &m_matProjection, &m_matView, &m_matProjectionWorld);

    const CDoubleVector relative = CDoubleVector(point) - m_vecEye;
    CDoubleVector direction = relative;
    direction.Normalize();
    // A cosine near 0 counts as behind, so a point exactly sideways of the eye is behind too.
    const BOOL isBehind = Dot(direction, m_vecViewDirection) < kNearlyEqualEpsilon;
    if (isBehind) {
        // Dividing by a negative depth mirrors a point behind the eye and can make it seem to be
        // on the screen; the change of sign takes such a position, say (500, 300), out to (-500,
        // -300).
        screen.x = -screen.x;
        screen.y = -screen.y;
    }
    if (behind)
        *behind = isBehind;

    const D3DXVECTOR3 offset = ToFloat(relative);
    D3DXVECTOR3 turned;
    // Turned into view axes, the offset's z is the depth along the view in world units, negative
    // behind the eye. IsBoxVisible can so compare it with VISIBLEDISTANCE without the scale.
    D3DXVec3TransformNormal(&turned, &offset, &m_matViewRotation);
    screen.z = turned.z;
    return screen;
}

BOOL CCamera::IsBoxVisible(const D3DXVECTOR3& origin, const D3DXVECTOR3& size) const
{
    const double limit = CCheat::GetInstance()->GetValue(CheatId::VISIBLEDISTANCE);
    double width = 0.0;
    double height = 0.0;
    GetScreenSize(&width, &height);

    // One counter for each of six limits: the four screen edges, the far distance and the eye's
    // plane. Different corners may satisfy different limits, so a box wider than the screen passes
    // with no corner on it: on a 1024 wide screen, x = -200 meets the right edge's test and x =
    // 2000 the left edge's. The test is coarse and may also pass a box that lies just outside.
    int leftOfRight = 0, rightOfLeft = 0, aboveBottom = 0, belowTop = 0, nearerThanFar = 0, inFront = 0;
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of the corner number pick the far side in x, y and z; corner 5 is 1 + 4
        // and takes the size in x and z.
        const D3DXVECTOR3 p(origin.x + ((corner & 1) ? size.x : 0.0f),
                            origin.y + ((corner & 2) ? size.y : 0.0f),
                            origin.z + ((corner & 4) ? size.z : 0.0f));
        const D3DXVECTOR3 s = ProjectToScreen(p, nullptr);
        leftOfRight += s.x < width;
        rightOfLeft += s.x > 0.0f;
        aboveBottom += s.y < height;
        belowTop += s.y > 0.0f;
        nearerThanFar += s.z < limit;
        inFront += s.z > 0.0f;
        // Stops at the first corner that completes the set, so a box in full view costs one
        // projection.
        if (leftOfRight && rightOfLeft && aboveBottom && belowTop && nearerThanFar && inFront)
            return TRUE;
    }
    return FALSE;
}

BOOL CCamera::TestEyeSweep() const
{
    CRenderWorld& world = CRenderWorld::Get();

    // The cube is centred on the eye in x and z but starts at its height in y. Its edge is 256
    // collision units.
    const CDoubleVector firstCorner(m_vecEye.x - 0.03125, m_vecEye.y, m_vecEye.z - 0.03125);
    const CDoubleVector firstSize(0.0625, 0.0625, 0.0625);
    const CDoubleVector firstMove = (m_vecLookAt - m_vecEye) * kCollisionUnits;
    CDoubleVector forward;
    world.SweepCameraBox(firstCorner * kCollisionUnits, firstSize * kCollisionUnits, firstMove, kEyeSweepFlags,
                         &forward);
    const double forwardLength = DoubleVectorLength(forward);

    // Back from where the first sweep stopped, with a cube half the size.
    const CDoubleVector stop = m_vecEye + forward / kCollisionUnits;
    const CDoubleVector secondCorner(stop.x - 0.015625, stop.y, stop.z - 0.015625);
    const CDoubleVector secondSize(0.03125, 0.03125, 0.03125);
    // Tries to cover the same way in reverse, already in collision units, so it is not scaled
    // again.
    const CDoubleVector secondMove = -forward;
    CDoubleVector back;
    world.SweepCameraBox(secondCorner * kCollisionUnits, secondSize * kCollisionUnits, secondMove,
                         kEyeSweepFlags, &back);
    const double backLength = DoubleVectorLength(back);

    // TRUE when the way back came out shorter than the way there, meaning the smaller cube was
    // stopped before it was at the eye again. Equal lengths answer FALSE, even if the first sweep
    // did not get to the look-at point.
    return forwardLength - backLength >= kNearlyEqualEpsilon;
}

void CCamera::RenderPaths() const
{
    m_lookAtPath.Render(1.0f, 1.0f, 0.0f, 0.5f);
    m_eyePath.Render(0.0f, 1.0f, 1.0f, 0.5f);
}

void CCamera::RenderLookAtBox() const
{
    CGeneral* general = CGeneral::GetInstance();
    // Without a device there is nothing to draw on, so the texture and material calls are not
    // reached either.
    if (!general->GetDevice())
        return;
    CTextureManager::GetInstance()->SetTexture("solid_white.bmp");
    // Orange, half transparent, over a half-grey lit material.
    general->SetMaterial(0.5f, 0.5f, 1.0f, 0.5f, 0.0f, 0.0f);
    D3DXMATRIX scaling;
    D3DXMATRIX translation;
    D3DXMatrixScaling(&scaling, 0.25f, 0.25f, 0.25f);
    const D3DXVECTOR3 at = ToFloat(m_vecLookAt);
    D3DXMatrixTranslation(&translation, at.x, at.y, at.z);
    // Scaling comes first, so only the box shrinks; in the other order the position would be
    // scaled by 0.25 as well.
    general->SetWorldTransform(scaling * translation);
    if (CParts* box = CPartsManager::GetInstance()->FindParts("_a_box:"))
        box->Render();
}

BOOL CCamera::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The order of these writes is the record's layout. LoadRecord reads the same fields in
        // the same order, so a change here needs the same change there. The viewport is not part
        // of it, and projecting after a load relies on UpdateView to fill it.
        m_vecEye.Serialize(ar);
        m_vecLookAt.Serialize(ar);
        m_vecTargetEye.Serialize(ar);
        m_vecTargetLookAt.Serialize(ar);
        ar << static_cast<int32_t>(m_bFixedCamera);
        m_vecFixedPosition.Serialize(ar);
        SerializeMatrix(ar, m_matDeviceView);
        SerializeMatrix(ar, m_matView);
        SerializeMatrix(ar, m_matViewRotation);
        SerializeMatrix(ar, m_matProjection);
        m_vecViewDirection.Serialize(ar);
        SerializeMatrix(ar, m_matProjectionWorld);
        // The count goes first, as LoadRecord must size its list before it can read the entries.
        ar << static_cast<uint32_t>(m_vibrations.size());
        for (const TVibration& v : m_vibrations)
            ar << v.m_fStartAmplitude << v.m_fEndAmplitude << v.m_fDuration << v.m_fElapsed;
        ar << m_nMoveType << m_nTargetMode << m_strTargetName;
        m_vecTargetEyeOffset.Serialize(ar);
        ar << m_fEyeSpeed << m_fLookAtSpeed;
        for (const TSpeedRamp* ramp : {&m_eyeRamp, &m_lookAtRamp})
            ar << ramp->target << ramp->start << ramp->time << ramp->elapsed;
        ar << static_cast<int32_t>(m_bOrbit) << m_fOrbitElapsed << m_fOrbitRadius << m_fOrbitAngle
           << m_fOrbitStartAngle << m_fOrbitSpeed << m_fOrbitHeight;
        ar << static_cast<int32_t>(m_bLookAtPathOn);
        m_lookAtPath.Serialize(ar);
        ar << static_cast<int32_t>(m_bEyePathOn);
        m_eyePath.Serialize(ar);
        return !ar.IsFailed();
    }

    // LoadRecord overwrites the camera field by field, so a record that breaks off halfway would
    // leave a mixture. The copy puts everything back, vibrations included.
    const CCamera before(*this);
    m_vibrations.clear();
    if (!LoadRecord(ar)) {
        *this = before;
        return FALSE;
    }
    return TRUE;
}

BOOL CCamera::LoadRecord(CArchive& ar)
{
    int32_t value = 0;
    m_vecEye.Serialize(ar);
    m_vecLookAt.Serialize(ar);
    m_vecTargetEye.Serialize(ar);
    m_vecTargetLookAt.Serialize(ar);
    ar >> value;
    m_bFixedCamera = value;
    m_vecFixedPosition.Serialize(ar);
    SerializeMatrix(ar, m_matDeviceView);
    SerializeMatrix(ar, m_matView);
    SerializeMatrix(ar, m_matViewRotation);
    SerializeMatrix(ar, m_matProjection);
    m_vecViewDirection.Serialize(ar);
    SerializeMatrix(ar, m_matProjectionWorld);

    uint32_t count = 0;
    // A refused count ends the load before the list is resized. An entry takes 16 bytes, four
    // floats.
    if (!ar.ReadCount(count, kSavedVibrationBytes))
        return FALSE;
    m_vibrations.resize(count);
    for (TVibration& v : m_vibrations)
        ar >> v.m_fStartAmplitude >> v.m_fEndAmplitude >> v.m_fDuration >> v.m_fElapsed;

    ar >> m_nMoveType >> m_nTargetMode >> m_strTargetName;
    m_vecTargetEyeOffset.Serialize(ar);
    ar >> m_fEyeSpeed >> m_fLookAtSpeed;
    for (TSpeedRamp* ramp : {&m_eyeRamp, &m_lookAtRamp})
        ar >> ramp->target >> ramp->start >> ramp->time >> ramp->elapsed;
    ar >> value;
    m_bOrbit = value;
    ar >> m_fOrbitElapsed >> m_fOrbitRadius >> m_fOrbitAngle >> m_fOrbitStartAngle >> m_fOrbitSpeed
       >> m_fOrbitHeight;
    ar >> value;
    m_bLookAtPathOn = value;
    // A path that does not load ends the record here, since what follows it could no longer be
    // read from the right place.
    if (!m_lookAtPath.Serialize(ar))
        return FALSE;
    ar >> value;
    m_bEyePathOn = value;
    if (!m_eyePath.Serialize(ar))
        return FALSE;
    // The plain reads above are not checked one by one; the archive's state is asked once for all
    // of them.
    return !ar.IsFailed();
}
