#pragma once
// The map editor's caret panel (named CARET_CONTROL in the layout): a direction pad that moves
// the caret one step per click along the axis the view turns it to, repeating while a pad
// button is held, the arrow keys while the panel is selected, and a detail section of spin
// fields that show and set the caret's position, the step length and the caret's size. Every
// frame it publishes the caret position as "@EditCaret(x/y/z)" in the mission state store; it
// keeps the camera looking at the caret's centre.
//
// Children: "DirectionButton" (the pad's backdrop), "PosXSpin", "PosYSpin", "PosZSpin",
// "StepSpin", "SizeSpin", "DetailButton" (toggle: shows the spin fields), and the pad's
// "UpButton", "LeftButton", "CenterButton", "RightButton", "DownButton". A left press on the
// centre moves +z, a right press -z.

#include "ui/CHighEditComposite.h"

#include <cstdint>

class CHighEditCaretControl : public CHighEditComposite {
public:
    // An underlay of its manager (see CHighEdit::SetUnderlay).
    CHighEditCaretControl();
    ~CHighEditCaretControl() override;

    // The twelve children; the position fields start at the caret's position. The spin fields
    // are built disabled: the owner's SetEnabled(1) enables them.
    void CreateChildren() override;
    // Ignores the text: applies the spin fields to the caret (position, when it differs, and
    // size) and looks at the caret. The position spin fields and the size field reach here
    // through their links whenever they are stepped or commit a typed value.
    void SetText(const char* value) override;
    // Children, auto-repeat of the pad, the arrow keys while selected, the state store.
    void Update(float dt) override;
    // Pad clicks; every left press that reaches the control (re)starts the auto-repeat.
    int OnLButtonDown(float px, float py) override;
    // A right press on the centre moves -z.
    int OnRButtonDown(float px, float py) override;
    // Releases stop the auto-repeat.
    void OnLButtonUp(float px, float py) override;
    void OnRButtonUp(float px, float py) override;

    // The spin fields are shown while "DetailButton" is down.
    void UpdateDetailVisibility();
    // One step (StepSpin's value) in the direction, turned by the view position.
    void MoveCaret(int dx, int dy, int dz);
    // The position spin fields show the caret, however it moved; a field being typed into
    // keeps its text.
    void ShowCaretPosition();
    // Puts the caret there directly: the clipboard's offsets stay as they are.
    void SetCaretFromSpins(float px, float py, float pz);
    // The camera looks at the caret cube's centre.
    static void LookAtCaret();
    // Shift+Up/Down move on z, the arrows on y and x; the selection stays on the pad.
    void HandleKeys();

    int IsRepeating() const { return repeating; }
    float GetRepeatTimer() const { return repeatTimer; }
    float GetRepeatInterval() const { return repeatInterval; }

private:
    // All three position spin fields exist.
    bool HasPositionSpins() const;
    // All five pad buttons exist.
    bool HasPad() const;
    void StartRepeat();

    int32_t repeating = 0;
    float repeatTimer = 0.125f;
    float repeatInterval = 0.125f;
};
