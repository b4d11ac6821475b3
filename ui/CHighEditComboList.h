#pragma once
// A value field with a drop-down: "Edit" (a disabled button) shows the chosen entry, the
// toggle "Down" opens and closes "List", a list box shown while "Down" is down. A pick in the
// list fills "Edit" and closes the list at the next update; a press that reaches the combo
// list but none of its children closes it too.

#include "ui/CHighEditComposite.h"

class CHighEditListBox;

class CHighEditComboList : public CHighEditComposite {
public:
    // Takes a pick of the list; the children themselves are not updated.
    void Update(float dt) override;
    int OnLButtonDown(float px, float py) override;
    void KillFocus() override;
    void CreateChildren() override;

    // "Edit" and "Down" shown, "List" shown exactly while "Down" is down.
    void UpdateVisibility();

    CHighEditListBox* GetListBox() const;
};
