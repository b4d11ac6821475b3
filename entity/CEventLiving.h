#pragma once
// An event line of a control of a living's action. Adds the owner living to the mission
// event (the mission owner stays empty). A control runs its events one after another
// through ExecuteLiving: 1 lets the next event run in the same frame, 0 makes this event
// run again next frame. Objects are made without an owner; CLivingDefine::SetOwner sets
// it on the action runner's copy of a type, and action and demo scripts set it on the
// single lines they run. Subclasses override Clone, GetCategory and ExecuteLiving, and
// Reset (with CopyFrom and Serialize) when they keep per-run values.

#include "engine/CEvent.h"

class CEntityLiving;
class CLivingActionControl;

class CEventLiving : public CEvent {
public:
    // Copies the mission-event fields (mission owner, text, skip flag); the owner living
    // is not copied.
    void CopyFrom(const CEvent& other) override;
    // The base answers null: only the tagged classes can be copied.
    CEventLiving* Clone() const override;
    // "" for the base.
    CString GetCategory() const override;
    // Run as a mission event: done at once, nothing happens.
    BOOL Execute(float dt) override;
    // Called by the control when the event becomes its current one.
    void Reset() override {}
    // A plain living event (no keywords) with this event's mission-event fields and
    // `owner`; owned by the caller.
    CEventLiving* CloneWithOwner(CEntityLiving* owner) const;
    // One run with the time step in seconds and the running control (null when an action
    // or demo script runs the line): 1 go on, 0 stay. The base goes on.
    virtual int ExecuteLiving(float dt, CLivingActionControl* control);

    CEntityLiving* GetOwnerLiving() const { return m_pOwnerLiving; }
    void SetOwnerLiving(CEntityLiving* owner) { m_pOwnerLiving = owner; }

protected:
    CEntityLiving* m_pOwnerLiving = nullptr;  // not owned
};
