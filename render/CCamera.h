#pragma once
// The one camera of the game: an eye point and a look-at point in world units, each easing
// towards a target point at its own speed. Scripts, entities and the map editor move the
// targets (directly, through a followed entity or object, an orbit around the look-at point,
// or smooth paths); every frame the camera approaches them, adds shake, keeps the eye clear
// of walls and feeds the sound listener. It builds the view and projection matrices and
// answers visibility and screen-projection questions for the renderer.

#include "core/CDoubleVector.h"
#include "platform/d3d/D3D9Types.h"
#include "platform/d3dx/D3DXMATRIX.h"
#include "platform/d3dx/D3DXVECTOR3.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"
#include "render/CSmoothPath.h"
#include "render/TVibration.h"

#include <initializer_list>
#include <vector>

class CArchive;

class CCamera {
public:
    // How the eye and the look-at point approach their targets.
    static constexpr int kMoveStop = 0;       // any value but the two below stands still
    static constexpr int kMoveSlowdown = 1;   // a share of the remaining way, slowing down
    static constexpr int kMoveUniform = 2;    // at the speed, straight on

    static CCamera* GetInstance()
    {
        static CCamera instance;
        return &instance;
    }

    virtual ~CCamera();

    // The saved-game record. Loading removes the vibrations first; a load that fails
    // (short archive, impossible counts) answers FALSE and leaves the camera as it was.
    virtual BOOL Serialize(CArchive& ar);

    // Back to the start of a world: eye (0, 0, -1) looking at the origin, uniform moves at
    // 10 units a second, no shake, orbit or paths. The target name, mode and eye offset stay.
    void Reset();

    CDoubleVector GetEye() const { return m_vecEye; }
    CDoubleVector GetLookAt() const { return m_vecLookAt; }
    CDoubleVector GetTargetEye() const { return m_vecTargetEye; }
    CDoubleVector GetTargetLookAt() const { return m_vecTargetLookAt; }
    void SetEye(CDoubleVector eye) { m_vecEye = eye; }
    void SetLookAt(CDoubleVector lookAt) { m_vecLookAt = lookAt; }
    void SetTargetEye(CDoubleVector eye) { m_vecTargetEye = eye; }
    void SetTargetLookAt(CDoubleVector lookAt) { m_vecTargetLookAt = lookAt; }

    // While not zero, the target eye is kept at the target look-at plus this offset.
    CDoubleVector GetTargetEyeOffset() const { return m_vecTargetEyeOffset; }
    void SetTargetEyeOffset(CDoubleVector offset) { m_vecTargetEyeOffset = offset; }

    // The name of the entity or placed object that the camera follows.
    CString GetTargetName() const { return m_strTargetName; }
    // Both restart the follow-camera path of the living the target name names.
    void SetTargetEntity(const char* name);
    void SetTargetMode(int mode);
    // Nonzero: the followed entity steers the camera itself.
    int GetTargetMode() const { return m_nTargetMode; }
    // How far the cockpit view keeps its eye behind the head: steering state of the
    // followed living, restarted with every new target and never saved.
    static constexpr double kCockpitEyeDistanceStart = 100.0;
    double GetCockpitEyeDistance() const { return m_dCockpitEyeDistance; }
    void SetCockpitEyeDistance(double distance) { m_dCockpitEyeDistance = distance; }

    int GetMoveType() const { return m_nMoveType; }
    void SetMoveType(int moveType) { m_nMoveType = moveType; }

    // World units per second. SetSpeed ends both ramps; the others ramp from the current
    // speed over the time given (at once for a time of 0 or less).
    void SetSpeed(float eyeSpeed, float lookAtSpeed);
    void SetEyeSpeed(float speed, float time);
    void SetLookAtSpeed(float speed, float time);
    float GetEyeSpeed() const { return m_fEyeSpeed; }
    float GetLookAtSpeed() const { return m_fLookAtSpeed; }

    // The fixed camera the entities' follow camera walks to.
    void SetFixedCamera(BOOL fixed, CDoubleVector position);
    // The flag; the position is copied only while the flag is set.
    BOOL GetFixedCamera(CDoubleVector* position) const;

    // Orbit of the target eye around the look-at point (angles in degrees, speed in degrees
    // per second). Turning it on starts the clock at 0.
    void SetOrbit(float radius, float startAngle, float angularSpeed, float height);
    void SetOrbitOn(BOOL on) { m_bOrbit = on; }
    BOOL IsOrbitOn() const { return m_bOrbit; }
    float GetOrbitAngle() const { return m_fOrbitAngle; }

    // The smooth paths the look-at point and the eye follow while their flags are on.
    CSmoothPath& GetLookAtPath() { return m_lookAtPath; }
    CSmoothPath& GetEyePath() { return m_eyePath; }
    BOOL IsLookAtPathOn() const { return m_bLookAtPathOn; }
    void SetLookAtPathOn(BOOL on) { m_bLookAtPathOn = on; }
    BOOL IsEyePathOn() const { return m_bEyePathOn; }
    void SetEyePathOn(BOOL on) { m_bEyePathOn = on; }

    void AddVibration(float startAmplitude, float endAmplitude, float duration);
    int GetVibrationCount() const { return static_cast<int>(m_vibrations.size()); }

