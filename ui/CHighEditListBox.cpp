/*
 * Builds a list and its scroll column out of child widgets and keeps the thumb in step with the
 * list's top row. A press goes to the children first; the clicks they latched are then collected
 * here and turned into steps, pages or the start of a drag. During a drag each pointer move works
 * out the top row from the recorded start, until the left button is released. Children are looked
 * up by name on every use, since CreateChildren deletes and replaces them.
 */
#include "ui/CHighEditListBox.h"

#include "core/MathUtil.h"
#include "ui/CHighEditButton.h"
#include "ui/CHighEditList.h"
#include "ui/CHighEditManager.h"

#include <algorithm>
#include <climits>

namespace {

// Width of the scroll column and height of each step button, so the rail is the box height less
// twice this.
const float kColumn = 0.05f;

CHighEdit* MakeChild(CHighEdit* widget, float left, float top, float w, float h, const char* name)
{
    widget->SetRect(left, top, w, h);
    widget->SetName(name);
    return widget;
}

} // namespace

CHighEditList* CHighEditListBox::GetList() const
{
    return dynamic_cast<CHighEditList*>(children->FindByName("List"));
}

void CHighEditListBox::CreateChildren()
{
    children->RemoveAll();
    const float column = x + width - kColumn;
    children->Add(MakeChild(new CHighEditButton, column, y, kColumn, kColumn, "UpButton"));
    children->Add(MakeChild(new CHighEditButton, column, y + height - kColumn, kColumn, kColumn, "DownButton"));
    CHighEdit* list = MakeChild(new CHighEditList, x, y, width - kColumn, height, "List");
    // Through this link Confirm passes the picked text and the focus on to the list box.
    list->SetLinked(this);
    children->Add(list);
    children->Add(MakeChild(new CHighEditButton, column, y + kColumn, kColumn, height - 2.0f * kColumn, "Rail"));
    // Added after the rail, so that it is drawn over the rail and offered a press before it.
    CHighEdit* thumb = new CHighEditButton;
    thumb->SetName("ThumbButton");
    children->Add(thumb);
    LayoutThumb();
}

void CHighEditListBox::LayoutThumb()
{
    CHighEditList* list = GetList();
    CHighEdit* thumb = children->FindByName("ThumbButton");
    if (!thumb)
        return;
    int rows = 0;
    int count = 0;
    int top = 0;
    if (list) {
        rows = list->GetVisibleRows();
        count = list->GetCount();
        top = list->GetTop();
    }
    const float rail = height - 2.0f * kColumn;
    if (count < rows) {
        thumb->SetRect(x + width - kColumn, y + kColumn, kColumn, rail);
        return;
    }
    // Each entry owns an equal share of the rail. With a rail of 0.4, 20 entries, 8 rows and `top`
    // at 5, the unit is 0.02: the thumb starts 0.1 below the rail's top and is 0.16 long.
    const float unit = static_cast<float>(SafeDivide(rail, count));
    thumb->SetRect(x + width - kColumn, y + kColumn + unit * top, kColumn, unit * rows);
}

int CHighEditListBox::OnLButtonDown(float px, float py)
{
    // The children must handle the press before their clicks are collected below.
    const int answer = CHighEditComposite::OnLButtonDown(px, py);

    CHighEdit* up = children->FindByName("UpButton");
    CHighEdit* down = children->FindByName("DownButton");
    const int stepUp = up ? up->TakeClicked() : 0;
    const int stepDown = down ? down->TakeClicked() : 0;

    CHighEditList* list = GetList();
    CHighEdit* thumb = children->FindByName("ThumbButton");
    int grabbed = 0;
    if (list && thumb) {
        grabbed = thumb->TakeClicked();
        // A further press during a drag keeps the first starting point.
        if (grabbed && !dragging) {
            dragging = 1;
            dragStartY = py;
            dragStartTop = list->GetTop();
        }
    }

    // A press on the rail, not on the thumb that lies over it, pages towards the press.
    CHighEdit* rail = children->FindByName("Rail");
    int pageUp = 0;
    int pageDown = 0;
    if (rail && thumb && !grabbed && rail->IsDown()) {
        // A press less than 0.000125 below the thumb's top edge still pages up.
        if (py - thumb->GetY() - 0.000125 < 0.0)
            pageUp = 1;
        else
            pageDown = 1;
    }

    if (!list)
        return answer;
    if (stepUp) {
        list->SelectPrevious();
        LayoutThumb();
    }
    if (stepDown) {
        list->SelectNext();
        LayoutThumb();
    }
    if (pageUp) {
        list->PageUp();
        LayoutThumb();
    }
    if (pageDown) {
        list->PageDown();
        LayoutThumb();
    }
    return answer;
}

void CHighEditListBox::OnMouseMove(float px, float py)
{
    CHighEditComposite::OnMouseMove(px, py);
    CHighEditList* list = GetList();
    CHighEdit* thumb = children->FindByName("ThumbButton");
    if (list && thumb && dragging) {
        // Measured from the start of the drag and not from the last move, so rounding does not add
        // up. With 20 entries and a rail of 0.4, a drag of 0.1 is 5 rows, added to the top row at
        // the grab.
        const double rows = list->GetCount() * SafeDivide(py - dragStartY, height - 2.0f * kColumn);
        // Pointer fractions are floats: a drag of exactly half the rail of 20 entries comes
        // out a hair under 10 rows. Whole rows within the tolerance count as reached.
        const double reached = rows < 0.0 ? rows - kNearlyEqualEpsilon : rows + kNearlyEqualEpsilon;
        // A rail of no height makes the move huge: the sum saturates, SetTop clamps it.
        const long long top = static_cast<long long>(TruncateToInt(reached)) + dragStartTop;
        list->SetTop(static_cast<int>(std::clamp<long long>(top, INT_MIN, INT_MAX)));
        LayoutThumb();
    } else if (!dragging) {
        dragStartY = 0.0f;
        dragStartTop = 0;
    }
}

void CHighEditListBox::OnLButtonUp(float px, float py)
{
    CHighEditComposite::OnLButtonUp(px, py);
    dragging = 0;
}

void CHighEditListBox::KillFocus()
{
    // A pick latches the focus in both the list and the list box, so both are cleared.
    if (CHighEdit* list = children->FindByName("List"))
        list->KillFocus();
    focus = 0;
}
