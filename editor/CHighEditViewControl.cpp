/*
 * Keeps the camera's eye on an orbit given by pitch, yaw and distance around the look-at point.
 * The pad, the arrow keys and the rotate buttons only change these three values; ApplyCamera turns
 * them into an eye position and sets the view-position switch from the yaw. Update calls it every
 * frame, even without input, so the eye follows when the look-at point moves. The rotate buttons
 * work from the switch instead and set the yaw from it.
 */
#include "editor/CHighEditViewControl.h"

#include "core/CDoubleVector.h"
#include "core/DebugUtil.h"
#include "core/MathUtil.h"
#include "engine/CCheat.h"
#include "render/CCamera.h"
#include "ui/CHighEditButton.h"
#include "ui/CHighEditManager.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int kVkShift = 16;
constexpr int kVkLeft = 37;
constexpr int kVkUp = 38;
constexpr int kVkRight = 39;
constexpr int kVkDown = 40;

// Degrees a second the pad and the keys turn the orbit, and units a second they move the eye.
constexpr float kTurnSpeed = 90.0f;
constexpr float kZoomSpeed = 3.0f;
// The pad keeps the pitch within these.
constexpr float kPitchTop = 44.99f;
// Both limits stop short of 45 and -135 degrees, where the level part of the eye's offset becomes
// 0 and the eye would stand straight above or below the look-at point. Past them it would come out
// on the opposite side.
constexpr float kPitchBottom = -130.0f;
// The least orbit that still gives a view direction.
constexpr double kLeastDistance = 0.000125;

constexpr const char* kFrameTexture = "frame_simple.dds";

// Each yaw is the middle of its quarter, so the orbit can turn almost 45 degrees either way before
// ApplyCamera names another view.
const float kViewYaws[4] = {225.0f, 315.0f, 45.0f, 135.0f};
const char* const kViewNames[4] = {"Fore", "Right", "Back", "Left"};

CHighEdit* AddButton(CHighEditManager* children, const char* name, float left, float top, float w, float h)
{
    CHighEdit* button = new CHighEditButton;
    button->SetRect(left, top, w, h);
    button->SetName(name);
    children->Add(button);
    return button;
}

}  // namespace

CHighEditViewControl::CHighEditViewControl()
{
    // The pad lies under the buttons of its menu: a button drawn over it takes its clicks.
    SetUnderlay(1);
}

CHighEditViewControl::~CHighEditViewControl() = default;

// A number outside 0 to 3 gets the yaw of view 0.
float CHighEditViewControl::GetViewYaw(int viewPosition)
{
    return (viewPosition >= 0 && viewPosition < 4) ? kViewYaws[viewPosition] : kViewYaws[0];
}

const char* CHighEditViewControl::GetViewName(int viewPosition)
{
    return (viewPosition >= 0 && viewPosition < 4) ? kViewNames[viewPosition] : "";
}

// Three columns and four rows: the rotate buttons take the outer thirds of the top row and the pad
// the rows below. The name bar is placed at y - q, outside the control's own rectangle.
void CHighEditViewControl::CreateChildren()
{
    children->RemoveAll();
    const float t = width / 3.0f;
    const float q = height / 4.0f;
    AddButton(children, "DirectionButton", x, y + q, width, height - q)
        ->SetTextures(kFrameTexture, kFrameTexture, kFrameTexture);
    AddButton(children, "RotateLeftButton", x, y, t, q);
    CHighEdit* position = AddButton(children, "PositionButton", x, y - q, width, q);
    position->SetTextures(kFrameTexture, kFrameTexture, kFrameTexture);
    position->SetText("Fore");
    AddButton(children, "RotateRightButton", x + 2.0f * t, y, t, q);
    AddButton(children, "UpButton", x + t, y + q, t, q);
    AddButton(children, "LeftButton", x, y + 2.0f * q, t, q);
    AddButton(children, "CenterButton", x + t, y + 2.0f * q, t, q);
    AddButton(children, "RightButton", x + 2.0f * t, y + 2.0f * q, t, q);
    AddButton(children, "DownButton", x + t, y + 3.0f * q, t, q);
}

void CHighEditViewControl::SetDistance(float value)
{
    // Setting the same value again keeps the old direction. Going from 1 to exactly 0 records -1,
    // so ApplyCamera then uses -0.000125.
    if (value != distance)
        distanceSign = value < distance ? -1 : 1;
    distance = value;
}

void CHighEditViewControl::ChangeDistance(float change)
{
    SetDistance(distance + change);
}

