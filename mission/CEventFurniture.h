#pragma once
// The mission event that places a new piece of furniture on the stage. Completed with
// the placed objects; until then it places nothing and is done at once.

#include "mission/CEvent.h"

class CEventFurniture : public CEvent {
public:
    CEvent* Clone() const override;
    CString GetCategory() const override;  // "<Furniture>"
    BOOL Execute(float dt) override;
};
