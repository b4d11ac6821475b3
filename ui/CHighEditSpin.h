#pragma once
// A number field with a decrement and an increment button: "Edit" (an edit field linked to
// the spin field, so the spin field's text mirrors it), "LeftButton" and "RightButton". A step
// keeps the value within the minimum and the maximum; with autoStep the step follows the value
// (0.125 below 2, 0.5 below 10, 1.0 above). The new text goes along the whole linked chain.

#include "ui/CHighEditComposite.h"

#include <cstdint>

class CHighEditSpin : public CHighEditComposite {
public:
    // The value here ("%0.03f") and in "Edit".
    void SetValue(float value) override;
    int OnLButtonDown(float px, float py) override;
    // The three children; "Edit" starts at 1.000.
    void CreateChildren() override;

    int GetAutoStep() const { return autoStep; }
    void SetAutoStep(int flag) { autoStep = flag; }
    float GetStep() const { return step; }
    void SetStep(float value) { step = value; }
    float GetMinimum() const { return minimum; }
    void SetMinimum(float value) { minimum = value; }
    float GetMaximum() const { return maximum; }
    void SetMaximum(float value) { maximum = value; }

private:
    int32_t autoStep = 0;
    float step = 0.1f;
    float minimum = 0.0f;
    float maximum = 10.0f;
};