void CHighEditViewControl::ApplyCamera()
{
    pitch = WrapAngle180(pitch);
    yaw = WrapAngle180(yaw);

    const double p = pitch * std::numbers::pi / 180.0;
    const double w = yaw * std::numbers::pi / 180.0;
    double d = distance;
    // At a distance of (nearly) 0 the eye would sit on the look-at point and the view would
    // have no direction; the distance itself may still pass through 0.
    if (std::fabs(d) < kLeastDistance)
        d = distanceSign < 0 ? -kLeastDistance : kLeastDistance;
    // With distance 5, pitch 0 and yaw 225, a is 5 and the offset is about (0, 5, -7.07). The
    // distance thus scales the orbit; it is not the straight length from the eye to the look-at
    // point.
    const double a = d * (std::cos(p) - std::sin(p));
    const CDoubleVector offset(a * (std::cos(w) - std::sin(w)), d * (std::cos(p) + std::sin(p)),
                               a * (std::cos(w) + std::sin(w)));

    CCamera* camera = CCamera::GetInstance();
    // Taken before the eye is set, so that the offset is added to the same point that is put back
    // afterwards.
    const CDoubleVector lookAt = camera->GetLookAt();
    camera->SetEye(lookAt + offset);
    camera->SetLookAt(lookAt);
    // Standing still: the eye and the look-at point are not drawn towards the targets.
    camera->SetMoveType(CCamera::kMoveStop);
    // The one step is made while the camera stands still; the slowing movement is set again
    // afterwards, whatever type was set before.
    camera->FrameMove(1.0f);
    camera->SetMoveType(CCamera::kMoveSlowdown);

    // Counts quarter turns from -180. The yaw 225 wraps to -135, and 45 / 90 gives view 0; 135
    // gives 315 / 90, view 3. A yaw of exactly 180 would count 4, which the remainder brings back
    // to 0.
    const int turns = static_cast<int>(std::trunc((yaw + 180.0f) * (1.0f / 90.0f)));
    const int view = ((turns % 4) + 4) % 4;
    CCheat* cheat = CCheat::GetInstance();
    // Written only on a change, as this runs every frame.
    if (cheat->GetValue(CheatId::VIEWPOSITION) != view)
        cheat->SetValue(CheatId::VIEWPOSITION, view);
}

void CHighEditViewControl::Update(float dt)
{
    CHighEdit* position = children->FindByName("PositionButton");
    CHighEdit* left = children->FindByName("LeftButton");
    CHighEdit* right = children->FindByName("RightButton");
    CHighEdit* up = children->FindByName("UpButton");
    CHighEdit* down = children->FindByName("DownButton");
    CHighEdit* centre = children->FindByName("CenterButton");
    if (!position || !left || !right || !up || !down || !centre)
        return;

    // The right mouse button turns a pad button's effect round: held on Right it does what the
    // left button does on Left.
    if (left->IsHeld() || right->IsRightHeld())
        yaw -= kTurnSpeed * dt;
    if (right->IsHeld() || left->IsRightHeld())
        yaw += kTurnSpeed * dt;
    if (centre->IsHeld())
        ChangeDistance(-kZoomSpeed * dt);
    if (centre->IsRightHeld())
        ChangeDistance(kZoomSpeed * dt);

    if (up->IsHeld() || down->IsRightHeld()) {
        pitch += kTurnSpeed * dt;
        // The limit is applied only while the pad changes the pitch, so a pitch the keys took
        // beyond it stays until then.
        if (pitch >= kPitchTop)
            pitch = kPitchTop;
    }
    if (down->IsHeld() || up->IsRightHeld()) {
        pitch -= kTurnSpeed * dt;
        if (pitch <= kPitchBottom)
            pitch = kPitchBottom;
    }

    ApplyCamera();

    if (IsActive())
        HandleKeys(dt);

    // Read after the pad and the keys have been applied, so the bar names the view of this frame.
    position->SetText(GetViewName(CCheat::GetInstance()->GetValue(CheatId::VIEWPOSITION)));
}

void CHighEditViewControl::HandleKeys(float dt)
{
    const BOOL shift = IsKeyDown(kVkShift);
    const BOOL up = IsKeyDown(kVkUp);
    const BOOL down = IsKeyDown(kVkDown);
    const BOOL left = IsKeyDown(kVkLeft);
    const BOOL right = IsKeyDown(kVkRight);
    // With no arrow held the camera and the selection are left alone.
    if (!up && !down && !left && !right)
        return;

    // Only one change is made per frame: Left held with Up turns the yaw alone, and Shift has no
    // effect on Left and Right.
    if (shift && up)
        ChangeDistance(-kZoomSpeed * dt);
    else if (shift && down)
        ChangeDistance(kZoomSpeed * dt);
    else if (left)
        yaw -= kTurnSpeed * dt;
    else if (right)
        yaw += kTurnSpeed * dt;
    else if (up)
        pitch += kTurnSpeed * dt;
    else if (down)
        pitch -= kTurnSpeed * dt;

    ApplyCamera();
    ClearActive();
    if (CHighEdit* pad = children->FindByName("DirectionButton"))
        pad->ActivateFirst(1);
}

int CHighEditViewControl::OnLButtonDown(float px, float py)
{
    const int answer = CHighEditComposite::OnLButtonDown(px, py);
    CHighEdit* rotateLeft = children->FindByName("RotateLeftButton");
    CHighEdit* rotateRight = children->FindByName("RotateRightButton");
    if (!rotateLeft || !rotateRight)
        return 0;

    int view = CCheat::GetInstance()->GetValue(CheatId::VIEWPOSITION);
    const int turnLeft = rotateLeft->TakeClicked();
    const int turnRight = rotateRight->TakeClicked();
    if (turnLeft)
        view -= 1;
    if (turnRight)
        view += 1;
    // From view 0 a turn to the left gives -1, which becomes 3, and the yaw jumps to 135. The
    // pitch and the distance stay as they are.
    if (turnLeft || turnRight) {
        // A switch value set outside 0 to 3 (by the console) turns from the view it stands for.
        view = ((view % 4) + 4) % 4;
        yaw = kViewYaws[view];
        // The switch is set first; ApplyCamera finds the same view from the new yaw and does not
        // write it again.
        CCheat::GetInstance()->SetValue(CheatId::VIEWPOSITION, view);
        ApplyCamera();
    }
    return answer;
}
