#pragma once
// The map editor's camera panel (named VIEW_CONTROL in the layout). It keeps the camera's eye
// on an orbit around the camera's look-at point (which the caret panel keeps on the caret):
// the pad turns the orbit (left/right: yaw, up/down: pitch, held with either mouse button),
// the centre brings the eye nearer (left button) or farther (right button), the rotate
// buttons step between four quarter-turn views, and the arrow keys do the same while the
// panel is selected. The view-position switch follows the orbit, so the caret pad moves the
// caret relative to the view. "PositionButton", a bar above the panel, names the view.
//
// Children: "DirectionButton" (the pad's backdrop), "RotateLeftButton", "PositionButton",
// "RotateRightButton", "UpButton", "LeftButton", "CenterButton", "RightButton", "DownButton".

#include "ui/CHighEditComposite.h"

class CHighEditViewControl : public CHighEditComposite {
public:
    // An underlay of its manager (see CHighEdit::SetUnderlay).
    CHighEditViewControl();
    ~CHighEditViewControl() override;

    // The nine children.
    void CreateChildren() override;
    // The pad, the camera, the keys while selected and the view's name; the children
    // themselves are not updated.
    void Update(float dt) override;
    // Quarter turns.
    int OnLButtonDown(float px, float py) override;

    // Wraps the angles, puts the eye on the orbit around the look-at point and the view
    // position after the yaw.
    void ApplyCamera();
    // Arrow keys held: Shift+Up/Down nearer/farther, Left/Right yaw, Up/Down pitch (not held
    // within the pad's limits).
    void HandleKeys(float dt);

    float GetPitch() const { return pitch; }
    float GetYaw() const { return yaw; }
    float GetDistance() const { return distance; }
    void SetPitch(float degrees) { pitch = degrees; }
    void SetYaw(float degrees) { yaw = degrees; }
    // Also remembered as the direction of the last change.
    void SetDistance(float value);

    // The yaw that view position 0 to 3 ("Fore", "Right", "Back", "Left") looks from.
    static float GetViewYaw(int viewPosition);
    // "Fore", "Right", "Back", "Left" for 0 to 3; empty for anything else.
    static const char* GetViewName(int viewPosition);

private:
    void ChangeDistance(float change);

    // The eye's elevation is the pitch + 45 degrees: a new control looks down on the look-at
    // point at 45 degrees, so that the stage around the caret is in sight, not only the
    // backdrop behind it.
    float pitch = 0.0f;
    float yaw = 225.0f;
    float distance = 5.0f;
    // +1 or -1: which way the distance last changed. A distance too near 0 to give a view is
    // taken as the least distance on that side, so the eye never meets the look-at point.
    int distanceSign = 1;
};
