#pragma once
// The "<Furniture>" mission event: places one new piece of furniture, with the constructor's
// defaults and the "[VisibleType]" group of its text, among the objects of the object
// tree's root. Each run adds one more object.

#include "engine/CEvent.h"

class CEventFurniture : public CEvent {
public:
    CEvent* Clone() const override;
    CString GetCategory() const override;  // "<Furniture>"
    // Creates and adds one object; always done.
    BOOL Execute(float dt) override;
};
