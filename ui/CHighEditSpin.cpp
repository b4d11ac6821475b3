/*
 * Builds a number field with a decrement and an increment button to its right, and steps the value
 * when one is pressed. The field is linked to the spin, so its text reaches the spin's own `text`,
 * from which a press reads the value to step. The new value is written to both through SetValue
 * and then passed along the spin's linked chain.
 */
#include "ui/CHighEditSpin.h"

#include "core/DataLine.h"
#include "ui/CHighEditButton.h"
#include "ui/CHighEditEdit.h"
#include "ui/CHighEditManager.h"

namespace {

const double kTolerance = 0.000125;

} // namespace

void CHighEditSpin::CreateChildren()
{
    children->RemoveAll();
    CHighEdit* edit = new CHighEditEdit;
    edit->SetRect(x, y, 0.6f * width, height);
    edit->SetName("Edit");
    edit->SetLinked(this);
    children->Add(edit);
    edit->SetValue(1.0f);
    CHighEdit* left = new CHighEditButton;
    left->SetRect(x + 0.6f * width, y, 0.2f * width, height);
    left->SetName("LeftButton");
    children->Add(left);
    CHighEdit* right = new CHighEditButton;
    right->SetRect(x + 0.8f * width, y, 0.2f * width, height);
    right->SetName("RightButton");
    children->Add(right);
}

void CHighEditSpin::SetValue(float value)
{
    CHighEdit::SetValue(value);
    if (CHighEdit* edit = children->FindByName("Edit"))
        edit->SetValue(value);
}

int CHighEditSpin::OnLButtonDown(float px, float py)
{
    const int answer = CHighEditComposite::OnLButtonDown(px, py);
    CHighEdit* edit = children->FindByName("Edit");
    CHighEdit* left = children->FindByName("LeftButton");
    CHighEdit* right = children->FindByName("RightButton");
    if (!edit || !left || !right)
        return 0;
    const int decrement = left->TakeClicked();
    const int increment = right->TakeClicked();
    float value = ParseFloat(text);

    float down = step;
    float up = step;
    // The step grows with the value. At a boundary, down uses the finer step of the range below
    // and up the coarser one above: 2.0 goes down to 1.875 but up to 2.5. At 0.125 or less the
    // down step is 0, so stepping down stops there.
    if (autoStep) {
        if (value - 0.125 - kTolerance < 0.0)
            down = 0.0f;
        else if (value - 2.0 - kTolerance < 0.0)
            down = 0.125f;
        else if (value - 10.0 - kTolerance < 0.0)
            down = 0.5f;
        else
            down = 1.0f;
        if (value < 2.0f)
            up = 0.125f;
        else if (value < 10.0f)
            up = 0.5f;
        else
            up = 1.0f;
    }

    if (decrement) {
        value -= down;
        // With a minimum of 0, 0.3 less a step of 0.5 gives -0.2 and ends at 0.
        if (!(minimum < value))
            value = minimum;
    }
    if (increment) {
        value += up;
        if (!(value < maximum))
            value = maximum;
    }
    if (decrement || increment) {
        SetValue(value);
        PropagateText();
    }
    return answer;
}