    // Moves the targets after the followed entity or object, the offset, the orbit and
    // the paths.
    void UpdateTarget(float dt);
    // Manual keys, speed ramps, approach, shake, wall avoidance and the sound listener.
    void FrameMove(float dt);
    // Shakes the look-at point and drops the shakes that have run out.
    void UpdateVibrations(float dt);

    // Rebuilds the view matrices and then the projection.
    void UpdateView();
    // Rebuilds the viewport, the projection, the view direction and the projection world.
    void UpdateProjection();

    // Screen x, y in pixels and the depth along the view axis in world units. A point behind
    // or level with the eye comes back with x and y negated and the flag set.
    D3DXVECTOR3 ProjectToScreen(const D3DXVECTOR3& point, BOOL* behind) const;
    // TRUE when a world box may be on screen.
    BOOL IsBoxVisible(const D3DXVECTOR3& origin, const D3DXVECTOR3& size) const;
    // TRUE when a wall lies between the eye and the look-at point.
    BOOL TestEyeSweep() const;

    // The look-at path in yellow and the eye path in cyan.
    void RenderPaths() const;
    // The editor's orange box at the look-at point.
    void RenderLookAtBox() const;

    // The view matrix in device units (world units times the world scale) and the
    // projection, as the device takes them; identity until the first UpdateView.
    const D3DXMATRIX& GetDeviceViewMatrix() const { return m_matDeviceView; }
    const D3DXMATRIX& GetProjectionMatrix() const { return m_matProjection; }
    // The view in world units, and the same without its translation.
    const D3DXMATRIX& GetViewMatrix() const { return m_matView; }
    const D3DXMATRIX& GetViewRotationMatrix() const { return m_matViewRotation; }
    const D3DVIEWPORT9& GetViewport() const { return m_viewport; }
    // The unit vector from the eye to the look-at point at the last UpdateProjection.
    CDoubleVector GetViewDirection() const { return m_vecViewDirection; }

    // What FrameMove last handed to the sound listener: position, velocity per frame, front.
    const D3DXVECTOR3& GetListenerPosition() const { return m_vecListenerPosition; }
    const D3DXVECTOR3& GetListenerVelocity() const { return m_vecListenerVelocity; }
    const D3DXVECTOR3& GetListenerFront() const { return m_vecListenerFront; }

private:
    // A speed that changes linearly over a time.
    struct TSpeedRamp {
        float target = 1.0f;
        float start = 0.0f;
        float time = 0.0f;
        float elapsed = 0.0f;
    };

    CCamera();
    // Kept private: a failed load puts the camera back from a copy.
    CCamera(const CCamera&) = default;
    CCamera& operator=(const CCamera&) = default;

    static void SetRampedSpeed(float* speed, TSpeedRamp* ramp, float newSpeed, float time);
    static void AdvanceRamp(float* speed, TSpeedRamp* ramp, float dt);
    void MoveByKeyboard();
    BOOL IsWallAvoidanceActive() const;
    void AvoidWalls();
    void UpdateListener(const CDoubleVector& previousEye);
    void ResetTargetCameraPath() const;
    // Reads the saved record in place; FALSE when it is broken.
    BOOL LoadRecord(CArchive& ar);

    CDoubleVector m_vecEye{0.0, 0.0, -1.0};
    CDoubleVector m_vecLookAt;
    CDoubleVector m_vecTargetEye{0.0, 0.0, -1.0};
    CDoubleVector m_vecTargetLookAt;
    BOOL m_bFixedCamera = FALSE;
    CDoubleVector m_vecFixedPosition;
    D3DXMATRIX m_matDeviceView;
    D3DXMATRIX m_matView;
    D3DXMATRIX m_matViewRotation;
    D3DVIEWPORT9 m_viewport{};
    D3DXMATRIX m_matProjection;
    CDoubleVector m_vecViewDirection;
    D3DXMATRIX m_matProjectionWorld;
    std::vector<TVibration> m_vibrations;
    int32_t m_nMoveType = kMoveSlowdown;
    int32_t m_nTargetMode = 0;
    CString m_strTargetName;
    CDoubleVector m_vecTargetEyeOffset;
    double m_dCockpitEyeDistance = kCockpitEyeDistanceStart;
    float m_fEyeSpeed = 0.0f;
    float m_fLookAtSpeed = 0.0f;
    TSpeedRamp m_eyeRamp;
    TSpeedRamp m_lookAtRamp;
    BOOL m_bOrbit = FALSE;
    float m_fOrbitElapsed = 0.0f;
    float m_fOrbitRadius = 0.0f;
    float m_fOrbitAngle = 0.0f;
    float m_fOrbitStartAngle = 0.0f;
    float m_fOrbitSpeed = 0.0f;
    float m_fOrbitHeight = 0.0f;
    BOOL m_bLookAtPathOn = FALSE;
    CSmoothPath m_lookAtPath;
    BOOL m_bEyePathOn = FALSE;
    CSmoothPath m_eyePath;

    D3DXVECTOR3 m_vecListenerPosition;
    D3DXVECTOR3 m_vecListenerVelocity;
    D3DXVECTOR3 m_vecListenerFront{0.0f, 0.0f, 1.0f};
};
